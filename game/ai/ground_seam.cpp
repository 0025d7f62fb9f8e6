// Ground grid and traces: not built yet (no ground exists, so a trace reaches its end).
#include "game/ai/ground_seam.h"

void GroundTrace::SetSegment(const Vec3i& from, const Vec3i& to) {
  start = from;
  end = to;
}

int GroundTrace::Step(Vec3i*) { return 2; }

intptr_t GroundHandleBroadcast(const ObjectMessage&) { return 0; }
