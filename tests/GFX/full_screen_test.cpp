// Full screen through the Windows display settings: the DIB drivers' modes, the full-screen
// window and its procedure, switching away and back, the auto-run value, the mouse scale and
// the 8-bit palette of a full-screen DIB display.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/events.h"
#include "GFX/gdi_entries.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/windows_support.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/clock.h"
#include "platform/win32/display.h"
#include "platform/win32/message.h"
#include "platform/win32/module.h"

namespace {

// A message as AppProc received it. The lParam is not kept, so a test can tell messages apart by
// number and wParam alone.
struct Seen {
  UINT message;
  WPARAM wParam;
};
std::vector<Seen> g_appSaw;

// The window procedure the test window is registered with. The library puts its own procedure in
// front of it while full screen, so what gets recorded here is what that procedure let through; a
// message missing from the list was swallowed.
LRESULT AppProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_appSaw.push_back({message, wParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

// Flags handed to the suspend callback, in order: 1 when the library switches away, 2 when it
// comes back.
std::vector<int> g_suspendEvents;
// What Suspend answers. 0 refuses a task switch, 1 allows it and has the library wait until the
// window is back, 2 allows it without waiting. Tests that suspend without a sleep hook to end the
// wait set 2.
int g_suspendAnswer = 1;
int Suspend(GFX_DC*, int flag) {
  g_suspendEvents.push_back(flag);
  return g_suspendAnswer;
}

constexpr char kClass[] = "FullScreenTestWindow";
constexpr LPARAM kAlt = LPARAM(KF_ALTDOWN_BIT);

// Gives each test a captioned window with a recording procedure, a known list of display settings
// and an empty message queue. Tests may change the desktop format, system palette, clock and
// auto-run value freely, because TearDown puts these back.
class FullScreen : public ::testing::Test {
 protected:
  HWND window = nullptr;
  pcvideo::DesktopFormat savedDesktop;
  int desktopW = 0, desktopH = 0;

  void SetUp() override {
    gfxtest::ResetLibrary();
    platform::ResetMessageQueue();
    platform::SetDisplaySettings({{640, 480, 8}, {640, 480, 16}, {800, 600, 32}, {512, 384, 8}});
    // Copied before a test can change the desktop's depth or channel layout, since
    // pcvideo::Desktop() hands out the shared object itself.
    savedDesktop = pcvideo::Desktop();
    pcvideo::ResetSystemPalette();
    g_appSaw.clear();
    g_suspendEvents.clear();
    g_suspendAnswer = 1;
    WNDCLASSA wc;
    wc.lpfnWndProc = AppProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, kClass, "test", WS_CAPTION | WS_SYSMENU, 10, 20, 320, 200, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    GFX_setMainWindow(window);
    // Taken while the desktop is still in its own mode. The mouse test divides by these sizes, and
    // the window test compares the full-screen rectangle with them.
    desktopW = GetSystemMetrics(SM_CXSCREEN);
    desktopH = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(desktopW, 0);
  }

  void TearDown() override {
    // The library goes first, because GFX_exit gives the window its old style, procedure and place
    // back and so needs it to exist still. Only then can the window be destroyed and its class
    // unregistered.
    GFX_exit();
    GFX_setMainWindow(nullptr);
    DestroyWindow(window);
    UnregisterClassA(kClass, nullptr);
    pcvideo::Desktop() = savedDesktop;
    pcvideo::ResetSystemPalette();
    platform::ResetMessageQueue();
    platform::SetClock(nullptr);
    // Several tests leave 0x95 or another value behind, which the next test would otherwise find.
    GFX_writeAutoRunValue(0);
    gfxtest::ResetLibrary();
  }

  // The library started with only the full-screen DIB and packed drivers registered.
  static bool Start(int mode) {
    // Emptying the table first keeps drivers registered by an earlier start from taking part in
    // the choice of mode.
    GFX_resetDriverTable();
    GFX_registerDisplayDrivers(0, 0, 0, 0, 0, 0, 0, 1);
    GFX_registerPackedDrivers();
    // GFX_init takes both by pointer, so the mode is passed as a local copy. An id of -1 leaves
    // the choice of driver to the library.
    int id = -1, m = mode;
    return GFX_init(&id, &m, "") != 0;
  }

  static std::vector<int> AvailableModes() {
    std::vector<int> modes;
    // The library's list is a byte array ended by 255, so an empty list is just that terminator.
    for (const uint8_t* m = GFX_availableModes(); *m != 255; ++m) modes.push_back(*m);
    return modes;
  }

  // Starting the library does not touch the screen; creating the display DC does.
  // FailedDisplayChangeLeavesEverythingAsItWas relies on this split by calling Start and the
  // creation separately.
  GFX_DC* FullScreenDC(int mode) {
    if (!Start(mode)) return nullptr;
    return GFX_createDisplayDC(-1, -1, 1, 0, -1);
  }

  bool AppSaw(UINT message, WPARAM wParam) const {
    for (const Seen& s : g_appSaw)
      if (s.message == message && s.wParam == wParam) return true;
    return false;
  }
};

}  // namespace

// Runs the library's start against several lists of display settings and compares the mode numbers
// it offers.
TEST_F(FullScreen, ModesComeFromTheDisplaySettings) {
  struct Case {
    std::vector<platform::DisplaySetting> settings;
    std::vector<int> modes;
  };
  // The expected modes are in ascending number whatever the order of the settings: 800 x 600 at 32
  // bits (80) is listed before 640 x 480 at 24 bits (64) but comes out after it. The 24-bit
  // setting appears twice and must still give one mode. A single 16-bit setting gives two modes,
  // 34 and 49.
  const Case cases[] = {
      {{{320, 200, 8}, {512, 384, 16}, {600, 800, 32}}, {}},  // nothing 640 wide: no modes
      {{{640, 480, 8}}, {19}},
      {{{640, 480, 16}}, {34, 49}},  // 15-bit modes are asked for as 16 bits
      {{{800, 600, 32}, {640, 480, 24}, {640, 480, 24}}, {64, 80}},
      {{{1024, 768, 8}, {1600, 1200, 32}}, {21, 85}},
  };
  for (const Case& c : cases) {
    platform::SetDisplaySettings(c.settings);
    // Each pass has the library drop the modes it remembers and start anew, so that the answer
    // comes from this row's settings and not from those of the row before.
    GFX_gdiForgetModes();
    GFX_exit();
    int id = -1, mode = -1;
    GFX_resetDriverTable();
    GFX_registerDisplayDrivers(0, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
    EXPECT_EQ(AvailableModes(), c.modes) << c.settings.size() << " settings";
    for (int m : c.modes) {
      EXPECT_EQ(GFX_availablePages(m), 1);
      EXPECT_EQ(GFX_modeFlags(m), 0u);
      EXPECT_STREQ(GFX_driverName(id), "Fullscreen DIBSection");
    }
  }
}

// Follows the whole round trip: the window, display mode, screen saver state and auto-run value
// are checked once in full screen and again after GFX_exit, against what was noted before.
TEST_F(FullScreen, DisplayDCTakesTheWindowFullScreen) {
  RECT before;
  GetWindowRect(window, &before);
  // Kept for the comparison after GFX_exit, which must bring back the exact style and not merely
  // some captioned one.
  const intptr_t style = GetWindowLongPtrA(window, GWL_STYLE);
  GFX_writeAutoRunValue(0x95);
  GFX_DC* dc = FullScreenDC(19);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->kind, uint32_t(GFX_dcDisplayDIB));
  EXPECT_EQ(dc->maxX, 639);
  EXPECT_EQ(dc->maxY, 479);
  EXPECT_EQ(dc->bitsPerPixel, 8u);
  EXPECT_EQ(dc->driverWords[0], 9000u);
  EXPECT_EQ(dc->driverWords[1], 7000u);
  EXPECT_EQ(GFX_getFullScreenWindow(), window);
  EXPECT_EQ(GFX_fullScreen, 1);
  // A borderless window over the whole desktop, drawing a frame of the mode's size.
  EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE), intptr_t(WS_POPUP | WS_SYSMENU));
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, desktopW);
  EXPECT_EQ(r.bottom, desktopH);
  int w = 0, h = 0;
  // The window covers the desktop while its client size is reported as the mode's 640 x 480. The
  // two sizes differ on purpose, and the mouse scale bridges them.
  pcvideo::GetClientSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  platform::DisplaySetting mode;
  ASSERT_TRUE(platform::CurrentDisplayMode(&mode));
  EXPECT_EQ(mode.width, 640);
  EXPECT_EQ(mode.bitsPerPixel, 8);
  EXPECT_TRUE(platform::ScreenSaverRunning());
  // 0x95 with bit 0x20 added: 0x95 | 0x20 = 0xB5.
  EXPECT_EQ(GFX_readAutoRunValue(), 0xB5u);

  GFX_exit();
  EXPECT_EQ(GFX_readAutoRunValue(), 0x95u);
  // CurrentDisplayMode answers false once no changed mode is in force, which is how these tests
  // see that the desktop is back.
  EXPECT_FALSE(platform::CurrentDisplayMode(&mode));
  EXPECT_FALSE(platform::ScreenSaverRunning());
  EXPECT_EQ(GFX_getFullScreenWindow(), nullptr);
  EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE), style);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&AppProc));
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, before.left);
  EXPECT_EQ(r.top, before.top);
  EXPECT_EQ(r.right, before.right);
}

TEST_F(FullScreen, AutoRunValueIsPutBackAsTheUserHadIt) {
  // The middle value already has bit 0x20 set, so 0xB5 stays 0xB5 in full screen and must remain
  // so afterwards. Simply clearing the bit on exit would leave 0x95; the saved value has to be
  // written back.
  for (uint32_t before : {0x95u, 0xB5u, 0x00u}) {
    GFX_writeAutoRunValue(before);
    ASSERT_NE(FullScreenDC(19), nullptr);
    EXPECT_EQ(GFX_readAutoRunValue(), before | 0x20);
    GFX_exit();
    EXPECT_EQ(GFX_readAutoRunValue(), before) << std::hex << before;
  }
}

// The mode change is refused while the display DC is being created. The call must return null with
// grModeNotSupported, and the window, its procedure and the screen saver must be as if it had
// never been tried.
TEST_F(FullScreen, FailedDisplayChangeLeavesEverythingAsItWas) {
  RECT before;
  GetWindowRect(window, &before);
  int clientWidth = 0, clientHeight = 0;
  pcvideo::GetClientSize(window, &clientWidth, &clientHeight);
  const intptr_t style = GetWindowLongPtrA(window, GWL_STYLE);
  ASSERT_TRUE(Start(19));
  // Switched on only around the creation, after a start that succeeded, so the failure comes from
  // the display change and not from GFX_init.
  platform::FailDisplayChanges(true);
  EXPECT_EQ(GFX_createDisplayDC(-1, -1, 1, 0, -1), nullptr);
  platform::FailDisplayChanges(false);
  EXPECT_EQ(GFX_resultCode, grModeNotSupported);
  EXPECT_EQ(GFX_fullScreen, 0);
  EXPECT_FALSE(platform::ScreenSaverRunning());
  EXPECT_FALSE(platform::CurrentDisplayMode(nullptr));
  EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE), style);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&AppProc));
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, before.left);
  EXPECT_EQ(r.right, before.right);
  int w = 0, h = 0;
  pcvideo::GetClientSize(window, &w, &h);
  EXPECT_EQ(w, clientWidth);
  EXPECT_EQ(h, clientHeight);
  int mx, my, dw, dh;
  // With no full-screen display there is no scale to report, hence the answer 0.
  EXPECT_EQ(GFX_fullScreenMouseScale(&mx, &my, &dw, &dh), 0);
}

// The DC's depth follows what the screen really has after the change, not just the mode asked for:
// mode 49 is a 16-bit mode, yet on a 15-bit desktop its DC reports 15.
TEST_F(FullScreen, ScreenDepthAndLayoutAfterTheModeChange) {
  struct Case {
    int desktopBits;
    // Pairs of channel size and bit position, red, green, blue and then the fourth channel. {5,
    // 10, ...} is a 5-bit red at bit 10, so its mask in the pixel is 0x1F << 10 = 0x7C00.
    std::vector<uint32_t> desktopSizes;
    int mode;
    // The red mask is the unshifted one, as wide as the channel: 0x1F for 5 bits, 0xFF for 8.
    uint32_t bits, redMask;
  };
  const Case cases[] = {
      {15, {5, 10, 5, 5, 5, 0, 0, 0}, 49, 15, 0x1F},  // a 16-bit screen with red mask 0x7C00
      {16, {5, 11, 6, 5, 5, 0, 0, 0}, 49, 16, 0x1F},
      {32, {8, 16, 8, 8, 8, 0, 0, 0}, 49, 16, 0x1F},  // another depth: 5:6:5
      {32, {8, 0, 8, 8, 8, 16, 0, 0}, 80, 32, 0xFF},
  };
  for (const Case& c : cases) {
    pcvideo::Desktop().bitsPerPixel = c.desktopBits;
    for (int i = 0; i < 8; ++i) pcvideo::Desktop().channelSizes[i] = c.desktopSizes[size_t(i)];
    GFX_DC* dc = FullScreenDC(c.mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->bitsPerPixel, c.bits) << "mode " << c.mode;
    EXPECT_EQ(dc->pixelFormat.redMask, c.redMask);
    EXPECT_EQ(dc->maxColor, GFX_gdiMaxColor(c.bits));
    GFX_exit();
  }
}

// Two display DCs share one device state through its reference count. Destroying one must leave
// both the state and the display mode alone; destroying the last releases them.
TEST_F(FullScreen, SharedStateIsFreedWithTheLastDC) {
  GFX_DC* first = FullScreenDC(19);
  ASSERT_NE(first, nullptr);
  // Static so that the lambda below can reach it without a capture; a capturing lambda would not
  // convert to the plain function pointer the library takes.
  static std::set<void*> freed;
  freed.clear();
  GFX_setMemoryFuncs(std::malloc, [](void* p) {
    freed.insert(p);
    std::free(p);
  });
  GFX_DC* second = GFX_createDisplayDC(-1, -1, 1, 0, -1);
  ASSERT_NE(second, nullptr);
  GFX_deviceState* state = second->v;
  ASSERT_EQ(state, first->v);
  EXPECT_EQ(state->refCount, 2u);
  ASSERT_EQ(GFX_destroyDC(second), 1);
  // The state is still alive here, so its count can be read. After the last DC is destroyed only
  // its address is looked up, never its contents.
  EXPECT_EQ(freed.count(state), 0u);
  EXPECT_EQ(state->refCount, 1u);
  EXPECT_TRUE(platform::CurrentDisplayMode(nullptr));  // the screen stays in its mode
  ASSERT_EQ(GFX_destroyDC(first), 1);
  EXPECT_EQ(freed.count(state), 1u);
  EXPECT_FALSE(platform::CurrentDisplayMode(nullptr));
  GFX_resetMemoryFuncs();
}

// Sends key messages to the full-screen window and checks three things for each: whether the
// application's procedure saw the key, whether the window was minimised, and whether the library
// is suspended afterwards.
TEST_F(FullScreen, KeysOfTheFullScreenWindow) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    LPARAM bits;
    int answer;          // of the suspend callback
    bool reachesApp;
    bool minimises;
  };
  // Alt+Enter passes to the application while other Alt keys and F10 are swallowed. The repeat bit
  // does not hold back an ordinary key. Alt+Tab is swallowed even when the switch is allowed,
  // because the library minimises the window itself.
  const Case cases[] = {
      {"Alt+Tab, callback refuses", WM_SYSKEYDOWN, VK_TAB, kAlt, 0, false, false},
      {"Alt+Esc, callback refuses", WM_SYSKEYDOWN, VK_ESCAPE, kAlt, 0, false, false},
      {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, kAlt, 1, true, false},
      {"Alt+Enter up", WM_SYSKEYUP, VK_RETURN, kAlt, 1, true, false},
      {"Alt+X", WM_SYSKEYDOWN, 'X', kAlt, 1, false, false},
      {"F10", WM_SYSKEYDOWN, VK_F10, 0, 1, false, false},
      {"repeated Alt+X", WM_SYSKEYDOWN, 'X', kAlt | LPARAM(KF_REPEAT_BIT), 1, false, false},
      {"repeated A", WM_KEYDOWN, 'A', LPARAM(KF_REPEAT_BIT), 1, true, false},
      {"A", WM_KEYDOWN, 'A', 0, 1, true, false},
      {"Escape", WM_KEYDOWN, VK_ESCAPE, 0, 1, true, false},
      {"Alt+Tab, callback lets go", WM_SYSKEYDOWN, VK_TAB, kAlt, 2, false, true},
  };
  GFX_setSuspendAppCallback(Suspend);
  for (const Case& c : cases) {
    ASSERT_NE(FullScreenDC(19), nullptr) << c.what;
    GFX_setSuspendAppCallback(Suspend);
    // Creating the display sends the window messages of its own, so the record is cleared just
    // before the key is sent.
    g_appSaw.clear();
    g_suspendAnswer = c.answer;
    SendMessageA(window, c.message, c.key, c.bits);
    EXPECT_EQ(AppSaw(c.message, c.key), c.reachesApp) << c.what;
    EXPECT_EQ(IsIconic(window) != 0, c.minimises) << c.what;
    GFX_dispatchPendingMessages();  // a minimised window is switched away from (answer 2: no wait)
    EXPECT_EQ(GFX_isSuspended() != 0, c.minimises) << c.what;
    GFX_exit();
    // The last case leaves the window minimised; it is shown again so that a case added after it
    // starts from a normal window.
    ShowWindow(window, SW_SHOW);
  }
}

// The screen saver and monitor power commands and WM_SYSCHAR end in the library's procedure, while
// other system commands and WM_PAINT go on to the application.
TEST_F(FullScreen, OtherMessagesOfTheFullScreenWindow) {
  ASSERT_NE(FullScreenDC(19), nullptr);
  g_appSaw.clear();
  EXPECT_EQ(SendMessageA(window, WM_SYSCHAR, 'x', kAlt), 0);
  SendMessageA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  SendMessageA(window, WM_SYSCOMMAND, SC_MONITORPOWER, 0);
  EXPECT_TRUE(g_appSaw.empty());
  SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  SendMessageA(window, WM_PAINT, 0, 0);
  EXPECT_TRUE(AppSaw(WM_SYSCOMMAND, SC_MAXIMIZE));
  EXPECT_TRUE(AppSaw(WM_PAINT, 0));
}

// Covers both directions of the scale between desktop pixels and the 640 x 480 mode.
TEST_F(FullScreen, MouseMovesThroughTheScale) {
  ASSERT_NE(FullScreenDC(19), nullptr);
  int mw, mh, dw, dh;
  ASSERT_EQ(GFX_fullScreenMouseScale(&mw, &mh, &dw, &dh), 1);
  EXPECT_EQ(mw, 640);
  EXPECT_EQ(mh, 480);
  EXPECT_EQ(dw, desktopW);
  EXPECT_EQ(dh, desktopH);
  const POINT points[] = {{0, 0}, {1, 1}, {desktopW / 2, desktopH / 3}, {desktopW - 1, desktopH - 1}, {7, desktopH - 2}};
  for (const POINT& p : points) {
    // WM_MOUSEMOVE carries y in the high word and x in the low word of the lParam.
    SendMessageA(window, WM_MOUSEMOVE, 0, LPARAM(uint32_t(p.y) << 16 | uint32_t(p.x)));
    int x = -1, y = -1;
    GFX_getMousePos(&x, &y);
    EXPECT_EQ(x, p.x * 640 / desktopW) << p.x;
    EXPECT_EQ(y, p.y * 480 / desktopH) << p.y;
  }
  // Warping puts the pointer on the desktop and the mouse where the mode point maps back to.
  for (const POINT& p : {POINT{320, 240}, POINT{639, 479}, POINT{0, 0}, POINT{101, 57}}) {
    GFX_warpMouse(p.x, p.y);
    POINT screen;
    GetCursorPos(&screen);
    // Both conversions round down, so a warp need not read back as the point given. On a desktop
    // 1024 wide, x = 101 goes to 101 * 1024 / 640 = 161 and comes back as 161 * 640 / 1024 = 100.
    // The expected mouse position is therefore worked out from the pointer, not from p.
    EXPECT_EQ(screen.x, p.x * desktopW / 640);
    EXPECT_EQ(screen.y, p.y * desktopH / 480);
    int x, y;
    GFX_getMousePos(&x, &y);
    EXPECT_EQ(x, screen.x * 640 / desktopW);
    EXPECT_EQ(y, screen.y * 480 / desktopH);
  }
}

// WM_USER is the library's own switching message: wParam 0 leaves full screen, 1 returns to it.
// Each is sent twice, and the second must change nothing and must not call the callback again.
TEST_F(FullScreen, SwitchingAwayAndBackIsIdempotent) {
  GFX_writeAutoRunValue(0x95);
  pcvideo::Desktop().bitsPerPixel = 8;
  GFX_DC* dc = FullScreenDC(19);
  ASSERT_NE(dc, nullptr);
  GFX_setSuspendAppCallback(Suspend);
  g_suspendAnswer = 2;  // do not wait for the reactivation
  // Turned off so the switch has something to undo: the static colours must be back while the
  // desktop is showing and off again on return.
  GFX_setSystemPaletteNoStatic();
  for (int i = 0; i < 2; ++i) SendMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(g_suspendEvents, std::vector<int>({1}));
  EXPECT_EQ(GFX_isSuspended(), 1);
  EXPECT_FALSE(platform::CurrentDisplayMode(nullptr));
  EXPECT_FALSE(platform::ScreenSaverRunning());
  EXPECT_EQ(GFX_systemPaletteIsStatic(), 1);
  EXPECT_EQ(GFX_readAutoRunValue(), 0x95u);
  // The mouse level is one lower while away and must rise by exactly one on return; the doubled
  // message would show here as a level that has drifted.
  EXPECT_EQ(GFX_mouseLevel(), -2);

  SetActiveWindow(window);
  for (int i = 0; i < 2; ++i) SendMessageA(window, WM_USER, 1, 0);
  EXPECT_EQ(g_suspendEvents, std::vector<int>({1, 2}));
  EXPECT_EQ(GFX_isSuspended(), 0);
  platform::DisplaySetting mode;
  ASSERT_TRUE(platform::CurrentDisplayMode(&mode));
  EXPECT_EQ(mode.width, 640);
  EXPECT_TRUE(platform::ScreenSaverRunning());
  EXPECT_EQ(GFX_systemPaletteIsStatic(), 0);
  EXPECT_EQ(GFX_readAutoRunValue(), 0xB5u);
  EXPECT_EQ(GFX_mouseLevel(), -1);
}

// Uses the default answer 1, so the dispatch below stays in the suspension loop until the window
// is restored. The fake clock makes that loop run without real waiting.
TEST_F(FullScreen, MinimisedWindowWaitsUntilRestored) {
  GFX_DC* dc = FullScreenDC(19);
  ASSERT_NE(dc, nullptr);
  GFX_setSuspendAppCallback(Suspend);
  platform::FakeClock clock;
  platform::ScopedClock use(&clock);
  // The user comes back after three waits of the suspension loop.
  clock.SetSleepHook([this, &clock](uint32_t) {
    if (clock.sleeps() == 3) ShowWindow(window, SW_RESTORE);
  });
  ShowWindow(window, SW_MINIMIZE);  // posts the switch away
  GFX_dispatchPendingMessages();
  EXPECT_EQ(clock.sleeps(), 3u);
  EXPECT_EQ(clock.NowMs(), 600u);  // 200 ms a pass
  EXPECT_EQ(g_suspendEvents, std::vector<int>({1, 2}));
  EXPECT_EQ(GFX_isSuspended(), 0);
  EXPECT_TRUE(platform::CurrentDisplayMode(nullptr));
}

TEST_F(FullScreen, PaletteRealisationOfAnEightBitDisplay) {
  pcvideo::Desktop().bitsPerPixel = 8;
  GFX_DC* dc = FullScreenDC(19);
  ASSERT_NE(dc, nullptr);
  uint32_t pal[256];
  // Entry 0 is green and entry 255 is (255, 0, 127), so the black and white expected below cannot
  // have come from this palette.
  for (int i = 0; i < 256; ++i) pal[i] = GFX_palEntry(i, 255 - i, i / 2);
  const uint32_t kStatic7 = GFX_palEntry(192, 192, 192), kStatic250 = GFX_palEntry(0, 255, 0);
  auto system = [](int i) {
    pcvideo::PaletteEntry e;
    pcvideo::GetSystemPaletteEntries(nullptr, unsigned(i), 1, &e);
    return GFX_palEntry(e.red, e.green, e.blue);
  };
  // The system palette use to set, the library's static colour setting, and whether the system's
  // static entries should survive the realization.
  struct Case {
    unsigned use;
    int staticMode;
    bool staticKept;
  };
  for (const Case& c : {Case{pcvideo::SYSPAL_STATIC, 0, true}, Case{pcvideo::SYSPAL_NOSTATIC, 0, false},
                        Case{pcvideo::SYSPAL_NOSTATIC, 2, false}}) {
    pcvideo::ResetSystemPalette();
    pcvideo::SetSystemPaletteUse(nullptr, c.use);
    GFX_staticColors = c.staticMode;
    GFX_setPalette(dc, pal, 256, 0);
    GFX_realizePalette(dc, 256, 0, -1);
    EXPECT_EQ(system(0), 0u);
    EXPECT_EQ(system(255), 0xFFFFFFu);
    // Windows reserves the first ten and last ten entries for its static colours. 7 and 250 lie
    // inside those ranges and follow the case; 10 and 245 are the outermost free entries and take
    // the DC's colours each time.
    EXPECT_EQ(system(7), c.staticKept ? kStatic7 : pal[7]) << c.use;
    EXPECT_EQ(system(250), c.staticKept ? kStatic250 : pal[250]);
    for (int i : {10, 100, 245}) EXPECT_EQ(system(i), pal[i]) << i;
    uint32_t back[256];
    GFX_getPalette(dc, back, 256, 0);
    EXPECT_EQ(back[0], 0u);  // forced in the DC's palette too
    EXPECT_EQ(back[255], 0xFFFFFFu);
  }
  GFX_staticColors = 0;
  // A range changed later is animated in the same logical palette.
  void* logical = dc->winPalette;
  ASSERT_NE(logical, nullptr);
  for (int i = 40; i < 50; ++i) pal[i] = GFX_palEntry(1, 2, i);
  // The whole array is passed with count 10 and start 40. The start counts in the array as well as
  // in the DC's palette, so entries 40 to 49 come from pal[40] to pal[49].
  GFX_setPalette(dc, pal, 10, 40);
  GFX_realizePalette(dc, 10, 40, 0);
  EXPECT_EQ(dc->winPalette, logical);
  for (int i = 40; i < 50; ++i) EXPECT_EQ(system(i), pal[i]);
  // While another window is active nothing is realized.
  SetActiveWindow(nullptr);
  pal[60] = GFX_palEntry(9, 9, 9);
  GFX_setPalette(dc, pal, 1, 60);
  GFX_realizePalette(dc, 1, 60, 0);
  EXPECT_NE(system(60), pal[60]);
}

TEST_F(FullScreen, FourBitDesktopHasNoReradoDrawButDIBModes) {
  pcvideo::Desktop().bitsPerPixel = 4;
  EXPECT_EQ(GFX_loadReradoDraw(), 0);
  WNDCLASSA wc;
  wc.lpfnWndProc = AppProc;
  wc.lpszClassName = "GFXReradoDrawWindow";
  // Registering a name twice fails, so success here shows that the class was still free.
  EXPECT_NE(RegisterClassA(&wc), 0);  // the library did not register it
  UnregisterClassA("GFXReradoDrawWindow", nullptr);
  ASSERT_TRUE(Start(-1));
  EXPECT_EQ(AvailableModes().front(), 19);
}

// The hook adds 7 ms at each sleep, so a delay of 20 ends at 7, 14, 21. The result is the time
// that passed, not the time asked for, and a delay of 0 returns 0 at once.
TEST_F(FullScreen, DelayWaitsOnThePlatformClock) {
  platform::FakeClock clock(1000);
  platform::ScopedClock use(&clock);
  clock.SetSleepHook([&clock](uint32_t) { clock.Advance(7); });
  EXPECT_EQ(GFX_delay(20), 21u);
  EXPECT_EQ(GFX_delay(0), 0u);
  EXPECT_EQ(GFX_timerTicksPerSecond(), 1000);
}

TEST_F(FullScreen, GDIEntriesAreBoundByName) {
  EXPECT_EQ(GFX_loadGDIEntries(), 1);
  EXPECT_NE(GFX_gdi.ChangeDisplaySettingsA, nullptr);
  EXPECT_NE(GFX_gdi.CreateDIBSection, nullptr);
  DEVMODEA first;
  ASSERT_EQ(GFX_gdi.EnumDisplaySettingsA(nullptr, 0, &first), TRUE);
  // The first setting of the list given in SetUp, so the bound entry really reaches the platform's
  // display settings.
  EXPECT_EQ(first.dmPelsWidth, 640u);
  HMODULE gdi = GetModuleHandleA("GDI32.DLL");
  ASSERT_NE(gdi, nullptr);
  EXPECT_EQ(GFX_bindEntry(gdi, "SetDIBColorTable"), GetProcAddress(gdi, "SetDIBColorTable"));
}

TEST_F(FullScreen, MissingEntryPointIsFatal) {
  // This style runs the test anew in a child process, fixture included, so the exit ends the child
  // and not the test run. The text expected is a regular expression, hence the escaped brackets.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HMODULE user = GetModuleHandleA("user32.dll");
  ASSERT_NE(user, nullptr);
  EXPECT_EXIT(GFX_bindEntry(user, "ChangeDisplaySettingsW"), ::testing::ExitedWithCode(1),
              "GetProcAddress\\(\"ChangeDisplaySettingsW\"\\) failed!");
}

// Coming back needs the window to be active: a restored size alone leaves the library suspended,
// while the activation resumes it with no WM_USER from the test.
TEST_F(FullScreen, ActivationAloneResumes) {
  ASSERT_NE(FullScreenDC(19), nullptr);
  GFX_setSuspendAppCallback(Suspend);
  g_suspendAnswer = 2;
  SendMessageA(window, WM_USER, 0, 0);
  ASSERT_EQ(GFX_isSuspended(), 1);
  SetActiveWindow(nullptr);
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);  // restored while another window is active
  GFX_dispatchPendingMessages();
  EXPECT_EQ(GFX_isSuspended(), 1);
  SetActiveWindow(window);  // WM_ACTIVATE
  GFX_dispatchPendingMessages();
  EXPECT_EQ(GFX_isSuspended(), 0);
  EXPECT_EQ(g_suspendEvents, std::vector<int>({1, 2}));
}

// The key filter is used here on an ordinary window, without a full-screen display. The callback's
// answer decides whether the release of Alt+Tab or Alt+Esc goes on to the application.
TEST_F(FullScreen, KeyFilterAsksBeforeATaskSwitch) {
  GFX_setSuspendAppCallback(Suspend);
  GFX_subclassWindow(window);
  // If the second call remembered the filter itself as the replaced procedure, AppProc would be
  // lost and the single unsubclass at the end could not put it back.
  GFX_subclassWindow(window);  // the first replaced procedure is the one remembered
  struct Case {
    UINT message;
    WPARAM key;
    LPARAM bits;
    int answer;
    bool reachesApp;
  };
  const Case cases[] = {
      {WM_SYSKEYUP, VK_TAB, kAlt, 0, false},  // Alt+Tab refused
      {WM_SYSKEYUP, VK_TAB, kAlt, 1, true},
      {WM_SYSKEYUP, VK_ESCAPE, kAlt, 0, false},
      {WM_SYSKEYDOWN, VK_TAB, kAlt, 0, true},  // only key releases are asked about
      {WM_KEYUP, 'A', 0, 0, true},
  };
  for (const Case& c : cases) {
    g_appSaw.clear();
    g_suspendAnswer = c.answer;
    SendMessageA(window, c.message, c.key, c.bits);
    EXPECT_EQ(AppSaw(c.message, c.key), c.reachesApp) << c.message << " " << c.key << " " << c.answer;
  }
  GFX_unsubclassWindow(window);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&AppProc));
}

// One call goes through both halves of a switch, so the callback sees 1 and then 2 and the library
// ends up in full screen again, with bit 0x20 of the auto-run value set and the mouse level back
// at -1.
TEST_F(FullScreen, LostSurfaceSuspendsAndResumesAtOnce) {
  GFX_writeAutoRunValue(0x95);
  ASSERT_NE(FullScreenDC(19), nullptr);
  GFX_setSuspendAppCallback(Suspend);
  g_suspendAnswer = 0;  // the answer is not used
  GFX_surfaceLost();
  EXPECT_EQ(g_suspendEvents, std::vector<int>({1, 2}));
  EXPECT_EQ(GFX_isSuspended(), 0);
  EXPECT_EQ(GFX_readAutoRunValue(), 0xB5u);
  EXPECT_EQ(GFX_mouseLevel(), -1);
}
