// The towers of every team in one list: the power a point receives, towers near a point, the
// team counts, and the services ("leechize", "megaize", "harden", "repair", "shieldize") that
// walker modules ask of the towers around them. A tower gives power and takes services only
// after its build delay; it counts for everything else at once.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"
#include "inc/math/node_pool.h"
#include "inc/math/vec3i.h"

constexpr int32_t kTowerListCapacity = 128;
constexpr int32_t kTowerTeams = 4;

// Tower types: bits 30-31 of a tower's flags word.
enum TowerType : int32_t { TT_NORMAL = 0, TT_MEGA = 1, TT_LEECH = 2, TT_SHIELD = 3 };

struct TowerEntry {
  TowerEntry* next = nullptr;
  TowerEntry* prev = nullptr;
  int32_t type = TT_NORMAL;
  ObjectHandle handle = -1;  // MSG_TENERGY: the build delay's timed event arrives here
  int32_t towerId = 0;
  int32_t team = 0;
  int32_t x = 0;
  int32_t z = 0;
  int32_t shieldReserve = 0;
  int32_t buildEvent = 0;   // the pending build-delay event, 0 when none
  uint8_t active = 0;
};

struct TowerList {
  NodePool<TowerEntry> pool;
  IntrusiveList<TowerEntry> list;
  int32_t counts[kTowerTeams + 1] = {};  // per team, then the total
  uint8_t changed[kTowerTeams] = {};

  TowerEntry* Find(int32_t towerId);
  void MarkChange(const TowerEntry& entry);
  intptr_t HandleMessage(const ObjectMessage& message);
};

// Made with the object pools at mission load, freed with them.
void CreateTowerList();
void FreeTowerList();
TowerList* TheTowerList();

// From the tower object's activation: listed inactive, active after tower_time seconds.
void AddTower(int32_t towerId, int32_t x, int32_t z, int32_t flagsWord);
void RemoveTower(int32_t towerId);
void UpdateTower(int32_t towerId, int32_t x, int32_t z, int32_t flagsWord);
// Team 0..3, or 4 for the total; 0 for any other index.
int32_t TowerCount(int32_t index);
// The summed power of the active towers at a point for a receiver of a team with status flags;
// in single-player withBase adds the base power (postive_power).
int32_t TowerPowerAt(int32_t x, int32_t z, int32_t team, uint32_t statusFlags, bool withBase);
// The power of each team's active towers at a point, 0..100 per team.
void TeamPowerAt(int32_t x, int32_t z, int32_t out[kTowerTeams]);
// True when some listed tower (active or not) is closer in x/z than the root of squaredDistance.
bool AnyTowerWithin(int32_t x, int32_t z, int64_t squaredDistance);
// The team's change byte, cleared by the read.
uint8_t TakeTowerChangeFlag(int32_t team);
// Towers of a team near a point: the listed ones and those on their way by transport.
bool IsTowerWithin(int32_t team, const Vec3i& point, int32_t distance);
int32_t CountTowersWithin(int32_t team, const Vec3i& point, int32_t distance);
// Service 0 leech, 1 mega, 2 harden, 3 repair, 5 shield to the team's active towers strictly
// inside the service radius; the number of towers that took it. Other services serve none.
int32_t TowerService(int32_t service, int32_t x, int32_t z, int32_t team);
// The shield reserve rule applied to every listed tower.
void RegenerateTowerShields();
