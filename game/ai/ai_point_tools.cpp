/*
 * Turns the walkable polygons of a map into navigation circles and draws the circles for
 * debugging. BuildAiPoints first tries to load stored points; failing that, it cuts the world mesh
 * into small triangles, collects their centres in g_raw, lets MakeAiCircles turn these into graph
 * candidates and saves them. The drawing half keeps a list of circles near the camera in
 * g_display, refreshes it when the camera has moved far enough and draws from it.
 */
#include "game/ai/ai_point_tools.h"

#include <cstdio>
#include <cstdlib>

#include "game/ai/ai_console.h"
#include "game/ai/ai_interface.h"
#include "game/ai/ai_points.h"
#include "game/ai/ground_contact.h"
#include "game/ai/ground_grid.h"
#include "game/ai/nav_graph.h"
#include "game/messages/camera_step.h"
#include "game/messages/game_messages.h"
#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "inc/startup/mission_state.h"
#include "obj3d/mesh_model.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/world_meshes.h"

namespace {
constexpr int32_t kAiPointLimit = 110000;
constexpr int64_t kLongestEdgeSq = 3240000;  // 1800 units
constexpr int kJungleCrashSite = 20;         // only its lower ground gets points
constexpr int32_t kOpenRayLength = 30000;
constexpr uint32_t kNodeColour = 0x0000FF;
constexpr uint32_t kHighlightColour = 0x00FF00;
constexpr uint32_t kWalkLinkColour = 0xFFFF00;
constexpr uint32_t kJumpLinkColour = 0xFF00FF;

std::list<Vec3i> g_raw;
AiPathDisplay g_display;

int64_t LengthSq(const Vec3i& a, const Vec3i& b) {
  // Widened before subtracting: a difference of 220000, the full width of the allowed area,
  // squares to 48400000000, far past int32.
  const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y, dz = int64_t{a.z} - b.z;
  return dx * dx + dy * dy + dz * dz;
}
// Checks x and z only; height is not limited, and a point exactly on the limit counts as inside.
bool Outside(const Vec3i& v) {
  return v.x < -kAiPointLimit || v.x > kAiPointLimit || v.z < -kAiPointLimit || v.z > kAiPointLimit;
}
Vec3i Mid(const Vec3i& a, const Vec3i& b) {
  return Vec3i{static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2),
               static_cast<int32_t>((int64_t{a.z} + b.z) / 2)};
}
Vec3i Corner(const MeshPolygon& p, int i) {
  const MeshVertex& v = *p.corners[i];
  return Vec3i{static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z)};
}
}  // namespace

std::list<Vec3i>& RawAiPoints() { return g_raw; }
AiPathDisplay& TheAiPathDisplay() { return g_display; }

// Halves the longest edge until no edge exceeds 1800, then keeps the centre if it lies on ground.
// One corner outside the area drops the whole triangle. For (0,0,0), (2000,0,0), (0,0,1000) the
// longest squared edge is 5000000; its split leaves one half with an edge of 4000000, which splits
// again, so three centres are tested.
void SubdivideAiTriangle(const Vec3i& p, const Vec3i& q, const Vec3i& r) {
  if (Outside(p) || Outside(q) || Outside(r)) return;
  // Edges p-q, q-r, r-p with the vertex opposite each; ties keep the earlier edge.
  const Vec3i* ends[3][3] = {{&p, &q, &r}, {&q, &r, &p}, {&r, &p, &q}};
  int longest = 0;
  int64_t best = LengthSq(p, q);
  for (int e = 1; e < 3; ++e) {
    const int64_t d = LengthSq(*ends[e][0], *ends[e][1]);
    if (d > best) best = d, longest = e;
  }
  if (best > kLongestEdgeSq) {
    const Vec3i& a = *ends[longest][0];
    const Vec3i& b = *ends[longest][1];
    const Vec3i& opposite = *ends[longest][2];
    const Vec3i m = Mid(a, b);
    // Both halves keep the turning direction of the parent triangle and share the edge from m to
    // the opposite corner.
    SubdivideAiTriangle(a, m, opposite);
    SubdivideAiTriangle(opposite, m, b);
    return;
  }
  const float third = 0.33333334f;
  const Vec3i c{static_cast<int32_t>(static_cast<float>(int64_t{p.x} + q.x + r.x) * third),
                static_cast<int32_t>(static_cast<float>(int64_t{p.y} + q.y + r.y) * third),
                static_cast<int32_t>(static_cast<float>(int64_t{p.z} + q.z + r.z) * third)};
  if (MapType == kJungleCrashSite && c.y >= -5000) return;
  // The centre counts only if some standing level at its x and z has a floor less than 100 away in
  // height: 99 passes, 100 does not. The return keeps a centre from being added twice when several
  // levels match.
  StandingLevel levels[32];
  const int n = GroundLevels(levels, 32, c.x, c.z);
  for (int i = 0; i < n; ++i) {
    if (std::llabs(int64_t{levels[i].floor} - c.y) < 100) {
      g_raw.push_back(c);
      return;
    }
  }
}

void MakeRawAiPoints(const MeshModel& model) {
  for (const MeshPolygon& p : model.polygons) {
    if (p.flags & 0x207) continue;
    const int32_t type = GroundTypeOf(p);
    if (type != 1 && type != 3) continue;
    SubdivideAiTriangle(Corner(p, 0), Corner(p, 1), Corner(p, 2));
    // A four-cornered polygon gives a second triangle from corners 0, 2 and 3. Corner 3 is read
    // only under this flag test.
    if (!(p.flags & 0x80) && (p.flags & (0x100 | 0x800))) SubdivideAiTriangle(Corner(p, 0), Corner(p, 2), Corner(p, 3));
  }
}

int32_t MakeAiCircles() {
  NavGraph& graph = TheNavGraph();
  graph.BeginCandidates();
  const int32_t rawCount = static_cast<int32_t>(g_raw.size());
  int32_t index = 0;
  for (const Vec3i& point : g_raw) {
    ++index;
    bool inside = false;
    // Points inside an accepted circle are dropped before the ray test. Circles placed early
    // therefore decide which later points survive, and the order of g_raw affects the result.
    for (const NavCandidate& c : graph.candidates()) inside = inside || c.Contains(point);
    if (inside) continue;
    if (!NavCandidate::IsOpen(point, kOpenRayLength)) {
      std::printf("Skipped AIPOINT because deathblossom rejectected it!\n");
      std::fflush(stdout);
      continue;
    }
    if (graph.PlaceCandidate(point)) {
      std::printf("Added new AIPOINT: %d (%d/%d)\n", static_cast<int>(graph.candidates().size()), index, rawCount);
      std::fflush(stdout);
    }
  }
  const int32_t circles = static_cast<int32_t>(graph.candidates().size());
  char text[96];
  std::snprintf(text, sizeof text, "%d points produced %d circles", rawCount, circles);
  DisplayMessage(text);
  // Moves the remembered camera to the origin, so the next refresh from more than 100 units away
  // from there rebuilds the list.
  g_display.lastRefresh = Vec3i{0, 0, 0};
  return circles;
}

void BuildAiPoints(const char* mapName, const MeshModel* world) {
  // Stored points end the work here, and g_raw keeps its former content.
  if (LoadAiPoints(mapName)) return;
  g_raw.clear();
  // Without a world mesh the raw list stays empty, and an empty set of candidates is still saved.
  if (world) MakeRawAiPoints(*world);
  char text[64];
  std::snprintf(text, sizeof text, "Created %d raw points.", static_cast<int>(g_raw.size()));
  DisplayMessage(text);
  MakeAiCircles();
  NavGraph& graph = TheNavGraph();
  graph.SaveCandidates(mapName, graph.candidates());
}

void BuildAiPoints() { BuildAiPoints(AiPointsMapName(), WorldModel()); }

bool RefreshAiPathDisplay(const Vec3i& camera) {
  // The first call always builds the list; later ones wait until the camera is more than 100 units
  // from the last refresh.
  if (g_display.refreshes > 0 && g_display.lastRefresh.Distance(camera) <= 100) return false;
  g_display.lastRefresh = camera;
  ++g_display.refreshes;
  g_display.count = 0;
  g_display.nearest = -1;
  int32_t nearestDistance = 4000;
  const std::vector<NavNode>& nodes = TheNavGraph().nodes();
  // Stops at 600 entries, which listed must be able to hold. The nearest circle is sought among
  // the listed ones and must be closer than 4000; otherwise nearest stays -1.
  for (size_t i = 0; i < nodes.size() && g_display.count < 600; ++i) {
    if (nodes[i].Radius() == 0) continue;
    const int32_t d = nodes[i].Distance(camera);
    if (d >= 8000) continue;
    g_display.listed[g_display.count++] = static_cast<int32_t>(i);
    if (d < nearestDistance) nearestDistance = d, g_display.nearest = static_cast<int32_t>(i);
  }
  return true;
}

void DrawNavNode(const NavNode& node, bool highlighted) {
  const Vec3i c = node.Position();
  const float x = static_cast<float>(c.x), y = static_cast<float>(c.y), z = static_cast<float>(c.z);
  const float r = static_cast<float>(node.Radius());
  Vec3 octagon[8];
  // A full turn is 4096 steps, so 512 per corner gives eight even corners: k = 0 lies at z + r, k
  // = 2 at x + r.
  for (int k = 0; k < 8; ++k) octagon[k] = Vec3{x + TableSin(k * 512) * r, y, z + TableCos(k * 512) * r};
  DrawColoredPolygon3D(8, octagon, highlighted ? kHighlightColour : kNodeColour);
  if (!highlighted) return;
  // A highlighted circle shows its links: thin triangles towards each neighbour.
  for (int32_t i = 0; i < node.linkCount; ++i) {
    bool jump = false;
    const Vec3i n = node.Link(i, &jump, nullptr)->Position();
    const Vec3 link[3] = {{x, y, z}, {x, y - 5, z}, {float(n.x), float(n.y) - 10, float(n.z)}};
    DrawColoredPolygon3D(3, link, jump ? kJumpLinkColour : kWalkLinkColour);
  }
}

void DrawAiPaths(const Vec3i& camera) {
  RefreshAiPathDisplay(camera);
  SetObjectMatrix(WorldViewMatrix());  // the circles are in world space
  const std::vector<NavNode>& nodes = TheNavGraph().nodes();
  for (int32_t i = 0; i < g_display.count; ++i) {
    const int32_t n = g_display.listed[i];
    // The list can be older than the graph, because a refresh is skipped while the camera stays
    // near; indexes past the present nodes are passed over.
    if (n < 0 || static_cast<size_t>(n) >= nodes.size()) continue;
    DrawNavNode(nodes[static_cast<size_t>(n)], g_display.showAll || n == g_display.nearest);
  }
}

void DrawAiPaths() {
  const Transform& camera = CameraTransform();
  DrawAiPaths(Vec3i{camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2]});
}

bool ToggleAiPathDisplay() {
  g_display.showAll = !g_display.showAll;
  return g_display.showAll;
}
