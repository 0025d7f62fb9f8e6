// Integer world points. x and z span the ground; y is vertical and grows downward.
#pragma once
#include <cstdint>

struct Vec3i {
  int32_t x = 0, y = 0, z = 0;

  // Approximate distance: the differences are shifted right by 4, the integer square root
  // of their squares is taken and shifted back, so distances are multiples of 16.
  int32_t Distance(const Vec3i& other) const;
  // The same in the x/z plane.
  int32_t DistanceXZ(const Vec3i& other) const;
  // The squared distance in units of 16: each axis difference divided by 16 before squaring.
  int64_t DistanceSq16(const Vec3i& other) const {
    const int64_t dx = (int64_t{x} - other.x) / 16, dy = (int64_t{y} - other.y) / 16, dz = (int64_t{z} - other.z) / 16;
    return dx * dx + dy * dy + dz * dz;
  }

  bool operator==(const Vec3i&) const = default;
};

// Integer square root (the largest r with r * r <= n).
uint32_t IntSqrt64(uint64_t n);
