/*
 * Keeps the towers in a pooled linked list held by g_towers and answers power, proximity, count
 * and service queries from it. AddTower enters a tower as inactive and schedules a timed event to
 * the entry's own handle; when the event arrives, TowerListHandler makes the entry active and
 * tells the tower object. CreateTowerList has to run first: without a list, additions, updates and
 * removals are dropped and queries see no listed tower.
 */
#include "game/towers/tower_list.h"

#include <memory>

#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/events/timed_events.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/transport/transport_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

std::unique_ptr<TowerList> g_towers;

constexpr int32_t kTicksPerSecond = 120;
constexpr int32_t kServiceRadiusScale = 28;
constexpr int32_t kTeamPowerCap = 1000;

intptr_t TowerListHandler(void* object, const ObjectMessage& message) {
  auto* entry = static_cast<TowerEntry*>(object);
  if (!g_towers) return 0;
  // The list answers for its entries: the build delay's end arrives at the entry's handle.
  if (message.code != MSG_TEVENT) return 0;
  // The event has fired, so its id is cleared; otherwise RemoveTower or FreeTowerList would later
  // cancel an event that is no longer pending.
  entry->buildEvent = 0;
  entry->active = 1;
  SendToId(entry->towerId, MSG_CHANGE_ACTIVE);
  g_towers->MarkChange(*entry);
  return 0;
}

// The shift is done unsigned so that bit 31 does not make the type negative: 0xC0000000 gives 3,
// TT_SHIELD.
int32_t TypeOf(int32_t flagsWord) { return static_cast<int32_t>(static_cast<uint32_t>(flagsWord) >> 30); }

// The radius game value of a service, or -1 for a service that has none.
int32_t ServiceRadius(int32_t service) {
  switch (service) {
    case 0: return Values.leechize_radius;
    case 1: return Values.megaize_radius;
    case 2: return Values.harden_radius;
    case 3: return Values.repair_radius;
    case 5: return Values.shieldize_radius;
    default: return -1;
  }
}

}  // namespace

TowerEntry* TowerList::Find(int32_t towerId) {
  for (TowerEntry* e = list.first; e; e = e->next) {
    if (e->towerId == towerId) return e;
  }
  return nullptr;
}

// A leech tower flags all four teams, any other type just its own. The bytes stay set until
// TakeTowerChangeFlag reads them.
void TowerList::MarkChange(const TowerEntry& entry) {
  if (entry.type == TT_LEECH) {
    for (uint8_t& c : changed) c = 1;
  } else if (entry.team >= 0 && entry.team < kTowerTeams) {
    changed[entry.team] = 1;
  }
}

intptr_t TowerList::HandleMessage(const ObjectMessage&) { return 0; }

void CreateTowerList() {
  FreeTowerList();
  g_towers = std::make_unique<TowerList>();
  g_towers->pool.Create(kTowerListCapacity);
  g_towers->list.pool = &g_towers->pool;
  // Handles that AddTower allocates under MSG_TENERGY lead here, with the entry as the object; the
  // handler's cast to TowerEntry relies on that pairing.
  RegisterMessageHandler(MSG_TENERGY, &TowerListHandler);
}

void FreeTowerList() {
  if (!g_towers) return;
  // Each handle refers to an entry by address and each pending event to a handle, so both are
  // released before the pool goes. An event arriving later would otherwise reach a destroyed
  // entry.
  for (TowerEntry* e = g_towers->list.first; e; e = e->next) {
    if (e->buildEvent) CancelTimedEvent(e->buildEvent);
    if (e->handle >= 0) FreeHandle(e->handle);
  }
  g_towers.reset();
}

TowerList* TheTowerList() { return g_towers.get(); }

// No change is marked here: an inactive tower gives no power yet, and TowerListHandler marks the
// change when the build delay ends. The counts do include the tower from now on.
void AddTower(int32_t towerId, int32_t x, int32_t z, int32_t flagsWord) {
  if (!g_towers) return;
  TowerEntry* e = g_towers->pool.Take();
  if (!e) {
    LogPrint("FAILED TO ALLOCATE TOWER!!\n");
    return;
  }
  e->active = 0;
  e->handle = AllocHandle(MSG_TENERGY, e);
  e->type = TypeOf(flagsWord);
  // The low two bits keep the team within 0..3, so the entry's team can index counts, changed and
  // the power slots without a check.
  e->team = flagsWord & 3;
  e->towerId = towerId;
  e->x = x;
  e->z = z;
  e->shieldReserve = Values.tower_shield;
  // The event is addressed to the handle, which therefore has to be allocated first. A tower_time
  // of 5 seconds becomes a delay of 600 ticks.
  e->buildEvent = AddTimedEvent(Values.tower_time * kTicksPerSecond, e->handle, 0, 0);
  g_towers->list.Append(e);
  ++g_towers->counts[e->team];
  ++g_towers->counts[kTowerTeams];
}

void RemoveTower(int32_t towerId) {
  if (!g_towers) return;
  TowerEntry* e = g_towers->Find(towerId);
  if (!e) {
    LogPrint("FAILED TO LOCATE A TOWER THAT NEEDED TO BE REMOVED! : %d\n", towerId);
    return;
  }
  if (e->buildEvent) CancelTimedEvent(e->buildEvent);
  if (e->handle >= 0) FreeHandle(e->handle);
  // Marked while the entry still holds its type and team; after Give it belongs to the pool again.
  g_towers->MarkChange(*e);
  --g_towers->counts[e->team];
  --g_towers->counts[kTowerTeams];
  g_towers->list.Unlink(e);
  g_towers->pool.Give(e);
}

void UpdateTower(int32_t towerId, int32_t x, int32_t z, int32_t flagsWord) {
  if (!g_towers) return;
  TowerEntry* e = g_towers->Find(towerId);
  if (!e) {
    LogPrint("FAILED TO LOCATE A TOWER THAT NEEDED TO BE UPDATED!\n");
    return;
  }
  // The team counters follow a tower that changes sides.
  const int32_t team = flagsWord & 3;
  if (team != e->team) {
    --g_towers->counts[e->team];
    ++g_towers->counts[team];
  }
  e->team = team;
  e->x = x;
  e->z = z;
  e->type = TypeOf(flagsWord);
  g_towers->MarkChange(*e);
}

int32_t TowerCount(int32_t index) {
  // Index 4 is the total, the fifth element of counts, so the upper bound is inclusive.
  if (!g_towers || index < 0 || index > kTowerTeams) return 0;
  return g_towers->counts[index];
}

// Heights are set to 0 on both sides, so only x and z place the tower and the receiver. The sum
// runs in 64 bits and is clamped once at the end, which keeps many large contributions from
// wrapping around.
int32_t TowerPowerAt(int32_t x, int32_t z, int32_t team, uint32_t statusFlags, bool withBase) {
  int64_t sum = 0;
  if (g_towers) {
    const Vec3i point{x, 0, z};
    for (const TowerEntry* e = g_towers->list.first; e; e = e->next) {
      if (!e->active) continue;
      sum += TowerPowerContribution(Vec3i{e->x, 0, e->z}, e->type, e->team, point, team, statusFlags);
    }
  }
  if (withBase && !Multiplayer) sum += Values.postive_power;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

void TeamPowerAt(int32_t x, int32_t z, int32_t out[kTowerTeams]) {
  int64_t slots[kTowerTeams] = {};
  if (g_towers) {
    const Vec3i point{x, 0, z};
    for (const TowerEntry* e = g_towers->list.first; e; e = e->next) {
      if (!e->active) continue;
      int64_t& slot = slots[e->team];
      // Each tower is measured for a receiver of its own team without status flags. The cap
      // applies after every addition: contributions of 700 and 500 stop at 1000, which the final
      // division by 10 turns into 100.
      slot += TowerPowerContribution(Vec3i{e->x, 0, e->z}, e->type, e->team, point, e->team, 0);
      if (slot > kTeamPowerCap) slot = kTeamPowerCap;
    }
  }
  for (int32_t t = 0; t < kTowerTeams; ++t) out[t] = static_cast<int32_t>(slots[t] / 10);
}

bool AnyTowerWithin(int32_t x, int32_t z, int64_t squaredDistance) {
  if (!g_towers) return false;
  for (const TowerEntry* e = g_towers->list.first; e; e = e->next) {
    // Differences and squares need 64 bits: a gap of 50000 units squares to 2500000000, beyond
    // int32_t.
    const int64_t dx = static_cast<int64_t>(e->x) - x;
    const int64_t dz = static_cast<int64_t>(e->z) - z;
    if (dx * dx + dz * dz < squaredDistance) return true;
  }
  return false;
}

uint8_t TakeTowerChangeFlag(int32_t team) {
  if (!g_towers || team < 0 || team >= kTowerTeams) return 0;
  const uint8_t flag = g_towers->changed[team];
  g_towers->changed[team] = 0;
  return flag;
}

namespace {

// Towers still in their build delay count too, and one at exactly the given distance does not.
int32_t ListedTowersWithin(int32_t team, const Vec3i& point, int32_t distance) {
  if (!g_towers) return 0;
  int32_t n = 0;
  for (const TowerEntry* e = g_towers->list.first; e; e = e->next) {
    if (e->team != team) continue;
    if (Vec3i{e->x, 0, e->z}.DistanceXZ(Vec3i{point.x, 0, point.z}) < distance) ++n;
  }
  return n;
}

}  // namespace

// Works without a tower list as well: a queued transport request alone can make it true.
bool IsTowerWithin(int32_t team, const Vec3i& point, int32_t distance) {
  return HasRequestNear(E_TOWER, team, point, distance) || ListedTowersWithin(team, point, distance) > 0;
}

int32_t CountTowersWithin(int32_t team, const Vec3i& point, int32_t distance) {
  return CountRequestsNear(E_TOWER, team, point, distance) + ListedTowersWithin(team, point, distance);
}

int32_t TowerService(int32_t service, int32_t x, int32_t z, int32_t team) {
  const int32_t radius = ServiceRadius(service);
  if (!g_towers || radius < 0) return 0;
  // The game value is scaled to world units: a radius of 10 reaches 280 units. The comparison
  // below uses squares, so no root is needed.
  const int64_t r = static_cast<int64_t>(radius) * kServiceRadiusScale;
  int32_t n = 0;
  g_towers->list.cursor = nullptr;
  for (TowerEntry* e = g_towers->list.first; e;) {
    // Read before the message goes out: a tower that reacts by calling RemoveTower gives this
    // entry back to the pool.
    TowerEntry* next = e->next;
    const int64_t dx = static_cast<int64_t>(e->x) - x;
    const int64_t dz = static_cast<int64_t>(e->z) - z;
    // Service 0 passes over towers that are leech already and service 1 takes normal towers only;
    // the other services accept every type.
    const bool eligible = (service != 0 || e->type != TT_LEECH) && (service != 1 || e->type == TT_NORMAL);
    if (e->active && e->team == team && eligible && dx * dx + dz * dz < r * r) {
      SendToId(e->towerId, MSG_CHANGE, service);
      ++n;
    }
    e = next;
  }
  return n;
}

void RegenerateTowerShields() {
  if (!g_towers) return;
  for (TowerEntry* e = g_towers->list.first; e; e = e->next) {
    e->shieldReserve = TowerShieldRegen(e->type, e->shieldReserve);
  }
}
