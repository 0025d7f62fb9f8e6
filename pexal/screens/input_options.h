// The "Joystick" tab of the options screen: a picture of the stick with a label beside each
// control naming the game action it performs, and the three settings that change that
// assignment (the style, what the twist axis does, steering when backing up). Changing a
// setting updates the labels at once and writes the screen's GameConfig.
#pragma once
#include "DazeVezuv/frame.h"
#include "pexal/game_config.h"

class CheckBox;
class RadioBox;
class StaticBitmap;
class StaticTextGadget;

class InputOptions : public Frame {
 public:
  // The controls of the stick, in label order.
  enum Control : int {
    kHatUp, kHatLeft, kHatRight, kHatDown, kButton1, kButton2, kButton3, kButton4, kTwistLeft, kTwistRight,
    kJoyForward, kJoyLeft, kJoyRight, kJoyBack, kThrottleUp, kThrottleDown, kButton5, kButton6, kButton7,
    kButton8, kControlCount,
  };

  explicit InputOptions(const char* name);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  // Clicks on the style, twist and reverse boxes; anything else is not handled.
  intptr_t HandleMemo(GadgetMemo* memo) override;

  // Remembers the record, sets the boxes from it and writes the labels.
  void SetSettings(GameConfig* config);

  StaticTextGadget* GetLabel(int control) const { return m_labels[control]; }
  StaticTextGadget* GetWarning() const { return m_warn; }

 private:
  void SetControls();
  void WriteLabels();

  static constexpr char kClassName[] = "InputOptions";

  GameConfig* m_config = nullptr;
  StaticTextGadget* m_labels[kControlCount] = {};
  StaticTextGadget* m_warn = nullptr;
  StaticBitmap* m_joystick = nullptr;
  RadioBox* m_styleClassic = nullptr;
  RadioBox* m_styleSimulation = nullptr;
  CheckBox* m_revUpDown = nullptr;
  RadioBox* m_twist[3] = {};
  RadioBox* m_reverse[3] = {};
};
