// Putting objects into the world and taking them out: creation of any kind at a point (tower
// variants, modules as crates, units), delivery requests with every check that refuses them,
// picking up a module and setting off an explosion.
#pragma once
#include <cstdint>

// The new object's id; -1 when the family's pool is empty or the kind has none; 0 for a module
// kind that cannot be ordered.
int32_t CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t team);
// A kind at the local walker's position, speed 40, the walker's team; -1 without a walker.
int32_t CreateAtPlayer(int32_t kind);
// True when the request was accepted; a refusal changes nothing and only the local player is
// told.
bool RequestDelivery(int32_t kind, int32_t requesterId);
// The local walker's order (the console's and the module page's).
bool RequestModuleDelivery(int32_t kind);
void PickUpModule(int32_t walkerId, int32_t moduleId, int32_t moduleKind, int32_t flags);
void SpawnExplosion(int32_t kind, int32_t objectId, int32_t ownerId, int32_t x, int32_t y, int32_t z);

// The extra value of a tower variant (E_MEGATOWER, E_LEECHTOWER, E_SHIELDTOWER) for a team;
// the team alone for any other kind.
int32_t TowerExtraValue(int32_t kind, int32_t team);
