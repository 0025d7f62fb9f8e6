// Smoke puffs: not built yet (a puff only ages and is never seen).
#include "obj3d/smoke_seam.h"

void SmokePuff::Start(int32_t puffKind, int32_t px, int32_t py, int32_t pz, int32_t ticks,
                      float puffSize) {
  kind = puffKind;
  x = px;
  y = py;
  z = pz;
  age = 0;
  lifetime = ticks;
  size = puffSize;
  brightness = 255;
}

bool SmokePuff::Tick() {
  ++age;
  return age < lifetime;
}

void SmokePuff::Draw() const {}

void InitSmokeTables() {}
