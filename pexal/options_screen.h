// The options screen. Not built yet: an empty screen that keeps the state to return to.
#pragma once
#include "pexal/empty_screen.h"

class OptionsScreen : public EmptyScreen {
 public:
  OptionsScreen(const char* name, const char* background, bool transparent) : EmptyScreen(name, background, transparent) {}
  // The state the back button returns to.
  void SetReturnState(int state) { m_returnState = state; }
  int GetReturnState() const { return m_returnState; }

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  int m_returnState = 4;

 private:
  static constexpr char kClassName[] = "OptionsScreen";
};
