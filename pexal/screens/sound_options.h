// The panel the options screen shows for a tab named "sound": a title only, no setting.
#pragma once
#include "DazeVezuv/frame.h"
#include "pexal/game_config.h"

class StaticTextGadget;

class SoundOptions : public Frame {
 public:
  explicit SoundOptions(const char* name);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo*) override { return 0; }

  // Like the other panels' set-up; there is nothing to set.
  void SetSettings(GameConfig*) {}

 private:
  static constexpr char kClassName[] = "SoundOptions";
  StaticTextGadget* m_title = nullptr;
};
