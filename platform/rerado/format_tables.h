// Tables that turn 8-bit channels into the pixels of a surface format and back, made once per
// format, so that drawing and presenting convert a pixel with a few look-ups instead of a loop
// over the channel masks.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/rerado/pixel_codec.h"

namespace platform::rerado {

struct FormatTables {
  // 16 or 32-bit RGB with no channel wider than 8 bits: the formats the tables describe.
  bool usable = false;
  int bits = 0;
  uint32_t mask[4] = {};  // alpha, red, green, blue
  int shift[4] = {};
  // A channel value 0..255 as its bits in the pixel, exactly as PixelCodec::Encode rounds it.
  uint32_t encode[4][256] = {};
  // A channel field (the masked, shifted bits) widened to 0..255 as PixelCodec::Decode does.
  uint8_t decode[4][256] = {};

  uint32_t Encode(uint32_t a, uint32_t r, uint32_t g, uint32_t b) const {
    return encode[0][a] | encode[1][r] | encode[2][g] | encode[3][b];
  }
  uint32_t Field(uint32_t raw, int c) const { return (raw & mask[c]) >> shift[c]; }
  // 0x00RRGGBB of every pixel of a 16-bit format (empty for 32 bits): the screen's presentation
  // takes a pixel with one look-up.
  std::vector<uint32_t> rgb16;
  // The format is 565 without alpha and rgb16 widens each channel as v * 255 / (its largest
  // value), truncated (as the codec does): the presentation computes eight pixels at a time
  // instead of looking them up.
  bool widened565 = false;
  // The format is 565 without alpha and encode rounds each channel as (v * largest + 127) / 255 (as
  // the codec does): the span loops encode eight pixels at a time instead of looking them up.
  bool encoded565 = false;
  // The format is 32 bits with red, green and blue in the bytes from the third down and no alpha
  // field (a channel is its own byte): the span loops write eight pixels at a time as they do 565.
  bool rgb888 = false;

  // 0xAARRGGBB of a pixel, as PixelCodec::Decode gives it (alpha 255 without an alpha field).
  uint32_t DecodeArgb(uint32_t raw) const { return (uint32_t(decode[0][Field(raw, 0)]) << 24) | DecodeRgb(raw); }
  // 0x00RRGGBB of a pixel.
  uint32_t DecodeRgb(uint32_t raw) const {
    return (uint32_t(decode[1][Field(raw, 1)]) << 16) | (uint32_t(decode[2][Field(raw, 2)]) << 8) |
           decode[3][Field(raw, 3)];
  }
};

// count pixels of a row of the format (16 or 32 bits, usable) as 0x00RRGGBB: 565 eight at a time,
// rgb888 by dropping the fourth byte, others through the tables.
void DecodeRowRgb(const FormatTables& format, const uint8_t* row, uint32_t* out, int count);
// DecodeRowRgb with the tables passed untyped: the form a frame's rows are handed to the window
// in (a FrameFormat's decode, the tables its context).
void DecodeRowRgbOf(const void* tables, const uint8_t* row, uint32_t* out, int count);

// The tables of a codec's format; made on first use and kept for the program's life (drawing
// and presenting run on one thread).
const FormatTables& TablesFor(const PixelCodec& codec);

}  // namespace platform::rerado
