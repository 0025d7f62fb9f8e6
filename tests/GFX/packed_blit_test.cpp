// Copies between and inside real packed contexts through the shared blit routines: the
// overlap-safe copy, the doublings and the general stretch with palette and pixel-format
// translation.
#include <climits>
#include <cstring>
#include <vector>

#include "GFX/blit.h"
#include "GFX/dither.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

class Blit : public Packed {
 protected:
  static std::vector<uint8_t> Bytes(const GFX_DC* dc) {
    return std::vector<uint8_t>(dc->surface, dc->surface + size_t(dc->bytesPerLine) * (dc->maxY + 1));
  }
  static void Scribble(GFX_DC* dc) {
    uint8_t* p = dc->surface;
    for (size_t i = 0; i < size_t(dc->bytesPerLine) * (dc->maxY + 1); ++i) p[i] = uint8_t(i * 7 + i / 13);
  }
};

// A copy inside one context, in every direction and overlap, equals a copy through a
// temporary.
TEST_F(Blit, OverlappingCopyInsideOneDC) {
  struct Depth {
    int bits, format;
  } depths[] = {{8, -1}, {24, kRGB}, {32, kARGB}};
  for (const Depth& depth : depths) {
    const int b = depth.bits / 8;
    for (int dy : {-3, 0, 3})
      for (int dx : {-2, 0, 2, 9}) {
        SCOPED_TRACE(testing::Message() << depth.bits << " bits, move " << dx << "," << dy);
        GFX_DC* dc = Make(24, 20, depth.bits, depth.format);
        Scribble(dc);
        const std::vector<uint8_t> before = Bytes(dc);
        const int left = 4, top = 5, right = 14, bottom = 15;
        GFX_bitBlt(dc, dc, left, top, right, bottom, left + dx, top + dy, 0);
        std::vector<uint8_t> want = before;
        for (int y = top; y < bottom; ++y)
          std::memcpy(&want[size_t(y + dy) * dc->bytesPerLine + size_t(left + dx) * b],
                      &before[size_t(y) * dc->bytesPerLine + size_t(left) * b], size_t(right - left) * b);
        EXPECT_EQ(Bytes(dc), want);
        GFX_destroyDC(dc);
      }
  }
  // Rows 0..99 to 10..109 bottom-up reproduce the source.
  GFX_DC* dc = Make(8, 110, 8);
  Scribble(dc);
  const std::vector<uint8_t> before = Bytes(dc);
  PACK_bitBltDC(&Cur(), 0, 0, 8, 100, 0, 10, 0, 1, 0);
  const std::vector<uint8_t> after = Bytes(dc);
  ASSERT_EQ(after.size(), 880u);
  ASSERT_EQ(before.size(), 880u);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 800, after.begin() + 80));
}

// 8-bit sources: the nearest destination colour on 8-bit contexts, even at 1 x 2; the source
// colour packed on direct-colour ones. Scale 1.5 repeats columns 2, 1, 2, 1, ...
// Copies whose corners lie at the ends of int's range: the cuts to the clip rectangles are
// worked out in 64 bits, so a source moved that far right of the destination copies nothing
// and a source cut at the left moves its destination by the exact distance.
TEST_F(Blit, CopiesFromTheEndsOfTheIntRange) {
  GFX_DC* src = Make(40, 20, 8);
  Scribble(src);
  GFX_DC* dst = Make(40, 20, 8);
  struct Case {
    const char* name;
    int left, top, right, bottom, dstX, dstY;
    int copiedLeft, copiedTop, copiedRight, copiedBottom, atX, atY;  // an empty copy: right 0
  } cases[] = {
      {"left at INT_MIN, destination near INT_MAX", INT_MIN, 0, 30, 10, INT_MAX - 9, 0, 0, 0, 0, 0, 0, 0},
      {"top at INT_MIN, destination near INT_MAX", 0, INT_MIN, 10, 15, 0, INT_MAX - 4, 0, 0, 0, 0, 0, 0},
      {"the whole range, destination as far left", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0, 0, 40,
       20, 0, 0},
      {"the whole range in place", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, 0, 0},
      {"destination at INT_MIN", 0, 0, 40, 20, INT_MIN, INT_MIN, 0, 0, 0, 0, 0, 0},
      {"destination at INT_MAX", 0, 0, 40, 20, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0},
      {"source cut at the left", -2147483000, 0, 10, 5, -2147483000, 3, 0, 0, 10, 5, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(dst->surface, 0xEE, size_t(dst->bytesPerLine) * 20);
    GFX_bitBlt(dst, src, c.left, c.top, c.right, c.bottom, c.dstX, c.dstY, 0);
    std::vector<uint8_t> want(size_t(dst->bytesPerLine) * 20, 0xEE);
    for (int y = c.copiedTop; y < c.copiedBottom; ++y)
      for (int x = c.copiedLeft; x < c.copiedRight; ++x)
        want[size_t(y - c.copiedTop + c.atY) * dst->bytesPerLine + size_t(x - c.copiedLeft + c.atX)] =
            src->surface[size_t(y) * src->bytesPerLine + size_t(x)];
    EXPECT_EQ(Bytes(dst), want);
  }
  GFX_destroyDC(dst);
  GFX_destroyDC(src);
}

TEST_F(Blit, TranslatedStretchesFromEightBits) {
  uint32_t mine[256], theirs[256];
  for (int i = 0; i < 256; ++i) mine[i] = GFX_palEntry(i, 255 - i, (i * 5) & 255);
  for (int i = 0; i < 256; ++i) theirs[i] = mine[(i * 3 + 17) & 255];
  GFX_DC* src = Make(4, 2, 8);
  GFX_setPalette(src, theirs, 256, 0);
  const uint8_t pixels[8] = {0, 1, 2, 3, 200, 201, 202, 203};
  for (int y = 0; y < 2; ++y) std::memcpy(src->surface + y * src->bytesPerLine, pixels + 4 * y, 4);
  GFX_DC* dst = Make(12, 6, 8);
  GFX_setPalette(dst, mine, 256, 0);
  std::memset(dst->surface, 0, size_t(dst->bytesPerLine) * 6);
  // Through the core (which finds the palettes different), and straight into the shared
  // doubling, which compares them itself.
  for (bool core : {true, false}) {
    SCOPED_TRACE(core ? "core" : "shared doubling");
    std::memset(Cur().surface, 0, size_t(Cur().bytesPerLine) * 6);
    if (core) GFX_stretchBlt(dst, src, 0, 0, 4, 2, 1, 1, 5, 5);
    else PACK_stretchBlt1x2(&Cur(), src, 0, 0, 4, 2, 1, 1, src->palette, 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(At(1 + x, 1 + y), uint32_t((pixels[4 * (y / 2) + x] * 3 + 17) & 255));
  }

  // Into 32 bits at 1.5: each source colour packed, source columns 2, 1, 2, 1 wide.
  GFX_DC* wide = Make(12, 6, 32, kABGR);
  std::memset(wide->surface, 0, size_t(wide->bytesPerLine) * 6);
  Cur().r.dev.stretchBitmap(&Cur(), src, 0, 0, 4, 2, 0, 0, 0x18000, 0x18000, src->palette, 1);
  const int columns[6] = {0, 0, 1, 2, 2, 3}, rows[3] = {0, 0, 1};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint32_t e = theirs[pixels[4 * rows[y] + columns[x]]];
      EXPECT_EQ(At<4>(x, y), uint32_t(GFX_palBlue(e) << 16 | GFX_palGreen(e) << 8 | GFX_palRed(e))) << x << "," << y;
    }
  EXPECT_EQ(At<4>(6, 0), 0u);
  EXPECT_EQ(At<4>(0, 3), 0u);
}

// The nearest-colour table follows the palettes it was built from, whatever the same-format
// flag says: the shared doubling compares the palettes and the table is rebuilt for each new one.
TEST_F(Blit, TheTranslationTableFollowsThePalettes) {
  uint32_t grey[256], red[256];
  for (int i = 0; i < 256; ++i) grey[i] = GFX_palEntry(i, i, i), red[i] = GFX_palEntry(i, 0, 0);
  GFX_DC* src = Make(2, 1, 8);
  src->surface[0] = 100, src->surface[1] = 200;
  GFX_DC* dst = Make(4, 2, 8);
  uint32_t mixed[256];
  for (int i = 0; i < 128; ++i) mixed[i] = grey[2 * i], mixed[128 + i] = red[2 * i];
  GFX_setPalette(dst, mixed, 256, 0);
  for (auto [palette, expected] : {std::pair{grey, std::pair{50, 100}}, {red, {178, 228}}, {grey, {50, 100}}}) {
    GFX_setPalette(src, palette, 256, 0);
    PACK_stretchBlt2x2(&Cur(), src, 0, 0, 2, 1, 0, 0, src->palette, 1);
    EXPECT_EQ(At(0, 0), uint32_t(expected.first));
    EXPECT_EQ(At(3, 1), uint32_t(expected.second));
  }
}

// Direct-colour sources: channels widened from their own size, packed into the destination or
// dithered to the 8-bit cube; each source pixel read with its own width, never past its row.
TEST_F(Blit, TranslatedStretchesFromDirectColour) {
  GFX_pixelFormat f565 = Format(k565), f555 = Format(k555), fbgr = Format(kBGR);
  struct Case {
    const char* name;
    int bits;
    GFX_pixelFormat* format;
    std::vector<uint8_t> pixel;
    uint32_t argb;  // into ARGB
  } cases[] = {
      {"5:6:5 red", 16, &f565, {0x00, 0xF8}, 0x00F80000},
      {"5:5:5 green", 15, &f555, {0xE0, 0x03}, 0x0000F800},
      {"BGR (red in the low byte)", 24, &fbgr, {0x11, 0x22, 0x33}, 0x00112233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A caller-owned row of exactly three pixels.
    const size_t b = c.pixel.size();
    std::vector<uint8_t> row;
    for (int i = 0; i < 3; ++i) row.insert(row.end(), c.pixel.begin(), c.pixel.end());
    GFX_DC* src = GFX_createMemoryDCExt(3, 1, c.bits, c.format, int(3 * b), row.data(), nullptr);
    ASSERT_NE(src, nullptr);
    GFX_DC* dst = Make(8, 4, 32, kARGB);
    std::memset(dst->surface, 0, size_t(dst->bytesPerLine) * 4);
    GFX_stretchBlt(dst, src, 0, 0, 3, 1, 0, 0, 6, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(At<4>(x, y), c.argb) << x << "," << y;
    EXPECT_EQ(At<4>(6, 0), 0u);
    GFX_destroyDC(dst);
    GFX_destroyDC(src);
  }
  // Pure 5:6:5 red into 8 bits: red 248 dithers to cube red level 4 or 5, nothing else.
  std::vector<uint8_t> red = {0x00, 0xF8, 0x00, 0xF8};
  GFX_DC* src = GFX_createMemoryDCExt(2, 1, 16, &f565, 4, red.data(), nullptr);
  GFX_DC* dst = Make(4, 2, 8);
  Cur().r.dev.stretchBitmap2x2(&Cur(), src, 0, 0, 2, 1, 0, 0, nullptr, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint32_t v = At(x, y);
      EXPECT_TRUE(v == uint32_t(GFX_cubeBase + 4) || v == uint32_t(GFX_cubeBase + 5)) << v;
    }
  GFX_destroyDC(src);
  (void)dst;
}

// An 8-bit picture in the colour cube's entries goes to 32 bits and back unchanged, in each
// 32-bit layout.
TEST_F(Blit, EightToThirtyTwoAndBack) {
  uint32_t cube[256] = {};
  for (int b = 0; b < 6; ++b)
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r) cube[GFX_cubeBase + 36 * b + 6 * g + r] = GFX_palEntry(51 * r, 51 * g, 51 * b);
  for (int format : {kARGB, kABGR, kRGBA, kBGRA}) {
    SCOPED_TRACE(format);
    GFX_DC* eight = Make(16, 8, 8);
    GFX_setPalette(eight, cube, 256, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) eight->surface[y * eight->bytesPerLine + x] = uint8_t(GFX_cubeBase + (x * 13 + y * 29) % 216);
    const std::vector<uint8_t> before = Bytes(eight);
    GFX_DC* deep = Make(32, 16, 32, format);
    GFX_stretchBlt(deep, eight, 0, 0, 16, 8, 0, 0, 32, 16);  // doubled into 32 bits
    GFX_DC* back = Make(16, 8, 8);
    GFX_setPalette(back, cube, 256, 0);
    GFX_stretchBlt(back, deep, 0, 0, 32, 16, 0, 0, 16, 8);  // halved back to 8 bits
    EXPECT_EQ(Bytes(back), before);
    GFX_destroyDC(back);
    GFX_destroyDC(deep);
    GFX_destroyDC(eight);
  }
}

TEST_F(Blit, AShortScratchBufferGivesTheSamePicture) {
  GFX_DC* src = Make(40, 3, 24, kRGB);
  Scribble(src);
  GFX_DC* dst = Make(100, 6, 32, kARGB);
  Cur().r.dev.stretchBitmap(&Cur(), src, 0, 0, 40, 3, 0, 0, 0x28000, 0x20000, nullptr, 0);
  const std::vector<uint8_t> roomy = Bytes(dst);
  std::memset(dst->surface, 0, roomy.size());
  const uint32_t saved = GFX_scratchSize;
  GFX_scratchSize = 16;
  Cur().r.dev.stretchBitmap(&Cur(), src, 0, 0, 40, 3, 0, 0, 0x28000, 0x20000, nullptr, 0);
  GFX_scratchSize = saved;
  EXPECT_EQ(Bytes(dst), roomy);
}

// Stretches to and from 1- and 4-bit contexts go through their row copies, each pixel
// becoming the nearest colour of the destination.
TEST_F(Blit, StretchesToAndFromContextsBelowEightBits) {
  GFX_DC* src = Make(5, 3, 8);
  for (int i = 0; i < 256; ++i) src->palette[i] = GFX_palEntry(i, 255 - i, (i * 7) & 255);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) *PACK_pixelAt<1>(Cur(), x, y) = uint8_t(x * 50 + y * 20);
  for (int bits : {1, 4}) {
    SCOPED_TRACE(::testing::Message() << bits << " bits");
    GFX_DC* shallow = GFX_createMemoryDC(12, 8, bits, nullptr);
    ASSERT_NE(shallow, nullptr);
    const int n = bits == 1 ? 2 : 16;
    for (int i = 0; i < n; ++i) shallow->palette[i] = GFX_palEntry(i * 255 / (n - 1), i * 17 & 255, 128);
    GFX_makeCurrentDC(shallow);
    Cur().r.dev.stretchBitmap(&Cur(), src, 0, 0, 5, 3, 1, 1, 0x20000, 0x20000, nullptr, 0);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const uint32_t want = uint32_t(GFX_nearestEntry(src->palette[(x / 2) * 50 + (y / 2) * 20], shallow->palette, n));
        ASSERT_EQ(Cur().r.dev.getPixel(x + 1, y + 1), want) << x << ", " << y;
      }
    EXPECT_EQ(Cur().r.dev.getPixel(0, 0), 0u);  // outside the stretch
    EXPECT_EQ(Cur().r.dev.getPixel(11, 7), 0u);

    // And back onto a 32-bit context, 1 x 2.
    GFX_DC* deep = Make(12, 16, 32, kARGB);
    Cur().r.dev.stretchBitmap1x2(&Cur(), shallow, 1, 1, 11, 7, 0, 0, nullptr, 1);
    GFX_makeCurrentDC(shallow);
    std::vector<uint32_t> from;
    for (int y = 1; y < 7; ++y)
      for (int x = 1; x < 11; ++x) from.push_back(shallow->palette[Cur().r.dev.getPixel(x, y)]);
    GFX_makeCurrentDC(deep);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_EQ(At<4>(x, y) & 0xFFFFFF, from[size_t(y / 2) * 10 + x] & 0xFFFFFF) << x << ", " << y;
    GFX_makeCurrentDC(src);
  }
}

}  // namespace
