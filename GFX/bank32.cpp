#include "GFX/bank32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/render_defaults.h"

namespace {

constexpr uint32_t kWindowBytes = 0x10000;

inline uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline uint32_t Combine(uint32_t dst, uint32_t color, uint32_t mode) {
  switch (mode & 3) {
    case 1: return dst & color;
    case 2: return dst | color;
    case 3: return dst ^ color;
    default: return color;
  }
}

// Brings the bank into the window only when it is not there already.
inline void Need(int bank) {
  if (GFX_bank != bank) GFX_setBank(bank);
}

inline uint8_t* Select(const GFX_DC& dc, int x, int y) {
  int bank = 0;
  uint8_t* p = BANK32_address(dc, x, y, &bank);
  Need(bank);
  return p;
}

// Walks n pixels of row y from x, split where the run leaves the window: fn(pointer, first
// pixel index, pixels) is called once per piece with its bank in the window.
template <class Fn>
void ForRun(const GFX_DC& dc, int x, int y, int n, Fn fn) {
  int done = 0;
  while (done < n) {
    int bank = 0;
    uint8_t* p = BANK32_address(dc, x + done, y, &bank);
    Need(bank);
    const uint32_t offset = uint32_t(p - dc.surface);
    const int room = int((kWindowBytes - offset) / 4);  // pixels never straddle the window's end
    const int piece = std::min(room, n - done);
    fn(p, done, piece);
    done += piece;
  }
}

void FillRun(const GFX_DC& dc, int x, int y, int n, uint32_t color, uint32_t mode) {
  ForRun(dc, x, y, n, [&](uint8_t* p, int, int count) {
    for (int i = 0; i < count; ++i, p += 4) Store(p, mode ? Combine(Load(p), color, mode) : color);
  });
}

template <bool Equal>
int ScanRight(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x < 0) x = 0;
  int found = -1;
  if (x <= d.maxX)
    ForRun(d, x, y, d.maxX + 1 - x, [&](uint8_t* p, int first, int count) {
      for (int i = 0; i < count && found < 0; ++i, p += 4)
        if ((Load(p) == color) == Equal) found = x + first + i;
    });
  return found >= 0 ? found : std::max(x, d.maxX + 1);
}

template <bool Equal>
int ScanLeft(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x > d.maxX) x = d.maxX;
  for (; x >= 0; --x)
    if ((Load(Select(d, x, y)) == color) == Equal) return x;
  return -1;
}

}  // namespace

uint8_t* BANK32_address(const GFX_DC& dc, int x, int y, int* bank) {
  const uint32_t offset = uint32_t(y) * uint32_t(dc.bytesPerLine) + 4u * uint32_t(x);
  *bank = int(offset >> 16) + int(dc.bank);
  return dc.surface + (offset & 0xFFFF);
}

uint32_t BANK32_getPixel(int x, int y) { return Load(Select(GFX_currentDC, x, y)); }

void BANK32_putPixel(int x, int y) {
  const GFX_DC& d = GFX_currentDC;
  uint8_t* p = Select(d, x, y);
  Store(p, Combine(Load(p), d.colorValue, d.writeMode));
}

void BANK32_getImageLine(GFX_DC* dc, int y, int x1, int x2, void* buffer) {
  if (x2 <= x1) return;
  uint8_t* to = static_cast<uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) { std::memcpy(to + 4 * first, p, size_t(count) * 4); });
}

void BANK32_putImageLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer) {
  if (x2 <= x1) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) { std::memcpy(p, from + 4 * first, size_t(count) * 4); });
}

void BANK32_line(int x1, int y1, int x2, int y2) {
  const GFX_DC& d = GFX_currentDC;
  // Drawn from the left end, so a line covers the same pixels whichever way it is given.
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int x = x1, y = y1;
  if (dx >= dy) {  // x-major: one pixel per column
    int err = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i, x += sx) {
      uint8_t* p = Select(d, x, y);
      Store(p, Combine(Load(p), d.colorValue, d.writeMode));
      if (err > 0) y += sy, err -= 2 * dx;
      err += 2 * dy;
    }
  } else {  // y-major: one pixel per row
    int err = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i, y += sy) {
      uint8_t* p = Select(d, x, y);
      Store(p, Combine(Load(p), d.colorValue, d.writeMode));
      if (err > 0) x += sx, err -= 2 * dy;
      err += 2 * dx;
    }
  }
}

void BANK32_scanLine(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  if (d.penStyle != 0) {
    GFX_drvPatternScanLine(y, x1, x2);
    return;
  }
  if (x1 > x2) std::swap(x1, x2);
  FillRun(d, x1, y, x2 - x1, d.colorValue, d.writeMode & 3);
}

void BANK32_fillRect(int x1, int y1, int x2, int y2) {
  const GFX_DC& d = GFX_currentDC;
  if (x2 <= x1) return;
  const bool direct = (d.writeMode & 3) == 0 && d.penStyle == 0;
  for (int y = y1; y < y2; ++y) {
    if (direct) FillRun(d, x1, y, x2 - x1, d.colorValue, 0);
    else d.r.active.scanLine(y, x1, x2);
  }
}

void BANK32_drawScanList(int y, int count, const uint16_t* list) {
  const GFX_DC& d = GFX_currentDC;
  for (int i = 0; i < count; ++i, ++y) {
    int a = list[2 * i], b = list[2 * i + 1];
    if (a > b) std::swap(a, b);
    FillRun(d, a, y, b - a, d.colorValue, 0);
  }
}

void BANK32_putTransparentLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, uint32_t transparent) {
  if (x2 <= x1) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) {
    for (int i = 0; i < count; ++i, p += 4) {
      const uint32_t v = Load(from + 4 * (first + i));
      if (v != transparent) Store(p, v);
    }
  });
}

void BANK32_putLineWhereMatches(GFX_DC* dc, int y, int x1, int x2, const void* buffer, uint32_t match) {
  if (x2 <= x1) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) {
    for (int i = 0; i < count; ++i, p += 4)
      if (Load(p) == match) Store(p, Load(from + 4 * (first + i)));
  });
}

void BANK32_putDoubledLine(GFX_DC* dc, int y, int x, int count, const void* buffer) {
  if (count <= 0) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x, y, 2 * count, [&](uint8_t* p, int first, int n) {
    for (int i = 0; i < n; ++i, p += 4) Store(p, Load(from + 4 * ((first + i) / 2)));
  });
}

int BANK32_scanRightForColor(int x, int y, uint32_t color) { return ScanRight<true>(x, y, color); }
int BANK32_scanLeftForColor(int x, int y, uint32_t color) { return ScanLeft<true>(x, y, color); }
int BANK32_scanRightWhileColor(int x, int y, uint32_t color) { return ScanRight<false>(x, y, color); }
int BANK32_scanLeftWhileColor(int x, int y, uint32_t color) { return ScanLeft<false>(x, y, color); }
