/*
 * Draws one frame of a demo movie into an image whose width and height the caller has set.
 * DrawFrame clears the pixels, paints the background, then the shape of the style, then the title;
 * later steps paint over earlier ones, so their order decides what stays visible. Nothing is kept
 * between calls, so a frame depends only on its arguments.
 */
#include "tools/moviemake/frame_patterns.h"

#include <cmath>

namespace moviemake {
namespace {

// 3 x 5 block letters, one bit a cell, top row in the high bits.
constexpr uint16_t kLetters[26] = {
    0x7BED, 0x6BAE, 0x7927, 0x6B6E, 0x79A7, 0x79A4, 0x796F, 0x5BED, 0x7497, 0x126F, 0x5BAD, 0x4927, 0x5FED,
    0x6B6D, 0x7B6F, 0x7BE4, 0x7B79, 0x6BAD, 0x79CF, 0x7492, 0x5B6F, 0x5B6A, 0x5BFD, 0x5AAD, 0x5A92, 0x72A7};
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

uint16_t Glyph(char c) {
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  return 0;
}

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The far edges x1 and y1 are exclusive. Clipping here lets callers pass rectangles that stick out
// of the image, as the title and the bar do.
void Fill(Image& image, int x0, int y0, int x1, int y1, uint32_t colour) {
  for (int y = y0 < 0 ? 0 : y0; y < y1 && y < image.height; ++y)
    for (int x = x0 < 0 ? 0 : x0; x < x1 && x < image.width; ++x) image.pixels[size_t(y) * image.width + x] = colour;
}

// A letter advances 4 cells, 3 of picture and 1 of gap, and the last gap is left out of the width.
// Four letters at cell 5 are 75 wide, so in a 320 pixel image they start at x = 122.
void Title(Image& image, const std::string& title, int cell, uint32_t colour) {
  const int width = int(title.size()) * 4 * cell - cell;
  int x = (image.width - width) / 2;
  const int y = image.height / 2 - 5 * cell / 2;
  for (char c : title) {
    const uint16_t g = Glyph(c);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (g & (1u << (14 - row * 3 - col)))
          Fill(image, x + col * cell, y + row * cell, x + (col + 1) * cell, y + (row + 1) * cell, colour);
    x += 4 * cell;
  }
}

}  // namespace

bool DrawFrame(const std::string& style, const std::string& title, int frame, int count, Image& image) {
  if (style != "rings" && style != "sweep") return false;
  if (image.width < 1 || image.height < 1) return false;
  image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
  // Runs from 0 at the first frame to 1 at the last; a single frame shows the finished picture.
  const double t = count > 1 ? double(frame) / double(count - 1) : 1.0;
  // A background of 32 bands of blue.
  for (int y = 0; y < image.height; ++y) {
    const int level = y * 32 / image.height;
    Fill(image, 0, y, image.width, y + 1, Rgb(0, level * 2, 40 + level * 4));
  }
  const int cx = image.width / 2, cy = image.height / 2;
  if (style == "rings") {
    // Rings grow from the centre, each a shade of a 32-step orange ramp.
    const double radius = t * (image.width / 2);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const double d = std::hypot(double(x - cx), double(y - cy));
        if (d < radius) {
          // Rings are 12 pixels wide and the ramp starts again after 384 pixels. At d = 100 the
          // ring is 8.
          const int ring = int(d / 12) % 32;
          image.pixels[size_t(y) * image.width + x] = Rgb(255 - ring * 4, 128 + ring * 2, ring * 3);
        }
      }
  } else {
    // A bar sweeps down to the middle and widens.
    const int barY = int(t * cy);
    Fill(image, 0, barY - 8, int(t * image.width), barY + 8, Rgb(230, 200, 40));
  }
  const int cell = image.width / 64 > 1 ? image.width / 64 : 1;
  if (t > 0.3) Title(image, title, cell, Rgb(250, 250, 250));
  return true;
}

}  // namespace moviemake
