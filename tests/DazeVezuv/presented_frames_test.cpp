// What a frame of the application costs the screen, on each display the framework gives it:
// the dirty rectangles of a frame go into the window's frame and one present shows them all;
// a frame with nothing to draw presents nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app_harness.h"
#include "platform/win32/display.h"

namespace {

using dvtest::Probe;

class PresentedFrames : public ::testing::Test {
 protected:
  platform::FakeClock clock{1000};
  void SetUp() override {
    platform::SetClock(&clock);
    platform::ResetMessageQueue();
    platform::ResetDisplaySettings();
    platform::SetDisplaySettings({{640, 480, 8}});
    GFX_exit();
    GM_resetState();
  }
  void TearDown() override {
    ::unsetenv("QUARN_SAVE_FRAME");
    GFX_exit();
    GM_resetState();
    platform::ResetDisplaySettings();
    platform::SetClock(nullptr);
  }
  void Frame() {
    clock.Advance(16);
    GameApp::OnGameLogic();
    GameApp::OnDraw();
  }
};

struct Display {
  const char* name;
  bool windowed;
  int32_t reradoDraw, displaySettings;  // driver option words 2 and 8
};

struct Spot {
  int x, y;
  GadColor colour;
  uint32_t rgb;
};

}  // namespace

TEST_F(PresentedFrames, AFrameOfSeveralRectanglesPresentsOnceAndAStillFrameNever) {
  const Display displays[] = {
      {"window", true, 1, 0},
      {"full screen through ReradoDraw", false, 1, 0},
      {"full screen through the display settings", false, 0, 1},
  };
  // Three gadgets far apart: a frame that redraws them has three rectangles (and the cursor's).
  const Spot spots[] = {
      {20, 20, GadColor{255, 0, 0}, 0xFF0000u},
      {300, 200, GadColor{0, 255, 0}, 0x00FF00u},
      {600, 440, GadColor{0, 0, 255}, 0x0000FFu},
  };
  const std::string file = "presented_frame.png";
  for (const Display& d : displays) {
    SCOPED_TRACE(d.name);
    dvtest::TestApp app;
    app.SetStartWindowed(d.windowed);
    app.DriverOptions()[1] = d.reradoDraw;
    app.DriverOptions()[7] = d.displaySettings;
    GM_driverOptions options;
    std::memcpy(options.word, app.DriverOptions(), sizeof options.word);
    GM_setDriverOptions(&options);
    GM_init(app.GetAppName());
    app.Init();
    ASSERT_TRUE(app.IsGraphicsShown());
    std::vector<Probe*> probes;
    for (const Spot& s : spots) {
      auto* p = new Probe("spot", s.x, s.y, 16, 16);
      p->fill = true;
      p->colour = GadColor{0, 0, 0};
      app.GetRoot()->AddLastChild(p);
      probes.push_back(p);
    }
    Frame();  // the whole screen, new
    // Two small frames, so the frame after them copies only its own rectangles and those of
    // the frame before (which a display with pages needs again).
    for (int i = 0; i < 2; ++i) {
      probes[0]->Invalidate();
      Frame();
    }
    const int first = platform::PresentedFrames();
    EXPECT_GT(first, 0);

    for (size_t i = 0; i < probes.size(); ++i) {
      probes[i]->colour = spots[i].colour;
      probes[i]->Invalidate();
    }
    ::setenv("QUARN_SAVE_FRAME", (std::to_string(first + 1) + ":" + file).c_str(), 1);
    Frame();
    EXPECT_EQ(platform::PresentedFrames(), first + 1) << "one present for all the rectangles";
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(file, &shown, &w, &h));
    std::remove(file.c_str());
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    for (const Spot& s : spots) EXPECT_EQ(shown[size_t(s.y + 8) * 640 + size_t(s.x + 8)], s.rgb) << s.x;

    Frame();
    Frame();
    EXPECT_EQ(platform::PresentedFrames(), first + 1) << "still frames present nothing";

    // The framework's loop ends (one pass), shutting the display down for the next case.
    GM_setGameLogicFunc(GM_exitMainLoop);
    GM_mainLoop();
    GM_setGameLogicFunc(GameApp::OnGameLogic);
    app.ShowGraphics(false);
    app.SuspendGraphics();
  }
}
