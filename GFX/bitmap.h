// The memory bitmap record as the copy operations read it.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Loading and saving bitmap files is not built yet; the record itself is complete.
struct GFX_bitmap {
  int32_t width, height;
  int32_t bitsPerPixel;
  int32_t bytesPerLine;
  uint8_t* surface;            // the pixel rows
  uint32_t* palette;           // 8 bits or fewer: entries 0x00RRGGBB, or null
  GFX_pixelFormat* pixelFormat;  // above 8 bits, or null
};
