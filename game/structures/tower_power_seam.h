// Tower bookkeeping as walkers use it. Not built yet: no tower gives power or shields.
#pragma once
#include <cstdint>

// The power of a team's towers at a point for a receiver with the given status flags.
int32_t TeamTowerPowerAt(int32_t team, int32_t x, int32_t z, uint32_t statusFlags);
// Tower shield regeneration around the local walker.
void RegenerateTowerShields(int32_t team, int32_t x, int32_t z);
