// One scene drawn through the library on 8-, 24- and 32-bit memory contexts of every byte
// layout: spans, lines, pen patterns, mono images, text, the cursor, transparent blits, saved
// rectangles and XOR drawing undone. Read back as red, green and blue, every context shows the
// same picture, saved enlarged as "packed_scene.png" in the test's working directory.
#include <cstring>
#include <string>
#include <vector>

#include "GFX/blit.h"
#include "GFX/palette.h"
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
const Target kTargets[] = {{"8-bit", 8, -1},   {"RGB", 24, kRGB},   {"BGR", 24, kBGR},   {"ARGB", 32, kARGB},
                           {"ABGR", 32, kABGR}, {"RGBA", 32, kRGBA}, {"BGRA", 32, kBGRA}};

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
    const int bytes = int(dc->bitsPerPixel) / 8;
    for (int y = 0; y <= dc->maxY; ++y)
      for (int x = 0; x <= dc->maxX; ++x) {
        const uint8_t* p = dc->surface + y * dc->bytesPerLine + x * bytes;
        if (bytes == 1) {
          out.push_back(dc->palette[*p] & 0xFFFFFF);
          continue;
        }
        int r, g, b;
        GFX_unpackColor(&dc->pixelFormat, bytes == 3 ? PACK_load<3>(p) : PACK_load<4>(p), &r, &g, &b);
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
    int differing = 0, first = -1;
    for (size_t i = 0; i < reference.size(); ++i)
      if (pictures_[k][i] != reference[i] && differing++ == 0) first = int(i);
    EXPECT_EQ(differing, 0) << "first at " << first % kW << "," << first / kW;
  }
  // Saved four times enlarged, to be looked at.
  std::vector<uint32_t> large(size_t(kW) * kH * 16);
  for (int y = 0; y < 4 * kH; ++y)
    for (int x = 0; x < 4 * kW; ++x) large[size_t(y) * 4 * kW + x] = reference[size_t(y / 4) * kW + x / 4];
  EXPECT_TRUE(platform::WritePng("packed_scene.png", large.data(), 4 * kW, 4 * kH, 16 * kW));
}

}  // namespace
