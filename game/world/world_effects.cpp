/*
 * Starts, moves, ages and ends the visual effects and the falling rain drops. Start resets the
 * fields of a re-used record, so StartKind, which sets spin, frame, light and measuring, has to
 * run after it. Tick then moves the record on and answers false at its end, and Release gives up
 * the light and the visibility entry.
 */
#include "game/world/world_effects.h"

#include "game/ai/ground_queries.h"
#include "game/messages/camera_step.h"
#include "game/view/view_shake.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "inc/math/transform.h"
#include "inc/math/vis_entry.h"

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
  angle2 = quarn::rand() % 4096;
  frame = 0;
  measuring = 0;
  light.Release();
  material = nullptr;
  if (!visEntry) visEntry = AllocVisEntry(&position);
  // Zero keeps the first Tick from ending a short-lived effect before it has been drawn.
  visEntry->countdown = 0;
}

void Effect::SetPosition(const Vec3i& at) {
  position = at;
  if (visEntry) visEntry->countdown = 0;
}

bool Effect::ShortLived() const {
  switch (kind) {
    case E_SHOCKWAVE: case E_SMALLSHOCKWAVE: case E_MEDIUMSHOCKWAVE: case E_TINYSHOCKWAVE:
    case E_MSHOCK: case E_MPROTON:
    case E_WAYPOINT: case E_MOON: case E_FIRE: case E_INFO: case E_SUN:
      return false;
    default:
      // Relies on the order of the kinds: whatever lies from E_MARKER1 to E_DROP counts as kept.
      return !(kind >= E_MARKER1 && kind <= E_DROP);
  }
}

void Effect::Release() {
  light.Release();
  ReleaseVisEntry(visEntry);
  visEntry = nullptr;
}

void Effect::StartKind() {
  switch (kind) {
    case E_B1FLASH: case E_B2FLASH: case E_B3FLASH: case E_B4FLASH: case E_B5FLASH: case E_B6FLASH:
    case E_B7FLASH:
      spin = 10;
      break;
    case E_REDFLASH:
      angle = quarn::rand() % 4096;
      spin = quarn::rand() % 200 - 100;
      break;
    case E_BURST: case E_FIREDEB: case E_BLUEPUF: case E_REDPUF: case E_DEIMOS: case E_BLUCLD:
    case E_FIRPUF: case E_FIRJET:
      frame = quarn::rand() % 4;
      spin = quarn::rand() % 20 - 10;
      break;
    case E_SHOCKWAVE:
      measuring = 1;
      light.Attach(position, 4, 512, 256, this);
      break;
    case E_SMALLSHOCKWAVE: case E_TINYSHOCKWAVE:
      light.Attach(position, 6, 512, 256, this);
      break;
    case E_MEDIUMSHOCKWAVE:
      light.Attach(position, 4, 512, 256, this);
      break;
    default:
      break;
  }
}

void Effect::SetLifetime(int32_t n) {
  // The comparison avoids overflow: a sum beyond kForever becomes kForever. At age 100, n = 50
  // gives end age 150.
  endAge = n <= 0 ? age : (age > kForever - n ? kForever : age + n);
}

bool Effect::Tick() {
  if (visEntry && visEntry->countdown != 0 && ShortLived()) return false;
  angle += spin;
  if (kind == E_REDFLASH) size -= 3000;
  if (kind == E_DROP) position.y += 32;
  if (kind == E_MSHOCK || kind == E_MPROTON) {
    angle2 -= 90;
    if (kind == E_MSHOCK) size += 1;
  } else if (growth != 0) {
    size += growth;
    // Growth speeds up, and the old value is used first: from 2 the size gains 2, then 2.05, then
    // 2.1. A growth of 0 stays 0.
    growth += 0.05f;
    if (measuring) {
      // The ring shakes the view once it has passed the camera or come within 200 of it.
      const int32_t* c = CameraTransform().lastPosition;
      const Vec3i camera{c[0], c[1], c[2]};
      const int32_t distance = position.Distance(camera);
      if (static_cast<float>(distance) - size <= 200) {
        // Nearer rings shake harder: distance 20000 gives 20, and beyond 58000 the division leaves
        // 0 or less, so no shake.
        const int32_t s = (60000 - distance) / 2000;
        if (s > 0) StartShake(40, s, s);
        // Cleared even without a shake, so a ring is judged once.
        measuring = 0;
      }
    }
  }
  // Age stands still here, so a later SetLifetime counts from the frozen age.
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
  // y grows downward: from -2500 over floor 0 the drop reaches -1500, -500, then 500, where it
  // ends.
  return position.y <= floor;
}
