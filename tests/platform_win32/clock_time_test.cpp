/*
 * Checks that the Win32 time calls and Sleep go through whichever clock is installed, so a test
 * can move time by hand, and that the real clock is back once the scope ends.
 */
#include <gtest/gtest.h>

#include "platform/win32/clock.h"
#include "platform/win32/systime.h"

TEST(Clock, FakeClockDrivesTimeCallsAndSleep) {
  platform::FakeClock clock(1000);
  platform::ScopedClock use(&clock);
  EXPECT_EQ(timeGetTime(), 1000u);
  EXPECT_EQ(GetTickCount(), 1000u);
  std::vector<uint32_t> slept;
  clock.SetSleepHook([&](uint32_t ms) { slept.push_back(ms); });
  Sleep(100);
  Sleep(0);
  Sleep(40);
  // Sleep moves the fake clock on by its argument: 1000 + 100 + 0 + 40 = 1140.
  EXPECT_EQ(timeGetTime(), 1140u);
  EXPECT_EQ(slept, (std::vector<uint32_t>{100, 0, 40}));
  EXPECT_EQ(clock.sleeps(), 3u);
}

TEST(Clock, MillisecondCountersWrapAt32Bits) {
  // Starts at 0xFFFFFFFA, so ten more milliseconds give 0x100000004, of which the low 32 bits are
  // 4.
  platform::FakeClock clock(0xFFFFFFFFull - 5);
  platform::ScopedClock use(&clock);
  DWORD before = timeGetTime();
  Sleep(10);
  DWORD after = timeGetTime();
  EXPECT_EQ(after, 4u);
  EXPECT_EQ(static_cast<DWORD>(after - before), 10u);  // callers subtract unsigned
}

TEST(Clock, ScopeRestoresTheSystemClock) {
  {
    platform::FakeClock clock(5);
    platform::ScopedClock use(&clock);
    EXPECT_EQ(&platform::GetClock(), &clock);
  }
  platform::Clock& system = platform::GetClock();
  EXPECT_EQ(dynamic_cast<platform::SystemClock*>(&system) != nullptr, true);
  uint64_t a = system.NowMs();
  EXPECT_GE(system.NowMs(), a);
}
