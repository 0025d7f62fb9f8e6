// One scene drawn through ACCEL8 .. ACCEL32 into the simulated card's memory equals the same
// scene drawn by the packed driver on a memory context: once with every entry of the accelerator
// (accelerated spans, lines, rectangles, patterns, scan lists, trapezoids, images, copies), once with a
// driver file that has no drawing entry at all (every shape through the software fallbacks).
#include <cstring>

#include "GFX/blit.h"
#include "GFX/ellipse.h"
#include "GFX/palette.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "accel_test_support.h"

using namespace acceltest;

namespace {

class AccelScene : public Accel {
 protected:
  static void Draw(GFX_DC* dc) {
    auto colour = [dc](int i, int r, int g, int b) {
      return dc->bitsPerPixel == 8 ? uint32_t(i) : GFX_packColor(&dc->pixelFormat, r, g, b);
    };
    GFX_clearDevice();
    GFX_setColor(colour(1, 20, 40, 80));
    GFX_fillRectClipped(0, 0, 640, 480);
    GFX_setColor(colour(2, 200, 40, 40));
    GFX_fillRectClipped(30, 20, 300, 200);
    GFX_setColor(colour(3, 40, 200, 60));
    GFX_fillEllipse(200, 100, 500, 400);
    GFX_setColor(colour(4, 250, 250, 250));
    for (int i = 0; i < 20; ++i) GFX_lineCoord(10 + i * 30, 470, 630 - i * 15, 10 + i * 7);
    const int32_t star[] = {320, 40, 380, 220, 560, 240, 400, 330, 460, 470,
                            320, 380, 180, 470, 240, 330, 80,  240, 260, 220};
    GFX_setColor(colour(5, 250, 200, 0));
    GFX_fillPolygon(10, star, 0, 0);
    GFX_setPenSize(3, 5);
    GFX_setColor(colour(6, 0, 220, 220));
    GFX_ellipse(100, 300, 620, 460);
    GFX_setPenSize(0, 0);
    // An opaque bitmap pattern.
    const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    GFX_setPenBitmapPattern(pattern);
    GFX_setBackColor(colour(8, 10, 10, 10));
    GFX_setPenStyle(1);
    GFX_fillRectClipped(400, 20, 600, 90);
    GFX_setPenStyle(0);
    // A monochrome image, partly clipped away.
    uint8_t image[4 * 24];
    for (int i = 0; i < int(sizeof image); ++i) image[i] = uint8_t(i * 37 + 11);
    GFX_setColor(colour(9, 255, 128, 0));
    GFX_setClipRect(0, 0, 630, 470);
    GFX_putMonoImage(GFX_getCurrentDC(), 610, 440, 4, 24, image);
    GFX_setClipRect(0, 0, 640, 480);
    // A copy within the screen, overlapping its source.
    GFX_DC* self = GFX_getCurrentDC();
    GFX_bitBlt(self, self, 20, 10, 220, 150, 60, 40, 0);
    // XOR over everything drawn so far.
    GFX_setWriteMode(3);
    GFX_setColor(colour(7, 255, 255, 255));
    GFX_fillRectClipped(250, 150, 400, 260);
    GFX_setWriteMode(0);
  }

  // Draws the scene through the accelerated mode and on a packed memory context; returns the
  // rows that differ (and the first of them).
  int Compare(int mode, int bits, int format, int* first) {
    GFX_DC* display = Display(mode);
    EXPECT_NE(display, nullptr);
    if (!display) return -1;
    Draw(display);
    GFX_DC* memory = GFX_createMemoryDC(640, 480, bits, format < 0 ? nullptr : &PACK_pixelFormats[format]);
    EXPECT_NE(memory, nullptr);
    GFX_makeCurrentDC(memory);
    Draw(memory);
    const int rowBytes = 640 * ((bits + 7) / 8);
    int differing = 0;
    *first = -1;
    for (int y = 0; y < 480; ++y)
      if (std::memcmp(VRAM() + y * display->bytesPerLine, memory->surface + y * memory->bytesPerLine,
                      size_t(rowBytes)) &&
          differing++ == 0)
        *first = y;
    EXPECT_NE(VRAM()[100 * display->bytesPerLine + 100 * ((bits + 7) / 8)], 0);  // something was drawn
    GFX_makeCurrentDC(nullptr);
    GFX_destroyDC(memory);
    GFX_destroyDC(display);
    return differing;
  }
};

constexpr struct {
  int mode, bits, format;
} kDepths[] = {{19, 8, -1}, {34, 15, 0}, {49, 16, 1}, {64, 24, 2}, {79, 32, 4}};

TEST_F(AccelScene, AcceleratedEachDepthMatchesThePackedDriver) {
  for (const auto& c : kDepths) {
    SCOPED_TRACE(c.mode);
    Card(StandardModes());
    const int drawing = Sim().Calls(0x2B8) + Sim().Calls(0x2D0) + Sim().Calls(0x2FC);
    int first = -1;
    EXPECT_EQ(Compare(c.mode, c.bits, c.format, &first), 0) << "first at row " << first;
    // The accelerator drew spans, lines, rectangles and the copy.
    EXPECT_GT(Sim().Calls(0x2B8), 0);
    EXPECT_GT(Sim().Calls(0x2DC), 0);
    EXPECT_GT(Sim().Calls(0x2D0) + Sim().Calls(0x2FC), drawing);
  }
}

TEST_F(AccelScene, FallbacksOnlyEachDepthMatchesThePackedDriver) {
  for (bool access : {true, false}) {
    for (const auto& c : kDepths) {
      SCOPED_TRACE(c.mode);
      SCOPED_TRACE(access ? "direct access" : "wait for idle");
      Card(StandardModes());
      // No drawing entry: every shape goes through the software fallbacks.
      for (uint32_t offset = 0x29C; offset <= 0x324; offset += 4) layout_.entries.erase(offset);
      for (uint32_t offset : {0x224u, 0x22Cu, 0x234u, 0x23Cu}) layout_.entries.erase(offset);
      if (!access) layout_.entries.erase(0x294), layout_.entries.erase(0x298);
      WriteDriver();
      int first = -1;
      EXPECT_EQ(Compare(c.mode, c.bits, c.format, &first), 0) << "first at row " << first;
      EXPECT_EQ(Sim().Calls(0x2B8), 0);
      EXPECT_GT(access ? Sim().accessEnables : Sim().idleWaits, 0);
      EXPECT_EQ(Sim().accessEnables, Sim().accessDisables);
      EXPECT_EQ(GFX_reradoAccessNest, -1);
    }
  }
}

}  // namespace
