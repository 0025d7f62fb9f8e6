/*
 * Moves, grows and fades smoke sprites one tick at a time. InitSmokeTables fills the random tables
 * that Start draws from, so it belongs before the first Start. Start sets a record up afresh, Tick
 * advances it until it returns false, and Draw paints it unless its visibility entry is still
 * counting down. Ring kinds stay where they are and spawn black puffs through the effect world.
 */
#include "obj3d/smoke_puff.h"

#include <algorithm>

#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/math/random_table.h"
#include "inc/math/vis_entry.h"
#include "obj3d/effect_world_interface.h"
#include "obj3d/sprite_material.h"

namespace {
RandomIntTable driftTable;  // [-4, 4)
RandomIntTable fadeTable;   // [2, 6)
RandomIntTable spinTable;   // [-10, 10)

bool IsRing(int32_t kind) {
  return kind == E_BLACKSMOKERING || kind == E_BLACKSMOKERING1 || kind == E_WHITESMOKERING;
}
}  // namespace

void InitSmokeTables() {
  driftTable.Fill(-4, 4);
  fadeTable.Fill(2, 6);
  spinTable.Fill(-10, 10);
}

void SmokePuff::Start(int32_t puffKind, int32_t x, int32_t y, int32_t z, int32_t ticks,
                      float puffSize) {
  // A pool record can be started again while it still holds an entry; without this the old pointer
  // would be overwritten and its entry lost.
  Release();
  kind = puffKind;
  position = Vec3i{x, y, z};
  lifetime = ticks;
  size = puffSize;
  spin = spinTable.Next();
  spinStep = spinTable.Next();
  if (VisListExists()) instance = AllocVisEntry(&position);
  frame = quarn::rand() & 3;
  driftX = driftTable.Next();
  driftZ = driftTable.Next();
  random = quarn::rand() & 15;
  alpha = 255;
  fade = fadeTable.Next();
  switch (kind) {
    case E_EXHAUST1: rise = -10; fade += 2; break;
    case E_EXHAUST2: rise = 0; break;
    case E_EXHAUST3: rise = -1; driftX = driftZ = 0; alpha = 255; fade = 10; break;
    default: rise = quarn::rand() % 10 - 40; break;
  }
  age = 0;
  ringTimer = 1;
  ringCount = (kind == E_BLACKSMOKERING || kind == E_BLACKSMOKERING1) ? 4 : 2;
  if (kind == E_BLACKSMOKE) lifetime = quarn::rand() % 240 + 120;
}

bool SmokePuff::Shown() const { return !instance || instance->countdown == 0; }

bool SmokePuff::Tick() {
  ++age;
  if (age >= lifetime) return false;
  if (Shown() || kind == E_BLACKSMOKERING) spin += spinStep;
  if (!IsRing(kind)) {
    position.x += driftX;
    position.y += rise;
    position.z += driftZ;
    size += kind == E_EXHAUST1 ? 800.0f : kind == E_EXHAUST3 ? 200.0f : 1600.0f;
    if (fade != 0) {
      alpha -= fade;
      // An undisturbed E_EXHAUST3 puff loses 10 a tick from 255: it stands at -5 after 26 ticks
      // and ends on the 27th at -15, if its lifetime lasts that long.
      if (alpha < -10) return false;
    }
  } else if (Shown() && --ringTimer <= 0) {
    // Copies first: a spawn may start this very record again when the pool is spent.
    const Vec3i at = position;
    const int32_t count = ringCount;
    const bool white = kind == E_WHITESMOKERING;
    ringTimer = quarn::rand() % (white ? 20 : 40) + 4;
    ringCount = (quarn::rand() & 3) + 2;
    for (int32_t i = 0; i < count; ++i) EffectWorld().SpawnSmoke(E_BLACKSMOKE, at.x, at.y - 160, at.z, 0);
  }
  return true;
}

bool SmokePuff::GetPosition(Vec3i* out) const {
  if (!instance || instance->countdown != 0) return false;
  *out = position;
  return true;
}

// Must follow Start, which would overwrite the new drift, rise, alpha and fade.
void SmokePuff::Drift(int32_t angle, int32_t speed) {
  fade += 4;
  alpha = quarn::rand() % 128 + 128;
  const int32_t factor = quarn::rand() % 10 + speed + 20;
  driftX = static_cast<int32_t>(float(factor) * TableSin(angle));
  driftZ = static_cast<int32_t>(float(factor) * TableCos(angle));
  rise = quarn::rand() % 10 + 20;
}

void SmokePuff::Draw() const {
  if (!Shown()) return;
  // Alpha may reach -10 in a living puff, hence the clamp. The level fills all four channels: 128
  // gives 0x80808080.
  const uint32_t level = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  DrawSpriteAt(EffectMaterial(E_EXHAUST1), position.x, position.y, position.z, size,
               level << 24 | level << 16 | level << 8 | level);
}

void SmokePuff::Release() {
  ReleaseVisEntry(instance);
  instance = nullptr;
}
