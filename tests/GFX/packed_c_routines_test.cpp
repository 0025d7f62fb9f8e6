/*
 * Checks the routines that a packed context carries in its function tables, on memory contexts
 * from 8 to 32 bits, by comparing the pixels they leave with literal values or a per-pixel model.
 * A test makes a destination, which becomes the current context reached through Cur(), fills a
 * section where a source is needed, calls a table entry and reads the surface back, including
 * pixels outside the target. Calls act on the current context, so several tests make the
 * destination current again once the section exists. GFX_resultCode and GFX_scratchSize are
 * globals shared by the tests: the first is set to grOK before a call whose result is read, the
 * second is put back after being shrunk.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "GFX/blit.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

// Section() is the source side of these tests. It creates a separate context and leaves its
// release to the caller, and it takes a negative format for depths that have no pixel format, such
// as 8 bits.
class PackedC : public Packed {
 protected:
  // A memory section to copy from, filled row by row with the given pixel bytes.
  GFX_DC* Section(int width, int height, int bits, int format, const std::vector<uint8_t>& bytes) {
    GFX_pixelFormat f{};
    if (format >= 0) f = Format(format);
    GFX_DC* s = GFX_createMemoryDC(width, height, bits, format >= 0 ? &f : nullptr);
    EXPECT_NE(s, nullptr);
    // Rounding up to whole bytes gives 15-bit pixels two bytes each. The input is tightly packed,
    // so it must hold at least height times this many bytes; a 2 x 2 section needs 16 bytes at 32
    // bits and 12 at 24.
    const size_t row = size_t(width) * ((bits + 7) / 8);
    // Rows are copied one at a time because the surface steps by bytesPerLine while the input
    // steps by its packed row size, and the two may differ.
    for (int y = 0; y < height; ++y) std::memcpy(s->surface + y * s->bytesPerLine, bytes.data() + y * row, row);
    return s;
  }
};

// The value used for drawing is the colour repeated until it fills 32 bits, while the colour field
// and the return value keep the argument as passed. At 16 bits only the low word counts, so
// 0xFFFF1234 becomes 0x12341234; at 8 bits 0x1AB is cut to 0xAB and repeated four times.
TEST_F(PackedC, ColourForms) {
  struct Case {
    int bits, format;
    uint32_t color, value;
  } cases[] = {{32, kARGB, 0x89ABCDEF, 0x89ABCDEF}, {24, kRGB, 0x00ABCDEF, 0x00ABCDEF},
               {16, k565, 0x1234, 0x12341234},      {16, k565, 0xFFFF1234, 0x12341234},
               {8, -1, 0xAB, 0xABABABAB},           {8, -1, 0x1AB, 0xABABABAB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Make(2, 2, c.bits, c.format);
    EXPECT_EQ(Cur().r.dev.setColor(c.color), c.color);
    EXPECT_EQ(Cur().color, c.color);
    EXPECT_EQ(Cur().colorValue, c.value);
    EXPECT_EQ(Cur().r.dev.setBackColor(c.color), c.color);
    EXPECT_EQ(Cur().backColor, c.color);
    EXPECT_EQ(Cur().backColorValue, c.value);
  }
}

// A saved record is an 18-byte header plus rows whose ends are widened outwards: to multiples of
// four pixels at 8 and 24 bits, of two at 16, and not at all at 32. For columns 5 to 9 that means
// 4 to 12, 4 to 10 and 5 to 9. Callers allocate their buffers from this size, so it has to agree
// with what saveRect writes.
TEST_F(PackedC, SavedRectangleSizes) {
  struct Case {
    int bits, format, left, top, right, bottom;
    uint32_t size;
  } cases[] = {
      {8, -1, 5, 0, 9, 2, 34},   // (12 - 4) x 2 + 18
      {32, kARGB, 5, 0, 9, 2, 50},  // 4 x 4 x 2 + 18
      {24, kRGB, 5, 0, 9, 2, 66},   // (12 - 4) x 3 x 2 + 18
      {16, k565, 5, 0, 9, 2, 42},   // (10 - 4) x 2 x 2 + 18
      {8, -1, 4, 3, 8, 3, 18},      // no rows: the header alone
  };
  for (const Case& c : cases) {
    Make(16, 4, c.bits, c.format);
    EXPECT_EQ(Cur().r.dev.saveRectSize(GFX_getCurrentDC(), c.left, c.top, c.right, c.bottom), c.size) << c.bits;
  }
}

// Both row stretchers return the address just past the last pixel written, which lets a caller
// continue the row from there. Doubling three pixels from column 1 ends at column 7.
TEST_F(PackedC, RowStretching) {
  GFX_DC* dc = Make(12, 2, 16, k565);
  const uint16_t src[3] = {0x1111, 0x2222, 0x3333};
  uint8_t* end = static_cast<uint8_t*>(Cur().r.dev.stretchScanLine2x(dc, 0, 1, 3, src));
  EXPECT_EQ(end, PACK_pixelAt<2>(Cur(), 7, 0));
  const uint32_t doubled[] = {0, 0x1111, 0x1111, 0x2222, 0x2222, 0x3333, 0x3333, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At<2>(x, 0), doubled[x]) << x;
  // A repeat count of 0 drops its source pixel. From column 2, the counts 3, 0 and 2 write five
  // pixels and also end at column 7, with 0x2222 missing.
  const uint32_t repeats[3] = {3, 0, 2};
  end = static_cast<uint8_t*>(Cur().r.dev.stretchScanLine(dc, 1, 2, 3, src, repeats));
  EXPECT_EQ(end, PACK_pixelAt<2>(Cur(), 7, 1));
  const uint32_t repeated[] = {0, 0, 0x1111, 0x1111, 0x1111, 0x3333, 0x3333, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At<2>(x, 1), repeated[x]) << x;
}

// The key comparison has to cover all three bytes. The third source pixel, 00 FF 01 in memory,
// differs from the key only in its last byte and must still be copied, as 0x01FF00.
TEST_F(PackedC, TransparentRowCopies24) {
  GFX_DC* dc = Make(6, 2, 24, kRGB);
  // Pixels in memory order: only the first and fourth are exactly 00 FF 00.
  const uint8_t src[15] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0xFF, 0x00, 0x11, 0x22, 0x33};
  // A non-zero background separates a skipped pixel, which stays 0xEEEEEE, from one written with
  // zeros.
  std::memset(Cur().surface, 0xEE, size_t(Cur().bytesPerLine) * 2);
  Cur().r.dev.putSrcTransparentScanLine(dc, 0, 1, 6, src, 0x00FF00);
  const uint32_t expected[6] = {0xEEEEEE, 0xEEEEEE, 0x0000FF, 0x01FF00, 0xEEEEEE, 0x332211};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(At<3>(x, 0), expected[x]) << x;
  Cur().r.dev.putSrcTransparentScanLine(dc, 1, 3, 3, src, 0);  // empty span
  EXPECT_EQ(At<3>(3, 1), 0xEEEEEEu);
  // Destination-keyed: only where the destination equals the key.
  *PACK_pixelAt<3>(Cur(), 2, 1) = 0x44;
  // The source advances over skipped pixels too. Column 2 no longer equals the key, so the second
  // source pixel is dropped, and column 3 receives the third one rather than the second.
  Cur().r.dev.putDstTransparentScanLine(dc, 1, 1, 4, src, 0xEEEEEE);
  EXPECT_EQ(At<3>(1, 1), 0x00FF00u);
  EXPECT_EQ(At<3>(2, 1), 0xEEEE44u);
  EXPECT_EQ(At<3>(3, 1), 0x01FF00u);
}

// The pixmap is an 8 x 8 tile anchored to the context's origin and not to the start of the span:
// pixel (x, y) takes entry (y & 7) * 8 + (x & 7). Column 3 of row 9 therefore takes entry 11, and
// column 8 wraps round to entry 8.
TEST_F(PackedC, PixmapSpans) {
  Make(16, 12, 32, kARGB);
  uint32_t pixmap[64];
  for (int i = 0; i < 64; ++i) pixmap[i] = 0xA0000000u + uint32_t(i);
  Cur().r.dev.setPenPixmapPattern(pixmap);
  Cur().r.dev.setPenStyle(3);
  Cur().r.dev.setWriteMode(3);  // pixmap spans replace whatever the write mode
  ASSERT_EQ(Cur().r.active.scanLine, &PACK32_scanLinePixmap);
  // The ends are given right first; the span still covers columns 3 to 9 and leaves out the larger
  // end, 10.
  Cur().r.active.scanLine(9, 10, 3);
  const int columns[] = {3, 4, 5, 6, 7, 0, 1};  // row 9 uses pixmap row 1
  for (int i = 0; i < 7; ++i) EXPECT_EQ(At<4>(3 + i, 9), pixmap[8 + columns[i]]) << i;
  EXPECT_EQ(At<4>(2, 9), 0u);
  EXPECT_EQ(At<4>(10, 9), 0u);
}

// getImage combines a context rectangle into a caller's buffer, with the buffer's old bytes as the
// destination operand. Operation 9 is expected to act as AND, like operation 1.
TEST_F(PackedC, ReadingRectanglesOut) {
  GFX_DC* dc = Make(8, 4, 24, kRGB);
  for (int i = 0; i < Cur().bytesPerLine * 4; ++i) Cur().surface[i] = uint8_t(i * 5 + 3);
  struct Case {
    int op;
    uint8_t (*combine)(uint8_t d, uint8_t s);
  } cases[] = {{0, [](uint8_t, uint8_t s) { return s; }},
               {3, [](uint8_t d, uint8_t s) { return uint8_t(d ^ s); }},
               {2, [](uint8_t d, uint8_t s) { return uint8_t(d | s); }},
               {1, [](uint8_t d, uint8_t s) { return uint8_t(d & s); }},
               {9, [](uint8_t d, uint8_t s) { return uint8_t(d & s); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The fill 0x5C has both set and clear bits, so replace, OR, XOR and AND give different
    // results over the varied surface bytes.
    std::vector<uint8_t> out(20 * 5, 0x5C);
    Cur().r.dev.getImage(dc, 1, 1, 4, 3, 2, 1, c.op, out.data(), 20);
    for (int y = 0; y < 5; ++y)
      for (int i = 0; i < 20; ++i) {
        // The rectangle is three pixels wide and lands at column 2, row 1 of the buffer. At three
        // bytes per pixel that is bytes 6 to 14 of rows 1 and 2; the remaining bytes of the
        // 20-byte rows must keep their fill.
        const bool inside = y >= 1 && y < 3 && i >= 6 && i < 15;
        const uint8_t s = inside ? PACK_pixelAt<3>(Cur(), 1, y)[i - 6] : 0;
        ASSERT_EQ(out[size_t(y) * 20 + i], inside ? c.combine(0x5C, s) : 0x5C) << y << "," << i;
      }
  }
  std::vector<uint8_t> untouched(8, 0x5C);
  // Top equals bottom here, so there are no rows and the buffer must stay untouched.
  Cur().r.dev.getImage(dc, 1, 2, 4, 2, 0, 0, 0, untouched.data(), 8);
  EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0x5C));
}

// Scales are 16.16 fixed point. The counts agree with rounding each source pixel's right edge half
// up: at 1.5 the edges 1.5, 3 and 4.5 become 2, 3 and 5, giving widths 2, 1 and 2; at 0.5 they
// become 1, 1 and 2, so the middle column vanishes.
TEST_F(PackedC, StretchColumnAndRowCounts) {
  struct Case {
    int32_t xScale, yScale;
    std::vector<int> columns, rows;  // source index of each destination column and row
  } cases[] = {
      {0x18000, 0x18000, {0, 0, 1, 2, 2}, {0, 0, 1}},  // 1.5: counts 2, 1, 2 and rows 2, 1
      {0x8000, 0x10000, {0, 2}, {0, 1}},              // 0.5: counts 1, 0, 1
      {0x30000, 0x20000, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 1, 1}},
  };
  GFX_DC* dc = Make(16, 8);
  GFX_DC* src = Section(3, 2, 8, -1, {1, 2, 3, 4, 5, 6});
  for (const Case& c : cases) {
    // The list is built before the loop body runs, so its first value is the normal scratch size,
    // and each round restores that size before the next begins.
    for (uint32_t scratch : {GFX_scratchSize, 8u}) {  // a table too big for the scratch buffer too
      SCOPED_TRACE(testing::Message() << std::hex << c.xScale << " scratch " << std::dec << scratch);
      const uint32_t saved = GFX_scratchSize;
      GFX_scratchSize = scratch;
      Paint([](int, int) { return 0; });
      Cur().r.dev.stretchBitmap(dc, src, 0, 0, 3, 2, 2, 1, c.xScale, c.yScale, nullptr, 1);
      GFX_scratchSize = saved;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
          const int dx = x - 2, dy = y - 1;
          const bool in = dx >= 0 && dx < int(c.columns.size()) && dy >= 0 && dy < int(c.rows.size());
          // Source pixels are numbered 1 to 6 row by row, which leaves 0 to mean a pixel the
          // stretch did not touch. Row 1, column 2 is 1 + 3 + 2 = 6.
          const uint32_t want = in ? uint32_t(1 + c.rows[size_t(dy)] * 3 + c.columns[size_t(dx)]) : 0;
          ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
    }
  }
  // A 24-bit section is dithered, by this routine or (palettes said to differ) by the
  // translating stretch.
  GFX_DC* white = Section(2, 1, 24, kRGB, std::vector<uint8_t>(6, 0xFF));
  GFX_makeCurrentDC(dc);
  for (int identical : {1, 0}) {
    Paint([](int, int) { return 0; });
    GFX_resultCode = grOK;
    Cur().r.dev.stretchBitmap(dc, white, 0, 0, 2, 1, 0, 0, 0x18000, 0x18000, nullptr, identical);
    // Two white pixels at 1.5 fill three columns, so the fourth value checks that the stretch
    // stops there.
    EXPECT_EQ(Row(0, 0, 4), (std::vector<uint8_t>{235, 235, 235, 0}));
    EXPECT_EQ(GFX_result(), grOK);
  }
  // An 8-bit section said to differ goes through the nearest-colour table: with equal palettes
  // of distinct colours every index stays.
  uint32_t distinct[256];
  for (int i = 0; i < 256; ++i) distinct[i] = GFX_palEntry(i, 255 - i, 7 * i);
  GFX_setPalette(dc, distinct, 256, 0);
  GFX_setPalette(src, distinct, 256, 0);
  Paint([](int, int) { return 0; });
  Cur().r.dev.stretchBitmap(dc, src, 0, 0, 3, 2, 0, 0, 0x20000, 0x20000, nullptr, 0);
  EXPECT_EQ(Row(0, 0, 6), (std::vector<uint8_t>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(GFX_result(), grOK);
}

// Copies into 15/16-bit contexts that have no routine yet draw nothing and say so: all from an
// 8-bit context (translated), and from one of the same format the plain copy and the doubling.
// The same-format doubled rows and general stretch draw, and so does every copy into 24 and 32
// bits.
TEST_F(PackedC, StretchedCopiesIntoEveryDepthShowTheSourceColours) {
  struct Size {
    const char* what;
    int width, height;
  } sizes[] = {{"same size", 2, 2}, {"double height", 2, 4}, {"double size", 4, 4}, {"general", 3, 5}};
  for (auto [bits, format] : {std::pair{15, k555}, {16, k565}, {24, kRGB}, {32, kARGB}}) {
    GFX_DC* indexed = Section(2, 2, 8, -1, {9, 10, 11, 12});
    uint32_t colours[256] = {};  // indexed by entry number
    colours[9] = GFX_palEntry(200, 10, 10), colours[10] = GFX_palEntry(10, 200, 10);
    colours[11] = GFX_palEntry(10, 10, 200), colours[12] = GFX_palEntry(90, 90, 90);
    // Four entries are loaded starting at entry 9. The array is passed from its start, so the
    // colours stand at positions 9 to 12, matching the pixel values of the section.
    GFX_setPalette(indexed, colours, 4, 9);
    // Sixteen bytes are enough for 2 x 2 pixels at the widest depth. With identical bytes
    // throughout, each pixel has the same value, so one expected colour serves for the whole
    // section.
    GFX_DC* same = Section(2, 2, bits, format, std::vector<uint8_t>(16, 0x5A));
    // The source's colours as red, green, blue.
    std::vector<uint32_t> wanted;
    for (int i = 9; i <= 12; ++i) wanted.push_back(colours[i] & 0xFFFFFF);
    int r, g, b;
    // The expected colour is unpacked from the packed value, so at 15 and 16 bits it is already
    // reduced to the precision of the source.
    GFX_unpackColor(&same->pixelFormat, bits > 16 ? 0x5A5A5A5Au : 0x5A5Au, &r, &g, &b);
    const uint32_t plain = GFX_palEntry(r, g, b);
    for (GFX_DC* src : {indexed, same}) {
      for (const Size& z : sizes) {
        SCOPED_TRACE(std::to_string(bits) + " bits from " + std::to_string(src->bitsPerPixel) + ", " + z.what);
        GFX_DC* dst = Make(8, 8, bits, format);
        GFX_resultCode = grOK;
        GFX_stretchBlt(dst, src, 0, 0, 2, 2, 1, 1, 1 + z.width, 1 + z.height);
        // Both sources must be drawn without an error at every depth and size in the tables.
        EXPECT_EQ(GFX_result(), grOK);
        const int bytes = (bits + 7) / 8;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            const uint8_t* p = dst->surface + y * dst->bytesPerLine + x * bytes;
            const uint32_t v = bytes == 2 ? PACK_load<2>(p) : bytes == 3 ? PACK_load<3>(p) : PACK_load<4>(p);
            const bool inside = x >= 1 && x < 1 + z.width && y >= 1 && y < 1 + z.height;
            if (!inside) {
              EXPECT_EQ(v, 0u) << x << "," << y;
              continue;
            }
            GFX_unpackColor(&dst->pixelFormat, v, &r, &g, &b);
            // Up to the destination's precision: 5-bit channels keep their top bits.
            auto near = [&](uint32_t c) {
              // A 5-bit channel loses its low three bits, an error of at most 7. A channel of 10,
              // for example, comes back as 8.
              return std::abs(r - int(GFX_palRed(c))) < 8 && std::abs(g - int(GFX_palGreen(c))) < 8 &&
                     std::abs(b - int(GFX_palBlue(c))) < 8;
            };
            // For the 8-bit source a pixel may match any of the four palette colours, so this
            // checks the colour conversion and not which source pixel landed where.
            const bool ok = src == same ? near(plain) : std::any_of(wanted.begin(), wanted.end(), near);
            EXPECT_TRUE(ok) << x << "," << y << " " << r << " " << g << " " << b;
          }
        GFX_destroyDC(dst);
      }
    }
    GFX_destroyDC(indexed);
    GFX_destroyDC(same);
  }
}

// Expected values follow the channels and not the bytes. For 5:6:5 the source bytes F8 FC 08 are
// blue, green and red, giving 1 << 11 | 63 << 5 | 31 = 0x0FFF; in 5:5:5 green also keeps five bits
// and the result is 0x07FF.
TEST_F(PackedC, DoubledRowsConvertBetweenLayouts) {
  struct Case {
    const char* name;
    int bits, format;            // destination
    int srcBits, srcFormat;      // section
    std::vector<uint8_t> pixel;  // one source pixel in memory order
    uint32_t expected;           // destination pixel, 0 when the pair is left to the shared copy
  } cases[] = {
      {"ARGB onto ARGB", 32, kARGB, 32, kARGB, {0x33, 0x22, 0x11, 0x00}, 0x00112233},
      {"ABGR onto ARGB", 32, kARGB, 32, kABGR, {0x33, 0x22, 0x11, 0x00}, 0x00332211},
      {"BGRA onto RGBA", 32, kRGBA, 32, kBGRA, {0x00, 0x33, 0x22, 0x11}, 0x33221100},
      {"BGR onto RGB", 24, kRGB, 24, kBGR, {0x33, 0x22, 0x11}, 0x332211},
      {"RGB onto RGB", 24, kRGB, 24, kRGB, {0x33, 0x22, 0x11}, 0x112233},
      {"RGB onto ARGB", 32, kARGB, 24, kRGB, {0x33, 0x22, 0x11}, 0x00112233},
      {"RGB onto ABGR", 32, kABGR, 24, kRGB, {0x33, 0x22, 0x11}, 0x00332211},
      {"RGB onto BGRA", 32, kBGRA, 24, kRGB, {0x33, 0x22, 0x11}, 0x33221100},
      {"RGB onto 5:6:5", 16, k565, 24, kRGB, {0xF8, 0xFC, 0x08}, (0x08 >> 3) << 11 | (0xFC >> 2) << 5 | 0xF8 >> 3},
      {"RGB onto 5:5:5", 15, k555, 24, kRGB, {0xF8, 0xFC, 0x08}, (0x08 >> 3) << 10 | (0xFC >> 3) << 5 | 0xF8 >> 3},
      {"RGB white onto 8", 8, -1, 24, kRGB, {0xFF, 0xFF, 0xFF}, 235},
      // Through the shared translating copy: red 0x33 in the low byte; 5:6:5 0x1234 is red 2,
      // green 17, blue 20, widened to 16, 68, 160.
      {"BGR onto ARGB: shared", 32, kARGB, 24, kBGR, {0x33, 0x22, 0x11}, 0x00332211},
      {"5:6:5 onto ARGB: shared", 32, kARGB, 16, k565, {0x34, 0x12}, 0x001044A0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GFX_DC* dc = Make(4, 4, c.bits, c.format);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 2; ++i) bytes.insert(bytes.end(), c.pixel.begin(), c.pixel.end());
    GFX_DC* src = Section(2, 1, c.srcBits, c.srcFormat, bytes);
    GFX_makeCurrentDC(dc);
    GFX_resultCode = grOK;
    // The last argument says the palettes are identical. It is 1 even where the layouts differ, so
    // the routine has to choose its conversion from the two pixel formats.
    Cur().r.dev.stretchBitmap1x2(dc, src, 0, 0, 2, 1, 1, 1, nullptr, 1);
    EXPECT_EQ(GFX_result(), grOK);
    const int b = (c.bits + 7) / 8;
    auto at = [&](int x, int y) {
      return b == 4 ? At<4>(x, y) : b == 3 ? At<3>(x, y) : b == 2 ? At<2>(x, y) : At<1>(x, y);
    };
    for (int y : {1, 2})
      for (int x : {1, 2}) EXPECT_EQ(at(x, y), c.expected) << x << "," << y;
    // The pixels just below the second row and just right of the second column show that height
    // was doubled and width was not.
    EXPECT_EQ(at(1, 3), 0u);
    EXPECT_EQ(at(3, 1), 0u);
  }
}

TEST_F(PackedC, Blits24) {
  GFX_DC* dc = Make(6, 3, 24, kRGB);
  GFX_DC* src = Section(3, 1, 24, kRGB, {1, 2, 3, 0, 0xFF, 0, 7, 8, 9});
  std::memset(Cur().surface, 0, size_t(Cur().bytesPerLine) * 3);
  GFX_makeCurrentDC(dc);
  Cur().r.more.srcTransBlt(dc, src, 0, 0, 3, 1, 2, 1, 0, 0x00FF00);
  EXPECT_EQ(At<3>(2, 1), 0x030201u);
  EXPECT_EQ(At<3>(3, 1), 0u);
  EXPECT_EQ(At<3>(4, 1), 0x090807u);
  *PACK_pixelAt<3>(Cur(), 0, 0) = 5;
  // With a destination key of 0 only zero pixels are replaced, so the 5 stored at column 0
  // survives. The green pixel that the source-keyed copy skipped is copied here, because the
  // source is not compared.
  Cur().r.more.dstTransBlt(dc, src, 0, 0, 3, 1, 0, 0, 0, 0);
  EXPECT_EQ(At<3>(0, 0), 5u);
  EXPECT_EQ(At<3>(1, 0), 0x00FF00u);
  EXPECT_EQ(At<3>(2, 0), 0x090807u);
  // Image translation swaps red and blue between the two 24-bit layouts.
  const uint8_t image[6] = {1, 2, 3, 4, 5, 6};
  GFX_pixelFormat bgr = Format(kBGR), rgb = Format(kRGB);
  Cur().r.more.translateImage(dc, 0, 0, 2, 1, 3, 2, 0, image, 6, 24, nullptr, &bgr);
  EXPECT_EQ(At<3>(3, 2), 0x010203u);
  Cur().r.more.translateImage(dc, 0, 0, 2, 1, 3, 2, 0, image, 6, 24, nullptr, &rgb);
  EXPECT_EQ(At<3>(4, 2), 0x060504u);
  // Doubling both ways.
  std::memset(Cur().surface, 0, size_t(Cur().bytesPerLine) * 3);
  // Only source column 2 is selected, so one pixel spreads over columns 1 and 2 of rows 1 and 2.
  Cur().r.dev.stretchBitmap2x2(dc, src, 2, 0, 3, 1, 1, 1, nullptr, 1);
  for (int y : {1, 2}) {
    EXPECT_EQ(At<3>(1, y), 0x090807u);
    EXPECT_EQ(At<3>(2, y), 0x090807u);
    EXPECT_EQ(At<3>(3, y), 0u);
  }
}

// The scans return the column where they stop: the first match or mismatch, or else the width
// going right and -1 going left. A start already past the edge comes back unchanged in the right
// scans and in the left scan for a run, while the left search returns -1 from -2. The colour's top
// byte is ignored, so 0xFF000020 matches 0x20.
TEST_F(PackedC, FloodScans24) {
  Make(6, 1, 24, kRGB);
  const uint32_t row[6] = {0x10, 0x10, 0x20, 0x20, 0x20, 0x10};
  for (int x = 0; x < 6; ++x) PACK_store<3>(PACK_pixelAt<3>(Cur(), x, 0), row[x]);
  const ScanCase cases[] = {
      {PACK24_scanRightForColor, 0, 0x20, 2},    {PACK24_scanRightForColor, 3, 0x30, 6},
      {PACK24_scanRightForColor, 7, 0x10, 7},    {PACK24_scanLeftForColor, 4, 0x10, 1},
      {PACK24_scanLeftForColor, 4, 0x30, -1},    {PACK24_scanLeftForColor, -2, 0x10, -1},
      {PACK24_scanRightWhileColor, 2, 0x20, 5},  {PACK24_scanRightWhileColor, 2, 0xFF000020, 5},
      {PACK24_scanRightWhileColor, 9, 0x20, 9},  {PACK24_scanLeftWhileColor, 4, 0x20, 1},
      {PACK24_scanLeftWhileColor, 1, 0x10, -1},  {PACK24_scanLeftWhileColor, -3, 0x10, -3},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(c.scan(c.x, 0, c.color), c.expected) << c.x << " " << c.color;
}

}  // namespace
