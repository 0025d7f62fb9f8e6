// What a board's full-screen OpenGL library hands over through its detection entry: one record
// per display mode it can set.
#pragma once
#include <cstdint>

namespace platform {

// Width, height, bits per pixel, bytes per line, pages and the eight channel words (red size,
// red position, green, blue, reserved).
struct FGLMode {
  int32_t width, height, bitsPerPixel, bytesPerLine, pages;
  uint32_t format[8];
};
static_assert(sizeof(FGLMode) == 13 * 4, "13 words, as the detection fills them");

}  // namespace platform
