// A screen fixture for the front end: its own application on an 800 x 600 memory DC (16 bits
// 5:6:5, or 8 with a palette) with a focused window, driven through the framework's callbacks on
// the injected clock, in a fresh current directory.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "pexal/quarn_root.h"
#include "pexal/quarn_test_app.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "platform/win32/window.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace pexaltest {

inline LRESULT ScreenProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class QuarnScreen : public ::testing::Test {
 protected:
  testsupport::TempDir dir{true};  // the front end's current directory, made before the application
  int bits = 16;                   // of the screen, set by a derived fixture's constructor
  platform::FakeClock clock{1000};
  QuarnTestApp* app = nullptr;
  GFX_DC* screen = nullptr;
  HWND window = nullptr;
  GFX_pixelFormat format{};  // of the screen

  void SetUp() override {
    platform::SetClock(&clock);
    platform::ResetMessageQueue();
    WNDCLASSA wc;
    wc.lpfnWndProc = ScreenProc;
    wc.lpszClassName = "QuarnScreen";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "QuarnScreen", "screen", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    GFX_exit();
    GM_resetState();
    GFX_resetDriverTable();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    GFX_resultCode = grOK;
    GFX_DC layout{};  // 5:6:5
    const uint32_t sizes[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    for (int i = 0; i < 8; ++i) layout.channelSizes[i] = sizes[i];
    GFX_computePixelFormat(&layout);
    screen = GFX_createMemoryDC(800, 600, bits, bits == 8 ? nullptr : &layout.pixelFormat);
    ASSERT_NE(screen, nullptr);
    gm.dc = gm.displayDC = screen;
    gm.backDC = nullptr;
    gm.mainWindow = window;
    app = new QuarnTestApp;
    app->SetSoundOn(false);
    app->SetStartWindowed(true);  // the main window is gm.mainWindow
    app->StartGraphics();
    GFX_makeCurrentDC(screen);
    GFX_clearDevice();
    GFX_getPixelFormat(screen, &format);
    // The screens' captions and pictures come from the front end's archives of the built game
    // directory (those that exist).
    QPKAPI::Init(10, 1);
    if (const char* game = std::getenv("QUARN_GAME_DIR"))
      for (const char* lib : {"fonts.qpk", "over.qpk", "over2.qpk", "clana.qpk", "hub.qpk"})
        QPKAPI::LogLib((std::string(game) + "/" + lib).c_str());
  }

  void TearDown() override {
    app->SetSoundOn(false);
    app->SuspendGraphics();
    delete app;
    Gadget::ReapDestroyed();
    GadBitmap::ReleaseCache();  // the pictures of this test go with its display
    gm.dc = gm.displayDC = nullptr;
    gm.mainWindow = nullptr;
    GFX_exit();
    GM_resetState();
    DestroyWindow(window);
    UnregisterClassA("QuarnScreen", nullptr);
    platform::SetClock(nullptr);
    QPKAPI::Init(2, 1);
  }

  QuarnRoot& Root() { return *static_cast<QuarnRoot*>(app->GetRoot()); }

  // The names of the root's children, first to last.
  std::vector<std::string> Children() {
    std::vector<std::string> names;
    for (Gadget* g = Root().FirstChild(); g; g = g->NextSibling()) names.push_back(g->GetName());
    return names;
  }

  void Frame(uint32_t ms = 16) {
    clock.Advance(ms);
    GameApp::OnGameLogic();
    if (app->IsGraphicsShown() && app->GetRoot()) GameApp::OnDraw();
  }
};

}  // namespace pexaltest
