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
// Stops an event and waits until its callback can no longer run. From the event's own
// callback it returns at once; that call is the last one.
MMRESULT timeKillEvent(unsigned int id);
MMRESULT timeBeginPeriod(unsigned int periodMs);
MMRESULT timeEndPeriod(unsigned int periodMs);

namespace platform::timer {

// A time source for the timer threads in tests: monotonic nanoseconds and a wait to an
// absolute time. Without one, the threads wait on the host's monotonic clock, and a kill
// wakes them at once.
class TimerClock {
 public:
  virtual ~TimerClock() = default;
  virtual int64_t Now() = 0;
  virtual void SleepUntil(int64_t deadline) = 0;
};

// The clock used by events started afterwards; null restores the host clock. Events still
// running at exit are stopped then.
void SetTimerClock(TimerClock* clock);

}  // namespace platform::timer
