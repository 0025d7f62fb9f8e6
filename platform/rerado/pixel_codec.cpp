/*
 * Converts raw pixel values to and from 0xAARRGGBB using a format's channel masks, and moves raw
 * values between memory and integers. The constructor reduces each mask to a shift and a largest
 * value, which Decode and Encode then loop over; ReadRaw and WriteRaw need only a bit count.
 */
#include "platform/rerado/pixel_codec.h"

#include <cstring>

bool operator==(const GUID& a, const GUID& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

DWORD FloatBits(float value) {
  DWORD bits;
  // Copying the bytes keeps the bit pattern without breaking the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

namespace platform::rerado {

PixelCodec::PixelCodec(const DDPIXELFORMAT& format) {
  bits_ = static_cast<int>(format.dwRGBBitCount);
  palettized_ = (format.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) != 0;
  // Masks and maxima stay zero here, so Decode gives 0xFF000000 for any index and Encode gives 0;
  // colours must come from the palette.
  if (palettized_) return;
  masks_[0] = (format.dwFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? format.dwRGBAlphaBitMask : 0;
  masks_[1] = format.dwRBitMask;
  masks_[2] = format.dwGBitMask;
  masks_[3] = format.dwBBitMask;
  for (int c = 0; c < 4; ++c) {
    uint32_t m = masks_[c];
    int shift = 0;
    // Testing m first ends the loop for an absent channel's zero mask. Mask 0x07E0 gives shift 5
    // and maximum 63.
    while (m && !(m & 1)) {
      m >>= 1;
      ++shift;
    }
    shifts_[c] = shift;
    maxima_[c] = m;
  }
}

uint32_t PixelCodec::Decode(uint32_t raw) const {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    uint32_t v = 255;
    if (maxima_[c]) v = ((raw & masks_[c]) >> shifts_[c]) * 255u / maxima_[c];
    else if (c != 0) v = 0;
    out |= v << (24 - 8 * c);
  }
  return out;
}

uint32_t PixelCodec::Encode(uint32_t argb) const {
  uint32_t raw = 0;
  for (int c = 0; c < 4; ++c) {
    if (!maxima_[c]) continue;
    const uint32_t v = (argb >> (24 - 8 * c)) & 0xFF;
    // Adding 127 rounds to nearest, making up for Decode's truncation: five-bit 16 decodes to 131,
    // and (131 * 31 + 127) / 255 is 16 again.
    raw |= ((v * maxima_[c] + 127) / 255) << shifts_[c];
  }
  return raw;
}

uint32_t ReadRaw(const uint8_t* p, int bits) {
  switch (bits) {
    case 8: return p[0];
    case 16: return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 24: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    // The top byte is shifted as unsigned because values from 128 up would overflow an int.
    case 32: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (uint32_t(p[3]) << 24);
    default: return 0;
  }
}

void WriteRaw(uint8_t* p, int bits, uint32_t raw) {
  switch (bits) {
    case 8: p[0] = static_cast<uint8_t>(raw); break;
    case 16:
      p[0] = static_cast<uint8_t>(raw);
      p[1] = static_cast<uint8_t>(raw >> 8);
      break;
    case 24:
      p[0] = static_cast<uint8_t>(raw);
      p[1] = static_cast<uint8_t>(raw >> 8);
      p[2] = static_cast<uint8_t>(raw >> 16);
      break;
    case 32: std::memcpy(p, &raw, 4); break;
    default: break;
  }
}

}  // namespace platform::rerado
