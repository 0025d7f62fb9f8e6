// Byte run-length coder over memory buffers. Packets open with a control byte c: with bit 7
// set the next byte is repeated (c & 0x7F) + 1 times; else the next c + 1 bytes are copied.
#pragma once
#include <cstddef>
#include <cstdint>

// The coded size, or 0 when the output does not fit with one byte to spare.
int RleEncode(const uint8_t* source, uint8_t* output, size_t length, size_t capacity);
// The decoded size, or -1 when a packet is cut short or would go beyond the capacity
// (nothing of that packet is written).
int RleDecode(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity);
