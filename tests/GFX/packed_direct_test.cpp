// The 32- and 24-bit packed-pixel routines on real memory contexts of both depths: pixels and
// write modes, spans and pen patterns against a per-pixel reference, lines and span runs against
// a reference rasteriser, shaded and z-buffered drawing, mono and memory images, saved
// rectangles, flood-fill scans and the 24-bit conversions of the 32-bit driver.
#include <cstring>
#include <functional>
#include <vector>

#include "GFX/drivers/packed/pack_direct.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/state.h"
#include "packed_line_reference.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

// Converts to the 16.16 fixed point that the line and edge routines take. The cast truncates, so
// 5.4 becomes 353894.
constexpr int32_t F(double v) { return int32_t(v * 65536); }

// The functions named here are called directly; the tests reach other routines through the current
// context's tables, which were set up for the depth by Make.
struct Depth {
  const char* name;
  int bits, format, bytes;
  uint32_t (*getPixel)(int, int);
  void (*line)(int32_t, int32_t, int32_t, int32_t);
};
const Depth kDepths[] = {{"32-bit", 32, kARGB, 4, PACK32_getPixel, PACK32_line},
                         {"24-bit", 24, kRGB, 3, PACK24_getPixel, PACK24_line}};

// Use() creates the context and records its pixel size, and the pixel helpers then work on
// whichever context is current with that size. Call Use() before the helpers, and take care after
// a plain Make(), which does not update the recorded size.
class Direct : public Packed {
 protected:
  static constexpr int kW = 40, kH = 24;

  GFX_DC* Use(const Depth& d) {
    bytes_ = d.bytes;
    GFX_DC* dc = Make(kW, kH, d.bits, d.format);
    // The gradient makes neighbouring pixels differ, so a pixel copied to the wrong place shows.
    // Its top byte is masked off, which lets the same expected values serve both depths; pixel (1,
    // 1) is 0x0B0D0F.
    Fill([](int x, int y) { return uint32_t(x * 0x010203 + y * 0x0A0B0C) & 0xFFFFFF; });
    return dc;
  }
  uint32_t Px(int x, int y) const {
    // Asking for column 0 gives the start of the row whatever the template's pixel size, and the
    // column is then added in bytes of the real depth.
    const uint8_t* p = PACK_pixelAt<1>(Cur(), 0, y) + x * bytes_;
    return bytes_ == 4 ? PACK_load<4>(p) : PACK_load<3>(p);
  }
  void Set(int x, int y, uint32_t v) const {
    uint8_t* p = PACK_pixelAt<1>(Cur(), 0, y) + x * bytes_;
    if (bytes_ == 4) PACK_store<4>(p, v); else PACK_store<3>(p, v);
  }
  template <class F>
  void Fill(F f) const {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Set(x, y, f(x, y));
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> v;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v.push_back(Px(x, y));
    return v;
  }
  // A pixel counts as drawn when it is not zero, so the surface must be cleared first and the
  // drawing colour must not be zero. The type is qualified because the member function Pixels()
  // hides its name inside the class.
  packedtest::Pixels Drawn() const {
    packedtest::Pixels p;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (Px(x, y)) p.insert({x, y});
    return p;
  }
  uint32_t Mask() const { return bytes_ == 4 ? 0xFFFFFFFFu : 0xFFFFFFu; }
  // This is the model of the write modes that the drawing tests compare with. The default branch
  // makes AND serve for mode 1 and for any mode without a case of its own.
  static uint32_t Combine(uint32_t d, uint32_t s, uint32_t mode) {
    switch (mode) {
      case 0: return s;
      case 2: return d | s;
      case 3: return d ^ s;
      default: return d & s;
    }
  }
  int bytes_ = 4;
};

// The expected value is cut to the depth's mask. XOR of 0x00C3A50F with 0xAA5A3CF0 gives
// 0xAA9999FF at 32 bits and 0x9999FF at 24; AND gives 0x422400 at both.
TEST_F(Direct, PixelsInEveryWriteMode) {
  for (const Depth& d : kDepths) {
    SCOPED_TRACE(d.name);
    Use(d);
    for (uint32_t mode : {0u, 1u, 2u, 3u, 9u}) {
      // The pixel is reset for each mode because the previous one has already changed it, and the
      // combined result depends on the old value.
      Set(4, 4, 0x00C3A50F);
      Set(5, 4, 0x00123456);
      GFX_setWriteMode(mode);
      GFX_setColor(0xAA5A3CF0);
      Cur().r.dev.putPixel(4, 4);
      EXPECT_EQ(d.getPixel(4, 4), Combine(0x00C3A50F, 0xAA5A3CF0, mode == 9 ? 1 : mode) & Mask()) << mode;
      EXPECT_EQ(Px(5, 4), 0x00123456u);  // the next pixel is left alone
    }
  }
  // 24 bits: the colour's bytes 0, 1, 2 in memory order.
  Use(kDepths[1]);
  GFX_setWriteMode(0);
  GFX_setColor(0x7F112233);
  Cur().r.dev.putPixel(1, 1);
  const uint8_t* p = PACK_pixelAt<3>(Cur(), 1, 1);
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  EXPECT_EQ(PACK24_getPixel(1, 1), 0x112233u);
}

// Every span routine in every mode and pen, either end first, against a per-pixel reference:
// pixel x of row y takes bit 7 - (x & 7) of pattern row y & 7.
TEST_F(Direct, SpansMatchAPerPixelReference) {
  const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x55};
  struct Pen {
    const char* name;
    uint32_t mode, style;
  } pens[] = {{"replace", 0, 0}, {"and", 1, 0}, {"or", 2, 0}, {"xor", 3, 0}, {"odd mode", 6, 0},
              {"opaque pattern", 0, 1}, {"opaque xor", 3, 1}, {"transparent pattern", 0, 2}, {"transparent or", 2, 2}};
  // The spans include an empty one, a reversed one, a single pixel and the whole row, and their
  // ends fall at different offsets within the eight-pixel pattern.
  const std::pair<int, int> spans[] = {{5, 5}, {9, 3}, {0, 1}, {13, 38}, {0, 40}, {1, 30}, {7, 12}};
  for (const Depth& d : kDepths) {
    Use(d);
    GFX_setPenBitmapPattern(pattern);
    GFX_setColor(0x00F0A55A);
    GFX_setBackColor(0x000F5AA5);
    const auto original = Pixels();
    for (const Pen& pen : pens) {
      GFX_setWriteMode(pen.mode);
      GFX_setPenStyle(pen.style);
      for (auto [a, b] : spans) {
        SCOPED_TRACE(testing::Message() << d.name << " " << pen.name << " " << a << ".." << b);
        // Rows 10 and 3 use pattern rows 2 and 3, so a routine that always took the same pattern
        // row would fail.
        for (int y : {10, 3}) Cur().r.active.scanLine(y, a, b);
        const uint32_t mode = pen.mode == 6 ? 1 : pen.mode;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            uint32_t want = original[size_t(y) * kW + x];
            if ((y == 10 || y == 3) && x >= std::min(a, b) && x < std::max(a, b)) {
              const bool set = pen.style == 0 || (pattern[y & 7] & (0x80 >> (x & 7)));
              // A clear pattern bit takes the background colour in style 1, through the same write
              // mode, and leaves the pixel alone in style 2. Style 0 ignores the pattern.
              if (set) want = Combine(want, 0x00F0A55A, mode) & Mask();
              else if (pen.style == 1) want = Combine(want, 0x000F5AA5, mode) & Mask();
            }
            ASSERT_EQ(Px(x, y), want) << x << "," << y;
          }
        // The whole surface is compared after each span, so the gradient has to be put back before
        // the next one, above all for the modes that combine with old pixels.
        Fill([&](int x, int y) { return original[size_t(y) * kW + x]; });
      }
    }
    GFX_setWriteMode(0);
    GFX_setPenStyle(0);
  }
  // A pattern span from x = 13 on row 10 starts with bit 2 of pattern row 2 (0x24: set).
  Use(kDepths[0]);
  Fill([](int, int) { return 0u; });
  GFX_setPenBitmapPattern(pattern);
  GFX_setColor(7);
  GFX_setPenStyle(2);
  PACK32_scanLinePattern(10, 13, 16);
  EXPECT_EQ(Px(13, 10), 7u);
  EXPECT_EQ(Px(14, 10), 0u);
  // An XOR span of 255 over the bytes 3, 2, 1 leaves 252, 2, 1.
  Use(kDepths[1]);
  Set(2, 2, 0x010203);
  GFX_setPenStyle(0);
  GFX_setWriteMode(3);
  GFX_setColor(255);
  Cur().r.active.scanLine(2, 2, 3);
  EXPECT_EQ(Px(2, 2), 0x0102FCu);
}

TEST_F(Direct, LinesMatchTheReferenceRasteriser) {
  for (const Depth& d : kDepths) {
    Use(d);
    CaseGenerator gen{99};
    for (int i = 0; i < 300; ++i) {
      // Coordinates are random quarter pixels, since 1 << 14 is a quarter of 65536. Fractional
      // ends exercise the rounding that whole-pixel lines would not reach.
      int32_t x1 = (gen.Next(38 * 4) + 4) << 14, x2 = (gen.Next(38 * 4) + 4) << 14;
      const int32_t y1 = (gen.Next(22 * 4) + 2) << 14, y2 = (gen.Next(22 * 4) + 2) << 14;
      // The random lines run from left to right. Those with equal x are skipped, and the vertical
      // and one-point cases are covered by the table below.
      if (x1 > x2) std::swap(x1, x2);
      if (x1 == x2) continue;
      for (uint32_t mode : {0u, 3u}) {
        SCOPED_TRACE(testing::Message() << d.name << " mode " << mode << " (" << x1 / 65536.0 << "," << y1 / 65536.0
                                        << ")-(" << x2 / 65536.0 << "," << y2 / 65536.0 << ")");
        Fill([](int, int) { return 0u; });
        GFX_setWriteMode(mode);
        GFX_setColor(0x00808080);
        Cur().r.active.line(x1, y1, x2, y2);
        // In XOR over a cleared surface a pixel visited twice returns to zero and drops out of
        // Drawn(), so double drawing is caught. The reference is told which kind of mode is in
        // use.
        ASSERT_EQ(Drawn(), ReferenceLine(x1, y1, x2, y2, mode != 0));
      }
    }
    GFX_setWriteMode(0);
    // Both ends of a line are drawn, which is why columns 0 to 10 count 11 pixels and rows 7 up to
    // 3 count 5.
    struct Case {
      const char* name;
      double x1, y1, x2, y2;
      size_t count;
    } cases[] = {{"horizontal", 0, 0, 10, 0, 11}, {"vertical upwards", 5, 7, 5, 3, 5}, {"diagonal", 1, 1, 9, 9, 9},
                 {"one point", 3, 3, 3, 3, 1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << " " << c.name);
      Fill([](int, int) { return 0u; });
      d.line(F(c.x1), F(c.y1), F(c.x2), F(c.y2));
      EXPECT_EQ(Drawn().size(), c.count);
    }
    // A 45-degree line is x-major: every column once.
    Fill([](int, int) { return 0u; });
    d.line(F(0), F(0.25), F(6), F(6.25));
    EXPECT_EQ(Drawn(), ReferenceLine(F(0), F(0.25), F(6), F(6.25), false));
  }
}

// The rasteriser's span runs: rows from the rounded left edge to before the rounded right one,
// edges advanced row by row, the right end excluded, an empty row still advancing.
TEST_F(Direct, EdgeSpanRunsMatchTheReference) {
  for (const Depth& d : kDepths) {
    SCOPED_TRACE(d.name);
    Use(d);
    CaseGenerator gen{7};
    for (int i = 0; i < 60; ++i) {
      Fill([](int, int) { return 0u; });
      GFX_DC& s = Cur();
      const int y0 = gen.Next(10), lines = gen.Next(12);
      const int32_t xa = gen.Next(39 << 8) << 8, xb = gen.Next(39 << 8) << 8;
      // Edges that stay on the surface: the caller clips.
      const int32_t dxa = lines ? ((gen.Next(39 << 8) << 8) - xa) / lines : 0;
      // Each edge heads for a second random position reached after the last row, so the rows
      // between stay within the same range. Division truncates towards zero and cannot overshoot;
      // with no rows the step is 0, which avoids dividing by zero.
      const int32_t dxb = lines ? ((gen.Next(39 << 8) << 8) - xb) / lines : 0;
      s.rasterY = y0, s.rasterLines = lines, s.rasterXA = xa, s.rasterXB = xb, s.rasterDxA = dxa, s.rasterDxB = dxb;
      GFX_setColor(0x00ABCDEF);
      s.r.active.drawEdgeSpans();
      packedtest::Pixels want;
      for (int k = 0; k < lines; ++k) {
        // The model computes each row's edges afresh in 64 bits, adds half a pixel to round and
        // swaps edges that have crossed. A width of zero adds no pixels, but the next row still
        // uses the advanced edges.
        int l = int((int64_t(xa) + int64_t(k) * dxa + 0x8000) >> 16), r = int((int64_t(xb) + int64_t(k) * dxb + 0x8000) >> 16);
        if (l > r) std::swap(l, r);
        for (int x = l; x < r; ++x) want.insert({x, y0 + k});
      }
      ASSERT_EQ(Drawn(), want) << i;
      // The routine leaves the row and edge fields ready for the next stretch of edges but does
      // not consume rasterLines, unlike zScanLines, which counts it down to 0.
      EXPECT_EQ(s.rasterY, y0 + lines);
      EXPECT_EQ(s.rasterLines, lines);
      EXPECT_EQ(s.rasterXA, xa + lines * dxa);
    }
  }
}

// Colour-index shading: shadeTable[c >> 16], c stepping by (cRight - cLeft) x 65536 / width.
TEST_F(Direct, ShadedLinesAndSpans) {
  std::vector<uint32_t> shade(64);
  // Each entry carries its own number plus one in the third byte, so a wrong index gives a wrong
  // colour, and no entry is zero like the background.
  for (size_t i = 0; i < shade.size(); ++i) shade[i] = 0x00010000u * uint32_t(i + 1) + 0x55;
  // Over four pixels an index range of 8 steps by 2, giving 0, 2, 4, 6. From 5.4 to 6.2 the edges
  // round to 5 and 6, one pixel that takes the left colour; 5.4 and 5.45 both round to 5 and draw
  // nothing.
  struct Case {
    const char* name;
    int32_t xa, xb, ca, cb;
    std::vector<int> indices;  // from the left end
  } cases[] = {
      {"left to right", F(2), F(6), 0, 8 << 16, {0, 2, 4, 6}},
      {"right to left", F(6), F(2), 8 << 16, 0, {0, 2, 4, 6}},  // swapped with its colours
      {"narrower than a pixel", F(5.4), F(6.2), 3 << 16, 60 << 16, {3}},
      {"empty", F(5.4), F(5.45), 3 << 16, 9 << 16, {}},
  };
  for (const Depth& d : kDepths) {
    Use(d);
    Cur().shadeTable = shade.data();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << " " << c.name);
      Fill([](int, int) { return 0u; });
      GFX_DC& s = Cur();
      s.rasterY = 4, s.rasterLines = 1, s.rasterXA = c.xa, s.rasterXB = c.xb, s.rasterCA = c.ca, s.rasterCB = c.cb;
      s.rasterDcA = 1 << 16, s.rasterDcB = 0;
      s.r.more.cScanLines();
      const int left = std::min((c.xa + 0x8000) >> 16, (c.xb + 0x8000) >> 16);
      for (int x = 0; x < kW; ++x) {
        const int i = x - left;
        const uint32_t want = i >= 0 && i < int(c.indices.size()) ? shade[size_t(c.indices[size_t(i)])] & Mask() : 0;
        ASSERT_EQ(Px(x, 4), want) << x;
      }
      // The left edge's colour advances by its per-row step even for an empty span. When the ends
      // are swapped for drawing, the stored edge fields must keep their own order, so rasterCA
      // still grows from the value it was given.
      EXPECT_EQ(s.rasterCA, c.ca + (1 << 16));
      EXPECT_EQ(s.rasterY, 5);
    }
    // A line from index 0 to 10 over ten pixels takes every index once; a line of no length draws
    // its one pixel in the start colour.
    Fill([](int, int) { return 0u; });
    Cur().r.more.cLine(F(1), F(2), 0, F(11), F(2), 10 << 16);
    for (int x = 1; x <= 11; ++x) EXPECT_EQ(Px(x, 2), shade[size_t(x - 1)] & Mask()) << x;
    Cur().r.more.cLine(F(30), F(9), 5 << 16, F(30), F(9), 40 << 16);
    EXPECT_EQ(Px(30, 9), shade[5] & Mask());
  }
}

// Depth tests: drawn only where the new depth is greater, compared unsigned, the depth stepping
// along the line whether or not the pixel is drawn.
TEST_F(Direct, ZBufferedDrawing) {
  for (const Depth& d : kDepths) {
    for (int zBits : {16, 32}) {
      SCOPED_TRACE(testing::Message() << d.name << " z" << zBits);
      GFX_DC* dc = Use(d);
      std::vector<uint32_t> z32(size_t(kW) * kH);
      std::vector<uint16_t> z16(size_t(kW) * kH);
      Cur().zBuffer = zBits == 16 ? static_cast<void*>(z16.data()) : z32.data();
      // The depth buffer has its own row length, counted in entries, which here equals the
      // surface's width.
      Cur().zWidth = kW;
      GFX_zVecs& zv = zBits == 16 ? Cur().r.z16 : Cur().r.z32;
      auto entry = [&](int x, int y) { return zBits == 16 ? uint32_t(z16[size_t(y) * kW + x]) : z32[size_t(y) * kW + x]; };
      // Clear to 0x80000000 (16-bit: 0x10000 cut to 0), then raise row 3 from column 10 on.
      zv.zClear(0, 0, kW, kH, 0x80000000u);
      zv.zClear(10, 3, kW, 4, 0xC0000000u);
      // The 16-bit buffer stores the depth shifted right by 15 and cut to 16 bits. 0xC0000000
      // becomes 0x18000 and is stored as 0x8000, while 0x80000000 becomes 0x10000 and is stored as
      // 0.
      const uint32_t low = zBits == 16 ? 0 : 0x80000000u, high = zBits == 16 ? 0x8000 : 0xC0000000u;
      EXPECT_EQ(entry(9, 3), low);
      EXPECT_EQ(entry(10, 3), high);
      EXPECT_EQ(entry(10, 4), low);
      Fill([](int, int) { return 0u; });
      GFX_setColor(0x00445566);
      // A flat line at the raised depth: drawn over the low entries (unsigned compare: above
      // 0x7FFF... for 16 bits, 0x8000 > 0), not over the equal ones.
      zv.zLine(F(2), F(3), int32_t(0xC0000000u), F(20), F(3), int32_t(0xC0000000u));
      for (int x = 2; x <= 20; ++x) EXPECT_EQ(Px(x, 3) != 0, x < 10) << x;
      // A drawn pixel also writes its depth, so the entry that was low now holds the line's depth
      // and a second line at the same depth would fail there.
      EXPECT_EQ(entry(5, 3), high);
      // A zero-length line draws its one pixel.
      zv.zLine(F(30), F(8), int32_t(0xF0000000u), F(30), F(8), int32_t(0x10000u));
      EXPECT_NE(Px(30, 8), 0u);
      // Span runs with per-column offsets: only the columns whose depth beats the entry.
      std::vector<uint32_t> x32(kW);
      std::vector<uint16_t> x16(kW);
      // The table adds a depth offset for each column to the row's base depth. The base equals the
      // cleared depth, so columns below 20 tie and are not drawn, while the offset lifts the
      // others above it.
      for (int x = 0; x < kW; ++x) x32[size_t(x)] = x < 20 ? 0 : 0x40000000u, x16[size_t(x)] = x < 20 ? 0 : 0x8000;
      Cur().zXTable = zBits == 16 ? static_cast<void*>(x16.data()) : x32.data();
      Fill([](int, int) { return 0u; });
      GFX_DC& s = Cur();
      // Rows 6 and 7 have not been touched since the clear, so the outcome depends only on the
      // offsets.
      s.rasterY = 6, s.rasterLines = 2, s.rasterXA = F(12), s.rasterXB = F(30), s.rasterDxA = 0, s.rasterDxB = 0;
      s.rasterZ = int32_t(0x80000000u), s.rasterDzDy = 0;
      zv.zScanLines();
      for (int x = 12; x < 30; ++x) EXPECT_EQ(Px(x, 6) != 0, x >= 20) << x;
      EXPECT_EQ(s.rasterLines, 0);
      EXPECT_EQ(s.rasterY, 8);
      // The context holds a plain pointer to a vector that dies with this iteration, so it is
      // detached first.
      Cur().zBuffer = nullptr;
      (void)dc;
    }
  }
}

TEST_F(Direct, ZClear16StoresSingleEntriesAtTheEdges) {
  Use(kDepths[0]);
  std::vector<uint16_t> z(64, 0x1111);
  Cur().zBuffer = z.data();
  Cur().zWidth = 16;
  // Together the ranges have odd and even starts and ends, so entries left over at either side of
  // a pair must be stored singly without touching their neighbours.
  struct Case {
    int left, right;
  } cases[] = {{1, 2}, {1, 8}, {2, 7}, {0, 16}};
  for (const Case& c : cases) {
    std::fill(z.begin(), z.end(), 0x1111);
    // 0x12345678 shifted right by 15 is 0x2468, the value each entry inside the rectangle must
    // hold.
    PACK_zClear16(c.left, 1, c.right, 3, 0x12345678u);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x)
        EXPECT_EQ(z[size_t(y) * 16 + x], y >= 1 && y < 3 && x >= c.left && x < c.right ? 0x2468 : 0x1111)
            << c.left << ".." << c.right << " at " << x << "," << y;
  }
  Cur().zBuffer = nullptr;
}

// The image is two bytes wide and three rows high, with the highest bit leftmost; clear bits leave
// the background alone. Placed at column 7 with the clip starting at 10, its first three bits are
// cut and columns 10 to 22 remain. At column 30 with the clip ending at 35, only five columns are
// left, all from the first byte.
TEST_F(Direct, MonoImagesClipByWholeBytesAndMaskedEdges) {
  const uint8_t bits[2 * 3] = {0xFF, 0x81, 0xF0, 0x0F, 0xAA, 0x55};
  struct Case {
    const char* name;
    int x, y;
    GFX_box clip;
  } cases[] = {{"inside", 4, 4, {0, 0, kW, kH}},   {"left edge by 3", 7, 2, {10, 0, kW, kH}},
               {"right edge", 30, 2, {0, 0, 35, kH}}, {"top and bottom", 4, 4, {0, 5, kW, 6}},
               {"outside", 4, 4, {30, 0, kW, kH}}};
  for (const Depth& d : kDepths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << " " << c.name);
      GFX_DC* dc = Use(d);
      Fill([](int, int) { return 0u; });
      // The device clip rectangle is set directly, and this routine has to apply it itself. It
      // excludes its right and bottom edges.
      Cur().clipRectDev = c.clip;
      GFX_setColor(0x00112233);
      Cur().r.dev.putMonoImage(dc, c.x, c.y, 2, 3, bits);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int i = x - c.x, r = y - c.y;
          const bool set = i >= 0 && i < 16 && r >= 0 && r < 3 && (bits[r * 2 + i / 8] & (0x80 >> (i % 8)));
          const bool in = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
          ASSERT_EQ(Px(x, y), set && in ? 0x112233u : 0u) << x << "," << y;
        }
    }
  }
}

TEST_F(Direct, FloodScansStopAtTheContextsWidth) {
  // Rows padded beyond the width: the right scans end at the last pixel, not at the padding.
  const uint32_t row[6] = {0x10, 0x10, 0x20, 0x20, 0x20, 0x10};
  // Six 4-byte pixels fill 24 bytes of each 32-byte row, leaving room for two more pixels of
  // zeros. A search for an absent colour has to stop at 6 instead of running on through them.
  std::vector<uint8_t> pixels(64 * 2, 0);
  GFX_pixelFormat argb = Format(kARGB);
  GFX_DC* dc = GFX_createMemoryDCExt(6, 2, 32, &argb, 32, pixels.data(), nullptr);
  ASSERT_NE(dc, nullptr);
  GFX_makeCurrentDC(dc);
  for (int x = 0; x < 6; ++x) PACK_store<4>(PACK_pixelAt<4>(Cur(), x, 0), row[x]);
  const ScanCase cases[] = {
      {PACK32_scanRightForColor, 0, 0x20, 2},   {PACK32_scanRightForColor, 3, 0x00, 6},
      {PACK32_scanRightForColor, 3, 0x30, 6},   {PACK32_scanLeftForColor, 4, 0x10, 1},
      {PACK32_scanLeftForColor, 0, 0x10, 0},    {PACK32_scanLeftForColor, 0, 0x20, -1},
      {PACK32_scanRightWhileColor, 2, 0x20, 5}, {PACK32_scanRightWhileColor, 5, 0x10, 6},
      {PACK32_scanLeftWhileColor, 4, 0x20, 1},  {PACK32_scanLeftWhileColor, 1, 0x10, -1},
  };
  // The starting pixel is tested too: a left search from column 0 for that pixel's own colour
  // returns 0, and for a colour that is not there it returns -1.
  for (const ScanCase& c : cases) EXPECT_EQ(c.scan(c.x, 0, c.color), c.expected) << c.x << " " << c.color;
}

TEST_F(Direct, SavedRectanglesComeBackWhereAndAsTheyWere) {
  struct Case {
    int left, top, right, bottom;
    // At 24 bits the saved row is widened to whole groups of four pixels. Columns 5 to 10 become 4
    // to 12, or 8 x 3 = 24 bytes, and columns 13 to 14 become 12 to 16, or 12 bytes; at 32 bits
    // the row is exact.
    int rowBytes[2];  // 32-bit, 24-bit
  } cases[] = {{5, 2, 10, 7, {20, 24}}, {0, 0, kW, kH, {160, 120}}, {37, 20, 39, 24, {8, 12}}, {13, 9, 14, 10, {4, 12}}};
  for (const Depth& d : kDepths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << " " << c.left << ".." << c.right);
      GFX_DC* dc = Use(d);
      const auto original = Pixels();
      // The buffer has exactly the size the routine reports, so a disagreement between
      // saveRectSize and saveRect would write past its end.
      std::vector<uint8_t> buffer(Cur().r.dev.saveRectSize(dc, c.left, c.top, c.right, c.bottom));
      Cur().r.dev.saveRect(dc, c.left, c.top, c.right, c.bottom, buffer.data());
      // The record starts with the bytes per row and then the number of rows, each as a 16-bit
      // value with the low byte first.
      EXPECT_EQ(buffer[0] | buffer[1] << 8, c.rowBytes[d.bytes == 4 ? 0 : 1]);
      EXPECT_EQ(buffer[2] | buffer[3] << 8, c.bottom - c.top);
      GFX_setColor(0x00FEDCBA);
      GFX_fillRectClipped(0, 0, kW, kH);
      Cur().r.dev.restoreRect(dc, buffer.data());
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
          // Only the requested rectangle may come back. The extra columns saved at 24 bits, such
          // as 4, 10 and 11 for the first case, must keep the fill colour.
          ASSERT_EQ(Px(x, y), in ? original[size_t(y) * kW + x] : (0x00FEDCBA & Mask())) << x << "," << y;
        }
      // A record from a larger context is not written into a smaller one.
      if (c.right == kW) {
        GFX_DC* small = Make(8, 8, d.bits, d.format);
        std::vector<uint8_t> before(small->surface, small->surface + 8 * small->bytesPerLine);
        // The record describes 40 x 24 pixels and the context holds 8 x 8, so restoring it would
        // run off the surface; the call must leave the pixels unchanged.
        Cur().r.dev.restoreRect(small, buffer.data());
        EXPECT_EQ(std::vector<uint8_t>(small->surface, small->surface + 8 * small->bytesPerLine), before);
        GFX_destroyDC(small);
      }
    }
  }
}

TEST_F(Direct, ImageCopiesAndSpanLists) {
  // The buffer is sized for six rows of 16 pixels at four bytes each. The 24-bit round uses a
  // shorter pitch and only the first part of it.
  std::vector<uint8_t> image(16 * 4 * 6);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 29 + 3);
  for (const Depth& d : kDepths) {
    SCOPED_TRACE(d.name);
    GFX_DC* dc = Use(d);
    const int pitch = 16 * d.bytes;
    const auto original = Pixels();
    // Replace, then XOR twice through the line-by-line path: back to the plain copy.
    Cur().r.dev.putImage(dc, 2, 1, 9, 5, 20, 10, 0, image.data(), pitch);
    auto source = [&](int x, int y) {
      const uint8_t* p = image.data() + size_t(y) * pitch + size_t(x) * d.bytes;
      return d.bytes == 4 ? PACK_load<4>(p) : PACK_load<3>(p);
    };
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(Px(20 + x, 10 + y), source(2 + x, 1 + y));
    const auto copied = Pixels();
    // The destination already equals the source, so the first XOR turns the rectangle to zeros and
    // the second brings the source back.
    Cur().r.dev.putImage(dc, 2, 1, 9, 5, 20, 10, 3, image.data(), pitch);
    EXPECT_NE(Pixels(), copied);
    Cur().r.dev.putImage(dc, 2, 1, 9, 5, 20, 10, 3, image.data(), pitch);
    EXPECT_EQ(Pixels(), copied);
    // One pixel wide into a surface taking aligned stores: every row is drawn.
    Cur().flags |= GFX_flagVirtualLinear;
    Fill([&](int x, int y) { return original[size_t(y) * kW + x]; });
    Cur().r.dev.putImage(dc, 3, 0, 4, 6, 5, 1, 0, image.data(), pitch);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(Px(5, 1 + y), source(3, y)) << y;
    Cur().flags &= ~GFX_flagVirtualLinear;
    // A 24-bit span list in XOR drawn twice leaves nothing; in replace it fills each pair's span.
    const uint16_t list[6] = {3, 9, 12, 4, 7, 7};
    const auto before = Pixels();
    GFX_setWriteMode(3);
    GFX_setColor(0x00777777);
    (d.bytes == 4 ? PACK32_drawScanList : PACK24_drawScanList)(2, 3, list);
    (d.bytes == 4 ? PACK32_drawScanList : PACK24_drawScanList)(2, 3, list);
    if (d.bytes == 3) {  // through the active XOR span routine; the 32-bit list always replaces
      EXPECT_EQ(Pixels(), before);
    }
    GFX_setWriteMode(0);
    (d.bytes == 4 ? PACK32_drawScanList : PACK24_drawScanList)(2, 3, list);
    for (int x = 0; x < kW; ++x) {
      EXPECT_EQ(Px(x, 2) == 0x777777u, x >= 3 && x < 9) << x;
      EXPECT_EQ(Px(x, 3) == 0x777777u, x >= 4 && x < 12) << x;
    }
  }
}

// 24-bit sources into 32-bit contexts in the four byte arrangements, by image copy, doubling
// and the row stretchers; 32-bit transparent copies.
TEST_F(Direct, ThirtyTwoBitConversionsAndTransparentCopies) {
  const uint8_t rgb[2 * 3] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44};  // blue, green, red bytes
  struct Case {
    int format;
    uint32_t first, second;
    // The row routine for the layout. Comparing the expected words shows the difference: the Rev
    // forms exchange red and blue, and the Hi forms place the channels in the upper three bytes
    // and leave the lowest one zero.
    uint8_t* (*row)(uint8_t*, const uint8_t*, int, const uint32_t*);
  } cases[] = {{kARGB, 0x00112233, 0x00445566, PACK32_stretchRow24},
               {kABGR, 0x00332211, 0x00665544, PACK32_stretchRow24Rev},
               {kRGBA, 0x11223300, 0x44556600, PACK32_stretchRow24Hi},
               {kBGRA, 0x33221100, 0x66554400, PACK32_stretchRow24HiRev}};
  GFX_pixelFormat rgbFormat = Format(kRGB);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    GFX_DC* dc = Make(8, 8, 32, c.format);
    Cur().r.more.translateImage(dc, 0, 0, 2, 1, 3, 2, 0, rgb, 6, 24, nullptr, &rgbFormat);
    EXPECT_EQ(At<4>(3, 2), c.first);
    EXPECT_EQ(At<4>(4, 2), c.second);
    GFX_DC* src = GFX_createMemoryDC(2, 1, 24, &rgbFormat);
    std::memcpy(src->surface, rgb, 6);
    Cur().r.dev.stretchBitmap2x2(dc, src, 0, 0, 2, 1, 2, 4, nullptr, 1);
    for (int y : {4, 5}) {
      EXPECT_EQ(At<4>(2, y), c.first);
      EXPECT_EQ(At<4>(3, y), c.first);
      EXPECT_EQ(At<4>(4, y), c.second);
      EXPECT_EQ(At<4>(5, y), c.second);
    }
    GFX_destroyDC(src);
    uint32_t out[4] = {};
    // The first pixel is dropped and the second written three times. The returned pointer must
    // stand just after the third word, and the fourth word must remain zero.
    const uint32_t runs[2] = {0, 3};
    EXPECT_EQ(c.row(reinterpret_cast<uint8_t*>(out), rgb, 2, runs), reinterpret_cast<uint8_t*>(out + 3));
    EXPECT_EQ(out[0], c.second);
    EXPECT_EQ(out[2], c.second);
    EXPECT_EQ(out[3], 0u);
  }
  // A 32-bit source of another layout is converted, not copied word for word.
  {
    GFX_DC* argb = Make(4, 2, 32, kARGB);
    GFX_DC* abgr = Make(1, 1, 32, kABGR);
    PACK_store<4>(abgr->surface, 0x00332211);  // red 0x11, blue 0x33
    // Make left the newer context current, and the call goes through the current context's table,
    // so the destination has to be selected again.
    GFX_makeCurrentDC(argb);
    Cur().r.dev.stretchBitmap2x2(argb, abgr, 0, 0, 1, 1, 1, 0, nullptr, 1);
    for (int y : {0, 1})
      for (int x : {1, 2}) EXPECT_EQ(At<4>(x, y), 0x00112233u);
    EXPECT_EQ(At<4>(0, 0), 0u);
  }
  // Transparent copies compare whole words.
  GFX_DC* dc = Make(4, 1, 32, kARGB);
  GFX_DC* src = Make(4, 1, 32, kARGB);
  const uint32_t s[4] = {1, 0xFF000005, 5, 7}, d0[4] = {9, 9, 5, 9};
  std::memcpy(src->surface, s, 16);
  std::memcpy(dc->surface, d0, 16);
  GFX_makeCurrentDC(dc);
  // The key is 5. The source word 0xFF000005 differs from it only in the top byte, so it is not
  // transparent and must be copied.
  PACK32_srcTransBlt(dc, src, 0, 0, 4, 1, 0, 0, 0, 5);
  EXPECT_EQ(std::vector<uint32_t>(reinterpret_cast<uint32_t*>(Cur().surface), reinterpret_cast<uint32_t*>(Cur().surface) + 4),
            (std::vector<uint32_t>{1, 0xFF000005, 5, 7}));
  // The previous copy changed the destination, and this one tests the destination's own pixels, so
  // they are put back first. The 9s do not match the key and must stay.
  std::memcpy(Cur().surface, d0, 16);
  PACK32_dstTransBlt(dc, src, 0, 0, 4, 1, 0, 0, 0, 5);
  EXPECT_EQ(std::vector<uint32_t>(reinterpret_cast<uint32_t*>(Cur().surface), reinterpret_cast<uint32_t*>(Cur().surface) + 4),
            (std::vector<uint32_t>{9, 9, 5, 9}));
}

// The helpers work on bare rows without a context. Keys are compared in 24 bits, so 0xFF030201
// matches the bytes 1, 2, 3 and that pixel is skipped. For the destination key of 0, setting byte
// 3 to 9 makes the second pixel non-zero, so only the first is replaced.
TEST_F(Direct, TwentyFourBitRowHelpers) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    std::function<void(uint8_t*)> run;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"double", [&](uint8_t* d) { PACK24_doubleRow(d, src, 2); }, {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}},
      {"double reversed", [&](uint8_t* d) { PACK24_doubleRowRev(d, src, 2); }, {3, 2, 1, 3, 2, 1, 6, 5, 4, 6, 5, 4}},
      {"stretch 0, 2", [&](uint8_t* d) { const uint32_t r[2] = {0, 2}; PACK24_stretchRow(d, src, 2, r); },
       {4, 5, 6, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
      {"stretch reversed 1, 1", [&](uint8_t* d) { const uint32_t r[2] = {1, 1}; PACK24_stretchRowRev(d, src, 2, r); },
       {3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0}},
      {"copy reversed", [&](uint8_t* d) { PACK24_copyRowRev(d, src, 2); }, {3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0}},
      {"source key", [&](uint8_t* d) { PACK24_srcTransRow(d, src, 2, 0xFF030201); }, {0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
      {"destination key", [&](uint8_t* d) { d[3] = 9; PACK24_dstTransRow(d, src, 2, 0); },
       {1, 2, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh row of four zeroed pixels, so bytes a helper should not reach show up
    // as zeros in the expected list.
    std::vector<uint8_t> out(12, 0);
    c.run(out.data());
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

}  // namespace
