/*
 * Build packs a palette into 256 sixteen-bit words for the chosen mode and ConvertRow looks each
 * index byte up in them, so modes 1 to 3 need a Build with a palette first.
 */
#include "obj3d/palette_converter.h"

#include <cstring>

void PaletteConverter::Build(const uint8_t* palette768, int mode, int alpha) {
  table_.reset();
  mode_ = mode;
  if (mode < 1 || mode > 3 || !palette768) return;
  table_ = std::make_unique<uint16_t[]>(256);
  for (int i = 0; i < 256; ++i) {
    const unsigned r = palette768[3 * i], g = palette768[3 * i + 1], b = palette768[3 * i + 2];
    unsigned v = 0;
    switch (mode) {
      case 1:
        v = ((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 3);
        // Green keeps five bits here, which leaves bit 5 free to mark a visible colour: (255, 128,
        // 0) packs to 0xFC00 and becomes 0xFC20.
        if (r > 7 || g > 7 || b > 7) v |= 0x20;
        break;
      case 2:
        v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        if (v) v |= 0x8000;
        break;
      default:
        v = ((r >> 4) << 8) | (g & 0xF0) | (b >> 4);
        if (v) v |= (unsigned(alpha) & 0xF) << 12;
        break;
    }
    table_[i] = static_cast<uint16_t>(v);
  }
}

int PaletteConverter::ConvertRow(const uint8_t* in, void* out, int count) const {
  if (mode_ == 0) {
    std::memcpy(out, in, static_cast<size_t>(count));
    return 1;
  }
  if (!table_) return 0;
  auto* dst = static_cast<uint8_t*>(out);
  for (int i = 0; i < count; ++i) {
    const uint16_t v = table_[in[i]];
    // The low byte goes first, so out needs 2 * count bytes but no 16-bit alignment.
    dst[2 * i] = static_cast<uint8_t>(v);
    dst[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return 1;
}
