// Reading the front-end test screen back: a pixel as 0x00RRGGBB and the whole frame saved as a
// PNG beside the test's temporary directory (the ctest work folder), for a person to look at.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "platform/win32/present.h"

namespace pexaltest {

inline uint32_t ScreenRgb(GFX_DC* screen, int x, int y) {
  const GFX_DC* rec = GFX_recordOf(screen);
  GFX_pixelFormat format{};
  GFX_getPixelFormat(screen, &format);
  uint16_t v = 0;
  std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 2, 2);
  int r = 0, g = 0, b = 0;
  GFX_unpackColor(&format, v, &r, &g, &b);
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The colour as the 16-bit screen keeps it.
inline uint32_t OnScreen(GFX_DC* screen, int r, int g, int b) {
  GFX_pixelFormat format{};
  GFX_getPixelFormat(screen, &format);
  int rr = 0, gg = 0, bb = 0;
  GFX_unpackColor(&format, GFX_packColor(&format, r, g, b), &rr, &gg, &bb);
  return uint32_t(rr) << 16 | uint32_t(gg) << 8 | uint32_t(bb);
}

// The whole 800 x 600 screen as 0x00RRGGBB.
inline std::vector<uint32_t> ScreenPixels(GFX_DC* screen) {
  std::vector<uint32_t> pixels(size_t(800) * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) pixels[size_t(y) * 800 + size_t(x)] = ScreenRgb(screen, x, y);
  return pixels;
}

// Pixels of two frames of which some channel is more than 24 apart.
inline int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = int((a[i] >> (8 * c)) & 0xFF) - int((b[i] >> (8 * c)) & 0xFF);
      worst = d > worst ? d : -d > worst ? -d : worst;
    }
    n += worst > 24;
  }
  return n;
}

inline bool SaveScreen(GFX_DC* screen, const std::string& path) {
  const int w = 800, h = 600;
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[size_t(y) * w + size_t(x)] = ScreenRgb(screen, x, y);
  return platform::WritePng(path, pixels.data(), w, h, w * 4);
}

}  // namespace pexaltest
