// The mission list screen. Not built yet: an empty screen with no missions listed.
#pragma once
#include "DazeVezuv/gadget.h"

class Launch : public Gadget {
 public:
  Launch(const char* name, int width, int height) : Gadget(name) {
    SetPosition(0, 0);
    SetSize(width, height);
    Show(true);
  }
  // Rebuilds the list of mission scripts; not built yet, so the list stays empty.
  void FillScriptList() { ++m_fills; }
  int FillCalls() const { return m_fills; }

  bool IsA(const char* className) const override { return className == ClassName() || Gadget::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  int m_fills = 0;

 private:
  static constexpr char kClassName[] = "Launch";
};
