// The mission debriefing screen. Not built yet: an empty screen that reads no result.
#pragma once
#include "DazeVezuv/static_bitmap.h"

class MissionDebriefing : public StaticBitmap {
 public:
  MissionDebriefing(const char* name, const char* background, bool transparent) : StaticBitmap(name, background, transparent) {
    SetPosition(0, 0);
    SetSize(800, 600);
    Show(true);
  }
  // Reads the mission result; not built yet, so nothing is read and false says so.
  bool LoadResults() { ++m_loadCalls; return false; }
  int LoadCalls() const { return m_loadCalls; }

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  int m_loadCalls = 0;

 private:
  static constexpr char kClassName[] = "MissionDebriefing";
};
