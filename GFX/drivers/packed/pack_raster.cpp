// The triangle and quadrilateral rasterisers, their chain walks and edge set-ups, the depth
// plane and step row, the clipping span routines and the depth-buffer attachment.
#include "GFX/drivers/packed/pack_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GFX/fixed.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/result.h"
#include "GFX/drivers/packed/pixel_access.h"

// The scratch buffer is shared, so two workspaces alive at once could hand out the same bytes.
// Input lying inside the buffer limits the room to the bytes before it: vertices at offset 4000
// leave 4000 bytes, while null or outside input leaves the whole buffer.
PACK_workspace::PACK_workspace(size_t bytes, const void* input) {
  size_t room = GFX_scratchBuf ? GFX_scratchSize : 0;
  const uint8_t* in = static_cast<const uint8_t*>(input);
  if (GFX_scratchBuf && in >= GFX_scratchBuf && in < GFX_scratchBuf + GFX_scratchSize)
    room = size_t(in - GFX_scratchBuf);
  // own_ stays null on this path, so the destructor never releases the shared buffer.
  if (bytes <= room) {
    memory_ = GFX_scratchBuf;
    return;
  }
  memory_ = own_ = GFX_malloc(bytes);
  if (!memory_) GFX_resultCode = grNoMem;
}

PACK_workspace::~PACK_workspace() { GFX_free(own_); }

namespace {

// Sums of 16.16 values wrap like the 32-bit registers they stand for, instead of overflowing.
int32_t Wrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
// The pixel of a position moved by an offset: round(v + offset) without wrapping.
int Moved(int32_t v, int32_t offset) { return int((int64_t(v) + offset + 0x8000) >> 16); }

// A vertex family: words per record, index of x (y follows, then z), colour channels.
template <int Words, int X, int Channels, bool Depth>
struct Family {
  // The channels fill words 0 to kChannels - 1, ahead of x, so one index k addresses a channel
  // both in the record and in the arrays of EdgeFields.
  static constexpr int kWords = Words, kX = X, kY = X + 1, kZ = X + 2, kChannels = Channels;
  static constexpr bool kDepth = Depth;
};
using Flat = Family<2, 0, 0, false>;
using Index = Family<3, 1, 1, false>;
using Rgb = Family<5, 3, 3, false>;
using FlatZ = Family<3, 0, 0, true>;
using IndexZ = Family<4, 1, 1, true>;
using RgbZ = Family<6, 3, 3, true>;

// The rasteriser fields of one edge.
struct EdgeFields {
  // These point into the context itself: the walk sets the values up and the span routine, which
  // takes no arguments, steps them in place.
  int32_t *x, *dx;
  int32_t *c[3], *dc[3];
};

EdgeFields EdgeA(GFX_DC& d) {
  return {&d.rasterXA, &d.rasterDxA, {&d.rasterRA, &d.rasterGA, &d.rasterBA}, {&d.rasterDrA, &d.rasterDgA, &d.rasterDbA}};
}
EdgeFields EdgeB(GFX_DC& d) {
  return {&d.rasterXB, &d.rasterDxB, {&d.rasterRB, &d.rasterGB, &d.rasterBB}, {&d.rasterDrB, &d.rasterDgB, &d.rasterDbB}};
}
// The colour-index family keeps its one channel in rasterCA / rasterCB.
template <class F>
EdgeFields Fields(GFX_DC& d, bool a) {
  EdgeFields e = a ? EdgeA(d) : EdgeB(d);
  if (F::kChannels == 1) {
    e.c[0] = a ? &d.rasterCA : &d.rasterCB;
    e.dc[0] = a ? &d.rasterDcA : &d.rasterDcB;
  }
  return e;
}

// The step of a quantity changing by d over dy (16.16): d itself for an edge of a scanline or
// less, else (d << 16) / dy truncated toward zero.
int32_t Step(int32_t d, int32_t dy) {
  // Dividing by less than one scanline would enlarge d, possibly past 32 bits; beyond one scanline
  // the quotient cannot exceed d, so the cast holds. An x change of -3.0 gives -1.5 a line over
  // 2.0 scanlines, but -3.0 over half a scanline.
  if (dy <= 0x10000) return d;
  return int32_t((int64_t(d) * 65536) / dy);
}

// Unsigned subtraction wraps for values far apart, where a signed one would be undefined.
int32_t Diff(const int32_t* upper, const int32_t* lower, int i) { return int32_t(uint32_t(lower[i]) - uint32_t(upper[i])); }

// x at index xi, the channels before it; the steps are stored only for an edge going down.
int SetupEdge(const int32_t* upper, const int32_t* lower, int xi, int channels, int32_t* dx, int32_t* const* dc) {
  // Two 32-bit coordinates can differ by more than 32 bits hold, hence the 64-bit difference; the
  // cap below keeps it positive for Step.
  const int64_t dy = int64_t(lower[xi + 1]) - upper[xi + 1];
  if (dy < 0) return -1;
  if (dy == 0) return 0;
  const int32_t ddy = int32_t(std::min<int64_t>(dy, INT32_MAX));
  *dx = Step(Diff(upper, lower, xi), ddy);
  for (int k = 0; k < channels; ++k) *dc[k] = Step(Diff(upper, lower, k), ddy);
  return 1;
}

// The span routine of a family (the depth-specific slot, or the clipping one).
template <class F>
void (*SpanRoutine(const GFX_DC& d, bool clip))() {
  // The depth size matters only for the clipping routines here, because PACK_zBegin has already
  // copied the 16-bit or 32-bit slot set into d.r.z.
  const bool z16 = d.zBits == 16;
  if constexpr (!F::kDepth) {
    if constexpr (F::kChannels == 0) return clip ? PACK_drawEdgeSpans : d.r.active.drawEdgeSpans;
    else if constexpr (F::kChannels == 1) return clip ? PACK_cScanLinesClip : d.r.more.cScanLines;
    else return clip ? PACK_rgbScanLinesClip : d.r.more.rgbScanLines;
  } else {
    if constexpr (F::kChannels == 0) {
      if (clip) return z16 ? PACK_zScanLines16Clip : PACK_zScanLines32Clip;
      // Flat depth spans have a separate slot for colorMode 1, whereas the clipping routines make
      // that choice themselves when they pick their pixel slot.
      return d.colorMode == 1 ? d.r.z.zDitherScanLines : d.r.z.zScanLines;
    } else if constexpr (F::kChannels == 1) {
      return clip ? (z16 ? PACK_czScanLines16Clip : PACK_czScanLines32Clip) : d.r.z.czScanLines;
    } else {
      return clip ? (z16 ? PACK_rgbzScanLines16Clip : PACK_rgbzScanLines32Clip) : d.r.z.rgbzScanLines;
    }
  }
}

// Starts an edge at its upper vertex: x plus the offset, the colour values of the vertex.
template <class F>
void StartEdge(const EdgeFields& e, const int32_t* upper, GFX_fixed xo) {
  *e.x = Wrap(upper[F::kX], xo);
  for (int k = 0; k < F::kChannels; ++k) *e.c[k] = upper[k];
}

// The chain walk: chains of n records each (the records past n are the terminator). Returns
// the last edge set-up's result.
template <class F>
int Walk(int n, const int32_t* chainA, const int32_t* chainB, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo, bool clip) {
  GFX_DC& d = GFX_currentDC;
  // A nonzero write mode forces the clipping routines. The flag is stored in the context, so later
  // walks take the same path for as long as it stays set.
  if (d.writeMode != 0) d.clipSpans = 1;
  clip = clip || d.clipSpans;
  void (*span)() = SpanRoutine<F>(d, clip);
  const EdgeFields ea = Fields<F>(d, true), eb = Fields<F>(d, false);
  auto rec = [](const int32_t* chain, int i) { return chain + intptr_t(i) * F::kWords; };
  // Edge (i, i + 1) of a chain; past the last record lies the terminator, which ends the walk.
  auto setup = [&](const int32_t* chain, int i, const EdgeFields& e) {
    // The index test ends a chain at its last record, so this walk never reads the terminator's y.
    if (i + 1 >= n) return -1;
    return SetupEdge(rec(chain, i), rec(chain, i + 1), F::kX, F::kChannels, e.dx, e.dc);
  };

  int ia = 0, result = 0;
  // Chain A passes over edges that do not go down, trying at most n of them. A shape whose
  // vertices are all level runs out here and returns -1 undrawn.
  for (int tries = 0;; ++ia) {
    result = setup(chainA, ia, ea);
    if (result == 1) break;
    if (++tries >= n) return result;
  }
  // Chain B skips level edges only; a rising one ends the walk. In a triangle with flat top a-b
  // above c, A starts on b-c and B on a-c.
  int ib = 0;
  while ((result = setup(chainB, ib, eb)) == 0) ++ib;
  if (result < 0) return result;

  if constexpr (F::kDepth) {
    const int32_t* a0 = rec(chainA, ia);
    const int32_t* a1 = rec(chainA, ia + 1);
    const int32_t* b1 = rec(chainB, ib + 1);
    // A flat top leaves both edges ending at the same vertex: the plane then takes B's upper one.
    if (a1[F::kX] == b1[F::kX] && a1[F::kY] == b1[F::kY]) b1 = rec(chainB, ib);
    // The gradients must be set before the step row is built, since the row is made of multiples
    // of rasterDzDx.
    PACK_zPlaneGradients(a0 + F::kX, a1 + F::kX, b1 + F::kX);
    // rasterZ is the depth at column x0 of the current scanline. A span routine adds the step
    // row's entry for column x to get the depth there, so both must use the same starting vertex.
    d.rasterZ = int32_t(uint32_t(a0[F::kZ]) + uint32_t(zo));
    // Chain A holds every vertex of the shape, so its extremes give the columns the step row has
    // to cover.
    int32_t xmin = INT32_MAX, xmax = INT32_MIN;
    for (int i = 0; i < n; ++i) {
      xmin = std::min(xmin, rec(chainA, i)[F::kX]);
      xmax = std::max(xmax, rec(chainA, i)[F::kX]);
    }
    const int x0 = Moved(a0[F::kX], xo), xs = Moved(xmin, xo), xe = Moved(xmax, xo);
    if (d.zBits == 16) PACK_zStepRow16(x0, xs, xe);
    else PACK_zStepRow32(x0, xs, xe);
  }

  // Each edge starts at its vertex's own x, with no correction for how far the vertex lies from
  // the scanline.
  StartEdge<F>(ea, rec(chainA, ia), xo);
  StartEdge<F>(eb, rec(chainB, ib), xo);
  d.rasterY = Moved(rec(chainA, ia)[F::kY], yo);
  int32_t yCur = rec(chainA, ia)[F::kY];
  for (;;) {
    const int32_t lowA = rec(chainA, ia + 1)[F::kY], lowB = rec(chainB, ib + 1)[F::kY];
    const int32_t yNext = std::min(lowA, lowB);
    // Differences of rounded y join up from band to band, so no scanline is repeated or skipped:
    // 1.25 to 3.75 gives 4 - 1 = 3 lines, then 3.75 to 5.25 gives 5 - 4 = 1.
    d.rasterLines = GFX_fixRound(yNext) - GFX_fixRound(yCur);
    // The walk relies on the span routine to advance rasterY, both edges and, with depth, rasterZ
    // by rasterLines lines. An edge that does not end at yNext therefore just carries on from its
    // running values.
    span();
    if (lowA == yNext) {
      while ((result = setup(chainA, ++ia, ea)) == 0) {
      }
      // Set-up fails once a chain runs out or turns upward past the lowest vertex. That is the
      // normal end, so a drawn shape returns -1 too.
      if (result < 0) return result;
      // Restarting from the vertex discards the truncation error the previous edge gathered in its
      // steps.
      StartEdge<F>(ea, rec(chainA, ia), xo);
    }
    if (lowB == yNext) {
      while ((result = setup(chainB, ++ib, eb)) == 0) {
      }
      if (result < 0) return result;
      StartEdge<F>(eb, rec(chainB, ib), xo);
    }
    yCur = yNext;
  }
}

// Copies a record of the family from the caller's vertex.
template <class F>
void CopyRecord(int32_t* to, const void* from) {
  std::memcpy(to, from, sizeof(int32_t) * F::kWords);
}

template <class F>
int Triangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo) {
  int32_t v[3][6];
  // The vertices are copied out first because they may lie in the scratch buffer, which the chains
  // are about to overwrite. This is also why the workspace can be given no input pointer.
  CopyRecord<F>(v[0], v1);
  CopyRecord<F>(v[1], v2);
  CopyRecord<F>(v[2], v3);
  int a = 0, b = 1, c = 2;
  // Strict compares keep vertices of equal y in argument order.
  auto y = [&](int i) { return v[i][F::kY]; };
  if (y(c) < y(b)) std::swap(b, c);
  if (y(b) < y(a)) std::swap(a, b);
  if (y(c) < y(b)) std::swap(b, c);
  constexpr size_t kChain = 4 * F::kWords;  // three records and the terminator
  PACK_workspace space(2 * kChain * sizeof(int32_t), nullptr);
  auto* chainA = static_cast<int32_t*>(space.get());
  // The workspace has already set the result code; 0 differs from the -1 with which Walk ends.
  if (!chainA) return 0;
  int32_t* chainB = chainA + kChain;
  // Chain A takes the edges a-b and b-c, chain B the long edge a-c, after which c-b rises or is
  // level and ends it. Either chain may turn out to be the left one, which the span routine has to
  // sort out.
  const int orderA[3] = {a, b, c}, orderB[3] = {a, c, b};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(chainA + i * F::kWords, v[orderA[i]], sizeof(int32_t) * F::kWords);
    std::memcpy(chainB + i * F::kWords, v[orderB[i]], sizeof(int32_t) * F::kWords);
  }
  // Terminators: every word -1 (the y word is what marks them).
  std::fill(chainA + 3 * F::kWords, chainA + kChain, -1);
  std::fill(chainB + 3 * F::kWords, chainB + kChain, -1);
  return Walk<F>(3, chainA, chainB, xo, yo, zo, false);
}

// A convex outline of four vertices: chain A forward from the top vertex, chain B backward.
template <class F>
int Quad(const void* const* v, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo) {
  int32_t r[4][6];
  for (int i = 0; i < 4; ++i) CopyRecord<F>(r[i], v[i]);
  int top = 0;
  for (int i = 1; i < 4; ++i)
    if (r[i][F::kY] < r[top][F::kY]) top = i;
  constexpr size_t kChain = 5 * F::kWords;
  PACK_workspace space(2 * kChain * sizeof(int32_t), nullptr);
  auto* chainA = static_cast<int32_t*>(space.get());
  if (!chainA) return 0;
  int32_t* chainB = chainA + kChain;
  for (int i = 0; i < 4; ++i) {
    // With top 2, chain A holds vertices 2, 3, 0, 1 and chain B holds 2, 1, 0, 3. The mask wraps
    // the index, and the + 4 below keeps it from going negative.
    std::memcpy(chainA + i * F::kWords, r[(top + i) & 3], sizeof(int32_t) * F::kWords);
    std::memcpy(chainB + i * F::kWords, r[(top - i + 4) & 3], sizeof(int32_t) * F::kWords);
  }
  std::fill(chainA + 4 * F::kWords, chainA + kChain, -1);
  std::fill(chainB + 4 * F::kWords, chainB + kChain, -1);
  return Walk<F>(4, chainA, chainB, xo, yo, zo, false);
}

// Shaded quadrilaterals are two triangles sharing the edge P0-P2.
template <class F>
int TwoTriangles(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                 GFX_fixed zo) {
  Triangle<F>(v1, v2, v3, xo, yo, zo);
  // The result handed back is that of the second half alone.
  return Triangle<F>(v1, v3, v4, xo, yo, zo);
}

// The clipping span routine of a family and depth size (0: none).
template <int Channels, int ZBits>
void ClipSpans() {
  GFX_DC& d = GFX_currentDC;
  const GFX_box& clip = d.clipRectDev;
  const EdgeFields ea = Channels == 1 ? Fields<Index>(d, true) : EdgeA(d);
  const EdgeFields eb = Channels == 1 ? Fields<Index>(d, false) : EdgeB(d);
  // The pixel slots draw colorValue; the current colour comes back afterwards.
  const uint32_t colour = d.colorValue;
  const auto* shade = static_cast<const uint32_t*>(d.shadeTable);
  void (*put)(int, int) = d.r.dev.putPixel;
  // Flat drawing in colorMode 1, and RGB shading at 8 bits a pixel or less, go through the
  // dithering slot; the rest use the plain one.
  if ((Channels == 0 && d.colorMode == 1) || (Channels == 3 && d.bitsPerPixel <= 8)) put = d.r.dev.ditherPutPixel;
  for (; d.rasterLines > 0; --d.rasterLines, ++d.rasterY) {
    const int y = d.rasterY;
    // Rows outside the clip rectangle draw nothing but still take the steps at the end of the
    // loop, so x, colour and depth are right when the first visible row is reached.
    if (y >= clip.top && y < clip.bottom) {
      int xl = GFX_fixRound(*ea.x), xr = GFX_fixRound(*eb.x);
      int32_t left[3] = {}, right[3] = {};
      for (int k = 0; k < Channels; ++k) left[k] = *ea.c[k], right[k] = *eb.c[k];
      // The walk does not say which edge is on the left. Only the local copies are swapped,
      // colours along with x, so the context's A and B edges keep stepping undisturbed.
      if (xr < xl) {
        std::swap(xl, xr);
        std::swap(left, right);
      }
      if constexpr (Channels == 0 && ZBits == 0) {
        xl = std::max(xl, clip.left);
        xr = std::min(xr, clip.right);
        if (xl < xr) d.r.active.scanLine(y, xl, xr);
      } else {
        // n is one more than the number of pixels drawn. From xl 10 to xr 13 it is 4, so a colour
        // difference of 8.0 steps by 2.0 and pixels 10, 11 and 12 get left, left + 2 and left + 4.
        const int n = xr - xl + 1;
        int64_t step[3] = {};
        for (int k = 0; k < Channels; ++k) {
          const int32_t diff = int32_t(uint32_t(right[k]) - uint32_t(left[k]));
          step[k] = n <= 1 ? diff : GFX_fixDiv(diff, GFX_fixed(uint32_t(n) << 16));
        }
        for (int x = std::max(xl, clip.left); x < std::min(xr, clip.right); ++x) {
          if constexpr (ZBits != 0) {
            using Z = PACK_zBuffer<ZBits>;
            // At 16-bit depth the base drops the same 15 low bits as the entries written by
            // StepRow; the two shifts must match for the sum to mean anything.
            const uint32_t base = ZBits == 16 ? uint32_t(d.rasterZ) >> 15 : uint32_t(d.rasterZ);
            if (!Z::Test(Z::At(d, x, y), base + PACK_zStepEntry<ZBits>(d, x))) continue;
          }
          // Counting from the unclipped xl gives a pixel the same colour however much of the span
          // is cut off.
          const int64_t i = x - xl;
          auto value = [&](int k) { return uint32_t(int64_t(left[k]) + i * step[k]); };
          if constexpr (Channels == 1) {
            // The integer part of the 16.16 colour is the index. Above 8 bits a pixel, shadeTable
            // must cover the whole range of indices the vertices span.
            const uint32_t index = value(0) >> 16;
            d.colorValue = d.bitsPerPixel > 8 ? shade[index] : index;
          } else if constexpr (Channels == 3) {
            const uint32_t r = value(0) >> 16 & 255, g = value(1) >> 16 & 255, b = value(2) >> 16 & 255;
            const GFX_pixelFormat& f = d.pixelFormat;
            auto channel = [](uint32_t v, uint32_t adjust, uint32_t mask, uint32_t pos) {
              return ((v >> adjust) & mask) << pos;
            };
            // adjust drops low bits, mask trims and pos places the channel: with adjust 3, mask 31
            // and pos 11, red 200 becomes 25, then 25 << 11 = 51200. At 8 bits or less the
            // dithering slot receives full 8-bit channels instead.
            d.colorValue = d.bitsPerPixel > 8 ? channel(r, f.redAdjust, f.redMask, f.redPos) |
                                                    channel(g, f.greenAdjust, f.greenMask, f.greenPos) |
                                                    channel(b, f.blueAdjust, f.blueMask, f.bluePos)
                                              : (r << 16 | g << 8 | b);
          }
          put(x, y);
        }
      }
    }
    *ea.x = Wrap(*ea.x, *ea.dx);
    *eb.x = Wrap(*eb.x, *eb.dx);
    for (int k = 0; k < Channels; ++k) *ea.c[k] = Wrap(*ea.c[k], *ea.dc[k]), *eb.c[k] = Wrap(*eb.c[k], *eb.dc[k]);
    if constexpr (ZBits != 0) d.rasterZ = int32_t(uint32_t(d.rasterZ) + uint32_t(d.rasterDzDy));
  }
  d.colorValue = colour;
}

}  // namespace

// Both chains must start at the same top vertex, because the walk takes its starting y from chain
// A alone.
int PACK_rasterFlat(int n, const int32_t* chainA, const int32_t* chainB, GFX_fixed xo, GFX_fixed yo, bool clip) {
  return Walk<Flat>(n, chainA, chainB, xo, yo, 0, clip);
}

int PACK_edgeSetup(const int32_t* upper, const int32_t* lower, int32_t* dx) {
  // With no channels the null step array is never read.
  return SetupEdge(upper, lower, 0, 0, dx, nullptr);
}
int PACK_edgeSetupC(const int32_t* upper, const int32_t* lower, int32_t* dx, int32_t* dc) {
  int32_t* steps[1] = {dc};
  return SetupEdge(upper, lower, 1, 1, dx, steps);
}
int PACK_edgeSetupRGB(const int32_t* upper, const int32_t* lower, int32_t* dx, int32_t* dr, int32_t* dg,
                      int32_t* db) {
  int32_t* steps[3] = {dr, dg, db};
  return SetupEdge(upper, lower, 3, 3, dx, steps);
}

void PACK_zPlaneGradients(const int32_t* p0, const int32_t* p1, const int32_t* p2) {
  const int64_t dx1 = int64_t(p1[0]) - p0[0], dx2 = int64_t(p2[0]) - p0[0];
  const int64_t dy1 = int64_t(p1[1]) - p0[1], dy2 = int64_t(p2[1]) - p0[1];
  // Dropping 12 bits of z leaves 20, so its products with the x and y differences stay well inside
  // 64 bits.
  const int64_t z0 = uint32_t(p0[2]) >> 12;
  const int64_t dz1 = int64_t(uint32_t(p1[2]) >> 12) - z0, dz2 = int64_t(uint32_t(p2[2]) >> 12) - z0;
  // D is twice the signed area in x and y, with 32 fraction bits. Nx / D and Ny / D are the
  // plane's slopes, and the sign of D cancels out the vertex order.
  const int64_t D = dy1 * dx2 - dy2 * dx1, Nx = dy1 * dz2 - dy2 * dz1, Ny = dz1 * dx2 - dz2 * dx1;
  int32_t high = int32_t(D >> 32);
  if (D < 0) high = -high;
  const uint32_t divisor = uint32_t(high);
  auto gradient = [&](int64_t N) {
    const uint64_t magnitude = uint64_t(N < 0 ? -N : N);
    // N has 16 fraction bits from x or y less the 12 dropped from z, hence the shift by 4. For
    // points (0,0), (0,4) and (4,0) with z 0, 0 and 0x40000, Nx is 2^24 and the divisor 16, giving
    // 0x10000 a column. A zero divisor, from a D of zero or a sliver below one unit, takes the
    // high word instead of dividing.
    const uint32_t q = divisor ? uint32_t((magnitude / divisor) >> 4) : uint32_t(magnitude >> 32);
    const bool negative = (N < 0) != (D < 0);
    return int32_t(negative ? 0u - q : q);
  };
  GFX_currentDC.rasterDzDx = gradient(Nx);
  GFX_currentDC.rasterDzDy = gradient(Ny);
}

namespace {

// The step row over the columns the clip rectangle and the bounds leave of xs..xe-1.
template <int ZBits>
void StepRow(int x0, int xs, int xe) {
  const GFX_DC& d = GFX_currentDC;
  // Trimming to the bounds keeps the writes inside the row, which has one entry for each column
  // from bounds.left.
  xs = std::max({xs, d.clipRectDev.left, d.bounds.left});
  xe = std::min({xe, d.clipRectDev.right, d.bounds.right});
  if (xs >= xe || !d.zXTable) return;
  using Entry = typename PACK_zBuffer<ZBits>::Entry;
  Entry* row = static_cast<Entry*>(d.zXTable) + (xs - d.bounds.left);
  // The first product is taken in 64 bits and then wraps to 32, like the additions after it, so
  // columns left of x0 work as well. With a gradient of 0x10000 and xs two columns right of x0, v
  // starts at 0x20000 and the 16-bit entry is 4.
  uint32_t v = uint32_t(int64_t(xs - x0) * d.rasterDzDx);
  for (int x = xs; x < xe; ++x, ++row, v += uint32_t(d.rasterDzDx)) *row = Entry(ZBits == 16 ? v >> 15 : v);
}

}  // namespace

void PACK_zStepRow16(int x0, int xs, int xe) { StepRow<16>(x0, xs, xe); }
void PACK_zStepRow32(int x0, int xs, int xe) { StepRow<32>(x0, xs, xe); }

// The template arguments are the colour channels and the depth bits. These wrappers give each
// combination the argument-free form SpanRoutine returns.
void PACK_drawEdgeSpans() { ClipSpans<0, 0>(); }
void PACK_cScanLinesClip() { ClipSpans<1, 0>(); }
void PACK_rgbScanLinesClip() { ClipSpans<3, 0>(); }
void PACK_zScanLines16Clip() { ClipSpans<0, 16>(); }
void PACK_zScanLines32Clip() { ClipSpans<0, 32>(); }
void PACK_czScanLines16Clip() { ClipSpans<1, 16>(); }
void PACK_czScanLines32Clip() { ClipSpans<1, 32>(); }
void PACK_rgbzScanLines16Clip() { ClipSpans<3, 16>(); }
void PACK_rgbzScanLines32Clip() { ClipSpans<3, 32>(); }

int PACK_triangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo) {
  return Triangle<Flat>(v1, v2, v3, xo, yo, 0);
}
int PACK_cTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo) {
  return Triangle<Index>(v1, v2, v3, xo, yo, 0);
}
int PACK_rgbTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo) {
  return Triangle<Rgb>(v1, v2, v3, xo, yo, 0);
}
int PACK_zTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo) {
  return Triangle<FlatZ>(v1, v2, v3, xo, yo, zo);
}
int PACK_czTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo) {
  return Triangle<IndexZ>(v1, v2, v3, xo, yo, zo);
}
int PACK_rgbzTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo) {
  return Triangle<RgbZ>(v1, v2, v3, xo, yo, zo);
}
int PACK_quad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo) {
  const void* v[4] = {v1, v2, v3, v4};
  return Quad<Flat>(v, xo, yo, 0);
}
// A single depth plane, fitted to three of the vertices, covers the whole outline, so the fourth
// should lie in that plane.
int PACK_zQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
               GFX_fixed zo) {
  const void* v[4] = {v1, v2, v3, v4};
  return Quad<FlatZ>(v, xo, yo, zo);
}
int PACK_cQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo) {
  // Splitting into triangles lets each half interpolate between its own three vertex colours, at
  // the price of a possible crease along the shared edge.
  return TwoTriangles<Index>(v1, v2, v3, v4, xo, yo, 0);
}
int PACK_rgbQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo) {
  return TwoTriangles<Rgb>(v1, v2, v3, v4, xo, yo, 0);
}
int PACK_czQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                GFX_fixed zo) {
  return TwoTriangles<IndexZ>(v1, v2, v3, v4, xo, yo, zo);
}
int PACK_rgbzQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                  GFX_fixed zo) {
  return TwoTriangles<RgbZ>(v1, v2, v3, v4, xo, yo, zo);
}

// The slot forms drop the int result to fit void function pointers, so a caller going through a
// slot learns of a memory failure only from GFX_resultCode.
#define PACK_SLOT3(name) \
  void name##Slot(const void* a, const void* b, const void* c, GFX_fixed xo, GFX_fixed yo) { name(a, b, c, xo, yo); }
#define PACK_SLOT4(name)                                                                                 \
  void name##Slot(const void* a, const void* b, const void* c, const void* e, GFX_fixed xo, GFX_fixed yo) { \
    name(a, b, c, e, xo, yo);                                                                            \
  }
#define PACK_ZSLOT3(name)                                                                                  \
  void name##Slot(const void* a, const void* b, const void* c, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo) { \
    name(a, b, c, xo, yo, zo);                                                                             \
  }
#define PACK_ZSLOT4(name)                                                                                 \
  void name##Slot(const void* a, const void* b, const void* c, const void* e, GFX_fixed xo, GFX_fixed yo, \
                  GFX_fixed zo) {                                                                         \
    name(a, b, c, e, xo, yo, zo);                                                                         \
  }
PACK_SLOT3(PACK_triangle)
PACK_SLOT3(PACK_cTriangle)
PACK_SLOT3(PACK_rgbTriangle)
PACK_SLOT4(PACK_quad)
PACK_SLOT4(PACK_cQuad)
PACK_SLOT4(PACK_rgbQuad)
PACK_ZSLOT3(PACK_zTriangle)
PACK_ZSLOT3(PACK_czTriangle)
PACK_ZSLOT3(PACK_rgbzTriangle)
PACK_ZSLOT4(PACK_zQuad)
PACK_ZSLOT4(PACK_czQuad)
PACK_ZSLOT4(PACK_rgbzQuad)
#undef PACK_SLOT3
#undef PACK_SLOT4
#undef PACK_ZSLOT3
#undef PACK_ZSLOT4

int PACK_zBegin(GFX_DC* dc, int bits) {
  GFX_resultCode = grOK;
  const bool current = dc == &GFX_currentDC || GFX_isCurrentDC(dc);
  // When dc stands for the current context, the work is done on GFX_currentDC, the copy the
  // rasterisers read.
  GFX_DC& d = current ? GFX_currentDC : *dc;
  // Each refusal returns before the context is changed. An unsuitable context, size or depth gives
  // 0 with the result code still grOK; only a failed allocation sets grNoMem.
  if (d.bitsPerPixel < 8 || !(d.flags & (GFX_flagVirtualLinear | GFX_flagLinear))) return 0;
  if (d.zBuffer) return int(d.zBits) == bits ? 1 : 0;
  if (bits != 16 && bits != 32) return 0;
  // One row beyond the bitmap's height is counted in, to hold the step row in the same block; rows
  // <= 1 thus means an empty height.
  const int width = d.bounds.right - d.bounds.left, rows = d.bounds.bottom - d.bounds.top + 1;
  if (width <= 0 || rows <= 1) return 0;
  void* buffer = GFX_calloc(size_t(rows) * size_t(width), size_t(bits / 8));
  if (!buffer) {
    GFX_resultCode = grNoMem;
    return 0;
  }
  d.zBits = uint32_t(bits);
  d.zWidth = width;
  d.zBuffer = buffer;
  // The step row is the last row of the block. For 640 by 480 at 16 bits, 481 rows take 615680
  // bytes and zXTable starts at 614400; it shares the buffer's lifetime and must not be freed
  // separately.
  d.zXTable = static_cast<uint8_t*>(buffer) + size_t(rows - 1) * size_t(width) * size_t(bits / 8);
  d.r.z = bits == 16 ? d.r.z16 : d.r.z32;
  d.flags = (d.flags | GFX_flagZBuffer) & ~GFX_flagZBorrowed;
  // The caller's own record is refreshed from the current copy, so both hold the same buffer
  // pointers and slots.
  if (current && dc != &GFX_currentDC) *dc = GFX_currentDC;
  return 1;
}
