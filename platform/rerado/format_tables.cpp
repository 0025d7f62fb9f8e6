#include "platform/rerado/format_tables.h"

#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::rerado {
namespace {

bool SameFormat(const FormatTables& t, const PixelCodec& codec) {
  if (t.bits != codec.bits()) return false;
  for (int c = 0; c < 4; ++c)
    if (t.mask[c] != codec.mask(c)) return false;
  return true;
}

std::unique_ptr<FormatTables> MakeTables(const PixelCodec& codec) {
  auto t = std::make_unique<FormatTables>();
  t->bits = codec.bits();
  t->usable = !codec.palettized() && (t->bits == 16 || t->bits == 32);
  for (int c = 0; c < 4; ++c) {
    t->mask[c] = codec.mask(c);
    t->shift[c] = codec.shift(c);
    if (codec.maximum(c) > 255) t->usable = false;
    for (uint32_t v = 0; v < 256; ++v) t->encode[c][v] = codec.Encode(v << (24 - 8 * c));
    for (uint32_t f = 0; f < 256 && f <= codec.maximum(c); ++f)
      t->decode[c][f] = static_cast<uint8_t>(codec.Decode(f << codec.shift(c)) >> (24 - 8 * c));
  }
  if (t->usable && t->bits == 16) {
    t->rgb16.resize(65536);
    for (uint32_t raw = 0; raw < 65536; ++raw) t->rgb16[raw] = t->DecodeRgb(raw);
    const bool is565 = t->mask[0] == 0 && t->mask[1] == 0xF800 && t->mask[2] == 0x07E0 && t->mask[3] == 0x001F;
    t->widened565 = is565;
    for (uint32_t raw = 0; raw < 65536 && t->widened565; ++raw) {
      const uint32_t r = raw >> 11, g = (raw >> 5) & 63, b = raw & 31;
      t->widened565 = t->rgb16[raw] == ((r * 255 / 31) << 16 | (g * 255 / 63) << 8 | b * 255 / 31);
    }
    t->encoded565 = is565;
    for (uint32_t v = 0; v < 256 && t->encoded565; ++v)
      t->encoded565 = t->encode[1][v] == ((v * 31 + 127) / 255) << 11 && t->encode[2][v] == ((v * 63 + 127) / 255) << 5 &&
                      t->encode[3][v] == (v * 31 + 127) / 255;
  }
  t->rgb888 = t->usable && t->bits == 32 && t->mask[0] == 0 && t->mask[1] == 0xFF0000 && t->mask[2] == 0x00FF00 &&
              t->mask[3] == 0x0000FF;
  return t;
}

// The first pixels of a row of 565 pixels (a multiple of eight of them) as 0x00RRGGBB, each
// channel widened to v * 255 / (its largest value), truncated, eight at a time; returns how many
// it did. For the 32 five-bit values that is (v * 2106) >> 8, for the 64 six-bit ones
// 4 v + v / 21, whose quotient is (v * 3121) >> 16.
int Widen565(const uint16_t* in, uint32_t* out, int count) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i six = _mm_set1_epi16(63), five = _mm_set1_epi16(31);
  const __m128i fiveBits = _mm_set1_epi16(2106), twentyFirst = _mm_set1_epi16(3121);
  for (; x + 8 <= count; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i r = _mm_srli_epi16(p, 11), g = _mm_and_si128(_mm_srli_epi16(p, 5), six), b = _mm_and_si128(p, five);
    const __m128i r8 = _mm_srli_epi16(_mm_mullo_epi16(r, fiveBits), 8);
    const __m128i g8 = _mm_add_epi16(_mm_slli_epi16(g, 2), _mm_mulhi_epu16(g, twentyFirst));
    const __m128i b8 = _mm_srli_epi16(_mm_mullo_epi16(b, fiveBits), 8);
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r8));
  }
#endif
  return x;
}

#if defined(__x86_64__)
// Widen565 sixteen pixels a step; returns how many it did (a multiple of sixteen).
__attribute__((target("avx2"))) int Widen565Sixteen(const uint16_t* in, uint32_t* out, int count) {
  int x = 0;
  const __m256i six = _mm256_set1_epi16(63), five = _mm256_set1_epi16(31);
  const __m256i fiveBits = _mm256_set1_epi16(2106), twentyFirst = _mm256_set1_epi16(3121);
  for (; x + 16 <= count; x += 16) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    const __m256i r = _mm256_srli_epi16(p, 11), g = _mm256_and_si256(_mm256_srli_epi16(p, 5), six);
    const __m256i b = _mm256_and_si256(p, five);
    const __m256i r8 = _mm256_srli_epi16(_mm256_mullo_epi16(r, fiveBits), 8);
    const __m256i g8 = _mm256_add_epi16(_mm256_slli_epi16(g, 2), _mm256_mulhi_epu16(g, twentyFirst));
    const __m256i b8 = _mm256_srli_epi16(_mm256_mullo_epi16(b, fiveBits), 8);
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g8, 8), b8);
    // The unpacks work within each half: pixels 0-3 and 8-11 in low, 4-7 and 12-15 in high.
    const __m256i low = _mm256_unpacklo_epi16(gb, r8), high = _mm256_unpackhi_epi16(gb, r8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_permute2x128_si256(low, high, 0x31));
  }
  // The upper halves cleared for the SSE code after this (left set, it runs several times slower).
  _mm256_zeroupper();
  return x;
}
#endif

}  // namespace

void DecodeRowRgb(const FormatTables& format, const uint8_t* row, uint32_t* out, int count) {
  if (format.bits == 16) {
    const auto* in = reinterpret_cast<const uint16_t*>(row);
    const uint32_t* rgb = format.rgb16.data();
    int x = 0;
    if (format.widened565) {
#if defined(__x86_64__)
      static const bool sixteenAtATime = __builtin_cpu_supports("avx2");
      if (sixteenAtATime) x = Widen565Sixteen(in, out, count);
#endif
      x += Widen565(in + x, out + x, count - x);
    }
    // Two pixels a step: the loop's own counting is a third of its work otherwise.
    for (; x + 1 < count; x += 2) out[x] = rgb[in[x]], out[x + 1] = rgb[in[x + 1]];
    if (x < count) out[x] = rgb[in[x]];
    return;
  }
  const auto* in = reinterpret_cast<const uint32_t*>(row);
  if (format.rgb888) {
    int x = 0;
#if defined(__SSE2__)
    // Eight a step (the compiler leaves this loop one pixel a step).
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 8 <= count; x += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(a, rgb));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_and_si128(b, rgb));
    }
#endif
    for (; x < count; ++x) out[x] = in[x] & 0x00FFFFFFu;
    return;
  }
  for (int x = 0; x < count; ++x) out[x] = format.DecodeRgb(in[x]);
}

const FormatTables& TablesFor(const PixelCodec& codec) {
  static std::vector<std::unique_ptr<FormatTables>> made;
  static const FormatTables* last = nullptr;
  if (last && SameFormat(*last, codec)) return *last;
  for (const auto& t : made)
    if (SameFormat(*t, codec)) return *(last = t.get());
  made.push_back(MakeTables(codec));
  return *(last = made.back().get());
}

void DecodeRowRgbOf(const void* tables, const uint8_t* row, uint32_t* out, int count) {
  DecodeRowRgb(*static_cast<const FormatTables*>(tables), row, out, count);
}

}  // namespace platform::rerado
