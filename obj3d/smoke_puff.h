// Smoke puffs: drifting, growing and fading sprites living in the smoke pool of the world
// objects; rings keep sending up black puffs.
#pragma once
#include <cstdint>

#include "inc/math/vec3i.h"

struct VisEntry;

struct SmokePuff {
  SmokePuff* poolNext = nullptr;  // free-list and active-list link
  SmokePuff* poolPrev = nullptr;
  int32_t kind = 0;
  VisEntry* instance = nullptr;  // taken at the start, released at the end
  Vec3i position;
  int32_t driftX = 0, driftZ = 0, rise = 0;  // per tick
  float size = 0;
  int32_t alpha = 255;
  int32_t fade = 0;
  int32_t spin = 0, spinStep = 0;
  int32_t frame = 0;
  int32_t random = 0;  // 0..15
  int32_t age = 0;
  int32_t lifetime = 0;
  int32_t ringTimer = 0, ringCount = 0;
  uint8_t reused = 0;

  void Start(int32_t puffKind, int32_t x, int32_t y, int32_t z, int32_t ticks, float puffSize);
  // One tick; false when the puff has ended.
  bool Tick();
  // The position while the puff is shown; false otherwise.
  bool GetPosition(Vec3i* out) const;
  // Blown along a 12-bit angle at a speed.
  void Drift(int32_t angle, int32_t speed);
  void Draw() const;
  // Gives back the visibility entry (the pool frees the puff).
  void Release();

 private:
  bool Shown() const;
};

// The shared random tables of the puffs (mission load).
void InitSmokeTables();
