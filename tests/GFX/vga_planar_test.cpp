// The planar drawing routines of VGAX and VGA4: one scene drawn through the library on each VGA
// display, read back from the machine's planes, equals the same scene on an 8-bit packed memory
// context pixel for pixel; and the routines' register conventions and edge cases.
#include <algorithm>
#include <cstring>
#include <vector>

#include "GFX/blit.h"
#include "GFX/ellipse.h"
#include "GFX/pages.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "GFX/drivers/vga/vga4.h"
#include "GFX/drivers/vga/vgax.h"
#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/palette.h"
#include "vga_test_support.h"

using namespace vgatest;

namespace {

// A row scan from x for a colour, and the x it should give.
struct ScanCase {
  int (*scan)(int x, int y, uint32_t color);
  int x;
  uint32_t color;
  int expected;
};

// The scene in colours 0..15, on the current context of the given size.
void DrawScene(GFX_DC* dc, int w, int h) {
  GFX_setColor(1);
  GFX_fillRectClipped(0, 0, w, h);
  for (int i = 0; i < 6; ++i) {  // rectangles starting and ending at every plane and bit
    GFX_setColor(uint32_t(2 + i));
    GFX_fillRectClipped(3 + 19 * i, 4 + i, 13 + 21 * i, 22);
  }
  GFX_setColor(12);
  GFX_fillRectClipped(w - 10, h - 20, w + 30, h + 30);  // clipped by the screen's edge
  GFX_setColor(5);
  for (int a = 0; a <= 12; ++a) GFX_lineCoord(40, 70, 40 + (a <= 6 ? 30 : 30 - 10 * (a - 6)), 70 - 5 * std::min(a, 6));
  GFX_setColor(6);
  GFX_lineCoord(2, 118, 78, 60);
  GFX_lineCoord(2, 60, 2, 118);
  GFX_lineCoord(77, 117, 3, 117);
  // Pen patterns, opaque and transparent.
  const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  GFX_setPenBitmapPattern(pattern);
  GFX_setColor(7);
  GFX_setBackColor(14);
  GFX_setPenStyle(1);
  GFX_fillRectClipped(81, 4, 111, 30);
  GFX_setPenStyle(2);
  GFX_setColor(15);
  GFX_fillRectClipped(101, 21, 131, 45);
  GFX_setPenStyle(0);
  // XOR twice leaves nothing; OR and AND leave their marks.
  GFX_setWriteMode(3);
  GFX_setColor(9);
  GFX_fillRectClipped(61, 30, 121, 40);
  GFX_lineCoord(10, 30, 70, 50);
  GFX_lineCoord(10, 30, 70, 50);
  GFX_fillRectClipped(61, 30, 121, 40);
  GFX_setWriteMode(2);
  GFX_setColor(8);
  GFX_fillRectClipped(135, 5, 157, 15);
  GFX_lineCoord(135, 20, 157, 27);
  GFX_setWriteMode(1);
  GFX_setColor(3);
  GFX_fillRectClipped(140, 10, 150, 35);
  GFX_setWriteMode(0);
  // Ellipses, outline and filled, even and odd sizes.
  GFX_setColor(10);
  GFX_ellipse(90, 50, 131, 81);
  GFX_setColor(11);
  GFX_fillEllipse(100, 60, 119, 75);
  GFX_setColor(13);
  GFX_ellipseCoord(140, 90, 12, 7);
  // A convex and an even-odd polygon.
  GFX_setColor(4);
  GFX_setPolygonType(0);
  const int32_t hexagon[] = {20, 78, 32, 82, 36, 96, 26, 104, 14, 100, 12, 86};
  GFX_fillPolygon(6, hexagon, 0, 0);
  GFX_setColor(14);
  GFX_setPolygonType(1);
  const int32_t star[] = {60, 72, 78, 116, 42, 88, 82, 88, 48, 116};
  GFX_fillPolygon(5, star, 0, 0);
  GFX_setPolygonType(0);
  // A mono image, cut by the right edge.
  const uint8_t smile[16] = {0x3C, 0x00, 0x42, 0x00, 0xA5, 0x00, 0x81, 0x00,
                             0xA5, 0x00, 0x99, 0x00, 0x42, 0x00, 0x3C, 0xFF};
  GFX_setColor(4);
  GFX_putMonoImage(dc, 85, 100, 2, 8, smile);
  GFX_putMonoImage(dc, w - 9, 60, 2, 8, smile);
  // Rows out and back in at odd columns; a saved rectangle put back after drawing over it.
  GFX_DC& d = GFX_currentDC;
  std::vector<uint8_t> image(64 * 20 + 64);
  d.r.dev.getImage(&d, 5, 3, 45, 23, 0, 0, 0, image.data(), 64);
  d.r.dev.putImage(&d, 1, 0, 41, 20, 111, 96, 0, image.data(), 64);
  d.r.dev.putImage(&d, 0, 0, 30, 10, 7, 100, 3, image.data(), 64);
  // (VGA4 saves and restores whole bytes: the rectangle's columns are a multiple of 8.)
  std::vector<uint8_t> saved(GFX_divotSize(dc, 8, 40, 32, 58));
  GFX_getDivot(dc, 8, 40, 32, 58, saved.data());
  GFX_setColor(15);
  GFX_fillRectClipped(0, 36, 40, 62);
  GFX_putDivot(dc, saved.data());
  // Copies within the context: byte-aligned with the source, and not.
  GFX_bitBlt(dc, dc, 8, 4, 60, 20, 16, 40, 0);
  GFX_bitBlt(dc, dc, 3, 60, 29, 75, 110, 3, 0);
  GFX_bitBlt(dc, dc, 40, 50, 70, 66, 43, 52, 3);
  GFX_bitBlt(dc, dc, 13, 80, 50, 92, 93, 84, 3);  // XOR, both ends at the same place in a byte
}

// The scene on an 8-bit memory context: its pixel values.
std::vector<int> PackedScene(int w, int h) {
  GFX_DC* mem = GFX_createMemoryDC(w, h, 8, nullptr);
  EXPECT_NE(mem, nullptr);
  GFX_DC* previous = GFX_makeCurrentDC(mem);
  DrawScene(mem, w, h);
  GFX_makeCurrentDC(previous);
  std::vector<int> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(mem->surface[y * mem->bytesPerLine + x]);
  GFX_destroyDC(mem);
  // The scene uses all but one of the colours, so no routine can pass by drawing nothing.
  std::vector<int> seen(out);
  std::sort(seen.begin(), seen.end());
  EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 15);
  return out;
}

// The first differing pixel, or -1.
int FirstDifference(const std::vector<int>& a, const std::vector<int>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return int(i);
  return -1;
}

TEST_F(VGA, SceneThroughVGAXEqualsPackedOnEveryPage) {
  GFX_DC* dc = Start(6);
  ASSERT_NE(dc, nullptr);
  const int w = 320, h = 200;
  const std::vector<int> reference = PackedScene(w, h);
  for (int page : {0, 3}) {
    GFX_setActivePage(dc, page);
    DrawScene(dc, w, h);
    std::vector<int> shown;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) shown.push_back(PixelX(x, y, 16000u * uint32_t(page)));
    const int first = FirstDifference(reference, shown);
    EXPECT_EQ(first, -1) << "page " << page << " pixel " << first % w << ", " << first / w << ": "
                         << (first >= 0 ? shown[size_t(first)] : 0) << " for "
                         << (first >= 0 ? reference[size_t(first)] : 0);
  }
  // Every routine left the registers as the next one expects them.
  EXPECT_EQ(V().gc[5], 0x40);
  EXPECT_EQ(V().gc[3], 0x00);
  EXPECT_EQ(V().gc[7], 0x0F);
  EXPECT_EQ(V().seqIndex, 2);
}

TEST_F(VGA, SceneThroughVGA4EqualsPacked) {
  struct Case {
    int mode, w, h, bytesPerLine;
  };
  for (const Case c : {Case{4, 640, 480, 80}, Case{0, 320, 200, 40}}) {
    GFX_DC* dc = Start(c.mode);
    ASSERT_NE(dc, nullptr) << c.mode;
    const std::vector<int> reference = PackedScene(c.w, c.h);
    GFX_makeCurrentDC(dc);
    DrawScene(dc, c.w, c.h);
    std::vector<int> shown;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) shown.push_back(Pixel4(x, y, c.bytesPerLine));
    const int first = FirstDifference(reference, shown);
    EXPECT_EQ(first, -1) << "mode " << c.mode << " pixel " << first % c.w << ", " << first / c.w << ": "
                         << (first >= 0 ? shown[size_t(first)] : 0) << " for "
                         << (first >= 0 ? reference[size_t(first)] : 0);
    EXPECT_EQ(V().gc[5], 0x00);
    EXPECT_EQ(V().gc[1], 0x00);
    EXPECT_EQ(V().gc[8], 0xFF);
    gfxtest::ResetLibrary();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
  }
}

TEST_F(VGA, SceneThroughVGA8IsTheChainedWindow) {
  GFX_DC* dc = Start(10);
  ASSERT_NE(dc, nullptr);
  const std::vector<int> reference = PackedScene(320, 200);
  GFX_makeCurrentDC(dc);
  DrawScene(dc, 320, 200);
  const uint8_t* window = M().Conventional() + pcvideo::kBankedWindow;
  std::vector<int> shown(window, window + 320 * 200);
  EXPECT_EQ(FirstDifference(reference, shown), -1);
  EXPECT_TRUE(V().Chained());
  EXPECT_EQ(dc->r.dev.getDefaultPalette, &VGA_getDefaultPalette);
}


// The model's planar logic: each write mode against latches loaded by a read.
TEST_F(VGA, ModelWriteAndReadModes) {
  pcvideo::VGAHardware& v = V();
  struct Case {
    const char* name;
    uint8_t mode, function, setReset, enable, bitMask, rotate, mapMask, data;
    uint8_t expected[4];
  };
  // Every plane holds 0x0F before the write; the latches load it.
  const Case cases[] = {
      {"0: data", 0, 0, 0, 0, 0xFF, 0, 0x0F, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
      {"0: bit mask keeps the latch", 0, 0, 0, 0, 0xF0, 0, 0x0F, 0xA5, {0xAF, 0xAF, 0xAF, 0xAF}},
      {"0: set/reset on planes 0, 1", 0, 0, 0x01, 0x03, 0xFF, 0, 0x0F, 0xA5, {0xFF, 0x00, 0xA5, 0xA5}},
      {"0: rotate then XOR", 0, 3, 0, 0, 0xFF, 4, 0x0F, 0x5A, {0xAA, 0xAA, 0xAA, 0xAA}},
      {"0: map mask", 0, 0, 0, 0, 0xFF, 0, 0x05, 0x00, {0x00, 0x0F, 0x00, 0x0F}},
      {"1: latches", 1, 3, 0, 0, 0x00, 0, 0x0F, 0x00, {0x0F, 0x0F, 0x0F, 0x0F}},
      {"2: colour bits", 2, 0, 0, 0, 0x3C, 0, 0x0F, 0x09, {0x3F, 0x03, 0x03, 0x3F}},
      {"2: OR", 2, 2, 0, 0, 0xFF, 0, 0x0F, 0x02, {0x0F, 0xFF, 0x0F, 0x0F}},
      {"3: data AND bit mask under set/reset", 3, 0, 0x0C, 0, 0xF0, 0, 0x0F, 0x3C, {0x0F, 0x0F, 0x3F, 0x3F}},
  };
  for (const Case& c : cases) {
    for (auto& plane : v.planes) plane[100] = 0x0F;
    v.gc[0] = c.setReset, v.gc[1] = c.enable, v.gc[3] = uint8_t(c.function << 3 | c.rotate);
    v.gc[5] = c.mode, v.gc[8] = c.bitMask, v.seq[2] = c.mapMask;
    v.Read(100);
    v.Write(100, c.data);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(v.planes[size_t(p)][100], c.expected[p]) << c.name << " plane " << p;
  }
  // Read mode 1: bits where every plane that counts matches the compare colour.
  v.planes[0][7] = 0xF0, v.planes[1][7] = 0xCC, v.planes[2][7] = 0x00, v.planes[3][7] = 0xFF;
  v.gc[5] = 0x08;
  v.gc[2] = 0x09, v.gc[7] = 0x0F;
  EXPECT_EQ(v.Read(7), 0x30);
  v.gc[7] = 0x01;  // only plane 0 counts
  EXPECT_EQ(v.Read(7), 0xF0);
  v.gc[7] = 0x00;  // nothing counts: every bit matches
  EXPECT_EQ(v.Read(7), 0xFF);
  v.gc[5] = 0x00, v.gc[4] = 1;
  EXPECT_EQ(v.Read(7), 0xCC);
}

TEST_F(VGA, UnchainedPixelsAndSpansTouchOnlyTheirPlanes) {
  ASSERT_NE(Start(6), nullptr);
  GFX_DC& d = GFX_currentDC;
  for (auto& plane : V().planes) std::fill(plane.begin(), plane.end(), 0);
  auto planeWrites = [] {
    std::vector<int> masks;
    for (const auto& w : V().trace)
      if (w.port == 0x3C5) masks.push_back(w.value);
    return masks;
  };
  d.colorValue = 0x77;
  d.writeMode = 0;
  V().trace.clear();
  VGAX_putPixel(5, 0);
  EXPECT_EQ(V().planes[1][1], 0x77);
  EXPECT_EQ(planeWrites(), std::vector<int>{0x02});
  int total = 0;
  for (const auto& plane : V().planes)
    for (uint8_t b : plane) total += b;
  EXPECT_EQ(total, 0x77);  // nothing else was written
  // Pixels 1 and 2 share one group: one byte under mask 0x06.
  V().trace.clear();
  VGAX_scanLine(3, 1, 3);
  EXPECT_EQ(planeWrites(), std::vector<int>{0x06});
  EXPECT_EQ(V().planes[1][240], 0x77);
  EXPECT_EQ(V().planes[2][240], 0x77);
  EXPECT_EQ(V().planes[0][240], 0x00);
  EXPECT_EQ(V().planes[3][240], 0x00);
  // Write modes on one pixel (plane 2, byte 0 of row 1).
  struct Case {
    uint32_t mode;
    uint8_t before, color, after;
  };
  for (const Case c : {Case{1, 0x3C, 0x0F, 0x0C}, Case{2, 0x30, 0x0F, 0x3F}, Case{3, 0xFF, 0x0F, 0xF0},
                       Case{0, 0xFF, 0x12, 0x12}}) {
    V().planes[2][80] = c.before;
    d.writeMode = c.mode;
    d.colorValue = c.color;
    VGAX_putPixel(2, 1);
    EXPECT_EQ(V().planes[2][80], c.after) << c.mode;
    EXPECT_EQ(VGAX_getPixel(2, 1), c.after);
  }
  d.writeMode = 0;
  EXPECT_EQ(VGAX_saveRectSize(&d, 1, 1, 33, 33), 1170u);
  EXPECT_EQ(VGAX_saveRectSize(&d, 4, 0, 8, 1), 22u);
}

// The dithered pixel reads the 8 x 8 matrix the other way round from the packed one.
TEST_F(VGA, UnchainedDitherReadsTheMatrixByColumnAndRow) {
  ASSERT_NE(Start(6), nullptr);
  GFX_DC& d = GFX_currentDC;
  const uint32_t rgb = GFX_palEntry(100, 170, 30);
  d.colorValue = rgb;
  const PACK8_ditherColor reference(rgb);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      VGAX_ditherPutPixel(x + 16, y);
      EXPECT_EQ(VGAX_getPixel(x + 16, y), reference.At(uintptr_t(y), x)) << x << ", " << y;
    }
  EXPECT_EQ(d.colorValue, rgb);
  // Rectangles and spans in the dithered colour mode are made of dithered pixels too.
  GFX_setColorMode(1);
  GFX_setColor(rgb);
  GFX_fillRectClipped(40, 10, 53, 21);
  for (int y = 10; y < 21; ++y)
    for (int x = 40; x < 53; ++x) ASSERT_EQ(VGAX_getPixel(x, y), reference.At(uintptr_t(y), x)) << x << ", " << y;
  GFX_setColorMode(0);
}

TEST_F(VGA, SixteenColourRowsSavedRectanglesAndScans) {
  ASSERT_NE(Start(4), nullptr);
  GFX_DC& d = GFX_currentDC;
  for (auto& plane : V().planes) std::fill(plane.begin(), plane.end(), 0);
  const uint8_t values[4] = {1, 2, 3, 4};
  for (int x = 0; x < 4; ++x) {
    d.colorValue = values[x];
    VGA4_beginPixel();
    VGA4_putPixel(x, 0);
    VGA4_endPixel();
  }
  struct RowCase {
    int dstX;
    std::vector<uint8_t> bytes;
  };
  for (const RowCase& c : {RowCase{0, {0x12, 0x34, 0xEE}}, RowCase{1, {0xE1, 0x23, 0x4E}}}) {
    std::vector<uint8_t> row(3, 0xEE);
    VGA4_getScanLine(&d, 0, 0, 4, row.data(), c.dstX, 0);
    EXPECT_EQ(row, c.bytes) << c.dstX;
  }
  EXPECT_EQ(V().gc[5], 0x00);
  // The row written back shifted by 9 under XOR with itself clears it.
  const uint8_t row[2] = {0x12, 0x34};
  VGA4_putScanLine(&d, 1, 9, 13, row, 0, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(VGA4_getPixel(9 + x, 1), values[x]);
  VGA4_putScanLine(&d, 1, 9, 13, row, 0, 3);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(VGA4_getPixel(9 + x, 1), 0u);
  // Saved rectangles: whole bytes; the size asks for 12 bytes the save never writes.
  EXPECT_EQ(VGA4_saveRectSize(&d, 0, 0, 16, 2), 34u);
  std::vector<uint8_t> buffer(34, 0xEE);
  VGA4_saveRect(&d, 0, 0, 16, 2, buffer.data());
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xEE), 12);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 6), (std::vector<uint8_t>{2, 0, 2, 0, 0, 0}));
  // Plane 3's rows first: pixel 3 (value 4) is plane 2's only bit.
  EXPECT_EQ(buffer[6 + 4], 0x10);
  d.colorValue = 9;
  VGA4_fillRect(0, 0, 16, 2);
  VGA4_restoreRect(&d, buffer.data());
  for (int x = 0; x < 4; ++x) EXPECT_EQ(VGA4_getPixel(x, 0), values[x]);
  EXPECT_EQ(V().seq[2], 0x0F);
  // Scans find the colour or its end, -1 or the row's end when there is none.
  const ScanCase scans[] = {
      {VGA4_scanRightForColor, 0, 3, 2},     {VGA4_scanRightForColor, 4, 3, 640}, {VGA4_scanLeftForColor, 639, 2, 1},
      {VGA4_scanLeftForColor, 0, 2, -1},     {VGA4_scanRightWhileColor, 4, 0, 640}, {VGA4_scanRightWhileColor, 0, 1, 1},
      {VGA4_scanLeftWhileColor, 600, 0, 3},  {VGA4_scanLeftWhileColor, -2, 0, -2}, {VGA4_scanRightForColor, 0, 17, 640},
  };
  for (const ScanCase& c : scans) EXPECT_EQ(c.scan(c.x, 0, c.color), c.expected) << c.x << " " << c.color;
  EXPECT_EQ(VGA4_scanRightForColor(0, 480, 0), 640);  // a row outside the screen has no pixels
  EXPECT_EQ(V().gc[2], 0x00);
  EXPECT_EQ(V().gc[5], 0x00);
}

}  // namespace
