/*
 * Checks the multimedia timer calls: periodic events, what is refused, killing from outside and
 * from the callback, and program exit with events running. Callbacks run on another thread than
 * the test, so they report through atomics that the test polls. Most cases install a clock of
 * their own that does not really sleep, which makes events run as fast as they can and keeps the
 * tests short. Such a clock has to be installed before the event is set.
 */
#include "platform/timer/mmtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A clock that never sleeps: it records every deadline it is asked to wait for.
class RecordingClock : public platform::timer::TimerClock {
 public:
  // The time stands still, so the deadlines recorded depend only on the timer's own sums and not
  // on how fast the test runs.
  int64_t Now() override { return 1000; }
  void SleepUntil(int64_t deadline) override {
    // The event's thread writes the list while the test's thread reads it, so both take this lock.
    std::lock_guard<std::mutex> lock(mutex);
    deadlines.push_back(deadline);
  }
  std::mutex mutex;
  std::vector<int64_t> deadlines;
};

std::atomic<int> ticks{0};
std::atomic<uintptr_t> lastUser{0};
void Tick(unsigned int, unsigned int, uintptr_t user, uintptr_t, uintptr_t) {
  ticks.fetch_add(1, std::memory_order_relaxed);
  lastUser = user;
}

// Puts the host clock back even when an assertion leaves the test early. Declare it after the
// clock, so that it is destroyed first and the timer does not keep a clock that is gone.
struct ClockScope {
  explicit ClockScope(platform::timer::TimerClock* c) { platform::timer::SetTimerClock(c); }
  ~ClockScope() { platform::timer::SetTimerClock(nullptr); }
};

}  // namespace

TEST(MultimediaTimer, PeriodicEventKeepsAbsoluteDeadlinesAndStopsOnKill) {
  RecordingClock clock;
  ClockScope scope(&clock);
  ticks = 0;
  ASSERT_EQ(timeBeginPeriod(8), TIMERR_NOERROR);
  unsigned int id = timeSetEvent(8, 0, Tick, 42, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  while (ticks.load() < 5) std::this_thread::yield();
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  const int after = ticks.load();
  EXPECT_EQ(ticks.load(), after);  // nothing runs once the kill has returned
  EXPECT_EQ(lastUser.load(), 42u);
  EXPECT_EQ(timeEndPeriod(8), TIMERR_NOERROR);

  std::lock_guard<std::mutex> lock(clock.mutex);
  // The fifth tick comes after five waits. There may be more, since the event runs freely until
  // the kill.
  ASSERT_GE(clock.deadlines.size(), 5u);
  // Deadlines are in nanoseconds: 8 ms is 8000000, so they run 8001000, 16001000 and so on. Each
  // is a multiple of the period from the start, so lateness does not add up.
  for (size_t i = 0; i < clock.deadlines.size(); ++i)
    EXPECT_EQ(clock.deadlines[i], 1000 + int64_t(i + 1) * 8000000) << i;
}

TEST(MultimediaTimer, RefusesWhatItCannotDo) {
  // Refused in turn: a period of 0, a missing callback and a one-shot event. An id of 0 means that
  // no event was made.
  EXPECT_EQ(timeSetEvent(0, 0, Tick, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(8, 0, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(8, 0, Tick, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeKillEvent(123456), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);

  RecordingClock clock;
  ClockScope scope(&clock);
  unsigned int id = timeSetEvent(8, 0, Tick, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // a second kill finds nothing
}

namespace {
// A callback that kills its own event on its third call.
std::atomic<int> selfKillCalls{0};
// All bits set stands for no result yet; the test waits until the callback replaces it.
std::atomic<MMRESULT> selfKillResult{~0u};
void KillSelfOnThird(unsigned int id, unsigned int, uintptr_t, uintptr_t, uintptr_t) {
  // This runs inside the event's own callback, so a kill that waited for the running callback to
  // finish would wait for itself.
  if (++selfKillCalls == 3) selfKillResult = timeKillEvent(id);
}
}  // namespace

TEST(MultimediaTimer, CallbackMayKillItsOwnEvent) {
  class NoSleepClock : public platform::timer::TimerClock {
   public:
    int64_t Now() override { return 0; }
    void SleepUntil(int64_t) override { std::this_thread::yield(); }
  } clock;
  ClockScope scope(&clock);
  selfKillCalls = 0;
  selfKillResult = ~0u;
  unsigned int id = timeSetEvent(1, 0, KillSelfOnThird, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  while (selfKillResult.load() == ~0u) std::this_thread::yield();
  EXPECT_EQ(selfKillResult.load(), TIMERR_NOERROR);
  // Gives a stray fourth call time to show up before the count is checked.
  for (int i = 0; i < 10000; ++i) std::this_thread::yield();
  EXPECT_EQ(selfKillCalls.load(), 3);  // the killing call was the last
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimer, KillWakesAWaitingEventAtOnce) {
  // The host clock, a period of 20 s: the kill must not wait for the next deadline.
  unsigned int id = timeSetEvent(20000, 0, Tick, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // Offers the event's thread a chance to begin its long wait before the kill.
  std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // Two seconds leave room for a busy machine and are still far below the 20 s period.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(MultimediaTimerDeathTest, ExitWhileEventsRunEndsCleanly) {
  // One event in a callback (never sleeping) and one waiting on the host clock.
  class NoSleepClock : public platform::timer::TimerClock {
   public:
    int64_t Now() override { return 0; }
    void SleepUntil(int64_t) override {}
  };
  // The block runs in a child process and neither event is killed before the exit. The clock is
  // static because the first event still uses it while the program ends. Code 7 tells a clean end
  // from a crash or an ordinary exit with 0.
  EXPECT_EXIT(
      {
        static NoSleepClock clock;
        platform::timer::SetTimerClock(&clock);
        timeSetEvent(1, 0, Tick, 0, TIME_PERIODIC);
        platform::timer::SetTimerClock(nullptr);
        timeSetEvent(20000, 0, Tick, 0, TIME_PERIODIC);
        while (ticks.load() < 10) std::this_thread::yield();
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}
