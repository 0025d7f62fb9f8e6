// The Rerado3D window's menu keys, through its own window procedure on the headless display: with
// Alt held, Enter switches between full screen and the window, PgDown and PgUp step through the
// usable display modes in full screen, F1 shows the About box; a held key's repeats and the keys
// without Alt do none of it and go on to the game.
#include <gtest/gtest.h>

#include <string>

#include "game/input/key_queue.h"
#include "inc/config/preferences.h"
#include "inc/render_globals.h"
#include "inc/startup/mission_state.h"
#include "platform/rerado/config.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "rerado/d3d_app.h"
#include "rerado/d3d_main.h"

namespace d3d_main_test {

class WindowMenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMessageQueue();
    Prefs.FullScreen = 1;
    D3DAppPreset(1, 640, 480);
    D3DQuitRequested = 0;
    ClearKeyQueue();
    ASSERT_EQ(CreateD3DWindow(nullptr, ""), 1) << D3DAppLastMessage();
    app_ = D3DAppInformation();
    ASSERT_NE(app_, nullptr);
  }
  void TearDown() override {
    D3DShutdownAndQuit();
    if (D3DWindow()) DestroyWindow(D3DWindow());
    platform::ResetMessageQueue();
    platform::rerado::ResetConfig();
    ClearKeyQueue();
    D3DQuitRequested = 0;
    Prefs.FullScreen = 1;
    // The switches hand their modes' sizes on; the tests after these draw at the start-up size.
    ScreenWidth = 640;
    ScreenHeight = 480;
  }
  // A key pressed (and, unless held, released) on the window, its messages dispatched.
  static void Press(WPARAM key, bool alt, bool repeat = false) {
    const uint32_t bits = 1u | (alt ? KF_ALTDOWN_BIT : 0u) | (repeat ? KF_REPEAT_BIT : 0u);
    PostMessageA(D3DWindow(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, LPARAM(bits));
    PostMessageA(D3DWindow(), alt ? WM_SYSKEYUP : WM_KEYUP, key, LPARAM(bits | KF_REPEAT_BIT | KF_UP_BIT));
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  int Step(int from, bool forward) const {
    static const D3DAppInfo* app = nullptr;
    app = app_;
    return StepDisplayMode(from, app_->modeCount, forward,
                           [](int m) { return m >= 0 && m < app->modeCount && app->modes[m].driverCanRender != 0; });
  }

  D3DAppInfo* app_ = nullptr;
};

TEST_F(WindowMenuKeys, AltPageKeysStepTheFullScreenModes) {
  ASSERT_TRUE(app_->bFullscreen);
  const int first = app_->currentMode;
  const int next = Step(first, true);
  ASSERT_NE(next, first) << "the display offers one usable mode only";
  Press(VK_NEXT, true);
  EXPECT_EQ(app_->currentMode, next);
  EXPECT_TRUE(app_->bFullscreen);
  Press(VK_NEXT, true, true);  // a held key's repeat
  EXPECT_EQ(app_->currentMode, next);
  Press(VK_PRIOR, true);
  EXPECT_EQ(app_->currentMode, first);
  // Without Alt the page keys are the game's.
  Press(VK_NEXT, false);
  EXPECT_EQ(app_->currentMode, first);
  EXPECT_EQ(TakeQueuedKey(), int(VK_NEXT << 8));
  EXPECT_FALSE(D3DQuitRequested);
}

TEST_F(WindowMenuKeys, AltEnterSwitchesBetweenFullScreenAndTheWindow) {
  ASSERT_TRUE(app_->bFullscreen);
  const int mode = app_->currentMode;
  Press(VK_RETURN, true);
  EXPECT_FALSE(app_->bFullscreen);
  // The mode steps are for full screen only.
  Press(VK_NEXT, true);
  EXPECT_FALSE(app_->bFullscreen);
  Press(VK_RETURN, true);
  EXPECT_TRUE(app_->bFullscreen);
  EXPECT_EQ(app_->currentMode, mode);
  EXPECT_EQ(TakeQueuedKey(), 0) << "the menu's keys are not the game's";
  EXPECT_FALSE(D3DQuitRequested);
}

TEST_F(WindowMenuKeys, AltF1ShowsTheAboutBoxWhileThePlainF1StaysTheGames) {
  ::testing::internal::CaptureStderr();
  Press(VK_F1, true);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("About Halvenmarch 2\nHalvenmarch 2"), std::string::npos) << shown;
  EXPECT_FALSE(app_->bPaused) << "the framework runs again once the box is closed";
  EXPECT_EQ(TakeQueuedKey(), 0);
  ::testing::internal::CaptureStderr();
  Press(VK_F1, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("About"), std::string::npos);
  EXPECT_EQ(TakeQueuedKey(), int(VK_F1 << 8));
}

}  // namespace d3d_main_test

namespace d3d_main_test {

// The game draws at the size of the mode it is in: each switch hands the new buffers' size on.
TEST_F(WindowMenuKeys, TheScreenSizeFollowsEachSwitch) {
  ASSERT_TRUE(app_->bFullscreen);
  const int first = app_->currentMode;
  ASSERT_NE(Step(first, true), first) << "the display offers one usable mode only";
  for (const WPARAM key : {WPARAM(VK_NEXT), WPARAM(VK_PRIOR), WPARAM(VK_RETURN), WPARAM(VK_RETURN)}) {
    SCOPED_TRACE(key);
    Press(key, true);
    EXPECT_EQ(ScreenWidth, app_->clientWidth);
    EXPECT_EQ(ScreenHeight, app_->clientHeight);
    if (app_->bFullscreen) {
      EXPECT_EQ(ScreenWidth, app_->modes[app_->currentMode].width);
      EXPECT_EQ(ScreenHeight, app_->modes[app_->currentMode].height);
    }
  }
  EXPECT_FALSE(D3DQuitRequested);
}

TEST_F(WindowMenuKeys, WithoutTheFocusNetworkPlayGoesOnAndAPausedLoopWaits) {
  SendMessageA(D3DWindow(), WM_ACTIVATEAPP, 0, 0);
  ASSERT_FALSE(app_->bAppActive);
  struct Case {
    int multiplayer;
    bool paused;
    bool draws;
  } cases[] = {{0, false, false}, {1, false, true}, {1, true, false}};
  for (const Case& c : cases) {
    Multiplayer = c.multiplayer;
    app_->bPaused = c.paused;
    EXPECT_EQ(FrameworkMayDraw(), c.draws) << c.multiplayer << c.paused;
  }
  // A loop that may not draw waits for a message instead of spinning.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  platform::FakeClock clock(1000);
  platform::ScopedClock scoped(&clock);
  D3DIdleStep();
  EXPECT_GE(clock.NowMs(), 1000u + kIdleWaitMs);
  Multiplayer = 0;
  app_->bPaused = 0;
  SendMessageA(D3DWindow(), WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(FrameworkMayDraw());
}

}  // namespace d3d_main_test
