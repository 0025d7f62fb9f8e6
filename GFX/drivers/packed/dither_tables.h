// The 8-bit colour cube: an RGB colour becomes palette index 20 + 36 x blue level + 6 x green
// level + red level, each level 0..5 chosen by an ordered 8 x 8 dither.
#pragma once
#include <cstdint>

struct GFX_ditherTableSet {
  uint8_t level[256];     // v x 5 / 255
  uint8_t fraction[256];  // v mod 51
  uint8_t times6[8];      // 6 x k
  uint8_t times36[8];     // 36 x k
  uint8_t matrix[8][8];   // thresholds 0..50, by [address mod 8][row mod 8]
};

extern const GFX_ditherTableSet GFX_ditherTables;

// The cube index of (r, g, b) for a pixel at byte address `address` on row y.
inline uint8_t PACK8_ditherIndex(uint32_t r, uint32_t g, uint32_t b, uintptr_t address, int y) {
  const GFX_ditherTableSet& t = GFX_ditherTables;
  const uint8_t threshold = t.matrix[address & 7][unsigned(y) & 7];
  auto level = [&](uint32_t v) { return t.level[v] + (threshold < t.fraction[v] ? 1 : 0); };
  return uint8_t(20 + t.times36[level(b & 255)] + t.times6[level(g & 255)] + level(r & 255));
}
