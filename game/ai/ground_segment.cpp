/*
 * Negates the shared ground's segment trace and discards the hit point and face.
 */
#include "game/ai/ground_segment.h"

#include "game/ai/ground_queries.h"
#include "inc/math/vec3i.h"

bool GroundSegmentClear(const Vec3i& a, const Vec3i& b) {
  Vec3i hit;
  const GroundFace* face = nullptr;
  return !Ground().TraceSegment(a, b, &hit, &face);
}
