// Every shot of a mission (bullets, rockets, mortar shells, grenades, rollers, cluster bombs and
// their bomblets, plasma, proton and gauss bolts, flares) and the debris thrown off by destroyed
// units. Both live in their pools and are launched, ticked and removed by the entity manager.
#pragma once
#include <cstdint>

#include "game/world/game_object.h"
#include "game/world/object_light.h"
#include "game/world/weapon_effect.h"
#include "inc/math/random_table.h"

struct MeshPolygon;

// Flags word bits of a shot.
constexpr int32_t kShotInstant = 0x40000000;   // invisible, eight sub-steps a tick
// The first shot of a volley (the same bit as the spawner's kShotFirstOfVolley): a shot of this
// machine's own (launched without an id) is announced to the network; bullets carry a light.
constexpr int32_t kShotAnnounce = 0x100000;
constexpr int32_t kShotNoReport = 0x80000;     // hits are not reported
constexpr int32_t kShotQuadStreak = 0x40000;   // not drawn; four streak copies a step

// Validation states of a shot.
constexpr int32_t kAwaitingSight = 0;
constexpr int32_t kSightHit = 4;
constexpr int32_t kSightClear = 5;

// An ejection seat (E_EJECTSEAT) at a point.
void SpawnEjectSeat(int32_t x, int32_t y, int32_t z);

// The headings and speeds of a burst: the same position gives the same burst everywhere.
struct BurstGenerator {
  uint32_t seed;
  explicit BurstGenerator(const Vec3i& at)
      : seed(static_cast<uint32_t>(at.x) + static_cast<uint32_t>(at.y) + static_cast<uint32_t>(at.z)) {}
  // One child: its heading 0..4095 and speed (% spread, spread below 1 taken as 1, + base).
  void Next(int32_t spread, int32_t base, int32_t* heading, int32_t* speed);
};

class Projectile : public GameObject {
 public:
  // Starts a shot; false when it cannot fly. A requested id above 0 is a shot another machine
  // made and announced (it keeps that id and is not announced again); otherwise the shot takes
  // the next id of this machine.
  bool Launch(int32_t newKind, int32_t owner, int32_t x, int32_t y, int32_t z, int32_t newHeading,
              int32_t newPitch, int32_t newSpeed, int32_t life, int32_t targetId,
              int32_t newSubKind, int32_t flags, int32_t newTeam, int32_t requestedId = -1);
  // One tick; false when the shot is over.
  bool Tick();
  // The burst and clean-up when it leaves the world.
  void Remove();
  intptr_t HandleMessage(const ObjectMessage& message) override;
  const Transform* GetRenderPart() override;
  // Cluster and mine mortars burst where they stop rising.
  void OnApex() override;
  // Ends the shot at its next tick.
  void Rearm();
  // The watcher hears MSG_BHIT on each hit and MSG_BMISS on removal.
  void Watch(ObjectHandle watcherHandle);

  Projectile* poolNext = nullptr;
  Projectile* poolPrev = nullptr;
  int32_t age = 0;
  int32_t lifetime = 0;
  int32_t launchLifetime = 0;
  int32_t validation = kSightClear;
  ObjectHandle watcher = -1;
  uint8_t watched = 0;
  int32_t lastHitId = -1;
  int32_t fuse = 0;
  uint8_t streak = 0;
  uint8_t drawable = 0;  // has a visibility entry and a render part (not an instant shot)
  uint8_t protonMarked = 0;
  int32_t target = -1;
  int32_t shotFlags = 0;
  Vec3i startPosition;
  ObjectLight light;
  WeaponEffect weaponEffect;
  const MeshPolygon* hitRecord = nullptr;  // the ground polygon the sight ray met

 private:
  void SubStep(bool subStepped);
  void Hit(int32_t objectId, bool subStepped);
  void Trail();
  void Burst(int32_t count, int32_t speedBase, bool mines);
};

class Fragment : public GameObject {
 public:
  bool Launch(int32_t newKind, int32_t x, int32_t y, int32_t z, int32_t newHeading,
              int32_t newPitch, int32_t life, int32_t startAge, int32_t word1, int32_t word2);
  bool Tick();
  void Remove();

  Fragment* poolNext = nullptr;
  Fragment* poolPrev = nullptr;
  int32_t age = 0;
  int32_t lifetime = 0;
  float values[4] = {};
  int32_t word1 = 0;
  int32_t word2 = 0;
  uint8_t secondWordIsTwo = 0;
  ObjectLight light;
  uint8_t displayFlag[2] = {};
  int32_t count = 7;
  int32_t tumble[3] = {};
  int32_t bank = 0;
  uint8_t landed = 0;
  uint8_t active = 1;
};

// The exhaust puff offsets (0..7), filled again by the first launch after a mission load.
void ResetProjectileTables();
