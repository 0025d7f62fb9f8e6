// Loads and stores of packed pixels of 1 to 4 bytes, and the pixel layouts the packed drivers
// know, with packing of 8-bit red, green and blue into each.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "GFX/dc.h"

template <int B>
inline uint32_t PACK_load(const uint8_t* p) {
  if constexpr (B == 1) {
    return *p;
  } else if constexpr (B == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (B == 3) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  } else {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <int B>
inline void PACK_store(uint8_t* p, uint32_t v) {
  if constexpr (B == 1) {
    *p = uint8_t(v);
  } else if constexpr (B == 2) {
    uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
  } else if constexpr (B == 3) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// The pixel value mask of a depth of B bytes.
template <int B>
inline constexpr uint32_t PACK_pixelMask = B == 4 ? 0xFFFFFFFFu : (1u << (8 * B)) - 1;

// Names read from the high bits down; the 24-bit ones name the three bytes of the value.
enum class PACK_layout { ARGB, ABGR, RGBA, BGRA, RGB, BGR, L565, L555, Cube8 };

// The layout a context's depth and channel positions give; the 32-bit layout is chosen by the
// reserved and red positions, the 24-bit one by the red position.
PACK_layout PACK_layoutOf(const GFX_DC* dc);
PACK_layout PACK_layout32(const GFX_pixelFormat& format);
PACK_layout PACK_layout24(const GFX_pixelFormat& format);

// Red, green and blue bytes as a pixel of the layout (reserved byte 0; 16-bit forms truncate).
// Not for Cube8, which dithers.
constexpr uint32_t PACK_packRGB(PACK_layout layout, uint32_t r, uint32_t g, uint32_t b) {
  switch (layout) {
    case PACK_layout::ARGB:
    case PACK_layout::RGB: return r << 16 | g << 8 | b;
    case PACK_layout::ABGR:
    case PACK_layout::BGR: return b << 16 | g << 8 | r;
    case PACK_layout::RGBA: return r << 24 | g << 16 | b << 8;
    case PACK_layout::BGRA: return b << 24 | g << 16 | r << 8;
    case PACK_layout::L565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case PACK_layout::L555: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case PACK_layout::Cube8: break;
  }
  return 0;
}

// The red, green and blue bytes of a pixel (16-bit forms give the channel's top bits).
constexpr void PACK_unpackRGB(PACK_layout layout, uint32_t p, uint32_t& r, uint32_t& g, uint32_t& b) {
  switch (layout) {
    case PACK_layout::ARGB:
    case PACK_layout::RGB: r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255; return;
    case PACK_layout::ABGR:
    case PACK_layout::BGR: b = p >> 16 & 255, g = p >> 8 & 255, r = p & 255; return;
    case PACK_layout::RGBA: r = p >> 24, g = p >> 16 & 255, b = p >> 8 & 255; return;
    case PACK_layout::BGRA: b = p >> 24, g = p >> 16 & 255, r = p >> 8 & 255; return;
    case PACK_layout::L565: r = (p >> 11 & 31) << 3, g = (p >> 5 & 63) << 2, b = (p & 31) << 3; return;
    case PACK_layout::L555: r = (p >> 10 & 31) << 3, g = (p >> 5 & 31) << 3, b = (p & 31) << 3; return;
    case PACK_layout::Cube8: break;
  }
  r = g = b = 0;
}

// Address of pixel (x, y) of a context with B bytes per pixel.
template <int B>
inline uint8_t* PACK_pixelAt(const GFX_DC& dc, int x, int y) {
  return dc.surface + intptr_t(y) * dc.bytesPerLine + intptr_t(x) * B;
}

// The up-to-date record of a context: the current-context copy when dc is current.
inline GFX_DC& PACK_fresh(GFX_DC* dc) {
  return dc == &GFX_currentDC || GFX_isCurrentDC(dc) ? GFX_currentDC : *dc;
}

// Combines n bytes of src into dst by op: 0 copy, 3 XOR, 2 OR, anything else AND. Byte by
// byte gives the same result as per pixel for these operations.
inline void PACK_combineBytes(uint8_t* dst, const uint8_t* src, size_t n, int op) {
  switch (op) {
    case 0: std::memcpy(dst, src, n); break;
    case 3: for (size_t i = 0; i < n; ++i) dst[i] ^= src[i]; break;
    case 2: for (size_t i = 0; i < n; ++i) dst[i] |= src[i]; break;
    default: for (size_t i = 0; i < n; ++i) dst[i] &= src[i]; break;
  }
}

// A copy into a context's surface: destination-aligned word stores into a virtual linear frame
// buffer, else a plain copy.
void PACK_copyIntoSurface(const GFX_DC& dc, uint8_t* dst, const void* src, size_t n);

// The z-buffer entry of pixel (x, y), 16 or 32 bits, addressed from the top-left of `bounds`.
template <int ZBits>
struct PACK_zBuffer {
  using Entry = std::conditional_t<ZBits == 16, uint16_t, uint32_t>;
  static Entry* At(const GFX_DC& d, int x, int y) {
    return static_cast<Entry*>(d.zBuffer) + intptr_t(y - d.bounds.top) * d.zWidth + (x - d.bounds.left);
  }
  // Depths compare unsigned: the entry is replaced when the new depth is strictly greater.
  static bool Test(Entry* e, uint32_t depth) {
    const Entry z = Entry(depth);
    if (z <= *e) return false;
    *e = z;
    return true;
  }
};

// The depth step row's entry for device column x (the row is indexed from the bounds' left
// edge and holds only the columns the primitive covers).
template <int ZBits>
inline typename PACK_zBuffer<ZBits>::Entry PACK_zStepEntry(const GFX_DC& d, int x) {
  return static_cast<const typename PACK_zBuffer<ZBits>::Entry*>(d.zXTable)[x - d.bounds.left];
}
