// Shared body of the 8-bit picture reader's fuzz targets: the input is a picture file of one
// kind, read as the stream record (int32 kind, int32 size, the file's bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "obj3d/image_file.h"

inline int FuzzImageRecord(uint8_t kind, const uint8_t* data, size_t size) {
  std::FILE* f = std::tmpfile();
  if (!f) return 0;
  const uint8_t head[8] = {kind, 0, 0, 0, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
  std::fwrite(head, 1, 8, f);
  std::fwrite(data, 1, size, f);
  std::rewind(f);
  ImageFile image;
  image.Read(f);
  std::fclose(f);
  if (image.pixels) {
    if (image.width < 1 || image.height < 1) __builtin_trap();
    image.FlipVertical();
    uint8_t palette[768];
    image.GetPalette(palette);
  }
  return 0;
}
