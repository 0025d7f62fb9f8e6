// A colour as four float channels 0..255 and the same colour packed as 0xAARRGGBB.
#pragma once
#include <cstdint>

struct ColorRGBA {
  float a = 0, r = 0, g = 0, b = 0;
  uint32_t packed = 0;

  void SetPacked(uint32_t argb) {
    packed = argb;
    a = float(argb >> 24);
    r = float((argb >> 16) & 0xFF);
    g = float((argb >> 8) & 0xFF);
    b = float(argb & 0xFF);
  }
  // packed := the float channels, each truncated and kept to 0..255.
  void Repack() {
    packed = Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
  }

 private:
  static uint32_t Channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(v);
  }
};
