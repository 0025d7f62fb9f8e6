// The mission control hub, the campaign's home screen: launch or brief one of the two current
// missions, or go to the options, the module shop, loading and saving, or the main screen.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;

class MissionControl : public StaticBitmap {
 public:
  MissionControl(const char* name, const char* background, bool transparent);

  // Prepares the player for mission n: from its inventory script "terall<n>.inv" when the
  // player's state does not already hold mission n; after a victory the money, storage and
  // salvage carry over.
  void LoadMission(int32_t n);

  intptr_t HandleMemo(GadgetMemo* memo) override;
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 private:
  // Loads the mission, writes its start file and starts the mission program; without a start
  // file nothing is started.
  void Launch(int32_t mission);

  static constexpr char kClassName[] = "MissionControl";
  enum { BUTTON_COUNT = 8 };
  ButtonGadget* m_buttons[BUTTON_COUNT] = {};
};
