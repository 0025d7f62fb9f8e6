// One scene drawn through the library on 8-, 24- and 32-bit memory contexts of every byte
// layout: spans, lines, pen patterns, mono images, text, the cursor, transparent blits, saved
// rectangles and XOR drawing undone. Read back as red, green and blue, every context shows the
// same picture, saved enlarged as "packed_scene.png" in the test's working directory.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GFX/blit.h"
#include "GFX/palette.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "GFX/text.h"
#include "packed_font_support.h"
#include "packed_test_support.h"
#include "platform/win32/present.h"

using namespace packedtest;

namespace {

constexpr int kW = 160, kH = 120;

// The scene's colours; entry 0 is black (the cursor's AND mask draws value 0 on every depth).
const uint32_t kColours[16] = {
    GFX_palEntry(0, 0, 0),       GFX_palEntry(30, 60, 120),  GFX_palEntry(200, 40, 40),  GFX_palEntry(40, 180, 60),
    GFX_palEntry(240, 220, 40),  GFX_palEntry(255, 255, 255), GFX_palEntry(250, 120, 0), GFX_palEntry(90, 0, 140),
    GFX_palEntry(0, 200, 220),   GFX_palEntry(255, 80, 200), GFX_palEntry(128, 128, 128), GFX_palEntry(10, 90, 10),
    GFX_palEntry(160, 110, 60),  GFX_palEntry(60, 60, 60),   GFX_palEntry(220, 220, 255), GFX_palEntry(255, 0, 0)};

struct Target {
  const char* name;
  int bits, format;
};
const Target kTargets[] = {{"8-bit", 8, -1},      {"RGB", 24, kRGB},     {"BGR", 24, kBGR},
                           {"ARGB", 32, kARGB},   {"ABGR", 32, kABGR},   {"RGBA", 32, kRGBA},
                           {"BGRA", 32, kBGRA},   {"5:5:5", 15, k555},   {"5:6:5", 16, k565}};

// Two pictures agree up to the precision of the second one's format: 15- and 16-bit pixels keep
// the top five (green of 5:6:5: six) bits of each channel. Returns the differing pixels and the
// first of them.
int Differing(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& picture, int bits, int& first) {
  const uint32_t keep = bits == 15 || bits == 16 ? 0xF8F8F8u : 0xFFFFFFu;
  int differing = 0;
  first = -1;
  for (size_t i = 0; i < reference.size(); ++i)
    if ((picture[i] & keep) != (reference[i] & keep) && differing++ == 0) first = int(i);
  return differing;
}

class Scene : public Packed {
 protected:
  void SetUp() override {
    Packed::SetUp();
    font_ = LoadSheet(kSmallBitmapFont);
    ASSERT_NE(font_, nullptr);
  }

  // Colour i as the context writes it.
  static uint32_t Value(const GFX_DC* dc, int i) {
    if (dc->bitsPerPixel == 8) return uint32_t(i);
    const uint32_t e = kColours[i];
    return GFX_packColor(&dc->pixelFormat, GFX_palRed(e), GFX_palGreen(e), GFX_palBlue(e));
  }

  GFX_DC* NewDC(const Target& t, int w, int h) {
    GFX_DC* dc = Make(w, h, t.bits, t.format);
    if (dc && t.bits == 8) GFX_setPalette(dc, kColours, 16, 0);
    return dc;
  }

  // The picture as 0x00RRGGBB.
  static std::vector<uint32_t> Rgb(GFX_DC* dc) {
    std::vector<uint32_t> out;
    const int bytes = int(dc->bitsPerPixel + 7) / 8;
    for (int y = 0; y <= dc->maxY; ++y)
      for (int x = 0; x <= dc->maxX; ++x) {
        const uint8_t* p = dc->surface + y * dc->bytesPerLine + x * bytes;
        if (bytes == 1) {
          out.push_back(dc->palette[*p] & 0xFFFFFF);
          continue;
        }
        int r, g, b;
        const uint32_t v = bytes == 2 ? PACK_load<2>(p) : bytes == 3 ? PACK_load<3>(p) : PACK_load<4>(p);
        GFX_unpackColor(&dc->pixelFormat, v, &r, &g, &b);
        out.push_back(GFX_palEntry(r, g, b));
      }
    return out;
  }

  void Draw(const Target& t) {
    GFX_DC* dc = NewDC(t, kW, kH);
    ASSERT_NE(dc, nullptr);
    auto colour = [&](int i) { GFX_setColor(Value(dc, i)); };
    colour(1);
    GFX_fillRectClipped(0, 0, kW, kH);
    // Rectangles, a clipped one among them.
    for (int i = 0; i < 4; ++i) {
      colour(2 + i);
      GFX_fillRectClipped(4 + 18 * i, 4, 18 + 18 * i, 22);
    }
    colour(12);
    GFX_fillRectClipped(150, 100, 200, 140);
    // A fan of lines, the horizontal and vertical ones included.
    colour(5);
    for (int a = 0; a <= 12; ++a) GFX_lineCoord(40, 70, 40 + (a <= 6 ? 30 : 30 - 10 * (a - 6)), 70 - 5 * std::min(a, 6));
    colour(6);
    GFX_lineCoord(2, 118, 78, 60);
    GFX_lineCoord(2, 60, 2, 118);
    // Pen patterns, opaque and transparent.
    const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    GFX_setPenBitmapPattern(pattern);
    colour(7);
    GFX_setBackColor(Value(dc, 14));
    GFX_setPenStyle(1);
    GFX_fillRectClipped(80, 4, 110, 30);
    GFX_setPenStyle(2);
    colour(15);
    GFX_fillRectClipped(100, 20, 130, 44);
    GFX_setPenStyle(0);
    // XOR drawn twice leaves nothing.
    GFX_setWriteMode(3);
    colour(9);
    GFX_fillRectClipped(60, 30, 120, 40);
    GFX_lineCoord(10, 30, 70, 50);
    GFX_lineCoord(10, 30, 70, 50);
    GFX_fillRectClipped(60, 30, 120, 40);
    GFX_setWriteMode(0);
    // A mono image, cut by the right edge.
    const uint8_t smile[16] = {0x3C, 0x00, 0x42, 0x00, 0xA5, 0x00, 0x81, 0x00,
                               0xA5, 0x00, 0x99, 0x00, 0x42, 0x00, 0x3C, 0xFF};
    colour(4);
    GFX_putMonoImage(dc, 70, 90, 2, 8, smile);
    GFX_putMonoImage(dc, 150, 60, 2, 8, smile);
    // Text in four directions.
    GFX_useFont(font_.get());
    colour(14);
    for (uint32_t d = 0; d < 4; ++d) {
      GFX_setTextDirection(d);
      GFX_drawStrXY(120, 80, "AjW?");
    }
    GFX_setTextDirection(2);
    // A sprite of the same depth over the picture, its colour-0 pixels transparent; then a copy
    // only where the picture holds colour 3.
    GFX_DC* sprite = NewDC(t, 24, 24);
    GFX_setColor(Value(sprite, 0));
    GFX_fillRectClipped(0, 0, 24, 24);
    GFX_setColor(Value(sprite, 8));
    GFX_fillRectClipped(4, 4, 20, 20);
    GFX_setColor(Value(sprite, 11));
    GFX_lineCoord(0, 0, 23, 23);
    GFX_lineCoord(0, 23, 23, 0);
    GFX_makeCurrentDC(dc);
    dc->r.more.srcTransBlt(&Cur(), sprite, 0, 0, 24, 24, 90, 50, 0, Value(dc, 0));
    dc->r.more.dstTransBlt(&Cur(), sprite, 0, 0, 24, 24, 26, 2, 0, Value(dc, 3));
    // A saved rectangle at an odd column comes back after drawing over it.
    std::vector<uint8_t> saved(GFX_divotSize(dc, 5, 40, 31, 58));
    GFX_getDivot(dc, 5, 40, 31, 58, saved.data());
    colour(15);
    GFX_fillRectClipped(0, 36, 40, 62);
    GFX_putDivot(dc, saved.data());
    // The cursor: black where the AND mask is set, the XOR mask in colour 5 inside it.
    uint8_t andMask[32], xorMask[32];
    for (int r = 0; r < 16; ++r) {
      const uint16_t shape = uint16_t(0xFFFF << (15 - r));
      andMask[2 * r] = uint8_t(shape >> 8), andMask[2 * r + 1] = uint8_t(shape);
      const uint16_t inner = uint16_t(r > 1 && r < 15 ? (0x7FFF << (16 - r)) & 0x7FFE : 0);
      xorMask[2 * r] = uint8_t(inner >> 8), xorMask[2 * r + 1] = uint8_t(inner);
    }
    dc->r.dev.putCursor(&Cur(), 130, 95, 2, 16, andMask, xorMask, Value(dc, 5));
    GFX_makeCurrentDC(nullptr);
    pictures_.push_back(Rgb(dc));
  }

  // Triangles, quads, polygons, colour-index shading, wide pens and depth-buffered quads.
  void DrawRaster(const Target& t) {
    GFX_DC* dc = NewDC(t, kW, kH);
    ASSERT_NE(dc, nullptr);
    auto colour = [&](int i) { GFX_setColor(Value(dc, i)); };
    // Colour indices pick the scene's colours on every depth: 8-bit contexts write the index,
    // deeper ones look it up here.
    uint32_t shade[16];
    for (int i = 0; i < 16; ++i) shade[i] = Value(dc, i);
    Cur().shadeTable = shade;
    colour(13);
    GFX_fillRectClipped(0, 0, kW, kH);
    struct V {
      int32_t x, y;
    };
    auto fx = [](double v) { return int32_t(v * 65536); };
    // A fan of triangles with fractional corners.
    const V centre{fx(30.3), fx(30.6)};
    for (int i = 0; i < 8; ++i) {
      const double a0 = 0.785398 * i, a1 = 0.785398 * (i + 1);
      const V p0{fx(30.3 + 24 * std::cos(a0)), fx(30.6 + 24 * std::sin(a0))};
      const V p1{fx(30.3 + 24 * std::cos(a1)), fx(30.6 + 24 * std::sin(a1))};
      colour(2 + i);
      Cur().r.more.triangle(&centre, &p0, &p1, 0, 0);
    }
    // A convex hexagon and an even-odd star through the polygon entry, one crossing the clip
    // rectangle's edge.
    colour(4);
    GFX_setPolygonType(0);
    const int32_t hexagon[] = {70, 8, 92, 14, 96, 34, 80, 46, 62, 38, 60, 18};
    GFX_fillPolygon(6, hexagon, 0, 0);
    colour(14);
    GFX_setPolygonType(1);
    const int32_t star[] = {130, 2, 148, 56, 102, 22, 158, 22, 112, 56};
    GFX_fillPolygon(5, star, 10, 0);
    GFX_setPolygonType(0);
    // A flat quad and a colour-index shaded one (indices 1 to 15 across).
    colour(6);
    const V q0{fx(8), fx(64)}, q1{fx(40), fx(60.5)}, q2{fx(44), fx(90)}, q3{fx(4), fx(84.7)};
    Cur().r.more.quad(&q0, &q1, &q2, &q3, 0, 0);
    struct C {
      int32_t c, x, y;
    };
    const C c0{fx(1), fx(50), fx(62)}, c1{fx(15.9), fx(110), fx(62)}, c2{fx(15.9), fx(110), fx(80)},
        c3{fx(1), fx(50), fx(80)};
    Cur().r.more.cQuad(&c0, &c1, &c2, &c3, 0, 0);
    // Wide pens, down and up.
    colour(5);
    GFX_setPenSize(3, 4);
    GFX_lineCoord(4, 96, 60, 116);
    GFX_lineCoord(4, 116, 40, 98);
    GFX_setPenSize(1, 1);
    // Two quads sloped in depth crossing each other, and one behind both.
    ASSERT_EQ(Cur().r.more.zBegin(dc, 16), 1);
    struct Z {
      int32_t x, y, z;
    };
    auto zquad = [&](int c, int x0, int y0, int x1, int y1, uint32_t zl, uint32_t zr) {
      colour(c);
      const Z a{fx(x0), fx(y0), int32_t(zl)}, b{fx(x1), fx(y0), int32_t(zr)}, d{fx(x1), fx(y1), int32_t(zr)},
          e{fx(x0), fx(y1), int32_t(zl)};
      Cur().r.z.zQuad(&a, &b, &d, &e, 0, 0, 0);
    };
    zquad(8, 70, 86, 150, 116, 0x10000000, 0x60000000);
    zquad(9, 80, 90, 156, 112, 0x60000000, 0x10000000);
    zquad(15, 64, 84, 158, 118, 0x08000000, 0x08000000);
    GFX_makeCurrentDC(nullptr);
    pictures_.push_back(Rgb(dc));
  }

  FontPtr font_;
  std::vector<std::vector<uint32_t>> pictures_;
};

TEST_F(Scene, EveryDepthAndLayoutShowsTheSamePicture) {
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.name);
    Draw(t);
  }
  ASSERT_EQ(pictures_.size(), std::size(kTargets));
  const std::vector<uint32_t>& reference = pictures_[0];
  // The scene is not empty: every one of its colours but the overdrawn one shows.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14}) {
    SCOPED_TRACE(i);
    if (i == 9) continue;  // drawn only in XOR, twice
    EXPECT_NE(std::find(reference.begin(), reference.end(), kColours[i] & 0xFFFFFF), reference.end());
  }
  EXPECT_EQ(std::find(reference.begin(), reference.end(), kColours[9] & 0xFFFFFF), reference.end());
  for (size_t k = 1; k < pictures_.size(); ++k) {
    SCOPED_TRACE(kTargets[k].name);
    int first = -1;
    EXPECT_EQ(Differing(reference, pictures_[k], kTargets[k].bits, first), 0) << "first at " << first % kW << ","
                                                                              << first / kW;
  }
  // Saved four times enlarged, to be looked at.
  std::vector<uint32_t> large(size_t(kW) * kH * 16);
  for (int y = 0; y < 4 * kH; ++y)
    for (int x = 0; x < 4 * kW; ++x) large[size_t(y) * 4 * kW + x] = reference[size_t(y / 4) * kW + x / 4];
  EXPECT_TRUE(platform::WritePng("packed_scene.png", large.data(), 4 * kW, 4 * kH, 16 * kW));
}

TEST_F(Scene, TrianglesPolygonsAndDepthShowTheSamePictureOnEveryDepth) {
  const Target targets[] = {{"8-bit", 8, -1}, {"5:5:5", 15, k555}, {"5:6:5", 16, k565}, {"ARGB", 32, kARGB}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    DrawRaster(t);
  }
  ASSERT_EQ(pictures_.size(), std::size(targets));
  const std::vector<uint32_t>& reference = pictures_[3];
  for (int i : {2, 3, 4, 5, 6, 8, 9, 14, 15}) {
    SCOPED_TRACE(i);
    EXPECT_NE(std::find(reference.begin(), reference.end(), kColours[i] & 0xFFFFFF), reference.end());
  }
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(targets[k].name);
    int first = -1;
    EXPECT_EQ(Differing(reference, pictures_[k], targets[k].bits, first), 0) << "first at " << first % kW << ","
                                                                           << first / kW;
  }
  std::vector<uint32_t> large(size_t(kW) * kH * 16);
  for (int y = 0; y < 4 * kH; ++y)
    for (int x = 0; x < 4 * kW; ++x) large[size_t(y) * 4 * kW + x] = pictures_[1][size_t(y / 4) * kW + x / 4];
  EXPECT_TRUE(platform::WritePng("packed_raster_scene.png", large.data(), 4 * kW, 4 * kH, 16 * kW));
}

}  // namespace
