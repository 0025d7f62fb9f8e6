/*
 * Paints a label and a distance into a small panel whose texture is picked by a slot shared among
 * all boxes. Init claims the slot, Update paints from the stored label and distance, and FreeSlot
 * gives the slot back when the box is destroyed or made again. AdoptAgain keeps the slot and only
 * renews the texture.
 */
#include "game/hud/info_box.h"

#include <cstdio>

#include "game/hud/waypoint_marker.h"
#include "game/pods/pod_manager.h"
#include "game/world/game_object.h"
#include "inc/startup/mission_state.h"

namespace {
bool slots[kInfoBoxSlots] = {};
}

bool* InfoBoxSlots() { return slots; }

InfoBox::~InfoBox() { FreeSlot(); }

bool InfoBox::Init(int period, int id, const char* text) {
  FreeSlot();  // a box made again gives back the slot it had
  int free = 0;
  while (free < kInfoBoxSlots && slots[free]) ++free;
  if (free == kInfoBoxSlots) return false;
  char name[16];
  // Slot 5 gives "info15", slot 12 gives "info112".
  std::snprintf(name, sizeof name, "info1%d", free);
  if (!AdoptHudTexture(*this, name, kInfoBoxSize, period)) return false;
  // Marked only after the texture was adopted, so a failed Init leaves no slot taken.
  slots[free] = true;
  slot = free;
  objectId = id;
  distance = 0;
  SetLabel(text);
  return true;
}

bool InfoBox::AdoptAgain() {
  if (slot < 0 || !created) return false;
  char name[16];
  std::snprintf(name, sizeof name, "info1%d", slot);
  if (!AdoptHudTexture(*this, name, kInfoBoxSize, refreshPeriod)) return false;
  Refresh();
  return true;
}

void InfoBox::SetLabel(const char* text) { label = text ? text : "null"; }

void InfoBox::Update() {
  // Tested before BeginPaint, so no paint is begun for an id without physics.
  if (!PhysicsOfId(objectId)) return;
  if (!BeginPaint()) return;
  SetFont(7);
  Clear(0);
  char text[128];
  FormatTensOfFeet(text, sizeof text, distance);
  canvas.FitText(text, kInfoBoxTextWidth);
  DrawTextCentered(text, 32, 15, colour + 1);
  if (Multiplayer)
    std::snprintf(text, sizeof text, "%s : %d", label.c_str(), PodLabelValue(objectId));
  else
    std::snprintf(text, sizeof text, "%s", label.c_str());
  canvas.FitText(text, kInfoBoxTextWidth);
  DrawTextCentered(text, 32, 4, colour + 1);
  EndPaint();
}

void InfoBox::Draw() { HudPanel::Draw(kMarkerPanelColour); }

// Setting slot to -1 keeps a second call from freeing a slot that another box has since taken.
void InfoBox::FreeSlot() {
  if (slot >= 0 && slot < kInfoBoxSlots) slots[slot] = false;
  slot = -1;
}
