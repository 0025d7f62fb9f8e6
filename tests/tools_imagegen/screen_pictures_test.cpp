// Screen pictures: drawn from a description, written as JPEG and read back with libjpeg.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "tools/imagegen/screen_pictures.h"

namespace {

// A two-glyph sheet: 'A' a full block, '?' the default, an empty box.
fontmake::Sheet TinySheet() {
  fontmake::Sheet sheet;
  std::string error;
  const std::string text =
      "name Tiny\ntype proportional\nheight 3\nascent 3\nleading 0\ndefault ?\n"
      "glyph A 3\n###\n###\n###\nglyph ? 3\n...\n...\n...\n";
  // EXPECT is used because ASSERT needs a function returning void; a sheet that fails to parse is
  // still returned.
  EXPECT_TRUE(fontmake::ReadSheet(text, sheet, error)) << error;
  return sheet;
}

// Decompresses in one pass into tightly packed RGB rows. The standard error manager ends the
// process on a fatal decoding error, so corrupt bytes stop the whole program rather than fail one
// check. The source reads straight from bytes, which must outlive the call.
RgbPicture Decode(const std::string& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Reading the header picks a default output colour space, so this must come after it and before
  // decompression starts.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  RgbPicture p;
  p.width = int(info.output_width);
  p.height = int(info.output_height);
  p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
  // jpeg_read_scanlines advances output_scanline itself, so each round takes its row's address
  // afresh: in a picture 96 wide, row 2 starts at byte 576.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &p.rgb[size_t(info.output_scanline) * size_t(p.width) * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return p;
}

// Within the JPEG's loss of the colour.
void ExpectNear(const RgbPicture& p, int x, int y, int r, int g, int b) {
  // Three bytes a pixel, row by row: (24, 40) in a picture 96 wide starts at byte (40 * 96 + 24) *
  // 3 = 11592.
  const uint8_t* px = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
  EXPECT_NEAR(px[0], r, 12) << x << "," << y;
  EXPECT_NEAR(px[1], g, 12) << x << "," << y;
  EXPECT_NEAR(px[2], b, 12) << x << "," << y;
}

TEST(ScreenPictures, DrawsEveryPictureAndReadsBackAsJpeg) {
  const std::string description =
      "# two pictures\n"
      "picture one.jpg 96 64\n"
      "fill #204060\n"
      "box 0 0 16 16 #ff0000\n"
      "ctext 32 0 64 64 4 #ffffff \"A\"\n"
      "\n"
      "picture two.jpg 40 20\n"
      "fill #000000 #fafafa\n";
  std::vector<NamedPicture> pictures;
  std::string error;
  ASSERT_TRUE(DrawScreenPictures(description, TinySheet(), pictures, error)) << error;
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].file, "one.jpg");
  EXPECT_EQ(pictures[1].file, "two.jpg");

  // The points looked at lie well inside flat areas, since JPEG loss gathers at edges. At scale 4
  // the 3x3 glyph becomes 12x12, centred in the 64x64 area at x 32, so it covers x 58 to 69 and y
  // 26 to 37.
  const RgbPicture one = Decode(WriteJpeg(pictures[0].picture, 95));
  ASSERT_EQ(one.width, 96);
  ASSERT_EQ(one.height, 64);
  ExpectNear(one, 6, 6, 255, 0, 0);         // the box
  ExpectNear(one, 24, 40, 0x20, 0x40, 0x60);  // the fill
  ExpectNear(one, 64, 32, 255, 255, 255);   // the middle of the centred 12x12 letter
  ExpectNear(one, 40, 32, 0x20, 0x40, 0x60);  // beside it

  const RgbPicture two = Decode(WriteJpeg(pictures[1].picture, 95));
  ExpectNear(two, 20, 0, 0, 0, 0);  // the gradient runs from the top colour to the bottom one
  ExpectNear(two, 20, 19, 0xfa, 0xfa, 0xfa);
}

TEST(ScreenPictures, BadLinesNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"fill #000000\n", "line 1: 'fill' before any picture"},
      {"picture a.jpg 10 10\nsplash 1 2\n", "line 2: unknown command 'splash'"},
      {"picture a.jpg 10 10\n\nbox 1 2 3 #ffffff\n", "line 3: 'box' takes 5 values"},
      {"picture a.jpg 10 10\nbox 1 2 3 4 red\n", "line 2: 'red' is not a colour #rrggbb"},
      {"picture a.jpg 10 10\nbox 1 two 3 4 #ffffff\n", "line 2: 'two' is not a number"},
      {"picture a.jpg 10 10\ntext 1 1 1 #ffffff \"open\n", "line 2: a quote is not closed"},
      {"picture a.jpg 0 10\n", "line 1: expected picture FILE W H with a size of 1 to 4096"},
      {"picture a.jpg 10 10\ngrid 0 0 10 10 0 #ffffff\n", "line 2: a grid step must be above 0"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so no message of an earlier case can satisfy the comparison.
    std::vector<NamedPicture> pictures;
    std::string error;
    EXPECT_FALSE(DrawScreenPictures(c.text, TinySheet(), pictures, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScreenPictures, ShapesOutsideThePictureAreClipped) {
  std::vector<NamedPicture> pictures;
  std::string error;
  ASSERT_TRUE(DrawScreenPictures("picture a.jpg 8 8\nbox -20 -20 100 100 #ffffff\ndisc 4 4 50 #000000\n"
                                 "line -5 -5 50 50 3 #ff0000\ntext 6 6 9 #ffffff \"AAAA\"\n",
                                 TinySheet(), pictures, error))
      << error;
  // Still 192 bytes: shapes larger than the picture neither grow it nor wrap.
  EXPECT_EQ(pictures[0].picture.rgb.size(), 8u * 8u * 3u);
  // A picture without pixels gives an empty string, not a JPEG.
  EXPECT_TRUE(WriteJpeg(RgbPicture{}).empty());
}

}  // namespace
