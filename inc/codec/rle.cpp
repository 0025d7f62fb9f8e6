/*
 * Turns runs of equal bytes into two-byte packets and gathers the rest into literal blocks.
 * RleEncode writes a block's bytes first and fills in its control byte when a run, the 128-byte
 * limit or the end closes it; RleDecode checks each packet against both buffers before copying.
 */
#include "inc/codec/rle.h"

#include <cstring>

namespace {
constexpr size_t kMaxPacket = 128;
}

// Every packet leaves at least one byte of the output free, so a coded size is always
// below the capacity.
int RleEncode(const uint8_t* source, uint8_t* output, size_t length, size_t capacity) {
  size_t out = 0;
  size_t open = 0;  // bytes in the open literal block
  size_t control = 0;  // where its control byte goes
  auto closeBlock = [&] {
    if (open > 0) output[control] = static_cast<uint8_t>(open - 1);
    open = 0;
  };
  size_t i = 0;
  while (i < length) {
    if (i + 1 < length && source[i] == source[i + 1]) {
      closeBlock();
      uint8_t value = source[i];
      size_t run = 2;
      while (i + run < length && source[i + run] == value) ++run;
      i += run;
      while (run > 0) {
        // A run of 130 becomes 0xFF and 0x81, each followed by the value: 128 bytes, then 2.
        size_t n = run > kMaxPacket ? kMaxPacket : run;
        if (capacity - out < 3) return 0;
        output[out++] = static_cast<uint8_t>(0x80 | (n - 1));
        output[out++] = value;
        run -= n;
      }
      continue;
    }
    if (open == 0) {
      if (capacity - out < 2) return 0;
      // Only the place is reserved now, since the count is not known until closeBlock.
      control = out++;
    }
    if (capacity - out < 2) return 0;
    output[out++] = source[i++];
    if (++open == kMaxPacket) closeBlock();
  }
  closeBlock();
  return static_cast<int>(out);
}

int RleDecode(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity) {
  size_t in = 0;
  size_t total = 0;
  while (in < sourceLength) {
    uint8_t c = source[in++];
    size_t count = static_cast<size_t>(c & 0x7F) + 1;
    // total never exceeds capacity, so the subtraction can't wrap.
    if (count > capacity - total) return -1;
    if (c & 0x80) {
      if (in >= sourceLength) return -1;
      std::memset(output + total, source[in++], count);
    } else {
      if (count > sourceLength - in) return -1;
      std::memcpy(output + total, source + in, count);
      in += count;
    }
    total += count;
  }
  return static_cast<int>(total);
}
