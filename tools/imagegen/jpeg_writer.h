// Writes 24-bit pictures as baseline JPEG files through libjpeg's compressor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3, rows top to bottom
};

// The JPEG file's bytes; empty for an empty picture. Quality 1..100.
std::string WriteJpeg(const RgbPicture& picture, int quality = 90);
