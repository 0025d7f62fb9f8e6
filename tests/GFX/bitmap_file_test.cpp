// BMP files: the readers' checks, files made by bmpmake at every depth, loading into DCs and
// saving DC rectangles.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "GFX/bitmap.h"
#include "GFX/byte_order.h"
#include "GFX/file_hooks.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/path.h"
#include "gfx_file_support.h"
#include "tools/bmpmake/bmp_writer.h"

using namespace filetest;

namespace {

// A w x h image of the given colours in a repeating diagonal pattern.
bmpmake::Image Pattern(int w, int h, const std::vector<uint32_t>& colours) {
  // Pixels are stored row by row from the top, so callers find pixel (x, y) at pixels[y * w + x].
  bmpmake::Image image{w, h, {}};
  // Each row starts two colours further on than the one above. With seven colours, pixel (4, 2)
  // takes entry (4 + 4) % 7 = 1. Neighbouring pixels differ, so a row or column that is off by one
  // shows up in the comparisons.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels.push_back(colours[size_t(x + 2 * y) % colours.size()]);
  return image;
}

// Channel values that 5 bits hold exactly.
const std::vector<uint32_t> kColours = {0x000000, 0xF80000, 0x00F800, 0x0000F8, 0x808040, 0x40F8F8, 0xF8F8F8};

// A failed write is recorded by EXPECT_TRUE but does not stop the test: the caller goes on with
// whatever bytes the writer left in out.
std::vector<uint8_t> Bmp(const bmpmake::Image& image, const bmpmake::Options& o) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(bmpmake::WriteBmp(image, o, out, error)) << error;
  return out;
}

// The colour of pixel (x, y) of a loaded bitmap, decoded in the test from the layout expected.
uint32_t ColourAt(const GFX_bitmap* bm, int x, int y, const GFX_pixelFormat& f) {
  const uint8_t* row = bm->surface + y * bm->bytesPerLine;
  if (bm->bitsPerPixel <= 8) {
    const int perByte = 8 / bm->bitsPerPixel;
    // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 2 reads byte 1
    // shifted down by 8 - 4 * 1 = 4, and x = 3 reads the same byte shifted by 8 - 4 * 2 = 0.
    const int index = row[x / perByte] >> (8 - bm->bitsPerPixel * (x % perByte + 1)) & ((1 << bm->bitsPerPixel) - 1);
    return bm->palette[index] & 0xFFFFFF;
  }
  // 15-bit pixels take two bytes, but 15 / 8 would give 1, so that depth is handled apart.
  const int bytes = bm->bitsPerPixel == 15 ? 2 : bm->bitsPerPixel / 8;
  uint32_t v = 0;
  // The bytes are joined lowest first, whatever the byte order of the host.
  for (int i = 0; i < bytes; ++i) v |= uint32_t(row[x * bytes + i]) << (8 * i);
  // Adjust moves a narrow channel back to the top of its 8 bits: a full 5-bit value 31 with adjust
  // 3 becomes 248 (0xF8), the brightest level used in kColours.
  auto channel = [&](uint32_t mask, uint32_t pos, uint32_t adjust) { return (v >> pos & mask) << adjust; };
  return channel(f.redMask, f.redPos, f.redAdjust) << 16 | channel(f.greenMask, f.greenPos, f.greenAdjust) << 8 |
         channel(f.blueMask, f.bluePos, f.blueAdjust);
}

// One way of writing a file and what loading it must give. The depth is kept apart from
// options.bits because the two can differ: a 16-bit file may load as 15 bits.
struct DepthCase {
  const char* name;
  bmpmake::Options options;
  int bits;                // of the loaded bitmap
  GFX_pixelFormat format;  // expected above 8 bits
};

// The format rows list four masks, then a position and adjust pair for each channel in the same
// order. A 16-bit file with a red mask of 0 is expected as 5:5:5 and reported as 15 bits. A 32-bit
// file with a red mask of 0 is expected in the same layout as one with 0xFF0000.
const DepthCase kDepths[] = {
    {"1 bit", {1, 0, false, false}, 1, {}},
    {"4 bits", {4, 0, false, false}, 4, {}},
    {"4 bits compact palette", {4, 0, true, true}, 4, {}},
    {"8 bits", {8, 0, false, false}, 8, {}},
    {"8 bits top-down", {8, 0, true, false}, 8, {}},
    {"16 bits 5:5:5", {16, 0, false, false}, 15, {31, 31, 31, 1, 10, 3, 5, 3, 0, 3, 15, 7}},
    {"16 bits 5:6:5", {16, 0xF800, true, false}, 16, {31, 63, 31, 0, 11, 3, 5, 2, 0, 3, 0, 0}},
    {"24 bits", {24, 0, false, false}, 24, {255, 255, 255, 0, 16, 0, 8, 0, 0, 0, 0, 0}},
    {"24 bits red 0xFF", {24, 0xFF, true, false}, 24, {255, 255, 255, 0, 0, 0, 8, 0, 16, 0, 0, 0}},
    {"32 bits", {32, 0, false, false}, 32, {255, 255, 255, 255, 16, 0, 8, 0, 0, 0, 24, 0}},
    {"32 bits red 0xFF0000", {32, 0xFF0000, false, false}, 32, {255, 255, 255, 255, 16, 0, 8, 0, 0, 0, 24, 0}},
    {"32 bits red 0xFF", {32, 0xFF, false, false}, 32, {255, 255, 255, 255, 0, 0, 8, 0, 16, 0, 24, 0}},
    {"32 bits red 0xFF00", {32, 0xFF00, true, false}, 32, {255, 255, 255, 255, 8, 0, 16, 0, 24, 0, 0, 0}},
    {"32 bits red 0xFF000000", {32, 0xFF000000, false, false}, 32, {255, 255, 255, 255, 24, 0, 16, 0, 8, 0, 0, 0}},
};

TEST_F(Files, BmpmakeFilesOfEveryDepthLoadToTheSamePixels) {
  for (const DepthCase& c : kDepths) {
    SCOPED_TRACE(c.name);
    // One bit can index only two colours, and the writer refuses an image with more, so that case
    // uses just the first two of kColours.
    const int colours = c.options.bits == 1 ? 2 : int(kColours.size());
    const std::vector<uint32_t> used(kColours.begin(), kColours.begin() + colours);
    const bmpmake::Image image = Pattern(13, 5, used);  // odd width: rows need padding
    MemFile file(Bmp(image, c.options));
    int w = 0, h = 0, bits = 0;
    GFX_pixelFormat f{};
    // The size query must report the same width, height and depth as the bitmap loaded from the
    // same file afterwards.
    ASSERT_EQ(GFX_getBitmapSizeExt(file.get(), 0, file.size(), &w, &h, &bits, &f), 1);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(bits, c.bits);
    GFX_bitmap* bm = GFX_loadBitmapExt(file.get(), 0, file.size(), 1);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->bitsPerPixel, c.bits);
    // Rows of 13 pixels end off a 4-byte boundary: at 24 bits, 39 bytes must become 40.
    EXPECT_EQ(bm->bytesPerLine % 4, 0);
    if (c.bits > 8) {
      ASSERT_NE(bm->pixelFormat, nullptr);
      // The whole structure is compared, so the reserved channel's mask, position and adjust must
      // match too, which the colour check below would not notice.
      EXPECT_EQ(std::memcmp(bm->pixelFormat, &c.format, sizeof c.format), 0);
    }
    // Row 0 must be the top row for files stored in either order, so this check also covers the
    // flipping of bottom-up files.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(ColourAt(bm, x, y, c.format), image.pixels[y * 13 + x]) << x << "," << y;
    GFX_unloadBitmap(bm);
  }
}

// Both sources describe the same 3 x 2 picture, red at (0, 0) and (1, 1) on black, so one table of
// expected colours serves both.
TEST_F(Files, BmpmakeReadsTextDescriptionsAndPpmPictures) {
  bmpmake::Image text, ppm;
  std::string error;
  ASSERT_TRUE(bmpmake::ReadText("# two colours\ncolour . 000000\ncolour R ff0000\nrow R..\nrow .R.\n", text, error))
      << error;
  // The lengths of 9 are given because the pixel data holds zero bytes; a string built from the
  // literal alone would end at the first of them.
  const std::string bytes = std::string("P6\n# comment\n3 2\n255\n") + std::string("\xff\0\0\0\0\0\0\0\0", 9) +
                            std::string("\0\0\0\xff\0\0\0\0\0", 9);
  ASSERT_TRUE(bmpmake::ReadPpm(bytes, ppm, error)) << error;
  for (const bmpmake::Image* image : {&text, &ppm}) {
    // Two colours are written at 4 bits with the compact palette, so the loader has to find the
    // rows after a palette shorter than 16 entries.
    MemFile file(Bmp(*image, {4, 0, false, true}));
    GFX_bitmap* bm = GFX_loadBitmapExt(file.get(), 0, file.size(), 1);
    ASSERT_NE(bm, nullptr);
    const uint32_t expected[2][3] = {{0xFF0000, 0, 0}, {0, 0xFF0000, 0}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(ColourAt(bm, x, y, {}), expected[y][x]);
    GFX_unloadBitmap(bm);
  }
  // X is used in a row without a colour line that declares it.
  EXPECT_FALSE(bmpmake::ReadText("row X\n", text, error));
  EXPECT_FALSE(bmpmake::ReadText("colour . 00zz00\nrow .\n", text, error));
  // A 3 x 2 picture needs 18 bytes of pixel data, and only one follows the header.
  EXPECT_FALSE(bmpmake::ReadPpm("P6 3 2 255\n\x01", ppm, error));
  std::vector<uint8_t> out;
  EXPECT_FALSE(bmpmake::WriteBmp(Pattern(4, 4, kColours), {1, 0, false, false}, out, error));  // 7 colours in 1 bit
}

// Raw files for the reader's checks.
struct RawBmp {
  // The defaults make a valid 4 x 2 file at 8 bits: 256 palette entries of 4 bytes, and two rows
  // of 4 bytes that need no padding. A test changes only the fields it is about.
  int32_t width = 4, height = 2;
  uint16_t planes = 1, bits = 8;
  uint32_t infoSize = 40, compression = 0, coloursUsed = 0;
  std::vector<uint8_t> palette = std::vector<uint8_t>(1024, 0);
  std::vector<uint8_t> rows = std::vector<uint8_t>(8, 1);
  // The 54 bytes are the 14-byte file header and the 40-byte info header. The file size at offset
  // 2 and the rows' offset at 10 stay 0, so loads of these files cannot depend on them.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B', b[1] = 'M';
    GFX_putLE32(&b[14], infoSize);
    // The cast keeps the bit pattern, so a width of -4 is written as 0xFFFFFFFC and reaches the
    // reader as a negative number.
    GFX_putLE32(&b[18], uint32_t(width));
    GFX_putLE32(&b[22], uint32_t(height));
    GFX_putLE16(&b[26], planes);
    GFX_putLE16(&b[28], bits);
    GFX_putLE32(&b[30], compression);
    GFX_putLE32(&b[46], coloursUsed);
    // Palette and rows go in exactly as long as they are, whatever the header claims. That is how
    // a case makes a file that ends inside either of them.
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
  }
};

TEST_F(Files, BadBmpFilesAreRefusedWithoutABitmap) {
  struct Case {
    const char* name;
    void (*change)(RawBmp&);
  } cases[] = {
      {"RLE-compressed 8 bits", [](RawBmp& b) { b.compression = 1; }},
      {"width 0", [](RawBmp& b) { b.width = 0; }},
      {"negative width", [](RawBmp& b) { b.width = -4; }},
      {"height 0", [](RawBmp& b) { b.height = 0; }},
      {"two planes", [](RawBmp& b) { b.planes = 2; }},
      {"core header size", [](RawBmp& b) { b.infoSize = 12; }},
      {"depth 2", [](RawBmp& b) { b.bits = 2; }},
      {"more colours used than 8 bits hold", [](RawBmp& b) { b.coloursUsed = 257; }},
      {"rows read short", [](RawBmp& b) { b.rows.resize(5); }},
      {"rows larger than any file", [](RawBmp& b) { b.width = 0x7FFFFFF0, b.height = 0x7FFFFFF0; }},
      {"palette read short", [](RawBmp& b) { b.palette.resize(100), b.rows.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new valid file for each case, so that the one change made to it is the only reason for
    // refusal.
    RawBmp raw;
    c.change(raw);
    MemFile file(raw.bytes());
    EXPECT_EQ(GFX_loadBitmapExt(file.get(), 0, file.size(), 1), nullptr);
    EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
  }
  std::vector<uint8_t> notBmp = RawBmp{}.bytes();
  // Here the signature itself is wrong. The size query must refuse it with the same result code,
  // even when the caller passes no place for the answers.
  notBmp[1] = 'A';
  MemFile file(notBmp);
  EXPECT_EQ(GFX_getBitmapSizeExt(file.get(), 0, file.size(), nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
}

TEST_F(Files, FourBitFileWithThreeColoursKeepsAFullZeroedPalette) {
  RawBmp raw;
  raw.bits = 4;
  raw.coloursUsed = 3;
  raw.palette = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};  // 12 bytes, then the rows
  // Four pixels at 4 bits fill 2 bytes, and each row is padded to 4.
  raw.rows = {0x01, 0x20, 0, 0, 0x12, 0x00, 0, 0};
  MemFile file(raw.bytes());
  GFX_bitmap* bm = GFX_loadBitmapExt(file.get(), 0, file.size(), 1);
  ASSERT_NE(bm, nullptr);
  // The loaded palette has room for all 16 entries of 4 bytes, 64 in all, although the file holds
  // three. Any 4-bit index in the rows therefore stays inside it.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(bm->surface) - reinterpret_cast<uint8_t*>(bm->palette), 64);
  // The file's bytes 1, 2, 3, 0 are blue, green, red and a spare, which read as the little-endian
  // value 0x00030201.
  EXPECT_EQ(bm->palette[0], 0x030201u);
  EXPECT_EQ(bm->palette[2], 0x090807u);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(bm->palette[i], 0u) << i;
  // Bottom-up: the last row of the file is the top row.
  EXPECT_EQ(bm->surface[0], 0x12);
  EXPECT_EQ(bm->surface[bm->bytesPerLine], 0x01);
  GFX_unloadBitmap(bm);
}

TEST_F(Files, WithoutThePaletteFlagIndexedBitmapsHaveNoPaletteButDeepOnesKeepTheirFormat) {
  MemFile eight(RawBmp{}.bytes());
  GFX_bitmap* bm = GFX_loadBitmapExt(eight.get(), 0, eight.size(), 0);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->palette, nullptr);
  // With no palette kept, the pixels follow the bitmap structure directly and no gap is left for
  // one.
  EXPECT_EQ(bm->surface, reinterpret_cast<uint8_t*>(bm + 1));
  GFX_unloadBitmap(bm);

  MemFile deep(Bmp(Pattern(3, 2, kColours), {24, 0, false, false}));
  bm = GFX_loadBitmapExt(deep.get(), 0, deep.size(), 0);
  ASSERT_NE(bm, nullptr);
  // The flag value 0 drops only palettes. Without its format, a 24-bit bitmap would not tell which
  // byte is red.
  ASSERT_NE(bm->pixelFormat, nullptr);
  EXPECT_EQ(bm->pixelFormat->redPos, 16u);
  GFX_unloadBitmap(bm);
}

TEST_F(Files, ABmpInsideALargerFileIsReadAtItsOffset) {
  // The filler on both sides is not a BMP header, so a reader that starts at the beginning of the
  // file instead of at the offset fails on the signature.
  std::vector<uint8_t> bytes(100, 0xEE);
  const std::vector<uint8_t> bmp = Bmp(Pattern(5, 3, kColours), {8, 0, true, false});
  bytes.insert(bytes.end(), bmp.begin(), bmp.end());
  bytes.resize(bytes.size() + 50, 0xEE);
  MemFile file(bytes);
  GFX_bitmap* bm = GFX_loadBitmapExt(file.get(), 100, long(bmp.size()), 1);
  ASSERT_NE(bm, nullptr);
  // Pixel (4, 2) is the last one of the bottom row, so a wrong start or row length anywhere before
  // it would show here.
  EXPECT_EQ(ColourAt(bm, 4, 2, {}), kColours[(4 + 4) % kColours.size()]);
  GFX_unloadBitmap(bm);
}

TEST_F(Files, ByNameFilesAreSearchedUnderBitmapsAndMissingOnesReportNotFound) {
  std::filesystem::create_directories("BITMAPS");
  WriteFile("BITMAPS/found.bmp", Bmp(Pattern(2, 2, kColours), {24, 0, false, false}));
  // The library path is empty here: "found.bmp" is found as "BITMAPS\found.bmp".
  GFX_bitmap* bm = GFX_loadBitmap("found.bmp", 0);
  ASSERT_NE(bm, nullptr);
  GFX_unloadBitmap(bm);
  EXPECT_EQ(GFX_availableBitmap("found.bmp"), 1);
  EXPECT_EQ(GFX_availableBitmap("missing.bmp"), 0);
  EXPECT_EQ(GFX_resultCode, grBitmapNotFound);
  WriteFile("BITMAPS/bad.bmp", {'B', 'M', 0});
  // This file is found, and starts with the right signature, but ends after 3 bytes. The result
  // must be an invalid bitmap, not a missing one.
  EXPECT_EQ(GFX_availableBitmap("BITMAPS\\bad.bmp"), 0);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
}

TEST_F(Files, MonoMaskMarksEveryPixelThatDiffersFromTheColour) {
  for (int bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    MemFile file(Bmp(Pattern(10, 3, kColours), {bits, bits == 16 ? 0xF800u : 0u, false, false}));
    GFX_bitmap* bm = GFX_loadBitmapExt(file.get(), 0, file.size(), 1);
    ASSERT_NE(bm, nullptr);
    const GFX_pixelFormat f = bm->pixelFormat ? *bm->pixelFormat : GFX_pixelFormat{};
    // The transparent colour as stored: pixel (0, 0).
    uint32_t key = 0;
    // Only the pixel's own bytes are copied and the rest of key stays 0. At 8 bits the key is a
    // palette index, at the other depths a packed pixel.
    std::memcpy(&key, bm->surface, size_t(bits / 8));
    GFX_bitmap* mask = GFX_buildMonoMask(bm, key);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->bitsPerPixel, 1);
    // Ten pixels need 10 bits, so 2 bytes: mask rows are not padded to 4 bytes as the rows of
    // loaded bitmaps are.
    EXPECT_EQ(mask->bytesPerLine, 2);
    for (int y = 0; y < 3; ++y) {
      // The second byte holds only pixels 8 and 9 in its top two bits; the six unused bits must be
      // 0.
      EXPECT_EQ(mask->surface[y * 2 + 1] & 0x3F, 0);
      for (int x = 0; x < 10; ++x) {
        const bool set = mask->surface[y * 2 + x / 8] & (0x80 >> (x % 8));
        // Comparing decoded colours is the same as comparing stored pixels here, because every
        // colour in the pattern survives each depth unchanged.
        EXPECT_EQ(set, ColourAt(bm, x, y, f) != ColourAt(bm, 0, 0, f)) << x << "," << y;
      }
    }
    GFX_unloadBitmap(mask);
    GFX_unloadBitmap(bm);
  }
  // A 4-bit source is refused with null; the loop above covers depths that are accepted.
  GFX_bitmap four = {4, 1, 4, 4, nullptr, nullptr, nullptr};
  EXPECT_EQ(GFX_buildMonoMask(&four, 0), nullptr);
}

// Paints every byte of a DC's rows from a formula.
void PaintBytes(GFX_DC* dc) {
  GFX_DC* s = GFX_recordOf(dc);
  // The sum wraps at 256, but bytes near each other still differ, so a copy shifted by a pixel or
  // a row does not match by chance.
  for (int y = 0; y <= s->maxY; ++y)
    for (int i = 0; i < s->bytesPerLine; ++i) s->surface[y * s->bytesPerLine + i] = uint8_t(i * 7 + y * 31 + 5);
}

TEST_F(Files, SavedDCRectanglesLoadBackToTheDCsPixels) {
  struct Case {
    int bits, format;
  } cases[] = {{8, -1}, {16, packedtest::k565}, {16, packedtest::k555}, {24, packedtest::kRGB},
               {24, packedtest::kBGR}, {32, packedtest::kARGB}, {32, packedtest::kRGBA}, {32, packedtest::kBGRA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, format " + std::to_string(c.format));
    // The library calls 5:5:5 a 15-bit depth, while c.bits stays 16 so that the bytes per pixel
    // below come out as 2.
    GFX_DC* dc = Make(9, 6, c.bits == 16 && c.format == packedtest::k555 ? 15 : c.bits, c.format);
    ASSERT_NE(dc, nullptr);
    if (c.bits == 8) GFX_loadDefaultPalette(dc);
    PaintBytes(dc);
    // The rectangles below are given relative to this viewport, so its origin (1, 1) is added:
    // left 1 and top 0 mean the DC's pixel (2, 1).
    GFX_setViewport(1, 1, 9, 6);
    ASSERT_EQ(GFX_saveBitmapFromDC(dc, "saved.bmp", 1, 0, 7, 9), 1);  // cut at the DC's bottom
    GFX_bitmap* back = GFX_loadBitmap("saved.bmp", 1);
    ASSERT_NE(back, nullptr);
    // Right and bottom are exclusive: columns 1 to 6 give a width of 6. The bottom, 9 + 1 = 10, is
    // cut to the DC's 6 rows, which leaves rows 1 to 5.
    EXPECT_EQ(back->width, 6);
    EXPECT_EQ(back->height, 5);
    const int bytes = c.bits / 8;
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(std::memcmp(back->surface + y * back->bytesPerLine, GFX_pixelAddr(dc, 2, 1 + y), size_t(6 * bytes)), 0)
          << "row " << y;
    if (c.bits == 8) {
      EXPECT_EQ(std::memcmp(back->palette, GFX_currentDC.palette, 1024), 0);
    } else {
      const GFX_pixelFormat& f = GFX_currentDC.pixelFormat;
      EXPECT_EQ(back->pixelFormat->redPos, f.redPos);
      EXPECT_EQ(back->pixelFormat->greenPos, f.greenPos);
      EXPECT_EQ(back->pixelFormat->bluePos, f.bluePos);
    }
    // The copy taken in memory must agree with the one that went through a file, for the same
    // rectangle and the same cut at the bottom.
    GFX_bitmap* copy = GFX_getBitmapFromDC(dc, 1, 0, 7, 9, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->height, 5);
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(std::memcmp(copy->surface + y * copy->bytesPerLine, back->surface + y * back->bytesPerLine,
                            size_t(6 * bytes)), 0);
    GFX_unloadBitmap(copy);
    GFX_unloadBitmap(back);
    GFX_destroyDC(dc);
  }
}

// File hooks whose writes fail after the first few bytes.
size_t g_writeBudget = 0;
size_t FailingWrite(const void* data, size_t size, size_t count, FILE* file) {
  // The budget is shared by all calls, so the writes succeed until it runs out, and the one that
  // crosses it is cut short.
  const size_t bytes = std::min(size * count, g_writeBudget);
  g_writeBudget -= bytes;
  // Like fwrite, this returns the number of whole items written, so a cut write shows as a short
  // count. Size 0 is replaced by 1 to avoid dividing by zero.
  return std::fwrite(data, 1, bytes, file) / (size ? size : 1);
}

TEST_F(Files, AFailedSaveReportsAnErrorAndKeepsTheOldFile) {
  GFX_DC* dc = Make(8, 8);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GFX_saveBitmapFromDC(dc, "no/such/dir/x.bmp", 0, 0, 8, 8), 0);
  EXPECT_EQ(GFX_resultCode, grError);

  WriteFile("keep.bmp", {'o', 'l', 'd'});
  // Only writing is replaced; opening, seeking, reading and closing still work, so the failure
  // comes in the middle of a save.
  GFX_fileHooks hooks = {platform::HostFopen, std::fclose, std::fseek, std::ftell, std::fread, FailingWrite};
  GFX_setFileHooks(&hooks);
  // 100 bytes let the 54 bytes of headers through, so the save has already begun its output when
  // it fails.
  g_writeBudget = 100;
  EXPECT_EQ(GFX_saveBitmapFromDC(dc, "keep.bmp", 0, 0, 8, 8), 0);
  GFX_setFileHooks(nullptr);
  EXPECT_EQ(GFX_resultCode, grError);
  // The old contents must survive a save that failed halfway, and the temporary file beside it
  // must be gone.
  EXPECT_EQ(ReadFile("keep.bmp"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(Exists("keep.bmp.tmp"));

  // The DC's columns are 0 to 7, so a rectangle that starts at 8 is empty after clipping, and no
  // file may be created for it.
  EXPECT_EQ(GFX_saveBitmapFromDC(dc, "empty.bmp", 8, 0, 12, 8), 0);  // nothing of the DC inside
  EXPECT_FALSE(Exists("empty.bmp"));
}

// The largest request the library made of its allocation hook.
size_t g_largestRequest = 0;
void* RecordingAlloc(size_t size) {
  g_largestRequest = std::max(g_largestRequest, size);
  return std::malloc(size);
}

// Loading into a DC checks the header against the size before allocating anything for the
// rows: a 118-byte 32-bit file claiming 536870911 pixels a row is refused as a bad file at once
// (with no DIB section to be had, it is still the file that is refused), and a BMP inside a
// larger file reads only the rows inside its size.
TEST_F(Files, LoadingIntoADCReadsOnlyWhatTheSizeHolds) {
  GFX_DC* dc = Make(20, 10);
  ASSERT_NE(dc, nullptr);
  std::vector<uint8_t> huge(118, 0);
  huge[0] = 'B', huge[1] = 'M';
  GFX_putLE32(&huge[2], 118);
  GFX_putLE32(&huge[10], 54);
  uint8_t* ih = &huge[GFX_bmpFileHeaderSize];
  GFX_putLE32(ih, GFX_bmpInfoHeaderSize);
  // At 4 bytes a pixel this row would take 2147483644 bytes, just below the largest signed 32-bit
  // number, so the claim does not give itself away by overflowing.
  GFX_putLE32(ih + 4, 536870911);
  GFX_putLE32(ih + 8, 1);
  GFX_putLE16(ih + 12, 1);
  GFX_putLE16(ih + 14, 32);
  g_largestRequest = 0;
  GFX_setMemoryFuncs(RecordingAlloc, std::free);
  pcvideo::FailDIBSections(true);
  MemFile file(huge);
  EXPECT_EQ(GFX_loadBitmapIntoDCExt(dc, file.get(), 0, file.size(), 0, 0, 0), 0);
  // The code is kept before the hooks are put back, and the checks come after that, so a failed
  // check cannot leave the hooks in place for later tests.
  const int32_t result = GFX_resultCode;
  pcvideo::FailDIBSections(false);
  GFX_resetMemoryFuncs();
  EXPECT_EQ(result, grInvalidBitmap);
  EXPECT_LT(g_largestRequest, size_t(1) << 20);

  // Rows past the size are not read: bottom-up, the lowest two rows of four are drawn.
  const std::vector<uint32_t> colours = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  const bmpmake::Image image = Pattern(7, 4, colours);
  std::vector<uint8_t> bytes = Bmp(image, {8, 0, false, false});
  // The start of the rows is taken from the file's own header, so the sizes below do not depend on
  // how long a palette the writer made.
  const long rowsAt = long(GFX_getLE32(&bytes[10]));
  bytes.resize(bytes.size() + 64, 0x11);  // whatever follows inside the larger file
  struct Case {
    long size;
    int result, rowsDrawn;
  } cases[] = {{rowsAt + 2 * 8, 0, 2}, {rowsAt + 2 * 8 + 7, 0, 2}, {rowsAt + 7, 0, 0}, {rowsAt + 4 * 8, 1, 4}};
  // A 7-pixel row takes 8 bytes. Sixteen bytes of rows hold two, 23 still hold only two, 7 hold
  // none, and 32 hold all four; only the last load succeeds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // 0xFF marks pixels that were not drawn: the image has four colours and does not use that
    // index.
    std::memset(GFX_currentDC.surface, 0xFF, size_t(GFX_currentDC.bytesPerLine) * 10);
    MemFile inside(bytes);
    EXPECT_EQ(GFX_loadBitmapIntoDCExt(dc, inside.get(), 0, c.size, 0, 0, 1), c.result);
    if (c.result == 0) {
      EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
    }
    for (int y = 0; y < 4; ++y) {
      // Rows arrive from the bottom up, so with two drawn it is rows 2 and 3 that hold the image,
      // while 0 and 1 keep the marker.
      if (y >= 4 - c.rowsDrawn) {
        EXPECT_EQ(GFX_currentDC.palette[At(0, y)], image.pixels[size_t(y) * 7]) << y;
      } else {
        EXPECT_EQ(At(0, y), 0xFFu) << y;
      }
    }
  }
}

TEST_F(Files, LoadingIntoADCDrawsEveryRowAndSetsThePalette) {
  GFX_DC* dc = Make(20, 10);
  ASSERT_NE(dc, nullptr);
  const std::vector<uint32_t> colours = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  const bmpmake::Image image = Pattern(7, 4, colours);
  for (int bits : {8, 4})
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(::testing::Message() << bits << " bits, top-down " << topDown);
    std::memset(GFX_currentDC.surface, 0xFF, size_t(GFX_currentDC.bytesPerLine) * 10);
    MemFile file(Bmp(image, {bits, 0, topDown, false}));
    ASSERT_EQ(GFX_loadBitmapIntoDCExt(dc, file.get(), 0, file.size(), 3, 2, 1), 1);
    // The first row of the pattern meets the colours in list order, and the palette must hold them
    // in that order at both depths.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GFX_currentDC.palette[i], colours[i]);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(GFX_currentDC.palette[At(3 + x, 2 + y)], image.pixels[y * 7 + x]) << x << "," << y;
    // These points lie just outside the image drawn at (3, 2): left of it, right of it at 3 + 7,
    // and below it at 2 + 4.
    EXPECT_EQ(At(2, 2), 0xFFu);
    EXPECT_EQ(At(10, 2), 0xFFu);
    EXPECT_EQ(At(3, 6), 0xFFu);
  }
  // A file that ends early keeps the rows drawn (bottom-up: the lowest ones) and fails.
  std::memset(GFX_currentDC.surface, 0xFF, size_t(GFX_currentDC.bytesPerLine) * 10);
  std::vector<uint8_t> cut = Bmp(image, {8, 0, false, false});
  // Of the 32 bytes of rows, 20 remain: image rows 3 and 2 whole, and half of row 1. The checks
  // below leave out row 1 and require row 0 to be untouched.
  cut.resize(cut.size() - 8 - 4);  // the last row and a half missing
  MemFile file(cut);
  EXPECT_EQ(GFX_loadBitmapIntoDCExt(dc, file.get(), 0, file.size(), 0, 0, 1), 0);
  EXPECT_EQ(GFX_resultCode, grInvalidBitmap);
  EXPECT_EQ(GFX_currentDC.palette[At(0, 3)], image.pixels[3 * 7]);
  EXPECT_EQ(GFX_currentDC.palette[At(0, 2)], image.pixels[2 * 7]);
  EXPECT_EQ(At(0, 0), 0xFFu);
  EXPECT_EQ(GFX_loadBitmapIntoDC(dc, "missing.bmp", 0, 0, 1), 0);
  EXPECT_EQ(GFX_resultCode, grBitmapNotFound);
}

}  // namespace
