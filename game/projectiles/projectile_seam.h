// Projectiles and fragments: the shots and debris that live in their pools, and the spawns
// the console makes.
#pragma once
#include <cstdint>

#include "game/world/game_object.h"

// An ejection seat (E_EJECTSEAT) at a point.
void SpawnEjectSeat(int32_t x, int32_t y, int32_t z);

class Projectile : public GameObject {
 public:
  // Starts a shot; false when it cannot fly.
  bool Launch(int32_t newKind, int32_t owner, int32_t x, int32_t y, int32_t z, int32_t newHeading,
              int32_t newPitch, int32_t newSpeed, int32_t life, int32_t targetId,
              int32_t newSubKind, int32_t flags, int32_t newTeam);
  // One tick; false when the shot is over.
  bool Tick();
  void Remove();

  Projectile* poolNext = nullptr;
  Projectile* poolPrev = nullptr;
  int32_t lifetime = 0;
  int32_t target = -1;
  int32_t shotFlags = 0;
};

class Fragment : public GameObject {
 public:
  bool Launch(int32_t newKind, int32_t x, int32_t y, int32_t z, int32_t newHeading,
              int32_t newSpeed, int32_t life);
  bool Tick();
  void Remove();

  Fragment* poolNext = nullptr;
  Fragment* poolPrev = nullptr;
  int32_t lifetime = 0;
};
