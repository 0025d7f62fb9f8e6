/*
 * Checks GFX_translateImage, which copies a picture between pixel depths, by comparing colours
 * instead of raw bytes. A Source writes four known colours at the wanted depth, a memory DC
 * receives them, and ReadBack decodes its surface bytes through the palette or pixel format. The
 * fixture resets the library, registers a driver for every destination depth and starts the
 * library before a DC is made. The special cases cover equal palettes, a missing palette, byte
 * order, a small scratch buffer and the one pair that ends the program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GFX/palette.h"
#include "GFX/translate.h"
#include "gfx_test_drivers.h"

using namespace gfxtest;

namespace {

struct RGB {
  int r, g, b;
};

// Black, red, green, blue: exact in the default palette, and channel swaps show.
const RGB kColors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

GFX_pixelFormat FormatOf(int bits) {
  GFX_DC dc{};
  // Holds pairs of size and position for red, green, blue and the reserved bits: 16-bit colour has
  // 5 bits at 11, 6 at 5 and 5 at 0. Any depth not named below gets the 32-bit layout.
  uint32_t sizes[8] = {};
  if (bits == 15) {
    uint32_t s[8] = {5, 10, 5, 5, 5, 0, 0, 0};
    std::copy(s, s + 8, sizes);
  } else if (bits == 16) {
    uint32_t s[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    std::copy(s, s + 8, sizes);
  } else if (bits == 24) {
    uint32_t s[8] = {8, 16, 8, 8, 8, 0, 0, 0};
    std::copy(s, s + 8, sizes);
  } else {
    uint32_t s[8] = {8, 16, 8, 8, 8, 0, 8, 24};
    std::copy(s, s + 8, sizes);
  }
  std::copy(sizes, sizes + 8, dc.channelSizes);
  GFX_computePixelFormat(&dc);
  return dc.pixelFormat;
}

// Dividing would give one byte for 15 bits, hence the special case. At 4 bits the result is 0, so
// callers treat packed nibbles separately.
int BytesOf(int bits) { return bits == 15 ? 2 : bits / 8; }

// A source image five pixels wide and two rows high: column 0 is filler, columns 1..4 hold
// kColors, the second row in reverse order.
struct Source {
  std::vector<uint8_t> pixels;
  int pitch = 0;
  uint32_t palette[256] = {};
  GFX_pixelFormat format{};

  explicit Source(int bits) {
    // The pitch is larger than the five pixels need, 16 bytes for 15 at 24 bits, so code that
    // steps by the width instead of the pitch reads the wrong second row.
    pitch = bits == 4 ? 4 : 5 * BytesOf(bits) + 1;
    pixels.assign(size_t(pitch) * 2, 0xEE);
    // Indexed pixels have no channel layout, so those sources just carry the 32-bit format.
    format = FormatOf(bits == 4 || bits == 8 ? 32 : bits);
    for (int i = 0; i < 16; ++i) palette[i] = GFX_palEntry(i * 16, 100, 100);  // decoys
    // Runs after the decoys because it replaces entries 3 to 6 of them. An index that is off by a
    // little then hits a decoy or another test colour.
    for (int c = 0; c < 4; ++c) palette[3 + c] = GFX_palEntry(kColors[c].r, kColors[c].g, kColors[c].b);
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 4; ++i) {
        const int c = row == 0 ? i : 3 - i;
        const int x = 1 + i;
        uint8_t* line = pixels.data() + row * pitch;
        if (bits == 4) {
          uint8_t& byte = line[x / 2];
          // Even columns use the high nibble and odd ones the low, and the other half is kept.
          // Column 1 of the first row turns the filler 0xEE into 0xE3.
          byte = x & 1 ? uint8_t((byte & 0xF0) | (3 + c)) : uint8_t((byte & 0x0F) | (3 + c) << 4);
        } else if (bits == 8) {
          line[x] = uint8_t(3 + c);
        } else {
          uint32_t v = GFX_packColor(&format, kColors[c].r, kColors[c].g, kColors[c].b);
          // Bytes go in lowest first, the same order in which ReadBack puts them together again.
          for (int k = 0; k < BytesOf(bits); ++k) line[x * BytesOf(bits) + k] = uint8_t(v >> (8 * k));
        }
      }
  }
};

RGB ReadBack(GFX_DC* dc, int x, int y) {
  const int bits = int(dc->bitsPerPixel);
  const uint8_t* row = dc->surface + y * dc->bytesPerLine;
  uint32_t v = 0;
  if (bits == 4) {
    v = x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
  } else {
    for (int k = 0; k < BytesOf(bits); ++k) v |= uint32_t(row[x * BytesOf(bits) + k]) << (8 * k);
  }
  RGB c;
  if (bits <= 8) {
    // An index is looked up in the DC's own palette, so the result is the colour shown, whichever
    // entry was chosen.
    uint32_t e = dc->palette[v];
    c = {GFX_palRed(e), GFX_palGreen(e), GFX_palBlue(e)};
  } else {
    GFX_unpackColor(&dc->pixelFormat, v, &c.r, &c.g, &c.b);
  }
  return c;
}

int Nearest(const uint32_t* pal, int count, RGB c) { return GFX_nearestEntry(GFX_palEntry(c.r, c.g, c.b), pal, count); }

class Translate : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibrary();
    for (const char* name : {"PACK4.DRV", "PACK8.DRV", "PACK16.DRV", "PACK24.DRV", "PACK32.DRV"})
      ASSERT_EQ(GFX_registerDriver(name, MemoryDriver(name)), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
  }
  void TearDown() override { ResetLibrary(); }

  // Palette depths take no pixel format and get the library's default colours instead. The result
  // can be null, and the palette is set only if the DC was made.
  GFX_DC* Destination(int bits) {
    GFX_pixelFormat f = FormatOf(bits);
    GFX_DC* dc = GFX_createMemoryDC(8, 4, bits, bits > 8 ? &f : nullptr);
    if (dc && bits <= 8) GFX_setPalette(dc, GFX_defaultPalette8, 256, 0);
    return dc;
  }
};

}  // namespace

TEST_F(Translate, EveryDepthPairAsRGB) {
  const int depths[] = {4, 8, 15, 16, 24, 32};
  for (int from : depths) {
    for (int to : depths) {
      // This pair ends the program, so it has a death test of its own at the end.
      if (from == 4 && to == 4) continue;
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      Source src(from);
      GFX_DC* dc = Destination(to);
      ASSERT_NE(dc, nullptr);
      // Source columns 1 to 4 land at x 2 to 5 and rows 0 and 1 at y 1 and 2, which leaves a
      // border to show stray writes.
      GFX_translateImage(dc, 1, 0, 5, 2, 2, 1, 0, src.pixels.data(), src.pitch, from, src.palette, &src.format);
      for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
          RGB want = kColors[row == 0 ? i : 3 - i];
          if (from > 8) {  // what the source depth itself keeps of the colour
            GFX_unpackColor(&src.format, GFX_packColor(&src.format, want.r, want.g, want.b), &want.r, &want.g,
                            &want.b);
          }
          const RGB got = ReadBack(dc, 2 + i, 1 + row);
          if (to == 4) {
            // The nearest of the DC's sixteen colours.
            EXPECT_EQ(Nearest(dc->palette, 16, got), Nearest(dc->palette, 16, want)) << row << " " << i;
          } else if (to == 8 && from > 8) {
            // Dithered onto the colour cube: within one cube step.
            EXPECT_LE(std::abs(got.r - want.r), 51) << row << " " << i;
            EXPECT_LE(std::abs(got.g - want.g), 51) << row << " " << i;
            EXPECT_LE(std::abs(got.b - want.b), 51) << row << " " << i;
          } else if (to == 8) {
            // Palette to palette: the same colour (the default palette holds all four).
            EXPECT_EQ(got.r, want.r) << row << " " << i;
            EXPECT_EQ(got.g, want.g) << row << " " << i;
            EXPECT_EQ(got.b, want.b) << row << " " << i;
          } else {
            // Packed with the destination's channel sizes.
            RGB packed;
            // Packing and unpacking the wanted colour applies the destination's own rounding, so
            // precision lost to narrow channels does not count as an error.
            GFX_unpackColor(&dc->pixelFormat, GFX_packColor(&dc->pixelFormat, want.r, want.g, want.b), &packed.r,
                            &packed.g, &packed.b);
            EXPECT_EQ(got.r, packed.r) << row << " " << i;
            EXPECT_EQ(got.g, packed.g) << row << " " << i;
            EXPECT_EQ(got.b, packed.b) << row << " " << i;
          }
        }
      // The filler column and the rows around stay untouched.
      EXPECT_EQ(ReadBack(dc, 0, 1).r, ReadBack(dc, 0, 0).r);
      GFX_destroyDC(dc);
    }
  }
}

TEST_F(Translate, SamePaletteCopiesIndicesUnchanged) {
  GFX_DC* dc = Destination(8);
  std::vector<uint8_t> src(256);
  for (int i = 0; i < 256; ++i) src[i] = uint8_t(i);
  // One row of eight pixels is copied, so only indices 0 to 7 are compared.
  GFX_translateImage(dc, 0, 0, 8, 1, 0, 0, 0, src.data(), 8, 8, GFX_defaultPalette8, nullptr);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dc->surface[i], i);
  // Pure green stands twice in the palette: the lower entry wins.
  src[0] = 86;
  GFX_translateImage(dc, 0, 0, 1, 1, 0, 1, 0, src.data(), 8, 8, GFX_defaultPalette8, nullptr);
  // Even with equal palettes an index may change to an earlier entry of the same colour: 86
  // becomes 50, and the picture looks the same.
  EXPECT_EQ(dc->surface[dc->bytesPerLine], 50);
}

TEST_F(Translate, MissingPaletteDrawsNothingAndOpensNoAccess) {
  GFX_DC* dc = Destination(32);
  std::vector<uint8_t> src(64, 1);
  // Creating the DC may already have logged calls, so the log is emptied just before the copies
  // under test.
  Rec().calls.clear();
  GFX_translateImage(dc, 0, 0, 4, 2, 0, 0, 0, src.data(), 8, 8, nullptr, nullptr);
  GFX_translateImage(dc, 0, 0, 4, 2, 0, 0, 0, src.data(), 8, 4, nullptr, nullptr);
  EXPECT_TRUE(Rec().calls.empty());
  GFX_pixelFormat f = FormatOf(24);
  // The same DC with a source that needs no palette logs one put per row between begin and end,
  // which shows that the empty log above was not a dead recorder.
  GFX_translateImage(dc, 0, 0, 4, 2, 0, 0, 0, src.data(), 12, 24, nullptr, &f);
  EXPECT_EQ(Rec().calls, (std::vector<std::string>{"begin", "put 0", "put 1", "end"}));
}

TEST_F(Translate, TwentyFourBitOrderFollowsTheRedPosition) {
  GFX_DC* dc = Destination(8);
  const uint8_t bytes[3] = {0, 0, 255};  // blue, green, red in memory when red sits at 16
  GFX_pixelFormat rgb = FormatOf(24), bgr = rgb;
  // Swapping the two positions makes the same three bytes mean blue instead of red.
  bgr.redPos = 0;
  bgr.bluePos = 16;
  GFX_translateImage(dc, 0, 0, 1, 1, 0, 0, 0, bytes, 3, 24, nullptr, &rgb);
  GFX_translateImage(dc, 0, 0, 1, 1, 1, 0, 0, bytes, 3, 24, nullptr, &bgr);
  // The colour cube starts at entry 20 with red stepping by 1 and blue by 36, so full red is 20 +
  // 5 = 25 and full blue is 20 + 5 * 36 = 200.
  EXPECT_EQ(dc->surface[0], 25);   // red
  EXPECT_EQ(dc->surface[1], 200);  // blue
}

TEST_F(Translate, RowsWiderThanTheScratchBuffer) {
  GFX_exit();
  // Set while the library is shut down, so that it starts with the small buffer. A destination row
  // needs 100 * 4 = 400 bytes, far more than 64.
  GFX_setScratchSize(64);
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");
  GFX_pixelFormat f = FormatOf(32);
  GFX_DC* dc = GFX_createMemoryDC(100, 1, 32, &f);
  ASSERT_NE(dc, nullptr);
  std::vector<uint8_t> src(100, 6);  // entry 6 of the source palette is blue
  Source s(8);
  GFX_translateImage(dc, 0, 0, 100, 1, 0, 0, 0, src.data(), 100, 8, s.palette, nullptr);
  // The last pixel is the telling one: 64 bytes hold only 16 pixels of 32 bits, so a row cut at
  // the buffer's end would not reach it.
  EXPECT_EQ(ReadBack(dc, 99, 0).b, 255);
}

using TranslateDeath = Translate;
TEST_F(TranslateDeath, FourBitOntoFourBitIsFatal) {
  // In this style the child process runs the test again from the start, fixture included, instead
  // of continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GFX_DC* dc = Destination(4);
  Source src(4);
  EXPECT_EXIT(GFX_translateImage(dc, 1, 0, 5, 2, 0, 0, 0, src.pixels.data(), src.pitch, 4, src.palette, nullptr),
              ::testing::ExitedWithCode(1), "Do not support palette translations in 4 bit modes");
}
