// The arming screen. Not built yet: an empty screen.
#pragma once
#include "pexal/empty_screen.h"

// A black 800x600 placeholder whose placing and drawing come from EmptyScreen. It adds just its
// own class name, which IsA compares by pointer, not by text.
class InventorySelect : public EmptyScreen {
 public:
  InventorySelect(const char* name, const char* background, bool transparent) : EmptyScreen(name, background, transparent) {}
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 private:
  static constexpr char kClassName[] = "INVENTORYSELECT";
};
