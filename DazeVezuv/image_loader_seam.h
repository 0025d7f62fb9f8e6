// The registry of image loaders by file extension.
// The loaders are not built yet: no image can be read, every palette request fails.
#pragma once
#include <cstdint>

class ImageLoader {
 public:
  // Fills 256 palette entries (blue, green, red, reserved bytes) from the image; false when the
  // image cannot be read.
  static bool LoadPalette(const char* name, uint32_t entries[256]);
};
