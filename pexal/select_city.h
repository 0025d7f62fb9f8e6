// The city selection panel. Not built yet: an empty panel.
#pragma once
#include "DazeVezuv/gadget.h"

class SelectCity : public Gadget {
 public:
  explicit SelectCity(const char* name) : Gadget(name) {
    SetPosition(150, 150);
    SetSize(350, 175);
    Show(true);
  }
  bool IsA(const char* className) const override { return className == ClassName() || Gadget::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 private:
  static constexpr char kClassName[] = "SELECT_CITY";
};
