// Periodic timer events, called back on a timer thread.
#pragma once
#include <cstdint>

using MMRESULT = unsigned int;
using TimerCallback = void (*)(unsigned int timerId, unsigned int msg, uintptr_t user, uintptr_t, uintptr_t);

constexpr unsigned int TIME_ONESHOT = 0x0000;
constexpr unsigned int TIME_PERIODIC = 0x0001;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Starts a periodic event every delay milliseconds; returns its id, or 0 when it cannot
// (zero delay, no callback, a one-shot request, or no thread).
unsigned int timeSetEvent(unsigned int delay, unsigned int resolution, TimerCallback callback,
                          uintptr_t user, unsigned int flags);
// Stops an event and waits until its callback can no longer run.
MMRESULT timeKillEvent(unsigned int id);
MMRESULT timeBeginPeriod(unsigned int periodMs);
MMRESULT timeEndPeriod(unsigned int periodMs);

namespace platform::timer {

// The time source of the timer threads: monotonic nanoseconds and a sleep to an absolute time.
class TimerClock {
 public:
  virtual ~TimerClock() = default;
  virtual int64_t Now() = 0;
  virtual void SleepUntil(int64_t deadline) = 0;
};

// The clock used by events started afterwards; null restores the host clock.
void SetTimerClock(TimerClock* clock);

}  // namespace platform::timer
