#include "game/hud/world_labels.h"

#include <cstdio>

#include "game/hud/info_box.h"
#include "game/hud/waypoint_marker.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/world_effects.h"
#include "inc/kinds/kind_names.h"
#include "obj3d/sprite_material.h"

namespace {

// Distances are shown in tens of feet: 960 world units.
constexpr int32_t kTensOfFeet = 960;
// The sprite mode of the labels: the size in screen pixels, unfiltered (the text stays sharp),
// and none beyond a view depth of 30000.
constexpr int kLabelSpriteMode = 3;

const SpriteMaterial* labelMaterials[kInfoBoxSlots] = {};

// The living walker whose label box has the slot, or null.
const PodObject* WalkerOfLabelSlot(int slot) {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod))
    if (pod->infoBox.slot == slot) return pod->alive ? pod : nullptr;
  return nullptr;
}

}  // namespace

void RefreshWorldLabels() {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    if (pod->alive) PodLabelBand(pod->id, DistanceToPlayer(pod->position));
  }
  WaypointMarker& marker = TheWaypointMarker();
  Vec3i waypoint;
  if (GetActiveWaypoint(&waypoint)) {
    const int tens = DistanceToPlayer(waypoint) / kTensOfFeet;
    if (tens != marker.distance) {
      marker.distance = tens;
      marker.Refresh();
    }
  }
  RefreshPodLabels();
}

void CreateLabelMaterials() {
  for (int slot = 0; slot < kInfoBoxSlots; ++slot) {
    char name[16];
    std::snprintf(name, sizeof name, "info1%d", slot);
    labelMaterials[slot] = CreateSpriteMaterial(name, kInfoBoxSize, kInfoBoxSize, kInfoBoxSize, kInfoBoxSize, 1);
  }
}

bool DrawLabelEntity(const Effect& e) {
  const SpriteMaterial* material = nullptr;
  if (e.kind == E_INFO) {
    if (e.value < 0 || e.value >= kInfoBoxSlots || !WalkerOfLabelSlot(e.value)) return false;
    material = labelMaterials[e.value];
  } else if (e.kind == E_WAYPOINT) {
    Vec3i point;
    if (!GetWaypointMarkerPoint(&point)) return false;
    material = e.material;
  }
  if (!material || !material->found) return false;
  DrawSpriteAt(material, e.position.x, e.position.y, e.position.z, e.size, 0xFFFFFFFFu, kLabelSpriteMode);
  return true;
}
