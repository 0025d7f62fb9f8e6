// The 8-bit colour cube as the packed drivers address it: the dither threshold is picked by the
// destination byte address and the row, so each pixel of a doubled or stretched image is
// dithered at its own place.
#pragma once
#include <cstdint>

#include "GFX/dither.h"

// The cube index 20 + 36 x blue level + 6 x green level + red level of (r, g, b) for a pixel
// at byte address `address` on row y.
inline uint8_t PACK8_ditherIndex(uint32_t r, uint32_t g, uint32_t b, uintptr_t address, int y) {
  const GFX_ditherTableSet& t = GFX_ditherTables;
  const uint8_t threshold = t.matrix8[address & 7][unsigned(y) & 7];
  auto level = [&](uint32_t v) { return t.level6[v] + (threshold < t.rem6[v] ? 1 : 0); };
  return uint8_t(GFX_cubeBase + t.mul36[level(b & 255)] + t.mul6[level(g & 255)] + level(r & 255));
}

// One colour spread over the cube by the drawing routines of the dithered colour mode, which
// read the threshold matrix by row (y mod 8) and column (x, or the byte address, mod 8). The
// colour holds one channel in bits 16-23 (the cube's single steps), 8-15 (steps of 6) and 0-7
// (steps of 36); each channel's level and remainder are worked out once.
struct PACK8_ditherColor {
  uint8_t level[3], rem[3];  // channels from bits 16-23, 8-15, 0-7

  explicit PACK8_ditherColor(uint32_t color) {
    for (int i = 0; i < 3; ++i) {
      const uint32_t v = (color >> (16 - 8 * i)) & 255;
      level[i] = GFX_ditherTables.level6[v];
      rem[i] = GFX_ditherTables.rem6[v];
    }
  }
  // A channel takes the next level where its remainder exceeds the threshold.
  uint8_t At(uintptr_t column, int row) const {
    const uint8_t t = GFX_ditherTables.matrix8[unsigned(row) & 7][column & 7];
    return uint8_t(GFX_cubeBase + (level[0] + (rem[0] > t)) + 6 * (level[1] + (rem[1] > t)) +
                   36 * (level[2] + (rem[2] > t)));
  }
};
