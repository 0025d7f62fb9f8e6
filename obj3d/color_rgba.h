// A colour as four float channels 0..255 and the same colour packed as 0xAARRGGBB.
#pragma once
#include <cstdint>

struct ColorRGBA {
  float a = 0, r = 0, g = 0, b = 0;
  uint32_t packed = 0;

  // The four channels (each 0..255) and the packed value a<<24 | r<<16 | g<<8 | b.
  void Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    a = alpha;
    r = red;
    g = green;
    b = blue;
    packed = uint32_t{alpha} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  }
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
