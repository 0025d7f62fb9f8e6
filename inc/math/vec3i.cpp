/*
 * Measures distances in integers: a difference of 100 on one axis is shifted to 6 and comes back
 * as 96.
 */
#include "inc/math/vec3i.h"

namespace {
// Differences in 64 bits: two far-apart 32-bit coordinates do not overflow.
uint64_t ShiftedSquare(int32_t a, int32_t b) {
  int64_t d = (static_cast<int64_t>(a) - b) >> 4;
  return static_cast<uint64_t>(d * d);
}
}  // namespace

// Finds the root one binary digit at a time, from the largest power of four not above n. For 10,
// bit 4 leaves 6 with root 4, then bit 1 leaves 1 with root 3.
uint32_t IntSqrt64(uint64_t n) {
  uint64_t root = 0;
  uint64_t bit = uint64_t{1} << 62;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(root);
}

int32_t Vec3i::Distance(const Vec3i& o) const {
  uint64_t sum = ShiftedSquare(x, o.x) + ShiftedSquare(y, o.y) + ShiftedSquare(z, o.z);
  return static_cast<int32_t>(static_cast<uint64_t>(IntSqrt64(sum)) << 4);
}

int32_t Vec3i::DistanceXZ(const Vec3i& o) const {
  uint64_t sum = ShiftedSquare(x, o.x) + ShiftedSquare(z, o.z);
  return static_cast<int32_t>(static_cast<uint64_t>(IntSqrt64(sum)) << 4);
}
