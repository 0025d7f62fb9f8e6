// Ground grid and traces: not built yet (no ground exists, so a trace reaches its end).
#include "game/ai/ground_seam.h"

#include <cmath>

namespace {

// The fallback ground: its queries report nothing found and leave the other outputs unwritten.
class NoGround final : public GroundQueries {
 public:
  bool HeightAt(int32_t, int32_t, int32_t*) const override { return false; }
  void CollideEntity(GameObject&, bool* groundFound, int32_t*) const override {
    *groundFound = false;
  }
  bool TraceSegment(const Vec3i&, const Vec3i&, Vec3i*, const GroundPolygon**) const override {
    return false;
  }
  bool NearestNavNode(const Vec3i&, Vec3i*) const override { return false; }
};

const NoGround g_noGround;
const GroundQueries* g_ground = &g_noGround;

// Rounds to nearest, where a plain cast would cut toward zero.
int32_t RoundToInt(float v) { return static_cast<int32_t>(std::lrint(v)); }

}  // namespace

const GroundQueries& Ground() { return *g_ground; }

// The built-in ground is reported as null, so the returned value can be handed back later to
// restore it.
const GroundQueries* SetGroundQueries(const GroundQueries* ground) {
  const GroundQueries* old = g_ground == &g_noGround ? nullptr : g_ground;
  g_ground = ground ? ground : &g_noGround;
  return old;
}

void GroundCollideEntity(GameObject& object, bool* groundFound, int32_t* groundHeight) {
  *groundFound = false;
  // *groundHeight may stay unwritten, so read it only when *groundFound is true.
  Ground().CollideEntity(object, groundFound, groundHeight);
}

// The dot product is taken once, before any component changes. With normal (0, -1, 0), velocity
// (0, 100, 0) and factor 0.5, dot is -100 and y becomes (100 - 200) x 0.5 = -50.
void GroundReflectVelocity(const GroundPolygon* polygon, Vec3i& velocity, float factor) {
  if (!polygon) return;
  const float dot = polygon->nx * static_cast<float>(velocity.x) +
                    polygon->ny * static_cast<float>(velocity.y) +
                    polygon->nz * static_cast<float>(velocity.z);
  velocity.x = RoundToInt((static_cast<float>(velocity.x) - 2 * dot * polygon->nx) * factor);
  velocity.y = RoundToInt((static_cast<float>(velocity.y) - 2 * dot * polygon->ny) * factor);
  velocity.z = RoundToInt((static_cast<float>(velocity.z) - 2 * dot * polygon->nz) * factor);
}

int32_t GroundCellHeight(int32_t, int32_t) { return 1; }

bool GroundDropPointBlocked(int32_t x, int32_t z) { return Ground().DropPointBlocked(x, z); }

// Clears the last hit so a miss leaves hitPolygon null.
void GroundTrace::SetSegment(const Vec3i& from, const Vec3i& to) {
  start = from;
  end = to;
  hitPolygon = nullptr;
}

// Resolves the whole segment in one call, so it never returns 0 and a caller's loop ends at once.
int GroundTrace::Step(Vec3i* hit) {
  Vec3i point;
  const GroundPolygon* polygon = nullptr;
  if (!Ground().TraceSegment(start, end, &point, &polygon)) return 2;
  hitPolygon = polygon;
  if (hit) *hit = point;
  return 1;
}

intptr_t GroundHandleBroadcast(const ObjectMessage&) { return 0; }
