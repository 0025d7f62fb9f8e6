/*
 * Steps a ground trace from a to b until a nonzero result; 2 means clear.
 */
#include "game/math/ground_segment.h"

#include "game/ai/ground_seam.h"
#include "game/math/vec3i.h"

bool GroundSegmentClear(const Vec3i& a, const Vec3i& b) {
  GroundTrace trace;
  trace.SetSegment(a, b);
  int result;
  while ((result = trace.Step(nullptr)) == 0) {
  }
  return result == 2;
}
