/*
 * Draws triangles, lines and points under Direct3D render states into a colour buffer, with an
 * optional 16-bit Z-buffer. A triangle is first checked, culled or broken into points or edges;
 * what remains goes to the span loops or to a per-pixel float path, which shares its shading step
 * with lines and points. DepthTiles caches a least depth per block of the Z-buffer, so a triangle
 * hidden behind its whole box costs no pixel work. The cache is asked before a draw and told of
 * depth writes after it; otherwise later triangles would be judged by old depths.
 */
#include "platform/rerado/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rerado/format_tables.h"
#include "platform/rerado/raster_edges.h"
#include "platform/rerado/span_rasterizer.h"

namespace platform::rerado {
namespace {

// Interpolated values of a vertex, in a fixed order so that gradients are computed in a loop.
enum Attr { kZ, kQ, kU, kV, kA, kR, kG, kB, kSR, kSG, kSB, kFog, kAttrCount };

struct Values {
  float v[kAttrCount];
};

Values VertexValues(const D3DTLVERTEX& p, bool perspective) {
  Values out;
  const float q = p.rhw;
  out.v[kZ] = p.sz;
  out.v[kQ] = q;
  out.v[kU] = perspective ? p.tu * q : p.tu;
  out.v[kV] = perspective ? p.tv * q : p.tv;
  out.v[kA] = float((p.color >> 24) & 0xFF);
  out.v[kR] = float((p.color >> 16) & 0xFF);
  out.v[kG] = float((p.color >> 8) & 0xFF);
  out.v[kB] = float(p.color & 0xFF);
  out.v[kSR] = float((p.specular >> 16) & 0xFF);
  out.v[kSG] = float((p.specular >> 8) & 0xFF);
  out.v[kSB] = float(p.specular & 0xFF);
  // The top byte of the specular colour is the vertex fog factor, not an alpha; 255 means no fog.
  out.v[kFog] = float((p.specular >> 24) & 0xFF);
  return out;
}

// Rounds to the nearest of 65536 steps: 0.5 becomes 32768 and 1.0 becomes 65535. The clamp comes
// first so that the result fits 16 bits.
uint16_t DepthValue(float z) {
  z = std::clamp(z, 0.0f, 1.0f);
  return static_cast<uint16_t>(z * 65535.0f + 0.5f);
}

// Repeats a texture in both directions. The C++ remainder keeps the sign of i, so -1 with n = 8
// gives -1 and needs the added n to become 7. n must be positive.
int Wrap(int i, int n) {
  i %= n;
  return i < 0 ? i + n : i;
}

struct Texel {
  float a, r, g, b;
  bool keyed;
};

Texel Unpack(uint32_t argb, bool keyed) {
  return {float(argb >> 24), float((argb >> 16) & 0xFF), float((argb >> 8) & 0xFF), float(argb & 0xFF),
          keyed};
}

// u and v count whole textures, so 1.0 is one full width or height and anything beyond repeats.
// Texels are read as rows of exactly width entries, without a pitch.
Texel Sample(const RasterTexture& t, bool bilinear, float u, float v) {
  const float fu = u * float(t.width);
  const float fv = v * float(t.height);
  if (!bilinear) {
    const int x = Wrap(static_cast<int>(std::floor(fu)), t.width);
    const int y = Wrap(static_cast<int>(std::floor(fv)), t.height);
    const int i = y * t.width + x;
    return Unpack(t.argb[i], t.keyed[i] != 0);
  }
  // The colour key follows the nearest texel; colours are weighted from the four around.
  const int nx = Wrap(static_cast<int>(std::floor(fu)), t.width);
  const int ny = Wrap(static_cast<int>(std::floor(fv)), t.height);
  // Texel centres lie at half positions, so the shift makes a sample on a centre return that texel
  // alone. At fu = 1.5, su is 1.0 and wx 0: texel 1 only. At fu = 1.0, su is 0.5 and wx 0.5:
  // texels 0 and 1 in equal parts.
  const float su = fu - 0.5f;
  const float sv = fv - 0.5f;
  const float x0f = std::floor(su);
  const float y0f = std::floor(sv);
  const float wx = su - x0f;
  const float wy = sv - y0f;
  const int x0 = Wrap(static_cast<int>(x0f), t.width);
  const int y0 = Wrap(static_cast<int>(y0f), t.height);
  // The neighbour wraps as well: right of the last column comes column 0, so a repeated texture is
  // filtered across its seam.
  const int x1 = Wrap(x0 + 1, t.width);
  const int y1 = Wrap(y0 + 1, t.height);
  const Texel t00 = Unpack(t.argb[y0 * t.width + x0], false);
  const Texel t10 = Unpack(t.argb[y0 * t.width + x1], false);
  const Texel t01 = Unpack(t.argb[y1 * t.width + x0], false);
  const Texel t11 = Unpack(t.argb[y1 * t.width + x1], false);
  auto mix = [&](float c00, float c10, float c01, float c11) {
    const float top = c00 + (c10 - c00) * wx;
    const float bottom = c01 + (c11 - c01) * wx;
    return top + (bottom - top) * wy;
  };
  return {mix(t00.a, t10.a, t01.a, t11.a), mix(t00.r, t10.r, t01.r, t11.r), mix(t00.g, t10.g, t01.g, t11.g),
          mix(t00.b, t10.b, t01.b, t11.b), t.keyed[ny * t.width + nx] != 0};
}

// Gives a weight of 0..1 for source values of 0..255. The colour factors work per channel, so the
// caller passes the channel it is computing; a factor not listed weighs as one.
float BlendFactor(int factor, float srcAlpha, float srcChannel) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0.0f;
    case D3DBLEND_ONE: return 1.0f;
    case D3DBLEND_SRCCOLOR: return srcChannel / 255.0f;
    case D3DBLEND_INVSRCCOLOR: return 1.0f - srcChannel / 255.0f;
    case D3DBLEND_SRCALPHA: return srcAlpha / 255.0f;
    case D3DBLEND_INVSRCALPHA: return 1.0f - srcAlpha / 255.0f;
    default: return 1.0f;
  }
}

// Clamping before the half is added keeps each channel within its byte: 300 is cut to 255, and
// 255.5 truncates to 255.
uint32_t Pack(float a, float r, float g, float b) {
  auto c = [](float x) { return static_cast<uint32_t>(std::clamp(x, 0.0f, 255.0f) + 0.5f); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Shades one pixel from interpolated values; false when the colour key or depth test drops it.
bool ShadePixel(const RasterTarget& target, const RasterTexture* texture, const RasterState& s, int x, int y,
                const float* v) {
  // Stays null when depth is off or there is no Z-buffer. The write at the end tests this pointer,
  // so zWrite has no effect without zEnable.
  uint16_t* zp = nullptr;
  uint16_t z = 0;
  if (s.zEnable && target.z) {
    // zPitch counts bytes, so the row is found through a byte pointer before x is added in 16-bit
    // steps.
    zp = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target.z) + y * target.zPitch) + x;
    z = DepthValue(v[kZ]);
    if (!DepthPasses(s.zFunc, z, *zp)) return false;
  }
  const float q = v[kQ];
  float a = v[kA], r = v[kR], g = v[kG], b = v[kB];
  if (texture) {
    float u = v[kU], tv = v[kV];
    // Undoes the multiplication by rhw done in VertexValues. A q of zero cannot be divided by, and
    // the stored products are then used as they are.
    if (s.perspective && q != 0.0f) {
      u /= q;
      tv /= q;
    }
    const Texel t = Sample(*texture, s.bilinear, u, tv);
    if (s.colorKeyEnable && t.keyed) return false;
    // A texture without alpha counts as fully opaque, so the alpha and mask modes below need no
    // case of their own for it.
    const float ta = texture->hasAlpha ? t.a : 255.0f;
    switch (s.mapBlend) {
      case D3DTBLEND_DECAL:
      case D3DTBLEND_COPY:
        r = t.r, g = t.g, b = t.b, a = ta;
        break;
      case D3DTBLEND_DECALALPHA: {
        // Texel alpha moves the colour from the vertex's to the texel's and leaves the vertex
        // alpha alone: with alpha 51, k is 0.2, and red 100 under texel red 200 becomes 120.
        const float k = ta / 255.0f;
        r = r + (t.r - r) * k, g = g + (t.g - g) * k, b = b + (t.b - b) * k;
        break;
      }
      case D3DTBLEND_MODULATEALPHA:
        r = r * t.r / 255.0f, g = g * t.g / 255.0f, b = b * t.b / 255.0f, a = a * ta / 255.0f;
        break;
      case D3DTBLEND_DECALMASK:
        r = t.r, g = t.g, b = t.b;
        // The mask works through alpha only. The pixel is still written, depth included, and
        // disappears only if the blend factors weigh by source alpha.
        if (ta < 128.0f) a = 0.0f;
        break;
      case D3DTBLEND_MODULATEMASK:
        r = r * t.r / 255.0f, g = g * t.g / 255.0f, b = b * t.b / 255.0f;
        if (ta < 128.0f) a = 0.0f;
        break;
      case D3DTBLEND_ADD:
        r += t.r, g += t.g, b += t.b;
        break;
      case D3DTBLEND_MODULATE:
      default:
        r = r * t.r / 255.0f, g = g * t.g / 255.0f, b = b * t.b / 255.0f;
        // Here texel alpha replaces the vertex alpha, whereas MODULATEALPHA multiplies the two.
        // Modes without a case of their own land here too.
        if (texture->hasAlpha) a = ta;
        break;
    }
  }
  // Specular is added after texturing, so the texture does not tint the highlight.
  if (s.specularEnable) r += v[kSR], g += v[kSG], b += v[kSB];
  // Sums are cut before fog mixes them. A red of 400 half fogged towards black gives 127.5 this
  // way; uncut it would give 200 and the fog would look too weak.
  r = std::min(r, 255.0f), g = std::min(g, 255.0f), b = std::min(b, 255.0f);
  if (s.fogEnable) {
    // A factor of 1 keeps the colour and 0 gives pure fog. Table fog needs the eye distance, which
    // is 1 / q; a q of zero or below counts as extremely far away.
    const float f = s.fogTableMode == D3DFOG_NONE ? v[kFog] / 255.0f
                                                   : TableFogFactor(s, q > 0.0f ? 1.0f / q : 1e30f);
    const float fr = float((s.fogColor >> 16) & 0xFF), fg = float((s.fogColor >> 8) & 0xFF),
                fb = float(s.fogColor & 0xFF);
    r = fr + (r - fr) * f, g = fg + (g - fg) * f, b = fb + (b - fb) * f;
  }
  uint8_t* p = target.pixels + y * target.pitch + x * (target.codec.bits() / 8);
  if (s.blendEnable) {
    const uint32_t d = target.codec.Decode(ReadRaw(p, target.codec.bits()));
    const float dr = float((d >> 16) & 0xFF), dg = float((d >> 8) & 0xFF), db = float(d & 0xFF);
    // Both factors are taken from the channel's value before the assignment, and each channel
    // depends only on itself and alpha. With SRCALPHA and INVSRCALPHA at alpha 51, source 200 over
    // 100 gives 40 + 80 = 120. Sums above 255 are cut in Pack.
    r = r * BlendFactor(s.srcBlend, a, r) + dr * BlendFactor(s.destBlend, a, r);
    g = g * BlendFactor(s.srcBlend, a, g) + dg * BlendFactor(s.destBlend, a, g);
    b = b * BlendFactor(s.srcBlend, a, b) + db * BlendFactor(s.destBlend, a, b);
  }
  // Alpha is stored as the source's own; the blend above covers colour only.
  WriteRaw(p, target.codec.bits(), target.codec.Encode(Pack(a, r, g, b)));
  // The depth waits until here because the colour key may still drop a pixel that passed the depth
  // test; a hole in a keyed texture must leave the old depth in place.
  if (zp && s.zWrite) *zp = z;
  return true;
}

// Positions become areas and integer pixel coordinates, and converting NaN or infinity to int is
// undefined, so such vertices are turned away before any of that.
bool Finite(const D3DTLVERTEX& p) { return std::isfinite(p.sx) && std::isfinite(p.sy); }

bool Usable(const RasterTarget& t) {
  return t.pixels && t.width > 0 && t.height > 0 && (t.codec.bits() == 16 || t.codec.bits() == 32);
}

// What a triangle's draw starts with: nothing for an unusable target, bad vertices, no area or a
// culled side; the vertices or edges for the point and wireframe fill modes. True when the
// filled triangle remains to be drawn; *drawn holds the pixels written so far.
bool FilledTriangleLeft(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                        const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, float* area,
                        long* drawn) {
  *drawn = 0;
  if (!Usable(target) || !Finite(a) || !Finite(b) || !Finite(c)) return false;
  *area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
  // This is twice the signed area: (0,0), (10,0), (0,10) gives 100. The gradients divide by it, so
  // zero must stop here, as must an overflow from finite but huge coordinates.
  if (!(*area != 0.0f) || !std::isfinite(*area)) return false;
  // Screen y grows downward: a positive area is clockwise on screen.
  if ((s.cullMode == D3DCULL_CCW && *area < 0) || (s.cullMode == D3DCULL_CW && *area > 0)) return false;
  // Reached after culling, so a culled side shows no points or edges either.
  if (s.fillMode == D3DFILL_POINT) {
    *drawn = DrawPoint(target, texture, s, a) + DrawPoint(target, texture, s, b) + DrawPoint(target, texture, s, c);
    return false;
  }
  // Each edge leaves out its end pixel, which is where the next edge of the loop starts, so the
  // corners are not blended twice.
  if (s.fillMode == D3DFILL_WIREFRAME) {
    *drawn = DrawLine(target, texture, s, a, b) + DrawLine(target, texture, s, b, c) + DrawLine(target, texture, s, c, a);
    return false;
  }
  return true;
}

// The pixels a draw between the given corners may reach: the box around them and a pixel more
// each way, within the target (x0 .. x1 - 1, y0 .. y1 - 1). Truncation, not ceil (a call
// without SSE4.1), with a pixel to spare.
struct PixelBox {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
PixelBox BoxAround(const RasterTarget& t, std::initializer_list<const D3DTLVERTEX*> corners) {
  // The inverted start values let the first corner set all four sides. On a target 640 wide,
  // corners at 10.7 and 20.2 give x0 = 9 and x1 = 22, that is pixels 9 to 21.
  float left = HUGE_VALF, right = -HUGE_VALF, top = HUGE_VALF, bottom = -HUGE_VALF;
  for (const D3DTLVERTEX* p : corners) {
    left = std::min(left, p->sx), right = std::max(right, p->sx);
    top = std::min(top, p->sy), bottom = std::max(bottom, p->sy);
  }
  // v held to -2 .. limit + 2 (NaN to -2) and truncated: within a pixel of v there.
  auto whole = [](float v, int limit) {
    // Holding v first keeps the conversion to int in range. A shape wholly at x = 1e9 on a 640
    // wide target gives x0 = 641 and x1 = 640, which the tile methods treat as empty.
    const float high = float(limit) + 2.0f;
    return int(v > -2.0f ? (v < high ? v : high) : -2.0f);
  };
  return {std::max(whole(left, t.width) - 1, 0), std::min(whole(right, t.width) + 2, t.width),
          std::max(whole(top, t.height) - 1, 0), std::min(whole(bottom, t.height) + 2, t.height)};
}

// Whether the target keeps tiles of the Z-buffer that the state tests or writes.
bool TilesKept(const RasterTarget& t, const RasterState& s) { return t.depthTiles && t.z && s.zEnable; }

// Whether a triangle tested greater-or-equal lies wholly behind the depths its target's tiles
// hold: the tiles reaching its box hold only depths above its pixels'.
bool HiddenByDepthTiles(const RasterTarget& t, const RasterState& s, const D3DTLVERTEX& a, const D3DTLVERTEX& b,
                        const D3DTLVERTEX& c, const PixelBox& box) {
  // Under this test larger depths are nearer, so a pixel below the least stored depth must fail.
  // The kept minimum proves nothing of the kind for other tests.
  if (s.zFunc != D3DCMP_GREATEREQUAL) return false;
  const int limit = DepthTiles::LimitBehind(a, b, c);
  return limit >= 0 && t.depthTiles->AllAbove(box.x0, box.x1, box.y0, box.y1, uint16_t(limit));
}

// After a draw of `drawn` pixels within the box: the tiles there are taken anew where it may
// have written depths (a pixel's depth is written with its colour); where it wrote only depths
// that passed a greater-or-equal or greater test, only when their least kept is no answer.
void DepthsWritten(const RasterTarget& t, const RasterState& s, long drawn, const PixelBox& box) {
  // With no pixel drawn or depth writes off, the Z-buffer is unchanged and the tiles keep their
  // answers.
  if (!(drawn > 0 && s.zWrite)) return;
  if (s.zFunc == D3DCMP_GREATEREQUAL || s.zFunc == D3DCMP_GREATER)
    t.depthTiles->Raised(box.x0, box.x1, box.y0, box.y1);
  else
    t.depthTiles->Written(box.x0, box.x1, box.y0, box.y1);
}

}  // namespace

// Costs only this comparison when nothing changed, so it can be called ahead of each draw. The
// generation is what reveals new contents in a buffer whose address and size stayed the same.
void DepthTiles::Fit(const uint16_t* z, int zPitch, int width, int height, uint64_t generation) {
  if (z == z_ && zPitch == zPitch_ && width == width_ && height == height_ && generation == generation_) return;
  z_ = z, zPitch_ = zPitch, width_ = std::max(width, 0), height_ = std::max(height, 0), generation_ = generation;
  // Rounded up, so a partial tile at the right border gets a column: width 650 gives 41 columns,
  // the last 10 pixels wide.
  columns_ = (width_ + kWidth - 1) / kWidth;
  const size_t tiles = size_t(columns_) * size_t((height_ + kHeight - 1) / kHeight);
  least_.assign(tiles, 0);
  state_.assign(tiles, kStale);
}

void DepthTiles::Written(int x0, int x1, int y0, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  // x1 is exclusive, hence the 1 taken off: pixels 0 to 31 (x1 = 32) touch tiles 0 and 1, and x1 =
  // 33 brings in tile 2.
  const int tx0 = x0 / kWidth, tx1 = (x1 - 1) / kWidth;
  for (int ty = y0 / kHeight; ty <= (y1 - 1) / kHeight; ++ty)
    std::memset(&state_[size_t(ty) * size_t(columns_) + size_t(tx0)], kStale, size_t(tx1 - tx0 + 1));
}

void DepthTiles::Raised(int x0, int x1, int y0, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int tx0 = x0 / kWidth, tx1 = (x1 - 1) / kWidth;
  for (int ty = y0 / kHeight; ty <= (y1 - 1) / kHeight; ++ty) {
    uint8_t* state = &state_[size_t(ty) * size_t(columns_)];
    // The state values are chosen for this OR: kFresh 0 becomes 1, kLoose 1 stays 1 and kStale 3
    // stays 3. Renumbering them would break it.
    for (int tx = tx0; tx <= tx1; ++tx) state[tx] |= kLoose;  // a stale tile stays stale
  }
}

void DepthTiles::Filled(int x0, int x1, int y0, int y1, uint16_t value) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int tx0 = x0 / kWidth, tx1 = (x1 - 1) / kWidth;
  for (int ty = y0 / kHeight; ty <= (y1 - 1) / kHeight; ++ty) {
    // A tile cut off by the target's border is whole when the block reaches that border. At height
    // 100, tile row 12 holds rows 96 to 99, so y1 = 100 covers it although the full tile would end
    // at 104.
    const bool rowsWhole = ty * kHeight >= y0 && std::min((ty + 1) * kHeight, height_) <= y1;
    for (int tx = tx0; tx <= tx1; ++tx) {
      const size_t i = size_t(ty) * size_t(columns_) + size_t(tx);
      const bool whole = rowsWhole && tx * kWidth >= x0 && std::min((tx + 1) * kWidth, width_) <= x1;
      // A whole tile's minimum is known without reading the buffer. In a partly filled one the
      // untouched pixels may be lower than the new value, so it has to be read again.
      if (whole)
        least_[i] = value, state_[i] = kFresh;
      else
        state_[i] = kStale;
    }
  }
}

int DepthTiles::LimitBehind(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
  float nearest = 0;
  for (const D3DTLVERTEX* p : {&a, &b, &c}) {
    // Written as a negated range so that NaN is refused too.
    if (!(p->sz >= 0.0f && p->sz <= 1.0f)) return -1;
    nearest = std::max(nearest, p->sz);
  }
  // The greatest sz is the nearest corner. For 0.25 the depth is 16384 and the limit 16385, so
  // tiles must hold 16386 or more to hide the triangle.
  const int limit = int(double(nearest) * 65535.0 + 0.5) + 1;
  // No 16-bit depth lies above 65535, so a limit there could not be met and the question is not
  // worth asking.
  return limit < 65535 ? limit : -1;
}

// False means "not shown to be hidden": an empty block or a missing Z-buffer gives it as well, and
// the caller then goes on to draw.
bool DepthTiles::AllAbove(int x0, int x1, int y0, int y1, uint16_t limit) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1 || !z_) return false;
  for (int ty = y0 / kHeight; ty <= (y1 - 1) / kHeight; ++ty)
    if (FirstNotAbove(ty, x0 / kWidth, (x1 - 1) / kWidth, limit) >= 0) return false;
  return true;
}

int DepthTiles::FirstNotAbove(int ty, int tx0, int tx1, uint16_t limit) {
  for (int tx = tx0; tx <= tx1; ++tx) {
    const size_t i = size_t(ty) * size_t(columns_) + size_t(tx);
    if (least_[i] > limit && state_[i] != kStale) continue;  // a least at or below the depths answers
    // Reads the Z-buffer only when the kept value cannot settle it. With limit 500, a loose least
    // of 300 is taken again; if the depths have since risen to 700 or more, the tile passes and is
    // fresh for later calls.
    if (state_[i] != kFresh) least_[i] = Least(tx, ty), state_[i] = kFresh;
    if (least_[i] <= limit) return tx;
  }
  return -1;
}

bool DepthTiles::RowAbove(int y, int x0, int x1, uint16_t limit, RowAnswers* known) {
  x0 = std::max(x0, 0), x1 = std::min(x1, width_);
  if (x0 >= x1 || y < 0 || y >= height_ || !z_) return false;
  const int ty = y / kHeight, tx0 = x0 / kWidth, tx1 = (x1 - 1) / kWidth;
  // The remaining members fall back to their defaults, an empty run and no failing tile, so
  // nothing from another tile row is reused.
  if (known->tileRow != ty) *known = RowAnswers{ty};
  // The tile's depths may have risen since it failed, through the triangle's own pixels. The
  // remembered answer then errs towards false, which claims nothing about the row being hidden.
  if (known->notAbove >= tx0 && known->notAbove <= tx1) return false;
  if (known->aboveFrom <= tx0 && tx1 <= known->aboveTo) return true;
  const int found = FirstNotAbove(ty, tx0, tx1, limit);
  if (found >= 0) {
    known->notAbove = found;
    return false;
  }
  // Runs are joined only where they overlap or touch, since a gap between them was not tested.
  // After 3..5, a run 6..8 makes 3..8, but 7..9 replaces it because tile 6 is unknown.
  if (known->aboveFrom > known->aboveTo || tx1 < known->aboveFrom - 1 || tx0 > known->aboveTo + 1)
    known->aboveFrom = tx0, known->aboveTo = tx1;  // the new run, where it does not meet the one known
  else
    known->aboveFrom = std::min(known->aboveFrom, tx0), known->aboveTo = std::max(known->aboveTo, tx1);
  return true;
}

uint16_t DepthTiles::Least(int tx, int ty) const {
  // Tiles at the right and bottom borders are cut to the target, so nothing outside its width and
  // height is read.
  const int x0 = tx * kWidth, x1 = std::min(x0 + kWidth, width_);
  const int y0 = ty * kHeight, y1 = std::min(y0 + kHeight, height_);
  auto row = [&](int y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(z_) + size_t(y) * size_t(zPitch_));
  };
#if defined(__SSE2__)
  static_assert(kWidth == 16);  // a row of a tile is two loads of eight
  // Only full-width tiles take this way: two loads of eight would run past the target's width in a
  // narrower one, which the plain loop below handles.
  if (x1 - x0 == kWidth) {
    // min of unsigned 16-bit lanes: a - (a - b, saturated at 0)
    auto least = [](__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); };
    // Four minima side by side, each over one half of every other row: a single chain would
    // wait on each step.
    const __m128i none = _mm_set1_epi16(-1);
    // All bits set is 65535 in each lane, the value that leaves a minimum unchanged.
    __m128i a = none, b = none, c = none, d = none;
    auto load = [&](int y, int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row(y) + x0) + k); };
    int y = y0;
    for (; y + 1 < y1; y += 2) {
      a = least(a, load(y, 0)), b = least(b, load(y, 1));
      c = least(c, load(y + 1, 0)), d = least(d, load(y + 1, 1));
    }
    // A tile cut by the bottom border can have an odd number of rows, which leaves one for this
    // step.
    if (y < y1) a = least(a, load(y, 0)), b = least(b, load(y, 1));
    __m128i m = least(least(a, b), least(c, d));
    // Folds eight lanes into one: shifting by 8, 4 and 2 bytes brings four, two and one lanes down
    // onto the lowest. The zeros shifted in reach upper lanes only, and just the lowest 16 bits
    // are returned.
    m = least(m, _mm_srli_si128(m, 8));
    m = least(m, _mm_srli_si128(m, 4));
    m = least(m, _mm_srli_si128(m, 2));
    return uint16_t(_mm_cvtsi128_si32(m));
  }
#endif
  uint16_t m = 0xFFFF;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) m = std::min(m, row(y)[x]);
  return m;
}

float TableFogFactor(const RasterState& s, float w) {
  float f = 1.0f;
  switch (s.fogTableMode) {
    case D3DFOG_EXP: f = std::exp(-s.fogTableDensity * w); break;
    case D3DFOG_EXP2: {
      const float dw = s.fogTableDensity * w;
      f = std::exp(-dw * dw);
      break;
    }
    case D3DFOG_LINEAR:
      // Falls from 1 at the start to 0 at the end: with start 10 and end 50, a distance of 20
      // gives 30 / 40 = 0.75. Equal start and end would divide by zero and count as no fog.
      f = s.fogTableEnd == s.fogTableStart ? 1.0f : (s.fogTableEnd - w) / (s.fogTableEnd - s.fogTableStart);
      break;
    default: break;
  }
  return std::clamp(f, 0.0f, 1.0f);
}

bool ReferenceRasterWanted() {
  // The environment is read once, at the first call; changing the variable later in the run has no
  // effect.
  static const bool wanted = [] {
    const char* value = std::getenv("QUARN_RASTER");
    return value && std::strcmp(value, "reference") == 0;
  }();
  return wanted;
}

long DrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                  const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
  float area = 0;
  long drawn = 0;
  if (!FilledTriangleLeft(target, texture, s, a, b, c, &area, &drawn)) return drawn;
  // The reference path repeats the checks above, which is harmless: only a solid triangle gets
  // this far, so no points or edges are drawn twice. It also reports its depth writes to the tiles
  // itself.
  if (!TablesFor(target.codec).usable || ReferenceRasterWanted()) return ReferenceDrawTriangle(target, texture, s, a, b, c);
  if (!TilesKept(target, s)) return DrawTriangleSpans(target, texture, s, a, b, c, area);
  const PixelBox box = BoxAround(target, {&a, &b, &c});
  if (HiddenByDepthTiles(target, s, a, b, c, box)) return 0;
  drawn = DrawTriangleSpans(target, texture, s, a, b, c, area);
  // Must follow the draw, because it needs the pixel count and because a tile read before the
  // writes would keep old depths.
  DepthsWritten(target, s, drawn, box);
  return drawn;
}

long ReferenceDrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                           const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
  float area = 0;
  long drawn = 0;
  if (!FilledTriangleLeft(target, texture, s, a, b, c, &area, &drawn)) return drawn;

  const Values va = VertexValues(a, s.perspective), vb = VertexValues(b, s.perspective),
               vc = VertexValues(c, s.perspective);
  float dx[kAttrCount], dy[kAttrCount];
  for (int i = 0; i < kAttrCount; ++i) {
    // Solves the plane through the three corner values for its change per pixel. With corners
    // (0,0), (10,0), (0,10) and values 0, 100, 0 the area is 100, so dx = 100 * 10 / 100 = 10 and
    // dy = 0. The sign of the area cancels out, so either winding works.
    const float d1 = vb.v[i] - va.v[i], d2 = vc.v[i] - va.v[i];
    dx[i] = (d1 * (c.sy - a.sy) - d2 * (b.sy - a.sy)) / area;
    dy[i] = (d2 * (b.sx - a.sx) - d1 * (c.sx - a.sx)) / area;
  }
  // Flat shading takes vertex a's colours, specular and fog for the whole triangle, while depth
  // and texture coordinates still vary. The loop relies on the Attr order from kA to kFog.
  if (!s.gouraud)
    for (int i = kA; i <= kFog; ++i) dx[i] = dy[i] = 0.0f;

  const D3DTLVERTEX* v[3] = {&a, &b, &c};
  SortBySy(v);
  const D3DTLVERTEX *top = v[0], *mid = v[1], *bot = v[2];
  // Rows count by their centres: with the top at 2.6, the first row whose y + 0.5 reaches it is 3.
  // yEnd is exclusive.
  const int yStart = ClampedCeil(top->sy - 0.5, target.height);
  const int yEnd = ClampedCeil(bot->sy - 0.5, target.height);
  float values[kAttrCount];
  for (int y = yStart; y < yEnd; ++y) {
    const float yc = float(y) + 0.5f;
    int xs = 0, xe = 0;
    if (!RowSpan(top, mid, bot, y, target.width, &xs, &xe)) continue;
    const float px = float(xs) + 0.5f;
    for (int i = 0; i < kAttrCount; ++i) {
      // Each row starts afresh from vertex a at the centre of its first pixel, so rounding errors
      // from stepping do not build up from row to row.
      values[i] = va.v[i] + dx[i] * (px - a.sx) + dy[i] * (yc - a.sy);
    }
    for (int x = xs; x < xe; ++x) {
      if (ShadePixel(target, texture, s, x, y, values)) ++drawn;
      // Steps on even when the pixel was dropped, or the rest of the row would be shifted.
      for (int i = 0; i < kAttrCount; ++i) values[i] += dx[i];
    }
  }
  if (TilesKept(target, s)) DepthsWritten(target, s, drawn, BoxAround(target, {&a, &b, &c}));
  return drawn;
}

long DrawLine(const RasterTarget& target, const RasterTexture* texture, const RasterState& s, const D3DTLVERTEX& a,
              const D3DTLVERTEX& b) {
  if (!Usable(target) || !Finite(a) || !Finite(b)) return 0;
  const float ddx = b.sx - a.sx, ddy = b.sy - a.sy;
  const float length = std::max(std::fabs(ddx), std::fabs(ddy));
  // Lines shorter than a pixel draw nothing, and the upper bound keeps the number of steps
  // moderate.
  if (!(length >= 1.0f) || length > 65536.0f) return 0;
  const int steps = static_cast<int>(length);
  const Values va = VertexValues(a, s.perspective), vb = VertexValues(b, s.perspective);
  long drawn = 0;
  float values[kAttrCount];
  for (int i = 0; i <= steps - 1; ++i) {
    // Dividing by the step count moves the longer axis by at least one pixel a step. From (0,0) to
    // (4,2) there are 4 steps, giving (0,0), (1,0), (2,1) and (3,1).
    const float t = float(i) / float(steps);
    const int x = static_cast<int>(std::floor(a.sx + ddx * t));
    const int y = static_cast<int>(std::floor(a.sy + ddy * t));
    // Clips pixel by pixel. Rounding down beforehand matters: -0.5 becomes -1 and is left out,
    // where plain truncation would put it in column 0.
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) continue;
    for (int k = 0; k < kAttrCount; ++k) values[k] = va.v[k] + (vb.v[k] - va.v[k]) * (s.gouraud ? t : 0.0f);
    if (ShadePixel(target, texture, s, x, y, values)) ++drawn;
  }
  if (TilesKept(target, s)) DepthsWritten(target, s, drawn, BoxAround(target, {&a, &b}));
  return drawn;
}

long DrawPoint(const RasterTarget& target, const RasterTexture* texture, const RasterState& s, const D3DTLVERTEX& p) {
  if (!Usable(target) || !Finite(p)) return 0;
  const float fx = std::floor(p.sx), fy = std::floor(p.sy);
  // Compared as floats before the conversion, so a far-off coordinate is refused without
  // overflowing an int.
  if (fx < 0 || fy < 0 || fx >= float(target.width) || fy >= float(target.height)) return 0;
  const Values vp = VertexValues(p, s.perspective);
  const bool drawn = ShadePixel(target, texture, s, static_cast<int>(fx), static_cast<int>(fy), vp.v);
  if (TilesKept(target, s)) DepthsWritten(target, s, drawn, BoxAround(target, {&p}));
  return drawn ? 1 : 0;
}

}  // namespace platform::rerado
