// The full-screen OpenGL drivers run on a stand-in board library (platform/opengl/board_gl.h)
// through the library's loader: detection and the board's modes, each depth's display DC with
// its 2D drawing through the access brackets into the board's frame buffer, OpenGL drawing shown
// at the swap, palettes, swaps, focus and the return to the desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/ddraw.h"
#include "GFX/driver.h"
#include "GFX/drivers/opengl/ogl_driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/ellipse.h"
#include "GFX/init.h"
#include "GFX/ogl_context.h"
#include "GFX/ogl_entries.h"
#include "GFX/opengl.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/translate.h"
#include "GFX/windows_support.h"
#include "gfx_test_drivers.h"
#include "platform/opengl/board_gl.h"
#include "platform/rerado/config.h"
#include "platform/win32/message.h"
#include "platform/win32/module.h"

namespace fsogl_board_test {

namespace rd = platform::rerado;
constexpr char kClass[] = "FullScreenOpenGLTestWindow";
constexpr char kBoardName[] = "QuarnBoard3D";

// The board's 640 x 480 modes, two pages each, with lines longer than the width so that the
// line length is seen to be the board's.
std::vector<platform::BoardMode> BoardModes() {
  return {
      {640, 480, 8, 704, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {640, 480, 16, 1408, 2, {5, 11, 6, 5, 5, 0, 0, 0}},
      {640, 480, 24, 2048, 2, {8, 16, 8, 8, 8, 0, 0, 0}},
      {640, 480, 32, 2816, 2, {8, 16, 8, 8, 8, 0, 8, 24}},
  };
}

const GFX_oglLoader kBoardLoader = {&platform::BoardLoadLibrary, &platform::BoardGetProcAddress,
                                    &platform::BoardFreeLibrary, &GetModuleHandleA, 0};

int ModeOf(int width, int height, int bits) {
  for (int m = 0; m < GFX_modeCount; ++m) {
    int w, h, b;
    if (GFX_modeResolution(m, &w, &h, &b) && w == width && h == height && b == bits) return m;
  }
  return -1;
}

// Pixel (x, y) of one of the board's buffers in the mode set, bytes per pixel from the depth.
uint32_t BoardPixel(int which, int x, int y) {
  const platform::BoardMode* m = platform::Board().Mode();
  const uint8_t* p = platform::Board().Buffer(which) + size_t(y) * size_t(m->bytesPerLine);
  const int bytes = m->bitsPerPixel / 8;
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[x * bytes + i]) << (8 * i);
  return v;
}

class FullScreenOpenGL : public ::testing::Test {
 protected:
  HWND window = nullptr;

  void SetUp() override {
    gfxtest::ResetLibrary();
    platform::ResetMessageQueue();
    platform::InstallOpenGL();
    HMODULE gl = LoadLibraryA("OPENGL32.DLL");
    if (!gl) GTEST_SKIP() << "no system OpenGL library to stand behind the board's";
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, kClass, "test", WS_CAPTION, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    GFX_setMainWindow(window);
    rd::ReradoConfig c = rd::DefaultConfig();
    c.modes = {{640, 480, 8}, {640, 480, 16}, {640, 480, 24}, {640, 480, 32}};
    GFX_releaseReradoDraw();
    GFX_ddForgetModes();
    rd::SetConfig(c);
    platform::Board().Reset(kBoardName, BoardModes());
    GFX_oglUnload();
    GFX_oglSetLoader(&kBoardLoader);
    GFX_oglSelectType(GFX_oglAuto);
  }

  void TearDown() override {
    GFX_exit();
    GFX_oglUnload();
    GFX_oglSetLoader(nullptr);
    GFX_setMainWindow(nullptr);
    if (window) DestroyWindow(window);
    UnregisterClassA(kClass, nullptr);
    platform::ResetMessageQueue();
    rd::ResetConfig();
    platform::Board() = platform::BoardGL();
    gfxtest::ResetLibrary();
  }

  // The library started with the packed and OpenGL drivers on the board's mode of that depth,
  // and a display DC of it.
  static GFX_DC* Start(int bits) {
    GFX_resetDriverTable();
    GFX_registerPackedDrivers();
    if (GFX_registerOpenGLDrivers() != grOK) return nullptr;
    int id = -1, mode = ModeOf(640, 480, bits);
    if (GFX_init(&id, &mode, "") != 1) return nullptr;
    return GFX_createDisplayDC(-1, -1, 2, 0, -1);
  }
};

}  // namespace fsogl_board_test

using fsogl_board_test::BoardPixel;
using fsogl_board_test::FullScreenOpenGL;
using fsogl_board_test::ModeOf;

TEST_F(FullScreenOpenGL, DetectionEntersTheBoardsModesUnderItsName) {
  GFX_modeEntry table[GFX_modeCount];
  for (GFX_modeEntry& e : table) e = {GFX_noDriver, 0, 0};
  int id = 6, suggested = -1;
  ASSERT_EQ(FSOGL16_driver.detect(12, 255, &id, &suggested, table), 1);
  EXPECT_EQ(id, FSOGL_driverId);  // raised to 11: the board's capability word has bit 0x4
  EXPECT_EQ(FSOGL16_driver.driverId, FSOGL_driverId);
  EXPECT_STREQ(FSOGL16_driver.driverName, fsogl_board_test::kBoardName);
  const GFX_modeEntry& e = table[ModeOf(640, 480, 16)];
  EXPECT_EQ(e.driverSlot, 12);
  EXPECT_EQ(e.pages, 2);  // the board's page count
  EXPECT_EQ(e.flags, GFX_mode3DAccel);
  EXPECT_EQ(table[ModeOf(800, 600, 16)].driverSlot, GFX_noDriver);  // not a board mode
  EXPECT_EQ(table[ModeOf(640, 480, 15)].driverSlot, GFX_noDriver);
  // The probe loaded the library once and let it go again.
  EXPECT_EQ(platform::Board().loads, 1);
  EXPECT_EQ(platform::Board().frees, 1);
}

TEST_F(FullScreenOpenGL, EachDepthDrawsThroughItsBracketsIntoTheBoardsFrameBuffer) {
  struct Case {
    int bits;
    int boardMode;
    uint32_t expected;  // (200, 100, 50) as the board's format packs it; index 37 at 8 bits
  };
  const Case cases[] = {
      {8, 0, 37},
      {16, 1, (200u >> 3) << 11 | (100u >> 2) << 5 | (50u >> 3)},
      {24, 2, 0xC86432u},
      {32, 3, 0xC86432u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    platform::Board().Reset(fsogl_board_test::kBoardName, fsogl_board_test::BoardModes());
    GFX_DC* dc = Start(c.bits);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->kind, uint32_t(GFX_dcFullScreenGL));
    EXPECT_EQ(dc->driverWords[0], 9000u);
    EXPECT_EQ(dc->driverWords[1], 7000u);
    EXPECT_EQ(dc->bytesPerLine, fsogl_board_test::BoardModes()[size_t(c.boardMode)].bytesPerLine);
    EXPECT_EQ(dc->pageSize, (uint32_t(479 * dc->bytesPerLine) + 0xFFFF) & ~0xFFFFu);
    // The board's library is the one loaded, switched to the mode by its index, with the focus.
    EXPECT_EQ(GFX_oglLoaded(), 1);
    EXPECT_EQ(GFX_oglEffectiveType(), GFX_ogl3Dfx);
    EXPECT_EQ(platform::Board().modeSets, std::vector<int>{c.boardMode});
    EXPECT_EQ(platform::Board().focus, std::vector<int>{1});

    GFX_makeCurrentDC(dc);
    if (c.bits == 8)
      GFX_setColor(37);
    else
      GFX_setColorRGB(200, 100, 50);
    GFX_fillRectClipped(10, 20, 30, 25);
    // One bracket around many pixels: one access to the board.
    const int begins = platform::Board().accessBegins;
    dc->r.dev.beginPixel();
    for (int x = 40; x < 50; ++x) GFX_pixelCoordFast(x, 30);
    dc->r.dev.endPixel();
    EXPECT_EQ(platform::Board().accessBegins, begins + 1);
    EXPECT_EQ(platform::Board().accessBegins, platform::Board().accessEnds);
    EXPECT_EQ(platform::Board().openBuffer, -1);
    EXPECT_EQ(GFX_reradoAccessNest, -1);
    // The drawing is in the buffer behind the shown one, exactly where it was put.
    int wrong = 0;
    for (int y = 15; y < 35; ++y)
      for (int x = 5; x < 55; ++x) {
        const bool inRect = x >= 10 && x < 30 && y >= 20 && y < 25;
        const bool inRow = y == 30 && x >= 40 && x < 50;
        wrong += BoardPixel(1, x, y) != (inRect || inRow ? c.expected : 0u) ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(BoardPixel(0, 15, 22), 0u);  // nothing on the shown buffer

    // Destroying the display gives the mode back and unloads the board's library.
    GFX_makeCurrentDC(nullptr);
    EXPECT_EQ(GFX_destroyDC(dc), 1);
    EXPECT_EQ(platform::Board().restores, 1);
    EXPECT_EQ(GFX_oglLoaded(), 0);
    EXPECT_EQ(GFX_fullScreen, 0);
    GFX_exit();
  }
}

TEST_F(FullScreenOpenGL, DirectAccessToTheDisplayWhileAnotherDCIsCurrentDrawsIntoTheBoard) {
  GFX_DC* display = Start(8);
  ASSERT_NE(display, nullptr);
  uint32_t grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = GFX_palEntry(i, i, i);
  GFX_setPalette(display, grey, 256, 0);
  GFX_makeCurrentDC(display);
  GFX_setColor(9);
  GFX_fillRectClipped(0, 0, 8, 8);
  // The board shows that frame; the buffer behind it is now the other memory.
  GFX_oglSwapBuffers(display, 1);
  GFX_DC* memory = GFX_createMemoryDC(16, 16, 8, nullptr);
  ASSERT_NE(memory, nullptr);
  GFX_makeCurrentDC(memory);
  uint8_t* memorySurface = GFX_currentDC.surface;

  uint8_t source[4 * 4];
  for (int i = 0; i < 16; ++i) source[i] = uint8_t(100 + i);
  GFX_translateImage(display, 0, 0, 4, 4, 200, 100, 0, source, 4, 8, grey, nullptr);
  int wrong = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) wrong += BoardPixel(1, 200 + x, 100 + y) != uint32_t(100 + y * 4 + x) ? 1 : 0;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(BoardPixel(0, 200, 100), 0u);  // not on the shown frame
  // The current DC keeps its own pixels; the display points at the board's drawing buffer.
  EXPECT_EQ(GFX_currentDC.surface, memorySurface);
  EXPECT_EQ(display->surface, platform::Board().Buffer(1));
  GFX_makeCurrentDC(nullptr);
  GFX_destroyDC(memory);
}

TEST_F(FullScreenOpenGL, PaletteRealizeHandsRangeAndWaitFlagToTheBoard) {
  GFX_DC* dc = Start(8);
  ASSERT_NE(dc, nullptr);
  for (int i = 0; i < 256; ++i) GFX_setPaletteEntry(dc, i, i, 255 - i, i / 2);
  struct Case {
    int count, start, wait;
  };
  for (const Case& c : {Case{8, 16, 1}, Case{4, 0, 0}, Case{256, 0, -1}}) {
    GFX_realizePalette(dc, c.count, c.start, c.wait);
    ASSERT_FALSE(platform::Board().paletteCalls.empty());
    const auto& call = platform::Board().paletteCalls.back();
    EXPECT_EQ(call.start, c.start);
    EXPECT_EQ(call.count, c.count);
    EXPECT_EQ(call.wait, c.wait);
  }
  for (int i : {0, 16, 23, 255}) EXPECT_EQ(platform::Board().palette[i] & 0xFFFFFF, GFX_palEntry(i, 255 - i, i / 2));
}

TEST_F(FullScreenOpenGL, SwapsResizesAndFocusGoToTheBoard) {
  GFX_DC* dc = Start(16);
  ASSERT_NE(dc, nullptr);
  uint8_t* shown = platform::Board().Buffer(0);
  GFX_oglSwapBuffers(dc, 1);
  GFX_oglSwapBuffers(dc, 2);  // 2: do not wait
  EXPECT_EQ(platform::Board().swaps, (std::vector<int>{1, 0}));
  EXPECT_EQ(platform::Board().Buffer(0), shown);  // two flips: the first buffer is shown again
  // A full-screen OpenGL DC keeps its buffers when resized.
  EXPECT_EQ(GFX_oglResizeBuffers(dc), 0);
  EXPECT_EQ(dc->glBackDC, nullptr);
  // Switching away and back tells the board (an answer of 2: the library does not wait).
  GFX_setSuspendAppCallback([](GFX_DC*, int) { return 2; });
  GFX_deactivate();
  EXPECT_EQ(platform::Board().focus.back(), 0);
  SetActiveWindow(GFX_getFullScreenWindow());
  GFX_reactivate();
  EXPECT_EQ(platform::Board().focus.back(), 1);
  GFX_setSuspendAppCallback(nullptr);
}

TEST_F(FullScreenOpenGL, OpenGLDrawingIsShownByTheBoardAtTheSwap) {
  if (!platform::OpenGLAvailable()) GTEST_SKIP() << "no headless OpenGL (EGL and libGL) on this machine";
  constexpr GLenum kColorBufferBit = 0x4000, kScissorTest = 0x0C11;
  GFX_DC* dc = Start(32);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(GFX_oglCreateContext(dc, 0x2 | 0x10), 1);
  ASSERT_EQ(GFX_oglMakeCurrent(dc), 1);
  glViewport(0, 0, 640, 480);
  glClearColor(0.8f, 0.4f, 0.2f, 1.0f);
  glClear(kColorBufferBit);
  // A rectangle from OpenGL's bottom-left origin: x 10..39, y 20..59 from the bottom.
  glEnable(kScissorTest);
  glScissor(10, 20, 30, 40);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(kColorBufferBit);
  glDisable(kScissorTest);
  GFX_oglSwapBuffers(dc, 1);
  EXPECT_EQ(platform::Board().swaps, std::vector<int>{1});
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inRect = x >= 10 && x < 40 && y >= 480 - 60 && y < 480 - 20;
      wrong += (BoardPixel(0, x, y) & 0xFFFFFF) != (inRect ? 0x00FF00u : 0xCC6633u) ? 1 : 0;
    }
  EXPECT_EQ(wrong, 0);
  GFX_oglMakeCurrent(nullptr);
  GFX_oglDeleteContext(dc);
}
