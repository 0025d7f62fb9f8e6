// A harness for screen tests of the gadget framework: the application started on an 8-bit
// memory DC that stands for the screen DC, the framework callbacks called with injected events,
// the injectable clock. A frame is the DC's pixels; a failing test saves it as a PNG named
// after the test in the working directory.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DazeVezuv/game_app.h"
#include "DazeVezuv/gadget.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/events.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/regions.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "platform/win32/present.h"

namespace dvtest {

// What the probes saw, in order.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A gadget that logs its events and, when asked, fills itself with a colour.
class Probe : public Gadget {
 public:
  Probe(const char* name, int x = 0, int y = 0, int w = 10, int h = 10) : Gadget(name) {
    SetLocalRect(GadRect(x, y, x + w, y + h));
    Show(true);
  }
  ~Probe() override { Log().push_back(std::string("delete ") + GetName()); }
  void Tick(uint32_t ms) override {
    lastMs = ms;
    Log().push_back(std::string("tick ") + GetName());
    if (onTick) onTick(this);
  }
  void Draw(const GadRect&) override {
    ++draws;
    if (!fill) return;
    SetColor(colour);
    FillRect(0, 0, Width(), Height());
  }
  void KeyDown(const KeyEvent& k) override {
    Log().push_back(std::string("key ") + GetName() + " " + std::to_string(k.GetChar()));
  }
  void MouseDown(int x, int y, int b) override { Note("down", x, y, b); }
  void MouseUp(int x, int y, int b) override { Note("up", x, y, b); }
  void MouseMove(int x, int y) override { Note("move", x, y, 0); }
  void MouseEnter() override {
    Gadget::MouseEnter();
    Log().push_back(std::string("enter ") + GetName());
  }
  void MouseLeave() override {
    Gadget::MouseLeave();
    Log().push_back(std::string("leave ") + GetName());
  }

  std::function<void(Probe*)> onTick;
  uint32_t lastMs = 0;
  int draws = 0;
  bool fill = false;
  GadColor colour{};

 private:
  void Note(const char* what, int x, int y, int b) {
    Log().push_back(std::string(what) + " " + GetName() + " " + std::to_string(x) + " " + std::to_string(y) +
                    (b ? " " + std::to_string(b) : std::string()));
  }
};

class TestApp : public GameApp {
 public:
  TestApp() : GameApp("test") {}
  using GameApp::StartGraphics;
  Gadget* CreateRootGadget() override {
    ++rootsMade;
    return makeRoot ? makeRoot() : GameApp::CreateRootGadget();
  }
  int32_t* DriverOptions() { return m_driverOptions; }
  void DrawMouseCursor() override {
    ++cursorDraws;
    GameApp::DrawMouseCursor();
  }
  int rootsMade = 0;
  int cursorDraws = 0;
  std::function<Gadget*()> makeRoot;  // a program's own root gadget, when set
};

class Screen : public ::testing::Test {
 protected:
  platform::FakeClock clock{1000};
  TestApp* app = nullptr;
  GFX_DC* screen = nullptr;

  void SetUp() override {
    platform::SetClock(&clock);
    platform::ResetMessageQueue();
    GFX_exit();
    GM_resetState();
    GFX_resetDriverTable();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    GFX_resultCode = grOK;
    screen = GFX_createMemoryDC(640, 480, ScreenBits(), ScreenBits() == 32 ? &PACK_pixelFormats[4] : nullptr);
    ASSERT_NE(screen, nullptr);
    gm.dc = gm.displayDC = screen;
    gm.backDC = nullptr;
    app = new TestApp;
    app->StartGraphics();
    app->SetCursorVisible(false);  // the tests that look at the arrow turn it on
    GFX_makeCurrentDC(screen);
    GFX_clearDevice();
    Log().clear();
  }

  void TearDown() override {
    if (HasFailure()) SaveFrame(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
    app->SuspendGraphics();
    delete app;
    Gadget::ReapDestroyed();
    gm.dc = gm.displayDC = nullptr;
    GFX_exit();
    GM_resetState();
    platform::SetClock(nullptr);
  }

  // The depth of the screen DC; fixtures that compare colours exactly use 32.
  virtual int ScreenBits() const { return 8; }

  Gadget& Root() { return *app->GetRoot(); }

  // One pass of the framework loop: the tick callback after ms milliseconds, then the draw.
  void Frame(uint32_t ms = 16) {
    clock.Advance(ms);
    GameApp::OnGameLogic();
    GameApp::OnDraw();
  }

  static void Key(int character, int scan, uint32_t modifiers = 0) {
    GFX_event e{};
    e.what = GFX_keyDownEvent;
    e.message = uint32_t(character) | uint32_t(scan) << 8;
    e.modifiers = modifiers;
    GameApp::OnKeyDown(&e);
  }

  // kind: 'd' down, 'u' up, 'm' move; bits 1 left, 4 right.
  static void Mouse(char kind, int x, int y, uint32_t bits = 1) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = bits;
    if (kind == 'd') GameApp::OnMouseDown(&e);
    if (kind == 'u') GameApp::OnMouseUp(&e);
    if (kind == 'm') GameApp::OnMouseMove(&e);
  }

  uint32_t Palette(int index) const {
    int r = 0, g = 0, b = 0;
    GFX_getPaletteEntry(screen, index, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  }
  // The screen pixel as 0x00RRGGBB (through the DC's palette at 8 bits).
  uint32_t Rgb(int x, int y) const {
    if (ScreenBits() == 8) return Palette(Index(x, y));
    const GFX_DC* rec = GFX_recordOf(screen);
    uint32_t v = 0;
    std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 4, 4);
    return v & 0xFFFFFFu;
  }
  int Index(int x, int y) const {
    const GFX_DC* rec = GFX_recordOf(screen);
    return rec->surface[size_t(y) * size_t(rec->bytesPerLine) + size_t(x)];
  }

  // The bounding box of the accumulated dirty area (empty box when there is none).
  GFX_box DirtyBox() const {
    const GFX_region* r = app->DirtyArea();
    if (!r || r->left >= r->right || r->top >= r->bottom) return GFX_box{0, 0, 0, 0};
    return GFX_box{r->left, r->top, r->right, r->bottom};
  }
  bool DirtyHas(int x, int y) const {
    const GFX_region* r = app->DirtyArea();
    return r && GFX_ptInRegion(x, y, r);
  }

  void SaveFrame(const std::string& path) const {
    std::vector<uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels[size_t(y) * 640 + size_t(x)] = Rgb(x, y);
    platform::WritePng(path, pixels.data(), 640, 480, 640 * 4);
  }
};

}  // namespace dvtest
