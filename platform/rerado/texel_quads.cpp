// A texture's texel quads for bilinear sampling and its rows' open texels (span_rasterizer.h).
// Kept apart from the span loops: the programs make them for every texture they load, and the
// loops' file is built unoptimised under the sanitizers.
#include "platform/rerado/span_rasterizer.h"

#include <algorithm>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::rerado {

void UnpackTexelQuads(const uint32_t* argb, int width, int height, std::vector<uint32_t>* quads) {
  if (width <= 0 || height <= 0) {
    quads->clear();
    return;
  }
  quads->resize(size_t(width) * size_t(height) * 4);
  uint32_t* out = quads->data();
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + size_t(y) * size_t(width);
    const uint32_t* below = argb + size_t((y + 1) % height) * size_t(width);
    for (int x = 0; x < width; ++x, out += 4) {
      const int right = x + 1 < width ? x + 1 : 0;
#if defined(__SSE2__)
      // The four texels' bytes interleaved twice: each channel's four bytes side by side.
      const __m128i texels = _mm_setr_epi32(int(row[x]), int(row[right]), int(below[x]), int(below[right]));
      const __m128i half = _mm_unpacklo_epi8(texels, _mm_srli_si128(texels, 8));
      const __m128i quad = _mm_unpacklo_epi8(half, _mm_srli_si128(half, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(quad, _mm_set1_epi8(-128)));
#else
      const uint32_t t[4] = {row[x], row[right], below[x], below[right]};
      for (int c = 0; c < 4; ++c) {
        out[c] = 0x80808080u;
        for (int i = 0; i < 4; ++i) out[c] ^= ((t[i] >> (8 * c)) & 0xFF) << (8 * i);
      }
#endif
    }
  }
}

void FindOpenTexels(const uint8_t* keyed, int width, int height, std::vector<OpenTexels>* rows) {
  rows->assign(size_t(std::max(height, 0)), OpenTexels{});
  if (width <= 0) return;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = keyed + size_t(y) * size_t(width);
    int first = 0, end = width;
    while (first < width && row[first]) ++first;
    while (end > first && row[end - 1]) --end;
    (*rows)[size_t(y)] = {first, end};
  }
}

}  // namespace platform::rerado
