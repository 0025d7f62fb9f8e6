/*
 * Runs the dither functions over the matrix positions and compares their pixels with the threshold
 * tables, then checks the palette code: default entries, nearest match, reading and writing
 * entries, realizing and remapping. The dither and default palette tests need no set-up. The
 * fixture for the rest resets the library, registers five packed drivers and calls GFX_init before
 * each test, since these tests create memory DCs at those depths, and resets again afterwards so
 * that no registration carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GFX/dither.h"
#include "GFX/palette.h"
#include "gfx_test_drivers.h"

using namespace gfxtest;

TEST(Dither, CubeEndsAtEveryMatrixPosition) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(GFX_ditherPixel8(x, y, 255, 255, 255), 235);
      EXPECT_EQ(GFX_ditherPixel8(x, y, 0, 0, 0), 20);
      // 51, 102 and 153 are 1, 2 and 3 times 51, so the remainder is zero and no threshold can
      // lift them: 20 + 1 + 12 + 108 = 141 at all 64 positions.
      EXPECT_EQ(GFX_ditherPixel8(x, y, 51, 102, 153), 20 + 1 + 6 * 2 + 36 * 3);  // exact levels
      EXPECT_EQ(GFX_ditherPixel16(x, y, 255, 255, 255), 0xFFFF);  // the top bucket never rounds up
      EXPECT_EQ(GFX_ditherPixel15(x, y, 255, 255, 255), 0x7FFF);
    }
}

TEST(Dither, ThresholdsFollowTheMatrix) {
  // 25 = level 0 remainder 25: rounds up where the matrix value is below 25.
  int up = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool expect = GFX_ditherTables.matrix8[y][x] < 25;
      EXPECT_EQ(GFX_ditherPixel8(x, y, 25, 0, 0), expect ? 21 : 20) << x << "," << y;
      up += expect;
    }
  // The expected pixels above come from the library's own matrix, so these bounds check the matrix
  // itself: if all its values were equal, up would be 0 or 64.
  EXPECT_GT(up, 20);
  EXPECT_LT(up, 44);
  // 15/16 bits: (c & 7) against the 4 x 4 matrix; green of 16 bits against half of it.
  EXPECT_EQ(GFX_ditherPixel15(0, 0, 12, 0, 0), 2 << 10);  // 12 & 7 = 4 > 0
  EXPECT_EQ(GFX_ditherPixel15(1, 0, 12, 0, 0), 1 << 10);  // 4 > 4 is false
  EXPECT_EQ(GFX_ditherPixel16(0, 0, 0, 6, 0), 2 << 5);  // 6 & 3 = 2 > 0 >> 1
  EXPECT_EQ(GFX_ditherPixel16(0, 1, 0, 6, 0), 1 << 5);  // 2 > 6 >> 1 is false
}

TEST(Dither, TableRules) {
  const GFX_ditherTableSet& t = GFX_ditherTables;
  EXPECT_EQ(t.level6[255], 5);
  EXPECT_EQ(t.rem6[101], 50);
  EXPECT_EQ(t.rem5[248], 0);
  EXPECT_EQ(t.rem5[247], 7);
  // 250 & 7 is 2, yet the table must hold 0: 250 >> 3 is already 31, the highest 5-bit level, and
  // rounding up to 32 would spill into the next bit field.
  EXPECT_EQ(t.rem5[250], 0);
  EXPECT_EQ(t.rem6bit[252], 0);
  EXPECT_EQ(t.rem6bit[254], 0);
  EXPECT_EQ(t.rem6bit[251], 3);
  EXPECT_EQ(t.mul36[5], 180);
}

// From 20 on, most of these cases follow 20 + r + 6 * g + 36 * b with levels in steps of 51, so 26
// is 0,51,0. Entries 51, 86, 201 and 206 do not: by the formula 51 would be 51,255,0, but pure
// green is expected, so the formula alone cannot rebuild the palette.
TEST(DefaultPalette, Entries) {
  struct Case {
    int index, r, g, b;
  } cases[] = {
      {0, 0, 0, 0},       {6, 168, 84, 0},    {15, 252, 252, 252}, {17, 20, 20, 20},
      {20, 0, 0, 0},      {21, 51, 0, 0},     {26, 0, 51, 0},      {56, 0, 0, 51},
      {51, 0, 255, 0},    {86, 0, 255, 0},    {201, 0, 0, 255},    {206, 0, 0, 255},
      {235, 255, 255, 255}, {236, 64, 64, 44}, {247, 44, 48, 64},  {248, 84, 84, 84},
      {255, 252, 252, 252},
  };
  uint32_t pal[256];
  GFX_getDefaultPalette(pal);
  for (const Case& c : cases) EXPECT_EQ(pal[c.index], GFX_palEntry(c.r, c.g, c.b)) << c.index;
}

class Palettes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibrary();
    for (const char* name : {"PACK1.DRV", "PACK4.DRV", "PACK8.DRV", "PACK16.DRV", "PACK24.DRV"})
      ASSERT_EQ(GFX_registerDriver(name, MemoryDriver(name)), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
  }
  void TearDown() override { ResetLibrary(); }

  GFX_DC* Direct16() {
    GFX_DC fmt{};
    // Pairs of bit count and bit position for red, green and blue: 5 bits at 11, 6 at 5, 5 at 0.
    // GFX_computePixelFormat has to turn them into pixelFormat before the DC is created.
    const uint32_t sizes[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    for (int i = 0; i < 8; ++i) fmt.channelSizes[i] = sizes[i];
    GFX_computePixelFormat(&fmt);
    return GFX_createMemoryDC(4, 4, 16, &fmt.pixelFormat);
  }
};

TEST_F(Palettes, NearestColour) {
  GFX_DC* mono = GFX_createMemoryDC(8, 1, 1, nullptr);
  ASSERT_NE(mono, nullptr);
  GFX_setPaletteEntry(mono, 0, 0, 0, 0);
  GFX_setPaletteEntry(mono, 1, 255, 255, 255);
  EXPECT_EQ(GFX_nearestColor(mono, 250, 250, 250), 1u);
  EXPECT_EQ(GFX_nearestColor(mono, 100, 100, 100), 0u);
  uint32_t pal[4] = {GFX_palEntry(10, 0, 0), GFX_palEntry(0, 10, 0), GFX_palEntry(0, 10, 0), GFX_palEntry(5, 5, 0)};
  // The count of 3 hides the exact match at index 3. The entries left each differ from 5,5,0 by 5
  // in two channels, so they are equally near.
  EXPECT_EQ(GFX_nearestEntry(GFX_palEntry(5, 5, 0), pal, 3), 0);  // a tie: the lower index
  EXPECT_EQ(GFX_nearestEntry(GFX_palEntry(5, 5, 0), pal, 4), 3);
  EXPECT_EQ(GFX_nearestEntry(0, pal, 0), 0);
  GFX_DC* direct = Direct16();
  EXPECT_EQ(GFX_nearestColor(direct, 255, 0, 255), 0xF81Fu);
}

TEST_F(Palettes, EntriesOnPaletteAndDirectDCs) {
  GFX_DC* direct = Direct16();
  ASSERT_NE(direct, nullptr);
  GFX_setPaletteEntry(direct, 7, 0x80, 0x40, 0x20);
  EXPECT_EQ(direct->palette[7], uint32_t((0x80 >> 3) << 11 | (0x40 >> 2) << 5 | (0x20 >> 3)));
  int r, g, b;
  GFX_getPaletteEntry(direct, 7, &r, &g, &b);
  EXPECT_EQ(r, 0x80);
  EXPECT_EQ(g, 0x40);
  EXPECT_EQ(b, 0x20);
  GFX_DC* pal8 = GFX_createMemoryDC(4, 4, 8, nullptr);
  uint32_t in[256], out[256] = {};
  for (int i = 0; i < 256; ++i) in[i] = 0xFF000000u | GFX_palEntry(i, 255 - i, i / 2);
  // The arguments are count, then first entry. The first entry indexes the source as well as the
  // DC: in[100] to in[109] go to entries 100 to 109, and 99 stays untouched.
  GFX_setPalette(pal8, in, 10, 100);
  EXPECT_EQ(pal8->palette[99], 0u);
  EXPECT_EQ(pal8->palette[100], GFX_palEntry(100, 155, 50));  // fourth byte written as 0
  GFX_getPalette(pal8, out, 10, 100);
  EXPECT_EQ(out[109], GFX_palEntry(109, 146, 54));
  GFX_setPalette(pal8, in, 10, 250);  // cut at the end of the block
  EXPECT_EQ(pal8->palette[255], GFX_palEntry(255, 0, 127));
}

TEST_F(Palettes, SizesAndRealize) {
  struct Case {
    int bits, size;
  } cases[] = {{1, 2}, {4, 16}, {8, 256}, {16, 256}, {24, 256}};
  for (const Case& c : cases) {
    GFX_DC* dc = GFX_createMemoryDC(4, 4, c.bits, nullptr);
    ASSERT_NE(dc, nullptr) << c.bits;
    EXPECT_EQ(GFX_getPaletteSize(dc), c.size) << c.bits;
  }
  static int realized = 0;
  GFX_DC* dc24 = GFX_createMemoryDC(4, 4, 24, nullptr);
  GFX_DC* dc8 = GFX_createMemoryDC(4, 4, 8, nullptr);
  // The lambda must capture nothing to fit the driver's plain function pointer, which is why
  // realized is static.
  for (GFX_DC* dc : {dc24, dc8})
    dc->r.dev.realizePalette = [](GFX_DC*, const uint32_t*, int, int count, int) { realized += count; };
  GFX_realizePalette(dc24, 256, 0, 0);
  EXPECT_EQ(realized, 0);
  GFX_realizePalette(dc8, 16, 0, 0);
  EXPECT_EQ(realized, 16);
}

TEST_F(Palettes, MapToPaletteRemapsEveryPixel) {
  GFX_DC* dc = GFX_createMemoryDC(4, 2, 8, nullptr);
  ASSERT_NE(dc, nullptr);
  GFX_setPaletteEntry(dc, 1, 255, 0, 0);
  GFX_setPaletteEntry(dc, 2, 0, 0, 255);
  for (int i = 0; i < 8; ++i) dc->surface[(i / 4) * dc->bytesPerLine + i % 4] = uint8_t(i % 3);
  // Nearly all of the new palette is black, so black pixels match many entries equally well and
  // take the lowest one, 0.
  uint32_t fresh[256] = {};
  fresh[5] = GFX_palEntry(0, 0, 250);
  fresh[9] = GFX_palEntry(250, 0, 0);
  GFX_mapToPalette(dc, fresh);
  EXPECT_EQ(dc->palette[9], GFX_palEntry(250, 0, 0));
  const uint8_t want[3] = {0, 9, 5};  // black stays on entry 0, red moves to 9, blue to 5
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dc->surface[(i / 4) * dc->bytesPerLine + i % 4], want[i % 3]) << i;
}

using PalettesDeath = Palettes;
TEST_F(PalettesDeath, MapToPaletteNeedsAnEightBitLinearDC) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GFX_DC* dc = GFX_createMemoryDC(4, 2, 16, nullptr);
  uint32_t pal[256] = {};
  // The call ends the process with code 1, so it runs in a child process and the other tests go
  // on.
  EXPECT_EXIT(GFX_mapToPalette(dc, pal), ::testing::ExitedWithCode(1),
              "GFX_mapToPalette\\(\\) only works on 8 bit linear access DC's");
}
