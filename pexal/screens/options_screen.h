// The options screen (state 17): a title, a tab bar with "Video" and "Joystick", the panel of
// the selected tab below it, and a back button that saves game.cfg and returns to the screen
// that opened the options. The screen owns the GameConfig the panels edit.
#pragma once
#include "DazeVezuv/static_bitmap.h"
#include "pexal/game_config.h"

class ButtonGadget;
class InputOptions;
class SoundOptions;
class StaticTextGadget;
class TabBar;
class VideoOptions;

class OptionsScreen : public StaticBitmap {
 public:
  // Builds the gadgets, reads game.cfg and shows the video panel.
  OptionsScreen(const char* name, const char* background, bool transparent);

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo* memo) override;

  // The state the back button returns to.
  void SetReturnState(int state) { m_returnState = state; }
  int GetReturnState() const { return m_returnState; }

  // game.cfg in the working directory into the record (defaults where it says nothing) and back.
  void ReadGameCfg();
  bool WriteGameCfg();

  void ShowJoystickPanel();
  void ShowVideoPanel();
  void ShowSoundPanel();

  GameConfig& Config() { return m_config; }
  TabBar* GetTabBar() const { return m_tabBar; }
  InputOptions* GetJoystickPanel() const { return m_joystick; }
  VideoOptions* GetVideoPanel() const { return m_video; }
  SoundOptions* GetSoundPanel() const { return m_sound; }

  // Told to the player when game.cfg could not be written.
  static constexpr const char* kSaveFailedText = "The options could not be saved: game.cfg was not written.";

 private:
  bool OnTabSelect(GadgetMemo* memo);
  // Places a panel below the tab bar, draws it and hands it the record.
  template <class Panel>
  void Present(Panel* panel);

  static constexpr char kClassName[] = "OptionsScreen";

  GameConfig m_config;
  StaticTextGadget* m_label = nullptr;
  TabBar* m_tabBar = nullptr;
  InputOptions* m_joystick = nullptr;
  VideoOptions* m_video = nullptr;
  SoundOptions* m_sound = nullptr;
  ButtonGadget* m_back = nullptr;
  int m_returnState = 4;
};
