// 8-bit picture files: each kind written by imagegen reads back to the same pixels and palette,
// the GIF row and palette rules, name probing, and cut or broken files failing cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "obj3d/image_file.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"
#include "tools/imagegen/image_writers.h"
#include "tools/imagegen/pictures.h"

namespace {

// The stream record of a file's bytes, read back through ImageFile::Read.
constexpr int kFileSize = INT32_MIN;  // the size field gives the file's real size

bool ReadRecord(int kind, const std::string& bytes, ImageFile* image, int sizeField = kFileSize) {
  std::string record;
  for (uint32_t v : {uint32_t(kind), uint32_t(sizeField == kFileSize ? int(bytes.size()) : sizeField)})
    for (int i = 0; i < 4; ++i) record.push_back(char(v >> (8 * i)));
  record += bytes;
  std::FILE* f = std::tmpfile();
  std::fwrite(record.data(), 1, record.size(), f);
  std::rewind(f);
  const bool ok = image->Read(f);
  std::fclose(f);
  return ok;
}

Picture Make(const char* pattern, int w, int h, int frame = 0) {
  Picture p;
  EXPECT_TRUE(MakePicture(pattern, frame, w, h, &p));
  return p;
}

void ExpectSame(const Picture& p, const ImageFile& image) {
  ASSERT_EQ(image.width, p.width);
  ASSERT_EQ(image.height, p.height);
  ASSERT_NE(image.pixels, nullptr);
  EXPECT_EQ(0, std::memcmp(image.pixels.get(), p.pixels.data(), p.pixels.size()));
  EXPECT_EQ(0, std::memcmp(image.palette, p.palette, 768));
}

struct Format {
  const char* label;
  int kind;
  std::string (*write)(const Picture&);
};

const Format kFormats[] = {
    {"pcx", ImageFile::kPcx, [](const Picture& p) { return WritePcx(p); }},
    {"ilbm raw", ImageFile::kLbm, [](const Picture& p) { return WriteIff(p, true, false); }},
    {"ilbm byterun", ImageFile::kLbm, [](const Picture& p) { return WriteIff(p, true, true); }},
    {"chunky raw", ImageFile::kLbm, [](const Picture& p) { return WriteIff(p, false, false); }},
    {"chunky byterun", ImageFile::kLbm, [](const Picture& p) { return WriteIff(p, false, true); }},
    {"gif", ImageFile::kGif, [](const Picture& p) { return WriteGif(p, false); }},
    {"gif interlaced", ImageFile::kGif, [](const Picture& p) { return WriteGif(p, true); }},
};

TEST(ImageFile, EveryKindRoundTripsPixelsAndPalette) {
  // Odd widths, one pixel, long runs, and noise that drives the LZW codes to 12 bits and
  // through several table clears.
  const struct {
    const char* pattern;
    int w, h;
  } kPictures[] = {{"gradient", 1, 1}, {"fire", 7, 5}, {"rings", 33, 17}, {"checker", 64, 64},
                   {"noise", 257, 131}, {"logo", 320, 200}};
  for (const Format& format : kFormats)
    for (const auto& pic : kPictures) {
      SCOPED_TRACE(std::string(format.label) + " " + pic.pattern);
      const Picture p = Make(pic.pattern, pic.w, pic.h);
      ImageFile image;
      ASSERT_TRUE(ReadRecord(format.kind, format.write(p), &image));
      EXPECT_EQ(image.kind, format.kind);
      ExpectSame(p, image);
    }
}

// The demo city's patterns at odd and tiny sizes: every pixel names a palette colour the
// pattern set (none left black), and the palette survives the files' 6-bit entries.
TEST(ImageFile, CityPatternsColourEveryPixel) {
  const struct {
    const char* pattern;
    int frame;
  } kPatterns[] = {{"facade", 0}, {"facade", 1}, {"facade", 2}, {"asphalt", 0},
                   {"grass", 0},  {"gravel", 0}, {"skydome", 0}};
  for (const auto& pattern : kPatterns)
    for (const auto& size : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 64}}) {
      SCOPED_TRACE(std::string(pattern.pattern) + " " + std::to_string(pattern.frame) + " " +
                   std::to_string(size.first) + "x" + std::to_string(size.second));
      const Picture p = Make(pattern.pattern, size.first, size.second, pattern.frame);
      for (uint8_t v : p.palette) EXPECT_EQ(v % 4, 0);
      for (uint8_t index : p.pixels) {
        const uint8_t* rgb = &p.palette[index * 3];
        ASSERT_GT(rgb[0] + rgb[1] + rgb[2], 0) << int(index);
      }
    }
}

TEST(ImageFile, SmallGifCodeSizes) {
  // Pictures of 4 and 16 colours with code sizes 2 and 4: the code width starts at 3 and 5 bits.
  for (int bits : {2, 4}) {
    Picture p = Make("noise", 45, 23);
    for (uint8_t& v : p.pixels) v = uint8_t(v & ((1 << bits) - 1));
    ImageFile image;
    ASSERT_TRUE(ReadRecord(ImageFile::kGif, WriteGif(p, bits == 4, bits), &image));
    ExpectSame(p, image);
  }
}

TEST(ImageFile, GifKeepsDecodingOnceTheCodeTableIsFull) {
  // A stream of root codes only and no clear code: the reader adds one code for each, reaches
  // 4096 codes after 3838 of them and must go on reading 12-bit codes without adding more.
  // The code widths come from a slow model of the reader written here.
  Picture p = Make("noise", 64, 128);
  std::string bits;
  int width = 9, next = 258;
  auto put = [&](int code) {
    for (int b = 0; b < width; ++b) bits.push_back(char('0' + ((code >> b) & 1)));
  };
  put(256);
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    put(p.pixels[i]);
    if (i > 0 && next < 4096 && ++next == (1 << width) && width < 12) ++width;
  }
  put(257);
  std::string packed((bits.size() + 7) / 8, '\0');
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') packed[i / 8] = char(packed[i / 8] | (1 << (i % 8)));
  std::string gif = WriteGif(p, false);
  gif.resize(13 + 768 + 10 + 1);  // up to the minimum code size
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    gif.push_back(char(n));
    gif += packed.substr(i, n);
  }
  gif += std::string("\0;", 2);
  ImageFile image;
  ASSERT_TRUE(ReadRecord(ImageFile::kGif, gif, &image));
  ExpectSame(p, image);
}

TEST(ImageFile, InterlacedGifFillsRowsInPassOrder) {
  // A 1 x 16 picture whose n-th decoded pixel is n; marking it interlaced afterwards shows
  // where each decoded row lands.
  Picture p;
  p.width = 1;
  p.height = 16;
  for (int i = 0; i < 16; ++i) p.pixels.push_back(uint8_t(i));
  std::string gif = WriteGif(p, false);
  gif[13 + 768 + 9] = 0x40;
  ImageFile image;
  ASSERT_TRUE(ReadRecord(ImageFile::kGif, gif, &image));
  const int kOrder[16] = {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(image.pixels[size_t(kOrder[n])], n) << "row " << kOrder[n];
}

TEST(ImageFile, GifLocalTableOverridesGlobalAndExtensionsAreSkipped) {
  Picture p = Make("gradient", 8, 8);
  std::string gif = WriteGif(p, false);
  const size_t descriptor = 13 + 768;
  // A local table of 4 colours after the descriptor.
  gif[descriptor + 9] = char(0x81);
  gif.insert(descriptor + 10, std::string("\x04\x08\x0C\x10\x14\x18\x1C\x20\x24\x28\x2C\xFC", 12));
  // A graphic control extension before the descriptor.
  gif.insert(descriptor, std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
  ImageFile image;
  ASSERT_TRUE(ReadRecord(ImageFile::kGif, gif, &image));
  ASSERT_NE(image.pixels, nullptr);
  EXPECT_EQ(0, std::memcmp(image.pixels.get(), p.pixels.data(), p.pixels.size()));
  const uint8_t local[12] = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 252};
  EXPECT_EQ(0, std::memcmp(image.palette, local, 12));
  EXPECT_EQ(0, std::memcmp(image.palette + 12, p.palette + 12, 768 - 12));
}

TEST(ImageFile, PaletteKeepsTheTopSixBits) {
  // File bytes are taken to 6 bits and back: 255 (6-bit 63) becomes 252, 63 becomes 60.
  Picture p = Make("gradient", 4, 4);
  std::string pcx = WritePcx(p);
  const char kBytes[4] = {char(255), 63, 3, 4};
  pcx.replace(pcx.size() - 768, 4, kBytes, 4);
  ImageFile image;
  ASSERT_TRUE(ReadRecord(ImageFile::kPcx, pcx, &image));
  const uint8_t expected[4] = {252, 60, 0, 4};
  EXPECT_EQ(0, std::memcmp(image.palette, expected, 4));
}

TEST(ImageFile, FlipAndWriteKeepTheRecord) {
  const Picture p = Make("fire", 9, 6);
  ImageFile image;
  ASSERT_TRUE(ReadRecord(ImageFile::kPcx, WritePcx(p), &image));
  image.FlipVertical();
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(0, std::memcmp(image.pixels.get() + y * 9, p.pixels.data() + (5 - y) * 9, 9));
  std::FILE* f = std::tmpfile();
  ASSERT_TRUE(image.Write(f));
  std::rewind(f);
  ImageFile back;
  ASSERT_TRUE(back.Read(f));
  std::fclose(f);
  EXPECT_EQ(back.kind, ImageFile::kPcx);
  ExpectSame(p, back);
}

TEST(ImageFile, RecordsThatAreRefused) {
  const std::string pcx = WritePcx(Make("fire", 9, 6));
  const struct {
    const char* label;
    int kind;
    int size;
  } kCases[] = {{"kind 0", 0, kFileSize}, {"kind 5", 5, kFileSize}, {"size 0", 2, 0}, {"size -4", 2, -4},
                {"size past the end", 2, int(pcx.size()) + 1}};
  for (const auto& c : kCases) {
    ImageFile image;
    EXPECT_FALSE(ReadRecord(c.kind, pcx, &image, c.size)) << c.label;
    EXPECT_EQ(image.pixels, nullptr) << c.label;
  }
  // A JPEG record is kept but never decoded.
  ImageFile jpg;
  EXPECT_TRUE(ReadRecord(ImageFile::kJpg, pcx, &jpg));
  EXPECT_EQ(jpg.pixels, nullptr);
}

TEST(ImageFile, CutAndBrokenFilesFailCleanly) {
  const Picture p = Make("noise", 21, 13);
  for (const Format& format : kFormats) {
    const std::string whole = format.write(p);
    for (size_t cut = 1; cut < whole.size(); cut += (cut < 64 ? 1 : 37)) {
      ImageFile image;
      ReadRecord(format.kind, whole.substr(0, cut), &image);
      if (image.pixels) {
        EXPECT_GE(image.width, 1);
        EXPECT_GE(image.height, 1);
      }
    }
  }
  // A PCX shorter than its header and palette has no pixels.
  ImageFile shortPcx;
  ReadRecord(ImageFile::kPcx, WritePcx(p).substr(0, 895), &shortPcx);
  EXPECT_EQ(shortPcx.pixels, nullptr);
  // Sizes of 0 give no pixels.
  std::string zero = WritePcx(p);
  zero[8] = zero[9] = 0;
  zero[4] = 1;
  ImageFile zeroWide;
  ReadRecord(ImageFile::kPcx, zero, &zeroWide);
  EXPECT_EQ(zeroWide.pixels, nullptr);
  // Masked IFF pictures are not decoded; a chunk length past the end stops the search.
  std::string masked = WriteIff(p, true, true);
  masked[12 + 8 + 9] = 1;
  ImageFile maskedImage;
  ReadRecord(ImageFile::kLbm, masked, &maskedImage);
  ASSERT_NE(maskedImage.pixels, nullptr);
  EXPECT_EQ(maskedImage.pixels[0], 0);
  std::string longChunk = WriteIff(p, false, false);
  longChunk[16] = char(0x7F);
  ImageFile longImage;
  ReadRecord(ImageFile::kLbm, longChunk, &longImage);
  ASSERT_NE(longImage.pixels, nullptr);  // the size is known; the body is never reached
  for (int i = 0; i < 21 * 13; ++i) ASSERT_EQ(longImage.pixels[size_t(i)], 0);
  // A GIF code beyond the next free code stops the decode: the rows after it stay 0.
  Picture flat = Make("checker", 16, 16);
  std::string gif = WriteGif(flat, false);
  const size_t data = 13 + 768 + 10 + 2;
  for (size_t i = data + 8; i < gif.size() - 2; ++i) gif[i] = char(0xFF);
  ImageFile broken;
  ASSERT_TRUE(ReadRecord(ImageFile::kGif, gif, &broken));
  ASSERT_NE(broken.pixels, nullptr);
  EXPECT_EQ(broken.pixels[16 * 16 - 1], 0);
}

TEST(ImageFile, NamesAreProbedInOrderAndExtensionsIgnoreCase) {
  testsupport::TempDir dir(true);
  const Picture pcx = Make("fire", 5, 5), gif = Make("rings", 6, 6);
  testsupport::WriteFile(dir.file("RADAR.PCX"), WritePcx(pcx));
  testsupport::WriteFile(dir.file("RADAR.GIF"), WriteGif(gif, false));
  QPKAPI::Init(4, 4);
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  ImageFile probed("RADAR", true);
  EXPECT_EQ(probed.kind, ImageFile::kPcx);
  EXPECT_EQ(probed.name, "RADAR.PCX");
  ExpectSame(pcx, probed);
  ImageFile named("radar.gif", false);
  EXPECT_EQ(named.kind, ImageFile::kGif);
  EXPECT_EQ(named.name, "RADAR.GIF");
  ExpectSame(gif, named);
  ImageFile missing("NOTHERE", true);
  EXPECT_EQ(missing.kind, ImageFile::kNone);
  EXPECT_EQ(missing.pixels, nullptr);
  ImageFile unknown("radar.bmp", false);
  EXPECT_EQ(unknown.kind, ImageFile::kNone);
  ImageFile empty(nullptr, true);
  EXPECT_EQ(empty.data, nullptr);
  QPKAPI::Init(4, 4);
}

}  // namespace
