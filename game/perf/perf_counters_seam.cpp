// Mission performance counters: not built yet (nothing is counted).
#include "game/perf/perf_counters_seam.h"

void CountKill(int32_t, int32_t) {}
void CountDamage(int32_t, int32_t, int32_t) {}
