// True-colour pictures copied onto 8-bit contexts with GFX_bitBlt: every pixel is dithered over
// the 6 x 6 x 6 colour cube and shown with the destination palette's closest colour to the cube
// colour it got. The checks use a slow reference: each displayed colour must be the palette's
// nearest to one of the cube colours bracketing the source pixel. The gradient's result is
// saved as "gradient_on_8bit.png" in the test's working directory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GFX/bitmap.h"
#include "GFX/blit.h"
#include "GFX/jpeg.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "packed_test_support.h"
#include "platform/win32/present.h"

using namespace packedtest;

namespace {

constexpr int kW = 256, kH = 96;

struct RGB {
  int r, g, b;
};

RGB Gradient(int x, int y) { return {x, y * 255 / (kH - 1), 255 - (x + 2 * y) / 3}; }

RGB ColourOf(uint32_t entry) { return {GFX_palRed(entry), GFX_palGreen(entry), GFX_palBlue(entry)}; }

// The closest entry by the sum of channel differences, the first of equals.
int SlowNearest(const uint32_t* palette, RGB c) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const RGB e = ColourOf(palette[i]);
    const int d = std::abs(e.r - c.r) + std::abs(e.g - c.g) + std::abs(e.b - c.b);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// The colour each cube point (levels 0..5, red fastest) is shown in: the library's own palette
// keeps its cube entries (with their pure green and blue stand-ins), any other palette shows
// its nearest entry to the cube colour.
std::vector<RGB> ShownCube(const uint32_t* palette) {
  const bool own = std::equal(palette, palette + 256, GFX_defaultPalette8);
  std::vector<RGB> shown;
  for (int b = 0; b < 6; ++b)
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r) {
        const int i = own ? 20 + r + 6 * g + 36 * b : SlowNearest(palette, {51 * r, 51 * g, 51 * b});
        shown.push_back(ColourOf(palette[i]));
      }
  return shown;
}

// The dither rule: every channel takes one of the two cube levels around the source channel.
bool WithinDither(const std::vector<RGB>& cube, RGB source, RGB shown) {
  auto levels = [](int v) { return std::vector<int>{v / 51, (v + 50) / 51}; };
  for (int r : levels(source.r))
    for (int g : levels(source.g))
      for (int b : levels(source.b)) {
        const RGB e = cube[size_t(r + 6 * g + 36 * b)];
        if (e.r == shown.r && e.g == shown.g && e.b == shown.b) return true;
      }
  return false;
}

// The front end's cube: entry 36 r + 6 g + b, the rest black.
std::vector<uint32_t> FrontEndCube() {
  std::vector<uint32_t> p(256, 0);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p[36 * r + 6 * g + b] = GFX_palEntry(r * 255 / 5, g * 255 / 5, b * 255 / 5);
  return p;
}

// A picture's palette: an 8 x 8 x 4 grid in a scrambled order, holding no cube but black.
std::vector<uint32_t> PicturePalette() {
  std::vector<uint32_t> p(256);
  for (int i = 0; i < 256; ++i) {
    const int k = (i * 97 + 13) & 255;
    p[i] = GFX_palEntry((k & 7) * 255 / 7, (k >> 3 & 7) * 255 / 7, (k >> 6) * 255 / 3);
  }
  return p;
}

struct PaletteCase {
  const char* name;
  std::vector<uint32_t> entries;
};

std::vector<PaletteCase> Palettes() {
  return {{"library default", std::vector<uint32_t>(GFX_defaultPalette8, GFX_defaultPalette8 + 256)},
          {"front-end cube", FrontEndCube()},
          {"picture", PicturePalette()}};
}

class TrueColourOnPalette : public Packed {
 protected:
  // A true-colour context (format index, -1 for 24-bit ones the test lays out) with the gradient.
  GFX_DC* GradientDC(int bits, int format) {
    GFX_DC* dc = Make(kW, kH, bits, format);
    if (!dc) return nullptr;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Store(dc, x, y, Gradient(x, y));
    return dc;
  }

  // 24-bit pixels by hand in their byte order; other depths by their format.
  static void Store(GFX_DC* dc, int x, int y, RGB c) {
    const int bytes = int(dc->bitsPerPixel + 7) / 8;
    uint8_t* p = dc->surface + y * dc->bytesPerLine + x * bytes;
    if (bytes == 3) {
      const bool redFirst = dc->pixelFormat.redPos == 0;
      p[0] = uint8_t(redFirst ? c.r : c.b);
      p[1] = uint8_t(c.g);
      p[2] = uint8_t(redFirst ? c.b : c.r);
      return;
    }
    const uint32_t v = GFX_packColor(&dc->pixelFormat, c.r, c.g, c.b);
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
  }

  static RGB Load(const GFX_DC* dc, int x, int y) {
    const int bytes = int(dc->bitsPerPixel + 7) / 8;
    const uint8_t* p = dc->surface + y * dc->bytesPerLine + x * bytes;
    if (bytes == 1) return ColourOf(dc->palette[*p]);
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    RGB c;
    GFX_unpackColor(&dc->pixelFormat, v, &c.r, &c.g, &c.b);
    return c;
  }

  // Copies the source onto a fresh 8-bit context with the palette, enlarged by whole factors
  // (a stretch) or not (a blit); the pixels off the rule.
  int Misplaced(GFX_DC* src, const std::vector<uint32_t>& palette, std::vector<uint32_t>* shown = nullptr,
                int xScale = 1, int yScale = 1) {
    const int w = GFX_maxxDC(src) + 1, h = GFX_maxyDC(src) + 1;
    GFX_DC* dst = GFX_createMemoryDC(w * xScale, h * yScale, 8, nullptr);
    EXPECT_NE(dst, nullptr);
    if (!dst) return -1;
    GFX_setPalette(dst, palette.data(), 256, 0);
    if (xScale == 1 && yScale == 1)
      GFX_bitBlt(dst, src, 0, 0, w, h, 0, 0, 0);
    else
      GFX_stretchBlt(dst, src, 0, 0, w, h, 0, 0, w * xScale, h * yScale);
    const std::vector<RGB> cube = ShownCube(palette.data());
    int wrong = 0;
    for (int y = 0; y < h * yScale; ++y)
      for (int x = 0; x < w * xScale; ++x) {
        const RGB got = Load(dst, x, y);
        if (!WithinDither(cube, Load(src, x / xScale, y / yScale), got) && wrong++ == 0)
          ADD_FAILURE() << "first misplaced pixel at " << x << ", " << y;
        if (shown) shown->push_back(uint32_t(got.r << 16 | got.g << 8 | got.b));
      }
    GFX_destroyDC(dst);
    return wrong;
  }
};

}  // namespace

TEST_F(TrueColourOnPalette, EverySourceLayoutIsDitheredOntoThePalettesOwnColours) {
  struct Source {
    const char* name;
    int bits, format;
  };
  const Source sources[] = {{"24-bit RGB", 24, kRGB}, {"24-bit BGR", 24, kBGR}, {"32-bit ARGB", 32, kARGB},
                            {"32-bit ABGR", 32, kABGR}, {"16-bit 5:6:5", 16, k565}};
  for (const Source& s : sources) {
    GFX_DC* src = GradientDC(s.bits, s.format);
    ASSERT_NE(src, nullptr);
    for (const PaletteCase& p : Palettes()) {
      SCOPED_TRACE(std::string(s.name) + " onto the " + p.name + " palette");
      EXPECT_EQ(Misplaced(src, p.entries), 0);
    }
    GFX_destroyDC(src);
  }
}

TEST_F(TrueColourOnPalette, StretchedCopiesFollowTheSameRule) {
  struct Source {
    const char* name;
    int bits, format;
  };
  const Source sources[] = {{"24-bit RGB", 24, kRGB}, {"24-bit BGR", 24, kBGR}, {"32-bit ARGB", 32, kARGB}};
  const int scales[][2] = {{1, 2}, {2, 2}, {3, 2}};
  for (const Source& s : sources) {
    GFX_DC* src = GradientDC(s.bits, s.format);
    ASSERT_NE(src, nullptr);
    for (const PaletteCase& p : Palettes())
      for (const auto& scale : scales) {
        SCOPED_TRACE(std::string(s.name) + " onto the " + p.name + " palette at " + std::to_string(scale[0]) + " x " +
                     std::to_string(scale[1]));
        EXPECT_EQ(Misplaced(src, p.entries, nullptr, scale[0], scale[1]), 0);
      }
    GFX_destroyDC(src);
  }
}

// The front end's way with a JPEG: decoded to a 24-bit bitmap, put into a 24-bit context of the
// bitmap's format, then copied onto the 8-bit context.
TEST_F(TrueColourOnPalette, JpegPictureThroughA24BitContext) {
  GFX_DC* drawn = GradientDC(32, kARGB);
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(GFX_saveJPEGFromDC(drawn, "gradient.jpg", 0, 0, kW, kH, 95), 1);
  GFX_destroyDC(drawn);
  FILE* f = std::fopen("gradient.jpg", "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  GFX_bitmap* bm = GFX_loadJPEGExt(f, 0, size, 0);
  std::fclose(f);
  ASSERT_NE(bm, nullptr);
  ASSERT_EQ(bm->bitsPerPixel, 24);
  GFX_DC* src = GFX_createMemoryDC(bm->width, bm->height, bm->bitsPerPixel, bm->pixelFormat);
  ASSERT_NE(src, nullptr);
  GFX_putBitmap(src, 0, 0, bm, 0);
  GFX_unloadBitmap(bm);

  std::vector<uint32_t> shown, original;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const RGB c = Load(src, x, y);
      original.push_back(uint32_t(c.r << 16 | c.g << 8 | c.b));
    }
  EXPECT_EQ(Misplaced(src, FrontEndCube(), &shown), 0);
  // The picture and the copy one above the other, for looking at.
  std::vector<uint32_t> both = original;
  both.insert(both.end(), shown.begin(), shown.end());
  EXPECT_TRUE(platform::WritePng("gradient_on_8bit.png", both.data(), kW, 2 * kH, 4 * kW));
  GFX_destroyDC(src);
}
