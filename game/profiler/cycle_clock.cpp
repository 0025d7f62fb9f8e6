#include "game/profiler/cycle_clock.h"

#include "platform/win32/clock.h"
#include "platform/win32/cycle_counter.h"

namespace {

CycleReader reader = &platform::ReadCycleCounter;
double msPerCycle = 0;  // 0: not measured yet

constexpr uint32_t kCalibrationMs = 50;

double Calibrate() {
  if (!platform::CycleCounterIsTimeStamp()) return 1e-6;
  platform::Clock& clock = platform::GetClock();
  const uint64_t startMs = clock.NowMs();
  const uint64_t startCycles = platform::ReadCycleCounter();
  clock.SleepMs(kCalibrationMs);
  const uint64_t ms = clock.NowMs() - startMs;
  const uint64_t cycles = platform::ReadCycleCounter() - startCycles;
  // A counter that did not move or a clock that did not: fall back to the assumed processor.
  if (cycles == 0 || ms == 0) return kMsPerCycleAt266MHz;
  return double(ms) / double(cycles);
}

}  // namespace

uint64_t ReadProfileCycles() { return reader(); }

double ProfileMsPerCycle() {
  if (msPerCycle == 0) msPerCycle = Calibrate();
  return msPerCycle;
}

void SetProfileCycleCounter(CycleReader newReader, double factor) {
  reader = newReader ? newReader : &platform::ReadCycleCounter;
  msPerCycle = newReader ? factor : 0;
}
