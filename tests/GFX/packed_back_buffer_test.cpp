// The front end's 640 x 480 x 8 back buffer drawn through the core's bitmap, stretch, keyed
// copy and saved-rectangle entries, which end in the 8-bit packed routines.
#include "GFX/bitmap.h"
#include "GFX/blit.h"
#include "GFX/palette.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

class PackedBackBuffer : public Packed {
 protected:
  void SetUp() override {
    Packed::SetUp();
    dc = Make(640, 480);
    // Copies 256 entries of 4 bytes. Pointing the current context at the same array keeps its
    // palette and that of dc identical; the expected cube indices 235 and 20 below belong to this
    // palette.
    std::memcpy(dc->palette, GFX_defaultPalette8, 1024);
    GFX_currentDC.palette = dc->palette;
  }
  GFX_DC* dc = nullptr;
};

GFX_bitmap Bitmap(int width, int height, int bits, std::vector<uint8_t>& pixels, uint32_t* palette = nullptr,
                  GFX_pixelFormat* format = nullptr) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 8 bits take 4 bytes, and 2 pixels of 24
  // bits take 6, padded to 8.
  const int pitch = (width * ((bits + 7) / 8) + 3) & ~3;
  pixels.resize(size_t(pitch) * height);
  // The bitmap only points into the caller's vector, so that vector must outlive it and must not
  // be resized afterwards.
  return GFX_bitmap{width, height, bits, pitch, pixels.data(), palette, format};
}

TEST_F(PackedBackBuffer, BitmapsStretchesAndKeyedCopies) {
  std::vector<uint8_t> pixels;
  // Bitmap and destination share one palette, so indices are expected to arrive unchanged.
  GFX_bitmap bm = Bitmap(3, 2, 8, pixels, dc->palette);
  const uint8_t rows[2][3] = {{1, 0, 3}, {4, 5, 0}};
  for (int y = 0; y < 2; ++y) std::memcpy(pixels.data() + y * bm.bytesPerLine, rows[y], 3);

  GFX_putBitmap(dc, 10, 20, &bm, 0);
  EXPECT_EQ(Row(20, 10, 13), (std::vector<uint8_t>{1, 0, 3}));

  GFX_stretchBitmapDC(dc, 100, 100, 106, 104, &bm);  // both ways doubled
  EXPECT_EQ(Row(102, 100, 106), (std::vector<uint8_t>{4, 4, 5, 5, 0, 0}));
  GFX_stretchBitmapDC(dc, 200, 100, 203, 104, &bm);  // rows doubled
  EXPECT_EQ(Row(103, 200, 203), (std::vector<uint8_t>{4, 5, 0}));
  GFX_stretchBitmapDC(dc, 300, 100, 309, 102, &bm);  // three times as wide
  EXPECT_EQ(Row(101, 300, 309), (std::vector<uint8_t>{4, 4, 4, 5, 5, 5, 0, 0, 0}));

  // The value 9 does not occur in the bitmap, so each 9 read back marks a pixel skipped because
  // its source was the key 0.
  Paint([](int, int) { return 9; });
  GFX_putBitmapTransparentSection(dc, 0, 0, 3, 2, 50, 60, &bm, 0, 0);
  EXPECT_EQ(Row(60, 50, 53), (std::vector<uint8_t>{1, 9, 3}));
  EXPECT_EQ(Row(61, 50, 53), (std::vector<uint8_t>{4, 5, 9}));
}

TEST_F(PackedBackBuffer, TrueColourBitmapsAreDitheredToTheCube) {
  std::vector<uint8_t> pixels;
  GFX_pixelFormat rgb = Format(kRGB);
  GFX_bitmap bm = Bitmap(2, 1, 24, pixels, nullptr, &rgb);
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  std::memcpy(pixels.data(), white, 3);
  std::memcpy(pixels.data() + 3, black, 3);
  GFX_putBitmap(dc, 5, 5, &bm, 0);
  EXPECT_EQ(Row(5, 5, 7), (std::vector<uint8_t>{235, 20}));
  // Two pixels by one row become four by two, and row 21 is the repeated one.
  GFX_stretchBitmapDC(dc, 20, 20, 24, 22, &bm);
  EXPECT_EQ(Row(21, 20, 24), (std::vector<uint8_t>{235, 235, 20, 20}));
}

TEST_F(PackedBackBuffer, SavedRectanglesThroughTheCore) {
  Paint([](int x, int y) { return x ^ y; });
  const auto original = Snapshot();
  // Neither 33 nor 151 is a multiple of 4, so both sides of the rectangle cut through a 4-byte
  // group.
  std::vector<uint8_t> buffer(GFX_divotSize(dc, 33, 40, 151, 77));
  GFX_getDivot(dc, 33, 40, 151, 77, buffer.data());
  Paint([](int, int) { return 0; });
  GFX_putDivot(dc, buffer.data());
  // Rows are 640 bytes apart in the snapshot, so the first one compared starts at 40 * 640 + 33 =
  // 25633.
  for (int y = 40; y < 77; ++y)
    ASSERT_EQ(Row(y, 33, 151), std::vector<uint8_t>(original.begin() + y * 640 + 33, original.begin() + y * 640 + 151));
  EXPECT_EQ(At(20, 20), 0u);
}

}  // namespace
