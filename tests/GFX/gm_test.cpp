// The game framework: mode lists from driver records, windowed and full-screen set-ups, the
// window's messages, the loop's dispatch and what reaches the screen.
#include <gtest/gtest.h>

#include <vector>

#include "GFX/gdi_entries.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/palette.h"
#include "GFX/regions.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/clock.h"
#include "platform/win32/display.h"
#include "platform/win32/message.h"
#include "platform/win32/message_box.h"

namespace {

// Option blocks with the given filter bits.
GM_driverOptions Options(uint32_t filter) {
  // Word 10 carries the filter bits. The other words stay the same from call to call, so a test
  // that needs a changed block alters one of them by hand.
  GM_driverOptions o = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, int32_t(filter)}};
  return o;
}

// Gives each test a freshly reset library with an 8-bit filter. The framework's state, the driver
// table, the callbacks and the message queue are process-wide, so both ends of a test clean up; a
// callback left installed would fire in the next one.
class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::ResetLibrary();
    platform::ResetMessageQueue();
    // The library's driver table was cleared: make the framework register its drivers again.
    GM_driverOptions other = Options(0x7F);
    // A block equal to the current one is ignored, so two different blocks go in: whatever the
    // previous test left behind, the second call is a change.
    GM_setDriverOptions(&other);
    GM_driverOptions o = Options(0x41);
    GM_setDriverOptions(&o);
  }
  void TearDown() override {
    if (GM_st_window()) {
      GM_setGameLogicFunc(GM_exitMainLoop);
      GM_mainLoop();  // one pass, then the framework shuts down
    }
    // A null record takes out the fake driver that FakeDisplay may have installed, so that later
    // tests get the library's own choice under these names.
    for (const char* name : {"FDIB8.DRV", "FDIB16.DRV"}) GFX_setCompiledDriver(name, nullptr);
    GM_setModeFilterFunc(nullptr);
    GM_setModeSwitchFunc(nullptr);
    GM_setPreModeSwitchFunc(nullptr);
    GM_setKeyDownFunc(nullptr);
    GM_setEventFunc(nullptr);
    GM_setGameLogicFunc(nullptr);
    GM_setWindowPosition(-1, -1);
    platform::SetMessageBoxAnswer(0);
    platform::ResetMessageQueue();
    gfxtest::ResetLibrary();
  }
  static HWND GM_st_window() { return static_cast<HWND>(GFX_mainWindow()); }
  // Installs the fake display driver with the modes as "FDIB8.DRV".
  static void FakeDisplay(std::vector<int> modes, uint32_t flags = 0, int pages = 1) {
    // The driver reads these settings when it is detected, not here, so this call belongs before
    // the GM_setDriverOptions and GM_init calls that bring detection about.
    gfxtest::Display().modes = std::move(modes);
    gfxtest::Display().flags = flags;
    gfxtest::Display().pages = pages;
    GFX_setCompiledDriver("FDIB8.DRV", gfxtest::DisplayDriver("FDIB8.DRV"));
  }
  // Returns the first entry of that size, whatever its depth. The pointer leads into gm.modes and
  // is of no use once the list has been rebuilt.
  static const GM_modeEntry* Entry(int w, int h) {
    for (int i = 0; i < gm.modeCount; ++i)
      if (gm.modes[i].width == w && gm.modes[i].height == h) return &gm.modes[i];
    return nullptr;
  }
};

}  // namespace

TEST_F(Framework, ModeListFromDriverRecordsWithStretchedSubstitutes) {
  FakeDisplay({13, 19});  // 320x400 and 640x480 at 8 bits
  GM_driverOptions o = Options(GM_allow8);
  GM_setDriverOptions(&o);
  GM_init("test");
  struct Case {
    int w, h, modeId, stretch, stretchAllowed;
  };
  // A size the driver lacks borrows a larger mode: 320x240 doubled both ways fits 640x480 (mode
  // 19, stretch 2), and 320x200 doubled in height fits 320x400 (mode 13, stretch 1). 400x300 and
  // 512x384 would need 800x600 and 1024x768, which the driver does not list, so they get no entry.
  const Case cases[] = {
      {640, 480, 19, 0, 0}, {320, 400, 13, 0, 2}, {320, 240, 19, 2, 2},
      {320, 200, 13, 1, 2}, {400, 300, -2, 0, 0}, {512, 384, -2, 0, 0},
  };
  for (const Case& c : cases) {
    const GM_modeEntry* e = Entry(c.w, c.h);
    // -2 marks a size that must be absent; -1 would not do, being the mode id of windowed-only
    // entries.
    if (c.modeId == -2) {
      EXPECT_EQ(e, nullptr) << c.w << "x" << c.h;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.w << "x" << c.h;
    EXPECT_EQ(e->modeId, c.modeId) << c.w << "x" << c.h;
    EXPECT_EQ(e->stretch, c.stretch) << c.w << "x" << c.h;
    EXPECT_EQ(e->stretchAllowed, c.stretchAllowed) << c.w << "x" << c.h;
    EXPECT_EQ(e->bitsPerPixel, 8);
    EXPECT_STREQ(e->name, "FDIB8.DRV");
  }
  // The filter has no GM_addWindowed bit, so the list holds full-screen entries alone and the two
  // counts agree.
  EXPECT_EQ(gm.fullScreenModeCount, gm.modeCount);
}

TEST_F(Framework, StretchAllowedForSmallAndTallModes) {
  FakeDisplay({12, 13, 14, 15, 16, 19});  // 320x240, 320x400, 320x480, 400x300, 512x384, 640x480
  GM_driverOptions o = Options(GM_allow8);
  GM_setDriverOptions(&o);
  GM_init("test");
  // Height alone does not rule out stretching: 320x480 is as tall as 640x480 and still gets 2,
  // while the wider 512x384 gets 0.
  const int table[][3] = {{320, 240, 2}, {400, 300, 2}, {320, 400, 2}, {320, 480, 2}, {512, 384, 0}, {640, 480, 0}};
  for (const auto& t : table) {
    const GM_modeEntry* e = Entry(t[0], t[1]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stretchAllowed, t[2]) << t[0] << "x" << t[1];
  }
}

TEST_F(Framework, NoFilterBitsRetriesWithEveryDepthAndKeepsTheBits) {
  FakeDisplay({19});
  GM_driverOptions o = Options(0);
  GM_setDriverOptions(&o);
  GM_init("test");
  EXPECT_NE(Entry(640, 480), nullptr);
  // The widened bits serve the retry only; the stored block reads back as it was set.
  EXPECT_EQ(GM_getDriverOptions()->word[10], 0);
}

TEST_F(Framework, FilterBitsAndCallbackRejectModes) {
  FakeDisplay({19}, 0);
  GM_driverOptions o = Options(GM_allow8 | GM_only2DAccel);
  GM_setDriverOptions(&o);
  GM_init("test");
  EXPECT_EQ(Entry(640, 480), nullptr);  // lacks 2D acceleration: rejected, then the retry finds nothing either
  o = Options(GM_allow8);
  GM_setDriverOptions(&o);
  // The callback returns 0 to reject an entry and 1 to keep it. It is installed before GM_init,
  // which builds the list again.
  GM_setModeFilterFunc([](int w, int, int, uint32_t) { return w == 640 ? 0 : 1; });
  GM_init("test");
  EXPECT_EQ(Entry(640, 480), nullptr);
  // 320x240 is shown through the same 640x480 mode, so its survival proves that the callback is
  // given the entry's own size and not the size of the mode behind it.
  EXPECT_NE(Entry(320, 240), nullptr);
}

TEST_F(Framework, SameOptionsDoNotRebuild) {
  FakeDisplay({19});
  GM_driverOptions o = Options(GM_allow8);
  GM_setDriverOptions(&o);
  GM_init("test");
  // Emptied so that the log holds only what the next GM_setDriverOptions call causes; a new
  // detection would add a "detect" line.
  gfxtest::Rec().calls.clear();
  GM_setDriverOptions(&o);
  EXPECT_TRUE(gfxtest::Rec().calls.empty());
  o.word[1] = 0;
  GM_setDriverOptions(&o);
  EXPECT_FALSE(gfxtest::Rec().calls.empty());  // registered and detected again
}

TEST_F(Framework, FindModeTakesTheFirstOfTheSizeInListOrder) {
  FakeDisplay({19});
  gfxtest::Display().modes = {19};
  GM_driverOptions o = Options(GM_allow8 | GM_allow16);
  GM_setDriverOptions(&o);
  GM_init("test");
  GM_modeEntry e;
  // A depth of -1 accepts any depth. Asking for 16 below fails although the filter allows it,
  // because the only display driver installed is the 8-bit one.
  ASSERT_EQ(GM_findMode(&e, 640, 480, -1), 1);
  EXPECT_EQ(e.bitsPerPixel, 8);
  EXPECT_EQ(GM_findMode(&e, 640, 480, 16), 0);
  EXPECT_EQ(GM_findMode(&e, 123, 45, -1), 0);
  EXPECT_EQ(GM_chooseMode(&e, nullptr), 0);
}

TEST_F(Framework, WindowedOnlyEntriesWithoutDisplayDrivers) {
  GM_init("test");
  EXPECT_EQ(gm.fullScreenModeCount, 0);
  const GM_modeEntry* e = Entry(640, 480);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->modeId, -1);
  EXPECT_STREQ(e->name, "windowed");
  EXPECT_EQ(e->pages, 1);
  // The second argument chooses between a window (1) and full screen (0).
  EXPECT_EQ(GM_setMode(e, 0, 1, 0), 0);  // no full screen for a windowed-only entry
}

TEST_F(Framework, WindowSizesForWindowedEntries) {
  GM_init("test");
  struct Case {
    int w, h, stretchAllowed, clientW, clientH;
  };
  // Modes of 200 and 400 lines get a window 6/5 as tall, 200 * 6 / 5 = 240 and 400 * 6 / 5 = 480,
  // which makes it 4:3. An allowed stretch of 2 doubles 320x240 in both directions.
  const Case cases[] = {
      {640, 400, 0, 640, 480},  {320, 200, 0, 320, 240}, {320, 240, 2, 640, 480},
      {640, 480, 2, 640, 480},  // twice the size would not fit the desktop
  };
  for (const Case& c : cases) {
    // Built by hand, so the sizing is tested apart from the mode list. bitsPerPixel stays 0, which
    // means that the depth of 8 checked below cannot come from the entry.
    GM_modeEntry e = {};
    e.modeId = -1;
    e.width = c.w;
    e.height = c.h;
    e.stretchAllowed = c.stretchAllowed;
    // From the second case on a window already exists, so these calls also cover changing the size
    // of an open one.
    ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1) << c.w << "x" << c.h << " result " << GFX_resultCode;
    RECT r;
    GetClientRect(static_cast<HWND>(GFX_mainWindow()), &r);
    EXPECT_EQ(r.right, c.clientW) << c.w << "x" << c.h;
    EXPECT_EQ(r.bottom, c.clientH) << c.w << "x" << c.h;
    ASSERT_NE(gm.backDC, nullptr);
    EXPECT_EQ(gm.dc, gm.backDC);
    EXPECT_EQ(gm.backDC->bitsPerPixel, 8u);  // the filter allows 8 bits only
    EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcWindowed));
  }
}

// The main loop's shutdown resets the framework; a window made again afterwards (a program
// coming back from a child it ran) still knows the desktop and gets its full size, and carries
// the application's name as its title.
TEST_F(Framework, AWindowMadeAgainAfterTheResetKeepsItsSizeAndTitle) {
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, -1));
  // GM_findMode filled in a local entry, so e survives the reset; a pointer from Entry() would
  // lead into the state being reset.
  GM_resetState();
  ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1) << "result " << GFX_resultCode;
  RECT r;
  GetClientRect(static_cast<HWND>(GFX_mainWindow()), &r);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_STREQ(GetWindowTitle(static_cast<HWND>(GFX_mainWindow())), "test");
}

TEST_F(Framework, ConfirmExitYesEndsAndNoKeepsRunning) {
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, -1));
  ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1);
  HWND w = static_cast<HWND>(GFX_mainWindow());
  platform::SetMessageBoxAnswer(IDNO);
  // The message returns 1 for either answer, so only the window's existence and GM_isQuit tell the
  // two outcomes apart.
  EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 1);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_FALSE(GM_isQuit());
  platform::SetMessageBoxAnswer(IDYES);
  EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 1);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(GM_isQuit());
}

namespace {
// The callbacks capture nothing and report through these globals; a test zeroes the counters it
// compares before it uses them.
int g_switches = 0, g_lastWindowed = -1, g_events = 0, g_keys = 0, g_passes = 0;
void CountSwitch(GM_modeEntry*, int windowed) {
  ++g_switches;
  g_lastWindowed = windowed;
}
}  // namespace

TEST_F(Framework, FullScreenIgnoresCloseAndTogglesOnlyWithACallback) {
  FakeDisplay({19});
  GM_driverOptions o = Options(GM_allow8);
  GM_setDriverOptions(&o);
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, 8));
  ASSERT_EQ(GM_setMode(&e, 0, 1, 1), 1);
  ASSERT_NE(gm.displayDC, nullptr);
  EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcDisplay));
  ASSERT_NE(gm.backDC, nullptr);
  HWND w = static_cast<HWND>(GFX_mainWindow());
  // With Yes prepared, a window that survives WM_CLOSE cannot owe it to a No in the message box.
  platform::SetMessageBoxAnswer(IDYES);
  EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 1);
  EXPECT_TRUE(IsWindow(w));

  // Alt+Enter without a mode-switch callback: consumed, nothing happens.
  g_switches = 0;
  EXPECT_EQ(SendMessageA(w, WM_SYSKEYDOWN, VK_RETURN, LPARAM(KF_ALTDOWN_BIT | 0x1C0001)), 0);
  // Messages are pumped before the check, so a switch that was merely put off would show up here.
  GM_processMessages();
  EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcDisplay));
  EXPECT_EQ(g_switches, 0);

  // With one: to a window and, on a display change, to a window again.
  GM_setModeSwitchFunc(CountSwitch);
  EXPECT_EQ(SendMessageA(w, WM_SYSKEYDOWN, VK_RETURN, LPARAM(KF_ALTDOWN_BIT | 0x1C0001)), 0);
  GM_processMessages();
  EXPECT_EQ(g_switches, 1);
  EXPECT_EQ(g_lastWindowed, 1);
  EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcWindowed));
  SendMessageA(w, WM_DISPLAYCHANGE, 32, 0);
  GM_processMessages();
  EXPECT_EQ(g_switches, 2);
  EXPECT_EQ(g_lastWindowed, 1);
  // A pre-switch callback can refuse.
  GM_setPreModeSwitchFunc([](GM_modeEntry*, int) { return 0; });
  // Maximizing is a request to switch as well. The 0 from the pre-switch callback stops it before
  // CountSwitch is reached, so the count stays at 2.
  SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  GM_processMessages();
  EXPECT_EQ(g_switches, 2);
}

TEST_F(Framework, LoopHandsEventsToTheirOwnCallbacksOnly) {
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, -1));
  ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1);
  HWND w = static_cast<HWND>(GFX_mainWindow());
  g_events = g_keys = g_passes = 0;
  GM_setEventFunc([](GFX_event*) { ++g_events; });
  GM_setGameLogicFunc([] {
    // Asking to leave in the second pass lets that pass finish; the count of 2 below shows that no
    // third one follows.
    if (++g_passes == 2) GM_exitMainLoop();
  });
  PostMessageA(w, WM_KEYDOWN, 'A', 0x1E0001);  // no key-down callback: dropped
  PostMessageA(w, WM_TIMER, 1, 0);            // any other kind: the general callback
  GM_mainLoop();
  EXPECT_EQ(g_events, 1);
  EXPECT_EQ(g_passes, 2);
  EXPECT_FALSE(IsWindow(w));  // the loop's end shut the framework down
  EXPECT_EQ(gm.displayDC, nullptr);
}

namespace {
platform::FakeClock* g_loopClock = nullptr;
std::vector<uint64_t> g_passTimes;
}  // namespace

// A pass that took no input sleeps out the rest of its GM_passMs (on the platform clock, a
// fake one here); a pass with input goes on at once, and a message ends the sleep.
TEST_F(Framework, AStillLoopSleepsBetweenPassesAndInputKeepsItGoing) {
  platform::FakeClock clock(1000);
  // Declared after the clock, so it is destroyed first, while the clock it refers to still exists.
  platform::ScopedClock use(&clock);
  g_loopClock = &clock;
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, -1));
  ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1);
  HWND w = static_cast<HWND>(GFX_mainWindow());
  g_passTimes.clear();
  GM_setGameLogicFunc([] {
    g_passTimes.push_back(g_loopClock->NowMs());
    // With P for GM_passMs the passes run at 1000, 1000, 1000, 1000 + P and 1000 + 2P: the key
    // spares pass 1 its sleep, the message posted here cuts short the sleep of pass 2, and passes
    // 3 and 4 sleep in full.
    if (g_passTimes.size() == 2) PostMessageA(static_cast<HWND>(GFX_mainWindow()), WM_USER, 0, 0);
    if (g_passTimes.size() == 5) GM_exitMainLoop();
  });
  // Queued before the loop starts, so that the first pass is one with input.
  PostMessageA(w, WM_KEYDOWN, 'A', 0x1E0001);
  GM_mainLoop();
  ASSERT_EQ(g_passTimes.size(), 5u);
  EXPECT_EQ(g_passTimes[1] - g_passTimes[0], 0u) << "the key's pass goes on at once";
  EXPECT_EQ(g_passTimes[2] - g_passTimes[1], 0u) << "a posted message ends the wait";
  // WM_USER ends a sleep but does not count as input, so the pass that follows it sleeps its full
  // time.
  EXPECT_EQ(g_passTimes[3] - g_passTimes[2], GM_passMs);
  EXPECT_EQ(g_passTimes[4] - g_passTimes[3], GM_passMs);
}

namespace {

// A palette whose entries all differ.
std::vector<uint32_t> TestPalette() {
  std::vector<uint32_t> p(256);
  // Red alone equals the index, so a wrong pixel also tells which index was shown: entry 9 is (9,
  // 246, 77), with 9 * 37 = 333 and 333 & 255 = 77.
  for (int i = 0; i < 256; ++i) p[i] = GFX_palEntry(i, 255 - i, (i * 37) & 255);
  return p;
}

// Fills the back buffer with a pattern of indices.
void FillBack() {
  // Writes one byte per pixel, so the back buffer must be 8 bits deep. The index changes by 3 per
  // column and 7 per row, which makes a picture shifted by one pixel either way fail the
  // comparison.
  GFX_DC* b = GFX_recordOf(gm.backDC);
  for (int y = 0; y <= b->maxY; ++y)
    for (int x = 0; x <= b->maxX; ++x) b->surface[y * b->bytesPerLine + x] = uint8_t((x * 3 + y * 7) & 255);
}

uint8_t BackAt(int x, int y) {
  GFX_DC* b = GFX_recordOf(gm.backDC);
  return b->surface[y * b->bytesPerLine + x];
}

}  // namespace

TEST_F(Framework, PresentedPixelsAreTheBackBufferThroughItsPalette) {
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, -1));
  ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1);
  const std::vector<uint32_t> pal = TestPalette();
  GM_setPalette(pal.data(), 256, 0);
  GM_realizePalette(256, 0, 0);
  FillBack();
  GM_copyBackBuffer(0);
  int w = 0, h = 0;
  const uint32_t* frame = pcvideo::WindowFrame(GFX_mainWindow(), &w, &h);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // Mismatches are counted and checked once, since one expectation per pixel could print 307200
  // failures.
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) wrong += frame[y * w + x] != pal[BackAt(x, y)];
  EXPECT_EQ(wrong, 0);

  // A dirty region copies only its rectangles.
  GFX_DC* b = GFX_recordOf(gm.backDC);
  // The whole back buffer changes but only the region is copied, so the window must keep the old
  // pattern everywhere else.
  std::fill(b->surface, b->surface + b->bytesPerLine * 480, uint8_t(9));
  GFX_region* r = GFX_newRegion();
  ASSERT_NE(r, nullptr);
  *r = GFX_region{100, 50, 164, 114, nullptr};
  GM_swapDirtyBuffers(r, 0);
  GFX_freeRegion(r);
  frame = pcvideo::WindowFrame(GFX_mainWindow(), &w, &h);
  // The right and bottom edges are exclusive: the region from (100, 50) to (164, 114) ends with
  // pixel (163, 113). The two points outside hold pattern indices 7 and 135, neither of them 9, so
  // a copy that went too far would be noticed.
  EXPECT_EQ(frame[50 * w + 100], pal[9]);
  EXPECT_EQ(frame[113 * w + 163], pal[9]);
  EXPECT_EQ(frame[114 * w + 163], pal[(163 * 3 + 114 * 7) & 255]);  // outside: as before
  EXPECT_EQ(frame[50 * w + 99], pal[(99 * 3 + 50 * 7) & 255]);
}

TEST_F(Framework, StretchedWindowShowsEachBackPixelTwiceEachWay) {
  GM_init("test");
  GM_modeEntry e = {};
  e.modeId = -1;
  e.width = 320;
  e.height = 240;
  e.stretchAllowed = 2;
  ASSERT_EQ(GM_setMode(&e, 1, 1, 0), 1);
  // The back buffer keeps the entry's 320 columns; the doubling happens on the way to the window,
  // where pixel (5, 3) shows back pixel (2, 1).
  ASSERT_EQ(gm.backDC->maxX, 319);
  const std::vector<uint32_t> pal = TestPalette();
  GM_setPalette(pal.data(), 256, 0);
  GM_realizePalette(256, 0, 0);
  FillBack();
  GM_copyBackBuffer(0);
  int w = 0, h = 0;
  const uint32_t* frame = pcvideo::WindowFrame(GFX_mainWindow(), &w, &h);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) wrong += frame[y * w + x] != pal[BackAt(x / 2, y / 2)];
  EXPECT_EQ(wrong, 0);
}

TEST_F(Framework, FullScreenThroughTheDisplaySettingsAndBackToAWindow) {
  platform::SetDisplaySettings({{640, 480, 8}});
  // Comes after the change of display settings, as in ResetLibrary, so that modes found under the
  // old ones are not used.
  GFX_gdiForgetModes();
  GM_driverOptions o = Options(GM_allow8 | GM_addWindowed);
  o.word[0] = 0;  // a changed block: the drivers are registered and detected again
  GM_setDriverOptions(&o);
  GM_init("test");
  GM_modeEntry e;
  ASSERT_TRUE(GM_findMode(&e, 640, 480, 8));
  EXPECT_EQ(e.modeId, 19);
  EXPECT_STREQ(e.name, "FDIB8.DRV");
  ASSERT_EQ(GM_setMode(&e, 0, 1, 1), 1);
  ASSERT_NE(gm.displayDC, nullptr);
  // This kind tells the library's own DIB driver from the fake one, whose DCs are of kind
  // GFX_dcDisplay.
  EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcDisplayDIB));
  HWND w = static_cast<HWND>(GFX_mainWindow());
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));  // the window covers the desktop
  const std::vector<uint32_t> pal = TestPalette();
  GM_setPalette(pal.data(), 256, 0);
  GM_realizePalette(256, 0, 0);
  FillBack();
  GM_copyBackBuffer(0);
  int fw = 0, fh = 0;
  const uint32_t* frame = pcvideo::WindowFrame(w, &fw, &fh);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(fw, 640);  // the mode's frame, scaled to the window when shown
  ASSERT_EQ(fh, 480);
  int wrong = 0;
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) wrong += frame[y * fw + x] != pal[BackAt(x, y)];
  EXPECT_EQ(wrong, 0);

  // Alt+Enter goes through the full-screen procedure to the framework: a window again.
  GM_setModeSwitchFunc(CountSwitch);
  g_switches = 0;
  SendMessageA(w, WM_SYSKEYDOWN, VK_RETURN, LPARAM(KF_ALTDOWN_BIT | 0x1C0001));
  GM_processMessages();
  EXPECT_EQ(g_switches, 1);
  EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcWindowed));
  // Leaving full screen has to undo three things: the display mode, the window procedure that full
  // screen put in place of the framework's, and the style without a caption.
  EXPECT_FALSE(platform::CurrentDisplayMode(nullptr));
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&GM_windowProc));
  EXPECT_NE(GetWindowLongPtrA(w, GWL_STYLE) & intptr_t(WS_CAPTION), 0);
  // And full screen once more.
  SendMessageA(w, WM_SYSKEYDOWN, VK_RETURN, LPARAM(KF_ALTDOWN_BIT | 0x1C0001));
  GM_processMessages();
  EXPECT_EQ(g_switches, 2);
  // The same key now leads the other way, which shows that the framework kept what it needs to
  // enter the full-screen mode again.
  EXPECT_EQ(gm.displayDC->kind, uint32_t(GFX_dcDisplayDIB));
  EXPECT_TRUE(platform::CurrentDisplayMode(nullptr));
}
