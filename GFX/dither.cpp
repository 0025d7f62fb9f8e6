/*
 * Reduces true-colour pixels to a 6 x 6 x 6 colour cube or to 15- and 16-bit pixels by ordered
 * dithering. Each channel splits into a level and a remainder, and the level goes up by one where
 * the remainder exceeds a matrix threshold picked by position. The image converters share one row
 * loop and differ in how they unpack a pixel; the loop maps each cube index through the palette
 * table and hands finished rows to the DC. The split tables are constant, but the palette table is
 * shared state that a request for another palette overwrites.
 */
#include "GFX/dither.h"

#include <algorithm>
#include <array>

#include "GFX/dc.h"
#include "GFX/palette.h"
#include "GFX/row_buffer.h"

namespace {

constexpr GFX_ditherTableSet MakeTables() {
  GFX_ditherTableSet t{};
  for (int c = 0; c < 256; ++c) {
    // 255 / 51 is exactly 5 with remainder 0, so the top level never steps up to 6 and needs no
    // special case.
    t.level6[c] = uint8_t(c / 51);
    t.rem6[c] = uint8_t(c % 51);
    t.level5[c] = uint8_t(c >> 3);
    // From 249 on the level is already 31, so the remainder is zeroed: a step up would give 32,
    // which does not fit five bits.
    t.rem5[c] = uint8_t(c >= 249 ? 0 : c & 7);
    t.level6bit[c] = uint8_t(c >> 2);
    t.rem6bit[c] = uint8_t(c >= 253 ? 0 : c & 3);
  }
  for (int k = 0; k < 6; ++k) {
    t.mul6[k] = uint8_t(6 * k);
    t.mul36[k] = uint8_t(36 * k);
  }
  // Thresholds and remainders both run from 0 to 50, so a remainder of 0 never raises a level and
  // one of 50 raises it in every cell but the one holding 50.
  const uint8_t m8[8][8] = {
      {0, 38, 9, 47, 2, 40, 11, 50},    {25, 12, 35, 22, 27, 15, 37, 24}, {6, 44, 3, 41, 8, 47, 5, 43},
      {31, 19, 28, 15, 34, 21, 31, 18}, {1, 39, 11, 49, 0, 39, 10, 48},   {27, 14, 36, 23, 26, 13, 35, 23},
      {7, 46, 4, 43, 7, 45, 3, 42},     {33, 20, 30, 17, 32, 19, 29, 16},
  };
  const uint8_t m4[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t.matrix8[y][x] = m8[y][x];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t.matrix4[y][x] = m4[y][x];
  return t;
}

// Reads the pixel at p as r, g, b.
using Unpack = void (*)(const uint8_t* p, int& r, int& g, int& b);

// Each five-bit field lands in the top of its byte with the low three bits zero, so 31 becomes
// 248.
void Unpack15(const uint8_t* p, int& r, int& g, int& b) {
  unsigned w = p[0] | unsigned(p[1]) << 8;
  r = (w >> 7) & 0xF8;
  g = (w >> 2) & 0xF8;
  b = (w << 3) & 0xF8;
}
void Unpack16(const uint8_t* p, int& r, int& g, int& b) {
  unsigned w = p[0] | unsigned(p[1]) << 8;
  r = (w >> 8) & 0xF8;
  g = (w >> 3) & 0xFC;
  b = (w << 3) & 0xF8;
}
void Unpack24(const uint8_t* p, int& r, int& g, int& b) {
  r = p[2];
  g = p[1];
  b = p[0];
}
void Unpack24Rev(const uint8_t* p, int& r, int& g, int& b) {
  r = p[0];
  g = p[1];
  b = p[2];
}

void DitherRows(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                const void* src, int pitch, int bytesPerPixel, Unpack unpack) {
  const int width = right - left;
  if (width <= 0 || bottom <= top) return;
  GFX_rowBuffer row{size_t(width)};
  if (!row.data()) return;
  const uint8_t* shown = GFX_cubeOnPalette(GFX_recordOf(dc)->palette);
  // Both products are computed as intptr_t, so a large image does not overflow int and a negative
  // pitch walks backwards through memory.
  const uint8_t* line = static_cast<const uint8_t*>(src) + intptr_t(top) * pitch + intptr_t(left) * bytesPerPixel;
  for (int y = top; y < bottom; ++y, line += pitch) {
    const int dy = dstY + (y - top);
    const uint8_t* p = line;
    for (int x = 0; x < width; ++x, p += bytesPerPixel) {
      int r, g, b;
      unpack(p, r, g, b);
      row.data()[x] = shown[GFX_ditherPixel8(x, dy, r, g, b)];
    }
    dc->r.dev.putScanLine(dc, dy, dstX, dstX + width, row.data(), 0, op);
  }
}

}  // namespace

const GFX_ditherTableSet GFX_ditherTables = MakeTables();

namespace {

constexpr std::array<uint8_t, 256> kIdentity = [] {
  std::array<uint8_t, 256> a{};
  for (int i = 0; i < 256; ++i) a[size_t(i)] = uint8_t(i);
  return a;
}();

// The table of the last palette asked for.
struct CubeOnPalette {
  bool valid = false;
  uint32_t palette[256];
  uint8_t index[256];
} g_shown;

}  // namespace

const uint8_t* GFX_cubeOnPalette(const uint32_t* palette) {
  if (!palette || std::all_of(palette, palette + 256, [](uint32_t e) { return (e & 0xFFFFFF) == 0; }))
    return kIdentity.data();
  CubeOnPalette& t = g_shown;
  // Compares contents, not the pointer, so a palette edited in place gets a new table.
  if (t.valid && std::equal(palette, palette + 256, t.palette)) return t.index;
  std::copy(palette, palette + 256, t.palette);
  std::copy(kIdentity.begin(), kIdentity.end(), t.index);
  // Only the 216 cube indexes can be remapped; the entries around them stay themselves. For i =
  // 120, k is 100, which gives levels 4, 4, 2 and the colour (204, 204, 102).
  for (int i = GFX_cubeBase; i < GFX_cubeBase + 216; ++i) {
    const int k = i - GFX_cubeBase;
    const uint32_t cube = GFX_palEntry(51 * (k % 6), 51 * (k / 6 % 6), 51 * (k / 36));
    const uint32_t held = palette[i] & 0xFFFFFF;
    if (held != cube && held != GFX_defaultPalette8[i]) t.index[i] = uint8_t(GFX_nearestEntry(cube, palette, 256));
  }
  t.valid = true;
  return t.index;
}

uint8_t GFX_ditherPixel8(int x, int y, int r, int g, int b) {
  const GFX_ditherTableSet& t = GFX_ditherTables;
  const int d = t.matrix8[y & 7][x & 7];
  // At (0, 0) the threshold is 0, so (100, 200, 50) gives levels 2, 4, 1 and index 20 + 2 + 24 +
  // 36 = 82. The masks wrap a channel above 255 instead of clamping it.
  int lr = t.level6[r & 255] + (t.rem6[r & 255] > d);
  int lg = t.level6[g & 255] + (t.rem6[g & 255] > d);
  int lb = t.level6[b & 255] + (t.rem6[b & 255] > d);
  return uint8_t(GFX_cubeBase + lr + t.mul6[lg] + t.mul36[lb]);
}

namespace {
void Dither565(int x, int y, int r, int g, int b, int& lr, int& lg, int& lb, bool green6) {
  const GFX_ditherTableSet& t = GFX_ditherTables;
  const int d = t.matrix4[y & 3][x & 3];
  lr = t.level5[r & 255] + (t.rem5[r & 255] > d);
  lb = t.level5[b & 255] + (t.rem5[b & 255] > d);
  // Six-bit green has remainders of 0 to 3, so the 0 to 7 threshold is halved to match.
  if (green6)
    lg = t.level6bit[g & 255] + (t.rem6bit[g & 255] > (d >> 1));
  else
    lg = t.level5[g & 255] + (t.rem5[g & 255] > d);
}
}  // namespace

uint16_t GFX_ditherPixel15(int x, int y, int r, int g, int b) {
  int lr, lg, lb;
  Dither565(x, y, r, g, b, lr, lg, lb, false);
  return uint16_t(lr << 10 | lg << 5 | lb);
}

uint16_t GFX_ditherPixel16(int x, int y, int r, int g, int b) {
  int lr, lg, lb;
  Dither565(x, y, r, g, b, lr, lg, lb, true);
  return uint16_t(lr << 11 | lg << 5 | lb);
}

void GFX_ditherLine15(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch) {
  DitherRows(dc, left, top, right, bottom, dstX, dstY, op, src, pitch, 2, Unpack15);
}
void GFX_ditherLine16(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch) {
  DitherRows(dc, left, top, right, bottom, dstX, dstY, op, src, pitch, 2, Unpack16);
}
void GFX_ditherLine24(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch) {
  DitherRows(dc, left, top, right, bottom, dstX, dstY, op, src, pitch, 3, Unpack24);
}
void GFX_ditherLine24Rev(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                         const void* src, int pitch) {
  DitherRows(dc, left, top, right, bottom, dstX, dstY, op, src, pitch, 3, Unpack24Rev);
}
void GFX_ditherLine32(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch) {
  // Steps 4 bytes a pixel but reads three, so the fourth byte has no effect.
  DitherRows(dc, left, top, right, bottom, dstX, dstY, op, src, pitch, 4, Unpack24Rev);
}
