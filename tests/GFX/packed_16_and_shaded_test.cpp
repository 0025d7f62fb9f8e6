// The 16-bit routines (spans, packing, saved rectangles, scans, transparent and doubled copies,
// shade-table pixels) and the 8-bit dithered, colour-index shaded and z-buffered routines on
// real memory contexts.
#include <cstring>
#include <string>
#include <vector>

#include "GFX/dither.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_direct.h"
#include "GFX/state.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

constexpr int32_t Fx(double v) { return int32_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }

class Packed16 : public Packed {
 protected:
  static void Clear(uint8_t byte = 0) {
    std::memset(Cur().surface, byte, size_t(Cur().bytesPerLine) * (Cur().maxY + 1));
  }
};

TEST_F(Packed16, SpansStoreOnlyTheirPixels) {
  Make(16, 2, 16, k565);
  // The first pixel whose address is 2 modulo 4.
  int x0 = 0;
  while ((reinterpret_cast<uintptr_t>(PACK_pixelAt<2>(Cur(), x0, 0)) & 3) != 2) ++x0;
  for (int n : {1, 2, 3, 4, 7}) {
    SCOPED_TRACE(n);
    Clear(0xEE);
    GFX_setColor(0x1234);
    Cur().r.active.scanLine(0, x0, x0 + n);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(At<2>(x, 0), x >= x0 && x < x0 + n ? 0x1234u : 0xEEEEu) << x;
    // Write modes combine pixel by pixel.
    GFX_setWriteMode(3);
    Cur().r.active.scanLine(0, x0 + n, x0);
    GFX_setWriteMode(0);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(At<2>(x, 0), x >= x0 && x < x0 + n ? 0u : 0xEEEEu) << x;
  }
}

TEST_F(Packed16, TwentyFourBitSourcesArePacked) {
  struct Case {
    int bits, format;
    uint8_t b0, b1, b2;
    uint32_t value;
  } cases[] = {
      {15, k555, 0xFF, 0xFF, 0xFF, 0x7FFF}, {16, k565, 0xFF, 0xFF, 0xFF, 0xFFFF},
      {15, k555, 0x07, 0x03, 0x07, 0},      {16, k565, 0x07, 0x03, 0x07, 0},
      {15, k555, 0x08, 0x10, 0x80, 0x4041}, {16, k565, 0x08, 0x10, 0x80, 0x8081},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " " + std::to_string(c.value));
    GFX_DC* dc = Make(4, 2, c.bits, c.format);
    const uint8_t image[6] = {c.b0, c.b1, c.b2, c.b0, c.b1, c.b2};
    GFX_pixelFormat rgb = Format(kRGB);
    Cur().r.more.translateImage(dc, 0, 0, 2, 1, 1, 1, 0, image, 6, 24, nullptr, &rgb);
    EXPECT_EQ(At<2>(1, 1), c.value);
    EXPECT_EQ(At<2>(2, 1), c.value);
    EXPECT_EQ(At<2>(0, 1), 0u);
    // Doubling a 24-bit bitmap packs the same way, each pixel twice on two rows.
    GFX_DC* src = GFX_createMemoryDC(1, 1, 24, &rgb);
    std::memcpy(src->surface, image, 3);
    GFX_makeCurrentDC(dc);
    Cur().r.dev.stretchBitmap2x2(dc, src, 0, 0, 1, 1, 2, 0, nullptr, 0);
    EXPECT_EQ(At<2>(2, 0), c.value);
    EXPECT_EQ(At<2>(3, 1), c.value);
    GFX_destroyDC(src);
  }
}

TEST_F(Packed16, DoublingAndTransparentCopiesOfTheSameDepth) {
  GFX_pixelFormat f = Format(k555);
  GFX_DC* src = GFX_createMemoryDC(2, 1, 15, &f);
  const uint16_t pixels[2] = {0x1234, 0x7C00};
  std::memcpy(src->surface, pixels, 4);
  GFX_DC* dc = Make(6, 3, 15, k555);
  Cur().r.dev.stretchBitmap2x2(dc, src, 0, 0, 2, 1, 1, 1, nullptr, 0);
  EXPECT_EQ(At<2>(1, 1), 0x1234u);
  EXPECT_EQ(At<2>(2, 2), 0x1234u);
  EXPECT_EQ(At<2>(3, 1), 0x7C00u);
  EXPECT_EQ(At<2>(4, 2), 0x7C00u);
  EXPECT_EQ(At<2>(5, 1), 0u);

  // The source key is compared whole: above 0xFFFF it never matches.
  Clear();
  Cur().r.more.srcTransBlt(dc, src, 0, 0, 2, 1, 0, 0, 0, 0x1234);
  EXPECT_EQ(At<2>(0, 0), 0u);
  EXPECT_EQ(At<2>(1, 0), 0x7C00u);
  Cur().r.more.srcTransBlt(dc, src, 0, 0, 2, 1, 0, 0, 0, 0x11234);
  EXPECT_EQ(At<2>(0, 0), 0x1234u);
  // The destination key takes its low 16 bits.
  Clear();
  *reinterpret_cast<uint16_t*>(PACK_pixelAt<2>(Cur(), 1, 0)) = 0x0042;
  Cur().r.more.dstTransBlt(dc, src, 0, 0, 2, 1, 0, 0, 0, 0xABCD0042);
  EXPECT_EQ(At<2>(0, 0), 0u);
  EXPECT_EQ(At<2>(1, 0), 0x7C00u);
  GFX_destroyDC(src);
}

TEST_F(Packed16, SavedRectanglesKeepWholeWords) {
  GFX_DC* dc = Make(10, 3, 16, k565);
  for (int x = 0; x < 10; ++x) *reinterpret_cast<uint16_t*>(PACK_pixelAt<2>(Cur(), x, 1)) = uint16_t(0x100 + x);
  std::vector<uint8_t> buffer(Cur().r.dev.saveRectSize(dc, 3, 1, 6, 2));
  Cur().r.dev.saveRect(dc, 3, 1, 6, 2, buffer.data());
  EXPECT_EQ(PACK_load<2>(buffer.data()), 8u);  // pixels 2 .. 5
  EXPECT_EQ(PACK_load<2>(buffer.data() + 8), 0x102u);
  EXPECT_EQ(PACK_load<2>(buffer.data() + 14), 0x105u);
  Clear();
  Cur().r.dev.restoreRect(dc, buffer.data());
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At<2>(x, 1), x >= 3 && x < 6 ? 0x100u + x : 0u) << x;
}

TEST_F(Packed16, RowScansStopAtTheContextsWidth) {
  Make(5, 1, 16, k565);  // rows are padded beyond the fifth pixel
  ASSERT_GT(Cur().bytesPerLine / 2, 5);
  Clear();
  *reinterpret_cast<uint16_t*>(PACK_pixelAt<2>(Cur(), 3, 0)) = 0x0777;
  const ScanCase cases[] = {
      {Cur().r.more.scanRightForColor, 0, 0x1234, 5},     {Cur().r.more.scanRightForColor, 0, 0xFFFF0777, 3},
      {Cur().r.more.scanRightWhileColor, 0, 0, 3},        {Cur().r.more.scanRightWhileColor, 4, 0, 5},
      {Cur().r.more.scanLeftForColor, 4, 0x0777, 3},      {Cur().r.more.scanLeftForColor, 2, 0x0777, -1},
      {Cur().r.more.scanLeftWhileColor, 4, 0, 3},         {Cur().r.more.scanLeftWhileColor, 2, 0, -1},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(c.scan(c.x, 0, c.color), c.expected) << c.x << " " << c.color;
}

TEST_F(Packed16, ShadedPixelsComeFromTheShadeTable) {
  Make(16, 4, 16, k565);
  uint32_t shade[8];
  for (int i = 0; i < 8; ++i) shade[i] = 0xABCD0000u + 0x111u * i;
  Cur().shadeTable = shade;
  // Index 5.75 writes entry 5's low 16 bits.
  Cur().r.more.cLine(Fx(1), Fx(1), Fx(5.75), Fx(4), Fx(1), Fx(5.75));
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(At<2>(x, 1), 0x555u) << x;
  // A line whose ends coincide draws one pixel in the first end's colour.
  Cur().r.more.cLine(Fx(8), Fx(2), Fx(2.5), Fx(8), Fx(2), Fx(7));
  EXPECT_EQ(At<2>(8, 2), 0x222u);
  EXPECT_EQ(At<2>(9, 2), 0u);
  // A trapezoid row from 10.0 to 14.0 with indices 2.0 to 6.0.
  GFX_DC& d = Cur();
  d.rasterY = 3, d.rasterLines = 1, d.rasterXA = Fx(10), d.rasterXB = Fx(14);
  d.rasterCA = Fx(2), d.rasterCB = Fx(6), d.rasterDxA = d.rasterDxB = d.rasterDcA = d.rasterDcB = 0;
  d.r.more.cScanLines();
  for (int x = 10; x < 14; ++x) EXPECT_EQ(At<2>(x, 3), shade[x - 8] & 0xFFFF) << x;
  EXPECT_EQ(At<2>(14, 3), 0u);
}

class Packed8Shaded : public Packed16 {};

TEST_F(Packed8Shaded, DitherIndices) {
  Make(16, 8);
  struct Case {
    uint32_t colour;
    int index;  // -1: by the threshold matrix
  } cases[] = {{0xFFFFFF, 235}, {0x000000, 20}, {0x333333, 20 + 1 + 6 + 36}, {0x190000, -1}, {0x000019, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Cur().colorValue = c.colour;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        Cur().r.dev.ditherPutPixel(x, y);
        // 25 (0x19) is level 0 with remainder 25: the next level where it exceeds the threshold
        // of row y, column x. The high byte steps by 1, the low one by 36.
        const int step = c.colour == 0x190000 ? 1 : 36;
        const int want = c.index >= 0 ? c.index : 20 + (25 > GFX_ditherTables.matrix8[y][x] ? step : 0);
        EXPECT_EQ(int(At(x, y)), want) << x << "," << y;
      }
  }
}

TEST_F(Packed8Shaded, DitheredSpansTrianglesAndImagesUseTheByteAddress) {
  Make(24, 16);
  auto expected = [](uint32_t colour, int x, int y) {
    const uintptr_t column = reinterpret_cast<uintptr_t>(PACK_pixelAt<1>(Cur(), x, y)) & 7;
    const uint8_t t = GFX_ditherTables.matrix8[y & 7][column];
    int index = 20, mul[3] = {1, 6, 36};
    for (int i = 0; i < 3; ++i) {
      const int v = int(colour >> (16 - 8 * i) & 255);
      index += mul[i] * (v / 51 + (v % 51 > t ? 1 : 0));
    }
    return index;
  };
  const uint32_t colour = 0x4080C0;
  GFX_setColorMode(1);
  GFX_setColor(colour);
  Cur().r.active.scanLine(2, 3, 20);
  for (int x = 3; x < 20; ++x) EXPECT_EQ(int(At(x, 2)), expected(colour, x, 2)) << x;
  // A triangle in the dithered mode goes through the dithered trapezoid.
  struct V {
    int32_t x, y;
  } a{Fx(2), Fx(4)}, b{Fx(22), Fx(4)}, c{Fx(2), Fx(15)};
  Cur().r.more.ditherTriangle(&a, &b, &c, 0, 0);
  int drawn = 0;
  for (int y = 4; y < 15; ++y)
    for (int x = 0; x < 24; ++x)
      if (At(x, y)) {
        ++drawn;
        EXPECT_EQ(int(At(x, y)), expected(colour, x, y)) << x << "," << y;
      }
  EXPECT_GT(drawn, 80);
  // The dithered line ignores the write mode.
  GFX_setColorMode(0);
  GFX_setWriteMode(3);
  GFX_setColorMode(1);
  GFX_setColor(colour);
  Cur().r.active.line(Fx(0), Fx(0), Fx(23), Fx(0));
  for (int x = 0; x < 24; ++x) EXPECT_EQ(int(At(x, 0)), expected(colour, x, 0)) << x;
  GFX_setColorMode(0);
  GFX_setWriteMode(0);

  // 24-bit images with red high: each source pixel dithered at its destination.
  GFX_DC* dc = &Cur();
  GFX_pixelFormat rgb = Format(kRGB);
  uint8_t image[3 * 8];
  for (int i = 0; i < 8; ++i) image[3 * i] = uint8_t(30 * i), image[3 * i + 1] = uint8_t(200 - 20 * i), image[3 * i + 2] = 77;
  Cur().r.more.translateImage(dc, 0, 0, 8, 1, 5, 9, 0, image, 24, 24, nullptr, &rgb);
  for (int i = 0; i < 8; ++i) {
    const uint32_t c24 = uint32_t(77) << 16 | uint32_t(200 - 20 * i) << 8 | uint32_t(30 * i);
    EXPECT_EQ(int(At(5 + i, 9)), expected(c24, 5 + i, 9)) << i;
  }
}

TEST_F(Packed8Shaded, ColourIndexTrapezoidRows) {
  Make(32, 4);
  GFX_DC& d = Cur();
  struct Case {
    const char* what;
    int32_t xa, xb, ca, cb;
    std::vector<uint8_t> row;  // pixels 8 .. 15
  } cases[] = {
      {"2.0 to 6.0 over 10.0 .. 14.0", Fx(10), Fx(14), Fx(2), Fx(6), {0, 0, 2, 3, 4, 5, 0, 0}},
      {"edges crossed: B's colour on the left", Fx(14), Fx(10), Fx(2), Fx(6), {0, 0, 6, 5, 4, 3, 0, 0}},
      {"ends round to the same pixel", Fx(10.2), Fx(10.4), Fx(2), Fx(6), {0, 0, 0, 0, 0, 0, 0, 0}},
      // A row 1.1 pixels wide with a colour change of almost 2^32: the step is held to what 32
      // bits carry, so the second pixel is one below the right end (-1 / 65536, index -1).
      {"narrow row, huge change", Fx(10.45), Fx(11.55), int32_t(0x80000000), 0x7FFF0000, {0, 0, 0, 0xFF, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    d.rasterY = 1, d.rasterLines = 2, d.rasterXA = c.xa, d.rasterXB = c.xb, d.rasterCA = c.ca, d.rasterCB = c.cb;
    d.rasterDxA = d.rasterDxB = d.rasterDcA = d.rasterDcB = 0;
    d.r.more.cScanLines();
    EXPECT_EQ(Row(1, 8, 16), c.row);
    EXPECT_EQ(Row(2, 8, 16), c.row);
    EXPECT_EQ(d.rasterY, 3);
    EXPECT_EQ(d.rasterLines, 2);  // left as it was
  }
}

TEST_F(Packed8Shaded, ZBufferedLinesAndRows) {
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    GFX_DC* dc = Make(32, 8);
    ASSERT_EQ(Cur().r.more.zBegin(dc, bits), 1);
    GFX_setColor(9);
    const int32_t z = 0x20000000;
    Cur().r.z.zLine(Fx(2), Fx(1), z, Fx(20), Fx(1), z);
    EXPECT_EQ(Row(1, 1, 4), (std::vector<uint8_t>{0, 9, 9}));
    GFX_setColor(4);
    Cur().r.z.zLine(Fx(2), Fx(1), z, Fx(20), Fx(1), z);  // equal depth: not drawn
    EXPECT_EQ(Row(1, 1, 4), (std::vector<uint8_t>{0, 9, 9}));
    Cur().r.z.zLine(Fx(2), Fx(1), z + 0x10000, Fx(20), Fx(1), z + 0x10000);
    EXPECT_EQ(Row(1, 1, 4), (std::vector<uint8_t>{0, 4, 4}));
    // A shaded z line whose ends coincide: one pixel, the first end's colour and depth.
    Cur().r.z.czLine(Fx(5), Fx(3), z, Fx(7), Fx(5), Fx(3), z + 0x1000000, Fx(30));
    EXPECT_EQ(Row(3, 4, 7), (std::vector<uint8_t>{0, 7, 0}));
    Cur().r.z.czLine(Fx(5), Fx(3), z, Fx(11), Fx(5), Fx(3), z, Fx(11));
    EXPECT_EQ(At(5, 3), 7u);  // the stored depth is the first end's: equal does not draw
  }
}

}  // namespace
