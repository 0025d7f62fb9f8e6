// The processor's time-stamp counter, or where the machine has none the monotonic clock.
#pragma once
#include <cstdint>

namespace platform {
// The counter now: processor cycles where a time-stamp counter exists, else nanoseconds.
uint64_t ReadCycleCounter();
// True when the counter counts processor cycles (at a rate the caller must measure), false
// when it counts nanoseconds.
bool CycleCounterIsTimeStamp();
}  // namespace platform
