// The palette converter's packing and the PPM reader.
#include <gtest/gtest.h>

#include <string>

#include "obj3d/palette_converter.h"
#include "obj3d/ppm_texture.h"
#include "platform/rerado/config.h"

namespace pr = platform::rerado;

namespace {

// Builds colour tables from small palettes and compares them with values worked out by separate
// arithmetic, then feeds PPM text to the parser and turns parsed images into surfaces. Table
// entries are read directly and through row conversion, which also covers the plain copy and the
// missing palette. The surface test fills an image by hand instead of parsing one, then locks each
// surface to check its raw pixel bytes.
TEST(PaletteConverter, PacksEveryChannelValueAsItsModeSays) {
  // Entry i holds (i, 255 - i, i / 2): every channel value appears.
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) palette[3 * i] = uint8_t(i), palette[3 * i + 1] = uint8_t(255 - i), palette[3 * i + 2] = uint8_t(i / 2);
  for (int mode : {1, 2, 3}) {
    PaletteConverter c;
    c.Build(palette, mode, 0xA);
    for (int i = 0; i < 256; ++i) {
      const unsigned r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
      unsigned want;
      // Green keeps five bits, and its spare low bit (32) is set once a channel exceeds 7. Entry 0
      // is (0, 255, 0): 31 * 64 + 32 = 0x07E0.
      if (mode == 1) want = (r / 8) * 2048 + (g / 8) * 64 + b / 8 + ((r > 7 || g > 7 || b > 7) ? 32 : 0);
      else if (mode == 2) want = (r / 8) * 1024 + (g / 8) * 32 + b / 8, want += want ? 0x8000 : 0;
      else want = (r / 16) * 256 + (g / 16) * 16 + b / 16, want += want ? 0xA000 : 0;
      ASSERT_EQ(c.Entry(i), want) << "mode " << mode << " entry " << i;
    }
  }
}

TEST(PaletteConverter, BlackAndNearBlackStayTransparent) {
  const uint8_t palette[768] = {0, 0, 0, 1, 1, 1, 8, 0, 0, 8, 8, 8};
  struct Case {
    int mode;
    // In mode 1, (8, 0, 0) gives 2048 + 32 = 0x0820. Mode 3 divides by 16, so even 8 falls to zero
    // and gets no alpha bits.
    uint16_t entries[4];
  } cases[] = {{1, {0, 0, 0x0820, 0x0861}}, {2, {0, 0, 0x8400, 0x8421}}, {3, {0, 0, 0, 0}}};
  for (const Case& k : cases) {
    PaletteConverter c;
    c.Build(palette, k.mode, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Entry(i), k.entries[i]) << "mode " << k.mode << " entry " << i;
  }
}

TEST(PaletteConverter, ConvertRowUsesTheTableOrCopies) {
  uint8_t palette[768] = {};
  palette[3 * 7] = 255;
  PaletteConverter c;
  c.Build(palette, 2, 1);
  const uint8_t in[3] = {7, 0, 7};
  uint8_t out[6] = {};
  ASSERT_EQ(c.ConvertRow(in, out, 3), 1);
  // Red 255 gives 31 * 1024 = 0x7C00, plus the top bit 0x8000.
  EXPECT_EQ(out[0] | (out[1] << 8), 0xFC00);
  EXPECT_EQ(out[2] | (out[3] << 8), 0);
  PaletteConverter copy;
  copy.Build(palette, 0, 1);
  // Mode 0 writes one byte per pixel, so three bytes are enough here, against six for the 16-bit
  // output.
  uint8_t bytes[3] = {};
  ASSERT_EQ(copy.ConvertRow(in, bytes, 3), 1);
  EXPECT_EQ(bytes[2], 7);
  PaletteConverter empty;
  empty.Build(nullptr, 1, 1);
  EXPECT_EQ(empty.ConvertRow(in, out, 3), 0) << "a table mode without a table";
}

bool Parse(const std::string& text, PpmImage* image) {
  return ParsePpm(reinterpret_cast<const uint8_t*>(text.data()), text.size(), image);
}

TEST(Ppm, HeadersWithCommentsAndTheirFailures) {
  PpmImage image;
  // The samples avoid zero, which would end the literal early and shorten the data.
  ASSERT_TRUE(Parse(std::string("P6\n2\n# a comment line\n1 255\n") + "\x01\x02\x03\x04\x05\x06", &image));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.rgb[5], 6);
  // "abc" is one whole pixel, so the rows with a bad magic or maximum cannot fail for lack of
  // data. The short row has five bytes where two pixels need six.
  struct Case {
    const char* name;
    std::string text;
  } bad[] = {
      {"magic", "P3 1 1 255\nabc"},
      {"zero width", "P6 0 1 255\n"},
      {"too wide", "P6 4097 1 255\n"},
      {"zero maximum", "P6 1 1 0\nabc"},
      {"maximum over 255", "P6 1 1 256\nabc"},
      {"short data", "P6 2 1 255\nabcde"},
      {"no space after maximum", "P6 1 1 255"},
      {"not a number", "P6 x 1 255\nabc"},
      {"huge number", "P6 99999999999 1 255\nabc"},
  };
  for (const Case& c : bad) EXPECT_FALSE(Parse(c.text, &image)) << c.name;
}

TEST(Ppm, PalettizedSurfacesNumberColoursAndPackFourBitsLowNibbleFirst) {
  IReradoDraw* draw = nullptr;
  ASSERT_EQ(ReradoDrawCreate(nullptr, &draw, nullptr), DD_OK);
  PpmImage image;
  image.width = 3;
  image.height = 1;
  // The first and third pixels share a colour, so the indices are 0, 1, 0.
  image.rgb = {10, 20, 30, 40, 50, 60, 10, 20, 30};
  std::string message;
  HRESULT r;
  IReradoDrawSurface* four = MakePpmTextureSurface(draw, image, pr::Format4Palettized(), &message, &r);
  ASSERT_NE(four, nullptr) << message;
  DDSURFACEDESC d;
  ASSERT_EQ(four->Lock(nullptr, &d, 0, nullptr), DD_OK);
  const auto* bytes = static_cast<const uint8_t*>(d.lpSurface);
  EXPECT_EQ(bytes[0], 0x10) << "pixel 0 (index 0) low, pixel 1 (index 1) high";
  // The odd width leaves the high nibble without a pixel, so it is masked off.
  EXPECT_EQ(bytes[1] & 0x0F, 0x00);
  four->Unlock(nullptr);
  EXPECT_EQ(four->PixelArgb(1, 0), 0xFF28323Cu);
  four->Release();

  // RGB: 565 keeps the top bits of each channel.
  IReradoDrawSurface* rgb = MakePpmTextureSurface(draw, image, pr::Format565(), &message, &r);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(rgb->Lock(nullptr, &d, 0, nullptr), DD_OK);
  // Pixel 1 occupies bytes 2 and 3, low byte first.
  const uint16_t p = uint16_t(static_cast<uint8_t*>(d.lpSurface)[2] | (static_cast<uint8_t*>(d.lpSurface)[3] << 8));
  EXPECT_EQ(p, uint16_t((40 / 8) << 11 | (50 / 4) << 5 | 60 / 8));
  rgb->Unlock(nullptr);
  rgb->Release();

  // Seventeen colours do not fit a 4-bit palette.
  image.width = 17;
  image.rgb.clear();
  for (int i = 0; i < 17; ++i) image.rgb.insert(image.rgb.end(), {uint8_t(i), 0, 0});
  EXPECT_EQ(MakePpmTextureSurface(draw, image, pr::Format4Palettized(), &message, &r), nullptr);
  EXPECT_EQ(message, "Palette burst. (loadtex).\n");
  draw->Release();
}

}  // namespace
