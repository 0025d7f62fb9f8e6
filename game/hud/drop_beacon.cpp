#include "game/hud/drop_beacon.h"

#include "game/ai/ground_grid.h"
#include "game/hud/hud_interface.h"
#include "game/world/entity_manager.h"
#include "game/world/world_effects.h"
#include "inc/kinds/kind_names.h"

// An ended effect goes back to its pool and may be made again as another, so a kept pointer
// counts only while it is among the active effects with the kind and the point it was given
// (the drop beacon sinks, so its height is not compared).
Effect* DropBeacon::Mine(Effect* e, int kind) const {
  const EntityPools* pools = Entities();
  if (!e || !pools) return nullptr;
  for (Effect* a = pools->effects.head; a; a = a->poolNext)
    if (a == e) return a->kind == kind && a->position.x == x && a->position.z == z ? a : nullptr;
  return nullptr;
}

void DropBeacon::Create(int kind, int atX, int atZ) {
  const int h = GroundHeightAt(atX, atZ);
  if (!NoMarkerNear(atX, h, atZ)) return;
  upperKind = kind;
  x = atX;
  z = atZ;
  upper = SpawnEffect(kind, x, h - kBeaconUpperHeight, z, 0, 0);
  lower = SpawnEffect(E_DROP, x, h - kBeaconLowerHeight, z, 0, 0);
  if (upper) upper->SetLifetime(kForever);
  if (lower) lower->SetLifetime(kForever);
}

void DropBeacon::SetPosition(int atX, int atZ) {
  const int h = GroundHeightAt(atX, atZ);
  upper = Mine(upper, upperKind);
  lower = Mine(lower, E_DROP);
  x = atX;
  z = atZ;
  if (upper) upper->SetPosition(Vec3i{x, h - kBeaconUpperHeight, z});
  if (lower) lower->SetPosition(Vec3i{x, h - kBeaconLowerHeight, z});
}

void DropBeacon::Expire() {
  if ((upper = Mine(upper, upperKind))) upper->SetLifetime(kBeaconExpireTicks);
  if ((lower = Mine(lower, E_DROP))) lower->SetLifetime(kBeaconExpireTicks);
}

void DropBeacon::ExpireIn(int n) {
  if ((upper = Mine(upper, upperKind))) upper->SetLifetime(n);
  if ((lower = Mine(lower, E_DROP))) lower->SetLifetime(n);
  upper = lower = nullptr;
}

DropBeacon& TheDropBeacon() {
  static DropBeacon beacon;
  return beacon;
}

void DropBeaconCreate(int kind, int x, int z) { TheDropBeacon().Create(kind, x, z); }
void DropBeaconExpire() { TheDropBeacon().Expire(); }
void DropBeaconSetPosition(int x, int z) { TheDropBeacon().SetPosition(x, z); }
