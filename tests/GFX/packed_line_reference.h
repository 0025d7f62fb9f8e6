// A slow reference for the packed drivers' line pixels, written from the geometry: one pixel
// per step along the major axis from the rounded first end, the minor coordinate moving by one
// when the true line at the next step lies beyond the middle between two pixels (on the middle
// itself only when ties step). Exact in 128-bit integers.
#pragma once
#include <cstdint>
#include <set>
#include <utility>

namespace packedtest {

using Pixels = std::set<std::pair<int, int>>;

inline Pixels ReferenceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool tiesStep) {
  using I = __int128;
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1, ady = dy < 0 ? -dy : dy;
  const int s = dy < 0 ? -1 : 1;
  int x = int((int64_t(x1) + 0x8000) >> 16), y = int((int64_t(y1) + 0x8000) >> 16);
  Pixels out{{x, y}};
  auto beyond = [&](I v) { return v > 0 || (tiesStep && v == 0); };
  if (ady <= dx) {
    const int n = int(dx >> 16) + 1;
    for (int k = 1; k < n; ++k) {
      const int64_t X = int64_t(x + 1) * 65536;
      // s x (true y at X - (y + s / 2)) x dx
      const I v = s * (I(y1) * dx + I(X - x1) * dy - I(int64_t(y) * 65536 + s * 32768) * dx);
      if (beyond(v)) y += s;
      ++x;
      out.insert({x, y});
    }
  } else {
    const int n = int(ady >> 16) + 1;
    for (int k = 1; k < n; ++k) {
      const int64_t Y = int64_t(y + s) * 65536;
      // (true x at Y - (x + 1/2)) x |dy|
      const I v = I(x1) * ady + s * I(Y - y1) * dx - I(int64_t(x) * 65536 + 32768) * ady;
      if (beyond(v)) ++x;
      y += s;
      out.insert({x, y});
    }
  }
  return out;
}

// A small fixed generator for test cases.
struct CaseGenerator {
  uint32_t state;
  int Next(int bound) {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF) % bound;
  }
};

}  // namespace packedtest
