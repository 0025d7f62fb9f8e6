#include "inc/math/plane.h"

#include <cmath>
#include <cstdint>

#include "inc/math/vec3.h"

float Plane::FromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  Vec3 a{p2.x - p3.x, p2.y - p3.y, p2.z - p3.z};
  Vec3 b{p1.x - p2.x, p1.y - p2.y, p1.z - p2.z};
  Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  float length = n.Length();
  // Degenerate: no area, or a normal too long for float (its directions would be NaN).
  if (length == 0.0f || !std::isfinite(length)) {
    x = y = z = 0.0f;
    return 0.0f;
  }
  auto snap = [length](float c) {
    return static_cast<float>(static_cast<int32_t>(c / length * 1000000.0f)) * 0.000001f;
  };
  x = snap(n.x);
  y = snap(n.y);
  z = snap(n.z);
  return -(p1.x * x + p1.y * y + p1.z * z);
}
