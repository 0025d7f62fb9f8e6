// Movies for the player tests, made with the project's movie writer.
#pragma once
#include <string>
#include <vector>

#include "tools/moviemake/movie_writer.h"

namespace movietest {

// Frame f: colour 0x000040 everywhere, with a square of colour (f * 40, 255 - f * 40, 9) at
// (4 * f, 2 * f), size 6 x 5.
inline moviemake::Image MovingSquare(int width, int height, int f) {
  moviemake::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height), 0x000040);
  const uint32_t colour = uint32_t(f * 40 % 256) << 16 | uint32_t(255 - f * 40 % 256) << 8 | 9;
  for (int y = 2 * f; y < 2 * f + 5 && y < height; ++y)
    for (int x = 4 * f; x < 4 * f + 6 && x < width; ++x) image.pixels[size_t(y) * width + x] = colour;
  return image;
}

inline std::vector<moviemake::Image> MovingSquares(int width, int height, int count) {
  std::vector<moviemake::Image> frames;
  for (int f = 0; f < count; ++f) frames.push_back(MovingSquare(width, height, f));
  return frames;
}

// Encodes and writes the movie; empty string on success, else the error.
inline std::string WriteMovie(const std::string& path, const std::vector<moviemake::Image>& frames,
                              const moviemake::MovieOptions& options = {}) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!moviemake::EncodeMovie(frames, options, bytes, error)) return error;
  if (!moviemake::WriteFileAtomic(path, bytes, error)) return error;
  return "";
}

}  // namespace movietest
