// Beams: textured or coloured quads between world points (lightning, rays, editor axes) that
// live a number of ticks, from a pool of 4000 made on first use.
#pragma once
#include <cstdint>

#include "inc/math/node_pool.h"
#include "inc/math/vec3.h"
#include "obj3d/effect_quad.h"

constexpr int32_t kBeamPoolSize = 4000;

struct Beam {
  Beam* next = nullptr;
  Beam* prev = nullptr;
  EffectQuad quad;
  int32_t age = 0;
  int32_t lifetime = 0;
  int32_t kind = 0;
};

// The axis DrawLine3D widens its quads along: 0 or 3 x, 1 y, 2 z (a developer setting).
extern int32_t BeamWidthAxis;

// A beam over three or four points (p3 null for three); false when the pool is empty.
bool AddArc(int32_t kind, int32_t lifetime, const QuadPoint& p0, const QuadPoint& p1,
            const QuadPoint& p2, const QuadPoint* p3);
// Ages every beam by a tick; a beam whose age reaches its lifetime is removed.
void TickArcs();
// Draws every beam: E_RAYHIT red and E_RAYMISS green without texture, others white on "1arc".
// A beam that draws nothing is removed.
void DrawArcs();
// A beam quad from `from` to `to`, `width` to each side along the width axis, texture v 0 at
// one side and 1 at the other.
bool DrawLine3D(int32_t kind, int32_t lifetime, const Vec3& from, const Vec3& to, float width);
// Active beams.
int32_t ArcCount();
const IntrusiveList<Beam>& ActiveArcs();
// Every beam back to the pool.
void ClearArcs();
