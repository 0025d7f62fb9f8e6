// The cycle profiler is not built yet: no report is written.
#include "game/profiler/profiler_report_seam.h"

void WriteProfileReport(const char*) {}
