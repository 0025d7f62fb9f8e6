// The palette steps of windowed DCs on a simulated 8-bit desktop: realizing the window's logical
// palette again when another program took the system palette, selecting it into the DC's device
// context, and the activation step that takes back a system palette without static colours.
#include <gtest/gtest.h>

#include "GFX/dc.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/palette.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"

namespace window_palette_test {

constexpr char kClass[] = "WindowPaletteTestWindow";

// The window's colours: entry i is (i, i, 255 - i).
uint32_t Ours(int i) { return GFX_palEntry(i, i, 255 - i); }

bool SystemEntryIsOurs(const pcvideo::PaletteEntry& e, int i) {
  return e.red == i && e.green == i && e.blue == 255 - i;
}

class WindowPalette : public ::testing::Test {
 protected:
  HWND window = nullptr;
  int otherWindow = 0;  // stands for another program's window
  pcvideo::DesktopFormat saved;
  GFX_DC* win = nullptr;

  void SetUp() override {
    gfxtest::ResetLibrary();
    GFX_registerPackedDrivers();
    platform::ResetMessageQueue();
    saved = pcvideo::Desktop();
    pcvideo::ResetSystemPalette();
    pcvideo::Desktop().bitsPerPixel = 8;
    for (uint32_t& s : pcvideo::Desktop().channelSizes) s = 0;
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, kClass, "palette", WS_CAPTION, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    pcvideo::SetClientSize(window, 64, 32);
  }

  void TearDown() override {
    if (win) GFX_destroyDC(win);
    pcvideo::ClearClientSize(window);
    DestroyWindow(window);
    UnregisterClassA(kClass, nullptr);
    pcvideo::Desktop() = saved;
    pcvideo::ResetSystemPalette();
    platform::ResetMessageQueue();
    GFX_staticColors = 0;
    gfxtest::ResetLibrary();
  }

  // A windowed DC whose palette is ours, realized once.
  void MakeWindowedDC() {
    win = GFX_createWindowedDC(window);
    ASSERT_NE(win, nullptr);
    uint32_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = Ours(i);
    GFX_setPalette(win, pal, 256, 0);
    GFX_realizePalette(win, 256, 0, 0);
  }

  // Another program realizes a palette of one grey, taking every entry it may.
  void AnotherProgramTakesThePalette() {
    pcvideo::PaletteEntry grey[256];
    for (auto& e : grey) e = {7, 7, 7, 0};
    void* palette = pcvideo::CreatePalette(grey, 256);
    void* dc = pcvideo::GetWindowDC(&otherWindow);
    pcvideo::SelectPalette(dc, palette, false);
    ASSERT_GT(pcvideo::RealizePalette(dc), 0u);
    pcvideo::ReleaseDC(&otherWindow, dc);
    pcvideo::DeletePalette(palette);
  }

  // How many of the system entries first..last hold the window's colours.
  static int OursInSystem(int first, int last) {
    pcvideo::PaletteEntry system[256];
    pcvideo::GetSystemPaletteEntries(nullptr, 0, 256, system);
    int n = 0;
    for (int i = first; i <= last; ++i) n += SystemEntryIsOurs(system[i], i) ? 1 : 0;
    return n;
  }

  // Whether the window was asked to repaint; the request is then dropped.
  bool PaintPending() {
    MSG m;
    const bool pending = PeekMessageA(&m, window, WM_PAINT, WM_PAINT, PM_NOREMOVE) != 0;
    ValidateRect(window, nullptr);
    return pending;
  }
};

}  // namespace window_palette_test

using window_palette_test::WindowPalette;

TEST_F(WindowPalette, RealizeWindowPaletteTakesBackTheSystemPalette) {
  MakeWindowedDC();
  ASSERT_EQ(OursInSystem(10, 245), 236);
  AnotherProgramTakesThePalette();
  ASSERT_EQ(OursInSystem(10, 245), 0);

  // Static colours: entries 10-245 are the window's again, and each is counted.
  EXPECT_EQ(GFX_realizeWindowPalette(win, 0), 236);
  EXPECT_EQ(OursInSystem(10, 245), 236);
  EXPECT_EQ(OursInSystem(0, 9), 0);  // the static colours stay
  // Nothing changed since: nothing to map, unless forced.
  EXPECT_EQ(GFX_realizeWindowPalette(win, 0), 0);
  EXPECT_EQ(GFX_realizeWindowPalette(win, 1), 236);

  // The DC's own device context keeps the palette it had selected.
  EXPECT_EQ(pcvideo::SelectPalette(win->winDC, nullptr, false), win->winPalette);
}

TEST_F(WindowPalette, RealizeWindowPaletteWithoutStaticColoursMapsEveryEntry) {
  pcvideo::SetSystemPaletteUse(nullptr, pcvideo::SYSPAL_NOSTATIC);
  MakeWindowedDC();
  AnotherProgramTakesThePalette();
  EXPECT_EQ(GFX_realizeWindowPalette(win, 0), 256);
  EXPECT_EQ(OursInSystem(0, 255), 256);
  EXPECT_EQ(GFX_realizeWindowPalette(win, 1), 256);
}

TEST_F(WindowPalette, NothingToRealizeWithoutAPaletteHandle) {
  // A true-colour desktop: the window has no logical palette.
  pcvideo::Desktop().bitsPerPixel = 32;
  const uint32_t rgb[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  std::copy(rgb, rgb + 8, pcvideo::Desktop().channelSizes);
  win = GFX_createWindowedDC(window);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->winPalette, nullptr);
  EXPECT_EQ(GFX_realizeWindowPalette(win, 1), 0);
  EXPECT_EQ(GFX_selectWindowPalette(win, win->winDC), 0);
  // A memory DC is no window.
  GFX_DC* memory = GFX_createMemoryDC(8, 8, 8, nullptr);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GFX_realizeWindowPalette(memory, 1), 0);
  EXPECT_EQ(GFX_selectWindowPalette(memory, nullptr), 0);
  GFX_destroyDC(memory);
}

TEST_F(WindowPalette, SelectWindowPaletteSelectsAndRealizesIntoTheDCsDeviceContext) {
  MakeWindowedDC();
  // Someone selected another palette into the DC's device context and took the system palette.
  pcvideo::PaletteEntry grey[256];
  for (auto& e : grey) e = {7, 7, 7, 0};
  void* other = pcvideo::CreatePalette(grey, 256);
  pcvideo::SelectPalette(win->winDC, other, false);
  ASSERT_GT(pcvideo::RealizePalette(win->winDC), 0u);
  ASSERT_EQ(OursInSystem(10, 245), 0);

  EXPECT_EQ(GFX_selectWindowPalette(win, win->winDC), 236);
  EXPECT_EQ(OursInSystem(10, 245), 236);
  EXPECT_EQ(pcvideo::SelectPalette(win->winDC, win->winPalette, false), win->winPalette);
  pcvideo::DeletePalette(other);
}

TEST_F(WindowPalette, ActivationTakesBackASystemPaletteWithoutStaticColours) {
  struct Case {
    unsigned use;
    bool realized;
  };
  const Case cases[] = {
      {pcvideo::SYSPAL_NOSTATIC, true},
      {pcvideo::SYSPAL_STATIC, false},  // the window's colours come back by its own realize
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    pcvideo::ResetSystemPalette();
    pcvideo::SetSystemPaletteUse(nullptr, c.use);
    MakeWindowedDC();
    AnotherProgramTakesThePalette();
    PaintPending();
    GFX_appActivate(win, 1);
    EXPECT_EQ(GFX_staticColors, 0);
    EXPECT_EQ(OursInSystem(0, 255), c.realized ? 256 : 0);
    EXPECT_EQ(PaintPending(), c.realized);
    GFX_appActivate(win, 0);
    EXPECT_EQ(GFX_staticColors, 1);
    GFX_destroyDC(win);
    win = nullptr;
  }
}
