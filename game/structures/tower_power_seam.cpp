// Tower bookkeeping is not built yet: there are no towers to give power.
#include "game/structures/tower_power_seam.h"

int32_t TeamTowerPowerAt(int32_t, int32_t, int32_t, uint32_t) { return 0; }
void RegenerateTowerShields(int32_t, int32_t, int32_t) {}
