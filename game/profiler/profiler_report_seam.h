// The cycle profiler's report, as the frame loop writes it.
#pragma once

void WriteProfileReport(const char* fileName);
