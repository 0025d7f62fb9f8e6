/*
 * Rotates and mirrors one-bit-a-pixel bitmaps whose leftmost pixel is the top bit of a byte.
 * Quarter turns go through 8 by 8 blocks: spread tables scatter each source row over two words,
 * whose bytes then become the result rows. PACK_rotateImage cuts a whole bitmap into such blocks,
 * places them and updates the caller's dimensions. Half turns and mirroring need only a
 * bit-reversal table and reversed byte order.
 */
#include "GFX/drivers/packed/pack_rotate.h"

#include <array>
#include <cstring>

namespace {

// Entry [k][n] puts bit i of the nibble n at bit k of byte i: for k 2 and n 5, bits 0 and 2 give
// 0x00040004.
constexpr std::array<std::array<uint32_t, 16>, 8> SpreadTables() {
  std::array<std::array<uint32_t, 16>, 8> t{};
  for (int k = 0; k < 8; ++k)
    for (uint32_t n = 0; n < 16; ++n)
      for (int i = 0; i < 4; ++i) t[k][n] |= ((n >> i) & 1u) << (8 * i + k);
  return t;
}
constexpr auto kSpread = SpreadTables();

// Bit i moves to bit 7 - i, so 0x16 becomes 0x68.
constexpr std::array<uint8_t, 256> ReverseTable() {
  std::array<uint8_t, 256> t{};
  for (int n = 0; n < 256; ++n)
    for (int i = 0; i < 8; ++i)
      if (n & (1 << i)) t[n] = uint8_t(t[n] | (0x80 >> i));
  return t;
}
constexpr auto kReverse = ReverseTable();

// Low word: bytes for source columns 7..4, high word: columns 3..0, each source row's bit at the
// table's bit position.
template <bool Back>
void Rotate(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rows) {
  // All source rows are read before any result is written, and eight result rows are always
  // stored. With fewer than 8 source rows the unused bits stay zero, at the right going
  // anticlockwise and at the left going clockwise. A lone top-left pixel ends as 0x80 in row 7, or
  // as 0x01 in row 0 with Back.
  uint32_t low = 0, high = 0;
  for (int r = 0; r < rows; ++r) {
    const uint8_t v = src[r * srcStride];
    const int k = Back ? r : 7 - r;
    low |= kSpread[k][v & 15];
    high |= kSpread[k][v >> 4];
  }
  for (int i = 0; i < 4; ++i) {
    const int lowRow = Back ? 7 - i : i, highRow = Back ? 3 - i : 4 + i;
    dst[lowRow * dstStride] = uint8_t(low >> (8 * i));
    dst[highRow * dstStride] = uint8_t(high >> (8 * i));
  }
}

}  // namespace

const std::array<std::array<uint32_t, 16>, 8> PACK_spreadTables = kSpread;
const std::array<uint8_t, 256> PACK_bitReverse = kReverse;

void PACK_rotateBlock8(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride) {
  Rotate<false>(dst, dstStride, src, srcStride, 8);
}
void PACK_rotateBlockPart(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rows) {
  Rotate<false>(dst, dstStride, src, srcStride, rows);
}
void PACK_rotateBlock8Back(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride) {
  Rotate<true>(dst, dstStride, src, srcStride, 8);
}
void PACK_rotateBlockPartBack(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rows) {
  Rotate<true>(dst, dstStride, src, srcStride, rows);
}

void PACK_rotate180(uint8_t* dst, const uint8_t* src, int byteWidth, int height) {
  const int n = byteWidth * height;
  // dst must not overlap src, since the far end is written before it has been read.
  for (int i = 0; i < n; ++i) dst[n - 1 - i] = kReverse[src[i]];
}

void PACK_mirrorRows(uint8_t* dst, const uint8_t* src, int byteWidth, int rows) {
  for (int r = 0; r < rows; ++r, src += byteWidth, dst += byteWidth)
    for (int i = 0; i < byteWidth; ++i) dst[byteWidth - 1 - i] = kReverse[src[i]];
}

void PACK_rotateImage(uint8_t* dst, const uint8_t* src, int* byteWidth, int* height, int mode) {
  const int bw = *byteWidth, h = *height;
  if (bw <= 0 || h <= 0) return;
  if (mode == 0) {
    PACK_rotate180(dst, src, bw, h);
    return;
  }
  if (mode != 1 && mode != 3) return;
  // dst needs newBw * newH bytes, which can exceed the source: 3 bytes by 10 rows is 30 bytes and
  // becomes 2 by 24, or 48.
  const int newBw = (h + 7) / 8, newH = bw * 8;
  // Source block (row band b, byte column c) goes to result byte column b; anticlockwise the
  // leftmost source column ends at the bottom, clockwise at the top.
  for (int b = 0; b < newBw; ++b) {
    // The last band may be short: a height of 10 gives bands of 8 and 2 rows.
    const int rows = h - 8 * b < 8 ? h - 8 * b : 8;
    for (int c = 0; c < bw; ++c) {
      const uint8_t* block = src + intptr_t(8 * b) * bw + c;
      if (mode == 1) {
        uint8_t* out = dst + intptr_t(8 * (bw - 1 - c)) * newBw + b;
        Rotate<false>(out, newBw, block, bw, rows);
      } else {
        uint8_t* out = dst + intptr_t(8 * c) * newBw + (newBw - 1 - b);
        Rotate<true>(out, newBw, block, bw, rows);
      }
    }
  }
  *byteWidth = newBw;
  *height = newH;
}

