// The format tables against the pixel codec they are made from, over every value.
#include "platform/rerado/format_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/rerado/config.h"

namespace pr = platform::rerado;

namespace {

TEST(FormatTables, AgreeWithTheCodecOnEveryPixelAndChannelValue) {
  const DDPIXELFORMAT formats[] = {pr::Format565(), pr::Format555(), pr::Format1555(), pr::Format4444(),
                                   pr::Format8888()};
  for (const DDPIXELFORMAT& f : formats) {
    const pr::PixelCodec codec(f);
    const pr::FormatTables& t = pr::TablesFor(codec);
    ASSERT_TRUE(t.usable) << f.dwRGBBitCount;
    // Decoding: every 16-bit pixel; for 32 bits every value of each channel.
    const uint32_t last = codec.bits() == 16 ? 0xFFFF : 0xFF;
    for (uint32_t raw = 0; raw <= last; ++raw) {
      const uint32_t pixel = codec.bits() == 16 ? raw : raw * 0x01010101u;
      ASSERT_EQ(t.DecodeRgb(pixel), codec.Decode(pixel) & 0xFFFFFF) << codec.bits() << " " << pixel;
      // The whole texel, alpha included (255 where the format has no alpha field).
      ASSERT_EQ(t.DecodeArgb(pixel), codec.Decode(pixel)) << codec.bits() << " " << pixel;
      if (codec.bits() == 16) {
        ASSERT_EQ(t.rgb16.at(pixel), codec.Decode(pixel) & 0xFFFFFF) << pixel;
      }
    }
    EXPECT_EQ(t.rgb16.size(), codec.bits() == 16 ? 65536u : 0u);
    // Encoding: every channel value, alone and with the others.
    for (uint32_t v = 0; v < 256; ++v)
      ASSERT_EQ(t.Encode(v, 255 - v, v / 2, v ^ 0x5A), codec.Encode(v << 24 | (255 - v) << 16 | (v / 2) << 8 | (v ^ 0x5A)))
          << v;
  }
  // Palettized formats and channels wider than 8 bits are not for the tables.
  EXPECT_FALSE(pr::TablesFor(pr::PixelCodec(pr::Format8Palettized())).usable);
}

// A row of a screen as the presented picture: every 16-bit value of 565 (many at a time) and
// of 555 (through the table) and random 32-bit pixels, the fourth byte set, of rgb888 and of a
// 32-bit format with its channels the other way round, in rows whose lengths are not multiples
// of eight: each pixel as DecodeRgb gives it.
TEST(FormatTables, DecodeRowsAsEachPixelDecodes) {
  DDPIXELFORMAT bgr = pr::Format8888();
  bgr.dwRBitMask = 0x0000FF, bgr.dwBBitMask = 0xFF0000;
  const DDPIXELFORMAT formats[] = {pr::Format565(), pr::Format555(), pr::Format8888(), bgr};
  for (const DDPIXELFORMAT& f : formats) {
    const pr::FormatTables& t = pr::TablesFor(pr::PixelCodec(f));
    EXPECT_EQ(t.rgb888, f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000) << f.dwRBitMask;
    const int bytes = int(f.dwRGBBitCount) / 8;
    const int count = bytes == 2 ? 65536 + 5 : 4099;
    std::vector<uint8_t> row(size_t(count) * size_t(bytes));
    for (int x = 0; x < count; ++x) {
      const uint32_t raw = bytes == 2 ? uint32_t(x) & 0xFFFF : uint32_t(x) * 2654435761u;
      std::memcpy(&row[size_t(x) * size_t(bytes)], &raw, size_t(bytes));
    }
    // Sixteen, eight and one at a time, and each alone.
    for (int length : {count, 16 + 8 + 3, 16, 8, 7, 1}) {
      std::vector<uint32_t> out(size_t(length) + 1, 0xDEADBEEFu);
      pr::DecodeRowRgb(t, row.data(), out.data(), length);
      for (int x = 0; x < length; ++x) {
        uint32_t raw = 0;
        std::memcpy(&raw, &row[size_t(x) * size_t(bytes)], size_t(bytes));
        ASSERT_EQ(out[size_t(x)], t.DecodeRgb(raw)) << f.dwRBitMask << " pixel " << x << " of " << length;
      }
      EXPECT_EQ(out.back(), 0xDEADBEEFu) << "written past the row";
    }
  }
}

}  // namespace
