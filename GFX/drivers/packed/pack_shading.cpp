// Styled lines and red-green-blue shaded lines and spans, optionally z-buffered, for every
// packed layout; 8-bit contexts dither the colours to the colour cube.
#include <algorithm>
#include <type_traits>

#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "GFX/drivers/packed/pixel_access.h"

namespace {

template <PACK_layout L>
constexpr int kBytes = L == PACK_layout::Cube8 ? 1
                       : (L == PACK_layout::L565 || L == PACK_layout::L555) ? 2
                       : (L == PACK_layout::RGB || L == PACK_layout::BGR)   ? 3
                                                                            : 4;

// Writes the 8.16 channels (only their bytes count) at p on row y.
template <PACK_layout L>
inline void PutRGB(uint8_t* p, int y, int32_t r, int32_t g, int32_t b) {
  const uint32_t rb = uint32_t(r) >> 16 & 255, gb = uint32_t(g) >> 16 & 255, bb = uint32_t(b) >> 16 & 255;
  if constexpr (L == PACK_layout::Cube8) *p = PACK8_ditherIndex(rb, gb, bb, reinterpret_cast<uintptr_t>(p), y);
  else PACK_store<kBytes<L>>(p, PACK_packRGB(L, rb, gb, bb));
}

template <int ZBits>
using ZBuffer = PACK_zBuffer<ZBits>;

// A channel or depth interpolated along a line: start, and the per-pixel step once the line
// has more than one pixel (a single-pixel line takes the start value).
struct Ramp {
  int64_t value, step;
  Ramp(int32_t from, int32_t to, const PACK_lineWalk& w)
      : value(from), step(w.count > 1 ? GFX_fixDiv(to - from, w.major) : 0) {}
};

enum class Shade { rgb, flatDither };

// The flat 8-bit dithered colour: `colorValue` as red, green and blue bytes, in 8.16.
void FlatChannels(int32_t& r, int32_t& g, int32_t& b) {
  const uint32_t c = GFX_currentDC.colorValue;
  r = int32_t((c >> 16 & 255) << 16);
  g = int32_t((c >> 8 & 255) << 16);
  b = int32_t((c & 255) << 16);
}

// Shaded line (a flat one has equal end colours), z-buffered with ZBits 16 or 32, or not (0).
template <PACK_layout L, int ZBits>
void Line(int32_t x1, int32_t y1, int32_t z1, int32_t r1, int32_t g1, int32_t b1, int32_t x2, int32_t y2,
          int32_t z2, int32_t r2, int32_t g2, int32_t b2) {
  const GFX_DC& d = GFX_currentDC;
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::rounded, false);
  Ramp r(r1, r2, w), g(g1, g2, w), b(b1, b2, w);
  // 16-bit buffers keep the depth shifted down by 15, stepped by the two-stage quotient; 32-bit
  // depths may span the whole range, so their step is taken in 64 bits.
  int64_t z = ZBits == 16 ? int64_t(z1 >> 15) : z1, dz = 0;
  if (w.count > 1) {
    if (ZBits == 16) dz = GFX_fixDivLarge(GFX_fixed(uint32_t(z2) - uint32_t(z1)), w.major) >> 15;
    else dz = (int64_t(z2) - z1) * 65536 / w.major;
  }
  for (int i = 0; i < w.count; ++i, w.step()) {
    uint8_t* p = PACK_pixelAt<kBytes<L>>(d, w.x, w.y);
    bool draw = true;
    if constexpr (ZBits != 0) draw = ZBuffer<ZBits>::Test(ZBuffer<ZBits>::At(d, w.x, w.y), uint32_t(z));
    if (draw) PutRGB<L>(p, w.y, int32_t(r.value), int32_t(g.value), int32_t(b.value));
    r.value += r.step;
    g.value += g.step;
    b.value += b.step;
    z += dz;
  }
}

// Shaded (or flat dithered) spans between the rasteriser's edges, `rasterLines` rows from
// `rasterY` down; the right end of each span is not drawn.
template <PACK_layout L, int ZBits, Shade S>
void ScanLines() {
  GFX_DC& d = GFX_currentDC;
  int32_t flatR = 0, flatG = 0, flatB = 0;
  if constexpr (S == Shade::flatDither) FlatChannels(flatR, flatG, flatB);
  for (; d.rasterLines > 0; --d.rasterLines) {
    int xa = GFX_fixRound(d.rasterXA), xb = GFX_fixRound(d.rasterXB);
    int32_t r0 = d.rasterRA, g0 = d.rasterGA, b0 = d.rasterBA;
    int32_t r1 = d.rasterRB, g1 = d.rasterGB, b1 = d.rasterBB;
    int x = xa, w = xb - xa;
    if (w < 0) {
      x = xb;
      w = xa - xb;
      std::swap(r0, r1);
      std::swap(g0, g1);
      std::swap(b0, b1);
    }
    if (S == Shade::flatDither) r0 = flatR, g0 = flatG, b0 = flatB, r1 = flatR, g1 = flatG, b1 = flatB;
    if (w != 0) {
      const GFX_fixed span = GFX_toFix(w + 1);
      const int64_t dr = GFX_fixDiv(r1 - r0, span), dg = GFX_fixDiv(g1 - g0, span), db = GFX_fixDiv(b1 - b0, span);
      int64_t r = r0, g = g0, b = b0;
      uint8_t* p = PACK_pixelAt<kBytes<L>>(d, x, d.rasterY);
      for (int i = 0; i < w; ++i, p += kBytes<L>, r += dr, g += dg, b += db) {
        if constexpr (ZBits != 0) {
          using Entry = typename ZBuffer<ZBits>::Entry;
          const Entry offset = PACK_zStepEntry<ZBits>(d, x + i);
          const uint32_t depth = ZBits == 16 ? (uint32_t(d.rasterZ) >> 15) + offset : uint32_t(d.rasterZ) + offset;
          if (!ZBuffer<ZBits>::Test(ZBuffer<ZBits>::At(d, x + i, d.rasterY), depth)) continue;
        }
        PutRGB<L>(p, d.rasterY, int32_t(r), int32_t(g), int32_t(b));
      }
    }
    d.rasterXA += d.rasterDxA;
    d.rasterXB += d.rasterDxB;
    d.rasterRA += d.rasterDrA;
    d.rasterRB += d.rasterDrB;
    d.rasterGA += d.rasterDgA;
    d.rasterGB += d.rasterDgB;
    d.rasterBA += d.rasterDbA;
    d.rasterBB += d.rasterDbB;
    ++d.rasterY;
    if constexpr (ZBits != 0) d.rasterZ = int32_t(uint32_t(d.rasterZ) + uint32_t(d.rasterDzDy));  // wraps
  }
}

// Styled line: the mask carries a stop bit above the 16-bit style, so it repeats every 16
// pixels and the high zero bits of a style draw as gaps.
template <int B>
void StippleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  GFX_DC& d = GFX_currentDC;
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::rounded, false);
  const uint32_t style = (d.lineStyle & 0xFFFF) | 0x10000;
  uint32_t mask = style >> (d.lineStyleCount & 15);
  d.lineStyleCount += uint32_t(w.count);
  const uint32_t color = d.colorValue;
  for (int i = 0; i < w.count; ++i, w.step()) {
    if (mask & 1) PACK_store<B>(PACK_pixelAt<B>(d, w.x, w.y), color);
    mask >>= 1;
    if (mask == 1) mask = style;
  }
}

}  // namespace

void PACK32_stippleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { StippleLine<4>(x1, y1, x2, y2); }
void PACK24_stippleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { StippleLine<3>(x1, y1, x2, y2); }
void PACK16_stippleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { StippleLine<2>(x1, y1, x2, y2); }
void PACK8_stippleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { StippleLine<1>(x1, y1, x2, y2); }

#define PACK_LAYOUT_ARGB PACK_layout::ARGB
#define PACK_LAYOUT_ABGR PACK_layout::ABGR
#define PACK_LAYOUT_RGBA PACK_layout::RGBA
#define PACK_LAYOUT_BGRA PACK_layout::BGRA
#define PACK_LAYOUT_RGB PACK_layout::RGB
#define PACK_LAYOUT_BGR PACK_layout::BGR
#define PACK_LAYOUT_565 PACK_layout::L565
#define PACK_LAYOUT_555 PACK_layout::L555
#define PACK_LAYOUT_ PACK_layout::Cube8

#define PACK_SHADED_DEFINITIONS(D, L)                                                              \
  void D##_rgbLine##L(int32_t x1, int32_t y1, int32_t r1, int32_t g1, int32_t b1, int32_t x2,      \
                      int32_t y2, int32_t r2, int32_t g2, int32_t b2) {                            \
    Line<PACK_LAYOUT_##L, 0>(x1, y1, 0, r1, g1, b1, x2, y2, 0, r2, g2, b2);            \
  }                                                                                                \
  void D##_rgbScanLines##L() { ScanLines<PACK_LAYOUT_##L, 0, Shade::rgb>(); }                      \
  void D##_rgbzLine16##L(int32_t x1, int32_t y1, int32_t z1, int32_t r1, int32_t g1, int32_t b1,   \
                         int32_t x2, int32_t y2, int32_t z2, int32_t r2, int32_t g2, int32_t b2) { \
    Line<PACK_LAYOUT_##L, 16>(x1, y1, z1, r1, g1, b1, x2, y2, z2, r2, g2, b2);         \
  }                                                                                                \
  void D##_rgbzLine32##L(int32_t x1, int32_t y1, int32_t z1, int32_t r1, int32_t g1, int32_t b1,   \
                         int32_t x2, int32_t y2, int32_t z2, int32_t r2, int32_t g2, int32_t b2) { \
    Line<PACK_LAYOUT_##L, 32>(x1, y1, z1, r1, g1, b1, x2, y2, z2, r2, g2, b2);         \
  }                                                                                                \
  void D##_rgbzScanLines16##L() { ScanLines<PACK_LAYOUT_##L, 16, Shade::rgb>(); }                  \
  void D##_rgbzScanLines32##L() { ScanLines<PACK_LAYOUT_##L, 32, Shade::rgb>(); }
PACK_SHADED_LAYOUTS(PACK_SHADED_DEFINITIONS)
#undef PACK_SHADED_DEFINITIONS

void PACK8_zDitherLine16(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  int32_t r, g, b;
  FlatChannels(r, g, b);
  Line<PACK_layout::Cube8, 16>(x1, y1, z1, r, g, b, x2, y2, z2, r, g, b);
}

void PACK8_zDitherLine32(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  int32_t r, g, b;
  FlatChannels(r, g, b);
  Line<PACK_layout::Cube8, 32>(x1, y1, z1, r, g, b, x2, y2, z2, r, g, b);
}

void PACK8_zDitherScanLines16() { ScanLines<PACK_layout::Cube8, 16, Shade::flatDither>(); }
void PACK8_zDitherScanLines32() { ScanLines<PACK_layout::Cube8, 32, Shade::flatDither>(); }
