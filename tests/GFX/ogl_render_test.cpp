// Drawing through the bound table with the system's OpenGL (headless, llvmpipe): a clear and a
// triangle read back into a memory DC against a reference, the emulated window position, and
// a swap presented into a window's frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/init.h"
#include "GFX/ogl_context.h"
#include "GFX/ogl_entries.h"
#include "GFX/opengl.h"
#include "gfx_test_drivers.h"
#include "platform/opengl/wgl.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/present.h"

namespace {

constexpr GLenum kColorBufferBit = 0x4000, kTriangles = 0x0004, kRGBA = 0x1908, kUnsignedByte = 0x1401,
                 kViewport = 0x0BA2;

// Every test starts from a freshly reset library with the packed drivers registered. Canvas and
// Finish bracket the OpenGL part, so a context is gone before TearDown resets the library again.
class OpenGLRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the lines below and the test body are not run, while
    // TearDown still is.
    if (!platform::OpenGLAvailable()) GTEST_SKIP() << "no headless OpenGL (EGL and libGL) on this machine";
    gfxtest::ResetLibrary();
    GFX_registerPackedDrivers();
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    GFX_oglSetLoader(nullptr);
    GFX_oglSelectType(GFX_oglAuto);
  }
  void TearDown() override { gfxtest::ResetLibrary(); }

  // A 32-bit memory DC drawn by OpenGL, current.
  GFX_DC* Canvas(int width, int height) {
    GFX_DC* dc = GFX_createMemoryDC(width, height, 32, &PACK_pixelFormats[4]);
    // The ASSERT macros need a void function, so failures here are only recorded and a null DC is
    // handed back. Callers must ASSERT on the result before drawing.
    EXPECT_NE(dc, nullptr);
    if (!dc) return nullptr;
    EXPECT_EQ(GFX_oglCreateContext(dc, 0), 1);
    EXPECT_EQ(GFX_oglEffectiveType(), GFX_oglMicrosoft);
    EXPECT_EQ(GFX_oglMakeCurrent(dc), 1);
    glViewport(0, 0, width, height);
    return dc;
  }
  // Pixel (x, y) from the top of a 32-bit memory DC, as 0xRRGGBB.
  static uint32_t At(GFX_DC* dc, int x, int y) {
    const GFX_DC* r = GFX_recordOf(dc);
    // Rows are bytesPerLine bytes apart, so the row offset is added to the byte pointer before the
    // cast, and x then counts whole pixels. The mask drops the top byte, which holds no colour.
    return reinterpret_cast<const uint32_t*>(r->surface + size_t(y) * size_t(r->bytesPerLine))[x] & 0xFFFFFF;
  }
  static void Finish(GFX_DC* dc) {
    // The context is released before it is deleted, and the DC it was created on goes last.
    GFX_oglMakeCurrent(nullptr);
    GFX_oglDeleteContext(dc);
    GFX_destroyDC(dc);
  }
};

// The signed area test of one edge.
double Edge(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

TEST_F(OpenGLRender, ClearAndTriangleMatchTheReference) {
  const int w = 64, h = 48;
  GFX_DC* dc = Canvas(w, h);
  ASSERT_NE(dc, nullptr);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(kColorBufferBit);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, h, 0, -1, 1);  // y down, as the DC's rows
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const double tri[3][2] = {{8, 4}, {56, 20}, {20, 44}};
  glColor3f(1.0f, 1.0f, 0.0f);
  glBegin(kTriangles);
  for (const auto& v : tri) glVertex2d(v[0], v[1]);
  glEnd();
  // At reads the DC's own memory, so the swap has to come before any comparison.
  GFX_oglSwapBuffers(dc, 0);
  int inside = 0, checked = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Coverage is judged at pixel centres, hence the half.
      const double px = x + 0.5, py = y + 0.5;
      double d[3];
      for (int i = 0; i < 3; ++i) {
        const auto& a = tri[i];
        const auto& b = tri[(i + 1) % 3];
        // Dividing by the edge's length turns the area into a distance in pixels, positive on the
        // inner side for this vertex order. For the first edge, (8,4) to (56,20), the third vertex
        // gives 48 * 40 - 16 * 12 = 1728, over a length of about 50.6, so about 34 pixels.
        d[i] = Edge(a[0], a[1], b[0], b[1], px, py) / std::hypot(b[0] - a[0], b[1] - a[1]);
      }
      // Pixels within a pixel of an edge may fall either way.
      const bool in = d[0] > 1 && d[1] > 1 && d[2] > 1;
      const bool out = d[0] < -1 || d[1] < -1 || d[2] < -1;
      if (!in && !out) continue;
      ++checked;
      inside += in;
      EXPECT_EQ(At(dc, x, y), in ? 0xFFFF00u : 0x0000FFu) << x << "," << y;
    }
  }
  // These floors keep the loop from passing by skipping everything. The triangle covers 864
  // pixels, and at least 2304 of the 3072 must have been compared.
  EXPECT_GT(inside, 300);
  EXPECT_GT(checked, w * h * 3 / 4);
  Finish(dc);
}

TEST_F(OpenGLRender, EmulatedWindowPositionPlacesThePixel) {
  const int w = 32, h = 24;
  GFX_DC* dc = Canvas(w, h);
  ASSERT_NE(dc, nullptr);
  glClearColor(0, 0, 0, 1);
  glClear(kColorBufferBit);
  // Window coordinates count from the bottom row.
  struct Case {
    int x, y;
    uint8_t red;
  } cases[] = {{0, 0, 10}, {5, 7, 20}, {31, 23, 30}, {16, 0, 40}, {0, 23, 50}};
  GLint before[4];
  glGetIntegerv(kViewport, before);
  for (const Case& c : cases) {
    // Green and blue are never zero, so a drawn pixel always differs from the black background and
    // is counted below.
    const uint8_t pixel[4] = {c.red, 1, 2, 255};
    glWindowPos2iMESA(c.x, c.y);
    glDrawPixels(1, 1, kRGBA, kUnsignedByte, pixel);
  }
  GLint after[4];
  glGetIntegerv(kViewport, after);
  EXPECT_TRUE(std::equal(before, before + 4, after));  // the viewport comes back
  GFX_oglSwapBuffers(dc, 0);
  // The DC's rows run from the top, so y is mirrored: (5, 7) is read at row 24 - 1 - 7 = 16 and
  // expected as 0x140102.
  for (const Case& c : cases)
    EXPECT_EQ(At(dc, c.x, h - 1 - c.y), uint32_t(c.red) << 16 | 0x0102u) << c.x << "," << c.y;
  // Counting the whole surface catches stray pixels that the five lookups would miss.
  int lit = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) lit += At(dc, x, y) != 0;
  EXPECT_EQ(lit, int(std::size(cases)));
  // The float and array forms reach the same pixel.
  glClear(kColorBufferBit);
  const GLfloat where[2] = {9.0f, 3.0f};
  const uint8_t pixel[4] = {200, 100, 50, 255};
  glWindowPos2fvMESA(where);
  glDrawPixels(1, 1, kRGBA, kUnsignedByte, pixel);
  GFX_oglSwapBuffers(dc, 0);
  EXPECT_EQ(At(dc, 9, h - 1 - 3), 0xC86432u);
  Finish(dc);
}

TEST_F(OpenGLRender, SwapPresentsIntoTheWindowFrame) {
  // Only the address matters: it stands for the window in the calls below.
  int window = 0;
  pcvideo::SetClientSize(&window, 40, 30);
  GFX_DC* dc = GFX_createWindowedDC(&window);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(GFX_oglCreateContext(dc, GFX_oglDoubleBuffer | GFX_oglDepthBuffer), 1);
  ASSERT_EQ(GFX_oglMakeCurrent(dc), 1);
  struct Case {
    float r, g, b;
    uint32_t rgb;
  } cases[] = {{1, 0, 0, 0xFF0000}, {0, 1, 0.5f, 0x00FF80}, {0.25f, 0.5f, 1, 0x4080FF}};
  for (const Case& c : cases) {
    glClearColor(c.r, c.g, c.b, 1);
    glClear(kColorBufferBit);
    GFX_oglSwapBuffers(dc, 0);
    int w = 0, h = 0;
    const uint32_t* frame = pcvideo::WindowFrame(&window, &w, &h);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    // The four corners of the 40 by 30 frame, and 615 = 15 * 40 + 15 near its middle.
    for (int i : {0, 39, 40 * 29, 40 * 30 - 1, 615}) {
      const uint32_t p = frame[i] & 0xFFFFFF;
      for (int shift : {0, 8, 16})  // channels within rounding of the cleared colour
        EXPECT_LE(std::abs(int((p >> shift) & 255) - int((c.rgb >> shift) & 255)), 1) << i;
    }
  }
  GFX_oglMakeCurrent(nullptr);
  GFX_oglDeleteContext(dc);
  GFX_destroyDC(dc);
  pcvideo::ClearClientSize(&window);
}

TEST_F(OpenGLRender, SwapPacksIntoMemoryDCsOfEachDepth) {
  // Red 255, green 153, blue 51, as each depth's pixel.
  struct Case {
    int bits;
    const GFX_pixelFormat* format;
    // Channels are cut to their top bits, not rounded: at 16 bits, 255 >> 3 = 31, 153 >> 2 = 38
    // and 51 >> 3 = 6.
    uint32_t pixel;
  } cases[] = {
      {8, nullptr, 7u << 5 | 4u << 2 | 0u},
      {15, &PACK_pixelFormats[0], 31u << 10 | 19u << 5 | 6u},
      {16, &PACK_pixelFormats[1], 31u << 11 | 38u << 5 | 6u},
      {24, &PACK_pixelFormats[2], 0xFF9933u},
      {32, &PACK_pixelFormats[4], 0xFF9933u},
  };
  for (const Case& c : cases) {
    GFX_DC* dc = GFX_createMemoryDC(12, 5, c.bits, c.format);
    ASSERT_NE(dc, nullptr) << c.bits;
    ASSERT_EQ(GFX_oglCreateContext(dc, 0), 1) << c.bits;
    ASSERT_EQ(GFX_oglMakeCurrent(dc), 1) << c.bits;
    glViewport(0, 0, 12, 5);
    // 0.6 and 0.2 of 255 are 153 and 51, whole numbers, so the packed values can be compared
    // exactly.
    glClearColor(1.0f, 0.6f, 0.2f, 1.0f);
    glClear(kColorBufferBit);
    GFX_oglSwapBuffers(dc, 0);
    const GFX_DC* r = GFX_recordOf(dc);
    // Rounded up to whole bytes, so 15 bits take (15 + 7) / 8 = 2.
    const int bytes = (c.bits + 7) / 8;
    for (int y : {0, 4})
      for (int x : {0, 11}) {
        const uint8_t* p = r->surface + size_t(y) * size_t(r->bytesPerLine) + size_t(x * bytes);
        uint32_t v = 0;
        // The lowest byte comes first: 33 99 FF in memory reads as 0xFF9933.
        for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
        if (c.bits == 32) v &= 0xFFFFFF;
        EXPECT_EQ(v, c.pixel) << c.bits << " bits at " << x << "," << y;
      }
    Finish(dc);
  }
}
