// Info boxes: small 64 x 64 panels attached to objects, showing a label and the distance. Each
// box takes one of 32 slots, and with it the texture "info1" followed by the slot number.
#pragma once
#include <string>

#include "gfont/hud_panel.h"

constexpr int kInfoBoxSlots = 32;
constexpr int kInfoBoxSize = 64;
constexpr int kInfoBoxTextWidth = 60;

// The 32 slot flags shared by all boxes; true while taken.
bool* InfoBoxSlots();

class InfoBox : public HudPanel {
 public:
  ~InfoBox() override;

  // Takes the first free slot and adopts its texture. False (no box is made) when every slot
  // is taken or the texture is missing; the object then shows no label.
  bool Init(int refreshPeriod, int objectId, const char* label);
  // Takes its slot's texture again (the renderer made its textures anew, and the texture the box
  // painted is gone) and asks for a repaint; false without a slot or texture.
  bool AdoptAgain();
  // Copies the text, or "null" for none.
  void SetLabel(const char* text);
  void Update() override;
  void Draw() override;
  using HudPanel::Draw;
  void FreeSlot();

  int slot = -1;  // -1: no slot
  int objectId = -1;
  int distance = 0;  // tens of feet
  std::string label;
  int colour = 0;  // drawn as colour + 1
};
