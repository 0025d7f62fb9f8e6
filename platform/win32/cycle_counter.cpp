/*
 * Reads the time-stamp counter on x86 and the monotonic clock elsewhere; one macro drives both
 * functions, so the unit reported matches the value read.
 */
#include "platform/win32/cycle_counter.h"

#include <time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define QUARN_HAS_TSC 1
#endif

namespace platform {

uint64_t ReadCycleCounter() {
#ifdef QUARN_HAS_TSC
  return __rdtsc();
#else
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
#endif
}

bool CycleCounterIsTimeStamp() {
#ifdef QUARN_HAS_TSC
  return true;
#else
  return false;
#endif
}

}  // namespace platform
