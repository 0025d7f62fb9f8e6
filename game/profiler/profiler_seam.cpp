// Cycle profiler: not built yet (no timing nodes exist, so no report is written).
#include "game/profiler/profiler_seam.h"

void WriteProfileReport(const char*) {}
