// Damage and weapon rules: not built yet (one lifetime and one hull for every kind).
#include "game/damage/damage_rules_seam.h"

bool IsDirectFireKind(int32_t kind) {
  return (kind >= 105 && kind <= 112) || (kind >= 125 && kind <= 130);
}

int32_t ProjectileLifetime(int32_t, int32_t) { return 450; }

int32_t KindHull(int32_t, int32_t) { return 100; }
