// Weapon effects and line objects are not built yet: sounds play, segments are only counted.
#include "game/world/weapon_effect_seam.h"

#include "game/sound/sound_effects.h"
#include "game/world/game_object.h"

namespace {
int32_t segmentCount = 0;
}

void WeaponEffect::PlaySound(int32_t number) {
  if (!owner) return;
  PlayPositionalSound(number, owner->position.x, owner->position.y, owner->position.z, false);
}

void DrawArcSegment(const Vec3&, const Vec3&, float, float) { ++segmentCount; }
int32_t ArcSegmentCount() { return segmentCount; }
void ResetArcSegments() { segmentCount = 0; }
