#include "platform/rerado/span_rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(QUARN_WIDE_SPANS)
#include <immintrin.h>
#endif

#include "platform/rerado/format_tables.h"
#include "platform/rerado/raster_edges.h"

// This file is compiled three times: as the plain build's loops and, where the processor family
// has them, again for processors with 256-bit vector instructions (span_rasterizer_wide.cpp) and
// for those that also have the 512-bit family's instructions on 256-bit registers
// (span_rasterizer_wide512.cpp), each in a namespace of its own; DrawTriangleSpans below picks one
// when the program runs.
#if defined(QUARN_WIDE512_SPANS)
#define QUARN_SPANS_NAMESPACE wide512_spans
#elif defined(QUARN_WIDE_SPANS)
#define QUARN_SPANS_NAMESPACE wide_spans
#else
#define QUARN_SPANS_NAMESPACE plain_spans
#endif

namespace platform::rerado {
namespace QUARN_SPANS_NAMESPACE {
namespace {

// A span loop's template parameter that is read from the context at run time instead.
constexpr int kAny = -1;

enum ZMode { kZOff, kZAlways, kZGreaterEqual, kZLessEqual, kZOtherFunc };
// Textures with power-of-two sides wrap with a mask and a shift; others with a division.
enum TextureMode { kNoTexture, kNearest, kBilinear, kNearestAnySize, kBilinearAnySize };
// kBlendSrcAlpha: the source plus the screen weighted by the source alpha (ONE, SRCALPHA);
// kBlendInvSrcAlpha: the same by its inverse; kBlendAlphaAdd: the source weighted by its alpha plus
// the screen (SRCALPHA, ONE).
enum BlendMode { kBlendOff, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendAlphaAdd, kBlendOther };

constexpr int kOne8 = 255 << 8;  // a channel at its full 255, in 8.8 fixed point
constexpr int kFogBits = 12;     // the fog factor runs from 0 to 1 << kFogBits
constexpr int kMaxRun = 32;      // pixels between two perspective divisions at most

struct SpanContext;

// The values stepped along a run of pixels, as unsigned integers so that a wild step wraps
// instead of overflowing; read back as signed fixed point.
struct SpanAccum {
  uint64_t z = 0, dz = 0;          // depth * 65535 + 0.5, 16 fraction bits
  uint32_t c[7] = {}, dc[7] = {};  // alpha, red, green, blue, specular red, green, blue: 16 fraction bits
  uint64_t u = 0, du = 0, v = 0, dv = 0;  // texel units, 16 fraction bits
  uint32_t fog = 0, dfog = 0;              // fog factor, kFogBits + 16 fraction bits
#if defined(QUARN_WIDE_SPANS)
  // Pixels (and depths) after the row's last that lie in the target (up to 7 are counted): a
  // group of eight pixels cut short by the row's end may read them and write them back unchanged.
  int room = 0;
#endif
};

// The values a run of pixels starts with and steps by, where they are made anew for each run.
struct RunStart {
  int n = 0;  // pixels in the run
  uint64_t u = 0, du = 0, v = 0, dv = 0;
  uint32_t fog = 0, dfog = 0;
};

// The texture coordinates (in texels) and table fog factor at one pixel of a row.
struct RunEnd {
  double u = 0, v = 0, fog = 0;
};

// A row cut into runs of pixels: texture coordinates and table fog exact at the start of each run
// and of the next (or the row's last pixel), stepped between.
struct RowRuns {
  const RasterState* state = nullptr;
  bool perspective = false, tableFog = false;
  int fogMode = D3DFOG_NONE;
  double fogDensity = 0;
  int run = 1;  // pixels a run at most
  double texWidth = 1, texHeight = 1;
  double q = 0, u = 0, v = 0;     // the planes at the row's first pixel
  double dq = 0, du = 0, dv = 0;  // and their steps along the row

  RunEnd At(int offset) const;
  // The run from offset on in a row of width pixels; first holds the values at offset and is
  // moved to the run's end.
  RunStart Next(int offset, int width, RunEnd& first) const;

  // Instead of runs, every pixel divides on its own, in float (perPixel): where the triangle's q
  // stays well inside float's range and its texture coordinates within kPixelTexels texels, so
  // that a sample point in 16 fraction bits fits 32 bits. pq, pu and pv are the row's planes at its
  // first pixel, dq, du and dv their steps: q, and the sample points' u and v times q (times 1
  // without perspective) in texel units of 16 fraction bits, half a texel back.
  bool perPixel = false;
  int fogPower = 1;    // the table fog factor is exp(-(density w) ^ fogPower)
  float fogScale = 0;  // -density ^ fogPower log2(e)
  float pq = 0, pu = 0, pv = 0, pdq = 0, pdu = 0, pdv = 0;
  struct Sample {
    uint32_t u, v, fog;  // the sample point and table fog factor (kFogBits + 16 fraction bits)
  };
  Sample PixelAt(int offset) const;
};


using SpanFn = long (*)(const SpanContext& x, const SpanAccum& acc, const RowRuns* runs, int n, uint8_t* pixels,
                        uint16_t* z);

bool DepthModePasses(int mode, int func, uint16_t incoming, uint16_t stored) {
  switch (mode) {
    case kZAlways: return true;
    case kZGreaterEqual: return incoming >= stored;
    case kZLessEqual: return incoming <= stored;
    default: return DepthPasses(func, incoming, stored);
  }
}

// Pixel x of row y of the target, and its depth.
inline uint8_t* PixelAt(const RasterTarget& t, int y, int x, int bytes) {
  return t.pixels + size_t(y) * size_t(t.pitch) + size_t(x) * size_t(bytes);
}
inline uint16_t* DepthAt(const RasterTarget& t, int y, int x) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(t.z) + size_t(y) * size_t(t.zPitch)) + x;
}

#if defined(QUARN_WIDE_SPANS) && !defined(QUARN_WIDE512_SPANS)
// SpanAccum::room of a row of y ending before pixel xe, with roomBelow pixels after each row's
// end in the rows below.
inline int RoomAfter(const RasterTarget& t, int roomBelow, int y, int xe) {
  return std::min((y < t.height - 1 ? roomBelow : 0) + (t.width - xe), 7);
}
#endif

// Whether a depth stepped from z by dz (16 fraction bits) stays within 0..65535 for count pixels:
// it does where the first and last do, the values between lying on the line between them.
bool DepthStaysInRange(uint64_t z, uint64_t dz, int count) {
  constexpr int64_t kTop = int64_t(65536) << 16;  // the first value beyond 65535
  const int64_t first = int64_t(z), step = int64_t(dz);
  if (first < 0 || first >= kTop || step <= -kTop || step >= kTop) return false;
  const int64_t last = first + step * (count - 1);
  return last >= 0 && last < kTop;
}

int64_t WrapTexel(int64_t i, int n) {
  i %= n;
  return i < 0 ? i + n : i;
}

// v * scale, truncated, limited to what the accumulator holds (NaN gives 0).
constexpr double kUnit = 65536.0;                 // 16 fraction bits
constexpr double kFogUnit = kUnit * (1 << kFogBits);

uint64_t Fixed64(double v, double scale = kUnit) {
  const double scaled = v * scale;
  if (std::fabs(scaled) <= 4.0e18) return uint64_t(int64_t(scaled));  // the usual case: one test
  if (!(scaled == scaled)) return 0;
  return uint64_t(int64_t(std::clamp(scaled, -4.0e18, 4.0e18)));
}

uint32_t Fixed32(double v, double scale = kUnit) {
  const double scaled = v * scale;
  if (std::fabs(scaled) <= 1.0e9) return uint32_t(int32_t(scaled));
  if (!(scaled == scaled)) return 0;
  return uint32_t(int32_t(std::clamp(scaled, -1.0e9, 1.0e9)));
}

// exp(-t) for t >= 0, from a table of kExpSteps entries per unit up to kExpEnd interpolated
// linearly: within 1e-5 of exp (the step squared over 8 times exp's second derivative, at most 1),
// 0 beyond (exp(-16) is far below a step of the fog factor).
constexpr int kExpSteps = 128;
constexpr int kExpEnd = 16;

using ExpTable = std::array<float, kExpSteps * kExpEnd + 2>;
const ExpTable kExp = [] {
  ExpTable e{};
  for (size_t i = 0; i < e.size(); ++i) e[i] = float(std::exp(-double(i) / kExpSteps));
  return e;
}();

// Inlined at every run end: a call there would make the loop save and restore its registers.
[[gnu::always_inline]] inline double TableExp(double t) {
  if (!(t < kExpEnd)) return 0.0;  // NaN included: the reference's NaN also ends as full fog
  if (t <= 0) return 1.0;
  const double at = t * kExpSteps;
  const int i = int(at);
  return kExp[size_t(i)] + (kExp[size_t(i) + 1] - kExp[size_t(i)]) * (at - i);
}

// TableFogFactor at eye distance w with the exponentials from the table (which stay in 0..1);
// the mode and density are the state's, kept beside the row's other values.
[[gnu::always_inline]] inline double FogFactorAt(const RasterState& s, int mode, double density, double w) {
  const double dw = density * w;
  switch (mode) {
    case D3DFOG_EXP: return TableExp(dw);
    case D3DFOG_EXP2: return TableExp(dw * dw);
    default: return TableFogFactor(s, float(w));
  }
}

// 1 / n for the pixel counts of a run: a run end multiplies instead of dividing (a row's last run
// is usually shorter than the others).
const std::array<double, kMaxRun + 1> kReciprocals = [] {
  std::array<double, kMaxRun + 1> r{};
  for (int n = 1; n <= kMaxRun; ++n) r[size_t(n)] = 1.0 / n;
  return r;
}();

[[gnu::always_inline]] inline RunEnd RowRuns::At(int offset) const {
  const double at = q + dq * offset;
  double tu = u + du * offset, tv = v + dv * offset;
  // 1 / q once, for the perspective division and the fog's eye distance alike.
  const double w = at != 0.0 && (perspective || (tableFog && at > 0.0)) ? 1.0 / at : 0.0;
  if (perspective && at != 0.0) tu *= w, tv *= w;
  const double f = tableFog ? FogFactorAt(*state, fogMode, fogDensity, at > 0.0 ? std::min(w, 1e30) : 1e30) : 0.0;
  return RunEnd{tu * texWidth, tv * texHeight, f};
}

[[gnu::always_inline]] inline RunStart RowRuns::Next(int offset, int width, RunEnd& first) const {
  RunStart r;
  r.n = std::min(run, width - offset);
  const int end = std::min(offset + r.n, width - 1);
  const RunEnd last = end > offset ? At(end) : first;
  const int count = end > offset ? end - offset : 1;
  const double inverse = kReciprocals[size_t(count)];
  r.u = Fixed64(first.u);
  r.du = Fixed64((last.u - first.u) * inverse);
  r.v = Fixed64(first.v);
  r.dv = Fixed64((last.v - first.v) * inverse);
  if (tableFog) {
    r.fog = Fixed32(first.fog, kFogUnit);
    r.dfog = Fixed32((last.fog - first.fog) * inverse, kFogUnit);
  }
  first = last;
  return r;
}

constexpr double kPixelTexels = 8192;
constexpr double kPixelQRatio = 16;

// The table fog factor exp(-(density w) ^ power) in kFogBits + 16 fraction bits, as 2^y with y =
// fogScale * w ^ power (fogScale = -density ^ power log2(e)) in float, within 2e-7 of the exact
// factor: y split into a whole power (added to the exponent with the fraction bits) and its
// fraction f in (-1, 0], 2^f from its series to the 7th power (its remainder below 1.5e-7), summed
// in pairs (the shorter chain of operations). 0 where the factor is below exp(-16), as TableExp
// (NaN included). The eight-pixel loops make the same operations lane by lane.
constexpr float kLog2E = 1.44269504f;
constexpr float kFogEnd = -16.0f * kLog2E;
constexpr float kExp2Series[8] = {1.0f, 0.693147181f, 0.240226507f, 0.0555041087f,
                                  0.00961812911f, 0.00133335581f, 0.000154035304f, 1.52527338e-05f};
constexpr int kFogFixedBits = kFogBits + 16;

inline uint32_t FixedFogFactor(float y) {
  if (!(y > kFogEnd)) return 0;
  y = y < 0.0f ? y : 0.0f;
  const int whole = int(y);
  const float f = y - float(whole), f2 = f * f, f4 = f2 * f2;
  const float c = kExp2Series[0] + kExp2Series[1] * f, d = kExp2Series[2] + kExp2Series[3] * f;
  const float e = kExp2Series[4] + kExp2Series[5] * f, g = kExp2Series[6] + kExp2Series[7] * f;
  float p = (c + d * f2) + (e + g * f2) * f4;
  uint32_t bits = 0;
  std::memcpy(&bits, &p, sizeof bits);
  bits += uint32_t(whole + kFogFixedBits) << 23;
  std::memcpy(&p, &bits, sizeof p);
  return uint32_t(int32_t(p));
}

inline RowRuns::Sample RowRuns::PixelAt(int offset) const {
  const float k = float(offset);
  const float w = 1.0f / (pq + pdq * k);
  float su = pu + pdu * k, sv = pv + pdv * k;
  if (perspective) su = su * w, sv = sv * w;
  Sample s{uint32_t(int32_t(su)), uint32_t(int32_t(sv)), 0};
  if (tableFog) s.fog = FixedFogFactor(fogScale * (fogPower == 2 ? w * w : w));
  return s;
}

#if defined(QUARN_WIDE_SPANS)
// Lane-wise operations on eight 32-bit lanes and, in the 512-bit build, on sixteen (two groups of
// eight side by side): the sample points and the shading below are written once for both widths
// and make the same bits in every lane.
namespace lanes {
template <class V> V Splat(int v);
template <> inline __m256i Splat<__m256i>(int v) { return _mm256_set1_epi32(v); }
template <class F> F SplatF(float v);
template <> inline __m256 SplatF<__m256>(float v) { return _mm256_set1_ps(v); }
inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m256i UnpackLo32(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
inline __m256i UnpackHi32(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
inline __m256i UnpackLo64(__m256i a, __m256i b) { return _mm256_unpacklo_epi64(a, b); }
inline __m256i UnpackHi64(__m256i a, __m256i b) { return _mm256_unpackhi_epi64(a, b); }
// a | b | c, and (a & m) ^ c: one instruction where AVX-512 has it.
inline __m256i Or3(__m256i a, __m256i b, __m256i c) {
#if defined(QUARN_WIDE512_SPANS)
  return _mm256_ternarylogic_epi32(a, b, c, 0xFE);
#else
  return Or(Or(a, b), c);
#endif
}
inline __m256i AndXor(__m256i a, __m256i m, __m256i c) {
#if defined(QUARN_WIDE512_SPANS)
  return _mm256_ternarylogic_epi32(a, m, c, 0x6A);
#else
  return _mm256_xor_si256(And(a, m), c);
#endif
}
inline __m256i Add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
// Pairs of unsigned bytes of u times signed bytes of s, summed in 16 bits.
inline __m256i MulAddBytes(__m256i u, __m256i s) { return _mm256_maddubs_epi16(u, s); }
// Each lane's second byte twice in its low 16 bits (the byte times 257), its high 16 bits 0.
inline __m256i SecondByteTwiceIndex() {
  constexpr char z = -128;  // a byte of 0
  return _mm256_setr_epi8(1, 1, z, z, 5, 5, z, z, 9, 9, z, z, 13, 13, z, z, 1, 1, z, z, 5, 5, z, z, 9, 9, z, z, 13, 13, z, z);
}
inline __m256i SecondByteTwice(__m256i a) { return _mm256_shuffle_epi8(a, SecondByteTwiceIndex()); }
[[gnu::always_inline]] inline __m256i Shr(__m256i a, int n) { return _mm256_srli_epi32(a, n); }
[[gnu::always_inline]] inline __m256i Shr16(__m256i a, int n) { return _mm256_srli_epi16(a, n); }
[[gnu::always_inline]] inline __m256i Shl(__m256i a, int n) { return _mm256_slli_epi32(a, n); }
[[gnu::always_inline]] inline __m256i Sar(__m256i a, int n) { return _mm256_srai_epi32(a, n); }
inline __m256i MulAdd16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
inline __m256i MulHigh16(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
inline __m256i MulLow16(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
inline __m256i MulLow32(__m256i a, __m256i b) { return _mm256_mullo_epi32(a, b); }
inline __m256i Min(__m256i a, __m256i b) { return _mm256_min_epi32(a, b); }
inline __m256i Max(__m256i a, __m256i b) { return _mm256_max_epi32(a, b); }
[[gnu::always_inline]] inline __m256i ShlBy(__m256i a, __m128i count) { return _mm256_sll_epi32(a, count); }
[[gnu::always_inline]] inline __m256i Shr64(__m256i a, int n) { return _mm256_srli_epi64(a, n); }
[[gnu::always_inline]] inline __m256i Shl64(__m256i a, int n) { return _mm256_slli_epi64(a, n); }
inline __m256i MulEven(__m256i a, __m256i b) { return _mm256_mul_epu32(a, b); }  // the even lanes' 64-bit products
inline __m256i Widened(__m256i a, __m256i) { return a; }  // a value of eight lanes in the width of the second
inline void Store(uint32_t* at, __m256i a) { _mm256_store_si256(reinterpret_cast<__m256i*>(at), a); }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256 Div(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m256i Truncated(__m256 a) { return _mm256_cvttps_epi32(a); }
inline __m256 Float(__m256i a) { return _mm256_cvtepi32_ps(a); }
inline __m256i Bits(__m256 a) { return _mm256_castps_si256(a); }
// Truncated(bits read as floats) where y > floor, else 0 (NaN included).
inline __m256i TruncatedAbove(__m256 y, float floor, __m256i bits) {
  return Truncated(_mm256_and_ps(_mm256_castsi256_ps(bits), _mm256_cmp_ps(y, _mm256_set1_ps(floor), _CMP_GT_OQ)));
}
#if defined(QUARN_WIDE512_SPANS)
// a * 2^e for whole e, and Truncated(value) where y > floor, else 0 (NaN included).
inline __m256 ScaledByPower(__m256 a, __m256 e) { return _mm256_scalef_ps(a, e); }
inline __m256i TruncatedAbove(__m256 y, float floor, __m256 value) {
  return _mm256_maskz_cvttps_epi32(_mm256_cmp_ps_mask(y, _mm256_set1_ps(floor), _CMP_GT_OQ), value);
}
template <> inline __m512i Splat<__m512i>(int v) { return _mm512_set1_epi32(v); }
template <> inline __m512 SplatF<__m512>(float v) { return _mm512_set1_ps(v); }
inline __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
inline __m512i Sub(__m512i a, __m512i b) { return _mm512_sub_epi32(a, b); }
inline __m512i And(__m512i a, __m512i b) { return _mm512_and_si512(a, b); }
inline __m512i Or(__m512i a, __m512i b) { return _mm512_or_si512(a, b); }
[[gnu::always_inline]] inline __m512i Shr(__m512i a, int n) { return _mm512_srli_epi32(a, unsigned(n)); }
[[gnu::always_inline]] inline __m512i Shr16(__m512i a, int n) { return _mm512_srli_epi16(a, unsigned(n)); }
[[gnu::always_inline]] inline __m512i Shl(__m512i a, int n) { return _mm512_slli_epi32(a, unsigned(n)); }
[[gnu::always_inline]] inline __m512i Sar(__m512i a, int n) { return _mm512_srai_epi32(a, unsigned(n)); }
inline __m512i MulAdd16(__m512i a, __m512i b) { return _mm512_madd_epi16(a, b); }
inline __m512i MulHigh16(__m512i a, __m512i b) { return _mm512_mulhi_epu16(a, b); }
inline __m512i MulLow16(__m512i a, __m512i b) { return _mm512_mullo_epi16(a, b); }
inline __m512i MulLow32(__m512i a, __m512i b) { return _mm512_mullo_epi32(a, b); }
inline __m512i Min(__m512i a, __m512i b) { return _mm512_min_epi32(a, b); }
inline __m512i Max(__m512i a, __m512i b) { return _mm512_max_epi32(a, b); }
[[gnu::always_inline]] inline __m512i ShlBy(__m512i a, __m128i count) { return _mm512_sll_epi32(a, count); }
[[gnu::always_inline]] inline __m512i Shr64(__m512i a, int n) { return _mm512_srli_epi64(a, unsigned(n)); }
[[gnu::always_inline]] inline __m512i Shl64(__m512i a, int n) { return _mm512_slli_epi64(a, unsigned(n)); }
inline __m512i MulEven(__m512i a, __m512i b) { return _mm512_mul_epu32(a, b); }
inline __m512i Widened(__m256i a, __m512i) { return _mm512_broadcast_i64x4(a); }
inline void Store(uint32_t* at, __m512i a) { _mm512_store_si512(at, a); }
inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512 Div(__m512 a, __m512 b) { return _mm512_div_ps(a, b); }
inline __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
inline __m512i Truncated(__m512 a) { return _mm512_cvttps_epi32(a); }
inline __m512 Float(__m512i a) { return _mm512_cvtepi32_ps(a); }
inline __m512i Bits(__m512 a) { return _mm512_castps_si512(a); }
inline __m512i TruncatedAbove(__m512 y, float floor, __m512i bits) {
  return _mm512_maskz_cvttps_epi32(_mm512_cmp_ps_mask(y, _mm512_set1_ps(floor), _CMP_GT_OQ), _mm512_castsi512_ps(bits));
}
inline __m512 ScaledByPower(__m512 a, __m512 e) { return _mm512_scalef_ps(a, e); }
inline __m512i TruncatedAbove(__m512 y, float floor, __m512 value) {
  return _mm512_maskz_cvttps_epi32(_mm512_cmp_ps_mask(y, _mm512_set1_ps(floor), _CMP_GT_OQ), value);
}
inline __m512i UnpackLo32(__m512i a, __m512i b) { return _mm512_unpacklo_epi32(a, b); }
inline __m512i UnpackHi32(__m512i a, __m512i b) { return _mm512_unpackhi_epi32(a, b); }
inline __m512i UnpackLo64(__m512i a, __m512i b) { return _mm512_unpacklo_epi64(a, b); }
inline __m512i UnpackHi64(__m512i a, __m512i b) { return _mm512_unpackhi_epi64(a, b); }
inline __m512i Or3(__m512i a, __m512i b, __m512i c) { return _mm512_ternarylogic_epi32(a, b, c, 0xFE); }
inline __m512i AndXor(__m512i a, __m512i m, __m512i c) { return _mm512_ternarylogic_epi32(a, m, c, 0x6A); }
inline __m512i Add16(__m512i a, __m512i b) { return _mm512_add_epi16(a, b); }
inline __m512i MulAddBytes(__m512i u, __m512i s) { return _mm512_maddubs_epi16(u, s); }
inline __m512i SecondByteTwice(__m512i a) { return _mm512_shuffle_epi8(a, _mm512_broadcast_i64x4(SecondByteTwiceIndex())); }
// Two groups of eight: a in the low lanes, b in the high ones.
inline __m512i Joined(__m256i a, __m256i b) { return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1); }
inline __m512 Joined(__m256 a, __m256 b) {
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(a)), _mm256_castps_pd(b), 1));
}
inline __m256i Low(__m512i a) { return _mm512_castsi512_si256(a); }
inline __m256i High(__m512i a) { return _mm512_extracti64x4_epi64(a, 1); }
#endif
}  // namespace lanes

#if defined(QUARN_WIDE512_SPANS)
// The series' coefficients times 2^kFogFixedBits: a power of two, so every sum and product of the
// series below is the plain one's times it, to the same bits (far from float's limits).
constexpr float kFixedBitsScale = float(1 << kFogFixedBits);
constexpr float kExp2SeriesFixed[8] = {
    kExp2Series[0] * kFixedBitsScale, kExp2Series[1] * kFixedBitsScale, kExp2Series[2] * kFixedBitsScale,
    kExp2Series[3] * kFixedBitsScale, kExp2Series[4] * kFixedBitsScale, kExp2Series[5] * kFixedBitsScale,
    kExp2Series[6] * kFixedBitsScale, kExp2Series[7] * kFixedBitsScale};
#endif

// FixedFogFactor of N vectors of lanes, to the same bits, each step for all of them at once.
template <int N, class F, class V>
[[gnu::always_inline]] inline void FixedFogFactorGroups(const F* y, V* out) {
  using namespace lanes;
  F f[N], f2[N], f4[N], p[N], wholeF[N];
  V whole[N];
  // NaN and -0 give 0, as the comparison does
  for (int j = 0; j < N; ++j) whole[j] = Truncated(Min(y[j], SplatF<F>(0.0f)));
  for (int j = 0; j < N; ++j) wholeF[j] = Float(whole[j]);
  for (int j = 0; j < N; ++j) f[j] = Sub(Min(y[j], SplatF<F>(0.0f)), wholeF[j]);
  for (int j = 0; j < N; ++j) f2[j] = Mul(f[j], f[j]);
  for (int j = 0; j < N; ++j) f4[j] = Mul(f2[j], f2[j]);
#if defined(QUARN_WIDE512_SPANS)
  // The series times 2^kFogFixedBits, then times 2^whole by one instruction instead of adding to
  // the exponent's bits: y > kFogEnd keeps whole at -23 or above, and the product normal.
  constexpr const float* kSeries = kExp2SeriesFixed;
#else
  constexpr const float* kSeries = kExp2Series;
#endif
  for (int j = 0; j < N; ++j) {
    auto pair = [&](int k) { return Add(SplatF<F>(kSeries[k]), Mul(SplatF<F>(kSeries[k + 1]), f[j])); };
    const F c = pair(0), d = pair(2), e = pair(4), g = pair(6);
    p[j] = Add(Add(c, Mul(d, f2[j])), Mul(Add(e, Mul(g, f2[j])), f4[j]));
  }
#if defined(QUARN_WIDE512_SPANS)
  for (int j = 0; j < N; ++j) out[j] = TruncatedAbove(y[j], kFogEnd, ScaledByPower(p[j], wholeF[j]));
#else
  for (int j = 0; j < N; ++j)
    out[j] = TruncatedAbove(y[j], kFogEnd, Add(Bits(p[j]), Shl(Add(whole[j], Splat<V>(kFogFixedBits)), 23)));
#endif
}

// RowRuns::PixelAt of N vectors of pixels, vector j at the offsets k[j] in its rows (as floats)
// whose planes start at pq[j], pu[j] and pv[j] (the steps are r's), lane by lane to the same bits
// (the fog only with table fog); each step is made for all vectors before the next.
template <int N, class F, class V>
[[gnu::always_inline]] inline void SamplesAt(const RowRuns& r, const F* pq, const F* pu, const F* pv, const F* k, V* u,
                                             V* v, V* fog) {
  using namespace lanes;
  F w[N], su[N], sv[N];
  for (int j = 0; j < N; ++j) w[j] = Div(SplatF<F>(1.0f), Add(pq[j], Mul(SplatF<F>(r.pdq), k[j])));
  for (int j = 0; j < N; ++j) {
    su[j] = Add(pu[j], Mul(SplatF<F>(r.pdu), k[j]));
    sv[j] = Add(pv[j], Mul(SplatF<F>(r.pdv), k[j]));
  }
  for (int j = 0; j < N; ++j) {
    if (r.perspective) su[j] = Mul(su[j], w[j]), sv[j] = Mul(sv[j], w[j]);
    u[j] = Truncated(su[j]);
    v[j] = Truncated(sv[j]);
  }
  if (r.tableFog) {
    F y[N];
    for (int j = 0; j < N; ++j) y[j] = Mul(SplatF<F>(r.fogScale), r.fogPower == 2 ? Mul(w[j], w[j]) : w[j]);
    FixedFogFactorGroups<N>(y, fog);
  }
}

// SamplesAt of N groups of eight pixels, group j from offset[j] on in a row whose planes start at
// pq[j], pu[j] and pv[j].
template <int N>
[[gnu::always_inline]] inline void PixelsAtGroups(const RowRuns& r, const float* pq, const float* pu, const float* pv,
                                                  const int* offset, __m256i* u, __m256i* v, __m256i* fog) {
  __m256 k[N], q[N], su[N], sv[N];
  for (int j = 0; j < N; ++j) {
    k[j] = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(offset[j]), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    q[j] = _mm256_set1_ps(pq[j]), su[j] = _mm256_set1_ps(pu[j]), sv[j] = _mm256_set1_ps(pv[j]);
  }
  SamplesAt<N>(r, q, su, sv, k, u, v, fog);
}

// RowRuns::PixelAt of the eight pixels from offset on, lane by lane to the same bits (the fog
// only with table fog).
[[gnu::always_inline]] inline void PixelsAt8(const RowRuns& r, int offset, __m256i* u, __m256i* v, __m256i* fog) {
  PixelsAtGroups<1>(r, &r.pq, &r.pu, &r.pv, &offset, u, v, fog);
}
#endif

// A blend factor scaled so that kOne8 is 1, from the source alpha and channel in 8.8.
int64_t BlendFactor(int factor, int alpha, int channel) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return kOne8;
    case D3DBLEND_SRCCOLOR: return channel;
    case D3DBLEND_INVSRCCOLOR: return kOne8 - channel;
    case D3DBLEND_SRCALPHA: return alpha;
    case D3DBLEND_INVSRCALPHA: return kOne8 - alpha;
    default: return kOne8;
  }
}

// channel * texel / 255 for an 8.8 channel in 0..255 and a texel channel 0..255: texel * 257 is
// texel / 255 in 16 fraction bits (to 1 part in 65536).
int Modulate(int channel, int texel) { return int((uint32_t(channel) * uint32_t(texel * 257)) >> 16); }

// An 8.8 channel as the 0..255 the pixel gets: clamped, rounded half up.
uint32_t Channel(int v8) { return uint32_t(std::clamp(v8, 0, kOne8) + 128) >> 8; }
// The same for a channel known to be in 0..255 already.
uint32_t InRangeChannel(int v8) { return uint32_t(v8 + 128) >> 8; }

// An 8.8 channel at most this: a hair above 255 (rounding of the interpolation) stays, wilder
// values (extreme gradients) are held here, so that a product with a texel still rounds to 255.
constexpr int kLoadedMax = kOne8 + 127;

// The four channels of a texel and of the interpolated colour side by side, in a texel's byte
// order (blue, green, red, alpha), so that the texture blends multiply them together.
enum Lane { kLaneB, kLaneG, kLaneR, kLaneA };

#if defined(__SSE2__)
// A texel's channels 0..255, one in each of the low four 16-bit lanes.
struct TexelLanes {
  __m128i v;
  explicit TexelLanes(__m128i lanes) : v(lanes) {}
  explicit TexelLanes(uint32_t argb) : v(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(argb)), _mm_setzero_si128())) {}
  int Get(int lane) const {
    switch (lane) {  // the lane of _mm_extract_epi16 must be a constant
      case kLaneB: return _mm_extract_epi16(v, 0);
      case kLaneG: return _mm_extract_epi16(v, 1);
      case kLaneR: return _mm_extract_epi16(v, 2);
      default: return _mm_extract_epi16(v, 3);
    }
  }
};

// 8.8 channels 0..kLoadedMax, one in each of the low four 16-bit lanes.
struct ChannelLanes {
  __m128i v;
  int Get(int lane) const { return TexelLanes(v).Get(lane); }
  // Modulate of each channel with the texel's: the high half of channel * (texel * 257).
  ChannelLanes Modulated(const TexelLanes& t) const {
    return {_mm_mulhi_epu16(v, _mm_or_si128(_mm_slli_epi16(t.v, 8), t.v))};
  }
};

// The interpolated alpha, red, green and blue (16 fraction bits) in the four 32-bit lanes of one
// register, stepped together.
class ColourLanes {
 public:
  explicit ColourLanes(const uint32_t* argb)
      : v_(_mm_set_epi32(int(argb[0]), int(argb[1]), int(argb[2]), int(argb[3]))) {}
  void Add(const ColourLanes& step) { v_ = _mm_add_epi32(v_, step.v_); }
  // The channels in 8.8, never below 0 (rounding can take an interpolated channel a hair below)
  // and held to kLoadedMax.
  ChannelLanes Channels() const {
    __m128i c = _mm_srai_epi32(v_, 8);
    c = _mm_andnot_si128(_mm_srai_epi32(c, 31), c);  // below 0: 0
    // Packed to 16 bits through the signed range: 0..65535 is moved down by 32768 and back.
    const __m128i bias32 = _mm_set1_epi32(32768);
    const __m128i bias16 = _mm_set1_epi16(short(-32768));
    __m128i packed = _mm_packs_epi32(_mm_sub_epi32(c, bias32), bias32);
    packed = _mm_min_epi16(packed, _mm_set1_epi16(short(kLoadedMax - 32768)));
    return {_mm_xor_si128(packed, bias16)};
  }

 private:
  __m128i v_;
};

// The bilinear mix of four texels (top left, top right, bottom left, bottom right) with weights
// wx/256 across and wy/256 down: MixTexels across both rows, then down, rounded as it rounds.
// The mix of the left texels (top left in the low four lanes, bottom left in the high four) with
// the right ones, across and then down, with weights wx/256 across and wy/256 down.
TexelLanes MixLanes(__m128i left, __m128i right, uint32_t wx, uint32_t wy) {
  // first * (256 - w) + second * w + 128 as first * 256 + (second - first) * w + 128: one product
  // a lane instead of two. The sum is at most 255 * 256 + 128, below 65536, so the 16-bit lanes'
  // wrapping arithmetic gives it exactly, whatever the sign of the difference.
  const __m128i half = _mm_set1_epi16(128);
  auto mix = [&](__m128i first, __m128i second, __m128i w) {
    const __m128i step = _mm_mullo_epi16(_mm_sub_epi16(second, first), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(first, 8), step), half), 8);
  };
  // The top row's mix in the low four lanes, the bottom row's in the high four.
  const __m128i across = mix(left, right, _mm_set1_epi16(short(wx)));
  // Only the low four lanes count from here on: the weight down is needed in those alone.
  const __m128i down = _mm_shufflelo_epi16(_mm_cvtsi32_si128(int(wy)), 0);
  return TexelLanes(mix(across, _mm_srli_si128(across, 8), down));
}

TexelLanes BilinearTexel(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t wx, uint32_t wy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t00)), _mm_cvtsi32_si128(int(t01))), zero);
  const __m128i right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t10)), _mm_cvtsi32_si128(int(t11))), zero);
  return MixLanes(left, right, wx, wy);
}

// BilinearTexel of the four texels of a quad (RasterTexture::quads): one load, its bytes' top
// bits restored, spread to the left texels' channels and the right ones'.
TexelLanes BilinearQuad(const uint32_t* quad, uint32_t wx, uint32_t wy) {
  const __m128i q = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quad)), _mm_set1_epi8(-128));
#if defined(__SSSE3__)
  const __m128i left = _mm_shuffle_epi8(q, _mm_setr_epi8(0, -1, 4, -1, 8, -1, 12, -1, 2, -1, 6, -1, 10, -1, 14, -1));
  const __m128i right = _mm_shuffle_epi8(q, _mm_setr_epi8(1, -1, 5, -1, 9, -1, 13, -1, 3, -1, 7, -1, 11, -1, 15, -1));
#else
  // The bytes interleaved twice give the texels as words (top left, right, bottom left, right).
  const __m128i half = _mm_unpacklo_epi8(q, _mm_srli_si128(q, 8));
  const __m128i texels = _mm_unpacklo_epi8(half, _mm_srli_si128(half, 8));
  const __m128i leftFirst = _mm_shuffle_epi32(texels, _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i left = _mm_unpacklo_epi8(leftFirst, _mm_setzero_si128());
  const __m128i right = _mm_unpackhi_epi8(leftFirst, _mm_setzero_si128());
#endif
  return MixLanes(left, right, wx, wy);
}

// 8.8 channels (at most kOne8 + 127) rounded to 0..255 as InRangeChannel rounds, all lanes at once:
// the sum stays below 65536.
__m128i RoundedChannels(__m128i v8) { return _mm_srli_epi16(_mm_add_epi16(v8, _mm_set1_epi16(128)), 8); }

// The fog mix fog + ((channel - fog) * f >> kFogBits) of 8.8 channels, rounded as
// RoundedChannels, in all lanes at once and to the same bits: fog + floor(d * f / 4096) is
// floor(((channel - fog) * f + fog * 4096) / 4096), and the rounding's floor of a floor is one
// shift of that sum plus 128 << kFogBits. (channel - fog) * f is one signed multiply-add of 16-bit
// pairs: the fog colour's low byte is 0, so channel - fog = 2 ((channel >> 1) - (fog >> 1)) +
// (channel & 1), whose first term's factor fits 16 signed bits, times 2f (at most 8192) and f.
struct FogLanes {
  __m128i half;   // fog >> 1 in the low four 16-bit lanes
  __m128i whole;  // fog * 4096 + (128 << kFogBits) in the four 32-bit lanes
  FogLanes(int b8, int g8, int r8)
      : half(_mm_setr_epi16(short(b8 >> 1), short(g8 >> 1), short(r8 >> 1), 0, 0, 0, 0, 0)),
        whole(_mm_setr_epi32((b8 + 128) << kFogBits, (g8 + 128) << kFogBits, (r8 + 128) << kFogBits, 0)) {}
};

// The factor is the stepped one (kFogBits + 16 fraction bits), held to 0..1 << kFogBits here; the
// result's low four lanes count.
__m128i FoggedChannels(__m128i v8, const FogLanes& fog, uint32_t factor) {
  __m128i f = _mm_cvtsi32_si128(int32_t(factor) >> 16);
  f = _mm_packs_epi32(f, f);  // saturated to 16 bits, which keeps the order
  f = _mm_min_epi16(_mm_max_epi16(f, _mm_setzero_si128()), _mm_set1_epi16(1 << kFogBits));
  // 2f and f side by side in each 32-bit lane, as the pairs below are laid out.
  const __m128i weights = _mm_mullo_epi16(_mm_shufflelo_epi16(f, 0), _mm_setr_epi16(2, 1, 2, 1, 0, 0, 0, 0));
  const __m128i pairs = _mm_unpacklo_epi16(_mm_sub_epi16(_mm_srli_epi16(v8, 1), fog.half),
                                           _mm_and_si128(v8, _mm_set1_epi16(1)));
  const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairs, _mm_unpacklo_epi64(weights, weights)), fog.whole);
  const __m128i channels = _mm_srli_epi32(sum, kFogBits + 8);
  return _mm_packs_epi32(channels, channels);
}
// The target's pixel of 8.8 colour channels (blue, green, red in the low three 16-bit lanes, each
// at most kOne8 + 127) added to the screen's colour (0x00RRGGBB) weighted by k / 255 (k at most
// kOne8), as the scalar blend does it: channel + screen * k / 255, truncated, clamped to kOne8
// and rounded. The quotient is floor(p * 0x80808081 / 2^39), exact for every 32-bit p.
uint32_t BlendedOnto(__m128i channels, uint32_t screenRgb, int k, const FormatTables& format) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i screen = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(screenRgb)), zero);
  const __m128i weight = _mm_set1_epi16(short(k));
  // screen * k (at most 255 * 65280) in 32-bit lanes: blue, green, red, 0.
  const __m128i p = _mm_unpacklo_epi16(_mm_mullo_epi16(screen, weight), _mm_mulhi_epu16(screen, weight));
  const __m128i magic = _mm_set1_epi32(int(0x80808081u));
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(p, magic), 39);                       // blue, red
  const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(p, 32), magic), 39);  // green
  const __m128i quotient = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
  // At most 65407 + 65280: clamping to kOne8 and rounding is rounding and holding to 255.
  const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(channels, zero), quotient);
  const __m128i rounded = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(128)), 8);  // at most 511
  const __m128i c = _mm_min_epi16(_mm_packs_epi32(rounded, rounded), _mm_set1_epi16(255));
  return format.encode[1][_mm_extract_epi16(c, kLaneR)] | format.encode[2][_mm_extract_epi16(c, kLaneG)] |
         format.encode[3][_mm_extract_epi16(c, kLaneB)];
}
#else
struct TexelLanes {
  uint32_t argb;
  explicit TexelLanes(uint32_t texel) : argb(texel) {}
  int Get(int lane) const { return int(argb >> (8 * lane)) & 255; }
};

struct ChannelLanes {
  int c[4];
  int Get(int lane) const { return c[lane]; }
  ChannelLanes Modulated(const TexelLanes& t) const {
    ChannelLanes m;
    for (int i = 0; i < 4; ++i) m.c[i] = Modulate(c[i], t.Get(i));
    return m;
  }
};

// An accumulated channel (16 fraction bits) in 8.8, never below 0 (rounding can take an
// interpolated channel a hair below).
int Loaded(uint32_t accumulated) {
  const int v = int32_t(accumulated) >> 8;
  return v & ~(v >> 31);
}

class ColourLanes {
 public:
  explicit ColourLanes(const uint32_t* argb) : c_{argb[3], argb[2], argb[1], argb[0]} {}
  void Add(const ColourLanes& step) {
    for (int i = 0; i < 4; ++i) c_[i] += step.c_[i];
  }
  ChannelLanes Channels() const {
    ChannelLanes l;
    for (int i = 0; i < 4; ++i) l.c[i] = std::min(Loaded(c_[i]), kLoadedMax);
    return l;
  }

 private:
  uint32_t c_[4];
};

// Two texels mixed with weight w/256 of the second, two channels at a time, rounded.
uint32_t MixTexels(uint32_t first, uint32_t second, uint32_t w) {
  const uint32_t rb = ((first & 0xFF00FFu) * (256 - w) + (second & 0xFF00FFu) * w + 0x800080u) >> 8;
  const uint32_t ag = (((first >> 8) & 0xFF00FFu) * (256 - w) + ((second >> 8) & 0xFF00FFu) * w + 0x800080u) >> 8;
  return (rb & 0xFF00FFu) | ((ag & 0xFF00FFu) << 8);
}

TexelLanes BilinearTexel(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t wx, uint32_t wy) {
  return TexelLanes(MixTexels(MixTexels(t00, t10, wx), MixTexels(t01, t11, wx), wy));
}

// The texel at position i (0: top left, 1: right, 2: below, 3: below right) of a quad.
uint32_t QuadTexel(const uint32_t* quad, int i) {
  uint32_t argb = 0;
  for (int c = 0; c < 4; ++c) argb |= (((quad[c] ^ 0x80808080u) >> (8 * i)) & 0xFF) << (8 * c);
  return argb;
}

TexelLanes BilinearQuad(const uint32_t* quad, uint32_t wx, uint32_t wy) {
  return BilinearTexel(QuadTexel(quad, 0), QuadTexel(quad, 1), QuadTexel(quad, 2), QuadTexel(quad, 3), wx, wy);
}
#endif


#if defined(QUARN_WIDE_SPANS)
// Eight pixels at a time, one 32-bit lane each, for the game's plain textured surfaces (bilinear
// from a texture with sides of powers of two, modulated by a colour the same all over the
// triangle, with or without fog, no key, specular, blend or alpha field) on a 565 or rgb888 target: each
// channel of the eight is worked on at once, with the arithmetic of the one-pixel loop
// (MixLanes, Modulated, FoggedChannels or RoundedChannels, the codec's rounding of 565 or the
// bytes of rgb888) lane by lane, to the same bits.
// The lanes hold the low 32 bits of the stepped values: the bits a 16-bit depth, texel indices of
// at most 16 bits and their weights are read from.
constexpr int kEightRun = 16;  // pixels a row without runs has at least to be shaded eight at a time
// Rows cut into runs are shaded eight at a time along the whole row, whatever their runs' lengths,
// from kEightRowLeast pixels (a group of eight costs more than fewer pixels one at a time) up to
// kEightRowMost (their sample points are laid out first, in arrays of that size).
constexpr int kEightRowLeast = 4;
constexpr int kEightRowMost = 1024;

// The quad (RasterTexture::quads) of texel `at`, of pixels k and 4 + k of a group in the two
// halves (and, in the 512-bit build, 8 + k and 12 + k in the other two quarters).
[[gnu::always_inline]] inline __m128i QuadAt(const uint32_t* quads, uint32_t at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads) + at);
}
[[gnu::always_inline]] inline __m256i PixelQuads(const uint32_t* quads, const uint32_t* at, int k, __m256i) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(QuadAt(quads, at[k])), QuadAt(quads, at[4 + k]), 1);
}
#if defined(QUARN_WIDE512_SPANS)
[[gnu::always_inline]] inline __m512i PixelQuads(const uint32_t* quads, const uint32_t* at, int k, __m512i) {
  __m512i v = _mm512_castsi128_si512(QuadAt(quads, at[k]));
  v = _mm512_inserti32x4(v, QuadAt(quads, at[4 + k]), 1);
  v = _mm512_inserti32x4(v, QuadAt(quads, at[8 + k]), 2);
  return _mm512_inserti32x4(v, QuadAt(quads, at[12 + k]), 3);
}
#endif

// The quads of the texels at the indices `at` (eight or, in the 512-bit build, sixteen), a
// channel's words in each of q[0..2] (blue, green, red) and, with alpha, q[3]: PixelQuads, then a
// transposition.
template <class V>
[[gnu::always_inline]] inline void Quads(const uint32_t* quads, const uint32_t* at, V* q, bool alpha = false) {
  using namespace lanes;
  V p[4];
  for (int k = 0; k < 4; ++k) p[k] = PixelQuads(quads, at, k, V{});
  const V lowBG = UnpackLo32(p[0], p[1]), highBG = UnpackLo32(p[2], p[3]);
  const V lowRA = UnpackHi32(p[0], p[1]), highRA = UnpackHi32(p[2], p[3]);
  q[0] = UnpackLo64(lowBG, highBG);
  q[1] = UnpackHi64(lowBG, highBG);
  q[2] = UnpackLo64(lowRA, highRA);
  if (alpha) q[3] = UnpackHi64(lowRA, highRA);
}

// (first * (256 - w) + second * w + 128) >> 8 of pairs and weights laid out alike.
template <class V>
inline V MixedPairs(V pairs, V weights) {
  using namespace lanes;
  return Shr(Add(MulAdd16(pairs, weights), Splat<V>(128)), 8);
}

// The weights of w (0..255) as the pairs of a multiply-add: 256 - w, and w in the high 16 bits
// (w * 65535 + 256 is the two side by side, 256 - w taking nothing from w).
template <class V>
inline V PairWeights(V w) {
  using namespace lanes;
  return Add(MulLow32(w, Splat<V>(65535)), Splat<V>(256));
}

// The weights across of w (0..255) for QuadMix: the bytes 255 - w and w in each 16-bit half
// ((w + 1) * 255 is w * 256 + 255 - w).
template <class V>
inline V AcrossWeights(V w) {
  using namespace lanes;
  return MulLow32(Add(w, Splat<V>(1)), Splat<V>(0x00FF00FF));
}

// The bilinear mix of a channel's quads (as Quads lays them out, each byte's top bit flipped),
// across and then down, rounded as MixTexels rounds. Across, both rows at once, one in each 16-bit
// half: first * (256 - w) + second * w + 128 is (first - 128) * (255 - w) + (second - 128) * w,
// one multiply-add of the weights' bytes and the quad's signed ones (within -32640..32385), plus
// first + 32768; the sum lies within 16 bits, so the halves' wrapping sums give it exactly, and
// first + 32768 is the quad's byte with its top bit and the half's flipped. Then the two rows by
// MixedPairs.
template <class V>
inline V QuadRows(V quad, V across) {
  using namespace lanes;
  const V firstAndHalf = AndXor(quad, Splat<V>(0x00FF00FF), Splat<V>(int(0x80808080u)));
  return Shr16(Add16(MulAddBytes(across, quad), firstAndHalf), 8);
}
template <class V>
inline V QuadMix(V quad, V across, V down) {
  return MixedPairs(QuadRows(quad, across), down);
}

// QuadMix's texel times 257 (its byte twice) in the low 16 bits of each lane, as the modulation
// multiplies it: the rounded mix is the second byte of MixedPairs' sum (below 65536).
template <class V>
inline V QuadMixTwice(V quad, V across, V down) {
  using namespace lanes;
  return SecondByteTwice(Add(MulAdd16(QuadRows(quad, across), down), Splat<V>(128)));
}

// A channel 0..255 in each 32-bit lane as the 565 field of its largest value: (v * largest + 127)
// / 255, x / 255 being x * 0x8081 >> 23 for every 16-bit x (one multiply of v by
// largest * 0x8081, the product within 32 bits).
template <class V>
inline V Field565(V v, int largest) {
  using namespace lanes;
  return Shr(Add(MulLow32(v, Splat<V>(largest * 0x8081)), Splat<V>(127 * 0x8081)), 23);
}

// Blue, green and red 0..255 in 32-bit lanes as pixels of a target of Bytes a pixel: 565, or a
// 32-bit pixel whose channels are its bytes (FormatTables::rgb888).
template <int Bytes, class V>
inline V EncodedPixels(V blue, V green, V red) {
  using namespace lanes;
  if constexpr (Bytes == 2) return Or3(Field565(blue, 31), Shl(Field565(green, 63), 5), Shl(Field565(red, 31), 11));
  return Or3(blue, Shl(green, 8), Shl(red, 16));
}

// The pixels of a target of Bytes a pixel.
template <int Bytes>
using PixelOf = std::conditional_t<Bytes == 2, uint16_t, uint32_t>;

class EightPixels {
 public:
  struct Constants {
    const uint32_t* quads;  // RasterTexture::quads
    uint32_t widthMask, heightMask;
    int widthShift;
    int channel[3];  // the flat colour's blue, green, red in 8.8
    int fog[3];      // the fog colour's blue, green, red in 8.8
  };

  // Left unset until Set: a triangle sets it only where it is used (a vector's worth of zeros
  // per member would cost every triangle).
  void Set(const Constants& c) {
    quads_ = c.quads;
    wrapU_ = _mm256_set1_epi32(int(c.widthMask));
    wrapV_ = _mm256_set1_epi32(int(c.heightMask));
    shift_ = _mm_cvtsi32_si128(c.widthShift);
    for (int i = 0; i < 3; ++i) {
      // Modulate's channel * (texel * 257) >> 16: the high half of a 16-bit product (0 above it)
      channel_[i] = _mm256_set1_epi32(int(uint32_t(c.channel[i]) & 0xFFFF));
      fogEven_[i] = _mm256_set1_epi32(c.fog[i] & ~1);
      fogWhole_[i] = _mm256_set1_epi32((c.fog[i] + 128) << kFogBits);
    }
  }

  // The pixels (565 or rgb888 by Bytes, in 32-bit lanes) of N groups of eight sample points
  // (texel units, 16 fraction bits, already half a texel back) with their fog factors (kFogBits +
  // 16 fraction bits), each step made for all of them before the next: the groups' chains of
  // operations then run side by side instead of one after the other.
  template <bool Fog, int N, int Bytes, bool Shaded = false>
  [[gnu::always_inline]] void ShadeGroups(const __m256i* su, const __m256i* sv, const __m256i* fog, __m256i* out,
                                          const __m256i* colour = nullptr) const {
    ShadeLanes<Fog, N, Bytes, Shaded>(su, sv, fog, out, colour);
  }

  // ShadeGroups of N vectors of eight lanes or, in the 512-bit build, of sixteen (two groups).
  // Shaded: the colour is each lane's own (Gouraud lit surfaces), not the triangle's flat one:
  // colour[3 j + c] holds vector j's blue, green or red (c = 0, 1, 2) in 8.8, as the one-pixel
  // loop loads it (0..kLoadedMax).
  template <bool Fog, int N, int Bytes, bool Shaded = false, class V>
  [[gnu::always_inline]] void ShadeLanes(const V* su, const V* sv, const V* fog, V* out,
                                         [[maybe_unused]] const V* colour = nullptr) const {
    using namespace lanes;
    constexpr int kLanes = int(sizeof(V) / 4);
    const V one = Splat<V>(1);
    const V byte = Splat<V>(255);
    V quad[N][3], across[N], down[N], weights[N];
    // The quads of the texels at the top left of each sample.
    alignas(64) uint32_t at[N][kLanes];
    const V wrapU = Widened(wrapU_, one), wrapV = Widened(wrapV_, one);
    for (int j = 0; j < N; ++j) {
      const V x0 = And(Shr(su[j], 16), wrapU);
      const V y0 = And(Shr(sv[j], 16), wrapV);
      Store(at[j], Or(ShlBy(y0, shift_), x0));
    }
    for (int j = 0; j < N; ++j) Quads(quads_, at[j], quad[j]);
    for (int j = 0; j < N; ++j) {
      const V wx = And(Shr(su[j], 8), byte);
      const V wy = And(Shr(sv[j], 8), byte);
      across[j] = AcrossWeights(wx);
      down[j] = PairWeights(wy);
      weights[j] = Splat<V>(0);
      if constexpr (Fog) weights[j] = Min(Max(Sar(fog[j], 16), Splat<V>(0)), Splat<V>(1 << kFogBits));
    }
    V channels[3][N];
    auto channel = [&](int c) {
      V texel257[N], product[N];
      const V flat = Widened(channel_[c], one);
      for (int j = 0; j < N; ++j) texel257[j] = QuadMixTwice(quad[j][c], across[j], down[j]);
      // Modulated: the high half of channel * (texel * 257); both below 65536.
      for (int j = 0; j < N; ++j) product[j] = MulHigh16(texel257[j], Shaded ? colour[3 * j + c] : flat);
      for (int j = 0; j < N; ++j) {
        if constexpr (Fog) {
          // (product - fog) * f as one 32-bit multiply: FoggedChannels' pairs of 16-bit halves
          // sum to it (fog & ~1 is the fog, whose low byte is 0).
          const V toFog = MulLow32(Sub(product[j], Widened(fogEven_[c], one)), weights[j]);
          channels[c][j] = Shr(Add(toFog, Widened(fogWhole_[c], one)), kFogBits + 8);
        } else {
          channels[c][j] = Shr(Add(product[j], Splat<V>(128)), 8);
        }
      }  // 0..255
    };
    channel(0);
    channel(1);
    channel(2);
    for (int j = 0; j < N; ++j) out[j] = EncodedPixels<Bytes>(channels[0][j], channels[1][j], channels[2][j]);
  }

  // Eight 32-bit lanes of 0..65535 as eight 16-bit values.
  static __m128i Narrowed(__m256i v) {
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08));
  }

 private:
  const uint32_t* quads_ = nullptr;
  __m256i wrapU_, wrapV_;
  __m128i shift_;
  __m256i channel_[3], fogEven_[3], fogWhole_[3];
};
// Eight pixels at a time for the see-through surfaces (the HUD's panels and lettering, the
// world's alpha effects, the detail pass): a texture with sides of powers of two, nearest or
// bilinear, colour keyed or not, modulated with its alpha by a colour the same all over the
// triangle (or shaded across it) and added to the screen weighted by that alpha or its inverse,
// or (the Glide path's translucent surfaces) modulated and added to the screen weighted by the
// texel's alpha (or the colour's), or (the Glide path's glows) modulated, weighted by its alpha
// and added to the screen (no specular, fog or alpha field), on a 565 target whose pixels widen
// as the presentation widens them or on an rgb888 one. Lane by lane the one-pixel loop's
// arithmetic (the key's texel, BilinearQuad, Modulated, BlendedOnto, the codec's rounding), to
// the same bits.
class EightBlend {
 public:
  struct Constants {
    const uint32_t* texels;  // RasterTexture::argb
    const uint32_t* quads;   // RasterTexture::quads (bilinear)
    const uint8_t* keyed;    // RasterTexture::keyed (colour keyed)
    uint32_t widthMask, heightMask;
    int widthShift;
    bool texAlpha;
    int channel[4];  // the flat colour's blue, green, red and alpha in 8.8
  };

  // Left unset until Set, as EightPixels.
  void Set(const Constants& c) {
    texels_ = c.texels, quads_ = c.quads, keyed_ = c.keyed, texAlpha_ = c.texAlpha;
    wrapU_ = _mm256_set1_epi32(int(c.widthMask));
    wrapV_ = _mm256_set1_epi32(int(c.heightMask));
    shift_ = _mm_cvtsi32_si128(c.widthShift);
    for (int i = 0; i < 4; ++i) channel_[i] = _mm256_set1_epi32(c.channel[i]);
    texelCount_ = (uint64_t(c.heightMask) + 1) << c.widthShift;
  }

  // The pixels (565 or rgb888 by Bytes, in 32-bit lanes) of eight texture points tu, tv (texel
  // units, 16 fraction bits, as the one-pixel loop steps them) over the screen's pixels of that
  // kind (a keyed texture's key is left to Open). In the 512-bit build also of sixteen (two groups of eight side by side). Shaded: the colour is each lane's
  // own (blue, green, red and alpha in 8.8 in shaded), not the triangle's flat one. M: the texture
  // blend, MODULATEALPHA or MODULATE.
  template <bool Bilinear, int M, int B, int Bytes, bool Shaded = false, class V>
  [[gnu::always_inline]] V Shade(V tu, V tv, V screen, [[maybe_unused]] const V* shaded = nullptr) const {
    using namespace lanes;
    constexpr int kLanes = int(sizeof(V) / 4);
    const V byte = Splat<V>(255);
    const V wrapU = Widened(wrapU_, byte);
    V t[4];  // the texel's blue, green, red and alpha
    if constexpr (!Bilinear) {
      // Loaded one by one: a gather instruction costs more than its eight loads.
      alignas(64) uint32_t index[kLanes];
      Store(index, Nearest(tu, tv));
      const V argb = TexelsAt(index, V{});
      t[0] = And(argb, byte);
      t[1] = And(Shr(argb, 8), byte);
      t[2] = And(Shr(argb, 16), byte);
      t[3] = Shr(argb, 24);
    } else {  // from the centres of the four texels around the point
      const V wrapV = Widened(wrapV_, byte);
      const V back = Splat<V>(32768);
      const V su = Sub(tu, back), sv = Sub(tv, back);
      const V x0 = And(Shr(su, 16), wrapU);
      const V y0 = And(Shr(sv, 16), wrapV);
      const V atLanes = Or(ShlBy(y0, shift_), x0);
      V quad[4];
      if (!NeighbourQuads(atLanes, quad)) {
        alignas(64) uint32_t at[kLanes];
        Store(at, atLanes);
        Quads(quads_, at, quad, true);
      }
      const V wx = And(Shr(su, 8), byte);
      const V wy = And(Shr(sv, 8), byte);
      const V across = AcrossWeights(wx), down = PairWeights(wy);
      auto mixed = [&](int c) { t[c] = QuadMix(quad[c], across, down); };
      mixed(0), mixed(1), mixed(2);
      if (texAlpha_) mixed(3);
    }
    if (!texAlpha_) t[3] = byte;
    auto colour = [&](int c) {
      if constexpr (Shaded) return shaded[c];
      else return Widened(channel_[c], byte);
    };
    // Modulated: the high half of channel * (texel * 257); both below 65536.
    V product[4];
    for (int c = 0; c < 4; ++c) product[c] = MulHigh16(colour(c), Or(t[c], Shl(t[c], 8)));
    const V one8 = Splat<V>(kOne8);
    // MODULATE keeps the texel's alpha (else the colour's) as it is, held to kOne8 by the blend.
    const V alpha = M == D3DTBLEND_MODULATE ? (texAlpha_ ? Shl(t[3], 8) : Min(colour(3), one8)) : Min(product[3], one8);
    const V k = B == kBlendInvSrcAlpha ? Sub(one8, alpha) : alpha;
    // The screen's channels: of 565, widened as the presentation does (five bits as
    // (v * 2106) >> 8, six as 4 v + ((v * 3121) >> 16)); of rgb888, its bytes.
    V screenChannel[3];
    if constexpr (Bytes == 2) {
      const V fiveBits = Splat<V>(2106);
      const V g = And(Shr(screen, 5), Splat<V>(63));
      screenChannel[0] = Shr(MulLow16(And(screen, Splat<V>(31)), fiveBits), 8);
      screenChannel[1] = Add(Shl(g, 2), MulHigh16(g, Splat<V>(3121)));
      screenChannel[2] = Shr(MulLow16(Shr(screen, 11), fiveBits), 8);
    } else {
      screenChannel[0] = And(screen, byte);
      screenChannel[1] = And(Shr(screen, 8), byte);
      screenChannel[2] = And(Shr(screen, 16), byte);
    }
    // floor(p / 255) of 32-bit lanes as floor(p * 0x80808081 / 2^39), lanes two at a time.
    const V magic = Splat<V>(int(0x80808081u));
    auto over255 = [&](V p) {
      const V even = Shr64(MulEven(p, magic), 39);
      const V odd = Shr64(MulEven(Shr64(p, 32), magic), 39);
      return Or(even, Shl64(odd, 32));
    };
    V blended[3];
    if constexpr (B == kBlendAlphaAdd) {
      // The texture modulated (MODULATE: the alpha is the texel's, else the colour's), weighted by
      // that alpha and added to the screen: channel * alpha / kOne8 (at most 65407 squared, within
      // 32 bits; the quotient by 255 * 256 as that by 256 and then by 255) plus screen * 256, held
      // to 2 kOne8, then as a channel: held to kOne8 and rounded.
      const V weight = texAlpha_ ? Shl(t[3], 8) : colour(3);
      for (int c = 0; c < 3; ++c) {
        const V weighted = over255(Shr(MulLow32(product[c], weight), 8));
        const V sum = Min(Add(weighted, Shl(screenChannel[c], 8)), one8);
        blended[c] = Shr(Add(sum, Splat<V>(128)), 8);
      }
      return EncodedPixels<Bytes>(blended[0], blended[1], blended[2]);
    }
    // channel + screen * k / 255, rounded and held to 255.
    for (int c = 0; c < 3; ++c) {
      const V sum = Add(product[c], over255(MulLow32(screenChannel[c], k)));
      blended[c] = Min(Shr(Add(sum, Splat<V>(128)), 8), byte);
    }
    return EncodedPixels<Bytes>(blended[0], blended[1], blended[2]);
  }

  // The lanes (all ones) whose nearest texel to tu, tv does not match the key: Shade's *open,
  // found before the shading, which a group whose every pixel is keyed goes without.
  template <class V>
  [[gnu::always_inline]] V Open(V tu, V tv) const {
    const V nearest = Nearest(tu, tv);
    V open;
    if (NeighbourKeys(nearest, &open)) return open;
    alignas(64) uint32_t index[sizeof(V) / 4];
    lanes::Store(index, nearest);
    return Unkeyed(index, V{});
  }

 private:
  // A texture drawn many times its size (the burst's flames) has sixteen pixels side by side take
  // their quads (or keys) from a few texels next to one another: where every lane's index lies
  // within the first lane's and the few after it (and the texture has those), they are read at
  // once and handed to the lanes, instead of one by one. False otherwise, and in the 256-bit build.
  bool NeighbourQuads(__m256i, __m256i*) const { return false; }
  bool NeighbourKeys(__m256i, __m256i*) const { return false; }
#if defined(QUARN_WIDE512_SPANS)
  bool NeighbourQuads(__m512i at, __m512i* q) const {
    const uint32_t first = uint32_t(_mm_cvtsi128_si32(_mm512_castsi512_si128(at)));
    const __m512i step = _mm512_sub_epi32(at, _mm512_set1_epi32(int(first)));
    if (uint64_t(first) + 4 > texelCount_ || _mm512_cmpgt_epu32_mask(step, _mm512_set1_epi32(3)) != 0) return false;
    const __m512i four = _mm512_loadu_si512(quads_ + 4 * size_t(first));  // four quads of four words
    const __m512i word = _mm512_slli_epi32(step, 2);
    for (int c = 0; c < 4; ++c) q[c] = _mm512_permutexvar_epi32(_mm512_add_epi32(word, _mm512_set1_epi32(c)), four);
    return true;
  }
  bool NeighbourKeys(__m512i nearest, __m512i* open) const {
    const uint32_t first = uint32_t(_mm_cvtsi128_si32(_mm512_castsi512_si128(nearest)));
    const __m512i step = _mm512_sub_epi32(nearest, _mm512_set1_epi32(int(first)));
    if (uint64_t(first) + 16 > texelCount_ || _mm512_cmpgt_epu32_mask(step, _mm512_set1_epi32(15)) != 0) return false;
    const __m512i keys = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keyed_ + first)));
    *open = _mm512_movm_epi32(_mm512_cmpeq_epi32_mask(_mm512_permutexvar_epi32(step, keys), _mm512_setzero_si512()));
    return true;
  }
#endif
  // The index of the texel nearest to each of the texture points tu, tv.
  template <class V>
  [[gnu::always_inline]] V Nearest(V tu, V tv) const {
    using namespace lanes;
    const V byte = Splat<V>(255);
    const V wrapU = Widened(wrapU_, byte), wrapV = Widened(wrapV_, byte);
    return Or(ShlBy(And(Shr(tv, 16), wrapV), shift_), And(Shr(tu, 16), wrapU));
  }
  // The key's lanes at the texel indices: all ones where the texel is not keyed.
  __m256i Unkeyed(const uint32_t* index, __m256i) const {
    uint64_t bytes = 0;
    for (int k = 7; k >= 0; --k) bytes = (bytes << 8) | keyed_[index[k]];
    return _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(bytes))), _mm256_setzero_si256());
  }
  __m256i TexelsAt(const uint32_t* index, __m256i) const {
    return _mm256_setr_epi32(int(texels_[index[0]]), int(texels_[index[1]]), int(texels_[index[2]]),
                             int(texels_[index[3]]), int(texels_[index[4]]), int(texels_[index[5]]),
                             int(texels_[index[6]]), int(texels_[index[7]]));
  }
#if defined(QUARN_WIDE512_SPANS)
  __m512i Unkeyed(const uint32_t* index, __m512i) const {
    return lanes::Joined(Unkeyed(index, __m256i{}), Unkeyed(index + 8, __m256i{}));
  }
  __m512i TexelsAt(const uint32_t* index, __m512i) const {
    return lanes::Joined(TexelsAt(index, __m256i{}), TexelsAt(index + 8, __m256i{}));
  }
#endif

  const uint32_t* texels_ = nullptr;
  const uint32_t* quads_ = nullptr;
  const uint8_t* keyed_ = nullptr;
  bool texAlpha_ = false;
  uint64_t texelCount_ = 0;
  __m256i wrapU_, wrapV_, channel_[4];
  __m128i shift_;
};

// The sample points of a group of eight (as the one-pixel loop takes them, half a texel back to
// the first texel's centre) and their fog factors.
struct SampleLanes {
  __m256i u, v, fog;
  __m256i colour[3];  // blue, green and red in 8.8 where the colour is shaded
};

// The depth test of the group of eight from pixel i of a row of n pixels ending at end (with
// room pixels and depths after the row in the target, up to 7), its depths in zl: which pixels
// pass (pass, and two bits a pixel in passing), and the depths read, eight of them where the
// group is whole or the target has them past the row (whole), else the left ones lane by lane.
#if defined(QUARN_WIDE512_SPANS)
// With AVX-512 the group's pixels in the row and those passing are masks (a bit a pixel), and its
// pixels and depths are read and written through them: a group cut short reads and writes
// nothing past the row's end (room and whole go unused).
struct GroupTest {
  __m128i depth, stored;
  __mmask8 inRow, passing;
  int left;
};

template <int Z>
[[gnu::always_inline]] inline GroupTest TestGroup(__m256i zl, int i, int end, int, int, const uint16_t* zRow) {
  GroupTest t;
  t.left = end - i;
  t.inRow = __mmask8((1u << std::min(t.left, 8)) - 1);
  t.passing = t.inRow;
  t.depth = _mm256_cvtepi32_epi16(_mm256_srli_epi32(zl, 16));
  t.stored = _mm_setzero_si128();
  if constexpr (Z != kZOff) {
    t.stored = _mm_maskz_loadu_epi16(t.inRow, zRow + i);
    if constexpr (Z == kZGreaterEqual) t.passing = _mm_mask_cmpge_epu16_mask(t.inRow, t.depth, t.stored);
  }
  return t;
}

// Leaves out of a tested group the pixels whose lanes (32 bits each) of open are all 0.
[[gnu::always_inline]] inline void KeepOpen(GroupTest& t, __m256i open) {
  t.passing &= _mm256_test_epi32_mask(open, open);
}

template <int Z, int W>
[[gnu::always_inline]] inline long WriteGroup(const GroupTest& t, __m128i shaded, uint16_t* out, uint16_t* zRow) {
  _mm_mask_storeu_epi16(out, t.passing, shaded);
  if constexpr (Z != kZOff && W != 0) _mm_mask_storeu_epi16(zRow, t.passing, t.depth);
  return __builtin_popcount(unsigned(t.passing));
}

[[gnu::always_inline]] inline __m128i GroupPixels(const GroupTest& t, const uint16_t* out) {
  return _mm_maskz_loadu_epi16(t.inRow, out);
}

// The same for a target of 32-bit pixels.
template <int Z, int W>
[[gnu::always_inline]] inline long WriteGroup(const GroupTest& t, __m256i shaded, uint32_t* out, uint16_t* zRow) {
  _mm256_mask_storeu_epi32(out, t.passing, shaded);
  if constexpr (Z != kZOff && W != 0) _mm_mask_storeu_epi16(zRow, t.passing, t.depth);
  return __builtin_popcount(unsigned(t.passing));
}

[[gnu::always_inline]] inline __m256i GroupPixels(const GroupTest& t, const uint32_t* out) {
  return _mm256_maskz_loadu_epi32(t.inRow, out);
}
#else
struct GroupTest {
  __m128i depth, stored, pass;
  int passing, left;
  bool whole;
};

template <int Z>
[[gnu::always_inline]] inline GroupTest TestGroup(__m256i zl, int i, int end, int n, int room, const uint16_t* zRow) {
  GroupTest t;
  t.left = end - i;
  t.whole = t.left >= 8 || n - i + room >= 8;
  t.depth = _mm_setzero_si128(), t.stored = t.depth;
  // without a branch: the row's end falls anywhere
  t.pass = _mm_cmpgt_epi16(_mm_set1_epi16(short(std::min(t.left, 8))), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
  if constexpr (Z != kZOff) {
    t.depth = EightPixels::Narrowed(_mm256_srli_epi32(zl, 16));
    if (t.whole) {
      t.stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zRow + i));
    } else {  // not past the run's end; lane by lane (a copy would call out of the loop)
      for (int k = t.left - 1; k >= 0; --k)
        t.stored = _mm_or_si128(_mm_slli_si128(t.stored, 2), _mm_cvtsi32_si128(zRow[i + k]));
    }
    if constexpr (Z == kZGreaterEqual)  // depth >= stored: nothing is left of stored - depth
      t.pass = _mm_and_si128(t.pass, _mm_cmpeq_epi16(_mm_subs_epu16(t.stored, t.depth), _mm_setzero_si128()));
  }
  t.passing = _mm_movemask_epi8(t.pass);
  return t;
}

// Leaves out of a tested group the pixels whose lanes (32 bits each) of open are all 0.
[[gnu::always_inline]] inline void KeepOpen(GroupTest& t, __m256i open) {
  const __m256i open16 = _mm256_permute4x64_epi64(_mm256_packs_epi32(open, open), 0x08);
  t.pass = _mm_and_si128(t.pass, _mm256_castsi256_si128(open16));
  t.passing = _mm_movemask_epi8(t.pass);
}

// The passing pixels (and depths, Write) of a group cut short by its row's end, lane by lane:
// shaded holds its eight pixels side by side.
template <bool Write, class Pixel, class Lanes>
[[gnu::always_inline]] inline void WriteLeft(const GroupTest& t, const Lanes& shaded, Pixel* out, uint16_t* zRow) {
  static_assert(sizeof(Lanes) == 8 * sizeof(Pixel));
  Pixel pixels8[8];
  uint16_t depths8[8];
  std::memcpy(pixels8, &shaded, sizeof pixels8);
  std::memcpy(depths8, &t.depth, sizeof depths8);
  for (int k = 0; k < t.left; ++k) {
    if (!((t.passing >> (2 * k)) & 1)) continue;
    out[k] = pixels8[k];
    if constexpr (Write) zRow[k] = depths8[k];
  }
}

// Writes the shaded pixels (and depths) of a tested group at out and zRow (its first pixel's):
// the passing ones, the others kept. The pixels drawn.
template <int Z, int W>
[[gnu::always_inline]] inline long WriteGroup(const GroupTest& t, __m128i shaded, uint16_t* out, uint16_t* zRow) {
  auto* const outAt = reinterpret_cast<__m128i*>(out);
  auto* const zAt = reinterpret_cast<__m128i*>(zRow);
  constexpr bool kWrite = Z != kZOff && W != 0;
  if (t.whole) {  // partly passing or not: one way, without a branch to mispredict
    _mm_storeu_si128(outAt, _mm_blendv_epi8(_mm_loadu_si128(outAt), shaded, t.pass));
    if constexpr (kWrite) _mm_storeu_si128(zAt, _mm_blendv_epi8(t.stored, t.depth, t.pass));
  } else {
    WriteLeft<kWrite>(t, shaded, out, zRow);
  }
  return __builtin_popcount(unsigned(t.passing)) >> 1;
}

// The screen's pixels under a tested group: eight where the group is whole or the target has
// them past the row, else its left ones lane by lane.
[[gnu::always_inline]] inline __m128i GroupPixels(const GroupTest& t, const uint16_t* out) {
  if (t.whole) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  __m128i p = _mm_setzero_si128();
  for (int k = t.left - 1; k >= 0; --k) p = _mm_or_si128(_mm_slli_si128(p, 2), _mm_cvtsi32_si128(out[k]));
  return p;
}

// The same for a target of 32-bit pixels: the shaded pixels in 32-bit lanes, the group's passing
// lanes widened to them.
template <int Z, int W>
[[gnu::always_inline]] inline long WriteGroup(const GroupTest& t, __m256i shaded, uint32_t* out, uint16_t* zRow) {
  auto* const outAt = reinterpret_cast<__m256i*>(out);
  auto* const zAt = reinterpret_cast<__m128i*>(zRow);
  constexpr bool kWrite = Z != kZOff && W != 0;
  if (t.whole) {
    _mm256_storeu_si256(outAt, _mm256_blendv_epi8(_mm256_loadu_si256(outAt), shaded, _mm256_cvtepi16_epi32(t.pass)));
    if constexpr (kWrite) _mm_storeu_si128(zAt, _mm_blendv_epi8(t.stored, t.depth, t.pass));
  } else {
    WriteLeft<kWrite>(t, shaded, out, zRow);
  }
  return __builtin_popcount(unsigned(t.passing)) >> 1;
}

[[gnu::always_inline]] inline __m256i GroupPixels(const GroupTest& t, const uint32_t* out) {
  if (t.whole) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  alignas(32) uint32_t p[8] = {};
  for (int k = 0; k < t.left; ++k) p[k] = out[k];
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

#endif

// A tested group's shaded pixels (in 32-bit lanes) written to a target of Bytes a pixel, and the
// target's pixels under a group in 32-bit lanes.
template <int Z, int W, int Bytes>
[[gnu::always_inline]] inline long WritePixels(const GroupTest& t, __m256i shaded, PixelOf<Bytes>* out, uint16_t* zRow) {
  if constexpr (Bytes == 2)
    return WriteGroup<Z, W>(t, EightPixels::Narrowed(shaded), out, zRow);
  else
    return WriteGroup<Z, W>(t, shaded, out, zRow);
}

template <int Bytes>
[[gnu::always_inline]] inline __m256i ScreenPixels(const GroupTest& t, const PixelOf<Bytes>* out) {
  if constexpr (Bytes == 2)
    return _mm256_cvtepu16_epi32(GroupPixels(t, out));
  else
    return GroupPixels(t, out);
}

// The pixels from i to end of a row of n pixels (with room pixels and depths after it in the
// target, up to 7), eight at a time, depth z (16 fraction bits) from pixel i on stepping by dz;
// samples(i) gives the sample points of each group with a pixel passing the depth test. The last
// group, cut short, reads and writes back the pixels and depths after the row's end where the
// target has them, else goes lane by lane. The pixels drawn.
// The groups passing the depth test wait to be shaded several at a time, side by side (one
// group's chain of operations alone leaves the processor idle), and are written in the order
// tested. Shaded: samples(i) gives each group's colour too (SampleLanes::colour).
template <int Z, int W, int F, int Bytes, bool Shaded, class Samples>
[[gnu::always_inline]] inline long QueuedGroups(const EightPixels& kernel, int i, int end, int n, int room, uint64_t z,
                                                uint64_t dz, PixelOf<Bytes>* out, uint16_t* zRow, Samples&& samples) {
#if defined(QUARN_WIDE512_SPANS)
  constexpr int kQueued = 6;  // three 512-bit registers of two groups
#else
  constexpr int kQueued = 4;
#endif
  GroupTest tests[kQueued];
  int at[kQueued];
  int count = 0;
  long drawn = 0;
  auto shade = [&]<int N>(std::integral_constant<int, N>) {
#if defined(QUARN_WIDE512_SPANS)
    constexpr int P = (N + 1) / 2;  // the last group twice where they are odd
    __m512i u[P], v[P], fog[P], shaded[P];
    [[maybe_unused]] __m512i colour[Shaded ? 3 * P : 1];
    for (int p = 0; p < P; ++p) {
      const SampleLanes a = samples(at[2 * p]), b = samples(at[std::min(2 * p + 1, N - 1)]);
      u[p] = lanes::Joined(a.u, b.u), v[p] = lanes::Joined(a.v, b.v);
      fog[p] = F != 0 ? lanes::Joined(a.fog, b.fog) : _mm512_setzero_si512();
      if constexpr (Shaded)
        for (int c = 0; c < 3; ++c) colour[3 * p + c] = lanes::Joined(a.colour[c], b.colour[c]);
    }
    kernel.ShadeLanes<F != 0, P, Bytes, Shaded>(u, v, fog, shaded, colour);
    for (int j = 0; j < N; ++j) {
      const __m256i group = j % 2 ? lanes::High(shaded[j / 2]) : lanes::Low(shaded[j / 2]);
      drawn += WritePixels<Z, W, Bytes>(tests[j], group, out + at[j], zRow + at[j]);
    }
#else
    __m256i u[N], v[N], fog[N], shaded[N];
    [[maybe_unused]] __m256i colour[Shaded ? 3 * N : 1];
    for (int j = 0; j < N; ++j) {
      const SampleLanes sample = samples(at[j]);
      u[j] = sample.u, v[j] = sample.v, fog[j] = sample.fog;
      if constexpr (Shaded)
        for (int c = 0; c < 3; ++c) colour[3 * j + c] = sample.colour[c];
    }
    kernel.ShadeGroups<F != 0, N, Bytes, Shaded>(u, v, fog, shaded, colour);
    for (int j = 0; j < N; ++j) drawn += WritePixels<Z, W, Bytes>(tests[j], shaded[j], out + at[j], zRow + at[j]);
#endif
  };
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i zl = _mm256_add_epi32(_mm256_set1_epi32(int(uint32_t(z))), _mm256_mullo_epi32(_mm256_set1_epi32(int(uint32_t(dz))), lane));
  const __m256i dz8 = _mm256_set1_epi32(int(uint32_t(dz) << 3));
  for (; i < end; i += 8) {
    // Tested in its place in the queue: a copy of the test, made field by field, read back whole
    // would wait for the stores.
    GroupTest& t = tests[count];
    t = TestGroup<Z>(zl, i, end, n, room, zRow);
    zl = _mm256_add_epi32(zl, dz8);
    if (t.passing == 0) continue;
    at[count++] = i;
    if (count == kQueued) shade(std::integral_constant<int, kQueued>{}), count = 0;
  }
  [&]<int... N>(std::integer_sequence<int, N...>) {  // the groups left waiting
    ((count == N + 1 ? shade(std::integral_constant<int, N + 1>{}) : void()), ...);
  }(std::make_integer_sequence<int, kQueued - 1>{});
  return drawn;
}
#endif

// What a span loop reads besides the pixels: set up once per triangle.
struct SpanContext {
  const FormatTables* format = nullptr;
  const uint32_t* texels = nullptr;
  const uint32_t* quads = nullptr;  // with kBilinear
  const uint8_t* keyed = nullptr;
  int texWidth = 1, texHeight = 1;
  uint32_t texWidthMask = 0, texHeightMask = 0;  // sides of powers of two
  int texWidthShift = 0;
  bool texAlpha = false;
  int zMode = kZOff;
  int zFunc = D3DCMP_ALWAYS;
  bool zWrite = false;
  int mapBlend = D3DTBLEND_MODULATE;
  bool colorKey = false;
  bool specular = false;
  bool fog = false;
  int blend = kBlendOff;
  int srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  int fogColour[3] = {};  // 8.8
#if defined(__SSE2__)
  FogLanes fogLanes{0, 0, 0};  // of fogColour
#endif
  // The colour is the same all over the triangle (the game lights flat): its channels are loaded
  // here once instead of in every row.
  bool flatKnown = false;
  ChannelLanes flatChannels{};
#if defined(QUARN_WIDE_SPANS)
  // The texture, target and colour let EightPixels shade the triangle's runs (see there); or all
  // but the colour, which is shaded (Gouraud lit surfaces): eightShaded, each lane's colour
  // stepped as the one-pixel loop steps it.
  bool eightPixels = false, eightShaded = false;
  EightPixels eight;
  // The texture, target and colour let EightBlend shade the triangle's see-through pixels; or all
  // but the colour, which is shaded (not flat) over the Glide path's glows and translucent
  // surfaces: eightBlendShaded, each lane's colour stepped as the one-pixel loop steps it.
  bool eightBlend = false, eightBlendShaded = false;
  EightBlend blend8;
#endif
};

#if defined(QUARN_WIDE_SPANS)
// Eight values from first on by step, in 32-bit lanes (their low 32 bits), and the step of eight.
[[gnu::always_inline]] inline __m256i Lanes8(uint64_t first, uint64_t step) {
  return _mm256_add_epi32(_mm256_set1_epi32(int(uint32_t(first))),
                          _mm256_mullo_epi32(_mm256_set1_epi32(int(uint32_t(step))), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}
[[gnu::always_inline]] inline __m256i Step8(uint64_t step) { return _mm256_set1_epi32(int(uint32_t(step) << 3)); }

// The channels (16 fraction bits) of a shaded colour as the one-pixel loop loads them (Loaded,
// held to kLoadedMax), lane by lane.
template <class V>
[[gnu::always_inline]] inline V LoadedLanes(V accumulated) {
  using namespace lanes;
  return Min(Max(Sar(accumulated, 8), Splat<V>(0)), Splat<V>(kLoadedMax));
}

// A row of n see-through pixels on a 565 target eight at a time (texture T, key K, blends M and B and
// depth Z and W as in Span, the colour flat over the triangle or, Shaded, stepped along the row
// from acc's): the sample points stepped from acc's, or each pixel's own where runs divide at
// every pixel; the depth stays within 0..65535.
template <int T, int K, int M, int B, int Z, int W, int Bytes, bool Shaded = false>
[[gnu::always_inline]] inline long BlendGroups(const SpanContext& x, const SpanAccum& acc, const RowRuns* runs, int n,
                                               PixelOf<Bytes>* out, uint16_t* zRow) {
  long drawn = 0;
  __m256i zl = Lanes8(acc.z, acc.dz), ul = Lanes8(acc.u, acc.du), vl = Lanes8(acc.v, acc.dv);
  const __m256i dz8 = Step8(acc.dz), du8 = Step8(acc.du), dv8 = Step8(acc.dv);
  // Shaded: blue, green, red and alpha (acc's channels 3, 2, 1 and 0), stepped by wrapping
  // additions as the one-pixel loop steps them.
  [[maybe_unused]] __m256i cl[4], dc8[4];
  if constexpr (Shaded)
    for (int c = 0; c < 4; ++c) cl[c] = Lanes8(acc.c[3 - c], acc.dc[3 - c]), dc8[c] = Step8(acc.dc[3 - c]);
#if defined(QUARN_WIDE512_SPANS)
  // Two groups to a 512-bit register: the one from i and the one from i + 8 where the row has it.
  for (int i = 0; i < n; i += 16) {
    const bool second = i + 8 < n;
    const __m256i zl2 = _mm256_add_epi32(zl, dz8);
    GroupTest t[2] = {TestGroup<Z>(zl, i, n, n, acc.room, zRow), {}};
    if (second) t[1] = TestGroup<Z>(zl2, i + 8, n, n, acc.room, zRow);
    if (t[0].passing != 0 || t[1].passing != 0) {
      __m512i tu = lanes::Joined(ul, _mm256_add_epi32(ul, du8)), tv = lanes::Joined(vl, _mm256_add_epi32(vl, dv8));
      if (runs) {  // the sample points are half a texel back from the texture's points
        const __m512 k = _mm512_cvtepi32_ps(
            _mm512_add_epi32(_mm512_set1_epi32(i), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
        const __m512 pq = _mm512_set1_ps(runs->pq), pu = _mm512_set1_ps(runs->pu), pv = _mm512_set1_ps(runs->pv);
        __m512i fog;
        SamplesAt<1>(*runs, &pq, &pu, &pv, &k, &tu, &tv, &fog);
        const __m512i back = _mm512_set1_epi32(32768);
        tu = _mm512_add_epi32(tu, back), tv = _mm512_add_epi32(tv, back);
      }
      // Keyed texels are not drawn: a pair of groups keyed all over (the tops of the burst's
      // flames) is left before it is shaded.
      if constexpr (K != 0) {
        const __m512i open = x.blend8.Open(tu, tv);
        KeepOpen(t[0], lanes::Low(open));
        KeepOpen(t[1], lanes::High(open));
      }
      if (t[0].passing != 0 || t[1].passing != 0) {
        const __m512i screen = lanes::Joined(ScreenPixels<Bytes>(t[0], out + i),
                                             second ? ScreenPixels<Bytes>(t[1], out + i + 8) : _mm256_setzero_si256());
        [[maybe_unused]] __m512i colour[4];
        if constexpr (Shaded)
          for (int c = 0; c < 4; ++c) colour[c] = LoadedLanes(lanes::Joined(cl[c], _mm256_add_epi32(cl[c], dc8[c])));
        const __m512i shaded = x.blend8.Shade<T == kBilinear, M, B, Bytes, Shaded>(tu, tv, screen, colour);
        for (int h = 0; h < 1 + int(second); ++h) {
          const int at = i + 8 * h;
          drawn += WritePixels<Z, W, Bytes>(t[h], h ? lanes::High(shaded) : lanes::Low(shaded), out + at,
                                            zRow ? zRow + at : nullptr);
        }
      }
    }
    zl = _mm256_add_epi32(zl2, dz8);
    ul = _mm256_add_epi32(ul, _mm256_add_epi32(du8, du8)), vl = _mm256_add_epi32(vl, _mm256_add_epi32(dv8, dv8));
    if constexpr (Shaded)
      for (int c = 0; c < 4; ++c) cl[c] = _mm256_add_epi32(cl[c], _mm256_add_epi32(dc8[c], dc8[c]));
  }
#else
  for (int i = 0; i < n; i += 8) {
    GroupTest t = TestGroup<Z>(zl, i, n, n, acc.room, zRow);
    if (t.passing != 0) {
      __m256i tu = ul, tv = vl;
      if (runs) {  // the sample points are half a texel back from the texture's points
        __m256i fog;
        PixelsAt8(*runs, i, &tu, &tv, &fog);
        const __m256i back = _mm256_set1_epi32(32768);
        tu = _mm256_add_epi32(tu, back), tv = _mm256_add_epi32(tv, back);
      }
      // Keyed texels are not drawn: a group keyed all over is left before it is shaded.
      if constexpr (K != 0) KeepOpen(t, x.blend8.Open(tu, tv));
      if (t.passing != 0) {
        const __m256i screen = ScreenPixels<Bytes>(t, out + i);
        [[maybe_unused]] __m256i colour[4];
        if constexpr (Shaded)
          for (int c = 0; c < 4; ++c) colour[c] = LoadedLanes(cl[c]);
        const __m256i shaded = x.blend8.Shade<T == kBilinear, M, B, Bytes, Shaded>(tu, tv, screen, colour);
        drawn += WritePixels<Z, W, Bytes>(t, shaded, out + i, zRow ? zRow + i : nullptr);
      }
    }
    zl = _mm256_add_epi32(zl, dz8), ul = _mm256_add_epi32(ul, du8), vl = _mm256_add_epi32(vl, dv8);
    if constexpr (Shaded)
      for (int c = 0; c < 4; ++c) cl[c] = _mm256_add_epi32(cl[c], dc8[c]);
  }
#endif
  return drawn;
}
#endif

// The span loop: Bytes per pixel and the texture mode always fixed, every other parameter
// either fixed or kAny (read from the context).
template <int Bytes, int Z, int W, int T, int M, int K, int S, int F, int B, int A>
long Span(const SpanContext& x, const SpanAccum& acc, const RowRuns* runs, int n, uint8_t* pixels, uint16_t* zRow) {
  using Pixel = std::conditional_t<Bytes == 2, uint16_t, uint32_t>;
  Pixel* out = reinterpret_cast<Pixel*>(pixels);
  const FormatTables& format = *x.format;
  const int zMode = Z == kAny ? x.zMode : Z;
  const bool zWrite = W == kAny ? x.zWrite : W != 0;
  [[maybe_unused]] const int map = M == kAny ? x.mapBlend : M;
  [[maybe_unused]] const bool key = K == kAny ? x.colorKey : K != 0;
  const bool specular = S == kAny ? x.specular : S != 0;
  const bool fog = F == kAny ? x.fog : F != 0;
  const int blend = B == kAny ? x.blend : B;

  [[maybe_unused]] auto texelIndex = [&](int64_t tx, int64_t ty) {
    if constexpr (T == kNearest || T == kBilinear)
      return (size_t(ty & x.texHeightMask) << x.texWidthShift) | size_t(tx & x.texWidthMask);
    return size_t(WrapTexel(ty, x.texHeight)) * size_t(x.texWidth) + size_t(WrapTexel(tx, x.texWidth));
  };

  // The stepped values live in locals (registers), not in the accumulator record.
  uint64_t z = acc.z;
  ColourLanes colour(acc.c);
  // A colour that does not change along the row (the game's polygons are lit flat) is loaded once.
  const bool flatColour = (acc.dc[0] | acc.dc[1] | acc.dc[2] | acc.dc[3]) == 0;
  const ChannelLanes flatLoaded = x.flatKnown ? x.flatChannels : colour.Channels();  // of a flat colour
  uint32_t sr = acc.c[4], sg = acc.c[5], sb = acc.c[6];
  uint32_t fogFactor = acc.fog;
  const bool alphaBits = A == kAny ? format.mask[0] != 0 : A != 0;
  // Alpha reaches the pixel only through an alpha field or a blend; without either it is not made.
  const bool alphaUsed = alphaBits || blend != kBlendOff;
  // Read once: the context's fields would otherwise be loaded again for every pixel.
  [[maybe_unused]] const uint32_t* const texels = x.texels;
  [[maybe_unused]] const uint32_t* const quads = x.quads;
  [[maybe_unused]] const size_t quadPitch = size_t(x.texWidth) * 4;
  [[maybe_unused]] const uint32_t widthMask = x.texWidthMask, heightMask = x.texHeightMask;
  [[maybe_unused]] const int widthShift = x.texWidthShift;
  const bool texAlpha = x.texAlpha;
  const int fogR = x.fogColour[0], fogG = x.fogColour[1], fogB = x.fogColour[2];
#if defined(__SSE2__)
  [[maybe_unused]] const FogLanes& fogLanes = x.fogLanes;
#endif
  // Steady (a std::bool_constant): the colour is flat and the depth stays within 0..65535 all
  // along the run, so neither is stepped, held or loaded again per pixel.
  // The texture coordinates are a run's own (made anew for each), so they are passed in: nothing
  // of them is carried from one run to the next.
  auto shade = [&](int i, auto steady, [[maybe_unused]] uint64_t u, [[maybe_unused]] uint64_t v) __attribute__((always_inline)) {
    uint16_t depth = 0;
    if (zMode != kZOff) {
      const int64_t zv = int64_t(z) >> 16;
      if constexpr (decltype(steady)::value)
        depth = uint16_t(zv);
      else
        depth = uint64_t(zv) <= 65535 ? uint16_t(zv) : zv < 0 ? 0 : 65535;
      if (!DepthModePasses(zMode, x.zFunc, depth, zRow[i])) return false;
    }
    // Interpolated colours leave 0..255 only by rounding; held there, products stay unsigned.
    ChannelLanes loaded = flatLoaded;
    if constexpr (!decltype(steady)::value) loaded = colour.Channels();
    int al = alphaUsed ? loaded.Get(kLaneA) : 0, r = loaded.Get(kLaneR), g = loaded.Get(kLaneG),
        b = loaded.Get(kLaneB);
    if constexpr (T != kNoTexture) {
      const int64_t tu = int64_t(u), tv = int64_t(v);
      TexelLanes texel(0u);
      if constexpr (T == kNearest || T == kNearestAnySize) {
        const size_t at = texelIndex(tu >> 16, tv >> 16);
        if (key && x.keyed[at]) return false;
        texel = TexelLanes(texels[at]);
      } else {
        if (key && x.keyed[texelIndex(tu >> 16, tv >> 16)]) return false;
        // Weights from the centres of the four texels around the sample point.
        const int64_t su = tu - 32768, sv = tv - 32768;
        const int64_t x0 = su >> 16, y0 = sv >> 16;
        const uint32_t wx = uint32_t(su >> 8) & 255, wy = uint32_t(sv >> 8) & 255;
        if constexpr (T == kBilinear) {  // the first texel wrapped; its quad holds the others
          texel = BilinearQuad(quads + size_t(y0 & heightMask) * quadPitch + size_t(x0 & widthMask) * 4, wx, wy);
        } else {
          texel = BilinearTexel(texels[texelIndex(x0, y0)], texels[texelIndex(x0 + 1, y0)],
                                texels[texelIndex(x0, y0 + 1)], texels[texelIndex(x0 + 1, y0 + 1)], wx, wy);
        }
      }
#if defined(__SSE2__)
      // The game's plain textured surfaces (modulated, no specular, no blend, no alpha field):
      // the product, the fog and the rounding stay in the lanes until the encoding.
      if constexpr (M == D3DTBLEND_MODULATE && S == 0 && B == kBlendOff && A == 0) {
        const __m128i product = loaded.Modulated(texel).v;
        const __m128i c = fog ? FoggedChannels(product, fogLanes, fogFactor) : RoundedChannels(product);
        out[i] = Pixel(format.encode[1][_mm_extract_epi16(c, kLaneR)] | format.encode[2][_mm_extract_epi16(c, kLaneG)] |
                       format.encode[3][_mm_extract_epi16(c, kLaneB)]);
        if (zMode != kZOff && zWrite) zRow[i] = depth;
        return true;
      }
      // The HUD's see-through panels (alpha-modulated, added to the screen weighted by alpha or
      // its inverse, no specular, fog or alpha field): the same sums in the lanes, to the same bits.
      if constexpr (M == D3DTBLEND_MODULATEALPHA && S == 0 && F == 0 && A == 0 &&
                    (B == kBlendSrcAlpha || B == kBlendInvSrcAlpha)) {
        // Without texture alpha the alpha product is Modulate(al, 255): a texel alpha of 255.
        const TexelLanes t(texAlpha ? texel.v : _mm_or_si128(texel.v, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 0)));
        const __m128i product = loaded.Modulated(t).v;
        const int alpha = std::min(_mm_extract_epi16(product, kLaneA), kOne8);
        const int k = B == kBlendSrcAlpha ? alpha : kOne8 - alpha;
        out[i] = Pixel(BlendedOnto(product, Bytes == 2 ? format.rgb16[out[i]] : format.DecodeRgb(out[i]), k, format));
        if (zMode != kZOff && zWrite) zRow[i] = depth;
        return true;
      }
#endif
      const int ta = texAlpha ? texel.Get(kLaneA) : 255;
      const int tr = texel.Get(kLaneR), tg = texel.Get(kLaneG), tb = texel.Get(kLaneB);
      // The three (four with a texture's alpha) products of the modulating blends at once.
      auto modulated = [&] { return loaded.Modulated(texel); };
      switch (map) {
        case D3DTBLEND_DECAL:
        case D3DTBLEND_COPY:
          r = tr << 8, g = tg << 8, b = tb << 8, al = ta << 8;
          break;
        case D3DTBLEND_DECALALPHA:
          r += ((tr << 8) - r) * ta / 255, g += ((tg << 8) - g) * ta / 255, b += ((tb << 8) - b) * ta / 255;
          break;
        case D3DTBLEND_MODULATEALPHA: {
          const ChannelLanes m = modulated();
          r = m.Get(kLaneR), g = m.Get(kLaneG), b = m.Get(kLaneB);
          al = texAlpha ? m.Get(kLaneA) : Modulate(al, 255);
          break;
        }
        case D3DTBLEND_DECALMASK:
          r = tr << 8, g = tg << 8, b = tb << 8;
          if (ta < 128) al = 0;
          break;
        case D3DTBLEND_MODULATEMASK: {
          const ChannelLanes m = modulated();
          r = m.Get(kLaneR), g = m.Get(kLaneG), b = m.Get(kLaneB);
          if (ta < 128) al = 0;
          break;
        }
        case D3DTBLEND_ADD:
          r += tr << 8, g += tg << 8, b += tb << 8;
          break;
        case D3DTBLEND_MODULATE:
        default: {
          const ChannelLanes m = modulated();
          r = m.Get(kLaneR), g = m.Get(kLaneG), b = m.Get(kLaneB);
          if (texAlpha && alphaUsed) al = ta << 8;
          break;
        }
      }
    }
    if (specular) r += int32_t(sr) >> 8, g += int32_t(sg) >> 8, b += int32_t(sb) >> 8;
    // Only a sum can pass 255 here: specular, the ADD blend, or a channel loaded a hair above.
    if (specular || map == D3DTBLEND_ADD || T == kNoTexture)
      r = std::min(r, kOne8), g = std::min(g, kOne8), b = std::min(b, kOne8);
    if (fog) {
      const int f = std::clamp(int32_t(fogFactor) >> 16, 0, 1 << kFogBits);
      r = fogR + (((r - fogR) * f) >> kFogBits);
      g = fogG + (((g - fogG) * f) >> kFogBits);
      b = fogB + (((b - fogB) * f) >> kFogBits);
    }
    if (blend != kBlendOff) {
      const uint32_t raw = out[i];
      const int dr = format.decode[1][format.Field(raw, 1)], dg = format.decode[2][format.Field(raw, 2)],
                db = format.decode[3][format.Field(raw, 3)];
      if (blend == kBlendSrcAlpha || blend == kBlendInvSrcAlpha) {
        const int k = blend == kBlendSrcAlpha ? std::clamp(al, 0, kOne8) : kOne8 - std::clamp(al, 0, kOne8);
        r += dr * k / 255, g += dg * k / 255, b += db * k / 255;
      } else {
        auto mixed = [&](int src, int dst) {
          const int64_t sum = int64_t(src) * BlendFactor(x.srcBlend, al, src) +
                              int64_t(dst << 8) * BlendFactor(x.destBlend, al, src);
          return int(std::clamp<int64_t>(sum / kOne8, -kOne8, 2 * kOne8));
        };
        r = mixed(r, dr), g = mixed(g, dg), b = mixed(b, db);
      }
    }
    uint32_t rgb;
    if (blend == kBlendOff && T != kNoTexture)  // products, mixes and the limit above keep 0..255
      rgb = format.encode[1][InRangeChannel(r)] | format.encode[2][InRangeChannel(g)] |
            format.encode[3][InRangeChannel(b)];
    else
      rgb = format.encode[1][Channel(r)] | format.encode[2][Channel(g)] | format.encode[3][Channel(b)];
    out[i] = Pixel(alphaBits ? rgb | format.encode[0][Channel(al)] : rgb);
    if (zMode != kZOff && zWrite) zRow[i] = depth;
    return true;
  };

  const uint64_t dz = acc.dz;
  [[maybe_unused]] uint64_t u0 = acc.u, du = acc.du, v0 = acc.v, dv = acc.dv;
  const ColourLanes steps(acc.dc);
  const uint32_t dsr = acc.dc[4], dsg = acc.dc[5], dsb = acc.dc[6];
  uint32_t dfog = acc.dfog;
  long drawn = 0;
#if defined(QUARN_WIDE_SPANS)
  constexpr bool kEight = T == kBilinear && M == D3DTBLEND_MODULATE && K == 0 && S == 0 &&
                          B == kBlendOff && A == 0 && F != kAny && W != kAny &&
                          (Z == kZGreaterEqual || Z == kZAlways || Z == kZOff);
  // Made for the triangle where its colour is the same all over it, or shaded; used for whole
  // rows cut into runs and for rows without runs of kEightRun pixels or more (on shorter ones the
  // set-up costs more than it saves).
  const bool eightSet = kEight && (x.eightPixels || x.eightShaded);
  [[maybe_unused]] auto eightGroups = [&](const EightPixels& kernel, int i, int end, auto&& samples) {
    if constexpr (kEight) {
      if (x.eightShaded) {
        // Each lane's colour at its offset in the row, as the one-pixel loop steps and loads it:
        // blue, green and red are acc's channels 3, 2 and 1.
        drawn += QueuedGroups<Z, W, F, Bytes, true>(kernel, i, end, n, acc.room, z, dz, out, zRow, [&](int at) {
          SampleLanes sample = samples(at);
          for (int c = 0; c < 3; ++c)
            sample.colour[c] = LoadedLanes(Lanes8(acc.c[3 - c] + acc.dc[3 - c] * uint32_t(at), acc.dc[3 - c]));
          return sample;
        });
      } else {
        drawn += QueuedGroups<Z, W, F, Bytes, false>(kernel, i, end, n, acc.room, z, dz, out, zRow, samples);
      }
    }
    z += dz * uint64_t(end - i);
    fogFactor += dfog * uint32_t(end - i);
  };
  // A run of pixels stepping its sample points from u, v.
  [[maybe_unused]] auto eightAtATime = [&](const EightPixels& kernel, int i, int end, uint64_t u, uint64_t v) {
    const SampleLanes first{Lanes8(u - 32768, du), Lanes8(v - 32768, dv), Lanes8(fogFactor, dfog)};
    const SampleLanes step{Step8(du), Step8(dv), Step8(dfog)};
    eightGroups(kernel, i, end, [&, start = i](int at) {
      const __m256i groups = _mm256_set1_epi32((at - start) >> 3);
      auto moved = [&](__m256i a, __m256i d) { return _mm256_add_epi32(a, _mm256_mullo_epi32(d, groups)); };
      return SampleLanes{moved(first.u, step.u), moved(first.v, step.v),
                         F != 0 ? moved(first.fog, step.fog) : _mm256_setzero_si256()};
    });
  };
  // A row cut into runs, shaded eight at a time across the runs' ends: the runs' sample points
  // (and fog factors) are laid out pixel by pixel first, each run's from its own start and step.
  if constexpr (kEight) {
    // A row whose every pixel divides on its own.
    if (eightSet && runs && runs->perPixel && n >= kEightRowLeast && (Z == kZOff || DepthStaysInRange(z, dz, n))) {
      const uint32_t fog0 = fogFactor;
      eightGroups(x.eight, 0, n, [&](int i) {
        SampleLanes sample{};
        PixelsAt8(*runs, i, &sample.u, &sample.v, &sample.fog);
        if (F != 0 && !runs->tableFog) sample.fog = Lanes8(fog0 + dfog * uint32_t(i), dfog);
        return sample;
      });
      return drawn;
    }
    if (eightSet && runs && n >= kEightRowLeast && n <= kEightRowMost && (Z == kZOff || DepthStaysInRange(z, dz, n))) {
      alignas(32) uint32_t us[kEightRowMost + 8], vs[kEightRowMost + 8], fs[F != 0 ? kEightRowMost + 8 : 1];
      RunEnd first = runs->At(0);
      for (int start = 0, end = 0; start < n; start = end) {
        const RunStart r = runs->Next(start, n, first);
        end = start + r.n;
        __m256i ul = Lanes8(r.u - 32768, r.du), vl = Lanes8(r.v - 32768, r.dv);
        const __m256i du8 = Step8(r.du), dv8 = Step8(r.dv);
        __m256i fl{}, dfog8{};
        if constexpr (F != 0) {
          const bool table = runs->tableFog;
          fl = Lanes8(table ? r.fog : fogFactor + dfog * uint32_t(start), table ? r.dfog : dfog);
          dfog8 = Step8(table ? r.dfog : dfog);
        }
        for (int k = start; k < end; k += 8) {  // up to 7 past the run's end: the next run's, or spare
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(us + k), ul);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(vs + k), vl);
          ul = _mm256_add_epi32(ul, du8), vl = _mm256_add_epi32(vl, dv8);
          if constexpr (F != 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(fs + k), fl);
            fl = _mm256_add_epi32(fl, dfog8);
          }
        }
      }
      eightGroups(x.eight, 0, n, [&](int i) {
        auto at = [](const uint32_t* a, int k) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k)); };
        return SampleLanes{at(us, i), at(vs, i), F != 0 ? at(fs, i) : _mm256_setzero_si256()};
      });
      return drawn;
    }
  }
#endif
#if defined(QUARN_WIDE_SPANS)
  // See-through surfaces eight at a time: rows stepping their texture coordinates (without runs)
  // or making them at every pixel.
  constexpr bool kEightBlend = (T == kNearest || T == kBilinear) &&
                               ((M == D3DTBLEND_MODULATEALPHA && (B == kBlendSrcAlpha || B == kBlendInvSrcAlpha)) ||
                                (M == D3DTBLEND_MODULATE && (B == kBlendAlphaAdd || B == kBlendSrcAlpha))) &&
                               K != kAny && S == 0 && F == 0 && A == 0 && W != kAny &&
                               (Z == kZGreaterEqual || Z == kZAlways || Z == kZOff);
  if constexpr (kEightBlend) {
    if (x.eightBlend && (!runs || runs->perPixel) && (Z == kZOff || DepthStaysInRange(z, dz, n)))
      return BlendGroups<T, K, M, B, Z, W, Bytes>(x, acc, runs, n, out, zRow);
  }
#endif
  // Every pixel its own sample point (and table fog factor); the AVX2 build makes them eight at a
  // time, to the same bits, ahead of the pixels (a division a pixel would hold each one up).
  if (runs && runs->perPixel) {
    auto pixels = [&](auto steady) __attribute__((always_inline)) {
#if defined(QUARN_WIDE_SPANS)
      alignas(32) uint32_t eightU[8], eightV[8], eightFog[8] = {};
#endif
      for (int i = 0; i < n; ++i) {
#if defined(QUARN_WIDE_SPANS)
        if ((i & 7) == 0) {
          __m256i u, v, f = _mm256_setzero_si256();
          PixelsAt8(*runs, i, &u, &v, &f);
          _mm256_store_si256(reinterpret_cast<__m256i*>(eightU), u);
          _mm256_store_si256(reinterpret_cast<__m256i*>(eightV), v);
          _mm256_store_si256(reinterpret_cast<__m256i*>(eightFog), f);
        }
        const RowRuns::Sample sample{eightU[i & 7], eightV[i & 7], eightFog[i & 7]};
#else
        const RowRuns::Sample sample = runs->PixelAt(i);
#endif
        if (runs->tableFog) fogFactor = sample.fog;
        // shade takes the sample point half a texel on
        if (shade(i, steady, uint64_t(int64_t(int32_t(sample.u)) + 32768), uint64_t(int64_t(int32_t(sample.v)) + 32768)))
          ++drawn;
        z += dz;
        if constexpr (!decltype(steady)::value) colour.Add(steps);
        if (specular) sr += dsr, sg += dsg, sb += dsb;
        if (fog) fogFactor += dfog;
      }
    };
    if (flatColour && (zMode == kZOff || DepthStaysInRange(z, dz, n)))
      pixels(std::true_type{});
    else
      pixels(std::false_type{});
    return drawn;
  }
  // Without runs the row is one run; with them each run starts its texture coordinates (and
  // table fog) anew while the other values go on stepping.
  RunEnd first;
  if (runs) first = runs->At(0);
  for (int start = 0; start < n;) {
    int end = n;
    if (runs) {
      const RunStart r = runs->Next(start, n, first);
      end = start + r.n;
      u0 = r.u, du = r.du, v0 = r.v, dv = r.dv;
      if (runs->tableFog) fogFactor = r.fog, dfog = r.dfog;
    }
    auto pixels = [&](auto steady) __attribute__((always_inline)) {
      [[maybe_unused]] uint64_t u = u0, v = v0;
#if defined(QUARN_WIDE_SPANS)
      if constexpr (kEight && decltype(steady)::value)
        if (eightSet && end - start >= kEightRun) return eightAtATime(x.eight, start, end, u, v);
#endif
      for (int i = start; i < end; ++i) {
        if (shade(i, steady, u, v)) ++drawn;
        z += dz;
        if constexpr (!decltype(steady)::value) colour.Add(steps);
        if (specular) sr += dsr, sg += dsg, sb += dsb;
        if constexpr (T != kNoTexture) u += du, v += dv;
        if (fog) fogFactor += dfog;
      }
    };
    if (flatColour && (zMode == kZOff || DepthStaysInRange(z, dz, end - start)))
      pixels(std::true_type{});
    else
      pixels(std::false_type{});
    start = end;
  }
  return drawn;
}

// ---- the table of span loops ----

// Whether a row of a triangle tested greater-or-equal lies wholly behind the depths the target's
// tiles hold (its pixels' depths lie below `limit`, DepthTiles::LimitBehind): such a row has no
// pixel to draw and is left. The background, drawn after the world into what the world left, is
// mostly such rows. Without tiles, no row is.
struct HiddenRows {
  DepthTiles* tiles = nullptr;
  uint16_t limit = 0;
  mutable DepthTiles::RowAnswers known;
  bool operator()(int y, int xs, int n) const { return tiles && tiles->RowAbove(y, xs, xs + n, limit, &known); }
};

struct SpanKey {
  int bytes, z, zWrite, texture, map, key, specular, fog, blend;
  int alphaBits = 0;  // whether the target's pixels have an alpha field
  constexpr bool operator==(const SpanKey&) const = default;
};

// The states the game draws with on its 16 and 32-bit screens (no alpha field), each with a loop
// of its own: textured surfaces (either filter, power-of-two sides) opaque with or without fog,
// specular and colour key, and the alpha effects; untextured lines and fills; the alpha effects
// without depth and specular (the HUD's see-through panels and keyed lettering); the Glide path's
// glows. Any other state (alpha fields among them) runs a loop that reads the state from the
// context, still in fixed point.
constexpr auto kSpecialised = [] {
  // The last: the Glide path's translucent surfaces, the picture behind weighed by the alpha.
  constexpr int kAlphaLooks[][2] = {  // texture blend, alpha blend
      {D3DTBLEND_MODULATEALPHA, kBlendSrcAlpha}, {D3DTBLEND_MODULATEALPHA, kBlendInvSrcAlpha},
      {D3DTBLEND_MODULATEMASK, kBlendSrcAlpha}, {D3DTBLEND_ADD, kBlendInvSrcAlpha},
      {D3DTBLEND_MODULATE, kBlendSrcAlpha}};
  constexpr int kDepths[][2] = {{kZGreaterEqual, 1}, {kZAlways, 1}, {kZGreaterEqual, 0}, {kZOff, 0}};
  constexpr size_t kLooks = std::size(kAlphaLooks);
  constexpr size_t kEachWidth = 3 * 2 * 2 * 2 * (2 + kLooks) + 4 * 3 * 2 + 2 * 2 * kLooks + 2 * 2;
  std::array<SpanKey, 2 * kEachWidth> keys{};
  size_t n = 0;
  // The Glide path's glows: the texture scaled by the source alpha and added to the screen, tested
  // against depth without writing it.
  for (int texture : {kNearest, kBilinear})
    for (int key : {0, 1}) keys[n++] = {2, kZGreaterEqual, 0, texture, D3DTBLEND_MODULATE, key, 0, 0, kBlendAlphaAdd};
  for (int d = 0; d < 4; ++d) {
    const int z = kDepths[d][0], zWrite = kDepths[d][1];
    for (int specular : {0, 1}) {
      for (int blend : {kBlendOff, kBlendSrcAlpha, kBlendInvSrcAlpha})
        keys[n++] = {2, z, zWrite, kNoTexture, 0, 0, specular, 0, blend};
      if (z == kZOff) {
        if (specular) continue;
        for (int texture : {kNearest, kBilinear})
          for (int key : {0, 1})
            for (const auto& look : kAlphaLooks) keys[n++] = {2, z, 0, texture, look[0], key, 0, 0, look[1]};
        continue;
      }
      for (int texture : {kNearest, kBilinear})
        for (int key : {0, 1}) {
          for (int fog : {0, 1}) keys[n++] = {2, z, zWrite, texture, D3DTBLEND_MODULATE, key, specular, fog, kBlendOff};
          for (const auto& look : kAlphaLooks)
            keys[n++] = {2, z, zWrite, texture, look[0], key, specular, 0, look[1]};
        }
    }
  }
  // The same states on 32-bit screens.
  for (size_t i = 0; i < kEachWidth; ++i) {
    keys[n] = keys[i];
    keys[n++].bytes = 4;
  }
  return keys;
}();

template <size_t I>
constexpr SpanFn SpecialisedSpan() {
  constexpr SpanKey k = kSpecialised[I];
  return &Span<k.bytes, k.z, k.zWrite, k.texture, k.map, k.key, k.specular, k.fog, k.blend, k.alphaBits>;
}

template <size_t... I>
constexpr std::array<SpanFn, sizeof...(I)> SpecialisedSpans(std::index_sequence<I...>) {
  return {SpecialisedSpan<I>()...};
}

constexpr auto kSpecialisedSpans = SpecialisedSpans(std::make_index_sequence<kSpecialised.size()>());

template <int Bytes, int T>
constexpr SpanFn kGeneralSpan = &Span<Bytes, kAny, kAny, T, kAny, kAny, kAny, kAny, kAny, kAny>;

// The loop that reads the state from the context, for a key without a loop of its own.
SpanFn GeneralSpan(const SpanKey& key) {
  static constexpr SpanFn general[2][5] = {
      {kGeneralSpan<2, kNoTexture>, kGeneralSpan<2, kNearest>, kGeneralSpan<2, kBilinear>,
       kGeneralSpan<2, kNearestAnySize>, kGeneralSpan<2, kBilinearAnySize>},
      {kGeneralSpan<4, kNoTexture>, kGeneralSpan<4, kNearest>, kGeneralSpan<4, kBilinear>,
       kGeneralSpan<4, kNearestAnySize>, kGeneralSpan<4, kBilinearAnySize>}};
  return general[key.bytes == 4][key.texture];
}

SpanFn ChooseSpan(const SpanKey& key) {
  // The last few keys asked for (a frame alternates between a handful of states), each with its
  // loop.
  struct Chosen {
    SpanKey key;
    SpanFn span = nullptr;
  };
  static Chosen recent[4];
  static size_t next = 0;
  for (const Chosen& c : recent)
    if (c.span && c.key == key) return c.span;
  SpanFn chosen = nullptr;
  for (size_t i = 0; i < kSpecialised.size() && !chosen; ++i)
    if (kSpecialised[i] == key) chosen = kSpecialisedSpans[i];
  if (!chosen) chosen = GeneralSpan(key);
  recent[next] = {key, chosen};
  next = (next + 1) % std::size(recent);
  return chosen;
}

// ---- triangle set-up ----

enum Attr { kZ, kQ, kU, kV, kA, kR, kG, kB, kSR, kSG, kSB, kFog, kAttrCount };

// llround(v) for |v| below 2^62, without a call: v - trunc(v) is exact.
inline int64_t RoundedHalfAway(double v) {
  double r = std::trunc(v);
  if (std::fabs(v - r) >= 0.5) r += std::copysign(1.0, v);
  return int64_t(r);
}

[[gnu::always_inline]] inline void VertexValues(const D3DTLVERTEX& p, bool perspective, double* out) {
  const double q = p.rhw;
  out[kZ] = p.sz;
  out[kQ] = q;
  out[kU] = perspective ? p.tu * q : p.tu;
  out[kV] = perspective ? p.tv * q : p.tv;
  out[kA] = double((p.color >> 24) & 0xFF);
  out[kR] = double((p.color >> 16) & 0xFF);
  out[kG] = double((p.color >> 8) & 0xFF);
  out[kB] = double(p.color & 0xFF);
  out[kSR] = double((p.specular >> 16) & 0xFF);
  out[kSG] = double((p.specular >> 8) & 0xFF);
  out[kSB] = double(p.specular & 0xFF);
  out[kFog] = double((p.specular >> 24) & 0xFF);
}

// Bounds of |f'(w)| and |f''(w)| of the table fog factor f at eye distance w.
void FogSlopes(const RasterState& s, double* f1, double* f2) {
  const double d = std::fabs(double(s.fogTableDensity));
  *f1 = *f2 = 0;
  switch (s.fogTableMode) {
    case D3DFOG_EXP: *f1 = d, *f2 = d * d; break;
    case D3DFOG_EXP2: *f1 = 0.86 * d, *f2 = 2 * d * d; break;
    case D3DFOG_LINEAR:
      *f1 = s.fogTableEnd == s.fogTableStart ? 0 : 1 / std::fabs(double(s.fogTableEnd) - s.fogTableStart);
      break;
    default: break;
  }
}

// How far a value interpolated linearly over a triangle may stray from the exact one: at most
// M h^2 / 6, M bounding its second derivative in any direction and h the longest edge (the error
// is at most M/2 times the squared radius of the smallest circle around the corners, and that
// radius is at most h / sqrt(3)). Of these triangles the bounds below hold everywhere, so their
// rows step the plane through the corners' values as they step depth, with no division: the
// texture coordinates (in texels) within 1/8 texel, the table fog factor within 1/4 of a step of
// 255, as the runs keep them.
struct PlaneBounds {
  double qMin = 0, gq = 0, h2 = 0;  // the smallest q, |grad q| and the longest edge squared

  PlaneBounds(const D3DTLVERTEX* const corner[3], const double* const vertex[3], const double* dx, const double* dy)
      : qMin(std::min({vertex[0][kQ], vertex[1][kQ], vertex[2][kQ]})), gq(std::sqrt(dx[kQ] * dx[kQ] + dy[kQ] * dy[kQ])) {
    for (int i = 0; i < 3; ++i) {
      const D3DTLVERTEX* p = corner[i];
      const D3DTLVERTEX* n = corner[(i + 1) % 3];
      const double ex = double(n->sx) - p->sx, ey = double(n->sy) - p->sy;
      h2 = std::max(h2, ex * ex + ey * ey);
    }
  }

  // Along a direction d, u = U / q has u'' = -2 (grad q . d) ((q grad U - U grad q) . d) / q^3,
  // whose second factor is largest at a corner.
  bool Texture(const double* const vertex[3], const double* dx, const double* dy, double texWidth,
               double texHeight) const {
    if (!(qMin > 0)) return false;
    double k = 0;  // the largest |q grad U - U grad q| in texels
    for (int i = 0; i < 3; ++i) {
      const double* p = vertex[i];
      auto length = [](double ex, double ey) { return std::sqrt(ex * ex + ey * ey); };
      k = std::max({k, length(dx[kU] * p[kQ] - p[kU] * dx[kQ], dy[kU] * p[kQ] - p[kU] * dy[kQ]) * texWidth,
                    length(dx[kV] * p[kQ] - p[kV] * dx[kQ], dy[kV] * p[kQ] - p[kV] * dy[kQ]) * texHeight});
    }
    return 2 * gq * k / (qMin * qMin * qMin) * h2 / 6 <= 1.0 / 8;
  }

  // The fog factor f(1/q) from f's slopes. Linear table fog has a kink where it meets its limits,
  // which no plane follows: it keeps its runs.
  bool Fog(const RasterState& s) const {
    if (!(qMin > 0) || (s.fogTableMode != D3DFOG_EXP && s.fogTableMode != D3DFOG_EXP2)) return false;
    double f1 = 0, f2 = 0;
    FogSlopes(s, &f1, &f2);
    const double w1 = gq / (qMin * qMin), w2 = 2 * gq * gq / (qMin * qMin * qMin);  // |w'| and |w''|, w = 1/q
    return (f2 * w1 * w1 + f1 * w2) * h2 / 6 <= 1.0 / (4 * 255.0);
  }
};

// The longest run of pixels whose texture coordinates, stepped linearly between exact ends, stay
// within 1/8 texel of the exact ones, and whose table fog stays within 1/4 of a step of 255.
// Along a row, u = U/q with U and q linear in x has u'' = -2 K dq / q^3, K = dU q - U dq (the
// same all along the row), so the error of the line between run ends L pixels apart is at most
// L^2 |K dq| / (4 q^3) at the smallest q; the fog factor f(1/q) is bounded the same way from its
// first and second derivatives. q and K are linear over the triangle, so their extremes are at
// its vertices: one length holds for every row.
int RunLength(const RasterState& s, bool perspectiveTexture, bool tableFog, const double* const vertex[3],
              const double* dx, double texWidth, double texHeight) {
  const double qMin = std::min({vertex[0][kQ], vertex[1][kQ], vertex[2][kQ]});
  if (!(qMin > 0)) return 1;  // every pixel divides on its own
  const double dq = std::fabs(dx[kQ]);
  if (dq == 0) return kMaxRun;
  double limit = double(kMaxRun) * kMaxRun;  // of L^2
  const double q3 = qMin * qMin * qMin;
  if (perspectiveTexture) {
    double k = 0;
    for (int i = 0; i < 3; ++i) {
      const double* p = vertex[i];
      k = std::max({k, std::fabs(dx[kU] * p[kQ] - p[kU] * dx[kQ]) * texWidth,
                    std::fabs(dx[kV] * p[kQ] - p[kV] * dx[kQ]) * texHeight});
    }
    if (k > 0) limit = std::min(limit, q3 / (2 * k * dq));
  }
  if (tableFog) {
    double f1 = 0, f2 = 0;
    FogSlopes(s, &f1, &f2);
    const double w1 = dq / (qMin * qMin), w2 = 2 * dq * dq / q3;  // |w'| and |w''| with w = 1/q
    const double bound = f2 * w1 * w1 + f1 * w2;
    if (bound > 0) limit = std::min(limit, 2.0 / (255.0 * bound));
  }
  if (!(limit >= 1)) return 1;
  return std::clamp(int(std::sqrt(limit)), 1, kMaxRun);
}

#if defined(QUARN_WIDE_SPANS)
// Asks for the pixels (of Bytes each) and depths under the row below a row of n pixels (from pixels and
// z on) ahead of their use: the rows of a triangle go down the screen one after the other, and
// without it each row waits for its depths and pixels from memory.
template <int Bytes>
[[gnu::always_inline]] inline void PrefetchBelow(const RasterTarget& target, const uint8_t* pixels, const uint16_t* z, int n) {
  const uint8_t* below = pixels + target.pitch;
  const uint8_t* zBelow = reinterpret_cast<const uint8_t*>(z) + target.zPitch;
  for (int k = 0; k < 2 * n + 63; k += 64) __builtin_prefetch(zBelow + k);
  for (int k = 0; k < Bytes * n + 63; k += 64) __builtin_prefetch(below + k, 1);
}

// What the rows of a triangle of the game's plain surfaces start with, made for kRowBatch rows at
// once, four rows to an instruction, with the arithmetic of RowSpan and of the one-row preparation
// in DrawTriangle, to the same bits: where that triangle's values are stepped in integers (tame)
// and every pixel divides on its own, with no stepped fog.
constexpr int kRowBatch = 16;

struct RowBatch {
  alignas(32) int32_t xs[kRowBatch], xe[kRowBatch];  // xs >= xe: the row has no pixel
  alignas(32) float pq[kRowBatch], pu[kRowBatch], pv[kRowBatch];
};

class RowStarts {
 public:
  // top, mid, bot: the corners from top to bottom; a: the corner the planes start from, with the
  // planes' values there (va) and steps (dx, dy); z: the depth at the centre of pixel 0 of row
  // yStart and its steps, as DrawTriangle steps it.
  RowStarts(const D3DTLVERTEX* top, const D3DTLVERTEX* mid, const D3DTLVERTEX* bot, int width, const D3DTLVERTEX& a,
            const double* va, const double* dx, const double* dy, double texWidth, double texHeight, bool perspective,
            int yStart, uint64_t zOrigin, uint64_t zRowStep, uint64_t zPixelStep, uint64_t fogOrigin = 0,
            uint64_t fogRowStep = 0, uint64_t fogPixelStep = 0)
      : long_(Line(top, bot)), upper_(Line(top, mid)), lower_(Line(mid, bot)), midY_(mid->sy), width_(width),
        ax_(a.sx), ay_(a.sy), texWidth_(texWidth), texHeight_(texHeight), perspective_(perspective),
        yStart_(yStart), zOrigin_(zOrigin), zRowStep_(zRowStep), zPixelStep_(zPixelStep), fogOrigin_(fogOrigin),
        fogRowStep_(fogRowStep), fogPixelStep_(fogPixelStep) {
    for (int i = 0; i < 3; ++i) {
      const int attr = kQ + i;  // q, u, v
      plane_[i][0] = va[attr], plane_[i][1] = dx[attr], plane_[i][2] = dy[attr];
    }
  }

  // Rows y .. y + count - 1 (count <= kRowBatch).
  void Make(int y, int count, RowBatch* b) const {
    for (int k = 0; k < count; k += 4) {
      const __m128i rows = _mm_add_epi32(_mm_set1_epi32(y + k), _mm_setr_epi32(0, 1, 2, 3));
      // RowSpan: the centre's height in float, each edge's x as EdgeX makes it
      const __m256d yc = _mm256_cvtps_pd(_mm_add_ps(_mm_cvtepi32_ps(rows), _mm_set1_ps(0.5f)));
      const __m256d xLong = long_.At(yc);
      // Rows all above the middle corner or all below it need the one short edge (a division).
      const __m256d upper = _mm256_cmp_pd(yc, _mm256_set1_pd(midY_), _CMP_LT_OQ);
      const int upperRows = _mm256_movemask_pd(upper);
      const __m256d xShort = upperRows == 0xF ? upper_.At(yc)
                             : upperRows == 0 ? lower_.At(yc)
                                              : _mm256_blendv_pd(lower_.At(yc), upper_.At(yc), upper);
      // A row with an edge not finite has no pixel (RowSpan's min and max give one of them or an
      // empty span); otherwise min and max are std::min's and std::max's.
      const __m256d infinity = _mm256_set1_pd(HUGE_VAL);
      const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
      const __m256d finite = _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(xLong, absMask), infinity, _CMP_LT_OQ),
                                           _mm256_cmp_pd(_mm256_and_pd(xShort, absMask), infinity, _CMP_LT_OQ));
      const __m256d xl = _mm256_min_pd(xLong, xShort), xr = _mm256_max_pd(xLong, xShort);
      auto clampedCeil = [&](__m256d f) {
        const __m256d c = _mm256_round_pd(_mm256_sub_pd(f, _mm256_set1_pd(0.5)), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(c, _mm256_setzero_pd()), _mm256_set1_pd(width_)));
      };
      const __m128i keep = _mm256_cvtpd_epi32(_mm256_and_pd(finite, _mm256_set1_pd(1.0)));  // 1 or 0
      const __m128i xs = clampedCeil(xl);
      const __m128i xe = _mm_mullo_epi32(clampedCeil(xr), keep);  // 0: no pixel
      _mm_store_si128(reinterpret_cast<__m128i*>(b->xs + k), xs);
      _mm_store_si128(reinterpret_cast<__m128i*>(b->xe + k), xe);
      // The planes at each row's first pixel, as DrawTriangle's row preparation makes them.
      const __m256d px = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(xs), _mm256_set1_pd(0.5)), _mm256_set1_pd(ax_));
      const __m256d py = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(rows), _mm256_set1_pd(0.5)), _mm256_set1_pd(ay_));
      __m256d value[3];
      for (int i = 0; i < 3; ++i)
        value[i] = _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(plane_[i][0]), _mm256_mul_pd(_mm256_set1_pd(plane_[i][1]), px)),
                                 _mm256_mul_pd(_mm256_set1_pd(plane_[i][2]), py));
      const __m256d back = _mm256_mul_pd(_mm256_set1_pd(32768.0), perspective_ ? value[0] : _mm256_set1_pd(1.0));
      const __m256d unit = _mm256_set1_pd(kUnit);
      _mm_store_ps(b->pq + k, _mm256_cvtpd_ps(value[0]));
      _mm_store_ps(b->pu + k, _mm256_cvtpd_ps(_mm256_sub_pd(
                                  _mm256_mul_pd(_mm256_mul_pd(value[1], _mm256_set1_pd(texWidth_)), unit), back)));
      _mm_store_ps(b->pv + k, _mm256_cvtpd_ps(_mm256_sub_pd(
                                  _mm256_mul_pd(_mm256_mul_pd(value[2], _mm256_set1_pd(texHeight_)), unit), back)));
    }
  }

  // The depth at pixel xs of row y, in the loops' fixed point.
  uint64_t Depth(int y, int xs) const {
    return zOrigin_ + zRowStep_ * uint64_t(y - yStart_) + zPixelStep_ * uint64_t(xs);
  }
  // The stepped fog factor there (vertex fog; 0 without it), as the row preparation steps it.
  uint32_t Fog(int y, int xs) const {
    return uint32_t(fogOrigin_ + fogRowStep_ * uint64_t(y - yStart_) + fogPixelStep_ * uint64_t(xs));
  }

 private:
  // An edge in the order EdgeX puts its ends in: x at height y is ax + (y - ay) dx / dy, or ax
  // where the edge lies flat.
  struct EdgeLine {
    double ax, ay, dx, dy;
    bool flat;
    __m256d At(__m256d y) const {
      if (flat) return _mm256_set1_pd(ax);
      return _mm256_add_pd(_mm256_set1_pd(ax), _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(y, _mm256_set1_pd(ay)),
                                                                            _mm256_set1_pd(dx)),
                                                              _mm256_set1_pd(dy)));
    }
  };
  static EdgeLine Line(const D3DTLVERTEX* a, const D3DTLVERTEX* b) {
    OrderEdgeEnds(a, b);
    return {a->sx, a->sy, double(b->sx) - a->sx, double(b->sy) - a->sy, b->sy == a->sy};
  }

  EdgeLine long_, upper_, lower_;
  double midY_;
  int width_;
  double ax_, ay_;
  double plane_[3][3];  // q, u, v: at a, step along x, step along y
  double texWidth_, texHeight_;
  bool perspective_;
  int yStart_;
  uint64_t zOrigin_, zRowStep_, zPixelStep_;
  uint64_t fogOrigin_, fogRowStep_, fogPixelStep_;
};

// Calls row(y, xs, n, pq, pu, pv) for each row of yStart .. yEnd - 1 that has pixels: its first
// pixel, their count and the planes there, made a batch of rows at a time.
template <class Row>
[[gnu::always_inline]] inline void EachBatchedRow(const RowStarts& starts, int yStart, int yEnd, Row&& row) {
  RowBatch batch;
  for (int y0 = yStart; y0 < yEnd; y0 += kRowBatch) {
    const int rows = std::min(kRowBatch, yEnd - y0);
    starts.Make(y0, rows, &batch);
    for (int k = 0; k < rows; ++k)
      if (batch.xe[k] > batch.xs[k]) row(y0 + k, batch.xs[k], batch.xe[k] - batch.xs[k], batch.pq[k], batch.pu[k], batch.pv[k]);
  }
}

// The rows of a triangle of the game's plain surfaces (SpanKey as EightRows' callers say) whose
// every pixel divides on its own, or (Planes) whose texture coordinates are stepped along the row
// from acc's without runs (the small and far triangles), shaded by the eight-pixel loops without
// a call for each row, short rows too (with the calls gone, a group of eight costs less than their
// pixels one at a time); rows whose depth leaves 0..65535 go to span as one. prepare(y, xs, xe)
// sets acc and runs for the row and says where it lies. The pixels are the span loop's: the
// one-pixel loop makes the same sample points and depths. Bytes: of the target's pixels.
template <int F, int Bytes, bool Planes, class Prepare>
long EightRows(const SpanContext& x, SpanFn span, RowWalk& walk, int yStart, int yEnd, const SpanAccum& acc,
               const RowRuns& runs, Prepare&& prepare, const RasterTarget& target, const RowStarts* starts,
               [[maybe_unused]] int roomBelow, const HiddenRows& hidden) {
  long drawn = 0;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Groups passing the depth test wait here to be shaded kWaiting at a time, side by side (one
  // group's chain of operations alone leaves the processor idle); they are written in the order
  // tested.
  // A row going to span first has those before it written: a group cut short at a row's end may
  // write back pixels after it.
  struct Waiting {
    GroupTest test;
    PixelOf<Bytes>* out;
    uint16_t* z;
    float pq, pu, pv;  // the row's planes
    int offset;        // the group's first pixel in its row
    uint32_t fog;      // the stepped fog factor at that pixel
    uint32_t u, v;     // Planes: the sample point at that pixel (low 32 bits, half a texel back)
  };
  // Four groups' values fill the sixteen vector registers of AVX2; with AVX-512's thirty-two, six.
#if defined(QUARN_WIDE512_SPANS)
  constexpr int kWaiting = 6;
#else
  constexpr int kWaiting = 4;
#endif
  Waiting waiting[kWaiting];
  int count = 0;

  // The steps are the triangle's: their multiples for the eight lanes are made once.
  const __m256i dzLanes = _mm256_mullo_epi32(_mm256_set1_epi32(int(uint32_t(acc.dz))), lane);
  const __m256i dfogLanes = _mm256_mullo_epi32(_mm256_set1_epi32(int(acc.dfog)), lane);
  [[maybe_unused]] const __m256i duLanes = _mm256_mullo_epi32(_mm256_set1_epi32(int(uint32_t(acc.du))), lane);
  [[maybe_unused]] const __m256i dvLanes = _mm256_mullo_epi32(_mm256_set1_epi32(int(uint32_t(acc.dv))), lane);

  auto shade = [&]<int N>(std::integral_constant<int, N>) {
#if defined(QUARN_WIDE512_SPANS)
    // Two groups to a 512-bit register (the last one twice where they are odd).
    constexpr int P = (N + 1) / 2;
    __m512 k[P], pq[P], pu[P], pv[P];
    __m512i u[P], v[P], fog[P], shaded[P];
    const __m512i halves = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    for (int p = 0; p < P; ++p) {
      const Waiting& a = waiting[2 * p];
      const Waiting& b = waiting[std::min(2 * p + 1, N - 1)];
      if constexpr (Planes) {
        u[p] = _mm512_add_epi32(lanes::Joined(_mm256_set1_epi32(int(a.u)), _mm256_set1_epi32(int(b.u))),
                                _mm512_broadcast_i64x4(duLanes));
        v[p] = _mm512_add_epi32(lanes::Joined(_mm256_set1_epi32(int(a.v)), _mm256_set1_epi32(int(b.v))),
                                _mm512_broadcast_i64x4(dvLanes));
      }
      k[p] = _mm512_cvtepi32_ps(_mm512_add_epi32(lanes::Joined(_mm256_set1_epi32(a.offset), _mm256_set1_epi32(b.offset)), halves));
      pq[p] = lanes::Joined(_mm256_set1_ps(a.pq), _mm256_set1_ps(b.pq));
      pu[p] = lanes::Joined(_mm256_set1_ps(a.pu), _mm256_set1_ps(b.pu));
      pv[p] = lanes::Joined(_mm256_set1_ps(a.pv), _mm256_set1_ps(b.pv));
      if (F != 0 && (Planes || !runs.tableFog))
        fog[p] = _mm512_add_epi32(lanes::Joined(_mm256_set1_epi32(int(a.fog)), _mm256_set1_epi32(int(b.fog))),
                                  _mm512_broadcast_i64x4(dfogLanes));
    }
    if constexpr (!Planes) SamplesAt<P>(runs, pq, pu, pv, k, u, v, fog);
    x.eight.ShadeLanes<F != 0, P, Bytes>(u, v, fog, shaded);
    for (int j = 0; j < N; ++j) {
      const __m256i group = j % 2 ? lanes::High(shaded[j / 2]) : lanes::Low(shaded[j / 2]);
      drawn += WritePixels<kZGreaterEqual, 1, Bytes>(waiting[j].test, group, waiting[j].out, waiting[j].z);
    }
#else
    float pq[N], pu[N], pv[N];
    int offset[N];
    __m256i u[N], v[N], fog[N], shaded[N];
    for (int j = 0; j < N; ++j) pq[j] = waiting[j].pq, pu[j] = waiting[j].pu, pv[j] = waiting[j].pv, offset[j] = waiting[j].offset;
    if constexpr (Planes) {
      for (int j = 0; j < N; ++j) {
        u[j] = _mm256_add_epi32(_mm256_set1_epi32(int(waiting[j].u)), duLanes);
        v[j] = _mm256_add_epi32(_mm256_set1_epi32(int(waiting[j].v)), dvLanes);
      }
    } else {
      PixelsAtGroups<N>(runs, pq, pu, pv, offset, u, v, fog);
    }
    if (F != 0 && (Planes || !runs.tableFog))
      for (int j = 0; j < N; ++j)
        fog[j] = _mm256_add_epi32(_mm256_set1_epi32(int(waiting[j].fog)), dfogLanes);
    x.eight.ShadeGroups<F != 0, N, Bytes>(u, v, fog, shaded);
    for (int j = 0; j < N; ++j)
      drawn += WritePixels<kZGreaterEqual, 1, Bytes>(waiting[j].test, shaded[j], waiting[j].out, waiting[j].z);
#endif
  };
  auto flush = [&] {  // the groups left waiting, fewer than kWaiting
    [&]<int... N>(std::integer_sequence<int, N...>) {
      ((count == N + 1 ? shade(std::integral_constant<int, N + 1>{}) : void()), ...);
    }(std::make_integer_sequence<int, kWaiting - 1>{});
    count = 0;
  };
  const __m256i dz8 = _mm256_set1_epi32(int(uint32_t(acc.dz) << 3));
  // The groups of a row of n pixels from pixels and zRow on, whose first pixel has depth z and the
  // planes pq, pu, pv.
  auto groups = [&](int y, int n, uint8_t* pixels, uint16_t* zRow, uint64_t z, uint32_t fog, int room, float pq, float pu,
                    float pv, uint64_t u = 0, uint64_t v = 0) __attribute__((always_inline)) {
    auto* const out = reinterpret_cast<PixelOf<Bytes>*>(pixels);
    if (y + 1 < yEnd) PrefetchBelow<Bytes>(target, pixels, zRow, n);
    __m256i zl = _mm256_add_epi32(_mm256_set1_epi32(int(uint32_t(z))), dzLanes);
    for (int i = 0; i < n; i += 8) {
      const GroupTest t = TestGroup<kZGreaterEqual>(zl, i, n, n, room, zRow);
      zl = _mm256_add_epi32(zl, dz8);
      if (t.passing == 0) continue;
      __builtin_prefetch(out + i, 1);  // its pixels are written a few groups on
      waiting[count++] = {t, out + i, zRow + i, pq, pu, pv, i, fog + acc.dfog * uint32_t(i),
                          uint32_t(u - 32768 + acc.du * uint64_t(i)), uint32_t(v - 32768 + acc.dv * uint64_t(i))};
      if (count == kWaiting) shade(std::integral_constant<int, kWaiting>{}), count = 0;
    }
  };
  if (starts) {
    // A row whose depth leaves the range is made as one and goes to span.
    EachBatchedRow(*starts, yStart, yEnd, [&](int y, int xs, int n, float pq, float pu, float pv) {
      if (hidden(y, xs, n)) return;
      const uint64_t z = starts->Depth(y, xs);
      if (!DepthStaysInRange(z, acc.dz, n)) {
        flush();
        const auto row = prepare(y, xs, xs + n);
        drawn += span(x, acc, &runs, n, row.pixels, row.z);
        return;
      }
#if defined(QUARN_WIDE512_SPANS)
      const int room = 0;
#else
      const int room = RoomAfter(target, roomBelow, y, xs + n);
#endif
      groups(y, n, PixelAt(target, y, xs, Bytes), DepthAt(target, y, xs), z, starts->Fog(y, xs), room, pq, pu, pv);
    });
    flush();
    return drawn;
  }
  for (int y = yStart; y < yEnd; ++y) {
    int xs = 0, xe = 0;
    if (!walk.Span(y, &xs, &xe) || hidden(y, xs, xe - xs)) continue;
    const auto row = prepare(y, xs, xe);
    const int n = xe - xs;
    if (!DepthStaysInRange(acc.z, acc.dz, n)) {
      flush();
      drawn += span(x, acc, Planes ? nullptr : &runs, n, row.pixels, row.z);
      continue;
    }
    int room = 0;
#if !defined(QUARN_WIDE512_SPANS)
    room = acc.room;
#endif
    groups(y, n, row.pixels, row.z, acc.z, acc.fog, room, runs.pq, runs.pu, runs.pv, acc.u, acc.v);
  }
  flush();
  return drawn;
}
#endif

SpanKey KeyOf(const SpanContext& x, int bytes, int texture) {
  SpanKey k{bytes, x.zMode, x.zMode != kZOff && x.zWrite, texture, texture ? x.mapBlend : 0, texture ? x.colorKey : 0,
            x.specular, x.fog, x.blend, x.format->mask[0] != 0};
  return k;
}

}  // namespace

long DrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                  const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, float area) {
  // A triangle between two rows' centres (or off the target) has no pixel: nothing is set up.
  const D3DTLVERTEX* v[3] = {&a, &b, &c};
  SortBySy(v);
  const int yStart = ClampedCeil(v[0]->sy - 0.5, target.height);
  const int yEnd = ClampedCeil(v[2]->sy - 0.5, target.height);
  if (yStart >= yEnd) return 0;
  SpanContext x;
  x.format = &TablesFor(target.codec);
  const int bytes = target.codec.bits() / 8;
  const bool textured = texture && texture->argb && texture->width > 0 && texture->height > 0;
  int textureMode = kNoTexture;
  if (textured) {
    const int w = texture->width, h = texture->height;
    const bool pow2 = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    textureMode = s.bilinear ? (pow2 && texture->quads ? kBilinear : kBilinearAnySize) : (pow2 ? kNearest : kNearestAnySize);
    x.texels = texture->argb;
    x.quads = texture->quads;
    x.keyed = texture->keyed;
    x.texWidth = w;
    x.texHeight = h;
    x.texWidthMask = uint32_t(w - 1);
    x.texHeightMask = uint32_t(h - 1);
    while ((1 << x.texWidthShift) < w) ++x.texWidthShift;
    x.texAlpha = texture->hasAlpha;
    x.mapBlend = s.mapBlend;
    x.colorKey = s.colorKeyEnable;
  }
  if (s.zEnable && target.z) {
    x.zFunc = s.zFunc;
    x.zMode = s.zFunc == D3DCMP_ALWAYS           ? kZAlways
              : s.zFunc == D3DCMP_GREATEREQUAL ? kZGreaterEqual
              : s.zFunc == D3DCMP_LESSEQUAL    ? kZLessEqual
                                               : kZOtherFunc;
    x.zWrite = s.zWrite;
  }
  // A specular colour of zero at every corner adds nothing: the loop without specular draws the same.
  x.specular = s.specularEnable && ((a.specular | b.specular | c.specular) & 0xFFFFFFu) != 0;
  x.fog = s.fogEnable;
  const bool tableFog = s.fogEnable && s.fogTableMode != D3DFOG_NONE;
  x.fogColour[0] = int((s.fogColor >> 16) & 0xFF) << 8;
  x.fogColour[1] = int((s.fogColor >> 8) & 0xFF) << 8;
  x.fogColour[2] = int(s.fogColor & 0xFF) << 8;
#if defined(__SSE2__)
  x.fogLanes = FogLanes(x.fogColour[2], x.fogColour[1], x.fogColour[0]);
#endif
  if (s.blendEnable) {
    x.srcBlend = s.srcBlend;
    x.destBlend = s.destBlend;
    x.blend = s.srcBlend == D3DBLEND_ONE && s.destBlend == D3DBLEND_SRCALPHA        ? kBlendSrcAlpha
              : s.srcBlend == D3DBLEND_ONE && s.destBlend == D3DBLEND_INVSRCALPHA   ? kBlendInvSrcAlpha
              : s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_ONE      ? kBlendAlphaAdd
                                                                                    : kBlendOther;
  }
  SpanKey key = KeyOf(x, bytes, textureMode);
  SpanFn span = nullptr;
  // At the nearest depth at every corner, every pixel's depth is the nearest there is (the plane
  // is flat) and passes a greater-or-equal test: where a loop of its own draws without the test
  // (and without a write, without the Z-buffer), that loop draws it (the Glide path's HUD, drawn
  // over the world).
  if (key.z == kZGreaterEqual && a.sz == 1.0f && b.sz == 1.0f && c.sz == 1.0f) {
    SpanKey untested = key;
    untested.z = key.zWrite ? kZAlways : kZOff;
    span = ChooseSpan(untested);
    if (span != GeneralSpan(untested))
      key = untested, x.zMode = untested.z;
    else
      span = nullptr;
  }
  if (!span) span = ChooseSpan(key);

  // Plane gradients of every value, in double.
  double va[kAttrCount], vb[kAttrCount], vc[kAttrCount], dx[kAttrCount], dy[kAttrCount];
  VertexValues(a, s.perspective, va);
  VertexValues(b, s.perspective, vb);
  VertexValues(c, s.perspective, vc);
  const double e1x = double(b.sx) - a.sx, e1y = double(b.sy) - a.sy, e2x = double(c.sx) - a.sx,
               e2y = double(c.sy) - a.sy;
  for (int i = 0; i < kAttrCount; ++i) {
    const double d1 = vb[i] - va[i], d2 = vc[i] - va[i];
    dx[i] = (d1 * e2y - d2 * e1y) / area;
    dy[i] = (d2 * e1x - d1 * e2x) / area;
  }
  if (!s.gouraud)
    for (int i = kA; i <= kFog; ++i) dx[i] = dy[i] = 0.0;

  const double texWidth = x.texWidth, texHeight = x.texHeight;
  const bool perspectiveTexture = textured && s.perspective;
  double* const vertexValues[3] = {va, vb, vc};
  const D3DTLVERTEX* const corners[3] = {&a, &b, &c};
  // Table fog and perspective-correct texture coordinates are made at the ends of runs of pixels,
  // unless the triangle lets them be stepped as planes.
  bool fogPlane = false, texturePlane = false;
  if (tableFog || perspectiveTexture) {
    const PlaneBounds bounds(corners, vertexValues, dx, dy);
    fogPlane = tableFog && bounds.Fog(s);
    texturePlane = perspectiveTexture && !(tableFog && !fogPlane) &&
                   bounds.Texture(vertexValues, dx, dy, texWidth, texHeight);
  }
  const bool fogRuns = tableFog && !fogPlane;
  const bool runs = fogRuns || (perspectiveTexture && !texturePlane);
  // The planes through the corners' own values: the fog factor in 0..255, as vertex fog is.
  auto replacePlane = [&](int attr, auto value) {
    for (int i = 0; i < 3; ++i) vertexValues[i][attr] = value(*corners[i]);
    const double d1 = vb[attr] - va[attr], d2 = vc[attr] - va[attr];
    dx[attr] = (d1 * e2y - d2 * e1y) / area;
    dy[attr] = (d2 * e1x - d1 * e2x) / area;
  };
  if (texturePlane) {
    replacePlane(kU, [](const D3DTLVERTEX& p) { return double(p.tu); });
    replacePlane(kV, [](const D3DTLVERTEX& p) { return double(p.tv); });
  }
  if (fogPlane)
    replacePlane(kFog, [&](const D3DTLVERTEX& p) {
      return 255.0 * FogFactorAt(s, s.fogTableMode, double(s.fogTableDensity), 1.0 / double(p.rhw));
    });
  // Rather than in runs, every pixel divides on its own where q stays far inside float's range (it
  // lies between the corners' values, and so does 1 / q squared) and so do the sample points
  // (between the corners' texture coordinates, in perspective as without), and the table fog is
  // exponential with a density of sensible size. With sample points below 2^29 and q changing
  // by a factor of at most kPixelQRatio along a row, float's rounding of the planes, the division
  // and the product keeps the sample points within 1/16 texel.
  bool perPixel = false;
  // The screens the eight-pixel loops draw on (565 and rgb888, so that a frame on either holds
  // the same channels); others keep runs.
  const bool eightTarget = x.format->encoded565 || x.format->rgb888;
  if (runs && eightTarget) {
    const double qMin = std::min({va[kQ], vb[kQ], vc[kQ]}), qMax = std::max({va[kQ], vb[kQ], vc[kQ]});
    perPixel = qMin > 1e-15 && qMax < 1e15 && qMax <= kPixelQRatio * qMin &&
               (!fogRuns || ((s.fogTableMode == D3DFOG_EXP || s.fogTableMode == D3DFOG_EXP2) &&
                             std::fabs(s.fogTableDensity) < 1e12f));
    for (int i = 0; i < 3 && perPixel && textured; ++i)
      perPixel = std::fabs(corners[i]->tu * texWidth) < kPixelTexels && std::fabs(corners[i]->tv * texHeight) < kPixelTexels;
  }
  const int run =
      runs && !perPixel ? RunLength(s, perspectiveTexture, fogRuns, vertexValues, dx, texWidth, texHeight) : 0;
  // The fog factor is stepped along the rows unless runs make it anew.
  const bool steppedFog = s.fogEnable && !fogRuns;
  // The steps along a row are the triangle's; each row sets the starting values anew (the values
  // no row sets stay 0). One object, set in place: copying it whole after its fields were written
  // one by one would stall on the stores.
  SpanAccum acc;
  acc.dz = Fixed64(dx[kZ] * 65535.0);
  for (int k = 0; k < 7; ++k) acc.dc[k] = Fixed32(dx[kA + k]);
  if (steppedFog) acc.dfog = Fixed32(dx[kFog] / 255.0, kFogUnit);
  acc.du = Fixed64(dx[kU] * texWidth);
  acc.dv = Fixed64(dx[kV] * texHeight);
  const int channels = x.specular ? 7 : 4;

  // The values a row starts with, in the loops' fixed point. Where the planes are tame (every
  // value on the screen fits 64 bits and no step of the loops is limited) they are stepped in
  // integers: from the centre of pixel 0 of the first row by whole rows, then to the row's first
  // pixel with the loops' own step; otherwise each row evaluates the planes in double.
  struct Stepped {
    int attr;
    double scale, offset;
    int64_t pixelStep;
    int64_t origin = 0, rowStep = 0;
  };
  Stepped stepped[kAttrCount];
  int steppedCount = 0;
  auto add = [&](int attr, double scale, double offset, int64_t pixelStep) {
    stepped[steppedCount++] = {attr, scale, offset, pixelStep};
  };
  add(kZ, 65535.0 * kUnit, 0.5 * kUnit, int64_t(acc.dz));
  for (int k = 0; k < channels; ++k) add(kA + k, kUnit, 0, int32_t(acc.dc[k]));
  if (steppedFog) add(kFog, kFogUnit / 255.0, 0, int32_t(acc.dfog));
  if (!runs) {
    add(kU, texWidth * kUnit, 0, int64_t(acc.du));
    add(kV, texHeight * kUnit, 0, int64_t(acc.dv));
  }
  bool tame = true;
  {
    constexpr double kRoom = 0x1p61;
    const double rows = double(yEnd - yStart) + 1, columns = double(target.width) + 1;
    const double px0 = 0.5 - a.sx, py0 = yStart + 0.5 - a.sy;
    for (int i = 0; i < steppedCount && tame; ++i) {
      Stepped& st = stepped[i];
      const double origin = (va[st.attr] + dx[st.attr] * px0 + dy[st.attr] * py0) * st.scale + st.offset;
      const double rowStep = dy[st.attr] * st.scale, pixelStep = dx[st.attr] * st.scale;
      // The 32-bit steps are limited to +-1e9 by Fixed32: a limited one is not the plane's.
      const double stepLimit = st.attr == kZ || st.attr == kU || st.attr == kV ? kRoom : 1.0e9;
      tame = std::fabs(origin) < kRoom && std::fabs(rowStep) * rows < kRoom &&
             std::fabs(pixelStep) * columns < kRoom && std::fabs(pixelStep) < stepLimit;
      if (tame) st.origin = int64_t(origin), st.rowStep = RoundedHalfAway(rowStep);
    }
  }
  // Colours the same all over the triangle (the game lights flat) are set once, not per row.
  bool constantChannels = tame;
  for (int k = 0; k < channels && constantChannels; ++k)
    constantChannels = stepped[1 + k].rowStep == 0 && stepped[1 + k].pixelStep == 0;

  RowRuns rowRuns;
  if (runs) {
    rowRuns.state = &s;
    rowRuns.perspective = s.perspective;
    rowRuns.tableFog = fogRuns;
    rowRuns.fogMode = s.fogTableMode;
    rowRuns.fogDensity = double(s.fogTableDensity);
    rowRuns.run = run;
    rowRuns.texWidth = texWidth;
    rowRuns.texHeight = texHeight;
    rowRuns.dq = dx[kQ], rowRuns.du = dx[kU], rowRuns.dv = dx[kV];
    if (perPixel) {
      rowRuns.perPixel = true;
      rowRuns.fogPower = s.fogTableMode == D3DFOG_EXP2 ? 2 : 1;
      const double density = s.fogTableDensity;
      rowRuns.fogScale = float(-(rowRuns.fogPower == 2 ? density * density : density) * 1.4426950408889634);
      rowRuns.pdq = float(dx[kQ]);
      if (textured) {
        const double back = s.perspective ? 32768.0 * dx[kQ] : 0.0;
        rowRuns.pdu = float(dx[kU] * texWidth * kUnit - back);
        rowRuns.pdv = float(dx[kV] * texHeight * kUnit - back);
      }
    }
  }

  // A colour-keyed triangle whose rows each lie along one texel row (the HUD's panels) leaves out
  // a row's pixels before its texel row's first open texel and after its last: they match the key
  // and would not be drawn. Only where the row's texels lie inside the texture, unwrapped.
  const bool trimKeyed = textured && x.colorKey && texture->openRows && tame && !runs && acc.dv == 0 &&
                         int64_t(acc.du) > 0;
  auto trimToOpenTexels = [&](int y, int* xs, int* xe) {
    const Stepped &su = stepped[steppedCount - 2], &sv = stepped[steppedCount - 1];  // added last
    const uint64_t rowsDown = uint64_t(y - yStart);
    const int64_t du = int64_t(acc.du);
    const int64_t u = int64_t(uint64_t(su.origin) + uint64_t(su.rowStep) * rowsDown + uint64_t(du) * uint64_t(*xs));
    const int64_t v = int64_t(uint64_t(sv.origin) + uint64_t(sv.rowStep) * rowsDown);
    if (u < 0 || u + du * (*xe - 1 - *xs) >= (int64_t(x.texWidth) << 16)) return true;
    const OpenTexels open = texture->openRows[WrapTexel(v >> 16, x.texHeight)];
    // Pixel i samples texel (u + i du) >> 16.
    const int64_t toFirst = (int64_t(open.first) << 16) - u, toEnd = (int64_t(open.end) << 16) - u;
    const int64_t before = toFirst > 0 ? (toFirst + du - 1) / du : 0;
    const int64_t upToEnd = toEnd > 0 ? (toEnd + du - 1) / du : 0;
    const int64_t width = *xe - *xs;
    *xe = *xs + int(std::min(width, upToEnd));
    *xs += int(std::min(width, before));
    return *xs < *xe;
  };

#if defined(QUARN_WIDE_SPANS) && !defined(QUARN_WIDE512_SPANS)
  // Pixels after a row's end that lie in the target (and its Z-buffer) besides the rest of the
  // row: the next row's, where rows follow one another at least a row's width apart. (The
  // AVX-512 build reads and writes a group through masks and needs none.)
  const int roomBelow = target.pitch >= target.width * bytes && (!target.z || target.zPitch >= target.width * 2) ? 8 : 0;
#endif
  RowWalk walk(v[0], v[1], v[2], yEnd - yStart, target.width);
  long drawn = 0;
  double base[kAttrCount];
#if defined(QUARN_WIDE_SPANS)
  // The texture and target EightBlend shades (texel indices of 16 bits each way, whose sums stay
  // far inside 32 bits).
  const bool blendable = (textureMode == kNearest || (textureMode == kBilinear && x.quads)) &&
                         ((x.format->encoded565 && x.format->widened565) || x.format->rgb888) && x.texWidth <= 65536 &&
                         x.texHeight <= 65536 && int64_t(x.texWidth) * x.texHeight <= (int64_t(1) << 30) &&
                         (!x.colorKey || x.keyed);
  // The Glide path's glows: tested against depth without writing it, the texture filtered and
  // keyed, modulated, weighted by its alpha and added to the screen. Its translucent surfaces (the
  // death burst's flames, the HUD): the same, but the screen weighted by the alpha. The detail
  // pass over near walls and ground: the same, modulated with its alpha, greyed by depth.
  const SpanKey glowKey{bytes, kZGreaterEqual, 0, kBilinear, D3DTBLEND_MODULATE, 1, 0, 0, kBlendAlphaAdd};
  const SpanKey translucentKey{bytes, kZGreaterEqual, 0, kBilinear, D3DTBLEND_MODULATE, 1, 0, 0, kBlendSrcAlpha};
  const SpanKey detailKey{bytes, kZGreaterEqual, 0, kBilinear, D3DTBLEND_MODULATEALPHA, 1, 0, 0, kBlendSrcAlpha};
  const SpanKey nearTranslucentKey{bytes, kZOff, 0, kBilinear, D3DTBLEND_MODULATE, 1, 0, 0, kBlendSrcAlpha};
  if (!constantChannels && blendable &&
      (key == glowKey || key == translucentKey || key == nearTranslucentKey || key == detailKey)) {
    x.eightBlendShaded = true;
    x.blend8.Set({x.texels, x.quads, x.keyed, x.texWidthMask, x.texHeightMask, x.texWidthShift, x.texAlpha, {}});
  }
#endif
  if (constantChannels) {
    for (int k = 0; k < channels; ++k) acc.c[k] = uint32_t(stepped[1 + k].origin);
    x.flatKnown = true;
    x.flatChannels = ColourLanes(acc.c).Channels();
#if defined(QUARN_WIDE_SPANS)
    // Texel indices of 16 bits each way, whose sums stay far inside 32 bits.
    x.eightPixels = textureMode == kBilinear && eightTarget && x.texWidth <= 65536 &&
                    x.texHeight <= 65536 && int64_t(x.texWidth) * x.texHeight <= (int64_t(1) << 30);
    if (x.eightPixels) {
      const ChannelLanes& c = x.flatChannels;
      x.eight.Set({x.quads, x.texWidthMask, x.texHeightMask, x.texWidthShift, {c.Get(kLaneB), c.Get(kLaneG), c.Get(kLaneR)},
                   {x.fogColour[2], x.fogColour[1], x.fogColour[0]}});
    }
    x.eightBlend = blendable;
    if (x.eightBlend) {
      const ChannelLanes& c = x.flatChannels;
      x.blend8.Set({x.texels, x.quads, x.keyed, x.texWidthMask, x.texHeightMask, x.texWidthShift, x.texAlpha,
                    {c.Get(kLaneB), c.Get(kLaneG), c.Get(kLaneR), c.Get(kLaneA)}});
    }
#endif
  }
#if defined(QUARN_WIDE_SPANS)
  // The plain surfaces lit Gouraud (the walls by a shot's light): the kernel without the colour.
  if (!constantChannels) {
    x.eightShaded = textureMode == kBilinear && eightTarget && key.map == D3DTBLEND_MODULATE && !key.key &&
                    !key.specular && key.blend == kBlendOff && x.texWidth <= 65536 && x.texHeight <= 65536 &&
                    int64_t(x.texWidth) * x.texHeight <= (int64_t(1) << 30);
    if (x.eightShaded)
      x.eight.Set({x.quads, x.texWidthMask, x.texHeightMask, x.texWidthShift, {}, {x.fogColour[2], x.fogColour[1], x.fogColour[0]}});
  }
#endif
  // Sets the values row y starts with at its first pixel xs (acc and rowRuns' planes) and says
  // where its pixels and depths lie.
  struct RowAt {
    uint8_t* pixels;
    uint16_t* z;
  };
  // A value stepped in integers (the planes tame) at pixel xs of row y.
  auto steppedAt = [&](const Stepped& st, int y, int xs) __attribute__((always_inline)) {
    return uint64_t(st.origin) + uint64_t(st.rowStep) * uint64_t(y - yStart) + uint64_t(st.pixelStep) * uint64_t(xs);
  };
  auto prepareRow = [&](int y, int xs, [[maybe_unused]] int xe) __attribute__((always_inline)) {
    const double px = xs + 0.5 - a.sx, py = y + 0.5 - a.sy;
    if (tame) {
      // In the order the values were added above.
      const Stepped* st = stepped;
      auto next = [&] { return steppedAt(*st++, y, xs); };
      acc.z = next();
      if (constantChannels)
        st += channels;
      else
        for (int k = 0; k < channels; ++k) acc.c[k] = uint32_t(next());
      if (steppedFog) acc.fog = uint32_t(next());
      if (!runs) acc.u = next(), acc.v = next();
    } else {
      for (int i = 0; i < kAttrCount; ++i) base[i] = va[i] + dx[i] * px + dy[i] * py;
      acc.z = Fixed64(base[kZ] * 65535.0 + 0.5);
      for (int k = 0; k < channels; ++k) acc.c[k] = Fixed32(base[kA + k]);
      if (steppedFog) acc.fog = Fixed32(base[kFog] / 255.0, kFogUnit);
      acc.u = Fixed64(base[kU] * texWidth);
      acc.v = Fixed64(base[kV] * texHeight);
    }
    uint8_t* row = PixelAt(target, y, xs, bytes);
    uint16_t* zRow = target.z ? DepthAt(target, y, xs) : nullptr;
    if (runs) {
      rowRuns.q = va[kQ] + dx[kQ] * px + dy[kQ] * py;
      rowRuns.u = va[kU] + dx[kU] * px + dy[kU] * py;
      rowRuns.v = va[kV] + dx[kV] * px + dy[kV] * py;
      if (rowRuns.perPixel) {
        rowRuns.pq = float(rowRuns.q);
        if (textured) {
          const double back = 32768.0 * (s.perspective ? rowRuns.q : 1.0);
          rowRuns.pu = float(rowRuns.u * texWidth * kUnit - back);
          rowRuns.pv = float(rowRuns.v * texHeight * kUnit - back);
        }
      }
    }
#if defined(QUARN_WIDE_SPANS) && !defined(QUARN_WIDE512_SPANS)
    acc.room = RoomAfter(target, roomBelow, y, xe);
#endif
    return RowAt{row, zRow};
  };
#if defined(QUARN_WIDE_SPANS)
  // The game's plain surfaces in perspective: their rows go to the eight-pixel loops directly,
  // their spans and planes made a batch of rows at a time where the depth is stepped in integers
  // and the fog is not.
#if defined(QUARN_WIDE512_SPANS)
  const int roomBelow = 0;
#endif
  // Rows whose spans and planes are made a batch at a time (RowStarts), for the loops below; the
  // vertex fog (the Glide path's) is stepped there as the row preparation steps it.
  std::optional<RowStarts> starts;
  if ((x.eightPixels || x.eightBlend || x.eightBlendShaded) && runs && rowRuns.perPixel && !trimKeyed && tame && textured &&
      target.z) {
    const Stepped& z = stepped[0];
    if (steppedFog) {
      const Stepped& fog = stepped[1 + channels];  // added after the depth and the channels
      starts.emplace(v[0], v[1], v[2], target.width, a, va, dx, dy, texWidth, texHeight, s.perspective, yStart,
                     uint64_t(z.origin), uint64_t(z.rowStep), uint64_t(z.pixelStep), uint64_t(fog.origin),
                     uint64_t(fog.rowStep), uint64_t(fog.pixelStep));
    } else
      starts.emplace(v[0], v[1], v[2], target.width, a, va, dx, dy, texWidth, texHeight, s.perspective, yStart,
                     uint64_t(z.origin), uint64_t(z.rowStep), uint64_t(z.pixelStep));
  }
  const RowStarts* batched = starts ? &*starts : nullptr;
  // Without runs (the small and far ones, whose texture coordinates are planes) as well.
  if (x.eightPixels && ((runs && rowRuns.perPixel) || !runs) && !trimKeyed) {
    auto eightRows = [&]<int F>(const HiddenRows& hidden) {
      if (!runs) {
        if (bytes == 2)
          return EightRows<F, 2, true>(x, span, walk, yStart, yEnd, acc, rowRuns, prepareRow, target, nullptr, roomBelow, hidden);
        return EightRows<F, 4, true>(x, span, walk, yStart, yEnd, acc, rowRuns, prepareRow, target, nullptr, roomBelow, hidden);
      }
      if (bytes == 2)
        return EightRows<F, 2, false>(x, span, walk, yStart, yEnd, acc, rowRuns, prepareRow, target, batched, roomBelow, hidden);
      return EightRows<F, 4, false>(x, span, walk, yStart, yEnd, acc, rowRuns, prepareRow, target, batched, roomBelow, hidden);
    };
    SpanKey plain{bytes, kZGreaterEqual, 1, kBilinear, D3DTBLEND_MODULATE, 0, 0, 0, kBlendOff};
    if (key == plain) {
      HiddenRows hidden;
      const int limit = target.depthTiles ? DepthTiles::LimitBehind(a, b, c) : -1;
      if (limit >= 0) hidden = {target.depthTiles, uint16_t(limit)};
      return eightRows.template operator()<0>(hidden);
    }
    // The fogged surfaces (the world's walls and ground) are seldom hidden a row at a time; the
    // rows' questions would cost more than they save.
    plain.fog = 1;
    if (key == plain) return eightRows.template operator()<1>(HiddenRows{});
  }
  // The see-through surfaces the game draws most (the HUD's panels, the world's signs, the Glide
  // path's glows): their rows go to the eight-pixel loop directly, as span would take them.
  if ((x.eightBlend || x.eightBlendShaded) && (!runs || rowRuns.perPixel)) {
    auto blendRows = [&]<int T, int K, int M, int B, int Z, int W, int Bytes, bool Shaded>() {
      long drawn = 0;
      if (Z != kZOff && batched && !steppedFog) {  // the world's signs in perspective
        EachBatchedRow(*batched, yStart, yEnd, [&](int y, int xs, int n, float pq, float pu, float pv) {
          if constexpr (Shaded)  // the row's colour (the rows made a batch at a time are tame)
            for (int k = 0; k < channels; ++k) acc.c[k] = uint32_t(steppedAt(stepped[1 + k], y, xs));
          acc.z = batched->Depth(y, xs);
          if (!DepthStaysInRange(acc.z, acc.dz, n)) {
            const RowAt row = prepareRow(y, xs, xs + n);
            drawn += span(x, acc, &rowRuns, n, row.pixels, row.z);
            return;
          }
          rowRuns.pq = pq, rowRuns.pu = pu, rowRuns.pv = pv;
#if !defined(QUARN_WIDE512_SPANS)
          acc.room = RoomAfter(target, roomBelow, y, xs + n);
#endif
          drawn += BlendGroups<T, K, M, B, Z, W, Bytes, Shaded>(
              x, acc, &rowRuns, n, reinterpret_cast<PixelOf<Bytes>*>(PixelAt(target, y, xs, Bytes)), DepthAt(target, y, xs));
        });
        return drawn;
      }
      // A panel drawn texel for pixel (the Glide path's HUD) samples every texel at its centre:
      // the bilinear mix of a centre is its texel, which the nearest loop reads alone.
      constexpr uint64_t kFraction = 0xFFFF, kCentre = 0x8000;
      const bool wholeTexelSteps = T == kBilinear && !runs && (acc.du & kFraction) == 0 && (acc.dv & kFraction) == 0;
      for (int y = yStart; y < yEnd; ++y) {
        int xs = 0, xe = 0;
        if (!walk.Span(y, &xs, &xe)) continue;
        if (trimKeyed && !trimToOpenTexels(y, &xs, &xe)) continue;
        const RowAt row = prepareRow(y, xs, xe);
        // The screen's pixels below are read next (blended onto): fetched ahead, as the rows of
        // the plain surfaces fetch theirs.
        if (y + 1 < yEnd)
          for (int k = 0; k < Bytes * (xe - xs) + 63; k += 64) __builtin_prefetch(row.pixels + target.pitch + k);
        if (Z == kZOff || DepthStaysInRange(acc.z, acc.dz, xe - xs)) {
          auto* const pixels = reinterpret_cast<PixelOf<Bytes>*>(row.pixels);
          if (wholeTexelSteps && (acc.u & kFraction) == kCentre && (acc.v & kFraction) == kCentre)
            drawn += BlendGroups<kNearest, K, M, B, Z, W, Bytes, Shaded>(x, acc, nullptr, xe - xs, pixels, row.z);
          else
            drawn += BlendGroups<T, K, M, B, Z, W, Bytes, Shaded>(x, acc, runs ? &rowRuns : nullptr, xe - xs, pixels, row.z);
        } else
          drawn += span(x, acc, runs ? &rowRuns : nullptr, xe - xs, row.pixels, row.z);
      }
      return drawn;
    };
    auto blendRowsOf = [&]<int T, int K, int M, int B, int Z, int W, bool Shaded = false>() {
      if (bytes == 2) return blendRows.template operator()<T, K, M, B, Z, W, 2, Shaded>();
      return blendRows.template operator()<T, K, M, B, Z, W, 4, Shaded>();
    };
    // The Glide path's glows and translucent surfaces, their colour flat or shaded.
    constexpr int kModulate = D3DTBLEND_MODULATE;
    if (key == glowKey) {
      if (x.eightBlendShaded)
        return blendRowsOf.template operator()<kBilinear, 1, kModulate, kBlendAlphaAdd, kZGreaterEqual, 0, true>();
      return blendRowsOf.template operator()<kBilinear, 1, kModulate, kBlendAlphaAdd, kZGreaterEqual, 0>();
    }
    if (key == translucentKey) {
      if (x.eightBlendShaded)
        return blendRowsOf.template operator()<kBilinear, 1, kModulate, kBlendSrcAlpha, kZGreaterEqual, 0, true>();
      return blendRowsOf.template operator()<kBilinear, 1, kModulate, kBlendSrcAlpha, kZGreaterEqual, 0>();
    }
    constexpr int kAlpha = D3DTBLEND_MODULATEALPHA;
    // The world's signs and the detail pass, flat or shaded.
    if (key == detailKey) {
      if (x.eightBlendShaded)
        return blendRowsOf.template operator()<kBilinear, 1, kAlpha, kBlendSrcAlpha, kZGreaterEqual, 0, true>();
      return blendRowsOf.template operator()<kBilinear, 1, kAlpha, kBlendSrcAlpha, kZGreaterEqual, 0>();
    }
    // The same at the nearest depth, tested against nothing (the Glide path's HUD).
    if (key == nearTranslucentKey) {
      if (x.eightBlendShaded)
        return blendRowsOf.template operator()<kBilinear, 1, kModulate, kBlendSrcAlpha, kZOff, 0, true>();
      return blendRowsOf.template operator()<kBilinear, 1, kModulate, kBlendSrcAlpha, kZOff, 0>();
    }
    // (The HUD's panels are flat.)
    if (key == SpanKey{bytes, kZOff, 0, kNearest, kAlpha, 1, 0, 0, kBlendSrcAlpha})
      return blendRowsOf.template operator()<kNearest, 1, kAlpha, kBlendSrcAlpha, kZOff, 0>();
    if (key == SpanKey{bytes, kZOff, 0, kBilinear, kAlpha, 1, 0, 0, kBlendSrcAlpha})
      return blendRowsOf.template operator()<kBilinear, 1, kAlpha, kBlendSrcAlpha, kZOff, 0>();
  }
#endif
  for (int y = yStart; y < yEnd; ++y) {
    int xs = 0, xe = 0;
    if (!walk.Span(y, &xs, &xe)) continue;
    if (trimKeyed && !trimToOpenTexels(y, &xs, &xe)) continue;
    const RowAt row = prepareRow(y, xs, xe);
    // The rows of large triangles (the ground's, walls going far off) read the depths below next.
    if (y + 1 < yEnd && row.z) {
      const uint8_t* zBelow = reinterpret_cast<const uint8_t*>(row.z) + target.zPitch;
      for (int k = 0; k < 2 * (xe - xs) + 63; k += 64) __builtin_prefetch(zBelow + k);
    }
    drawn += span(x, acc, runs ? &rowRuns : nullptr, xe - xs, row.pixels, row.z);
  }
  return drawn;
}

}  // namespace QUARN_SPANS_NAMESPACE

#if !defined(QUARN_WIDE_SPANS)
namespace {
#if defined(QUARN_HAVE_WIDE_SPANS)
SpanBuild chosenBuild = BestSpanBuild();
#else
SpanBuild chosenBuild = SpanBuild::kPlain;
#endif
}  // namespace

#if defined(QUARN_HAVE_WIDE_SPANS)
namespace wide_spans {
long DrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                  const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, float area);
}  // namespace wide_spans
namespace wide512_spans {
long DrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                  const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, float area);
}  // namespace wide512_spans

bool SpanBuildAvailable(SpanBuild build) {
  // Asked while the program's globals are made (the build first used): the processor's features
  // are read here, not left to their own initialiser's turn.
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
  switch (build) {
    case SpanBuild::kPlain: return true;
    case SpanBuild::kWide: return avx2;
    case SpanBuild::kWide512: return avx512;
  }
  return false;
}
#else
bool SpanBuildAvailable(SpanBuild build) { return build == SpanBuild::kPlain; }
#endif

SpanBuild BestSpanBuild() {
  for (SpanBuild build : {SpanBuild::kWide512, SpanBuild::kWide})
    if (SpanBuildAvailable(build)) return build;
  return SpanBuild::kPlain;
}

bool UseSpanBuild(SpanBuild build) {
  if (!SpanBuildAvailable(build)) return false;
  chosenBuild = build;
  return true;
}


long DrawTriangleSpans(const RasterTarget& target, const RasterTexture* texture, const RasterState& s,
                       const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, float area) {
#if defined(QUARN_HAVE_WIDE_SPANS)
  if (chosenBuild == SpanBuild::kWide512) return wide512_spans::DrawTriangle(target, texture, s, a, b, c, area);
  if (chosenBuild == SpanBuild::kWide) return wide_spans::DrawTriangle(target, texture, s, a, b, c, area);
#endif
  return plain_spans::DrawTriangle(target, texture, s, a, b, c, area);
}
#endif

}  // namespace platform::rerado
