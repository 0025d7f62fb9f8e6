// The profiler's counter and its milliseconds per count.
#pragma once
#include <cstdint>

// The cost of one measurement in counts, taken off every node's total.
constexpr int64_t kProfileMeasureCost = 65;
// Milliseconds per cycle of a 266 MHz processor: the factor the report was made for (tests).
constexpr double kMsPerCycleAt266MHz = 3.7593984e-6;

using CycleReader = uint64_t (*)();

// The counter now.
uint64_t ReadProfileCycles();
// Milliseconds per count: for a time-stamp counter measured once against the platform clock
// (over 50 ms) when first asked; for the nanosecond clock 1e-6.
double ProfileMsPerCycle();
// Replaces the counter and its factor (tests); a null reader brings the platform's back, to
// be measured again.
void SetProfileCycleCounter(CycleReader reader, double msPerCycle);
