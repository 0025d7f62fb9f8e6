// The cycle profiler's report.
#pragma once

// Writes the report of all timing nodes to the file.
void WriteProfileReport(const char* fileName);
