// Little-endian fields of the library's file formats, read and written byte by byte.
#pragma once
#include <cstdint>

inline uint16_t GFX_getLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GFX_getLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void GFX_putLE16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void GFX_putLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
