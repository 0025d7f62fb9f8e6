// A combo box of the skirmish story: its keys are a code, a blank and the text shown, so the
// entries sort by code and the story reads the text.
#pragma once
#include <string>

#include "DazeVezuv/combo_box.h"

class SkirmCombo : public ComboBox {
 public:
  SkirmCombo(const char* name, bool plainLook) : ComboBox(name, plainLook) {}

  bool IsA(const char* className) const override { return className == ClassName() || ComboBox::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  // The text after the first blank, or the whole key when it has none.
  std::string ItemText(const std::string& key) const override;

 private:
  static constexpr char kClassName[] = "SkirmCombo";
};
