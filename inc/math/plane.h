// A plane through three points: the unit normal is stored, the distance term returned.
#pragma once

struct Vec3;

struct Plane {
  float x = 0, y = 0, z = 0;

  // n = (p2 - p3) x (p1 - p2), normalised and kept to multiples of 0.000001 (each component
  // times 1,000,000 truncated toward zero); returns -(p1 . n). A degenerate triangle gives a
  // zero normal and 0.
  float FromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3);
};
