// The format tables against the pixel codec they are made from, over every value.
#include "platform/rerado/format_tables.h"

#include <gtest/gtest.h>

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

}  // namespace
