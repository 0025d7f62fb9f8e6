/*
 * Checks the 16.16 arithmetic, the line clipper and the clipped span and pixel calls. The
 * arithmetic is compared with worked values and, for the two-stage divide, with a 64-bit reference
 * over random operands. The span tests replace the drawing vectors of the current DC with
 * recorders, so that what survives clipping ends up in globals instead of on a surface.
 * CurrentWithClip must run before each such check, since it installs the recorders and empties the
 * span record.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/fixed.h"
#include "GFX/render_defaults.h"

TEST(FixedPoint, Arithmetic) {
  EXPECT_EQ(GFX_fixMul(0x18000, 0x18000), 0x24000);
  EXPECT_EQ(GFX_fixMul(1, 0x8000), 1);  // rounds to nearest
  EXPECT_EQ(GFX_fixMul(-0x18000, 0x20000), -0x30000);
  EXPECT_EQ(GFX_fixDiv(0x10000, 0x30000), 0x5555);
  EXPECT_EQ(GFX_fixDiv(-0x10000, 0x30000), -0x5555);  // toward zero
  EXPECT_EQ(GFX_fixDiv(0x7FFF0000, 0x10000), 0x7FFF0000);
  EXPECT_EQ(GFX_fixDiv(5, 0), INT32_MAX);  // no trap on a zero divisor
  EXPECT_EQ(GFX_fixDiv(-5, 0), INT32_MIN);
  EXPECT_EQ(GFX_fixDivLarge(0x10000, 0x30000), 0x5555);
  EXPECT_EQ(GFX_fixDivLarge(0x640000, 0x30000), GFX_fixDiv(0x640000, 0x30000));  // 100 / 3
  EXPECT_EQ(GFX_fixDivLarge(0x40000000, 0x20000), 0x20000000);  // a dividend too large for the plain form's intent
  // The product 3000000000 does not fit in a signed 32-bit value, so it has to stay wider until
  // the division; the quotient's fraction is dropped.
  EXPECT_EQ(GFX_fixMulDiv(1000000, 3000, 7), 428571428);
  EXPECT_EQ(GFX_fixMulDiv(-7, 3, 2), -10);
  EXPECT_EQ(GFX_fixMulDiv(1, 2, 0), 0);
  // For arguments a, b, c, d the result is 1 when b * c - a * d is zero or more. Here that is 2 *
  // 2 - 1 * 4 = 0; on the next line it is 1 * 1 - 2 * 2 = -3.
  EXPECT_EQ(GFX_crossSign(1, 2, 2, 4), 1);  // zero counts as positive
  EXPECT_EQ(GFX_crossSign(2, 1, 1, 2), 0);
  EXPECT_EQ(GFX_crossSign(0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF), 0);  // 64-bit products
}

// The two-stage divide against a plain 64-bit quotient: (a << 16) / b truncated toward zero,
// kept to its low 32 bits. Divisors of 16.0 and up are where the remainder stops fitting in
// 32 bits after its 12-bit shift.
TEST(FixedPoint, DivLargeMatchesPlainQuotient) {
  // Quotients beyond 32 bits wrap here rather than saturate. The casts go through unsigned types
  // so that the low bits are kept.
  auto reference = [](GFX_fixed a, GFX_fixed b) {
    return GFX_fixed(uint32_t(uint64_t((int64_t(a) * 65536) / b)));
  };
  struct Case {
    GFX_fixed a, b, expected;
  } cases[] = {
      {0x7FFF0000, 300 << 16, 0x6D392C},  // 32767 / 300
      {0x7FFF0000, 16 << 16, 0x7FFF000},
      {0x7FFF0000, 0x10001, 0x7FFE8001},
      {-0x7FFF0000, 300 << 16, -0x6D392C},  // toward zero on either sign
      {0x7FFF0000, -(300 << 16), -0x6D392C},
      {0x12345678, 0x7FFFFFFF, 0x2468},
      {-0x12345678, 0x7FFFFFFF, -0x2468},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GFX_fixDivLarge(c.a, c.b), c.expected) << std::hex << c.a << " / " << c.b;
    EXPECT_EQ(reference(c.a, c.b), c.expected) << std::hex << c.a << " / " << c.b;
  }

  std::mt19937 rng(20240611);
  // INT32_MIN is left out because the loop negates b, and its negation does not fit.
  std::uniform_int_distribution<int32_t> any(INT32_MIN + 1, INT32_MAX);
  std::uniform_int_distribution<int32_t> largeDivisor(16 << 16, INT32_MAX);
  for (int i = 0; i < 200000; ++i) {
    GFX_fixed a = any(rng);
    // Odd turns draw a divisor of at least 16.0, and bit 1 of i flips the sign, so both divisor
    // ranges are met with either sign.
    GFX_fixed b = (i & 1) ? largeDivisor(rng) : any(rng);
    if (i & 2) b = -b;
    if (b == 0) continue;
    ASSERT_EQ(GFX_fixDivLarge(a, b), reference(a, b)) << std::hex << a << " / " << b;
  }
}

TEST(FixedPoint, LineClipping) {
  const GFX_fixed L = 0, T = 0, R = GFX_toFix(8), B = GFX_toFix(8);
  // Clipped ends land on the last pixel inside, 7 and not 8: from (2, 4) to (6, 12) the line
  // reaches y = 7 at x = 2 + 3 * 4 / 8 = 3.5. Rows with visible 0 leave out the expected ends,
  // which then are zero and not compared.
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    int visible;
    double cx1, cy1, cx2, cy2;
  } cases[] = {
      {"inside", 1, 1, 6, 5, 1, 1, 1, 6, 5},
      {"left of", -5, 1, -1, 6, 0},
      {"right of", 8, 0, 9, 7, 0},  // right edge is exclusive
      {"above", 0, -3, 7, -1, 0},
      {"below", 0, 8, 7, 12, 0},
      {"through both sides", -10, 5, 10, 5, 1, 0, 5, 7, 5},
      {"through top and bottom", 3, -4, 3, 20, 1, 3, 0, 3, 7},
      {"crossing the left edge", -4, 2, 4, 6, 1, 0, 4, 4, 6},
      {"crossing the bottom edge", 2, 4, 6, 12, 1, 2, 4, 3.5, 7},
      {"corner to corner", -2, -2, 10, 10, 1, 0, 0, 7, 7},
      {"missing the corner", -3, 5, 5, -3, 1, 0, 2, 2, 0},
      {"cutting past the corner", 6, -4, 12, 2, 0},
      // Ends whose distance does not fit in 16.16 still clip onto the right line.
      {"far ends across", -30000, 5, 30000, 5, 1, 0, 5, 7, 5},
      {"far ends down", 3, -30000, 3, 30000, 1, 3, 0, 3, 7},
      {"far ends at a slope of a third", -30000, -10000, 30000, 10000, 1, 0, 0, 7, 152917 / 65536.0},
      {"ends at the extremes", -32768, -32768, 32767, 32767, 1, 0, 0, 7, 7},
      // An end half a pixel or less before the right or bottom edge rounds onto it: it is out.
      {"end half a pixel before the right edge", 1, 1, 7.5, 3, 1, 1, 1, 7, 186525 / 65536.0},
      {"end 0.4 before the bottom edge", 2, 1, 2, 7.6, 1, 2, 1, 2, 7},
      {"end 0.6 before the bottom edge", 2, 1, 2, 7.4, 1, 2, 1, 2, 7.4},
  };
  // Truncates toward zero. Inputs and expected ends both pass through it, so a value such as 7.4
  // gets the same bits on both sides.
  auto fx = [](double v) { return GFX_fixed(v * 65536); };
  for (const Case& c : cases) {
    GFX_fixed x1 = fx(c.x1), y1 = fx(c.y1), x2 = fx(c.x2), y2 = fx(c.y2);
    ASSERT_EQ(GFX_clipLineFX(&x1, &y1, &x2, &y2, L, T, R, B), c.visible) << c.what;
    if (!c.visible) continue;
    EXPECT_EQ(x1, fx(c.cx1)) << c.what;
    EXPECT_EQ(y1, fx(c.cy1)) << c.what;
    EXPECT_EQ(x2, fx(c.cx2)) << c.what;
    EXPECT_EQ(y2, fx(c.cy2)) << c.what;
  }
}

namespace {
// Shared by two recorders: a span is stored as {y, x1, x2}, a pixel as {x, y}.
std::vector<std::vector<int>> g_spans;
void RecordSpan(int y, int x1, int x2) { g_spans.push_back({y, x1, x2}); }
void RecordPixel(int x, int y) { g_spans.push_back({x, y}); }
std::vector<uint16_t> g_list;
int g_listY = 0;
void RecordList(int y, int count, const uint16_t* list) {
  g_listY = y;
  // A scan list holds two words for each row, hence twice the count.
  g_list.assign(list, list + 2 * count);
}

void CurrentWithClip(GFX_box clip) {
  GFX_makeCurrentDC(nullptr);
  GFX_currentDC = GFX_DC{};
  GFX_drvResetVectors(&GFX_currentDC);
  // The recorders go in after the vectors are reset, or the reset could put others in their place.
  GFX_currentDC.r.active.scanLine = RecordSpan;
  GFX_currentDC.r.active.drawScanList = RecordList;
  GFX_currentDC.r.dev.putPixel = RecordPixel;
  GFX_currentDC.clipRectDev = clip;
  g_spans.clear();
}
}  // namespace

TEST(ClippedSpans, DeviceSpans) {
  // The clip box is half open: rows 10 to 49 and columns 10 to 99. So {49, 5, 11} keeps the single
  // pixel at 10.
  struct Case {
    int y, x1, x2;
    std::vector<std::vector<int>> drawn;
  } cases[] = {
      {15, 20, 30, {{15, 20, 30}}},
      {15, 30, 20, {{15, 20, 30}}},  // reversed ends: drawn x2 .. x1 - 1
      {15, 20, 20, {}},
      {15, 0, 200, {{15, 10, 100}}},
      {15, 100, 120, {}},  // right edge exclusive
      {9, 20, 30, {}},
      {50, 20, 30, {}},
      {49, 5, 11, {{49, 10, 11}}},
  };
  for (const Case& c : cases) {
    CurrentWithClip({10, 10, 100, 50});
    GFX_drvClipScanLine(c.y, c.x1, c.x2);
    EXPECT_EQ(g_spans, c.drawn) << c.y << " " << c.x1 << " " << c.x2;
  }
}

TEST(ClippedSpans, ViewportSpans) {
  // The device clip is empty and the spans still arrive, so this path is bounded by the viewport's
  // own clipRect. The ends 60 and -5 are put in order, cut to 0 and 50, then moved by the viewport
  // origin (100, 200).
  CurrentWithClip({0, 0, 0, 0});
  GFX_currentDC.viewport = {100, 200, 300, 400};
  GFX_currentDC.clipRect = {0, 0, 50, 50};
  GFX_currentDC.clipEnabled = 1;
  GFX_clipViewportScanLine(3, 60, -5);
  EXPECT_EQ(g_spans, (std::vector<std::vector<int>>{{203, 100, 150}}));
  g_spans.clear();
  // With clipping off, the first call has its ends reversed and draws nothing; the second is only
  // moved, to 95 and 160 on row 197.
  GFX_currentDC.clipEnabled = 0;  // no test, no reordering
  GFX_clipViewportScanLine(-3, 60, -5);
  GFX_clipViewportScanLine(-3, -5, 60);
  EXPECT_EQ(g_spans, (std::vector<std::vector<int>>{{197, 95, 160}}));
}

TEST(ClippedSpans, SpanRunsAreClippedInPlace) {
  CurrentWithClip({10, 10, 100, 14});
  // Eight rows from y = 8 meet a clip of rows 10 to 13, so two pairs are skipped at the front and
  // two dropped at the end. Of the four left, 40, 5 is put in order and cut to 10, 40, the empty
  // 7, 7 stays as it is, and 150, 200 lies wholly outside and becomes 0, 0.
  std::vector<uint16_t> spans = {20, 30 /* y 8 */, 20, 30 /* y 9 */, 40, 5, 0, 200, 7, 7, 150, 200, 20, 30, 1, 2};
  GFX_drvDrawSpansClipped(8, 8, spans.data());
  EXPECT_EQ(g_listY, 10);
  EXPECT_EQ(g_list, (std::vector<uint16_t>{10, 40, 10, 100, 7, 7, 0, 0}));
  EXPECT_EQ(spans[4], 10);  // rewritten in the caller's list
}

TEST(ClippedSpans, Pixels) {
  CurrentWithClip({0, 0, 4, 4});
  for (int x : {-1, 0, 3, 4}) GFX_drvClipPutPixel(x, 2);
  EXPECT_EQ(g_spans, (std::vector<std::vector<int>>{{0, 2}, {3, 2}}));
}
