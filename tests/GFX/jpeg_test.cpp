// JPEG images made here with libjpeg: loading as bitmaps and into DCs, the size query, the
// failures, and saving DC rectangles.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "GFX/jpeg.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "gfx_file_support.h"

using namespace filetest;

namespace {

// A smooth test picture: red across, green down, blue mixed.
void Sample(int x, int y, int w, int h, uint8_t* rgb) {
  // Dividing by w - 1 makes the last column reach 255, so w and h must be at least 2. With w = 37,
  // x = 18 gives 127 and x = 36 gives 255.
  rgb[0] = uint8_t(x * 255 / (w - 1));
  rgb[1] = uint8_t(y * 255 / (h - 1));
  rgb[2] = uint8_t(128 + (x - y) / 4);
}

// A JPEG of the picture with 1 (grey: the red ramp), 3 or 4 components.
std::vector<uint8_t> MakeJpeg(int w, int h, int components, int quality = 95) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // errors through it. The standard handler ends the process on a fatal error.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output itself and may replace the buffer as it grows, so out and size
  // are final only after jpeg_finish_compress.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults are derived from in_color_space, so that is set first. The quality comes
  // afterwards because the defaults overwrite it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(w) * components);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t rgb[3];
      Sample(x, y, w, h, rgb);
      // A fourth component repeats red, since 3 % 3 is 0. A single component takes red alone,
      // which makes the grey picture a ramp from left to right.
      for (int i = 0; i < components; ++i) row[size_t(x) * components + i] = components == 1 ? rgb[0] : rgb[i % 3];
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&c, &line, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The bytes are copied before the buffer is freed. Destroying the compressor does not release a
  // buffer made by jpeg_mem_dest, so the caller frees it.
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

int Diff(int a, int b) { return std::abs(a - b); }

TEST_F(Files, ColourJpegWithoutAColourCountLoadsAs24BitsWithUnpaddedRows) {
  MemFile file(MakeJpeg(37, 20, 3));
  GFX_bitmap* bm = GFX_loadJPEGExt(file.get(), 0, file.size(), 0);
  ASSERT_NE(bm, nullptr) << GFX_resultCode;
  EXPECT_EQ(bm->bitsPerPixel, 24);
  // The row is 111 bytes long. Rounding to four bytes would give 112 and put the pixel addresses
  // below one byte further off with each row.
  EXPECT_EQ(bm->bytesPerLine, 3 * 37);
  EXPECT_EQ(bm->palette, nullptr);
  ASSERT_NE(bm->pixelFormat, nullptr);
  EXPECT_EQ(bm->pixelFormat->redPos, 16u);
  EXPECT_EQ(bm->pixelFormat->bluePos, 0u);
  int worst = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 37; ++x) {
      uint8_t rgb[3];
      Sample(x, y, 37, 20, rgb);
      const uint8_t* p = bm->surface + y * bm->bytesPerLine + 3 * x;  // blue, green, red
      worst = std::max({worst, Diff(p[2], rgb[0]), Diff(p[1], rgb[1]), Diff(p[0], rgb[2])});
    }
  // JPEG is lossy, so the largest error of any single channel is bounded instead of asking for
  // equal pixels.
  EXPECT_LE(worst, 12);
  GFX_unloadJPEG(bm);
}

TEST_F(Files, GreyJpegLoadsAs8BitsWithAGreyRampWhateverTheColourCount) {
  // A negative count is accepted for a grey image, while the failure test below shows it refused
  // for a colour one.
  for (int colours : {0, 16, -3}) {
    SCOPED_TRACE(colours);
    MemFile file(MakeJpeg(30, 10, 1));
    GFX_bitmap* bm = GFX_loadJPEGExt(file.get(), 0, file.size(), colours);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->bitsPerPixel, 8);
    EXPECT_EQ(bm->bytesPerLine, 30);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(bm->palette[i], GFX_palEntry(i, i, i));
    // Row 5 is read with a stride of 30. The expected value repeats the ramp of Sample with w - 1
    // = 29, so x = 29 expects 255.
    for (int x = 0; x < 30; ++x) EXPECT_LE(Diff(bm->surface[5 * 30 + x], x * 255 / 29), 6) << x;
    GFX_unloadJPEG(bm);
  }
}

TEST_F(Files, QuantisedJpegUsesAtMostTheColoursAsked) {
  MemFile file(MakeJpeg(40, 30, 3));
  GFX_bitmap* bm = GFX_loadJPEGExt(file.get(), 0, file.size(), 32);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->bitsPerPixel, 8);
  double error = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const int index = bm->surface[y * 40 + x];
      ASSERT_LT(index, 32);
      uint8_t rgb[3];
      Sample(x, y, 40, 30, rgb);
      const uint32_t e = bm->palette[index];
      error += Diff(GFX_palRed(e), rgb[0]) + Diff(GFX_palGreen(e), rgb[1]) + Diff(GFX_palBlue(e), rgb[2]);
    }
  // The sum covers three channels of 1200 pixels, so dividing by 3600 gives the mean error per
  // channel. Single pixels may be much further off.
  EXPECT_LT(error / (40 * 30 * 3), 24);  // dithered: right on average
  for (int i = 32; i < 256; ++i) EXPECT_EQ(bm->palette[i], 0u);
  GFX_unloadJPEG(bm);
}

TEST_F(Files, JpegFailuresAndTruncatedFiles) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int colours;
  } bad[] = {
      {"CMYK", MakeJpeg(8, 8, 4), 0},
      {"not a JPEG", std::vector<uint8_t>(300, 0x41), 0},
      {"colour image, negative colour count", MakeJpeg(8, 8, 3), -1},
      {"colour count above 256", MakeJpeg(8, 8, 3), 300},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    MemFile file(c.bytes);
    EXPECT_EQ(GFX_loadJPEGExt(file.get(), 0, file.size(), c.colours), nullptr);
    EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
  }
  MemFile cmyk(MakeJpeg(8, 8, 4));
  int w = 0;
  EXPECT_EQ(GFX_getJPEGSizeExt(cmyk.get(), 0, cmyk.size(), &w, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);

  // A frame header claiming 60000 x 60000 pixels: three bytes each is more than a bitmap holds.
  std::vector<uint8_t> huge = MakeJpeg(8, 8, 3);
  // Looks for the baseline frame header, marker FF C0. Two length bytes and one precision byte
  // follow it, so the height is at i + 5 and the width at i + 7, high byte first. 60000 becomes
  // 0xEA, 0x60 and stays below libjpeg's own limit of 65500, so the refusal comes from the size:
  // 60000 * 60000 * 3 is 10.8 billion bytes.
  for (size_t i = 0; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 60000 >> 8;
      huge[i + 6] = huge[i + 8] = 60000 & 255;
      break;
    }
  MemFile hugeFile(huge);
  EXPECT_EQ(GFX_loadJPEGExt(hugeFile.get(), 0, hugeFile.size(), 0), nullptr);
  EXPECT_EQ(GFX_resultCode, grNoMem);

  std::vector<uint8_t> cut = MakeJpeg(64, 64, 3);
  cut.resize(cut.size() / 2);
  MemFile truncated(cut);
  GFX_bitmap* bm = GFX_loadJPEGExt(truncated.get(), 0, truncated.size(), 0);
  ASSERT_NE(bm, nullptr);  // decoded as if it ended there
  EXPECT_EQ(bm->height, 64);
  GFX_unloadJPEG(bm);

  // An existing file without contents counts as an invalid bitmap, while a missing one gives
  // grBitmapNotFound.
  WriteFile("empty.jpg", {});
  EXPECT_EQ(GFX_loadJPEG("empty.jpg", 0), nullptr);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
  EXPECT_EQ(GFX_loadJPEG("missing.jpg", 0), nullptr);
  EXPECT_EQ(GFX_resultCode, grBitmapNotFound);
}

TEST_F(Files, JpegSizeQueryAndAvailability) {
  // The calls below pass bare file names, so they also depend on the lookup in the BITMAPS folder
  // under the current directory.
  std::filesystem::create_directories("BITMAPS");
  WriteFile("BITMAPS/grey.jpg", MakeJpeg(21, 13, 1));
  WriteFile("BITMAPS/text.jpg", {'h', 'i'});
  int w = 0, h = 0, bits = 0;
  GFX_pixelFormat f{};
  ASSERT_EQ(GFX_getJPEGSize("grey.jpg", &w, &h, &bits, &f), 1);
  EXPECT_EQ(w, 21);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(bits, 24);  // also for grey images
  // Packs the three positions into one number: red 16, green 8 and blue 0 give 1680.
  EXPECT_EQ(f.redPos * 100 + f.greenPos * 10 + f.bluePos, 16u * 100 + 80);
  EXPECT_EQ(GFX_availableJPEG("text.jpg"), 1);  // contents not checked
  EXPECT_EQ(GFX_availableJPEG("none.jpg"), 0);
  EXPECT_EQ(GFX_resultCode, grBitmapNotFound);
}

TEST_F(Files, JpegIntoADCDrawsItsRows) {
  GFX_DC* dc = Make(50, 40);
  ASSERT_NE(dc, nullptr);
  // Fills the DC with 7 so that a pixel drawn outside the picture shows up in the edge checks
  // below.
  std::memset(GFX_currentDC.surface, 7, size_t(GFX_currentDC.bytesPerLine) * 40);
  MemFile grey(MakeJpeg(30, 10, 1));
  // The 30 x 10 picture is placed at (5, 20) and covers x 5 to 34 and y 20 to 29. Row 25 of the DC
  // is therefore row 5 of the picture.
  ASSERT_EQ(GFX_loadJPEGIntoDCExt(dc, grey.get(), 0, grey.size(), 5, 20, 0), 1);
  for (int i = 0; i < 256; i += 15) EXPECT_EQ(GFX_currentDC.palette[i], GFX_palEntry(i, i, i));
  for (int x = 0; x < 30; ++x) EXPECT_LE(Diff(int(At(5 + x, 25)), x * 255 / 29), 6) << x;
  EXPECT_EQ(At(4, 25), 7u);
  EXPECT_EQ(At(5, 19), 7u);
  EXPECT_EQ(At(5, 30), 7u);

  // Quantised against the DC's own palette: every pixel one of its first 16 entries.
  uint32_t palette[256];
  GFX_getDefaultPalette(palette);
  // The grey load left its ramp in the DC's palette, so the default palette is put back before the
  // colour picture is matched against it.
  GFX_setPalette(dc, palette, 256, 0);
  MemFile colour(MakeJpeg(20, 8, 3));
  ASSERT_EQ(GFX_loadJPEGIntoDCExt(dc, colour.get(), 0, colour.size(), 0, 0, 16), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_LT(At(x, y), 16u);
  MemFile cmyk(MakeJpeg(8, 8, 4));
  EXPECT_EQ(GFX_loadJPEGIntoDCExt(dc, cmyk.get(), 0, cmyk.size(), 0, 0, 0), 0);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
}

TEST_F(Files, SavedJpegsLoadBackCloseToTheDCsPixels) {
  for (int bits : {8, 32}) {
    SCOPED_TRACE(bits);
    GFX_DC* dc = Make(40, 24, bits, bits == 32 ? packedtest::kARGB : -1);
    ASSERT_NE(dc, nullptr);
    GFX_DC& s = GFX_currentDC;
    uint32_t grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = GFX_palEntry(i, i, i);
    // With a grey ramp as palette, an 8-bit index equals its brightness, so the red ramp stored
    // below is saved as grey levels.
    if (bits == 8) GFX_setPalette(dc, grey, 256, 0);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x) {
        uint8_t rgb[3];
        Sample(x, y, 40, 24, rgb);
        if (bits == 8)
          s.surface[y * s.bytesPerLine + x] = rgb[0];
        else
          reinterpret_cast<uint32_t*>(s.surface + y * s.bytesPerLine)[x] = GFX_palEntry(rgb[0], rgb[1], rgb[2]);
      }
    // Right and bottom are exclusive: 4 to 36 and 2 to 22 give a picture of 32 x 20.
    ASSERT_EQ(GFX_saveJPEGFromDC(dc, "saved.jpg", 4, 2, 36, 22, 95), 1);
    GFX_bitmap* bm = GFX_loadJPEG("saved.jpg", 0);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->width, 32);
    EXPECT_EQ(bm->height, 20);
    int worst = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 32; ++x) {
        uint8_t rgb[3];
        // The picture is sampled at the rectangle's offset but with the full size of the DC,
        // because the ramps were scaled to 40 x 24.
        Sample(4 + x, 2 + y, 40, 24, rgb);
        const uint8_t* p = bm->surface + y * bm->bytesPerLine + 3 * x;
        if (bits == 8) rgb[1] = rgb[2] = rgb[0];
        worst = std::max({worst, Diff(p[2], rgb[0]), Diff(p[1], rgb[1]), Diff(p[0], rgb[2])});
      }
    EXPECT_LE(worst, 12);
    GFX_unloadJPEG(bm);
    GFX_destroyDC(dc);
  }
  GFX_DC* dc = Make(8, 8);
  EXPECT_EQ(GFX_saveJPEGFromDC(dc, "no/such/dir/x.jpg", 0, 0, 8, 8, 90), 0);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
  EXPECT_EQ(GFX_saveJPEGFromDC(dc, "none.jpg", 0, 0, 0, 8, 90), 0);
  EXPECT_FALSE(Exists("none.jpg"));
}

// The saved rectangle is cut to the DC as a blit's would be: nothing outside the pixels is read
// (the memory around them here is white, the pixels black), and a rectangle with nothing on the
// DC writes no file and returns 0.
TEST_F(Files, SavedJpegRectanglesAreCutToTheDC) {
  constexpr int kSide = 16, kGuard = 4096;
  std::vector<uint8_t> memory(size_t(kSide * kSide + 2 * kGuard), 255);
  uint8_t* pixels = memory.data() + kGuard;
  std::memset(pixels, 0, size_t(kSide * kSide));
  // The DC is laid over the caller's memory with a stride of 16. Its 256 pixels have 4096 white
  // bytes on either side, so a read outside them brings in white.
  GFX_DC* dc = GFX_createMemoryDCExt(kSide, kSide, 8, nullptr, kSide, pixels, nullptr);
  ASSERT_NE(dc, nullptr);
  uint32_t grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = GFX_palEntry(i, i, i);
  GFX_setPalette(dc, grey, 256, 0);
  struct Case {
    int left, top, right, bottom;
    int width, height;  // of the file written; 0: none
  } cases[] = {
      {100000, 0, 100016, 12, 0, 0}, {0, 0, 2000, 2000, 16, 16}, {-3, -2, 20, 15, 16, 15},
      {-20, -20, -4, 8, 0, 0},       {5, 5, 5, 9, 0, 0},         {15, 15, 16, 16, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.right) + "," +
                 std::to_string(c.bottom));
    // Removes the file of the case before, otherwise a case that writes nothing would still find
    // one. As an example of the cut, (-3, -2, 20, 15) becomes (0, 0, 16, 15), a file of 16 x 15.
    std::filesystem::remove("cut.jpg");
    const int saved = GFX_saveJPEGFromDC(dc, "cut.jpg", c.left, c.top, c.right, c.bottom, 90);
    if (c.width == 0) {
      EXPECT_EQ(saved, 0);
      EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
      EXPECT_FALSE(Exists("cut.jpg"));
      continue;
    }
    ASSERT_EQ(saved, 1);
    GFX_bitmap* bm = GFX_loadJPEG("cut.jpg", 0);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->width, c.width);
    EXPECT_EQ(bm->height, c.height);
    for (int y = 0; y < bm->height; ++y)
      for (int x = 0; x < 3 * bm->width; ++x) ASSERT_LT(bm->surface[y * bm->bytesPerLine + x], 16) << x / 3 << "," << y;
    GFX_unloadJPEG(bm);
  }
  for (int i = 0; i < kGuard; ++i) ASSERT_EQ(memory[size_t(i)], 255);
  GFX_destroyDC(dc);
}

}  // namespace
