/*
 * Runs the 8-bit packed drawing routines on a small memory surface and compares the resulting
 * bytes with literal values, snapshots or slow pixel-by-pixel references. The drawing state lives
 * in the current device context: a test sets the colour, write mode or pen style it needs, calls a
 * routine directly or through the tables in Cur().r, then reads the surface back with At, Row,
 * Snapshot or Drawn. Rectangles and spans exclude their right and bottom ends, while lines include
 * both end points. PACK8_putImage and the scan line copies take their write mode as an argument
 * instead of from the context.
 */
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/state.h"
#include "packed_line_reference.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

// Gives each test a fresh 40 by 24 surface. Several tests index snapshots as y * 40 + x, so a
// different width here means changing those expressions too.
class Packed8 : public Packed {
 protected:
  void SetUp() override {
    Packed::SetUp();
    dc = Make(40, 24);
    // Neighbours differ by 7 along a row and by 13 down a column, so a copy or fill that is off by
    // one pixel changes the bytes. Pixel (1, 3) holds 7 + 39 = 46.
    Paint([](int x, int y) { return (x * 7 + y * 13) & 0xFF; });
  }
  void Color(uint32_t c) { Cur().r.dev.setColor(c); }
  void Back(uint32_t c) { Cur().r.dev.setBackColor(c); }
  void Mode(uint32_t m) { Cur().r.dev.setWriteMode(m); }
  void Clear() { Paint([](int, int) { return 0; }); }
  // The pixels differing from 0.
  static Pixels Drawn() {
    // Zero counts as background, so callers run Clear first and draw with a colour whose low byte
    // is not 0. A pixel that XOR has returned to 0 is missing from the set.
    Pixels p;
    for (int y = 0; y <= Cur().maxY; ++y)
      for (int x = 0; x <= Cur().maxX; ++x)
        if (At(x, y)) p.insert({x, y});
    return p;
  }
  GFX_DC* dc = nullptr;
};

// Converts to 16.16 fixed point and truncates towards zero: F(-0.5) is exactly -32768, but F(2.4)
// is 157286, slightly below 2.4. Expected values must therefore be built from F results, not from
// the decimal sums.
constexpr int32_t F(double v) { return int32_t(v * 65536); }

TEST_F(Packed8, SolidRowIsActiveAfterInit) {
  EXPECT_EQ(Cur().r.active.scanLine, &PACK8_scanLine);
  EXPECT_EQ(Cur().r.active.line, &PACK8_line);
  EXPECT_EQ(Cur().r.active.fillRect, &PACK8_fillRect);
  // The colour is wider than a pixel: color keeps 0x1AB whole, while colorValue repeats its low
  // byte 0xAB four times.
  Color(0x1AB);
  EXPECT_EQ(Cur().color, 0x1ABu);
  EXPECT_EQ(Cur().colorValue, 0xABABABABu);
  // Right and bottom are excluded, so this fills only columns 2 to 4 of row 3. Columns 1 and 5 are
  // read as well, to show that they keep their painted values.
  Cur().r.active.fillRect(2, 3, 5, 4);
  EXPECT_EQ(Row(3, 1, 6), (std::vector<uint8_t>{uint8_t(7 + 39), 0xAB, 0xAB, 0xAB, uint8_t(35 + 39)}));
}

TEST_F(Packed8, PutPixelWriteModes) {
  struct Case {
    // With 0x0C on the surface and colour 0x0A, mode 0 replaces, 1 gives AND (0x08), 2 gives OR
    // (0x0E) and 3 gives XOR (0x06). Mode 7 must give the AND result; masking it to two bits would
    // give 0x06 instead.
    uint32_t mode;
    uint8_t expected;
  } cases[] = {{0, 0x0A}, {1, 0x08}, {2, 0x0E}, {3, 0x06}, {7, 0x08}};
  for (const Case& c : cases) {
    *PACK8_pixelAddress(4, 4) = 0x0C;
    Mode(c.mode);
    Color(0x0A);
    PACK8_putPixel(4, 4);
    EXPECT_EQ(PACK8_getPixel(4, 4), c.expected) << "mode " << c.mode;
  }
}

TEST_F(Packed8, SpanEnds) {
  struct Case {
    int x1, x2, from, to;  // expected pixels from..to-1
  } cases[] = {
      {5, 5, 0, 0},    // equal ends draw nothing
      {9, 3, 3, 9},    // reversed ends draw x2..x1-1
      {1, 4, 1, 4},    // short unaligned span
      {3, 4, 3, 4},    //
      {1, 30, 1, 30},  // unaligned head, words, tail
      {0, 40, 0, 40},  // the whole row
  };
  Color(0xEE);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << ".." << c.x2);
    // The values run from 1 to 40, so none equals 0xEE. They depend on x alone, which makes rows 4
    // and 6 identical before the span is drawn and lets them be compared with each other
    // afterwards.
    Paint([](int x, int) { return x + 1; });
    PACK8_scanLine(5, c.x1, c.x2);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(At(x, 5), x >= c.from && x < c.to ? 0xEEu : uint32_t(x + 1)) << x;
    EXPECT_EQ(Row(4, 0, 40), Row(6, 0, 40));  // neighbouring rows untouched
  }
}

TEST_F(Packed8, ASpanDrawnReversedIsTheSameSpan) {
  const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x55};
  Cur().r.dev.setPenBitmapPattern(pattern);
  uint32_t pixmap[64];
  // The 64 entries run from 1 to 190 without repeats, so picking the wrong pixmap column or row
  // changes the byte drawn.
  for (int i = 0; i < 64; ++i) pixmap[i] = uint32_t(i * 3 + 1);
  Cur().r.dev.setPenPixmapPattern(pixmap);
  Color(0x5A);
  Back(0x33);
  // The routines are called by address, with the mode and pen style each one is to run under. The
  // opaque and transparent cases share PACK8_scanLinePattern and differ in pen style, 1 against 2.
  struct Routine {
    const char* name;
    void (*span)(int, int, int);
    uint32_t mode, penStyle;
  } routines[] = {{"replace", PACK8_scanLine, 0, 0},         {"xor", PACK8_scanLineOp, 3, 0},
                  {"or", PACK8_scanLineOp, 2, 0},            {"opaque", PACK8_scanLinePattern, 0, 1},
                  {"transparent", PACK8_scanLinePattern, 3, 2}, {"pixmap", PACK8_scanLinePixmap, 0, 3}};
  const std::pair<int, int> spans[] = {{0, 1}, {3, 17}, {2, 5}, {6, 7}, {0, 40}, {13, 38}};
  const auto original = Snapshot();
  for (const Routine& r : routines) {
    // The fields are written directly instead of through the device setters, because the routine
    // is already chosen by its pointer and no table entry has to change.
    Cur().writeMode = r.mode;
    Cur().penStyle = r.penStyle;
    for (auto [a, b] : spans) {
      SCOPED_TRACE(testing::Message() << r.name << " " << a << ".." << b);
      r.span(7, a, b);
      const auto forward = Snapshot();
      // Both directions must start from the same bytes: XOR, OR and the transparent pattern give
      // results that depend on what is already on the surface.
      std::memcpy(Cur().surface, original.data(), original.size());
      r.span(7, b, a);
      EXPECT_EQ(Snapshot(), forward);
      std::memcpy(Cur().surface, original.data(), original.size());
    }
  }
}

// Covers pixels, spans, lines, patterns, images and scan lines. A drawing call that touched one
// pixel twice would already cancel itself there, but the second call would still restore the
// original, so this test does not detect overlaps within a call.
TEST_F(Packed8, XorTwiceGivesTheOriginal) {
  const auto original = Snapshot();
  const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x55};
  const uint8_t mono[3 * 5] = {0xFF, 0x81, 0x3C, 0x00, 0x7E, 0xC3, 0x55, 0xAA, 0x01, 0x80, 0x10, 0x08, 0xF0, 0x0F, 0x99};
  std::vector<uint8_t> image(16 * 8);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 37 + 11);
  Cur().r.dev.setPenBitmapPattern(pattern);
  Color(0x6D);
  Back(0x92);
  Mode(3);
  // The lambdas capture nothing, so that they convert to this plain function pointer; the context
  // and the two source buffers arrive as arguments. The mono image starts at x = -3, which brings
  // the left clipping into the test.
  struct Case {
    const char* name;
    void (*draw)(GFX_DC*, const uint8_t*, const uint8_t*);
  } cases[] = {
      {"pixel", [](GFX_DC*, const uint8_t*, const uint8_t*) { PACK8_putPixel(3, 4); }},
      {"span", [](GFX_DC*, const uint8_t*, const uint8_t*) { Cur().r.active.scanLine(9, 37, 2); }},
      {"line", [](GFX_DC*, const uint8_t*, const uint8_t*) { Cur().r.active.line(F(1), F(20), F(38.5), F(3)); }},
      {"steep line", [](GFX_DC*, const uint8_t*, const uint8_t*) { PACK8_line(F(4), F(22), F(9.25), F(0.5)); }},
      {"pattern", [](GFX_DC*, const uint8_t*, const uint8_t*) { PACK8_scanLinePattern(11, 1, 39); }},
      {"mono image", [](GFX_DC* d, const uint8_t* m, const uint8_t*) { PACK8_putMonoImage(d, -3, 20, 3, 5, m); }},
      {"image", [](GFX_DC* d, const uint8_t*, const uint8_t* i) { PACK8_putImage(d, 2, 1, 13, 7, 25, 15, 3, i, 16); }},
      {"scanline", [](GFX_DC* d, const uint8_t*, const uint8_t* i) { PACK8_putScanLine(d, 23, 5, 21, i, 0, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.draw(dc, mono, image.data());
    // Without this check a routine that draws nothing would pass, since the surface would equal
    // the original after both calls.
    EXPECT_NE(Snapshot(), original);
    c.draw(dc, mono, image.data());
    EXPECT_EQ(Snapshot(), original);
  }
}

TEST_F(Packed8, LinesMatchTheReferenceRasteriser) {
  CaseGenerator gen{1234};
  Color(1);
  for (int i = 0; i < 400; ++i) {
    // Quarter-pixel end points inside the surface, x1 <= x2 as the core orders them.
    int32_t x1 = (gen.Next(38 * 4) + 4) << 14, x2 = (gen.Next(38 * 4) + 4) << 14;
    // A shift by 14 turns a count of quarter pixels into 16.16 fixed point: 10 quarters become
    // 163840, which is 2.5. Only the x values are swapped below, so lines run both upwards and
    // downwards.
    const int32_t y1 = (gen.Next(22 * 4) + 2) << 14, y2 = (gen.Next(22 * 4) + 2) << 14;
    if (x1 > x2) std::swap(x1, x2);
    if (x1 == x2) continue;  // the vertical case has its own rule
    // Replace and XOR are both needed because they settle exact ties differently, as LineEdgeCases
    // spells out. The reference receives that difference as its last argument.
    for (uint32_t mode : {0u, 3u}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " (" << x1 / 65536.0 << "," << y1 / 65536.0 << ")-("
                                      << x2 / 65536.0 << "," << y2 / 65536.0 << ")");
      Clear();
      Mode(mode);
      Cur().r.active.line(x1, y1, x2, y2);
      // With colour 1 on a cleared surface, a pixel that XOR hits twice goes back to 0 and drops
      // out of Drawn, so this also catches a line visiting a pixel more than once.
      ASSERT_EQ(Drawn(), ReferenceLine(x1, y1, x2, y2, mode != 0));
    }
  }
}

TEST_F(Packed8, LineEdgeCases) {
  // Ends are rounded and included: the vertical line at x 3.5 from y 0.25 to 1.75 lands in column
  // 4, rows 0 to 2. From (0, 0) to (2, 1) the line passes x = 1 at exactly y = 0.5; replace stays
  // on row 0 there, while OR and XOR step to row 1.
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    uint32_t mode;
    Pixels expected;
  } cases[] = {
      {"vertical upwards", 10, 5, 10, 2, 0, {{10, 2}, {10, 3}, {10, 4}, {10, 5}}},
      {"vertical, rounded ends", 3.5, 0.25, 3.5, 1.75, 0, {{4, 0}, {4, 1}, {4, 2}}},
      {"zero length", 7.25, 7.25, 7.25, 7.25, 0, {{7, 7}}},
      {"horizontal", 0, 0, 3, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"diagonal runs along x", 1, 1, 4, 4, 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"tie stays in replace", 0, 0, 2, 1, 0, {{0, 0}, {1, 0}, {2, 1}}},
      {"tie steps in xor", 0, 0, 2, 1, 3, {{0, 0}, {1, 1}, {2, 1}}},
      {"tie steps in or", 0, 0, 2, 1, 2, {{0, 0}, {1, 1}, {2, 1}}},
  };
  Color(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Mode(c.mode);
    PACK8_line(F(c.x1), F(c.y1), F(c.x2), F(c.y2));
    EXPECT_EQ(Drawn(), c.expected);
  }
}

TEST_F(Packed8, PatternIsAnchoredAtTheDeviceOrigin) {
  // The leftmost pixel of each group of 8 uses the top bit, so x & 7 = 3 selects 0x80 >> 3 = 0x10.
  // The last row, 0xF0, covers x & 7 from 0 to 3.
  const uint8_t pattern[8] = {0x10, 0, 0, 0, 0, 0, 0, 0xF0};
  Cur().r.dev.setPenBitmapPattern(pattern);
  Color(0xC1);
  Back(0xB2);
  Cur().r.dev.setPenStyle(1);
  // Setting the pen style replaces the span routine in the active table, so the calls below must
  // go through that table to follow the style.
  EXPECT_EQ(Cur().r.active.scanLine, &PACK8_scanLinePattern);
  // Opaque: row 8 uses pattern row 0; x = 3 uses bit 4, so it is the first set pixel, again at 11.
  const uint8_t left = uint8_t(At(2, 8)), right = uint8_t(At(13, 8));
  // The span covers columns 3 to 12. Set bits take the colour 0xC1 at 3 and 11, clear bits take
  // the background 0xB2, and columns 2 and 13 keep their pixels.
  Cur().r.active.scanLine(8, 3, 13);
  EXPECT_EQ(Row(8, 2, 14), (std::vector<uint8_t>{left, 0xC1, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xC1, 0xB2,
                                                  right}));
  // Transparent: row 15 uses pattern row 7; clear bits keep their pixels.
  Cur().r.dev.setPenStyle(2);
  const auto before = Row(15, 0, 16);
  Cur().r.active.scanLine(15, 2, 14);
  for (int x = 0; x < 16; ++x) {
    // The span limits and the pattern must both agree: from columns 2 to 13 this leaves 2, 3 and 8
    // to 11.
    const bool set = x >= 2 && x < 14 && (x & 7) < 4;
    EXPECT_EQ(At(x, 15), set ? 0xC1u : before[size_t(x)]) << x;
  }
}

// Reference of a clipped monochrome image: set bits inside the clip rectangle take the colour.
void ReferenceMono(std::vector<uint8_t>& surface, int pitch, const GFX_box& clip, int x, int y, int bytesPerRow,
                   int rows, const uint8_t* bits, uint8_t color, bool xorMode) {
  for (int r = 0; r < rows; ++r)
    for (int px = 0; px < bytesPerRow * 8; ++px) {
      const int X = x + px, Y = y + r;
      // The clip rectangle is half-open, and the test is made per pixel in device coordinates, so
      // negative positions need no special handling.
      if (X < clip.left || X >= clip.right || Y < clip.top || Y >= clip.bottom) continue;
      // Bits are read from the top down: pixel 9 is mask 0x40 of the row's second byte. A clear
      // bit leaves the surface alone, so the image has no background colour.
      if (!(bits[r * bytesPerRow + px / 8] & (0x80 >> (px % 8)))) continue;
      uint8_t& p = surface[size_t(Y) * pitch + X];
      p = xorMode ? uint8_t(p ^ color) : color;
    }
}

TEST_F(Packed8, MonochromeImagesAreClipped) {
  GFX_setClipRect(8, 4, 30, 20);
  ASSERT_EQ(Cur().clipRectDev.left, 8);
  ASSERT_EQ(Cur().clipRectDev.right, 30);
  uint8_t bits[3 * 6];
  // The bytes fall from 255 to 34, so none is 0 and each one inside the clip leaves a visible
  // mark.
  for (int i = 0; i < 18; ++i) bits[i] = uint8_t(0xFF - i * 13);
  struct Case {
    const char* name;
    // The image is 24 pixels wide and 6 rows high. At x = -24 it ends at column 0, at x = 30 it
    // starts on the excluded right edge, and at y = 19 only its first row remains inside. From y =
    // 14 its last row is 19, just within the clip.
    int x, y;
    uint32_t mode;
  } cases[] = {
      {"inside", 9, 6, 0},          {"inside, xor", 9, 6, 3},     {"5 left of the clip", 3, 6, 0},
      {"right edge", 20, 6, 0},     {"both sides", 3, 6, 3},       {"above the top", 12, 1, 0},
      {"below the bottom", 12, 17, 0}, {"one row in", 12, 19, 0},   {"wholly above", 12, -6, 0},
      {"wholly left", -24, 6, 0},   {"wholly right", 30, 6, 0},    {"touching the bottom", 9, 14, 0},
  };
  Color(0x3C);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paint([](int x, int y) { return (x + y) & 1 ? 0x11 : 0x22; });
    auto expected = Snapshot();
    // The expectation is built from a snapshot taken before drawing, so in mode 3 the reference
    // XORs with the same checkerboard as the routine.
    ReferenceMono(expected, Cur().bytesPerLine, Cur().clipRectDev, c.x, c.y, 3, 6, bits, 0x3C, c.mode == 3);
    Mode(c.mode);
    PACK8_putMonoImage(dc, c.x, c.y, 3, 6, bits);
    EXPECT_EQ(Snapshot(), expected);
  }
  // The image 5 pixels left of the clip starts at the clip's edge with its first byte's 3
  // right-hand bits: 0xFF gives pixels 8, 9 and 10 of row 6.
  Paint([](int, int) { return 0; });
  Mode(0);
  PACK8_putMonoImage(dc, 3, 6, 3, 6, bits);
  EXPECT_EQ(Row(6, 7, 11), (std::vector<uint8_t>{0, 0x3C, 0x3C, 0x3C}));
}

TEST_F(Packed8, SavedRectanglesRestoreExactly) {
  // Columns 5 to 8 are widened to 4 to 11, so each row takes 8 bytes. Two rows make 16 of the 34
  // bytes; the other 18 are not pixels.
  EXPECT_EQ(PACK8_saveRectSize(dc, 5, 0, 9, 2), 34u);
  struct Case {
    int left, top, right, bottom;
    int width;  // saved bytes per row
  } cases[] = {{5, 2, 10, 7, 8}, {0, 0, 40, 24, 40}, {4, 3, 8, 4, 4}, {37, 20, 39, 24, 4}, {13, 9, 14, 10, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
    Paint([](int x, int y) { return x * 5 + y * 11 + 1; });
    const auto original = Snapshot();
    std::vector<uint8_t> buffer(Cur().r.dev.saveRectSize(dc, c.left, c.top, c.right, c.bottom));
    Cur().r.dev.saveRect(dc, c.left, c.top, c.right, c.bottom, buffer.data());
    // The buffer opens with two 16-bit values, low byte first: the widened row size in bytes, then
    // the number of rows.
    EXPECT_EQ(buffer[0] | buffer[1] << 8, c.width);
    EXPECT_EQ(buffer[2] | buffer[3] << 8, c.bottom - c.top);
    Paint([](int, int) { return 0xFF; });
    // The call gets no coordinates, so position and exact column limits have to come from the
    // buffer itself.
    Cur().r.dev.restoreRect(dc, buffer.data());
    // Only the requested columns come back, not the widening around them.
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool saved = y >= c.top && y < c.bottom && x >= c.left && x < c.right;
        ASSERT_EQ(At(x, y), saved ? original[size_t(y) * 40 + x] : 0xFFu) << x << "," << y;
      }
  }
}

TEST_F(Packed8, SaveWideningStopsAtTheRowEndOfCallerPixels) {
  // A caller-owned surface whose rows are not whole words: the last row must not be read past.
  std::vector<uint8_t> pixels(10 * 3, 0x44);
  // The pitch is 10, so the last row starts at byte 20 and the vector ends at byte 30. Widening
  // columns 6 to 9 outwards to 4 to 11 would read two bytes beyond it; the right side has to stop
  // at column 10, giving 6 bytes.
  GFX_DC* own = GFX_createMemoryDCExt(10, 3, 8, nullptr, 10, pixels.data(), nullptr);
  ASSERT_NE(own, nullptr);
  std::vector<uint8_t> buffer(PACK8_saveRectSize(own, 6, 2, 10, 3));
  PACK8_saveRect(own, 6, 2, 10, 3, buffer.data());
  EXPECT_EQ(buffer[0], 6);  // columns 4..9
  std::fill(pixels.begin(), pixels.end(), 0);
  PACK8_restoreRect(own, buffer.data());
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 22, pixels.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 0x44, 0x44, 0x44, 0x44}));  // columns 6..9 only
}

TEST_F(Packed8, RowScansStopAtTheWidth) {
  GFX_DC* narrow = Make(10, 2);  // rows of 12 bytes
  ASSERT_EQ(narrow->bytesPerLine, 12);
  // The row holds 5 in columns 0 to 2, 9 in columns 3 to 5 and 5 again in columns 6 to 9.
  Paint([](int x, int) { return x < 3 ? 5 : x < 6 ? 9 : 5; });
  Cur().surface[10] = Cur().surface[11] = 7;  // padding holding the colour searched for
  // Scans to the right return the width, 10, when they run out of pixels, and scans to the left
  // return -1. A start outside the row comes back unchanged, as with 12 and -1. The "while" scans
  // return the first pixel of another colour, which can be the start itself.
  const ScanCase cases[] = {
      {PACK8_scanRightForColor, 0, 9, 3},   {PACK8_scanRightForColor, 4, 5, 6},
      {PACK8_scanRightForColor, 0, 7, 10},  // not found: the width, not the padding
      {PACK8_scanRightForColor, 12, 5, 12}, {PACK8_scanLeftForColor, 9, 9, 5},
      {PACK8_scanLeftForColor, 2, 9, -1},   {PACK8_scanLeftForColor, -1, 5, -1},
      {PACK8_scanRightWhileColor, 0, 5, 3}, {PACK8_scanRightWhileColor, 6, 5, 10},
      {PACK8_scanLeftWhileColor, 5, 9, 2},  {PACK8_scanLeftWhileColor, 2, 5, -1},
      {PACK8_scanLeftWhileColor, 9, 9, 9},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(c.scan(c.x, 0, c.color), c.expected) << c.x << " colour " << c.color;
  EXPECT_EQ(Cur().r.more.scanRightForColor, &PACK8_scanRightForColor);
}

TEST_F(Packed8, TrapezoidsAdvanceTheRasterRecord) {
  Color(0x77);
  Clear();
  // PACK8_drawEdgeSpans has no parameters: this record in the current context is both its input
  // and its output.
  GFX_DC& d = Cur();
  d.rasterY = 3;
  d.rasterLines = 4;
  d.rasterXA = F(2.4);
  d.rasterXB = F(2.6);  // first row: one pixel, x 2
  d.rasterDxA = F(-0.5);
  d.rasterDxB = F(3);
  PACK8_drawEdgeSpans();
  // The row number and both edges move past the last row, so a following trapezoid can continue
  // from them, but the line count is left as it was.
  EXPECT_EQ(d.rasterY, 7);
  EXPECT_EQ(d.rasterLines, 4);
  EXPECT_EQ(d.rasterXA, F(2.4) + 4 * F(-0.5));
  EXPECT_EQ(d.rasterXB, F(2.6) + 4 * F(3));
  Pixels expected;
  // Both edges are rounded row by row: the left goes 2.4, 1.9, 1.4, 0.9 and the right 2.6, 5.6,
  // 8.6, 11.6, which gives 2 to 3, 2 to 6, 1 to 9 and 1 to 12.
  const int rows[4][2] = {{2, 3}, {2, 6}, {1, 9}, {1, 12}};  // rounded edges, right end excluded
  for (int r = 0; r < 4; ++r)
    for (int x = rows[r][0]; x < rows[r][1]; ++x) expected.insert({x, 3 + r});
  EXPECT_EQ(Drawn(), expected);
  // Rounded ends that meet draw nothing, and the edges still move on.
  d.rasterY = 10;
  d.rasterLines = 1;
  // 2.4 and 2.45 both round to 2, so the span is empty. The edge steps are still those set above.
  d.rasterXA = F(2.4);
  d.rasterXB = F(2.45);
  PACK8_drawEdgeSpans();
  EXPECT_EQ(Drawn(), expected);
  EXPECT_EQ(d.rasterXA, F(2.4) + F(-0.5));
}

TEST_F(Packed8, ScanListsDrawOneSpanARow) {
  Color(0x21);
  Clear();
  // Each pair belongs to the next row, starting at row 2. The equal pair 6, 6 draws nothing but
  // still uses up row 3, and the reversed pair 9, 5 draws columns 5 to 8.
  const uint16_t list[] = {1, 4, 6, 6, 9, 5, 0, 1};
  PACK8_drawScanList(2, 4, list);
  Pixels expected{{1, 2}, {2, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {0, 5}};
  EXPECT_EQ(Drawn(), expected);
}

TEST_F(Packed8, ImageAndScanlineCopies) {
  std::vector<uint8_t> image(16 * 8);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i + 1);
  // Copies source columns 3 to 8 of rows 2 to 4 to (20, 10). Surface row 11 therefore starts with
  // image[3 * 16 + 3], index 51, which holds 52.
  PACK8_putImage(dc, 3, 2, 9, 5, 20, 10, 0, image.data(), 16);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(At(20 + x, 10 + y), image[size_t(2 + y) * 16 + 3 + x]);
  std::vector<uint8_t> row(8, 0xF0);
  PACK8_getScanLine(dc, 11, 20, 26, row.data(), 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 6), std::vector<uint8_t>(image.begin() + 51, image.begin() + 57));
  EXPECT_EQ(row[6], 0xF0);
  PACK8_getScanLine(dc, 11, 20, 26, row.data(), 0, 2);  // OR with itself: unchanged
  EXPECT_EQ(row[0], image[51]);
  PACK8_getScanLine(dc, 11, 20, 26, row.data(), 0, 3);  // XOR with itself: zero
  EXPECT_EQ(row[0], 0);
  const std::vector<uint8_t> ones(6, 0x0F);
  // The mode combines the buffer with the surface: 52 is 0x34, and 0x34 & 0x0F leaves 4.
  PACK8_putScanLine(dc, 11, 20, 26, ones.data(), 0, 1);  // AND
  EXPECT_EQ(At(20, 11), uint32_t(image[51] & 0x0F));
}

TEST_F(Packed8, TransparentBlits) {
  GFX_DC* src = GFX_createMemoryDC(8, 2, 8, nullptr);
  ASSERT_NE(src, nullptr);
  const uint8_t rows[2][8] = {{7, 1, 7, 2, 7, 3, 7, 4}, {5, 7, 6, 7, 7, 7, 8, 9}};
  for (int y = 0; y < 2; ++y) std::memcpy(src->surface + y * src->bytesPerLine, rows[y], 8);
  Paint([](int, int) { return 0x50; });
  PACK8_srcTransBlt(dc, src, 0, 0, 8, 2, 4, 4, 0, 7);
  EXPECT_EQ(Row(4, 4, 12), (std::vector<uint8_t>{0x50, 1, 0x50, 2, 0x50, 3, 0x50, 4}));
  EXPECT_EQ(Row(5, 4, 12), (std::vector<uint8_t>{5, 0x50, 6, 0x50, 0x50, 0x50, 8, 9}));
  // The source pixel is compared with the whole key: 0x107 matches nothing.
  PACK8_srcTransBlt(dc, src, 0, 0, 8, 1, 4, 8, 0, 0x107);
  EXPECT_EQ(Row(8, 4, 12), std::vector<uint8_t>(rows[0], rows[0] + 8));
  // The destination is compared with the key's low byte.
  Paint([](int x, int) { return x & 1 ? 0x50 : 0x51; });
  // Source row 1 is written only where the surface holds 0x50, which is the odd columns, so 7, 7,
  // 7 and 9 arrive. The even columns keep 0x51.
  PACK8_dstTransBlt(dc, src, 0, 1, 8, 2, 0, 3, 0, 0x150);
  EXPECT_EQ(Row(3, 0, 8), (std::vector<uint8_t>{0x51, 7, 0x51, 7, 0x51, 7, 0x51, 9}));
}

TEST_F(Packed8, TransparentBlitRunsMatchAPixelByPixelCopy) {
  // Runs of nothing but the key, runs without it, mixed runs and a ragged tail.
  GFX_DC* src = GFX_createMemoryDC(35, 3, 8, nullptr);
  ASSERT_NE(src, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 35; ++x) {
      const int run = x / 8;
      // Value 4 is the key. Columns 0 to 7 are all key, 8 to 15 hold 108 to 115, and from 16 on a
      // key appears wherever x + y is divisible by 3.
      const uint8_t v = run == 0 ? 4 : run == 1 ? uint8_t(100 + x) : (x + y) % 3 ? uint8_t(x) : 4;
      src->surface[y * src->bytesPerLine + x] = v;
    }
  for (int left : {0, 1, 5}) {
    SCOPED_TRACE(left);
    Paint([](int x, int y) { return 200 + (x + y) % 7; });
    auto expected = Snapshot();
    for (int y = 0; y < 3; ++y)
      for (int x = left; x < 35; ++x) {
        const uint8_t v = src->surface[y * src->bytesPerLine + x];
        // Source column left lands in surface column 1, and source row 0 in row 2. Varying left
        // also moves the runs against the start of the copy: with left = 5 only three key pixels
        // come first.
        if (v != 4) expected[size_t(2 + y) * 40 + (x - left + 1)] = v;
      }
    PACK8_srcTransBlt(dc, src, left, 0, 35, 3, 1, 2, 0, 4);
    EXPECT_EQ(Snapshot(), expected);
  }
}

TEST_F(Packed8, DoublingCopies) {
  GFX_DC* src = GFX_createMemoryDC(3, 2, 8, nullptr);
  ASSERT_NE(src, nullptr);
  const uint8_t pixels[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int y = 0; y < 2; ++y) std::memcpy(src->surface + y * src->bytesPerLine, pixels[y], 3);
  Clear();
  Cur().r.dev.stretchBitmap2x2(dc, src, 0, 0, 3, 2, 1, 1, nullptr, 1);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(Row(1 + y, 1, 7), (std::vector<uint8_t>{pixels[y / 2][0], pixels[y / 2][0], pixels[y / 2][1],
                                                       pixels[y / 2][1], pixels[y / 2][2], pixels[y / 2][2]}));
  // Another palette goes through the nearest-colour table: source index i holds the colour of
  // destination index 100 + i.
  uint32_t mine[256], theirs[256];
  for (int i = 0; i < 256; ++i) mine[i] = GFX_palEntry(i, 255 - i, i / 2);
  // Source index 1 has the colour of destination index 101, so pixel value 1 must arrive as 101.
  for (int i = 0; i < 256; ++i) theirs[i] = mine[(i + 100) & 255];
  GFX_setPalette(dc, mine, 256, 0);
  GFX_setPalette(src, theirs, 256, 0);
  Clear();
  // Resetting the result first makes the check below speak for this stretch alone.
  GFX_resultCode = grOK;
  Cur().r.dev.stretchBitmap2x2(dc, src, 0, 0, 3, 2, 1, 1, src->palette, 0);
  EXPECT_EQ(GFX_result(), grOK);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(Row(1 + y, 1, 7), (std::vector<uint8_t>{uint8_t(100 + pixels[y / 2][0]), uint8_t(100 + pixels[y / 2][0]),
                                                       uint8_t(100 + pixels[y / 2][1]), uint8_t(100 + pixels[y / 2][1]),
                                                       uint8_t(100 + pixels[y / 2][2]), uint8_t(100 + pixels[y / 2][2])}));
  // A 24-bit section is dithered to the colour cube, shown with the palette's own entries: with
  // the ramp above white and black are its nearest entries, with the library's palette the
  // cube's corners 235 and 20.
  GFX_pixelFormat rgb = Format(kRGB);
  GFX_DC* src24 = GFX_createMemoryDC(2, 1, 24, &rgb);
  ASSERT_NE(src24, nullptr);
  std::memset(src24->surface, 0xFF, 3);
  std::memset(src24->surface + 3, 0, 3);
  // These indices depend on the ramp set above, so they are looked up rather than written as
  // numbers.
  const auto white = uint8_t(GFX_nearestEntry(0xFFFFFF, mine, 256)), black = uint8_t(GFX_nearestEntry(0, mine, 256));
  Cur().r.dev.stretchBitmap2x2(dc, src24, 0, 0, 2, 1, 4, 4, nullptr, 1);
  EXPECT_EQ(Row(4, 4, 8), (std::vector<uint8_t>{white, white, black, black}));
  EXPECT_EQ(Row(5, 4, 8), (std::vector<uint8_t>{white, white, black, black}));
  // Changing the destination palette is enough to change the result of the same call: the indices
  // become 235 and 20.
  GFX_setPalette(dc, GFX_defaultPalette8, 256, 0);
  Cur().r.dev.stretchBitmap2x2(dc, src24, 0, 0, 2, 1, 4, 4, nullptr, 1);
  EXPECT_EQ(Row(4, 4, 8), (std::vector<uint8_t>{235, 235, 20, 20}));
  EXPECT_EQ(Row(5, 4, 8), (std::vector<uint8_t>{235, 235, 20, 20}));
}

}  // namespace
