// The entries all packed drivers share: 1-bit turns against a bit-by-bit reference, vector and
// bitmap text against reference pixels built from the glyphs, the cursor, mono images pixel by
// pixel, rectangles and regions span by span.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_rotate.h"
#include "GFX/regions.h"
#include "GFX/state.h"
#include "GFX/text.h"
#include "packed_font_support.h"
#include "packed_line_reference.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

// Bit (x, y) of a 1-bit image of bw bytes a row.
bool Bit(const std::vector<uint8_t>& image, int bw, int x, int y) {
  return image[size_t(y) * bw + x / 8] & (0x80 >> (x % 8));
}

std::vector<uint8_t> Random(size_t n, uint32_t seed) {
  CaseGenerator gen{seed};
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = uint8_t(gen.Next(256));
  return v;
}

TEST(PackRotate, TablesAndBlocks) {
  for (int k = 0; k < 8; ++k)
    for (uint32_t n = 0; n < 16; ++n) {
      uint32_t want = 0;
      for (int i = 0; i < 4; ++i)
        if (n & (1u << i)) want |= 1u << (8 * i + k);
      ASSERT_EQ(PACK_spreadTables[size_t(k)][n], want);
    }
  EXPECT_EQ(PACK_bitReverse[0x01], 0x80);
  EXPECT_EQ(PACK_bitReverse[0xCA], 0x53);
  // Only the top-left pixel: a quarter turn anticlockwise puts it bottom-left.
  uint8_t block[8] = {0x80}, out[8] = {};
  PACK_rotateBlock8(out, 1, block, 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x80}));
  // Whole blocks and partial ones, both ways, with strides.
  for (int rows = 1; rows <= 8; ++rows) {
    const std::vector<uint8_t> src = Random(16, uint32_t(rows));
    std::vector<uint8_t> ccw(24, 0), cw(24, 0);
    if (rows == 8) {
      PACK_rotateBlock8(ccw.data(), 3, src.data(), 2);
      PACK_rotateBlock8Back(cw.data(), 3, src.data(), 2);
    } else {
      PACK_rotateBlockPart(ccw.data(), 3, src.data(), 2, rows);
      PACK_rotateBlockPartBack(cw.data(), 3, src.data(), 2, rows);
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Anticlockwise: (x, y) shows source (7 - y, x); clockwise: source (y, 7 - x).
        const bool a = x < rows && Bit(src, 2, 7 - y, x), c = 7 - x < rows && Bit(src, 2, y, 7 - x);
        ASSERT_EQ(Bit(ccw, 3, x, y), a) << rows << " rows at " << x << "," << y;
        ASSERT_EQ(Bit(cw, 3, x, y), c) << rows << " rows at " << x << "," << y;
      }
  }
}

TEST(PackRotate, WholeImagesTurnAndMirror) {
  for (int bw = 1; bw <= 3; ++bw)
    for (int h = 1; h <= 19; h += 3) {
      SCOPED_TRACE(testing::Message() << bw << " bytes x " << h << " rows");
      const std::vector<uint8_t> src = Random(size_t(bw) * h, uint32_t(bw * 100 + h));
      const int w = 8 * bw, nbw = (h + 7) / 8;
      for (int mode : {0, 1, 3}) {
        std::vector<uint8_t> out(size_t(bw) * 8 * nbw + size_t(bw) * h, 0);
        int outBw = bw, outH = h;
        PACK_rotateImage(out.data(), src.data(), &outBw, &outH, mode);
        if (mode == 0) {
          ASSERT_EQ(outBw, bw);
          ASSERT_EQ(outH, h);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(Bit(out, bw, x, y), Bit(src, bw, w - 1 - x, h - 1 - y));
          continue;
        }
        ASSERT_EQ(outBw, nbw);
        ASSERT_EQ(outH, w);
        for (int y = 0; y < w; ++y)
          for (int x = 0; x < 8 * nbw; ++x) {
            // Anticlockwise: column x is source row x, clear columns on the right. Clockwise:
            // column x is source row 8 nbw - 1 - x, clear columns on the left.
            const int row = mode == 1 ? x : 8 * nbw - 1 - x;
            const bool want = row < h && (mode == 1 ? Bit(src, bw, w - 1 - y, row) : Bit(src, bw, y, row));
            ASSERT_EQ(Bit(out, nbw, x, y), want) << "mode " << mode << " at " << x << "," << y;
          }
      }
      std::vector<uint8_t> mirrored(src.size());
      PACK_mirrorRows(mirrored.data(), src.data(), bw, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(Bit(mirrored, bw, x, y), Bit(src, bw, w - 1 - x, y));
    }
}

class Generic : public Packed {
 protected:
  static Pixels Drawn(const GFX_DC* dc) {
    Pixels p;
    const int b = int(dc->bitsPerPixel) / 8;
    for (int y = 0; y <= dc->maxY; ++y)
      for (int x = 0; x <= dc->maxX; ++x) {
        const uint8_t* q = dc->surface + y * dc->bytesPerLine + x * b;
        if (std::any_of(q, q + b, [](uint8_t v) { return v != 0; })) p.insert({x, y});
      }
    return p;
  }
  static void Clear(GFX_DC* dc) { std::memset(dc->surface, 0, size_t(dc->bytesPerLine) * (dc->maxY + 1)); }
};

// Stroke words: the point (x0 + sx xNum / xDen, y0 - sy yNum / yDen), lines left to right.
TEST_F(Generic, VectorGlyphLines) {
  GFX_DC* dc = Make(64, 48);
  Clear(dc);
  GFX_setColor(1);
  const uint16_t words[] = {
      GFX_encodeStroke({0, 0, true}), 0x0203,  // move to the origin, line to (1, 1) up
      GFX_encodeStroke({-5, 7, false}),        // back left: drawn left to right
      GFX_encodeStroke({9, -4, true}), GFX_encodeStroke({9, 3, false}), 0};
  EXPECT_EQ(GFX_decodeStroke(0x0203).x, 1);
  EXPECT_EQ(GFX_decodeStroke(0x0203).y, 1);
  const int x0 = 30, y0 = 25;
  for (const std::array<int, 4>& k : {std::array{1, 1, 1, 1}, std::array{3, 2, 2, 1}}) {
    const int xn = k[0], yn = k[1], xd = k[2], yd = k[3];  // lambdas may not capture structured bindings
    Clear(dc);
    const uint16_t* end = PACK_drawCharVector(x0, y0, words, xn, yn, xd, yd);
    EXPECT_EQ(end, words + 6);
    auto px = [&](int sx) { return x0 + sx * xn / xd; };
    auto py = [&](int sy) { return y0 - sy * yn / yd; };
    auto seg = [](int ax, int ay, int bx, int by) {
      if (bx < ax) std::swap(ax, bx), std::swap(ay, by);
      return ReferenceLine(ax << 16, ay << 16, bx << 16, by << 16, false);
    };
    Pixels want = seg(px(0), py(0), px(1), py(1));
    want.merge(seg(px(1), py(1), px(-5), py(7)));
    want.merge(seg(px(9), py(-4), px(9), py(3)));
    EXPECT_EQ(Drawn(dc), want) << xn << "/" << xd;
  }
  // A glyph that starts with a line draws it from the glyph's origin.
  Clear(dc);
  const uint16_t drawFirst[] = {0x0203, 0};
  PACK_drawCharVector(x0, y0, drawFirst, 1, 1, 1, 1);
  EXPECT_EQ(Drawn(dc), ReferenceLine(x0 << 16, y0 << 16, (x0 + 1) << 16, (y0 - 1) << 16, false));
}

// Vector text through the library onto a real context: the core turns the strokes, this
// driver draws them.
TEST_F(Generic, VectorTextOnARealContext) {
  FontPtr font = LoadSheet(R"(name Vector L
type vector
height 8
ascent 6
leading 0
default L
glyph L 5
move 0 6
draw 0 0
draw 4 0
)");
  ASSERT_NE(font, nullptr);
  GFX_DC* dc = Make(60, 60, 32, kARGB);
  GFX_useFont(font.get());
  GFX_setTextJustify(0, 3);  // left, baseline
  GFX_setColor(0x00FFFFFF);
  auto span = [](int x1, int y1, int x2, int y2) {
    Pixels p;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) p.insert({x, y});
    return p;
  };
  struct Case {
    uint32_t direction;
    Pixels want;
  } cases[] = {{2, span(20, 24, 20, 30)}, {1, span(14, 30, 20, 30)}, {0, span(20, 30, 20, 36)}, {3, span(20, 30, 26, 30)}};
  cases[0].want.merge(span(20, 30, 24, 30));  // rightward: up the stem, then right
  cases[1].want.merge(span(20, 26, 20, 30));  // upward: the stem to the left, the foot up
  cases[2].want.merge(span(16, 30, 20, 30));  // leftward: upside down
  cases[3].want.merge(span(20, 30, 20, 34));  // downward
  for (Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Clear(dc);
    GFX_setTextDirection(c.direction);
    GFX_drawStrXY(20, 30, "L");
    EXPECT_EQ(Drawn(dc), c.want);
  }
  GFX_useFont(nullptr);
}

// A vector glyph (also the default one) whose strokes leave the font's declared box by far (the
// box says left 0, right 3, ascent 3, descent -1; the strokes reach 60 pixels every way) is
// drawn clipped: in
// every direction nothing lands outside the pixels, and the parts on the surface are drawn.
TEST_F(Generic, VectorStrokesOutsideTheDeclaredBoxAreClipped) {
  FontPtr font = LoadSheet(R"(name Wide Strokes
type vector
height 4
ascent 3
leading 0
glyph A 3
move 0 0
draw 60 0
draw 60 -60
draw -60 -60
draw -60 60
draw 60 60
draw 0 0
)");
  ASSERT_NE(font, nullptr);
  font->rightExtent = 3;  // what the file claims, not what the strokes reach
  font->leftExtent = 0;
  constexpr int kW = 64, kH = 48, kGuard = 64 * 64;  // room for every stroke's reach
  std::vector<uint8_t> memory(size_t(kW * kH + 2 * kGuard), 0xA5);
  uint8_t* pixels = memory.data() + kGuard;
  GFX_DC* dc = GFX_createMemoryDCExt(kW, kH, 8, nullptr, kW, pixels, nullptr);
  ASSERT_NE(dc, nullptr);
  GFX_makeCurrentDC(dc);
  GFX_useFont(font.get());
  GFX_setTextJustify(0, 3);
  GFX_setColor(7);
  for (uint32_t direction : {2u, 0u, 1u, 3u}) {
    SCOPED_TRACE(direction);
    std::memset(pixels, 0, size_t(kW * kH));
    GFX_setTextDirection(direction);
    GFX_drawStrXY(20, 20, "A");
    for (int i = 0; i < kGuard; ++i) {
      ASSERT_EQ(memory[size_t(i)], 0xA5) << "before the pixels at " << i;
      ASSERT_EQ(memory[size_t(kGuard + kW * kH + i)], 0xA5) << "after the pixels at " << i;
    }
    // The stroke from the origin 60 pixels along the text runs off the surface on row or
    // column 20: its part on the surface is drawn up to the edge.
    int drawn = 0;
    for (int x = 0; x < kW; ++x) drawn += pixels[20 * kW + x] == 7;
    for (int y = 0; y < kH; ++y) drawn += pixels[y * kW + 20] == 7;
    EXPECT_GE(drawn, 20);
  }
  GFX_useFont(nullptr);
  GFX_destroyDC(dc);
}

// The demo vector font's digit drawn one row above the top of the surface writes nothing above
// it, and its strokes lie inside the box its header declares.
TEST_F(Generic, DemoSegmentFontStaysOnTheSurface) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(dir, nullptr);
  std::ifstream in(std::string(dir) + "/FONTS/SEGMENT.FNT", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  filetest::MemFile file(bytes);
  FontPtr font(GFX_loadFontExt(file.get(), 0, file.size()));
  ASSERT_NE(font, nullptr);
  for (int c = 0; c < 256; ++c) {
    if (GFX_isNoGlyph(font->offsets[c])) continue;
    for (const uint8_t* at = GFX_fontData(font.get()) + font->offsets[c]; GFX_isStrokeWord(uint16_t(at[0] | at[1] << 8));
         at += 2) {
      const GFX_stroke st = GFX_decodeStroke(uint16_t(at[0] | at[1] << 8));
      EXPECT_GE(st.y, font->descent) << "glyph " << c;
      EXPECT_LE(st.y, font->ascent - 1) << "glyph " << c;
      EXPECT_GE(st.x, font->leftExtent) << "glyph " << c;
      EXPECT_LE(st.x, font->rightExtent) << "glyph " << c;
    }
  }
  constexpr int kW = 32, kH = 24, kGuard = 256;
  std::vector<uint8_t> memory(size_t(kW * kH + 2 * kGuard), 0xA5);
  GFX_DC* dc = GFX_createMemoryDCExt(kW, kH, 8, nullptr, kW, memory.data() + kGuard, nullptr);
  ASSERT_NE(dc, nullptr);
  GFX_makeCurrentDC(dc);
  GFX_useFont(font.get());
  GFX_setColor(3);
  for (uint32_t direction : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(direction);
    GFX_setTextDirection(direction);
    GFX_drawStrXY(10, -1, "0");
    GFX_drawStrXY(10, kH - 1, "0");
    for (int i = 0; i < kGuard; ++i) {
      ASSERT_EQ(memory[size_t(i)], 0xA5) << "before the pixels at " << i;
      ASSERT_EQ(memory[size_t(kGuard + kW * kH + i)], 0xA5) << "after the pixels at " << i;
    }
  }
  GFX_useFont(nullptr);
  GFX_destroyDC(dc);
}

// The glyph rows of the test font's sheet, by character.
std::map<char, std::vector<std::string>> SheetGlyphs() {
  std::map<char, std::vector<std::string>> glyphs;
  std::istringstream in(kSmallBitmapFont);
  std::string line;
  char current = 0;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) current = line[6];
    else if (current && !line.empty() && (line[0] == '#' || line[0] == '.')) glyphs[current].push_back(line);
  }
  return glyphs;
}

// Bitmap text: the glyphs' set pixels, placed along the text direction from the justified start:
// text-space (u along, v across) lands at (x + u, y + v) rightward, (x - u, y - v) leftward,
// (x + v, y - u) upward and (x - v, y + u) downward.
TEST_F(Generic, BitmapTextInFourDirections) {
  FontPtr font = LoadSheet(kSmallBitmapFont);
  ASSERT_NE(font, nullptr);
  const auto glyphs = SheetGlyphs();
  const char* text = "AjWx?";  // 'x' has no glyph: the default one
  const int height = 7, ascent = 5;
  for (auto [bits, format] : {std::pair{8, -1}, {32, kBGRA}}) {
    GFX_DC* dc = Make(120, 120, bits, format);
    GFX_useFont(font.get());
    GFX_setColor(bits == 8 ? 9 : 0x00ABCDEF);
    for (uint32_t direction = 0; direction < 4; ++direction)
      for (int justH = 0; justH < 3; ++justH)
        for (int justV = 0; justV < 4; ++justV) {
          SCOPED_TRACE(testing::Message() << bits << " bits, direction " << direction << ", justify " << justH << ","
                                          << justV);
          Clear(dc);
          GFX_setTextDirection(direction);
          GFX_setTextJustify(justH, justV);
          GFX_drawStrXY(60, 60, text);
          int width = 0;
          for (const char* p = text; *p; ++p) width += int(glyphs.at(glyphs.count(*p) ? *p : '?')[0].size());
          const int above = justV == 0 ? 0 : justV == 1 ? (height - 1) / 2 : justV == 2 ? height - 1 : ascent;
          int pen = justH == 1 ? -width / 2 : justH == 2 ? -width : 0;
          Pixels want;
          for (const char* p = text; *p; ++p) {
            const auto& rows = glyphs.at(glyphs.count(*p) ? *p : '?');
            for (int gy = 0; gy < height; ++gy)
              for (int gx = 0; gx < int(rows[size_t(gy)].size()); ++gx) {
                if (rows[size_t(gy)][size_t(gx)] != '#') continue;
                const int u = pen + gx, v = gy - above;
                const int x = direction == 2 ? 60 + u : direction == 0 ? 60 - u : direction == 1 ? 60 + v : 60 - v;
                const int y = direction == 2 ? 60 + v : direction == 0 ? 60 - v : direction == 1 ? 60 - u : 60 + u;
                want.insert({x, y});
              }
            pen += int(rows[0].size());
          }
          ASSERT_GT(want.size(), 40u);
          ASSERT_EQ(Drawn(dc), want);
        }
    // Cut by the clip rectangle: only the pixels inside.
    Clear(dc);
    GFX_setTextDirection(2);
    GFX_setTextJustify(0, 0);
    GFX_drawStrXY(60, 60, text);
    const Pixels whole = Drawn(dc);
    Clear(dc);
    GFX_setClipRect(0, 0, 70, 63);
    GFX_drawStrXY(60, 60, text);
    Pixels inside;
    for (auto p : whole)
      if (p.first < 70 && p.second < 63) inside.insert(p);
    EXPECT_EQ(Drawn(dc), inside);
    EXPECT_LT(inside.size(), whole.size());
    GFX_setClipRect(0, 0, 120, 120);
    GFX_useFont(nullptr);
  }
}

TEST_F(Generic, SingleBitmapGlyphsAndTheirMeasures) {
  FontPtr font = LoadSheet(kSmallBitmapFont);
  ASSERT_NE(font, nullptr);
  const auto glyphs = SheetGlyphs();
  GFX_DC* dc = Make(60, 40);
  GFX_useFont(font.get());
  GFX_setViewport(10, 5, 60, 40);
  GFX_setColor(4);
  for (char c : {'A', 'W', 'x'}) {  // 'x' has no glyph: the default one
    SCOPED_TRACE(c);
    const auto& rows = glyphs.at(c == 'x' ? '?' : c);
    EXPECT_EQ(PACK_charWidth(font.get(), c), int(rows[0].size()));
    EXPECT_EQ(PACK_fontHeight(font.get()), 7);
    Clear(dc);
    PACK_drawCharBitmap(3, 4, c);
    Pixels want;
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < int(rows[size_t(gy)].size()); ++gx)
        if (rows[size_t(gy)][size_t(gx)] == '#') want.insert({13 + gx, 9 + gy});
    EXPECT_EQ(Drawn(dc), want);
  }
  GFX_useFont(nullptr);
}

// The cursor: cleared where the AND mask is set, then the XOR mask in the cursor colour, over the
// whole surface; the clip rectangle, write mode and colour stay as they were.
TEST_F(Generic, CursorIgnoresAndKeepsTheDrawingState) {
  const std::vector<uint8_t> andMask = Random(2 * 12, 5), xorMask = Random(2 * 12, 6);
  for (bool current : {true, false}) {
    SCOPED_TRACE(current ? "current" : "not current");
    GFX_DC* other = Make(8, 8);
    GFX_DC* dc = Make(40, 30);
    for (int i = 0; i < 40 * 30; ++i) dc->surface[i % 40 + (i / 40) * dc->bytesPerLine] = uint8_t(i * 3);
    const std::vector<uint8_t> before(dc->surface, dc->surface + 30 * dc->bytesPerLine);
    GFX_setClipRect(30, 20, 35, 25);
    GFX_setWriteMode(2);
    GFX_setColor(0x11);
    if (!current) GFX_makeCurrentDC(other);
    GFX_DC* record = current ? &GFX_currentDC : dc;
    const GFX_DC state = *record;
    record->r.dev.putCursor(record, 3, 4, 2, 12, andMask.data(), xorMask.data(), 0x5A);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        uint8_t want = before[size_t(y) * dc->bytesPerLine + x];
        const int i = x - 3, r = y - 4;
        if (i >= 0 && i < 16 && r >= 0 && r < 12) {
          if (Bit(andMask, 2, i, r)) want = 0;
          if (Bit(xorMask, 2, i, r)) want ^= 0x5A;
        }
        ASSERT_EQ(dc->surface[y * dc->bytesPerLine + x], want) << x << "," << y;
      }
    EXPECT_EQ(GFX_getCurrentDC(), current ? dc : other);
    const GFX_DC& after = current ? GFX_currentDC : *dc;
    EXPECT_EQ(std::memcmp(&after.clipRectDev, &state.clipRectDev, sizeof state.clipRectDev), 0);
    EXPECT_EQ(after.writeMode, 2u);
    EXPECT_EQ(after.color, state.color);
    EXPECT_EQ(after.colorValue, state.colorValue);
    GFX_makeCurrentDC(nullptr);
    GFX_destroyDC(dc);
    GFX_destroyDC(other);
  }
}

TEST_F(Generic, MonoImagePixelByPixelInsideTheClipRectangle) {
  const std::vector<uint8_t> image = Random(3 * 6, 11);
  struct Case {
    const char* name;
    int x, y;
    GFX_box clip;
  } cases[] = {{"inside", 4, 4, {0, 0, 40, 30}}, {"crossing", 10, 2, {14, 4, 30, 7}}, {"outside", 4, 4, {30, 0, 40, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GFX_DC* dc = Make(40, 30);
    Clear(dc);
    GFX_setColor(7);
    GFX_setClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    GFX_DC* other = Make(8, 8);  // dc is drawn into without being current
    PACK_putMonoImage(dc, c.x, c.y, 3, 6, image.data());
    EXPECT_EQ(GFX_getCurrentDC(), other);
    Pixels want;
    for (int r = 0; r < 6; ++r)
      for (int i = 0; i < 24; ++i) {
        const int x = c.x + i, y = c.y + r;
        if (Bit(image, 3, i, r) && x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom)
          want.insert({x, y});
      }
    EXPECT_EQ(Drawn(dc), want);
    for (const auto& [x, y] : want) EXPECT_EQ(dc->surface[y * dc->bytesPerLine + x], 7);
  }
}

TEST_F(Generic, RectanglesAndRegionsSpanBySpan) {
  GFX_DC* dc = Make(40, 30);
  Clear(dc);
  GFX_setColor(0x21);
  GFX_setWriteMode(3);  // the span-by-span rectangle of the XOR row
  EXPECT_EQ(Cur().r.active.fillRect, &PACK_fillRect);
  Cur().r.active.fillRect(3, 4, 9, 7);
  Cur().r.active.fillRect(5, 5, 12, 6);
  Pixels want;
  for (int y = 4; y < 7; ++y)
    for (int x = 3; x < 9; ++x) want.insert({x, y});
  for (int x = 5; x < 12; ++x) want.erase({x, 5}) || want.insert({x, 5}).second;
  EXPECT_EQ(Drawn(dc), want);

  GFX_setWriteMode(0);
  Clear(dc);
  GFX_initRegionPools();
  GFX_region* region = GFX_rgnSolidRect(2, 2, 10, 6);
  const GFX_box more[] = {{6, 4, 14, 9}, {20, 1, 22, 3}};
  for (const GFX_box& b : more) GFX_unionRegionRect(region, &b);
  Cur().r.active.drawRegion(region, 5, 7);
  Pixels inRegion;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (GFX_ptInRegion(x - 5, y - 7, region)) inRegion.insert({x, y});
  EXPECT_EQ(Drawn(dc), inRegion);
  Clear(dc);
  GFX_region* box = GFX_rgnSolidRect(1, 1, 3, 2);
  Cur().r.active.drawRegion(box, 0, 0);
  EXPECT_EQ(Drawn(dc), (Pixels{{1, 1}, {2, 1}}));
  GFX_freeRegion(region);
  GFX_freeRegion(box);
}

}  // namespace
