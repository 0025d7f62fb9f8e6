// The 1- and 4-bit memory drivers and the generic routines they draw through: pixel layouts and
// write modes, the 1-bit span, row sizes, saved rectangles, styled lines, colour scans and the
// copies between these contexts and images.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/blit.h"
#include "GFX/drivers/packed/gen_routines.h"
#include "GFX/drivers/packed/pack_sub_byte.h"
#include "GFX/fixed.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

class SubByte : public Packed {
 protected:
  // Pixel (x, y) read straight from the surface in the driver's own layout.
  static uint32_t Pixel(int x, int y) {
    // Reading the bytes directly keeps a matching mistake in putPixel and getPixel from hiding
    // itself. At 1 bit the leftmost pixel is the top bit: x = 9 is bit 6 of byte 1. At 4 bits x =
    // 5 is the high half of byte 2.
    const GFX_DC& d = Cur();
    const uint8_t byte = d.surface[size_t(y) * d.bytesPerLine + size_t(x) * d.bitsPerPixel / 8];
    if (d.bitsPerPixel == 1) return byte >> (7 - x % 8) & 1;
    return byte >> ((x & 1) * 4) & 15;
  }
  static void Put(int x, int y, uint32_t color, uint32_t mode = 0) {
    // Colour and mode are written straight into the context and stay set after the call, so later
    // drawing in a test inherits them. The colour may have more bits than a pixel; the driver
    // keeps the low ones.
    Cur().colorValue = color;
    Cur().writeMode = mode;
    Cur().r.dev.putPixel(x, y);
  }
};

TEST_F(SubByte, PixelLayoutsAndRowSizes) {
  GFX_DC* dc4 = Make(10, 3, 4);
  ASSERT_NE(dc4, nullptr);
  EXPECT_EQ(dc4->bytesPerLine, 8);  // 5 bytes rounded up to 4
  EXPECT_EQ(dc4->maxColor, 15u);
  EXPECT_EQ(dc4->kind, uint32_t(GFX_dcMemory));
  Put(0, 0, 5);
  Put(1, 0, 10);
  EXPECT_EQ(dc4->surface[0], 0xA5);  // the even pixel in the low four bits
  EXPECT_EQ(Cur().r.dev.getPixel(0, 0), 5u);
  EXPECT_EQ(Cur().r.dev.getPixel(1, 0), 10u);

  GFX_DC* dc1 = Make(33, 3, 1);
  ASSERT_NE(dc1, nullptr);
  // 33 pixels need five bytes, which round up to a multiple of 4.
  EXPECT_EQ(dc1->bytesPerLine, 8);
  EXPECT_EQ(dc1->maxColor, 1u);
  Put(0, 0, 1);
  Put(9, 0, 3);  // only bit 0 of the colour counts
  EXPECT_EQ(dc1->surface[0], 0x80);
  EXPECT_EQ(dc1->surface[1], 0x40);
  EXPECT_EQ(Cur().r.dev.getPixel(9, 0), 1u);
  EXPECT_EQ(Cur().r.dev.getPixel(8, 0), 0u);
}

TEST_F(SubByte, WriteModesTouchOnlyTheirPixel) {
  // Modes 0 to 3 replace, AND, OR and XOR; the higher ones tried here leave the pixel alone. For
  // example, 0x6 in mode 1 on the odd pixel of 0x3C gives 3 & 6 = 2, hence 0x2C with the even
  // pixel's C intact.
  struct Case {
    int bits, x;
    uint8_t before;
    uint32_t color, mode;
    uint8_t after;
  } cases[] = {
      {4, 0, 0x3C, 0x9, 0, 0x39}, {4, 1, 0x3C, 0x9, 0, 0x9C}, {4, 0, 0x3C, 0x6, 1, 0x34}, {4, 1, 0x3C, 0x6, 1, 0x2C},
      {4, 0, 0x3C, 0x3, 2, 0x3F}, {4, 1, 0x3C, 0x3, 3, 0x0C}, {4, 0, 0x3C, 0xF, 7, 0x3C},  // mode 7: nothing
      {1, 2, 0xF0, 0, 0, 0xD0},   {1, 5, 0xF0, 1, 0, 0xF4},   {1, 0, 0xF0, 0, 1, 0x70},   {1, 4, 0xF0, 1, 1, 0xF0},
      {1, 4, 0xF0, 1, 2, 0xF8},   {1, 1, 0xF0, 1, 3, 0xB0},   {1, 1, 0xF0, 0, 3, 0xF0},   {1, 1, 0xF0, 1, 4, 0xF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " bits, x " << c.x << ", mode " << c.mode);
    GFX_DC* dc = Make(16, 1, c.bits);
    ASSERT_NE(dc, nullptr);
    dc->surface[0] = c.before;
    // A guard value: a write that spills into the next byte would change it.
    dc->surface[1] = 0x5A;
    Put(c.x, 0, c.color, c.mode);
    EXPECT_EQ(dc->surface[0], c.after);
    EXPECT_EQ(dc->surface[1], 0x5A);
    GFX_destroyDC(dc);
  }
}

// The 1-bit span against a pixel-by-pixel reading of the pen styles.
TEST_F(SubByte, OneBitSpansByStyleAndMode) {
  struct Case {
    // x2 is exclusive, so 3 to 5 covers pixels 3 and 4, the bits 0x10 and 0x08, and equal ends
    // draw nothing.
    int x1, x2;
    uint8_t before;
    uint32_t mode, style;
    uint8_t first;  // the first byte afterwards
  } edges[] = {
      {3, 5, 0x00, 0, 0, 0x18},
      {3, 5, 0xFF, 3, 0, 0xE7},
      {4, 4, 0x00, 0, 0, 0x00},  // empty
  };
  for (const Case& c : edges) {
    GFX_DC* dc = Make(64, 1, 1);
    dc->surface[0] = c.before;
    Cur().colorValue = 1;
    Cur().writeMode = c.mode;
    Cur().penStyle = c.style;
    PACK1_scanLine(0, c.x1, c.x2);
    EXPECT_EQ(dc->surface[0], c.first) << c.x1 << ".." << c.x2;
    GFX_destroyDC(dc);
  }

  // Every style and mode over spans inside one byte, across two and across many.
  const int spans[][2] = {{0, 8}, {2, 7}, {5, 13}, {3, 45}, {8, 40}, {1, 64}};
  // One byte per row, top bit leftmost; the rows 0xFF and 0x00 cover a full and an empty pattern.
  const uint8_t pattern[8] = {0xA5, 0x3C, 0xFF, 0x00, 0x81, 0x7E, 0x11, 0xEE};
  for (uint32_t style = 0; style <= 3; ++style)
    for (uint32_t mode = 0; mode <= 4; ++mode)
      for (uint32_t fg = 0; fg <= 1; ++fg)
        for (const auto& s : spans) {
          SCOPED_TRACE(::testing::Message() << "style " << style << " mode " << mode << " colour " << fg << " span "
                                            << s[0] << ".." << s[1]);
          GFX_DC* dc = Make(64, 8, 1);
          // A varied background gives the modes both 0 and 1 bits to work on, inside the span and
          // around it.
          for (int i = 0; i < 8 * dc->bytesPerLine; ++i) dc->surface[i] = uint8_t(i * 37 + 11);
          std::vector<uint8_t> before(dc->surface, dc->surface + 8 * dc->bytesPerLine);
          Cur().colorValue = fg;
          // The background colour is the opposite of the foreground, so mixing up the two changes
          // pixels.
          Cur().backColorValue = fg ^ 1;
          Cur().writeMode = mode;
          Cur().penStyle = style;
          std::memcpy(Cur().penPattern, pattern, 8);
          for (int y = 0; y < 8; ++y) PACK1_scanLine(y, s[0], s[1]);
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x) {
              // The old value comes from the copy made before drawing, since the surface has
              // changed by now.
              const uint32_t old = before[size_t(y) * dc->bytesPerLine + x / 8] >> (7 - x % 8) & 1;
              uint32_t want = old;
              if (x >= s[0] && x < s[1]) {
                // The write mode applied to a single bit; modes above 3 return the old bit.
                auto apply = [&](uint32_t v, uint32_t bit) {
                  switch (mode) {
                    case 0: return bit;
                    case 1: return v & bit;
                    case 2: return v | bit;
                    case 3: return v ^ bit;
                    default: return v;
                  }
                };
                // The base layer comes first: foreground for styles 0 and 3, background for style
                // 1, none for style 2. It obeys the write mode.
                if (style != 2) want = apply(want, style == 1 ? fg ^ 1 : fg);
                const bool set = pattern[y] & (0x80 >> (x % 8));
                // Pattern pixels then go on top, and here just XOR is honoured; the other modes
                // store the foreground outright, even mode 4, whose base layer changes nothing. In
                // style 3 with mode 3 and foreground 1, an old 1 becomes 0 in the base layer and 1
                // again under a set pattern bit.
                if (style != 0 && set) want = mode == 3 ? want ^ fg : fg;
              }
              // Pixels outside the span are compared as well, with want still equal to the old
              // value.
              ASSERT_EQ(Pixel(x, y), want) << "pixel " << x << ", " << y;
            }
          GFX_destroyDC(dc);
        }
}

TEST_F(SubByte, SavedRectangleSizesAndRoundTrips) {
  struct Case {
    int bits;
    // Each size is 18 bytes of header, four 32-bit edges and a 16-bit row size, plus 32 rows.
    // Columns 1 to 32 touch 5 bytes at 1 bit, 17 at 4 bits and 32 at 8 bits: 18 + 32 * 5 = 178, 18
    // + 32 * 17 = 562 and 18 + 32 * 32 = 1042.
    uint32_t size;
  } sizes[] = {{1, 178}, {4, 562}, {8, 1042}};
  for (const Case& c : sizes) {
    GFX_DC* dc = Make(40, 40, c.bits);
    EXPECT_EQ(GEN_saveRectSize(dc, 1, 1, 33, 33), c.size) << c.bits;
  }

  // Save, draw over, restore gives the original back, at odd and even edges.
  const int rects[][4] = {{1, 1, 33, 33}, {3, 2, 4, 9}, {0, 0, 40, 40}, {7, 5, 22, 6}};
  for (int bits : {1, 4}) {
    for (const auto& r : rects) {
      SCOPED_TRACE(::testing::Message() << bits << " bits, " << r[0] << "," << r[1] << " .. " << r[2] << "," << r[3]);
      GFX_DC* dc = Make(40, 40, bits);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) Put(x, y, uint32_t(x * 7 + y * 3 + x * y));
      Cur().writeMode = 0;
      const std::vector<uint8_t> original = Snapshot();
      std::vector<uint8_t> saved(Cur().r.dev.saveRectSize(dc, r[0], r[1], r[2], r[3]));
      Cur().r.dev.saveRect(dc, r[0], r[1], r[2], r[3], saved.data());
      int32_t header[4];
      // The edges lead the saved data in the order left, top, right, bottom; index 3 is the
      // bottom.
      std::memcpy(header, saved.data(), 16);
      EXPECT_EQ(header[0], r[0]);
      EXPECT_EQ(header[3], r[3]);
      GFX_setColor(bits == 1 ? 1 : 9);
      // The fill covers the whole context, so after the restore any pixel outside the rectangle
      // must still show the fill colour. That catches a restore that writes back whole bytes at
      // odd edges.
      GFX_fillRectClipped(0, 0, 40, 40);
      Cur().r.dev.restoreRect(dc, saved.data());
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          const bool inside = x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
          Cur().writeMode = 0;
          const uint32_t was = [&] {
            // The same decoding as Pixel, but on the copy taken before the fill.
            const uint8_t byte = original[size_t(y) * dc->bytesPerLine + size_t(x) * bits / 8];
            return bits == 1 ? uint32_t(byte >> (7 - x % 8) & 1) : uint32_t(byte >> ((x & 1) * 4) & 15);
          }();
          ASSERT_EQ(Pixel(x, y), inside ? was : uint32_t(bits == 1 ? 1 : 9)) << x << ", " << y;
        }
      GFX_destroyDC(dc);
    }
  }
}

// With clipping off, a saved rectangle is still cut to the context: what comes back is its
// part inside, and nothing is read beyond the pixels.
TEST_F(SubByte, DivotsWithoutClippingAreCutToTheContext) {
  // Edges on multiples of 4: the 8-bit saves keep whole words of pixels.
  const int rects[][4] = {{0, 10, 40, 30}, {-5, -3, 12, 5}, {36, 0, 60, 20}, {-9, -9, 50, 50}};
  for (int bits : {1, 4, 8}) {
    for (const auto& r : rects) {
      SCOPED_TRACE(::testing::Message() << bits << " bits, " << r[0] << "," << r[1] << " .. " << r[2] << "," << r[3]);
      GFX_DC* dc = Make(40, 20, bits);
      ASSERT_NE(dc, nullptr);
      GFX_setClipModeDC(dc, 0);
      // The 8-bit context also gets values up to 15, so one formula serves all three depths.
      const uint32_t top = bits == 1 ? 1 : 15;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) Put(x, y, uint32_t(x * 7 + y * 3 + x * y) & top);
      Cur().writeMode = 0;
      auto pixel = [&](int x, int y) { return Cur().r.dev.getPixel(x, y); };
      std::vector<uint32_t> original;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) original.push_back(pixel(x, y));
      // The buffer is exactly as large as reported for the uncut rectangle, so the size and the
      // save have to agree on the cut. For -5, -3 to 12, 5 what comes back is columns 0 to 11 of
      // rows 0 to 4.
      std::vector<uint8_t> saved(GFX_divotSize(dc, r[0], r[1], r[2], r[3]));
      GFX_getDivot(dc, r[0], r[1], r[2], r[3], saved.data());
      GFX_setColor(bits == 1 ? 0 : 9);
      GFX_fillRectClipped(0, 0, 40, 20);
      GFX_putDivot(dc, saved.data());
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
          // x and y run over the context alone, so testing against the uncut edges already gives
          // the part inside.
          const bool inside = x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
          ASSERT_EQ(pixel(x, y), inside ? original[size_t(y) * 40 + x] : uint32_t(bits == 1 ? 0 : 9)) << x << ", " << y;
        }
      GFX_destroyDC(dc);
    }
  }
}

TEST_F(SubByte, SavedRectanglesThatDoNotFitAreNotRestored) {
  GFX_DC* dc = Make(16, 16, 4);
  std::vector<uint8_t> saved(GEN_saveRectSize(dc, 0, 0, 8, 8));
  GEN_saveRect(dc, 0, 0, 8, 8, saved.data());
  // The fill comes after the save, which lets a restore that goes ahead be told from one that is
  // refused.
  GFX_setColor(3);
  GFX_fillRectClipped(0, 0, 16, 16);
  const std::vector<uint8_t> drawn = Snapshot();
  struct Case {
    const char* name;
    // Byte offset into the saved header: 0 is left, 8 right, 12 bottom and 16 the row size. Each
    // case spoils one field of an otherwise valid save; right 17 is just one past the width of 16,
    // and right 0 equals left.
    int offset;
    int32_t value;
  } cases[] = {{"right past the context", 8, 17}, {"negative left", 0, -2},   {"bottom past the context", 12, 40},
               {"empty", 8, 0},                  {"row size", 16, 0x7FFF}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = saved;
    // The row size is a 16-bit field directly before the pixels, so copying four bytes here would
    // overwrite pixel data too.
    if (c.offset == 16) std::memcpy(bad.data() + 16, &c.value, 2);
    else std::memcpy(bad.data() + c.offset, &c.value, 4);
    GEN_restoreRect(dc, bad.data());
    EXPECT_EQ(Snapshot(), drawn) << c.name;
  }
}

TEST_F(SubByte, StyledLinesContinueTheirPatternAcrossLines) {
  GFX_DC* dc = Make(64, 4, 1);
  ASSERT_NE(dc, nullptr);
  Cur().colorValue = 1;
  Cur().writeMode = 0;
  Cur().lineStyle = 0x00FF;
  Cur().lineStyleCount = 0;
  GEN_stippleLine(GFX_toFix(0), 0, GFX_toFix(39), 0);  // 40 pixels
  EXPECT_EQ(Cur().lineStyleCount, 40u);
  GEN_stippleLine(GFX_toFix(20), GFX_toFix(1), GFX_toFix(0), GFX_toFix(1));  // drawn from its left end
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Pixel(x, 0), x % 16 < 8 ? 1u : 0u) << x;
  // The second line starts with the count at 40, which is 8 within the pattern, so columns 0 to 7
  // are blank, 8 to 15 drawn and 16 to 20 blank again. Had it been drawn from its right end as
  // passed, the phase would be counted from column 20 instead.
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(Pixel(x, 1), (x + 40) % 16 < 8 ? 1u : 0u) << x;
}

TEST_F(SubByte, ColourScansAndTheirLimits) {
  GFX_DC* dc = Make(20, 2, 4);
  ASSERT_NE(dc, nullptr);
  // Row 0 holds colour 2 in columns 0 to 4, colour 7 in 5 to 14 and colour 2 again in 15 to 19.
  for (int x = 0; x < 20; ++x) Put(x, 0, x < 5 || x > 14 ? 2 : 7);
  struct Case {
    int (*scan)(int, int, uint32_t);
    int x, y;
    uint32_t color;
    // A right scan that finds nothing returns the width, 20, and a left scan -1. A start before
    // the row in the scan's direction is moved to the nearest edge (-4 to 0, 30 to 19), while a
    // start already past the far edge is returned unchanged (25, 21, -3). The scans "while" a
    // colour return the first column that differs.
    int expected;
  } cases[] = {
      {GEN_scanRightForColor, 0, 0, 7, 5},       {GEN_scanRightForColor, 15, 0, 7, 20},
      {GEN_scanRightForColor, 25, 0, 7, 25},     {GEN_scanRightForColor, -4, 0, 2, 0},
      {GEN_scanLeftForColor, 19, 0, 7, 14},      {GEN_scanLeftForColor, 4, 0, 7, -1},
      {GEN_scanLeftForColor, -1, 0, 2, -1},      {GEN_scanLeftForColor, 30, 0, 2, 19},
      {GEN_scanRightWhileColor, 5, 0, 7, 15},    {GEN_scanRightWhileColor, 15, 0, 2, 20},
      {GEN_scanRightWhileColor, 21, 0, 2, 21},   {GEN_scanLeftWhileColor, 14, 0, 7, 4},
      {GEN_scanLeftWhileColor, 4, 0, 2, -1},     {GEN_scanLeftWhileColor, -3, 0, 2, -3},
      {GEN_scanRightForColor, 0, 5, 2, 20},      {GEN_scanLeftForColor, 10, -1, 2, -1},  // rows outside
  };
  for (const Case& c : cases) EXPECT_EQ(c.scan(c.x, c.y, c.color), c.expected) << c.x << ", " << c.y;
}

// Bracket slots that record, and a pixel read that counts reads outside the bracket.
int g_depth = 0, g_begins = 0, g_unbracketedReads = 0;
// The slot is a plain function pointer and can't carry state, so the replacements share these
// globals.
uint32_t (*g_getPixel)(int, int) = nullptr;
void CountBegin() { ++g_depth, ++g_begins; }
void CountEnd() { --g_depth; }
// Forwards to the driver's own read, so the scans still see real colours while the calls are
// counted.
uint32_t CountedGet(int x, int y) {
  if (g_depth <= 0) ++g_unbracketedReads;
  return g_getPixel(x, y);
}

TEST_F(SubByte, ColourScansReadInsideThePixelBracket) {
  GFX_DC* dc = Make(20, 2, 4);
  ASSERT_NE(dc, nullptr);
  for (int x = 0; x < 20; ++x) Put(x, 0, x < 5 || x > 14 ? 2 : 7);
  // The original has to be saved before the slot is replaced below; otherwise CountedGet would
  // call itself without end.
  g_getPixel = Cur().r.dev.getPixel;
  Cur().r.dev.beginPixel = CountBegin;
  Cur().r.dev.endPixel = CountEnd;
  Cur().r.dev.getPixel = CountedGet;
  struct Case {
    int (*scan)(int, int, uint32_t);
    int x;
    uint32_t color;
    int expected;
  } cases[] = {
      {GEN_scanRightForColor, 0, 7, 5},
      {GEN_scanLeftForColor, 19, 7, 14},
      {GEN_scanRightWhileColor, 5, 7, 15},
      {GEN_scanLeftWhileColor, 14, 7, 4},
  };
  for (const Case& c : cases) {
    // Reset for each scan, so the checks below ask for exactly one bracket per scan, closed again
    // at its end, and not one per pixel.
    g_depth = g_begins = g_unbracketedReads = 0;
    EXPECT_EQ(c.scan(c.x, 0, c.color), c.expected) << c.x;
    EXPECT_EQ(g_begins, 1) << c.x;
    EXPECT_EQ(g_depth, 0) << c.x;
    EXPECT_EQ(g_unbracketedReads, 0) << c.x;
  }
}

// 4-bit images keep the even pixel high; the context keeps it low. Rows meet through the
// context's row copies, and blits between two 4-bit contexts keep every pixel.
TEST_F(SubByte, ImagesAndBlitsKeepEveryPixel) {
  for (int bits : {1, 4}) {
    SCOPED_TRACE(::testing::Message() << bits << " bits");
    // An odd width leaves the last byte of a row partly used at both depths.
    const int w = 23, h = 5;
    GFX_DC* a = Make(w, h, bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put(x, y, uint32_t(x * 5 + y * 3));
    Cur().writeMode = 0;
    GFX_DC* b = GFX_createMemoryDC(w + 9, h + 4, bits, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < (bits == 1 ? 2 : 16); ++i) {
      // With equal palettes an index stands for the same colour in both contexts, so the copies
      // can be compared by index.
      a->palette[i] = b->palette[i] = uint32_t(i) * 0x010203u;
    }
    // The core refuses 1-bit sources: those go through the context's own copy slot, rows 1..3
    // down by one, bottom-up as they overlap.
    GFX_DC* to = bits == 4 ? b : a;
    if (bits == 4) GFX_bitBlt(b, a, 3, 1, 20, 4, 5, 2, 0);
    else Cur().r.more.bitBltDC(a, 3, 1, 20, 4, 5, 2, 0, 1, 0);
    GFX_makeCurrentDC(to);
    const uint32_t mask = bits == 1 ? 1 : 15;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 17; ++x)
        ASSERT_EQ(Cur().r.dev.getPixel(x + 5, y + 2), uint32_t((x + 3) * 5 + (y + 1) * 3) & mask) << x << ", " << y;

    // An image read out by lines is in image order, addressed at any x.
    const int pitch = 12;
    std::vector<uint8_t> image(size_t(pitch) * 4);
    GFX_makeCurrentDC(a);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put(x, y, uint32_t(x * 5 + y * 3));
    Cur().writeMode = 0;
    // Columns 3 to 19 go to the same columns of the image, while context row 1 becomes image row
    // 0.
    Cur().r.dev.getImage(a, 3, 1, 20, 5, 3, 0, 0, image.data(), pitch);
    for (int y = 0; y < 4; ++y)
      for (int x = 3; x < 20; ++x) {
        const uint8_t byte = image[size_t(y) * pitch + size_t(x) * bits / 8];
        // Image order at 4 bits is the reverse of the one in Pixel: x = 4 is the high half of byte
        // 2 and x = 5 the low half.
        const uint32_t v = bits == 1 ? byte >> (7 - x % 8) & 1 : (x & 1 ? byte & 15 : byte >> 4);
        ASSERT_EQ(v, uint32_t(x * 5 + (y + 1) * 3) & mask) << x << ", " << y;
      }
    // And put back at another place from the same image.
    GFX_makeCurrentDC(b);
    // Image column 3 goes to context column 0, so odd pixels land on even places. The row can't be
    // copied byte by byte: halves, or bits at 1 bit per pixel, have to shift.
    Cur().r.dev.putImage(b, 3, 0, 20, 4, 0, 0, 0, image.data(), pitch);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 17; ++x)
        ASSERT_EQ(Cur().r.dev.getPixel(x, y), uint32_t((x + 3) * 5 + (y + 1) * 3) & mask) << x << ", " << y;
  }
}

TEST_F(SubByte, LinesInTheDitheredColourModeDrawWithThePen) {
  for (int bits : {1, 4}) {
    GFX_DC* dc = Make(16, 4, bits);
    GFX_setColorMode(1);
    Cur().colorValue = 1;
    GFX_lineCoord(0, 1, 15, 1);
    // Every pixel must hold the plain index 1, with no mixing of indexes along the line, and the
    // end point at x = 15 is included.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, 1), 1u) << bits << " bits, x " << x;
    GFX_destroyDC(dc);
  }
}

TEST_F(SubByte, NoMemoryForThePixelsIsReportedAndLeavesNoState) {
  for (int bits : {1, 4}) {
    // Cleared each time, so an error left by the previous depth can't satisfy the check.
    GFX_resultCode = grOK;
    // The pixels would take 2^47 bytes at 1 bit and 2^49 at 4 bits. In 32-bit arithmetic that
    // product wraps to 0, so the size has to be computed in a wider type for the request to fail
    // as it should.
    EXPECT_EQ(GFX_createMemoryDC(1 << 30, 1 << 20, bits, nullptr), nullptr);
    EXPECT_EQ(GFX_result(), grNoMem) << bits;
  }
  // A failed creation must not leave the shared state allocated: with no other context of that
  // depth alive, the pointers are null.
  EXPECT_EQ(PACK1_state, nullptr);
  EXPECT_EQ(PACK4_state, nullptr);
  // No memory for the shared state: a memory context's failure, not a display's.
  GFX_setMemoryFuncs([](size_t size) { return size == sizeof(PACK_driverState) ? nullptr : std::malloc(size); },
                     std::free);
  // The allocator set above refuses just requests of exactly the state's size and passes the rest
  // to malloc, so the small context fails on the state and not on its pixels.
  for (int bits : {1, 4}) {
    GFX_resultCode = grOK;
    EXPECT_EQ(GFX_createMemoryDC(8, 8, bits, nullptr), nullptr);
    EXPECT_EQ(GFX_result(), grNoMem) << bits;
  }
  // The normal allocator must be back before the next contexts are made, as they need a state of
  // that very size.
  GFX_resetMemoryFuncs();
  GFX_DC* a = Make(4, 4, 1);
  GFX_DC* b = Make(4, 4, 1);
  ASSERT_NE(PACK1_state, nullptr);
  // Contexts of one depth share a single state and count their references in it. Destroying the
  // first leaves one; destroying the second frees the state and clears the pointer.
  EXPECT_EQ(PACK1_state->refCount, 2u);
  GFX_destroyDC(a);
  GFX_destroyDC(b);
  EXPECT_EQ(PACK1_state, nullptr);
}

}  // namespace
