// The load and save screen. Not built yet: an empty screen that keeps the state it came from.
#pragma once
#include "DazeVezuv/static_bitmap.h"

class LoadSave : public StaticBitmap {
 public:
  LoadSave(const char* name, const char* background, bool transparent) : StaticBitmap(name, background, transparent) {
    SetPosition(0, 0);
    SetSize(800, 600);
    Show(true);
  }
  // The screen that opened it, where "exit" returns.
  void SetPreviousState(int state) { m_previousState = state; }
  int GetPreviousState() const { return m_previousState; }

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  int m_previousState = 0;

 private:
  static constexpr char kClassName[] = "LoadSave";
};
