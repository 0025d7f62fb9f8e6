// PPM pictures (binary "P6") and their conversion into a texture surface of a device format.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rerado/ddraw.h"

struct PpmImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height triples, top row first
};

constexpr int kPpmMaxSide = 4096;

// Reads magic "P6", width, height and maximum value (decimal, with whitespace and "#" comments
// to the end of the line between them), one whitespace character, then the triples. False for a
// bad magic, a size of 0 or over 4096, a maximum value of 0 or over 255, or too few bytes; nothing
// past the picture's bytes is read.
bool ParsePpm(const uint8_t* data, size_t size, PpmImage* out);

// Makes a system-memory texture surface in the given texture format (caps TEXTURE |
// SYSTEMMEMORY) holding the picture. RGB formats take each channel scaled to their masks;
// palettized ones (8 or 4 bits; 4-bit pixels two a byte, the first in the low nibble) number
// the distinct colours in order of appearance and get a palette. Null on failure, with the
// message and the result.
IReradoDrawSurface* MakePpmTextureSurface(IReradoDraw* draw, const PpmImage& image, const DDPIXELFORMAT& format,
                                          std::string* message, HRESULT* result);
