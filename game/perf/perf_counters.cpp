/*
 * Keeps the single-player score of the local player and the squad in the global Perf, and prints
 * it as text. The Count functions do nothing in network play or without a local walker; otherwise
 * they work out from ids, teams and kinds which counter an event belongs to, and raise it through
 * Add. PerfBlockText derives the hit percentages from the shot and hit counters when the text is
 * asked for. ResetPerfCounters has to run between missions, or the totals carry on.
 */
#include "game/perf/perf_counters.h"

#include <cstdio>

#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/mission_state.h"

PerfCounters Perf;

namespace {

bool LocalTeam(const GameObject* o) { return o->TeamIndex() == LocalTeamIndex; }

void Add(int32_t* counter, int32_t amount) {
  // Counters stop at the largest value instead of wrapping negative over a long mission.
  const int64_t sum = static_cast<int64_t>(*counter) + amount;
  *counter = sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(sum);
}

}  // namespace

// Has to run while the victim can still be found by its id, which is why SendToId calls it before
// delivering the destroy message.
void CountKill(int32_t victimId, int32_t killerId) {
  if (Multiplayer) return;
  if (!GetPlayerPod()) return;  // no local walker: no team to count for
  // Only walkers kill for the counters; the walker list is asked first, so that no other
  // receiver is asked for its object.
  GameObject* killer = FindPodById(killerId);
  if (!killer) return;
  GameObject* victim = PhysicsOfId(victimId);
  if (!victim) return;
  // Kills by other teams and kills within the local team are left out.
  if (killer->kind != E_QUARNPOD || !LocalTeam(killer) || LocalTeam(victim)) return;
  const bool player = killerId == LocalPlayerId;
  switch (victim->kind) {
    case E_HTANK: Add(player ? &Perf.destroyedTanksPlayer : &Perf.destroyedTanksSquad, 1); break;
    // These four kinds share one base-defence counter.
    case E_BASED: case E_MONOD: case E_DUALD: case E_AIRD:
      Add(player ? &Perf.destroyedDefencesPlayer : &Perf.destroyedDefencesSquad, 1);
      break;
    case E_QUARNPOD: Add(player ? &Perf.destroyedPodsPlayer : &Perf.destroyedPodsSquad, 1); break;
    case E_TOWER: Add(player ? &Perf.destroyedTowersPlayer : &Perf.destroyedTowersSquad, 1); break;
    default: break;
  }
}

void CountTowerDropped(int32_t dropperId) {
  if (Multiplayer) return;
  if (!GetPlayerPod()) return;  // no local walker: no team to count for
  // The player is matched by id alone, so the object lookup and team test below serve only the
  // squad.
  if (dropperId == LocalPlayerId) {
    Add(&Perf.towersDroppedPlayer, 1);
    return;
  }
  GameObject* dropper = PhysicsOfId(dropperId);
  if (dropper && LocalTeam(dropper)) Add(&Perf.towersDroppedSquad, 1);
}

void CountDamage(int32_t victimId, int32_t attackerId, int32_t amount) {
  // Zero and negative amounts are dropped here, so the damage totals never go down.
  if (Multiplayer || amount <= 0) return;
  if (!GetPlayerPod()) return;  // no local walker: no team to count for
  GameObject* victim = PhysicsOfId(victimId);
  GameObject* attacker = PhysicsOfId(attackerId);
  if (!victim || !attacker) return;
  // Damage taken counts from an attacker of any kind or team, so a squad walker hitting a
  // squadmate raises damageTakenSquad and then stops at the next test.
  if (victimId == LocalPlayerId) Add(&Perf.damageTakenPlayer, amount);
  else if (LocalTeam(victim)) Add(&Perf.damageTakenSquad, amount);
  if (attacker->kind != E_QUARNPOD || !LocalTeam(attacker) || LocalTeam(victim)) return;
  const bool player = attackerId == LocalPlayerId;
  Add(player ? &Perf.damageInflictedPlayer : &Perf.damageInflictedSquad, amount);
  // Only damage above 100 is a hit: 150 adds 150 to the damage and 1 to the hits, while 100 adds
  // to the damage alone.
  if (amount > 100) Add(player ? &Perf.hitsPlayer : &Perf.hitsSquad, 1);
}

void CountShot(int32_t shooterId, int32_t shooterTeam) {
  if (Multiplayer) return;
  if (!GetPlayerPod()) return;  // no local walker: no team to count for
  // The player's shots count whatever team is passed. For others, teams 7..10 are first folded
  // onto 0..3, so a shooter of team 8 belongs to the squad when LocalTeamIndex is 1.
  if (shooterId == LocalPlayerId) Add(&Perf.shotsPlayer, 1);
  else if ((shooterTeam >= 7 && shooterTeam <= 10 ? shooterTeam - 7 : shooterTeam) == LocalTeamIndex) Add(&Perf.shotsSquad, 1);
}

std::string PerfBlockText() {
  // The product is taken in 64 bits because a large hit count times 100 would overflow 32. The
  // division drops the fraction: 7 hits from 30 shots give 700 / 30 = 23. With no shots the stored
  // percentage is left as it was.
  if (Perf.shotsPlayer != 0) Perf.pctHitPlayer = static_cast<int32_t>(int64_t{Perf.hitsPlayer} * 100 / Perf.shotsPlayer);
  if (Perf.shotsSquad != 0) Perf.pctHitSquad = static_cast<int32_t>(int64_t{Perf.hitsSquad} * 100 / Perf.shotsSquad);
  // The rows copy the counters, so the percentages have to be computed before this point.
  const struct {
    const char* key;
    int32_t value;
  } rows[] = {
      {"no_destroyed_quarnpods_player", Perf.destroyedPodsPlayer},
      {"no_destroyed_tanks_player", Perf.destroyedTanksPlayer},
      {"no_destroyed_base_defences_player", Perf.destroyedDefencesPlayer},
      {"no_destroyed_towers_player", Perf.destroyedTowersPlayer},
      {"no_destroyed_quarnpods_squad", Perf.destroyedPodsSquad},
      {"no_destroyed_tanks_squad", Perf.destroyedTanksSquad},
      {"no_destroyed_base_defences_squad", Perf.destroyedDefencesSquad},
      {"no_destroyed_towers_squad", Perf.destroyedTowersSquad},
      {"shots_fired_by_player", Perf.shotsPlayer},
      {"shots_fired_by_squad", Perf.shotsSquad},
      {"pct_hit_by_player", Perf.pctHitPlayer},
      {"pct_hit_by_squad", Perf.pctHitSquad},
      {"no_of_towers_dropped_by_player", Perf.towersDroppedPlayer},
      {"no_of_towers_dropped_by_squad", Perf.towersDroppedSquad},
      {"damage_inflicted_by_player", Perf.damageInflictedPlayer},
      {"damage_inflicted_by_squad", Perf.damageInflictedSquad},
      {"damage_taken_by_player", Perf.damageTakenPlayer},
      {"damage_taken_by_squad", Perf.damageTakenSquad},
  };
  std::string text = "PERF_START\n";
  char line[96];
  for (const auto& row : rows) {
    std::snprintf(line, sizeof line, "%s %d\n", row.key, row.value);
    text += line;
  }
  text += "PERF_END\n";
  return text;
}

// Also clears the stored percentages, which PerfBlockText would otherwise repeat for a mission
// without shots.
void ResetPerfCounters() { Perf = PerfCounters{}; }
