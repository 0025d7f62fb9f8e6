// Full screen through WinRerado on the simulated machine: the VGA driver's mode set takes the
// screen through WinRerado's entries, the desktop comes back through them, and WinRerado's
// switch away and back runs the library's suspend handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/events.h"
#include "GFX/palette.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"
#include "platform/pcvideo/winrerado_screen.h"
#include "platform/win32/message.h"
#include "vga_test_support.h"

namespace winrerado_full_screen_test {

constexpr char kClass[] = "WinReradoFullScreenTestWindow";
constexpr int kVGA8Mode = 10;  // 320 x 200 x 8 of "VGA8.DRV"

pcvideo::WinReradoScreen& WD() { return pcvideo::WDScreen(); }

bool Logged(const std::string& line) {
  const auto& log = WD().log;
  return std::find(log.begin(), log.end(), line) != log.end();
}

// The application's suspend callback: what it saw at each event.
struct Seen {
  int event;
  int biosMode;  // the machine's mode when asked
};
std::vector<Seen> g_seen;
int g_answer = 1;
int Suspend(GFX_DC*, int event) {
  g_seen.push_back({event, vgatest::M().mode});
  return g_answer;
}

class WinReradoFullScreen : public vgatest::VGA {
 protected:
  HWND window = nullptr;

  void SetUp() override {
    VGA::SetUp();
    platform::ResetMessageQueue();
    g_seen.clear();
    g_answer = 1;
    GFX_writeAutoRunValue(0);
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, kClass, "app", WS_CAPTION, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }

  void TearDown() override {
    GFX_exit();
    GFX_setSuspendAppCallback(nullptr);
    GFX_setMainWindow(nullptr);
    WD().Reset();
    DestroyWindow(window);
    UnregisterClassA(kClass, nullptr);
    platform::ResetMessageQueue();
    GFX_writeAutoRunValue(0);
    VBE_resetForTests();
    VGA::TearDown();
  }
};

}  // namespace winrerado_full_screen_test

using winrerado_full_screen_test::WinReradoFullScreen;
using winrerado_full_screen_test::WD;
using winrerado_full_screen_test::Logged;

TEST_F(WinReradoFullScreen, ModeSetTakesTheScreenThroughWinReradoAndTheDesktopComesBack) {
  GFX_setMainWindow(window);
  GFX_DC* dc = Start(winrerado_full_screen_test::kVGA8Mode);
  ASSERT_NE(dc, nullptr);
  // The application's window, procedure and instance were handed over before the screen was taken.
  EXPECT_TRUE(Logged("registerFullScreenWindow"));
  EXPECT_TRUE(Logged("setAppInstance"));
  EXPECT_EQ(WD().registeredWindow, window);
  EXPECT_TRUE(Logged("startFullScreen 320 200"));
  EXPECT_EQ(GFX_getFullScreenWindow(), window);
  EXPECT_EQ(GFX_fullScreenBackEnd, GFX_backEndWinRerado);
  EXPECT_EQ(GFX_fullScreen, 1);
  // Mouse positions are scaled from the desktop to the mode.
  int modeW = 0, modeH = 0, deskW = 0, deskH = 0;
  ASSERT_EQ(GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH), 1);
  EXPECT_EQ(modeW, 320);
  EXPECT_EQ(modeH, 200);
  EXPECT_EQ(deskW, pcvideo::GetDeviceCaps(nullptr, pcvideo::HORZRES));
  EXPECT_EQ(deskH, pcvideo::GetDeviceCaps(nullptr, pcvideo::VERTRES));

  // Another mode while full screen only changes the resolution.
  GFX_startFullScreen(640, 480);
  EXPECT_TRUE(Logged("changeResolution 640 480"));
  EXPECT_EQ(std::count(WD().log.begin(), WD().log.end(), "startFullScreen 320 200"), 1);

  // Back to the desktop: WinRerado restores GDI and forgets the window.
  GFX_exit();
  EXPECT_TRUE(Logged("restoreGDI"));
  EXPECT_TRUE(Logged("registerFullScreenWindow null"));
  EXPECT_TRUE(Logged("registerEventProc null"));  // the text mode ended full screen
  EXPECT_EQ(WD().fullScreenWindow, nullptr);
  EXPECT_EQ(GFX_getFullScreenWindow(), nullptr);
  EXPECT_EQ(GFX_fullScreenBackEnd, GFX_backEndReradoDraw);
  EXPECT_EQ(GFX_fullScreen, 0);
  EXPECT_EQ(GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH), 0);
}

TEST_F(WinReradoFullScreen, WithoutARegisteredWindowWinReradoMakesItsOwn) {
  GFX_DC* dc = Start(winrerado_full_screen_test::kVGA8Mode);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(Logged("registerFullScreenWindow null"));
  HWND own = GFX_getFullScreenWindow();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, WD().fullScreenWindow);
  EXPECT_TRUE(WD().ownWindow);
  GFX_exit();
  EXPECT_EQ(WD().fullScreenWindow, nullptr);
  EXPECT_EQ(GFX_getFullScreenWindow(), nullptr);
}

TEST_F(WinReradoFullScreen, FullScreenSupportRegistersTheSuspendHandlerAndStartsTheServicesOnce) {
  GFX_initFullScreenSupport();
  GFX_initFullScreenSupport();
  EXPECT_EQ(WD().suspend, &GFX_winReradoSuspendHandler);
  EXPECT_EQ(std::count(WD().log.begin(), WD().log.end(), "setSuspendAppCallback"), 2);
  EXPECT_EQ(WD().saveDSCalls, 1);
  // The VBE layer has its real-mode buffer: a VBE call works at once.
  VBE_vgaInfo info;
  EXPECT_GT(VBE_detect(&info), 0);
}

TEST_F(WinReradoFullScreen, SwitchingAwayAndBackRestoresTextModeThenTheDisplay) {
  GFX_setMainWindow(window);
  GFX_DC* dc = Start(winrerado_full_screen_test::kVGA8Mode);
  ASSERT_NE(dc, nullptr);
  uint32_t pal[256];
  for (int i = 0; i < 256; ++i) pal[i] = GFX_palEntry(i, 255 - i, (i * 7) & 255);
  GFX_setPalette(dc, pal, 256, 0);
  GFX_realizePalette(dc, 256, 0, 0);
  GFX_DC* memory = GFX_createMemoryDC(16, 16, 8, nullptr);
  ASSERT_NE(memory, nullptr);
  GFX_makeCurrentDC(memory);
  GFX_setSuspendAppCallback(winrerado_full_screen_test::Suspend);
  GFX_disableAutoRun();
  vgatest::V().dac.fill(0);  // whatever the other program left in the DAC

  EXPECT_EQ(WD_doSuspendApp(), 1);
  using winrerado_full_screen_test::g_seen;
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].event, 1);
  EXPECT_EQ(g_seen[0].biosMode, 0x13);  // asked before the text mode
  EXPECT_EQ(g_seen[1].event, 2);
  EXPECT_EQ(g_seen[1].biosMode, 0x13);  // told after the graphics mode is back
  // Text mode came in between.
  std::vector<uint32_t> modeSets;
  for (const auto& r : vgatest::M().int10Log)
    if ((r.ax & 0xFF00) == 0) modeSets.push_back(r.ax & 0x7F);
  ASSERT_GE(modeSets.size(), 3u);
  EXPECT_EQ(modeSets[modeSets.size() - 2], 3u);
  EXPECT_EQ(modeSets.back(), 0x13u);
  // The previously current DC is current again, the palette is back in the DAC, and the
  // library is no longer suspended.
  EXPECT_EQ(GFX_getCurrentDC(), memory);
  EXPECT_EQ(vgatest::V().dac[3 * 200 + 0], 200 >> 2);
  EXPECT_EQ(vgatest::V().dac[3 * 200 + 1], 55 >> 2);
  EXPECT_EQ(GFX_isSuspended(), 0);
  EXPECT_EQ(GFX_readAutoRunValue() & 0x20u, 0x20u);

  // An application that refuses keeps the screen: no text mode, nothing suspended.
  g_seen.clear();
  winrerado_full_screen_test::g_answer = 0;
  const size_t calls = vgatest::M().int10Log.size();
  EXPECT_EQ(WD_doSuspendApp(), 0);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(vgatest::M().int10Log.size(), calls);
  EXPECT_EQ(GFX_isSuspended(), 0);
  EXPECT_EQ(GFX_getCurrentDC(), memory);
  GFX_makeCurrentDC(nullptr);
  GFX_destroyDC(memory);
}
