// Writes Windows BMP files of every depth the graphics library reads, from a PPM picture or a
// small text description.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bmpmake {

// Pixels 0x00RRGGBB, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct Options {
  int bits = 24;         // 1, 4, 8, 16, 24 or 32
  uint32_t redMask = 0;  // 16, 24, 32 bits: with bit fields and this red mask; 0 without
  bool topDown = false;  // rows stored top first (negative height)
  bool compactPalette = false;  // store only the colours used (colours-used field set)
};

// A binary PPM (P6, maximum 255).
bool ReadPpm(const std::string& bytes, Image& image, std::string& error);
// Lines "colour C RRGGBB" give a character its colour, lines "row CCCC" add a row of pixels;
// blank lines and lines starting with '#' are skipped.
bool ReadText(const std::string& text, Image& image, std::string& error);

// The whole file. Indexed depths take the image's colours in order of first use (at most
// 2^bits of them); 16-bit files store 5:6:5 with bit fields (red mask 0xF800) and 5:5:5
// without; 24- and 32-bit files place the channels as their masks say.
bool WriteBmp(const Image& image, const Options& options, std::vector<uint8_t>& out, std::string& error);

}  // namespace bmpmake
