/*
 * Draws spans and lines through the routine tables of the current context and compares the
 * resulting pixels with expected values. A test makes a context, fills the raster fields or the
 * pen settings, calls one routine, and then reads the surface back through the helpers of the
 * packed test fixture. The span routines take no arguments: edges, colours, depth and per-line
 * steps all pass through the context's raster fields, which the call advances, so these have to be
 * set again before another call. The depth tests also hand the context a z-buffer that the test
 * itself owns.
 */
#include <map>

#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "packed_line_reference.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

// Converts to 16.16 by truncation, so F(2.4) is 157286, slightly below the exact 157286.4.
constexpr int32_t F(double v) { return int32_t(v * 65536); }
constexpr int32_t C(int byte) { return byte << 16; }  // a channel byte as 8.16

class PackedShading : public Packed {
 protected:
  // Flat spans of one RGB colour over an 8 x 8 block of an 8-bit context; the indexes drawn.
  std::map<int, int> DitherBlock(int r, int g, int b) {
    // With zero steps every line of the block has the same edges and colour, so differences
    // between pixels come from the dither thresholds alone.
    Make(8, 8);
    GFX_DC& d = Cur();
    d.rasterY = 0;
    d.rasterLines = 8;
    d.rasterXA = 0;
    // The right edge is exclusive: 0 to 8 fills columns 0 to 7.
    d.rasterXB = F(8);
    d.rasterDxA = d.rasterDxB = 0;
    d.rasterRA = d.rasterRB = C(r);
    d.rasterGA = d.rasterGB = C(g);
    d.rasterBA = d.rasterBB = C(b);
    d.rasterDrA = d.rasterDrB = d.rasterDgA = d.rasterDgB = d.rasterDbA = d.rasterDbB = 0;
    d.r.more.rgbScanLines();
    // An index that is never drawn gets no entry, so comparing whole maps also catches a stray
    // index that the expected counts don't list.
    std::map<int, int> counts;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ++counts[int(At(x, y))];
    return counts;
  }
};

TEST_F(PackedShading, DitherLevels) {
  struct Case {
    int r, g, b;
    // The expected indexes follow 20 + r + 6 * g + 36 * b, where each channel has a level from 0
    // to 5 in steps of 51. For blue 254 that is level 4 with a fraction of 50: the 63 thresholds
    // below 50 raise it to level 5 (20 + 180), and the remaining one leaves 20 + 144.
    std::map<int, int> counts;  // index -> pixels of the 64
  } cases[] = {
      {255, 255, 255, {{235, 64}}},
      {0, 0, 0, {{20, 64}}},
      {51, 102, 153, {{20 + 108 + 12 + 1, 64}}},  // exact levels never dither
      {50, 0, 0, {{21, 63}, {20, 1}}},            // only the threshold 50 keeps the lower level
      {1, 0, 0, {{21, 2}, {20, 62}}},             // only the thresholds 0 raise it
      {0, 0, 254, {{20 + 180, 63}, {20 + 144, 1}}},
      {0, 26, 0, {{26, 33}, {20, 31}}},  // fraction 26: 33 thresholds lie below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    EXPECT_EQ(DitherBlock(c.r, c.g, c.b), c.counts);
  }
}

TEST_F(PackedShading, StyledLinesRepeatEvery16Pixels) {
  struct Case {
    // Pixel x uses style bit (x + count) % 16, counted from the least significant bit. With 0x00FF
    // from 4, the first dash is therefore just four pixels long, x 0 to 3.
    uint32_t style, count;
    bool (*drawn)(int x);
  } cases[] = {
      {0x00FF, 0, [](int x) { return x % 16 < 8; }},  // dashes, not a solid line
      {0x0F0F, 0, [](int x) { return x % 8 < 4; }},
      {0x0001, 0, [](int x) { return x % 16 == 0; }},
      {0x8000, 0, [](int x) { return x % 16 == 15; }},
      {0x00FF, 4, [](int x) { return (x + 4) % 16 < 8; }},
      {0xFFFF, 9, [](int) { return true; }},
      {0x0000, 0, [](int) { return false; }},
  };
  Make(48, 2);
  Cur().r.dev.setColor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style << " from " << c.count);
    Paint([](int, int) { return 0; });
    Cur().r.dev.setLineStyle(c.style);
    Cur().r.dev.setLineStyleCount(c.count);
    Cur().r.more.stippleLine(0, 0, F(47), 0);
    // Both ends are drawn, so 0 to 47 is 48 pixels, and skipped pixels advance the count too: even
    // the all-zero style moves it by 48.
    EXPECT_EQ(Cur().lineStyleCount, c.count + 48);
    for (int x = 0; x < 48; ++x) ASSERT_EQ(At(x, 0), c.drawn(x) ? 1u : 0u) << x;
  }
  // A polyline continues its dashes across segments.
  Paint([](int, int) { return 0; });
  Cur().r.dev.setLineStyle(0x0F0F);
  Cur().r.dev.setLineStyleCount(0);
  Cur().r.more.stippleLine(0, F(1), F(9), F(1));
  // The first segment covers x 0 to 9 and leaves the count at 10. Starting this one at x 10 keeps
  // count and column equal, which is why one formula holds for the whole row.
  Cur().r.more.stippleLine(F(10), F(1), F(30), F(1));
  for (int x = 0; x <= 30; ++x) ASSERT_EQ(At(x, 1), x % 8 < 4 ? 1u : 0u) << x;
}

TEST_F(PackedShading, StyledLinesWriteTheWholeDevicePixel) {
  struct Case {
    // Device pixels are stored low byte first: at 24 bits 0x89ABCDEF becomes EF CD AB and its top
    // byte is dropped.
    int bits, format, bytes;
    uint32_t color;
  } cases[] = {{32, kARGB, 4, 0x89ABCDEF}, {24, kRGB, 3, 0x89ABCDEF}, {16, k565, 2, 0xABCD}, {8, -1, 1, 0xEF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Make(8, 2, c.bits, c.format);
    std::memset(Cur().surface, 0x11, size_t(Cur().bytesPerLine) * 2);
    Cur().r.dev.setColor(c.color);
    Cur().r.dev.setWriteMode(3);  // styled lines replace whatever the write mode
    // Bits 0 and 2 are set, so of the pixels 1, 2 and 3 the middle one is skipped and must keep
    // its 0x11 bytes. Pixels 0 and 4 are checked as neighbours outside the line.
    Cur().r.dev.setLineStyle(0x0005);
    Cur().r.more.stippleLine(F(1), F(1), F(3), F(1));
    const uint8_t* row = Cur().surface + Cur().bytesPerLine;
    for (int i = 0; i < 5 * c.bytes; ++i) {
      const int x = i / c.bytes;
      const bool drawn = x == 1 || x == 3;
      EXPECT_EQ(row[i], drawn ? uint8_t(c.color >> (8 * (i % c.bytes))) : 0x11) << i;
    }
  }
}

TEST_F(PackedShading, StyledLinesFollowTheReferenceRasteriser) {
  Make(40, 24);
  Cur().r.dev.setColor(1);
  // With every style bit set no pixel is skipped, so the drawn set is the bare path of the line.
  Cur().r.dev.setLineStyle(0xFFFF);
  CaseGenerator gen{99};
  for (int i = 0; i < 200; ++i) {
    // A shift of 14 puts the ends on quarter pixels in 16.16, which exercises the rounding of both
    // ends; the added 4 is one whole pixel of margin.
    int32_t x1 = (gen.Next(36 * 4) + 4) << 14, x2 = (gen.Next(36 * 4) + 4) << 14;
    const int32_t y1 = (gen.Next(20 * 4) + 4) << 14, y2 = (gen.Next(20 * 4) + 4) << 14;
    // Only the x values are swapped, so lines run left to right but may still climb or fall.
    if (x1 > x2) std::swap(x1, x2);
    Paint([](int, int) { return 0; });
    Cur().r.more.stippleLine(x1, y1, x2, y2);
    Pixels drawn;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x)
        if (At(x, y)) drawn.insert({x, y});
    ASSERT_EQ(drawn, ReferenceLine(x1, y1, x2, y2, false)) << x1 << " " << y1 << " " << x2 << " " << y2;
  }
}

TEST_F(PackedShading, ShadedPixelPacking) {
  struct Case {
    int bits, format;
    // For 565 the channels reduce to 2, 13 and 10, giving 0x1000 | 0x01A0 | 0x000A = 0x11AA; for
    // 555 they give 0x08CA.
    uint32_t pixel;
  } cases[] = {
      {32, kARGB, 0x00123456}, {32, kABGR, 0x00563412}, {32, kRGBA, 0x12345600}, {32, kBGRA, 0x56341200},
      {24, kRGB, 0x123456},    {24, kBGR, 0x563412},    {16, k565, (0x12 >> 3) << 11 | (0x34 >> 2) << 5 | 0x56 >> 3},
      {15, k555, (0x12 >> 3) << 10 | (0x34 >> 3) << 5 | 0x56 >> 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Make(4, 4, c.bits, c.format);
    // A zero-length line draws its one pixel in the start colour.
    Cur().r.more.rgbLine(F(1), F(2), C(0x12) + 0x7FFF, C(0x34), C(0x56), F(1), F(2), C(0xFF), 0, 0);
    uint32_t got = c.bits == 32 ? At<4>(1, 2) : c.bits == 24 ? At<3>(1, 2) : At<2>(1, 2);
    EXPECT_EQ(got, c.pixel);
    EXPECT_EQ(c.bits == 32 ? At<4>(2, 2) : 0u, 0u);
  }
}

TEST_F(PackedShading, ShadedLinesInterpolateFromTheFirstEnd) {
  Make(8, 4, 32, kARGB);
  Cur().r.more.rgbLine(0, F(1), 0, C(255), 0, F(3), F(1), C(255), C(255), C(90));
  EXPECT_EQ(At<4>(0, 1), 0x0000FF00u);
  // Three steps separate the ends, so red rises by 255 / 3 = 0x55 and blue by 90 / 3 = 0x1E per
  // pixel, while green stays at 255.
  EXPECT_EQ(At<4>(1, 1), 0x0055FF1Eu);
  EXPECT_EQ(At<4>(2, 1), 0x00AAFF3Cu);
  EXPECT_EQ(At<4>(3, 1), 0x00FFFF5Au);
  EXPECT_EQ(At<4>(4, 1), 0u);
}

TEST_F(PackedShading, ShadedSpans) {
  Make(16, 8, 32, kARGB);
  GFX_DC& d = Cur();
  struct Case {
    double xa, xb;
    // Edges round to the nearest pixel and the right one is exclusive. 2.4 and 2.6 become 2 and 3,
    // one pixel; 2.4 and 2.45 both become 2, an empty span; 9.5 and 3.2 become 10 and 3, seven
    // pixels from 3.
    int first, count;
  } cases[] = {{2.4, 2.6, 2, 1}, {2.4, 2.45, 0, 0}, {1, 5, 1, 4}, {9.5, 3.2, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xa << ".." << c.xb);
    std::memset(d.surface, 0, size_t(d.bytesPerLine) * 8);
    d.rasterY = 2;
    d.rasterLines = 2;
    d.rasterXA = F(c.xa);
    d.rasterXB = F(c.xb);
    d.rasterDxA = d.rasterDxB = 0;
    d.rasterRA = C(10), d.rasterRB = C(210);
    d.rasterGA = d.rasterGB = C(7);
    d.rasterBA = d.rasterBB = 0;
    d.rasterDrA = C(1), d.rasterDrB = 0;
    d.rasterDgA = d.rasterDgB = d.rasterDbA = d.rasterDbB = 0;
    d.r.more.rgbScanLines();
    // The call consumes its lines and leaves the fields ready for the next part of a polygon: two
    // lines at one red step each take edge A from 10 to 12.
    EXPECT_EQ(d.rasterLines, 0);
    EXPECT_EQ(d.rasterY, 4);
    EXPECT_EQ(d.rasterRA, C(12));
    for (int x = 0; x < 16; ++x) {
      const bool in = x >= c.first && x < c.first + c.count;
      ASSERT_EQ(At<4>(x, 2) != 0, in) << x;
    }
    if (c.count > 1) {
      // The span starts with the colour of its left end: edge B when the edges are reversed.
      const uint32_t startRed = c.xa <= c.xb ? 10 : 210;
      EXPECT_EQ(At<4>(c.first, 2) >> 16, startRed);
      EXPECT_EQ(At<4>(c.first, 3) >> 16, c.xa <= c.xb ? 11u : 210u);
    }
  }
}

// A z-buffer over the whole context and a column table of zero offsets, owned by the test (so
// marked as borrowed for the context's destroy).
struct ZSetup {
  // The context holds raw pointers into these vectors, so the struct has to outlive any drawing
  // that uses them. Attaching again with the other depth points the context at the other pair.
  std::vector<uint16_t> z16, x16;
  std::vector<uint32_t> z32, x32;
  void Attach(GFX_DC& d, int bits, uint32_t fill) {
    const int n = (d.maxX + 1) * (d.maxY + 1);
    d.flags |= GFX_flagZBorrowed;
    d.zBits = uint32_t(bits);
    d.zWidth = d.maxX + 1;
    if (bits == 16) {
      z16.assign(size_t(n), uint16_t(fill));
      x16.assign(size_t(d.maxX + 1), 0);
      d.zBuffer = z16.data();
      d.zXTable = x16.data();
    } else {
      z32.assign(size_t(n), fill);
      x32.assign(size_t(d.maxX + 1), 0);
      d.zBuffer = z32.data();
      d.zXTable = x32.data();
    }
  }
};

TEST_F(PackedShading, ZBufferedSpansDrawOnlyNearerPixels) {
  struct Case {
    int bits;
    // A larger depth is nearer. The 16-bit buffer compares and stores depth >> 15, the 32-bit one
    // the full value, where -1 is 0xFFFFFFFF and beats 5000.
    int32_t rasterZ;
    uint32_t stored;
    bool drawn;
  } cases[] = {
      {16, 100 << 15, 100, false},  // equal depth is not drawn
      {16, 101 << 15, 100, true},   {16, 99 << 15, 100, false},
      {32, 5000, 5000, false},      {32, 5001, 5000, true},
      {32, -1, 5000, true},  // compared unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, depth " << c.rasterZ);
    Make(8, 4, 32, kARGB);
    GFX_DC& d = Cur();
    ZSetup z;
    z.Attach(d, c.bits, c.stored);
    d.rasterY = 1;
    d.rasterLines = 1;
    d.rasterXA = F(2);
    d.rasterXB = F(5);
    d.rasterDxA = d.rasterDxB = 0;
    d.rasterRA = d.rasterRB = C(200);
    d.rasterZ = c.rasterZ;
    d.rasterDzDy = 3;
    (c.bits == 16 ? d.r.z16.rgbzScanLines : d.r.z32.rgbzScanLines)();
    EXPECT_EQ(At<4>(3, 1) != 0, c.drawn);
    EXPECT_EQ(d.rasterZ, c.rasterZ + 3);
    // Entry 8 + 3 is column 3 of row 1, as rows are 8 entries wide.
    const uint32_t entry = c.bits == 16 ? z.z16[8 + 3] : z.z32[8 + 3];
    EXPECT_EQ(entry, c.drawn ? (c.bits == 16 ? uint32_t(c.rasterZ >> 15) : uint32_t(c.rasterZ)) : c.stored);
  }
}

TEST_F(PackedShading, FlatDitheredZSpansUseTheColourValue) {
  Make(8, 2, 8);
  GFX_DC& d = Cur();
  ZSetup z;
  z.Attach(d, 32, 10);
  z.x32 = {0, 0, 0, 0, 20, 0, 0, 0};  // column 4's plane offset
  // Assigning to the vector may move its storage, so the pointer is taken again.
  d.zXTable = z.x32.data();
  // 35 lies between the plain depth 20 and the offset depth 20 + 20 = 40, so column 4 is drawn
  // only if its offset takes part in the comparison.
  z.z32[4] = 35;
  d.r.dev.setColor(0xFFFFFF);
  d.rasterY = 0;
  d.rasterLines = 1;
  d.rasterXA = F(1);
  d.rasterXB = F(6);
  d.rasterDxA = d.rasterDxB = 0;
  d.rasterRA = d.rasterRB = d.rasterGA = d.rasterGB = d.rasterBA = d.rasterBB = 0;  // ignored
  d.rasterZ = 20;
  d.r.z32.zDitherScanLines();
  EXPECT_EQ(Row(0, 0, 7), (std::vector<uint8_t>{0, 235, 235, 235, 235, 235, 0}));
  EXPECT_EQ(z.z32[4], 40u);
  d.r.dev.setColor(0x000000);
  // The previous call advanced the line, the line count and the depth; the edges have zero steps
  // and can stay.
  d.rasterY = 0;
  d.rasterLines = 1;
  d.rasterZ = 30;  // nearer than the stored 20, but column 4 gives 50 against 60
  z.z32[4] = 60;
  d.r.z32.zDitherScanLines();
  EXPECT_EQ(Row(0, 0, 7), (std::vector<uint8_t>{0, 20, 20, 20, 235, 20, 0}));
}

TEST_F(PackedShading, ZBufferedLinesInterpolateDepth) {
  Make(8, 2, 8);
  GFX_DC& d = Cur();
  ZSetup z;
  z.Attach(d, 32, 100);
  d.r.dev.setColor(0xFFFFFF);  // white in the RGB colour form
  // Pixel 1 has depth 100, equal to the stored value, and is left out like pixel 0; drawing starts
  // at pixel 2.
  d.r.z32.zDitherLine(0, 0, 50, F(4), 0, 250);
  EXPECT_EQ(Row(0, 0, 6), (std::vector<uint8_t>{0, 0, 235, 235, 235, 0}));  // depths 50,100,150,200,250
  EXPECT_EQ(z.z32[3], 200u);
  // A 16-bit buffer keeps depth >> 15.
  z.Attach(d, 16, 3);
  // The depths are 2, 4 and 6 after the shift, against a stored 3, so the first pixel fails and
  // the last leaves 6.
  d.r.z16.rgbzLine(0, F(1), 2 << 15, C(255), C(255), C(255), F(2), F(1), 6 << 15, C(255), C(255), C(255));
  EXPECT_EQ(Row(1, 0, 3), (std::vector<uint8_t>{0, 235, 235}));
  EXPECT_EQ(z.z16[8 + 2], 6);
}

}  // namespace
