// The weapon choice of a walker: flag words, counters and the thresholds from the game values.
#pragma once
#include <cstdint>

// Not built yet: only the two flag words that the AI core sets and clears.
struct WeaponUse {
  uint32_t flags1 = 0;
  uint32_t flags2 = 0;
};

// Recomputes the global weapon-use thresholds from the game values.
void ComputeWeaponUseThresholds();
