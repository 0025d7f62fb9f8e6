// The event queue fed by window messages, and the cursor: files, the built-in arrow, levels,
// moves and save-under on a full-screen display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GFX/events.h"
#include "GFX/memory.h"
#include "GFX/windows_support.h"
#include "gfx_test_drivers.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "test_support.h"

namespace {

// Adds nothing to the default handling, so the events seen in the tests do not come from the
// window procedure.
LRESULT Quiet(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class Events : public ::testing::Test {
 protected:
  // Has to be declared before scoped, which takes its address: members are built in this order and
  // destroyed in reverse.
  platform::FakeClock clock{5000};
  platform::ScopedClock scoped{&clock};
  HWND window = nullptr;

  void SetUp() override {
    gfxtest::ResetLibrary();
    platform::ResetMessageQueue();
    WNDCLASSA wc;
    wc.lpfnWndProc = Quiet;
    wc.lpszClassName = "EventsTest";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "EventsTest", "", 0, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    GFX_initEvents(window);
  }
  void TearDown() override {
    // A test that stops at a failed assertion can leave its timer running, so it is switched off
    // here.
    GFX_setTimerTicks(0);
    DestroyWindow(window);
    UnregisterClassA("EventsTest", nullptr);
    platform::ResetMessageQueue();
    gfxtest::ResetLibrary();
  }
  void Move(int x, int y) {
    platform::SetPointerPosition(x, y);
    // x fills the low 16 bits and y the high ones. x must not be negative, or its sign bits would
    // overwrite y.
    PostMessageA(window, WM_MOUSEMOVE, 0, LPARAM(y << 16 | x));
  }
  void Button(UINT message, int x, int y, WPARAM keys = 0) {
    platform::SetPointerPosition(x, y);
    PostMessageA(window, message, keys, LPARAM(y << 16 | x));
  }
  // A key message with repeat count 1 and the scan code; repeats set the previous-state bit.
  void Key(UINT message, WPARAM vk, int scan, bool repeat = false, int count = 1) {
    uint32_t l = uint32_t(count) | uint32_t(scan) << 16;
    // Windows sets the previous-state bit on key-up messages too, since the key was down before,
    // so it is not left to the repeat argument there.
    if (repeat || message == WM_KEYUP || message == WM_SYSKEYUP) l |= KF_REPEAT_BIT;
    if (message == WM_KEYUP || message == WM_SYSKEYUP) l |= KF_UP_BIT;
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) l |= KF_ALTDOWN_BIT;
    PostMessageA(window, message, vk, LPARAM(l));
  }
  // Takes events until none is left. Messages posted before the call are picked up by
  // GFX_getEvent, so most tests need no pump call of their own.
  static std::vector<GFX_event> All() {
    std::vector<GFX_event> out;
    GFX_event e;
    while (GFX_getEvent(&e, GFX_everyEvent)) out.push_back(e);
    return out;
  }
};

}  // namespace

TEST_F(Events, MouseMovesAreFoldedUntilSomethingElseComes) {
  Move(10, 10);
  Move(20, 15);
  Move(30, 25);
  std::vector<GFX_event> got = All();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].what, uint32_t(GFX_mouseMoveEvent));
  EXPECT_EQ(got[0].x, 30);
  EXPECT_EQ(got[0].y, 25);

  Move(1, 1);
  // The button press closes the pending move. The two moves after it fold into a new event at 4,4
  // and not into the one at 1,1, so the order of moves and clicks is kept.
  Button(WM_LBUTTONDOWN, 2, 2, MK_LBUTTON | MK_SHIFT);
  Move(3, 3);
  Move(4, 4);
  got = All();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].what, uint32_t(GFX_mouseMoveEvent));
  EXPECT_EQ(got[1].what, uint32_t(GFX_mouseDownEvent));
  EXPECT_EQ(got[1].message, 1u);
  EXPECT_EQ(got[1].modifiers, uint32_t(GFX_leftButton | GFX_shiftKeys));
  EXPECT_EQ(got[2].x, 4);
  EXPECT_EQ(got[1].when, 5000u);
}

TEST_F(Events, MessagesMakeTheirEventTypes) {
  struct Case {
    UINT message;
    uint32_t what, code, modifiers;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, GFX_mouseDownEvent, 1, 0},
      {WM_RBUTTONDOWN, GFX_mouseDownEvent, 4, 0},
      {WM_LBUTTONUP, GFX_mouseUpEvent, 1, 0},
      {WM_RBUTTONUP, GFX_mouseUpEvent, 4, 0},
      {WM_LBUTTONDBLCLK, GFX_mouseDownEvent, 1, GFX_doubleClick},
      {WM_RBUTTONDBLCLK, GFX_mouseDownEvent, 4, GFX_doubleClick},
      {WM_MBUTTONDOWN, 0, 0, 0},
      {WM_MBUTTONUP, 0, 0, 0},
      {WM_COMMAND, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Button(c.message, 5, 6);
    const std::vector<GFX_event> got = All();
    // Messages that make no event have to leave the loop here, because got[0] would not exist.
    if (!c.what) {
      EXPECT_TRUE(got.empty()) << c.message;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.message;
    EXPECT_EQ(got[0].what, c.what) << c.message;
    EXPECT_EQ(got[0].message, c.code) << c.message;
    EXPECT_EQ(got[0].modifiers, c.modifiers) << c.message;
    EXPECT_EQ(got[0].x, 5);
  }
}

TEST_F(Events, HeldKeyGivesDownRepeatsAndUpWithTheStoredCode) {
  Key(WM_KEYDOWN, 'A', 0x1E);
  Key(WM_KEYDOWN, 'A', 0x1E, true, 1);
  Key(WM_KEYDOWN, 'A', 0x1E, true, 3);
  const std::vector<GFX_event> held = All();
  ASSERT_EQ(held.size(), 3u);
  // The character is in the low byte and the scan code in the next: 0x61 | 0x1E00 = 0x1E61. A
  // repeat adds its count in the upper half, so the third message gives 0x00031E61.
  const uint32_t code = 'a' | 0x1E << 8;
  EXPECT_EQ(held[0].what, uint32_t(GFX_keyDownEvent));
  EXPECT_EQ(held[0].message, code);
  EXPECT_TRUE(GFX_isKeyDown(0x1E));
  EXPECT_EQ(held[1].what, uint32_t(GFX_keyRepeatEvent));
  EXPECT_EQ(held[1].message >> 16, 1u);  // the repeat count
  EXPECT_EQ(held[2].message & 0xFFFF, code);
  EXPECT_EQ(held[2].message >> 16, 3u);
  // A key-up message carries no character, so the 'a' in its code has to come from what was stored
  // when the key went down.
  Key(WM_KEYUP, 'A', 0x1E);
  const std::vector<GFX_event> up = All();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].what, uint32_t(GFX_keyUpEvent));
  EXPECT_EQ(up[0].message, code);
  EXPECT_FALSE(GFX_isKeyDown(0x1E));
  Key(WM_KEYUP, VK_F1, 0x3B);  // an up without a down has no code
  EXPECT_EQ(All()[0].message, 0u);
}

TEST_F(Events, KeyModifiersComeFromTheKeyStateAndTheAltBit) {
  Key(WM_KEYDOWN, VK_SHIFT, 0x2A);
  // Nothing in this message says that Shift is down; that is known only from the message before
  // it, which also makes an event of its own.
  Key(WM_KEYDOWN, 'B', 0x30);
  Key(WM_SYSKEYDOWN, 'C', 0x2E);
  const std::vector<GFX_event> got = All();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].message, uint32_t('B' | 0x30 << 8));
  EXPECT_EQ(got[1].modifiers, uint32_t(GFX_shiftKeys));
  EXPECT_EQ(got[2].message & 0xFF, uint32_t('C'));  // the system character replaces the plain one
  EXPECT_EQ(got[2].modifiers, uint32_t(GFX_shiftKeys | GFX_altKey));
}

TEST_F(Events, HaltWaitsForTheMaskAndDiscardsTheRest) {
  Key(WM_KEYDOWN, 'A', 0x1E);
  Key(WM_KEYUP, 'A', 0x1E);
  Button(WM_LBUTTONDOWN, 1, 1);
  Key(WM_KEYDOWN, 'D', 0x20);
  GFX_event e;
  // Only events ahead of the match are thrown away: both 'A' events go, while the 'D' posted after
  // the click stays in the queue.
  EXPECT_EQ(GFX_haltEvent(&e, GFX_mouseDownEvent), uint32_t(GFX_mouseDownEvent));
  const std::vector<GFX_event> rest = All();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].message & 0xFF, uint32_t('d'));
}

TEST_F(Events, PeekAndMaskedGetLeaveOtherEvents) {
  Key(WM_KEYDOWN, 'A', 0x1E);
  Button(WM_LBUTTONDOWN, 1, 1);
  GFX_event e;
  EXPECT_TRUE(GFX_peekEvent(&e, GFX_mouseEvents));
  EXPECT_EQ(e.what, uint32_t(GFX_mouseDownEvent));
  EXPECT_EQ(GFX_eventCount(), 2);
  // The key event is older and stands in front, so a masked get has to take from the middle of the
  // queue and keep the rest in order.
  EXPECT_TRUE(GFX_getEvent(&e, GFX_mouseEvents));
  EXPECT_FALSE(GFX_getEvent(&e, GFX_mouseEvents));
  EXPECT_EQ(e.what, 0u);  // cleared when nothing was taken
  EXPECT_TRUE(GFX_getEvent(&e, GFX_keyEvents));
  GFX_flushEvents(GFX_everyEvent);
  EXPECT_EQ(GFX_eventCount(), 0);
}

TEST_F(Events, TheHundredAndFirstEventIsLost) {
  // Presses and releases do not fold as moves do, so each takes a place. The queue holds 100 and
  // drops the newest: x = 100 is lost and x = 99 is the last one kept.
  for (int i = 0; i < 101; ++i) Button(i % 2 ? WM_LBUTTONUP : WM_LBUTTONDOWN, i, 0);
  Move(7, 7);  // a move that finds the queue full leaves no pending move
  GFX_pumpMessages();
  EXPECT_EQ(GFX_eventCount(), 100);
  std::vector<GFX_event> got = All();
  ASSERT_EQ(got.size(), 100u);
  EXPECT_EQ(got.back().x, 99);
  // If the lost move still counted as pending, these two would be folded into an event that is not
  // in the queue and would vanish.
  Move(8, 8);
  Move(9, 9);
  got = All();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].x, 9);
}

TEST_F(Events, TimerTicksBecomeTimerEvents) {
  // 2 x 54.925 is 109.85 and the fraction is dropped, so 108 ms is still too early and 109 is
  // enough. The return value is the previous setting, 0 here and 2 below.
  EXPECT_EQ(GFX_setTimerTicks(2), 0);  // 2 x 54.925 ms = 109 ms
  clock.Advance(108);
  EXPECT_TRUE(All().empty());
  clock.Advance(1);
  std::vector<GFX_event> got = All();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].what, uint32_t(GFX_timerEvent));
  EXPECT_EQ(GFX_setTimerTicks(0), 2);
  clock.Advance(1000);
  EXPECT_TRUE(All().empty());
}

TEST_F(Events, FullScreenMouseScaleUsesTheDesktopToModeRatio) {
  // Mode size first, then desktop size: 640 * 320 / 1280 = 160 and 400 * 200 / 800 = 100.
  GFX_setFullScreenMouseScale(320, 200, 1280, 800);
  Button(WM_LBUTTONDOWN, 640, 400);
  std::vector<GFX_event> got = All();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].x, 160);
  EXPECT_EQ(got[0].y, 100);
  GFX_clearFullScreenMouseScale();
}

// ---- cursor files ----

namespace {

// A cursor file: header, entry, image header and colours, then the XOR and AND masks stored
// bottom row first (row r of each mask filled with the byte pattern of the row number).
std::string CursorFile(int count, int width, int height, int hotX, int hotY, size_t cut = 0) {
  // The header takes 6 bytes and the entry 16, so the image starts at 22. Its 48 bytes of header
  // and colours end at 70, and two masks of 128 bytes make 326 in all. The 304 written below is
  // the image size, 48 + 256.
  std::string f;
  auto put16 = [&f](int v) {
    f += char(v & 255);
    f += char(v >> 8 & 255);
  };
  put16(0);
  put16(2);
  put16(count);
  f += char(width);
  f += char(height);
  f += '\0';
  f += '\0';
  put16(hotX);
  put16(hotY);
  put16(304);
  put16(0);
  put16(22);
  put16(0);
  f += std::string(48, '\0');
  // Each of the 256 mask bytes gets its own value, so a swapped row or mask shows at once. The
  // first stored row is the bottom one, 124 to 127 in the XOR mask and 252 to 255 in the AND mask.
  for (int mask = 0; mask < 2; ++mask)
    for (int stored = 0; stored < 32; ++stored)
      for (int b = 0; b < 4; ++b) f += char((31 - stored) * 4 + b + mask * 128);
  if (cut) f.resize(cut);
  return f;
}

}  // namespace

TEST_F(Events, CursorFilesLoadFlippedWithTheAndMaskInverted) {
  testsupport::TempDir dir(true);
  std::filesystem::create_directory(dir.path() / "CURSORS");
  testsupport::WriteFile(dir.file("CURSORS/good.cur"), CursorFile(1, 32, 32, 5, 9));
  GFX_cursor* c = GFX_loadCursor("good.cur");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->hotX, 5);
  EXPECT_EQ(c->hotY, 9);
  for (int row = 0; row < 32; ++row) {
    for (int b = 0; b < 4; ++b) {
      ASSERT_EQ(c->xorMask[row * 4 + b], uint8_t(row * 4 + b));
      // The cast is needed because ~ works on int. For the first byte the file holds 128, and the
      // inverted mask holds 127.
      ASSERT_EQ(c->andMask[row * 4 + b], uint8_t(~(row * 4 + b + 128)));
    }
  }
  EXPECT_TRUE(GFX_availableCursor("good.cur"));
  EXPECT_FALSE(GFX_availableCursor("none.cur"));
  GFX_unloadCursor(c);
  GFX_unloadCursor(const_cast<GFX_cursor*>(GFX_defaultCursor()));  // the arrow is never freed
}

TEST_F(Events, BadCursorFilesAreRefused) {
  testsupport::TempDir dir(true);
  std::filesystem::create_directory(dir.path() / "CURSORS");
  struct Case {
    const char* name;
    std::string bytes;
    int32_t result;
  };
  // Each file breaks one rule. The two cut ones are a single byte short: 21 of the 22 bytes before
  // the image, and 255 of the 256 mask bytes.
  const Case cases[] = {
      {"two.cur", CursorFile(2, 32, 32, 0, 0), grInvalidCursor},
      {"small.cur", CursorFile(1, 16, 16, 0, 0), grInvalidCursor},
      {"wide.cur", CursorFile(1, 32, 16, 0, 0), grInvalidCursor},
      {"icon.cur", [] { std::string f = CursorFile(1, 32, 32, 0, 0); f[2] = 1; return f; }(), grInvalidCursor},
      {"header.cur", CursorFile(1, 32, 32, 0, 0, 21), grInvalidCursor},
      {"masks.cur", CursorFile(1, 32, 32, 0, 0, 70 + 255), grInvalidCursor},
      {"empty.cur", "", grInvalidCursor},
  };
  for (const Case& c : cases) {
    testsupport::WriteFile(dir.file(std::string("CURSORS/") + c.name), c.bytes);
    GFX_resultCode = grOK;
    EXPECT_EQ(GFX_loadCursor(c.name), nullptr) << c.name;
    EXPECT_EQ(GFX_result(), c.result) << c.name;
  }
  EXPECT_EQ(GFX_loadCursor("missing.cur"), nullptr);
  EXPECT_EQ(GFX_result(), grCursorNotFound);
}

TEST(Cursor, BuiltInArrowMatchesItsRows) {
  const GFX_cursor* a = GFX_defaultCursor();
  EXPECT_EQ(a->hotX, 1);
  EXPECT_EQ(a->hotY, 1);
  // Joins the four bytes of a row with the leftmost pixel in the top bit. 0x7FC00000 is therefore
  // a run of nine pixels, columns 1 to 9.
  auto row = [](const uint8_t* mask, int r) {
    return uint32_t(mask[r * 4]) << 24 | uint32_t(mask[r * 4 + 1]) << 16 | uint32_t(mask[r * 4 + 2]) << 8 |
           mask[r * 4 + 3];
  };
  EXPECT_EQ(row(a->xorMask, 0), 0u);
  EXPECT_EQ(row(a->xorMask, 9), 0x7FC00000u);
  EXPECT_EQ(row(a->xorMask, 18), 0x00C00000u);
  EXPECT_EQ(row(a->andMask, 0), 0xC0000000u);
  EXPECT_EQ(row(a->andMask, 15), 0x83C00000u);
  EXPECT_EQ(row(a->andMask, 19), 0x00C00000u);
  for (int r = 20; r < 32; ++r) {
    EXPECT_EQ(row(a->xorMask, r), 0u);
    EXPECT_EQ(row(a->andMask, r), 0u);
  }
}

// ---- the cursor on a full-screen display ----

namespace {

// Global because the display routines below are plain functions with no place for test data.
std::vector<std::string> g_cursorCalls;

uint32_t SaveSize(GFX_DC*, int, int, int, int) { return 64; }
void SaveRect(GFX_DC*, int l, int t, int r, int b, void* buffer) {
  g_cursorCalls.push_back("save " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                          std::to_string(b));
  // Marks the buffer as filled, so that RestoreRect can tell a real save from a buffer that still
  // holds zero.
  static_cast<uint32_t*>(buffer)[0] = 1;
}
void RestoreRect(GFX_DC*, const void* buffer) {
  g_cursorCalls.push_back(*static_cast<const uint32_t*>(buffer) ? "restore" : "restore nothing");
}
void PutCursor(GFX_DC*, int x, int y, int bytes, int rows, const uint8_t*, const uint8_t*, uint32_t color) {
  g_cursorCalls.push_back("draw " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(bytes) + "x" +
                          std::to_string(rows) + " c" + std::to_string(color));
}

// The number of the first allocation to fail: 1 fails them all, and 1 << 30 is never reached in
// these tests.
int g_failAllocsFrom = 1 << 30;
int g_allocs = 0;
void* CountingAlloc(size_t size) { return ++g_allocs >= g_failAllocsFrom ? nullptr : std::malloc(size); }

class FullScreenCursor : public ::testing::Test {
 protected:
  GFX_DC* dc = nullptr;
  void SetUp() override {
    gfxtest::ResetLibrary();
    g_cursorCalls.clear();
    gfxtest::Display().modes = {19};
    gfxtest::Display().pages = 1;
    ASSERT_EQ(GFX_registerDriver("FDIB8.DRV", gfxtest::DisplayDriver("FDIB8.DRV")), grOK);
    GFX_registerPackedDrivers();
    int id = -1, mode = 19;
    ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
    dc = GFX_createPagedDisplayDC(1);
    ASSERT_NE(dc, nullptr);
    // The display's image and cursor routines record what the cursor asks of them.
    dc->r.dev.saveRectSize = SaveSize;
    dc->r.dev.saveRect = SaveRect;
    dc->r.dev.restoreRect = RestoreRect;
    dc->r.dev.putCursor = PutCursor;
    // Follows the replacement of the routines, so that the current DC and the cursor set-up work
    // with the recording ones.
    GFX_syncCurrentDC(dc);
    GFX_mouseInit(dc);
    GFX_selectDefaultCursor();
    g_cursorCalls.clear();
  }
  void TearDown() override {
    GFX_setMemoryFuncs(nullptr, nullptr);
    GFX_resetMemoryFuncs();
    g_failAllocsFrom = 1 << 30;
    gfxtest::ResetLibrary();
  }
};

}  // namespace

TEST_F(FullScreenCursor, ShowsAtLevelZeroAndMovesWithSaveUnder) {
  EXPECT_EQ(GFX_mouseLevel(), -1);
  GFX_mouseMoveTo(100, 50);
  EXPECT_TRUE(g_cursorCalls.empty());  // hidden: nothing drawn
  GFX_showCursor();
  GFX_showCursor();  // level 1: nothing more
  // The move made while hidden was remembered. The hot spot 1,1 is taken off 100,50, which puts
  // the image at 99,49, and 32 pixels more give the far corner 131,81.
  EXPECT_EQ(g_cursorCalls, (std::vector<std::string>{"save 99,49,131,81", "draw 99,49 4x32 c15"}));
  GFX_hideCursor();
  g_cursorCalls.clear();
  // The position is held at 0, so the image starts at -1. Only the saved rectangle is clipped; the
  // draw routine still gets -1. The restore must come before the save, or the old cursor image
  // would be saved as background.
  GFX_mouseMoveTo(-5, 10);
  int x, y;
  GFX_getMousePos(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);
  // Clipped to the screen at the top left.
  EXPECT_EQ(g_cursorCalls, (std::vector<std::string>{"restore", "save 0,9,31,41", "draw -1,9 4x32 c15"}));
  g_cursorCalls.clear();
  GFX_mouseMoveTo(0, 10);  // the same place: nothing
  EXPECT_TRUE(g_cursorCalls.empty());
  GFX_hideCursor();
  EXPECT_EQ(g_cursorCalls, (std::vector<std::string>{"restore"}));
  GFX_obscureCursor();  // already hidden: one level more
  EXPECT_EQ(GFX_mouseLevel(), -2);
}

TEST_F(FullScreenCursor, SuspendAndResumeKeepTheLevel) {
  GFX_showCursor();
  GFX_mouseSuspend();
  EXPECT_EQ(GFX_mouseLevel(), -1);
  GFX_mouseResume();
  EXPECT_EQ(GFX_mouseLevel(), 0);
  g_cursorCalls.clear();
  // Unlike GFX_hideCursor, which restores the background when the level falls below 0, this leaves
  // the screen alone.
  GFX_mouseLevelDown();
  EXPECT_TRUE(g_cursorCalls.empty());  // lowered without erasing
  GFX_mouseLevelRestore();
  EXPECT_EQ(GFX_mouseLevel(), 0);
}

TEST_F(FullScreenCursor, WithoutSaveBuffersTheCursorIsNotDrawn) {
  // Detaches the cursor first, so that the next GFX_mouseInit has to ask the failing allocator for
  // its buffers.
  GFX_mouseInit(nullptr);
  GFX_setMemoryFuncs(CountingAlloc, std::free);
  g_allocs = 0;
  g_failAllocsFrom = 1;
  GFX_resultCode = grOK;
  GFX_mouseInit(dc);
  EXPECT_EQ(GFX_result(), grNoMem);
  g_failAllocsFrom = 1 << 30;
  // Allocation works again, but showing and moving do not retry it. Without a saved background the
  // cursor could not be erased, so it is not drawn at all.
  GFX_showCursor();
  GFX_mouseMoveTo(200, 200);
  EXPECT_TRUE(g_cursorCalls.empty());
}
