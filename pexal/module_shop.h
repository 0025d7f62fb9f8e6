// The module shop screen. Not built yet: an empty screen.
#pragma once
#include "DazeVezuv/static_bitmap.h"

// A placeholder screen that sits at the origin at 800 by 600 and is visible once constructed; IsA
// compares name pointers, not text, so callers must pass ClassName() to match this type.
class ModuleShop : public StaticBitmap {
 public:
  ModuleShop(const char* name, const char* background, bool transparent) : StaticBitmap(name, background, transparent) {
    SetPosition(0, 0);
    SetSize(800, 600);
    Show(true);
  }
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 private:
  static constexpr char kClassName[] = "ModuleShop";
};
