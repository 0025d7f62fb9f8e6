// Projectiles and fragments: not built yet (a shot or a fragment flies straight without
// gravity and hits nothing until its lifetime ends).
#include "game/projectiles/projectile_seam.h"

#include "game/world/game_object.h"

void SpawnEjectSeat(int32_t, int32_t, int32_t) {}

// The arguments are not checked, so every call returns true; a lifetime of zero or less is
// accepted too and ends the shot at its first Tick.
bool Projectile::Launch(int32_t newKind, int32_t owner, int32_t x, int32_t y, int32_t z,
                        int32_t newHeading, int32_t newPitch, int32_t newSpeed, int32_t life,
                        int32_t targetId, int32_t newSubKind, int32_t flags, int32_t newTeam) {
  position = Vec3i{x, y, z};
  heading = newHeading;
  pitch = newPitch;
  speed = newSpeed;
  ownerId = owner;
  SetIdentity(-1, newKind, newSubKind, newTeam);
  Init(0, MF_NO_SWEEP, 0, 0);
  lifetime = life;
  target = targetId;
  shotFlags = flags;
  return true;
}

bool Projectile::Tick() {
  // The count drops before the test, so the last tick makes no move: a lifetime of 3 gives two
  // moves and then false.
  if (--lifetime <= 0 || !alive) return false;
  MoveStep();
  return true;
}

void Projectile::Remove() { Teardown(false, true); }

// There is no pitch argument; pitch is set to zero so that a pooled fragment does not keep an
// earlier value.
bool Fragment::Launch(int32_t newKind, int32_t x, int32_t y, int32_t z, int32_t newHeading,
                      int32_t newSpeed, int32_t life) {
  position = Vec3i{x, y, z};
  heading = newHeading;
  pitch = 0;
  speed = newSpeed;
  SetIdentity(-1, newKind, 0, 0);
  Init(0, MF_NO_SWEEP, 0, 0);
  lifetime = life;
  return true;
}

bool Fragment::Tick() {
  if (--lifetime <= 0 || !alive) return false;
  MoveStep();
  return true;
}

void Fragment::Remove() { Teardown(false, true); }
