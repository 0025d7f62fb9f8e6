// Waiting for the message queue: what ends a wait at once, what ends it early, and that the
// time of an idle wait passes on the platform clock (a fake one here, so nothing really sleeps).
#include <gtest/gtest.h>

#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"

namespace {

class MessageWait : public ::testing::Test {
 protected:
  platform::FakeClock clock{5000};
  HWND window = nullptr;

  void SetUp() override {
    platform::SetClock(&clock);
    platform::ResetMessageQueue();
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WaitClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, "WaitClass", "wait", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window);
    UnregisterClassA("WaitClass", nullptr);
    platform::ResetMessageQueue();
    platform::SetClock(nullptr);
  }
  DWORD Wait(DWORD ms) { return MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }
  void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
};

}  // namespace

TEST_F(MessageWait, AnEmptyQueueSleepsTheWholeTimeOnTheClock) {
  Drain();
  const uint64_t before = clock.NowMs();
  EXPECT_EQ(Wait(10), WAIT_TIMEOUT);
  EXPECT_EQ(clock.NowMs(), before + 10);
  EXPECT_EQ(Wait(0), WAIT_TIMEOUT);
  EXPECT_EQ(clock.NowMs(), before + 10) << "a zero wait only looks";
}

// Anything the queue would hand out ends the wait before any time passes.
TEST_F(MessageWait, WhatIsWaitingEndsItAtOnce) {
  struct Case {
    const char* what;
    void (*make)(HWND);
  };
  const Case cases[] = {
      {"a posted message", [](HWND w) { PostMessageA(w, WM_USER, 1, 2); }},
      {"a quit", [](HWND) { PostQuitMessage(3); }},
      {"a paint request", [](HWND w) { InvalidateRect(w, nullptr, FALSE); }},
  };
  for (const Case& c : cases) {
    Drain();
    c.make(window);
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(Wait(10), WAIT_OBJECT_0) << c.what;
    EXPECT_EQ(clock.NowMs(), before) << c.what;
    // The wait takes nothing: the message is still there to take.
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) << c.what;
    Drain();
  }
}

// A timer's message is due before the time is up: the wait ends then, not later.
TEST_F(MessageWait, ADueTimerEndsTheWaitEarly) {
  Drain();
  ASSERT_NE(SetTimer(window, 4, 25, nullptr), 0u);
  const uint64_t before = clock.NowMs();
  EXPECT_EQ(Wait(10), WAIT_TIMEOUT);
  EXPECT_EQ(Wait(10), WAIT_TIMEOUT);
  EXPECT_EQ(clock.NowMs(), before + 20);
  EXPECT_EQ(Wait(10), WAIT_OBJECT_0);
  EXPECT_EQ(clock.NowMs(), before + 25);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  KillTimer(window, 4);
}

TEST_F(MessageWait, KernelObjectsCannotBeWaitedFor) {
  HANDLE h = window;
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &h, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, &h, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
}
