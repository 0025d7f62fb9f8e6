/*
 * Manages a counted array whose count changes together with the storage, so that Set can reject a
 * bad index and Clone can copy an empty list.
 */
#include "inc/math/point_list.h"

void PointList::Allocate(int32_t n) {
  if (n < 0) n = 0;
  points = std::make_unique<Vec3i[]>(static_cast<size_t>(n));
  count = n;
}

void PointList::Free() {
  points.reset();
  count = 0;
}

void PointList::Set(int32_t i, const Vec3i& point) {
  if (i < 0 || i >= count) return;
  points[i] = point;
}

std::unique_ptr<PointList> PointList::Clone() const {
  auto copy = std::make_unique<PointList>();
  copy->Allocate(count);
  for (int32_t i = 0; i < count; ++i) copy->points[i] = points[i];
  return copy;
}
