// The main screen: the menu after the intro movies and after leaving the mission control hub.
// Six invisible buttons over the picture start a campaign, go online, set up a skirmish, load a
// saved game, open the options or quit. A first visit without game.cfg sends the player to the
// options through a message box.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;

class MainScreen : public StaticBitmap {
 public:
  enum { BUTTON_COUNT = 6 };

  MainScreen(const char* name, const char* background, bool transparent);

  intptr_t HandleMemo(GadgetMemo* memo) override;
  // The first tick of this screen object looks for game.cfg once.
  void Tick(uint32_t ms) override;
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

  // The text of the box shown when game.cfg is missing.
  static const char* FirstRunText();

 private:
  static constexpr char kClassName[] = "MAINSCREEN";
  uint8_t m_firstRunChecked = 0;
  ButtonGadget* m_buttons[BUTTON_COUNT] = {};  // campaign, online, skirmish, load, options, quit
  int m_clan = 0;                              // of a new campaign
};
