// The skirmish set-up screen. Not built yet: an empty screen that reads no set-up.
#pragma once
#include "pexal/empty_screen.h"

class Skirmish : public EmptyScreen {
 public:
  Skirmish(const char* name, const char* background, bool transparent) : EmptyScreen(name, background, transparent) {}
  // Reads the skirmish set-up; not built yet, so nothing is read and false says so.
  bool Setup() { ++m_setupCalls; return false; }
  int SetupCalls() const { return m_setupCalls; }

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  int m_setupCalls = 0;

 private:
  static constexpr char kClassName[] = "Skirmish";
};
