#include "game/hud/delivery_marker.h"

#include "game/ai/ground_grid.h"
#include "game/world/entity_manager.h"
#include "game/world/world_effects.h"
#include "inc/kinds/kind_names.h"

namespace {

// As high above the ground as the drop beacon's marker.
constexpr int32_t kMarkerHeight = 400;

// The effect while the pools still hold it as this marker's (an ended effect may have been
// made again as another).
Effect* Live(const DeliveryMapMarker& m) {
  const EntityPools* pools = Entities();
  if (!m.effect || !pools) return nullptr;
  for (Effect* e = pools->effects.head; e; e = e->poolNext)
    if (e == m.effect) return e->kind == m.kind && e->position.x == m.x && e->position.z == m.z ? e : nullptr;
  return nullptr;
}

}  // namespace

int32_t DeliveryMarkerKind(int32_t deliveredKind) {
  if (deliveredKind >= E_TOWER && deliveredKind <= E_SHIELDTOWER) return E_MARKER1;
  if (deliveredKind > M_NONE && deliveredKind < M_LASTMODULE) return E_MARKER2;
  return E_MARKER3;
}

DeliveryMapMarker* CreateDeliveryMapMarker(int32_t kind, int32_t x, int32_t z) {
  auto* marker = new DeliveryMapMarker;
  marker->kind = DeliveryMarkerKind(kind);
  marker->x = x;
  marker->z = z;
  marker->effect = SpawnEffect(marker->kind, x, GroundHeightAt(x, z) - kMarkerHeight, z, 0, 0);
  return marker;
}

void FreeDeliveryMapMarker(DeliveryMapMarker* marker) {
  if (!marker) return;
  if (Effect* e = Live(*marker)) e->SetLifetime(0);
  delete marker;
}
