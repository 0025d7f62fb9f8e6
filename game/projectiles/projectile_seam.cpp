// Projectiles: not built yet (nothing is spawned).
#include "game/projectiles/projectile_seam.h"

void SpawnEjectSeat(int32_t, int32_t, int32_t) {}
