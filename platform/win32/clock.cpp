/*
 * Implements the real and the fake clock and the pointer that picks between them; with none set,
 * callers get the system clock.
 */
#include "platform/win32/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace platform {

uint64_t SystemClock::NowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void SystemClock::SleepMs(uint32_t ms) {
  if (ms == 0) {
    ::sched_yield();
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the remaining time back into left, so a sleep interrupted by a signal resumes
  // instead of starting over.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void FakeClock::SleepMs(uint32_t ms) {
  now_ += ms;
  ++sleeps_;
  if (hook_) hook_(ms);
}

namespace {
SystemClock g_system_clock;
std::atomic<Clock*> g_clock{nullptr};
}  // namespace

Clock& GetClock() {
  Clock* c = g_clock.load();
  return c ? *c : g_system_clock;
}

void SetClock(Clock* clock) { g_clock.store(clock); }

}  // namespace platform
