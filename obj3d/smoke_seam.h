// Smoke puffs: a plain record living in the smoke pool of the world objects.
#pragma once
#include <cstdint>

struct SmokePuff {
  SmokePuff* poolNext = nullptr;  // free-list and active-list link
  SmokePuff* poolPrev = nullptr;
  int32_t kind = 0;
  int32_t x = 0, y = 0, z = 0;
  int32_t age = 0;
  int32_t lifetime = 0;
  float size = 0;
  int32_t brightness = 255;
  uint8_t reused = 0;

  void Start(int32_t puffKind, int32_t px, int32_t py, int32_t pz, int32_t ticks, float puffSize);
  // One tick; false when the puff has ended.
  bool Tick();
  void Draw() const;
};

// The shared tables the puffs draw with (mission load).
void InitSmokeTables();
