// A counted list of integer points that owns its array.
#pragma once
#include <cstdint>
#include <memory>

#include "inc/math/vec3i.h"

struct PointList {
  int32_t count = 0;
  std::unique_ptr<Vec3i[]> points;

  // n zeroed points (any earlier points are freed); a negative n gives an empty list.
  void Allocate(int32_t n);
  void Free();
  // Stores a point; an index outside the list is ignored.
  void Set(int32_t i, const Vec3i& point);
  // A new list of the same count with the points copied.
  std::unique_ptr<PointList> Clone() const;
};
