// Turning 1-bit images (rows of bytes, bit 7 the leftmost pixel) by a quarter or half turn, in
// 8 x 8 blocks through bit-spread tables: a quarter turn of a block costs sixteen lookups.
#pragma once
#include <array>
#include <cstdint>

// Bit-spread table k, entry n: the four bits of nibble n moved to bit k of four successive bytes.
extern const std::array<std::array<uint32_t, 16>, 8> PACK_spreadTables;
// Entry n: n with its eight bits in reverse order.
extern const std::array<uint8_t, 256> PACK_bitReverse;

// A quarter turn anticlockwise of an 8 x 8 block: destination row i holds source column 7 - i,
// source row r landing in destination column r. Strides are in bytes.
void PACK_rotateBlock8(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride);
// The same for a block of which only the first `rows` source rows exist (the rest are clear).
void PACK_rotateBlockPart(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rows);
// A quarter turn clockwise: destination row i holds source column i, source row r landing in
// destination column 7 - r.
void PACK_rotateBlock8Back(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride);
void PACK_rotateBlockPartBack(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rows);

// A half turn of a whole image of byteWidth x height bytes.
void PACK_rotate180(uint8_t* dst, const uint8_t* src, int byteWidth, int height);
// Each row mirrored left to right.
void PACK_mirrorRows(uint8_t* dst, const uint8_t* src, int byteWidth, int rows);

// Turns a whole image: mode 0 a half turn, 1 a quarter anticlockwise, 3 a quarter clockwise.
// byteWidth and height come in as the source's and go out as the result's; a quarter turn gives
// a byte width of (height + 7) / 8 and a height of byte width x 8. The new columns beyond the
// old height are clear: on the right after an anticlockwise turn, on the left after a clockwise
// one. dst holds the result's byteWidth x height bytes. Other modes copy nothing.
void PACK_rotateImage(uint8_t* dst, const uint8_t* src, int* byteWidth, int* height, int mode);
