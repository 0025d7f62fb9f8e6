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
