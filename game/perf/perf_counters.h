// Single-player performance counters of the local player and the rest of the player's team
// (the squad), written as the PERF block of the mission result file.
#pragma once
#include <cstdint>
#include <string>

struct PerfCounters {
  int32_t destroyedPodsPlayer = 0, destroyedTanksPlayer = 0, destroyedDefencesPlayer = 0,
          destroyedTowersPlayer = 0;
  int32_t destroyedPodsSquad = 0, destroyedTanksSquad = 0, destroyedDefencesSquad = 0,
          destroyedTowersSquad = 0;
  int32_t shotsPlayer = 0, shotsSquad = 0;
  int32_t hitsPlayer = 0, hitsSquad = 0;
  int32_t pctHitPlayer = 0, pctHitSquad = 0;
  int32_t towersDroppedPlayer = 0, towersDroppedSquad = 0;
  int32_t damageInflictedPlayer = 0, damageInflictedSquad = 0;
  int32_t damageTakenPlayer = 0, damageTakenSquad = 0;
};

extern PerfCounters Perf;

void CountKill(int32_t victimId, int32_t killerId);
void CountTowerDropped(int32_t dropperId);
void CountDamage(int32_t victimId, int32_t attackerId, int32_t amount);
void CountShot(int32_t shooterId, int32_t shooterTeam);
// The PERF block with LF line ends; the hit percentages are computed first.
std::string PerfBlockText();
void ResetPerfCounters();
