// The clan selection: four clan buttons down the left and a description of the clan under the
// mouse; a click sets the player's clan, loads its inventory and goes on to mission control.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class StaticTextGadget;

class ChooseClan : public StaticBitmap {
 public:
  enum { CLAN_COUNT = 4 };

  ChooseClan(const char* name, const char* background, bool transparent);

  intptr_t HandleMemo(GadgetMemo* memo) override;
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

  // The description shown for a clan number 0..3, or null.
  static const char* Description(int clan);

 private:
  static constexpr char kClassName[] = "CHOOSECLAN";
  ButtonGadget* m_blue = nullptr;
  ButtonGadget* m_black = nullptr;
  ButtonGadget* m_red = nullptr;
  ButtonGadget* m_green = nullptr;
  StaticTextGadget* m_description = nullptr;
};
