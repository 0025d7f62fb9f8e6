// Packing and unpacking pixels of a surface format to and from 0xAARRGGBB.
#pragma once
#include <cstdint>

#include "platform/rerado/rerado_types.h"

namespace platform::rerado {

class PixelCodec {
 public:
  PixelCodec() = default;
  explicit PixelCodec(const DDPIXELFORMAT& format);

  // Bits per pixel (4, 8, 16, 24 or 32).
  int bits() const { return bits_; }
  bool palettized() const { return palettized_; }
  bool hasAlpha() const { return masks_[0] != 0; }
  // A channel value v of n bits widens to v * 255 / (2^n - 1); a format without alpha gives 255.
  uint32_t Decode(uint32_t raw) const;
  // The nearest value of each channel: (c * (2^n - 1) + 127) / 255.
  uint32_t Encode(uint32_t argb) const;
  // Channel c (0 alpha, 1 red, 2 green, 3 blue): its mask, the shift of its lowest bit and its
  // largest value (0 when the format lacks the channel).
  uint32_t mask(int c) const { return masks_[c]; }
  int shift(int c) const { return shifts_[c]; }
  uint32_t maximum(int c) const { return maxima_[c]; }

 private:
  int bits_ = 0;
  bool palettized_ = false;
  uint32_t masks_[4] = {};  // alpha, red, green, blue
  int shifts_[4] = {};
  uint32_t maxima_[4] = {};
};

// Reads or writes the pixel at byte address p for 8, 16, 24 and 32-bit formats.
uint32_t ReadRaw(const uint8_t* p, int bits);
void WriteRaw(uint8_t* p, int bits, uint32_t raw);

}  // namespace platform::rerado
