// Ground queries of the terrain analysis used by the game core.
#pragma once
#include <cstdint>

#include "game/math/vec3i.h"

// A walk over the ground cells along a segment.
struct GroundTrace {
  Vec3i start;
  Vec3i end;

  void SetSegment(const Vec3i& from, const Vec3i& to);
  // 0 = go on, 1 = a ground polygon was hit (hit point written when asked),
  // 2 = the end of the segment was reached without a hit.
  int Step(Vec3i* hit);
};

struct ObjectMessage;

// Reached only by BroadcastToAll: on MSG_XMESHGONE marks the ground hash for a rebuild.
intptr_t GroundHandleBroadcast(const ObjectMessage& message);
