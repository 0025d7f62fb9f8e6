// The mission briefing screen. Not built yet: an empty screen.
#pragma once
#include "DazeVezuv/static_bitmap.h"

class MissionBriefing : public StaticBitmap {
 public:
  MissionBriefing(const char* name, const char* background, bool transparent) : StaticBitmap(name, background, transparent) {
    SetPosition(0, 0);
    SetSize(800, 600);
    Show(true);
  }
  // Starts the show for the screen it came from; not built yet, so it only keeps the state.
  void Start(int previousState) { m_startedFrom = previousState; }
  int StartedFrom() const { return m_startedFrom; }

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  int m_startedFrom = 0;

 private:
  static constexpr char kClassName[] = "MISSIONBRIEFING";
};
