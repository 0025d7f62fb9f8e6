// Weapon effects, particles, clouds, glows and line objects are not built yet: sounds play,
// glows and segments are only counted.
#include "game/world/weapon_effect_seam.h"

#include "game/sound/sound_effects.h"
#include "game/world/game_object.h"

namespace {
int32_t segmentCount = 0;
int32_t glowCount = 0;
}  // namespace

void WeaponEffect::PlaySound(int32_t number) {
  if (!owner) return;
  PlayPositionalSound(number, owner->position.x, owner->position.y, owner->position.z, false);
}

void WeaponEffect::Fire() {}
void WeaponEffect::Impact(int32_t, int32_t) {}
void WeaponEffect::Burst(int32_t sound) { PlaySound(sound); }
void WeaponEffect::Detonate() {}

void SpawnDebrisParticles(const WorldPolygon&) {}
void PlayDisperserCloud(const GameObject&) {}
void AddGlow(int32_t, int32_t, int32_t, float, int32_t, int32_t, int32_t) { ++glowCount; }
int32_t GlowCount() { return glowCount; }
void ResetGlows() { glowCount = 0; }

void DrawArcSegment(const Vec3&, const Vec3&, float, float) { ++segmentCount; }
int32_t ArcSegmentCount() { return segmentCount; }
void ResetArcSegments() { segmentCount = 0; }
