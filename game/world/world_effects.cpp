#include "game/world/world_effects.h"

#include "game/ai/ground_seam.h"

namespace {

constexpr int32_t kRainFallPerTick = 1000;

}  // namespace

void Effect::Start(int32_t effectKind, const Vec3i& at, int32_t lifetime, float startSize,
                   int32_t number) {
  kind = effectKind;
  position = at;
  age = 0;
  endAge = lifetime;
  size = startSize;
  growth = 0;
  ringClass = -1;
  value = number;
  spin = 0;
  angle = 0;
  material = nullptr;
}

void Effect::SetLifetime(int32_t n) {
  endAge = n <= 0 ? age : (age > kForever - n ? kForever : age + n);
}

bool Effect::Tick() {
  angle += spin;
  if (growth != 0) {
    size += growth;
    growth += 0.05f;
  }
  if (endAge == kForever) return true;
  ++age;
  return age < endAge;
}

void RainDrop::Start(const Vec3i& at, int32_t dropSize) {
  position = at;
  size = dropSize;
  int32_t height = 0;
  floor = Ground().HeightAt(at.x, at.z, &height) ? height : 0;
}

bool RainDrop::Tick() {
  position.y += kRainFallPerTick;
  return position.y <= floor;
}
