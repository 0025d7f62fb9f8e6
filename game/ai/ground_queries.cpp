/*
 * Puts the height grid, the segment trace and the navigation graph behind the GroundQueries
 * interface. Callers go through Ground(), which returns the built-in GridGround unless
 * SetGroundQueries has installed another.
 */
#include "game/ai/ground_queries.h"

#include "game/ai/ground_contact.h"
#include "game/ai/ground_state.h"
#include "game/ai/ground_trace.h"
#include "game/ai/nav_graph.h"

namespace {

// The ground grid's answers, and the navigation graph's nearest node.
class GridGround final : public GroundQueries {
 public:
  bool HeightAt(int32_t x, int32_t z, int32_t* height) const override {
    // A height of 1 means the grid has no cell here; without a ready state either, nothing can
    // answer.
    if (!TheGroundState().Ready() && GroundCellHeight(x, z) == 1) return false;
    *height = GroundHeightAt(x, z);
    return true;
  }
  void CollideEntity(GameObject& object, bool* groundFound, int32_t* groundHeight) const override {
    *groundFound = GroundCollideEntity(object, groundHeight) == 1;
  }
  bool TraceSegment(const Vec3i& from, const Vec3i& to, Vec3i* hit, const GroundFace** polygon) const override {
    GroundTrace trace;
    trace.SetSegment(from, to);
    int result;
    // Step returns 0 while the walk is still under way, so it is repeated until a hit or the end.
    while ((result = trace.Step(hit)) == 0) {
    }
    if (result != 1 || trace.hitIndex() < 0) return false;
    *polygon = &TheGroundState().faces[static_cast<size_t>(trace.hitIndex())];
    return true;
  }
  bool NearestNavNode(const Vec3i& point, Vec3i* node) const override {
    const NavNode* nearest = TheNavGraph().FindNearestNode(point);
    if (!nearest) return false;
    *node = Vec3i{nearest->x, nearest->y, nearest->z};
    return true;
  }
  // Despite the name, true means the cells are level enough, which is what accepts a drop point.
  bool DropPointBlocked(int32_t x, int32_t z) const override { return GroundDropPointFlat(x, z); }
};

const GridGround g_gridGround;
const GroundQueries* g_ground = &g_gridGround;

}  // namespace

const GroundQueries& Ground() { return *g_ground; }

// Returns null when the built-in ground was in use, so passing the result back restores the
// earlier state. The pointer is not owned and must stay valid while installed.
const GroundQueries* SetGroundQueries(const GroundQueries* ground) {
  const GroundQueries* old = g_ground == &g_gridGround ? nullptr : g_ground;
  g_ground = ground ? ground : &g_gridGround;
  return old;
}

bool GroundDropPointBlocked(int32_t x, int32_t z) { return Ground().DropPointBlocked(x, z); }
