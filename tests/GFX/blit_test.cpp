/*
 * Tests which driver vector the copy, stretch and bitmap operations choose, and with what clipped
 * rectangle. Make creates a memory DC and lets Record replace its vectors with functions that
 * append their name and integer arguments to g_log. A test then calls a library operation and
 * compares the log with the expected strings, so both the choice and the order of the vector calls
 * are checked. The log is shared by the whole program, so it is cleared in SetUp and again between
 * the steps of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GFX/blit.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "gfx_test_drivers.h"

using namespace gfxtest;

namespace {

// What the copy operations hand to the render vector.
std::vector<std::string> g_log;

// Puts a blank before each value, so a name can be joined on directly: "getImage" + Args({0, 8})
// gives "getImage 0 8".
std::string Args(std::initializer_list<long> values) {
  std::string s;
  for (long v : values) s += " " + std::to_string(v);
  return s;
}

// Pointers and the last integer stay out of the entry: addresses differ from run to run and could
// not be compared with a fixed string.
void PutImage(GFX_DC*, int l, int t, int r, int b, int x, int y, int op, const void*, int) {
  g_log.push_back("putImage" + Args({l, t, r, b, x, y, op}));
}
void GetImage(GFX_DC*, int l, int t, int r, int b, int x, int y, int op, void*, int) {
  g_log.push_back("getImage" + Args({l, t, r, b, x, y, op}));
}
void Translate(GFX_DC*, int l, int t, int r, int b, int x, int y, int op, const void*, int, int bits, const uint32_t*,
               const GFX_pixelFormat*) {
  g_log.push_back("translate" + Args({l, t, r, b, x, y, op, bits}));
}
void Stretch1x2(GFX_DC*, GFX_DC*, int l, int t, int r, int b, int x, int y, const uint32_t*, int same) {
  g_log.push_back("stretch1x2" + Args({l, t, r, b, x, y, same}));
}
void Stretch2x2(GFX_DC*, GFX_DC*, int l, int t, int r, int b, int x, int y, const uint32_t*, int same) {
  g_log.push_back("stretch2x2" + Args({l, t, r, b, x, y, same}));
}
void Stretch(GFX_DC*, GFX_DC*, int l, int t, int r, int b, int x, int y, GFX_fixed xs, GFX_fixed ys, const uint32_t*,
             int same) {
  g_log.push_back("stretch" + Args({l, t, r, b, x, y, xs, ys, same}));
}
// The bitmap arrives wrapped in a DC. Its width (maxX + 1) and its bytes per line are logged too,
// so a test sees that the wrapper describes the bitmap: 20 and 24 for a bitmap 20 pixels wide with
// lines of 24 bytes.
void SrcTrans(GFX_DC*, GFX_DC* shell, int l, int t, int r, int b, int x, int y, int, uint32_t key) {
  g_log.push_back("srcTrans" + Args({l, t, r, b, x, y, long(key), shell->maxX + 1, shell->bytesPerLine}));
}
void DstTrans(GFX_DC*, GFX_DC*, int l, int t, int r, int b, int x, int y, int, uint32_t key) {
  g_log.push_back("dstTrans" + Args({l, t, r, b, x, y, long(key)}));
}
// Logs the write mode and colour found in the DC during the call, which shows values that are set
// just for the drawing and put back afterwards.
void MonoImage(GFX_DC* dc, int x, int y, int bpl, int rows, const uint8_t*) {
  g_log.push_back("mono" + Args({x, y, bpl, rows, long(dc->writeMode), long(dc->colorValue)}));
}

// A copy inside the DC that honours the direction flags, one pixel at a time, on 8-bit pixels.
void CopyInside(GFX_DC* dc, int l, int t, int r, int b, int x, int y, int, int leftToRight, int topToBottom) {
  g_log.push_back("bitBltDC" + Args({l, t, r, b, x, y, leftToRight, topToBottom}));
  const int w = r - l, h = b - t;
  for (int j = 0; j < h; ++j) {
    // Without topToBottom the last row goes first. When the destination lies lower and overlaps
    // the source, this reads each source row before the copy overwrites it; the columns below
    // follow the same rule.
    const int row = topToBottom ? j : h - 1 - j;
    for (int i = 0; i < w; ++i) {
      const int col = leftToRight ? i : w - 1 - i;
      dc->surface[(y + row) * dc->bytesPerLine + x + col] = dc->surface[(t + row) * dc->bytesPerLine + l + col];
    }
  }
}

// Replaces the vectors in this one DC only, so every DC whose calls a test wants to see has to
// pass through here.
void Record(GFX_DC* dc) {
  dc->r.dev.putImage = PutImage;
  dc->r.dev.getImage = GetImage;
  dc->r.more.translateImage = Translate;
  dc->r.dev.stretchBitmap1x2 = Stretch1x2;
  dc->r.dev.stretchBitmap2x2 = Stretch2x2;
  dc->r.dev.stretchBitmap = Stretch;
  dc->r.more.srcTransBlt = SrcTrans;
  dc->r.more.dstTransBlt = DstTrans;
  dc->r.dev.putMonoImage = MonoImage;
  dc->r.more.bitBltDC = CopyInside;
}

class Blits : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that the registrations below start from an empty library, and the
    // drivers are registered before GFX_init. The log is cleared last, when the set-up can no
    // longer add to it.
    ResetLibrary();
    for (const char* name : {"PACK8.DRV", "PACK16.DRV", "PACK32.DRV"})
      ASSERT_EQ(GFX_registerDriver(name, MemoryDriver(name)), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    g_log.clear();
  }
  void TearDown() override {
    // Turns the palette comparison on again after a test that switched it off. The call names no
    // DC, so the setting is not tied to the DCs that go away with the test.
    GFX_checkIdentityPalette(1);
    ResetLibrary();
  }
  GFX_DC* Make(int w, int h, int bits) {
    GFX_DC* dc = GFX_createMemoryDC(w, h, bits, nullptr);
    Record(dc);
    return dc;
  }
};

}  // namespace

TEST_F(Blits, BitBltClipsBothSidesAndPicksTheCopy) {
  GFX_DC* src = Make(100, 100, 8);
  GFX_DC* dst = Make(50, 50, 8);
  GFX_DC* dst16 = Make(50, 50, 16);
  GFX_setClipRectDC(src, 10, 10, 90, 90);
  // 77 is a marker: a copy with nothing left after clipping must neither call a vector nor touch
  // the result code.
  GFX_resultCode = 77;
  GFX_bitBlt(dst, src, 90, 0, 100, 100, 0, 0, 0);  // wholly outside the source clip
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(GFX_resultCode, 77);
  GFX_bitBlt(dst, src, 0, 0, 40, 40, 20, 30, 2);
  // The source is cut to (10, 10) and the destination moves by 10 each; then the destination
  // clip (50 x 50) cuts it to 20 x 10.
  EXPECT_EQ(g_log, (std::vector<std::string>{"putImage 10 10 30 20 30 40 2"}));
  g_log.clear();
  // The depths differ, 8 against 16 bits, so the pixels need translation. The last number logged
  // is the source depth.
  GFX_bitBlt(dst16, src, 10, 10, 20, 20, 0, 0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"translate 10 10 20 20 0 0 0 8"}));
  g_log.clear();
  GFX_setPaletteEntry(src, 3, 1, 2, 3);  // palettes now differ
  GFX_bitBlt(dst, src, 10, 10, 20, 20, 0, 0, 0);
  GFX_checkIdentityPalette(0);
  // The palettes still differ, but with the comparison off they count as equal and the plain
  // putImage is chosen.
  GFX_bitBlt(dst, src, 10, 10, 20, 20, 0, 0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"translate 10 10 20 20 0 0 0 8", "putImage 10 10 20 20 0 0 0"}));
}

// The memory side does the work: a memory source uses putImage, a memory destination uses
// getImage, and with neither the copy is refused with grInvalidDevice.
TEST_F(Blits, SourceThatIsNoMemoryDC) {
  GFX_DC* screen = Make(64, 64, 8);
  screen->kind = GFX_dcWindowed;  // stands for any DC that is not a memory bitmap
  GFX_DC* memory = Make(64, 64, 8);
  GFX_DC* other = Make(64, 64, 8);
  other->kind = GFX_dcWindowed;
  GFX_bitBlt(memory, screen, 0, 0, 8, 8, 1, 2, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"getImage 0 0 8 8 1 2 0"}));
  GFX_bitBlt(other, screen, 0, 0, 8, 8, 0, 0, 0);
  EXPECT_EQ(GFX_result(), grInvalidDevice);
  // The kinds go back before TearDown, so that the library is reset with the DCs as they were
  // created.
  screen->kind = other->kind = GFX_dcMemory;
}

// The copy inside one context with real pixels: see packed_blit_test.cpp. Here the order and
// direction flags handed to the slot.
TEST_F(Blits, CopyInsideOneDCPassesItsDirection) {
  GFX_DC* dc = Make(16, 16, 8);
  // Source and destination overlap, one pixel apart. A forward copy would write pixel 3 before
  // reading it as a source, so both direction flags must be 0.
  GFX_bitBlt(dc, dc, 2, 2, 10, 10, 3, 3, 0);
  EXPECT_EQ(g_log.front(), "bitBltDC 2 2 10 10 3 3 0 0");  // right and down: copied backwards
  g_log.clear();
  GFX_bitBlt(dc, dc, 3, 3, 10, 10, 2, 2, 0);
  EXPECT_EQ(g_log.front(), "bitBltDC 3 3 10 10 2 2 1 1");
}

TEST_F(Blits, StretchPicksTheVectorByScale) {
  GFX_DC* src = Make(320, 200, 8);
  GFX_DC* dst = Make(640, 480, 8);
  // dr and db are the right and bottom edges of the destination, which starts at 0, 0. Scales are
  // 16.16 fixed point: 480 / 320 is 1.5, logged as 98304. In the last case the vertical scale is
  // 600 / 200 = 3, and the 480 rows of the destination take only 480 / 3 = 160 source rows.
  struct Case {
    int dr, db;
    std::string want;
  } cases[] = {
      {640, 400, "stretch2x2 0 0 320 200 0 0 1"},
      {320, 400, "stretch1x2 0 0 320 200 0 0 1"},
      {480, 300, "stretch 0 0 320 200 0 0 98304 98304 1"},
      {320, 200, "putImage 0 0 320 200 0 0 0"},
      {640, 600, "stretch 0 0 320 160 0 0 131072 196608 1"},  // cut at the destination's bottom
  };
  for (const Case& c : cases) {
    g_log.clear();
    GFX_stretchBlt(dst, src, 0, 0, 320, 200, 0, 0, c.dr, c.db);
    EXPECT_EQ(g_log, std::vector<std::string>{c.want}) << c.dr << "x" << c.db;
  }
  // A stretch within one DC is refused, unlike a plain copy.
  GFX_stretchBlt(dst, dst, 0, 0, 10, 10, 0, 0, 20, 20);
  EXPECT_EQ(GFX_result(), grInvalidDevice);
}

// A destination clip band cutting the rows of a stretch: the source rows it reaches go over
// alone, each with the count of its rows inside the band as its scale, so that every row of the
// band is written and none outside it. Rows of scale 1.5 cover 2, 1, 2, 1, ... destination rows.
TEST_F(Blits, StretchCutByABandWritesEveryRowOfTheBand) {
  GFX_DC* src = Make(320, 200, 8);
  GFX_DC* dst = Make(640, 480, 8);
  // At scale 1.5, source row 0 covers destination rows 0 and 1, row 1 covers 2, row 2 covers 3 and
  // 4, and row 3 covers 5. Band 0..4 therefore takes rows 0 and 1 whole in one call, and then row
  // 2 alone at scale 65536 (1.0), because only its first destination row lies inside.
  const struct {
    int top, bottom;
    std::vector<std::string> want;
  } cases[] = {
      {1, 2, {"stretch 0 0 320 1 0 1 98304 65536 1"}},  // the second row of the first source row
      {1, 4, {"stretch 0 0 320 1 0 1 98304 65536 1", "stretch 0 1 320 2 0 2 98304 65536 1",
              "stretch 0 2 320 3 0 3 98304 65536 1"}},
      {0, 4, {"stretch 0 0 320 2 0 0 98304 98304 1", "stretch 0 2 320 3 0 3 98304 65536 1"}},
      {0, 6, {"stretch 0 0 320 4 0 0 98304 98304 1"}},  // ends where a source row ends: one call
  };
  for (const auto& c : cases) {
    g_log.clear();
    GFX_setClipRectDC(dst, 0, c.top, 640, c.bottom);
    GFX_stretchBlt(dst, src, 0, 0, 320, 200, 0, 0, 480, 300);
    EXPECT_EQ(g_log, c.want) << c.top << ".." << c.bottom;
  }
}

TEST_F(Blits, BitmapSections) {
  GFX_DC* dc = Make(64, 64, 8);
  std::vector<uint8_t> pixels(32 * 32);
  uint32_t palette[256];
  // The bitmap gets the DC's own palette, so the first two calls find equal palettes and use
  // putImage.
  GFX_getPalette(dc, palette, 256, 0);
  GFX_bitmap bm = {32, 32, 8, 32, pixels.data(), palette, nullptr};
  GFX_setViewport(0, 0, 64, 64);
  GFX_putBitmapSection(dc, -4, 0, 40, 8, 10, 5, &bm, 0);  // cut to the bitmap: destination moves by 4
  GFX_setClipRectDC(dc, 0, 0, 20, 64);
  GFX_putBitmapSection(dc, 0, 0, 32, 8, 10, 5, &bm, 0);  // cut by the clip rectangle
  // One changed entry is enough to make the next copy a translate. The clip rectangle set above
  // still holds, so 20 of the 32 columns go over.
  palette[7] = GFX_palEntry(9, 9, 9);
  GFX_putBitmap(dc, 0, 0, &bm, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"putImage 0 0 32 8 14 5 0", "putImage 0 0 10 8 10 5 0",
                                             "translate 0 0 20 32 0 0 1 8"}));
  // A 1-bit bitmap is refused as a section but drawn whole through putMonoImage. The log then
  // shows operation 3 as the DC's write mode and 15 as its colour.
  GFX_bitmap mono = {16, 4, 1, 2, pixels.data(), nullptr, nullptr};
  g_log.clear();
  GFX_putBitmapSection(dc, 0, 0, 16, 4, 0, 0, &mono, 0);
  EXPECT_EQ(GFX_result(), grInvalidDevice);
  GFX_putBitmap(dc, 3, 4, &mono, 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"mono 3 4 2 4 3 15"}));
  EXPECT_EQ(dc->writeMode, 0u);  // set back
}

TEST_F(Blits, TransparentSectionsAndStretchedBitmaps) {
  GFX_DC* dc = Make(64, 64, 8);
  // 480 bytes serve both bitmaps below: 10 lines of 24 bytes, and 10 lines of 40.
  std::vector<uint8_t> pixels(20 * 24);
  GFX_bitmap bm = {20, 10, 8, 24, pixels.data(), nullptr, nullptr};
  // The last argument selects whose pixels are compared with key 5: 0 the source's, 1 the
  // destination's.
  GFX_putBitmapTransparentSection(dc, 0, 0, 20, 10, 1, 2, &bm, 5, 0);
  GFX_putBitmapTransparentSection(dc, 0, 0, 20, 10, 1, 2, &bm, 5, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"srcTrans 0 0 20 10 1 2 5 20 24", "dstTrans 0 0 20 10 1 2 5"}));
  // 16-bit pixels do not match the 8-bit DC, and the transparent copy refuses them instead of
  // translating.
  GFX_bitmap deep = {20, 10, 16, 40, pixels.data(), nullptr, nullptr};
  GFX_putBitmapTransparentSection(dc, 0, 0, 20, 10, 1, 2, &deep, 5, 0);
  EXPECT_EQ(GFX_result(), grInvalidDevice);
  g_log.clear();
  // The bitmap is 20 x 10, so the three sizes ask for double both ways, double height, and no
  // scaling, which falls back to a plain copy. A bitmap without a palette counts as having the
  // DC's.
  GFX_stretchBitmap(dc, 0, 0, 40, 20, &bm);
  GFX_stretchBitmap(dc, 0, 0, 20, 20, &bm);
  GFX_stretchBitmap(dc, 0, 0, 20, 10, &bm);
  EXPECT_EQ(g_log, (std::vector<std::string>{"stretch2x2 0 0 20 10 0 0 1", "stretch1x2 0 0 20 10 0 0 1",
                                             "putImage 0 0 20 10 0 0 0"}));
}

// x2 is exclusive, and partly covered bytes count whole. At 1 bit, pixels 3..13 touch bytes 0 and
// 1, giving 2, while 8..16 fill byte 1 alone. Depth 15 takes two bytes a pixel, so 3 pixels give
// 6, and an empty span gives 0.
TEST_F(Blits, SpanBytes) {
  GFX_DC d{};
  struct Case {
    uint32_t bits, planes;
    int x1, x2, bytes;
  } cases[] = {{1, 1, 3, 13, 2}, {1, 1, 8, 16, 1}, {4, 1, 1, 4, 2}, {4, 1, 0, 4, 2}, {4, 4, 0, 16, 12},
               {8, 1, 5, 9, 4},  {15, 1, 0, 3, 6}, {24, 1, 2, 4, 6}, {32, 1, 7, 7, 0}};
  for (const Case& c : cases) {
    d.bitsPerPixel = c.bits;
    d.numPlanes = c.planes;
    EXPECT_EQ(GFX_spanBytes(&d, c.x1, c.x2), c.bytes) << c.bits << " " << c.x1 << ".." << c.x2;
  }
}
