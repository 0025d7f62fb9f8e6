/*
 * Finds the floors, walls and ceilings around a point or a moving object. Heights grow downward,
 * so a smaller y is higher up. The ground functions share the state from TheGroundState and find
 * nothing until it is ready; one polygon index serves its model, table and faces alike. The two
 * entity tests add touched faces to the object's contact list, while GroundWalkTest advances by
 * repeated calls of GroundProbe.
 */
#include "game/ai/ground_contact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <vector>

#include "game/ai/ground_state.h"
#include "game/entities/contact_points.h"
#include "game/world/game_object.h"
#include "inc/math/matrix4.h"
#include "obj3d/mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/world_polygon_view.h"

namespace {

// Start value of the nearest-height searches, so a height 1600 or more from the level sought is
// never chosen.
constexpr int32_t kReach = 1600;
constexpr int32_t kCeilingBand = 79;
constexpr int32_t kWallBand = 100;

bool IsFloorType(int32_t type) { return type == 1 || type == 3; }
// Steep faces act as floor and ceiling at once in the entity tests, and GroundProbe reports them
// as walls.
bool IsSteepType(int32_t type) { return type == 7 || type == 8; }

// Adds a polygon to the object's contacts once: a polygon listed in two nearby buckets must
// not take two of its four places.
void Touch(GameObject& object, const GroundFace* face) {
  for (int32_t i = 0; i < object.contactCount; ++i) {
    if (object.contacts[i] == face) return;
  }
  object.AddGroundPolygon(face);
}

// Drops z for type 5 and x otherwise, then tests the remaining coordinate together with the height
// h.
bool InsideWall(const MeshPolygon& p, int32_t type, int32_t x, int32_t z, int32_t h) {
  return type == 5 ? PointInPolygonXY(p, static_cast<float>(x), static_cast<float>(h))
                   : PointInPolygonZY(p, static_cast<float>(z), static_cast<float>(h));
}

}  // namespace

int GroundNearbyBuckets(int32_t x, int32_t z, int list[9]) {
  static constexpr int32_t kOffsets[9][2] = {{0, 0},       {1024, 0},     {-1024, 0},
                                             {0, 1024},    {0, -1024},    {1024, 1024},
                                             {1024, -1024}, {-1024, 1024}, {-1024, -1024}};
  int count = 0;
  for (const auto& o : kOffsets) {
    // The sum is made in 64 bits and clamped, so a coordinate near the int32 limit cannot
    // overflow.
    const int b = GroundBucketIndex(static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + o[0], INT32_MIN, INT32_MAX)),
                                    static_cast<int32_t>(std::clamp<int64_t>(int64_t{z} + o[1], INT32_MIN, INT32_MAX)));
    // Several of the nine points can share a bucket; listing it once keeps its polygons from being
    // tested again.
    if (std::find(list, list + count, b) == list + count) list[count++] = b;
  }
  return count;
}

int GroundCollideEntity(GameObject& object, int32_t* groundHeight) {
  const GroundState& g = TheGroundState();
  if (!g.Ready()) return 0;
  const int32_t x = object.position.x, y = object.position.y, z = object.position.z;
  // Levels are measured from 40 above the position. With y = 1000, f is 960 and the body is
  // sampled at 640, 320 and 0.
  const int32_t f = y - 40;
  int32_t bestFloor = kReach, bestCeiling = kReach;
  int result = 0;
  int32_t floorIndex = -1, floorHeight = 0, ceilingIndex = -1, ceilingHeight = 0;
  // Only the flag is reset; faces already in the contact list stay there.
  object.contactFlag = 0;
  const bool debug = object.contactPoints && object.contactPoints->RefreshDue();
  // The contact points take the heights of the floors they stand in.
  auto updateHeights = [&](const MeshPolygon& p) {
    if (!debug) return;
    WorldPolygon view;
    view.flags = p.flags;
    for (int k = 0; k < PolygonCornerCount(p.flags); ++k) view.corners[k] = Vec3{p.corners[k]->x, p.corners[k]->y, p.corners[k]->z};
    object.contactPoints->UpdateHeights(x, y, z, view);
  };

  auto floorRule = [&](const MeshPolygon& p, int32_t i, int32_t u) {
    // The floor nearest to f - 320 wins, above or below it. With y = 1000 that level is 640, so a
    // floor at 700 (60 away) beats one at 900 (260 away). On a tie the first found stays.
    const int32_t d = std::abs(u - (f - 320));
    if (d < bestFloor && PointInPolygonXZ(p, static_cast<float>(x), static_cast<float>(z))) {
      floorIndex = i, floorHeight = u, result = 1, bestFloor = d;
    }
  };
  auto ceilingRule = [&](const MeshPolygon& p, int32_t i, int32_t u) {
    const int32_t d = std::abs(u - (f - 960));
    if (d < bestCeiling && PointInPolygonXZ(p, static_cast<float>(x), static_cast<float>(z))) {
      ceilingIndex = i, ceilingHeight = u, bestCeiling = d;
    }
  };

  int buckets[9];
  const int n = GroundNearbyBuckets(x, z, buckets);
  for (int k = 0; k < n; ++k) {
    for (const int32_t* it = g.BucketBegin(buckets[k]); it != g.BucketEnd(buckets[k]); ++it) {
      const int32_t i = *it;
      const MeshPolygon& p = g.model->polygons[static_cast<size_t>(i)];
      if ((p.flags & 1) || !p.plane) continue;
      const GroundPolygon& e = g.buckets.table[static_cast<size_t>(i)];
      // Keeps polygons whose height range meets f - 960 to f. As y grows downward, top is the
      // smaller number.
      if (e.bottom < f - 960 || e.top > f) continue;
      const int32_t u = PlaneHeightAt(p, x, z);
      switch (e.type) {
        case 1:
        case 3:
          floorRule(p, i, u);
          updateHeights(p);
          break;
        case 2:
          ceilingRule(p, i, u);
          break;
        case 5:
        case 6: {
          const float normal[3] = {p.plane->nx, p.plane->ny, p.plane->nz};
          if (object.ContactPointOnPlane(x, f - 640, z, normal, p.planeOffset) == 0) break;
          // One level inside the wall is enough. The break leaves only this level loop, so the
          // wall is added once.
          for (int32_t h : {f - 320, f - 640, f - 960}) {
            if (InsideWall(p, e.type, x, z, h)) {
              Touch(object, &g.faces[static_cast<size_t>(i)]);
              break;
            }
          }
          break;
        }
        case 7:
        case 8:
          floorRule(p, i, u);
          ceilingRule(p, i, u);
          updateHeights(p);
          break;
        default:
          break;
      }
    }
  }

  // Floor and ceiling contacts wait until all buckets are read, when the nearest ones are known. A
  // steep floor counts as touched only when its surface is above the object's position, and a
  // steep floor also rules out the ceiling contact.
  if (floorIndex >= 0 && IsSteepType(g.buckets.table[static_cast<size_t>(floorIndex)].type)) {
    if (floorHeight < y) Touch(object, &g.faces[static_cast<size_t>(floorIndex)]);
  } else if (ceilingIndex >= 0) {
    // Head level is 960 above the object or its floor, whichever is higher. With y = 1000 and a
    // floor at 900 it is -60, so a ceiling at 100 is touched (160 away) and one at 200 is not
    // (260).
    const int32_t k = std::min(y, floorIndex >= 0 ? floorHeight : y) - 960;
    if (std::abs(k - ceilingHeight) < 200) Touch(object, &g.faces[static_cast<size_t>(ceilingIndex)]);
  }
  // Without a floor the caller's height keeps its old value.
  if (result && groundHeight) *groundHeight = floorHeight;
  return result;
}

int MeshCollideEntity(const Mesh& mesh, const Matrix4& instance, GameObject& object, int32_t* ceiling) {
  // A mesh polygon's face as contact lists keep it, with its normal turned into world space.
  static std::unordered_map<const MeshPolygon*, GroundFace> faces;
  auto faceOf = [&](const MeshPolygon& p) {
    Vec3 n;
    n.RotateBy(Vec3{p.plane->nx, p.plane->ny, p.plane->nz}, instance);
    // An unordered_map does not move its elements when it grows, so the face pointers given to
    // contact lists stay valid after the call.
    GroundFace& face = faces[&p];
    face = GroundFace{n.x, n.y, n.z, p.flags};
    return &face;
  };
  *ceiling = -2147483647;
  const MeshModel* model = mesh.lods[0];
  if (!model) return 0;
  Vec3 local;
  // The position goes into mesh space once, so the polygons can be tested as stored; the heights
  // found are turned back into world space at the end.
  local.InverseTransform(Vec3{static_cast<float>(object.position.x), static_cast<float>(object.position.y),
                              static_cast<float>(object.position.z)},
                         instance);
  const int32_t x = static_cast<int32_t>(local.x), y = static_cast<int32_t>(local.y), z = static_cast<int32_t>(local.z);
  const int32_t f = y - 40;
  int result = 0;
  int32_t floorHeight = INT32_MAX, ceilingHeight = -2147483647;
  const MeshPolygon* floor = nullptr;
  int32_t floorType = 0;
  for (const MeshPolygon& p : model->polygons) {
    if ((p.flags & 1) || !p.plane || !p.corners) continue;
    const int32_t type = GroundTypeOf(p);
    const bool inside = PointInPolygonXZ(p, local.x, local.z);
    const int32_t u = PlaneHeightAt(p, x, z);
    // The smallest height wins: of floors at 300 and 500 the one at 300 is taken, whatever the
    // object's own height. Ceilings go the other way and keep the greatest.
    if ((IsFloorType(type) || IsSteepType(type)) && inside && u < floorHeight) {
      floorHeight = u, floor = &p, floorType = type, result = 1;
    }
    if ((type == 2 || IsSteepType(type)) && inside && u > ceilingHeight) ceilingHeight = u;
    if (type == 5 || type == 6) {
      const float normal[3] = {p.plane->nx, p.plane->ny, p.plane->nz};
      if (object.ContactPointOnPlane(x, f - 640, z, normal, p.planeOffset) == 0) continue;
      for (int32_t h : {f - 320, f - 640, f - 960}) {
        if (InsideWall(p, type, x, z, h)) {
          Touch(object, faceOf(p));
          break;
        }
      }
    }
  }
  if (floor && IsSteepType(floorType)) Touch(object, faceOf(*floor));
  if (ceilingHeight != -2147483647) {
    Vec3 world;
    world.Transform(Vec3{local.x, static_cast<float>(ceilingHeight), local.z}, instance);
    *ceiling = static_cast<int32_t>(std::lrint(world.y));
  }
  // The floor height goes straight into the object, and only when a floor was found.
  if (result) {
    Vec3 world;
    world.Transform(Vec3{local.x, static_cast<float>(floorHeight), local.z}, instance);
    object.groundHeight = static_cast<int32_t>(std::lrint(world.y));
  }
  return result;
}

// Reads only the bucket of the point itself. Floors and steep faces compete for the nearest
// height, but a ceiling or wall that fits ends the search at once, so the bucket's order matters.
// A wall hit does not write its own height.
int GroundProbe(int32_t x, int32_t y, int32_t z, int32_t* height, const MeshPolygon** polygon) {
  *height = 0;
  *polygon = nullptr;
  const GroundState& g = TheGroundState();
  if (!g.Ready()) return kProbeNothing;
  const int32_t f = y - 80;
  const int32_t ceilingLevel = f - 960;
  int32_t nearest = kReach;
  int result = kProbeNothing;
  const int b = GroundBucketIndex(x, z);
  for (const int32_t* it = g.BucketBegin(b); it != g.BucketEnd(b); ++it) {
    const int32_t i = *it;
    const MeshPolygon& p = g.model->polygons[static_cast<size_t>(i)];
    if (!p.plane) continue;
    const GroundPolygon& e = g.buckets.table[static_cast<size_t>(i)];
    // With y = 1000, f is 920 and the ceiling level -40. A polygon must span 920, or be a ceiling
    // whose range meets -119 to 39.
    const bool containsF = e.top <= f && f <= e.bottom;
    // A ceiling is looked at whenever its range meets the band around f - 960.
    const bool inCeilingBand = e.type == 2 && e.top <= ceilingLevel + kCeilingBand && e.bottom >= ceilingLevel - kCeilingBand;
    if (!containsF && !inCeilingBand) continue;
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    if (IsFloorType(e.type) || IsSteepType(e.type)) {
      const int32_t u = PlaneHeightAt(p, x, z);
      if (std::abs(u - f) < nearest && PointInPolygonXZ(p, fx, fz)) {
        *height = u, *polygon = &p, nearest = std::abs(u - f);
        result = IsFloorType(e.type) ? kProbeFloor : kProbeWall;
      }
    } else if (e.type == 2) {
      const int32_t u = PlaneHeightAt(p, x, z);
      if (std::abs(u - ceilingLevel) <= kCeilingBand && PointInPolygonXZ(p, fx, fz)) {
        *height = u, *polygon = &p;
        return kProbeCeiling;
      }
    } else if (e.type == 5 || e.type == 6) {
      const float d = p.plane->nx * fx + p.plane->ny * static_cast<float>(f) + p.plane->nz * fz + p.planeOffset;
      // The point may lie on either side of the wall, as long as the plane's value there is within
      // 100 of zero.
      if (d >= -kWallBand && d <= kWallBand && InsideWall(p, e.type, x, z, f)) {
        *polygon = &p;
        return kProbeWall;
      }
    }
  }
  return result;
}

int GroundLevels(StandingLevel* levels, int capacity, int32_t x, int32_t z) {
  const GroundState& g = TheGroundState();
  if (!g.Ready() || capacity < 1) return 0;
  struct Entry {
    int32_t height;
    bool floor;
  };
  std::vector<Entry> entries;
  const int b = GroundBucketIndex(x, z);
  for (const int32_t* it = g.BucketBegin(b); it != g.BucketEnd(b); ++it) {
    const MeshPolygon& p = g.model->polygons[static_cast<size_t>(*it)];
    if (!p.plane) continue;
    // Near-vertical polygons drop out: a normal y of 0.02 gives 0.64, truncated to 0. A negative
    // value marks a floor, since up is negative y.
    const int32_t s = static_cast<int32_t>(p.plane->ny * 32.0f);
    if (s == 0 || !PointInPolygonXZ(p, static_cast<float>(x), static_cast<float>(z))) continue;
    entries.push_back(Entry{PlaneHeightAt(p, x, z), s < 1});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) { return a.height < c.height; });
  // The highest surface must be a floor, open to the sky; under a ceiling with no floor above it
  // there are no levels at all.
  if (entries.empty() || !entries[0].floor) return 0;
  int count = 0;
  levels[count++] = StandingLevel{-80000, entries[0].height};
  for (size_t i = 1; i < entries.size() && count < capacity; ++i) {
    // A further level needs a floor directly below a ceiling, with a gap of at least 240. A
    // ceiling at 100 and a floor at 900 leave 800, giving a level from 260 to 900.
    if (!entries[i].floor || entries[i - 1].floor) continue;
    if (entries[i].height - entries[i - 1].height > 239) {
      levels[count++] = StandingLevel{entries[i].height - 640, entries[i].height};
    }
  }
  return count;
}

int32_t GroundWalkTest(const Vec3i& start, const Vec3i& end, int32_t& minY, int32_t& maxY, int32_t length) {
  // Rounds to the nearest number of 64-unit steps: a length of 100 makes 2 steps, while 31 makes
  // none and returns 0.
  const int32_t steps = (length + 32) / 64;
  if (steps <= 0) return 0;
  const int32_t dx = static_cast<int32_t>((int64_t{end.x} - start.x) / steps);
  const int32_t dz = static_cast<int32_t>((int64_t{end.z} - start.z) / steps);
  Vec3i at = start, last = start;
  for (int32_t i = 0; i < steps; ++i) {
    at.x += dx;
    at.z += dz;
    at.y -= 30;  // the walker may climb 30 units a step
    int32_t h = 0;
    const MeshPolygon* polygon = nullptr;
    // Anything but a floor ends the walk, as does a floor more than 400 from the raised level. The
    // last point moves only after a good step, so the distance returned leaves out the failed one.
    if (GroundProbe(at.x, at.y, at.z, &h, &polygon) != kProbeFloor || std::abs(h - at.y) > 400) break;
    at.y = h;
    last = at;
    minY = std::min(minY, h);
    maxY = std::max(maxY, h);
  }
  return start.DistanceXZ(last);
}

void GroundReflectVelocity(const GroundFace* polygon, Vec3i& velocity, float factor) {
  if (!polygon) return;
  // The old components are copied first, since the dot product and all three results need them.
  // With normal (0, -1, 0) and factor 0.5, velocity (30, 40, 0) becomes (15, -20, 0).
  const float vx = static_cast<float>(velocity.x), vy = static_cast<float>(velocity.y), vz = static_cast<float>(velocity.z);
  const float dot = polygon->nx * vx + polygon->ny * vy + polygon->nz * vz;
  velocity.x = static_cast<int32_t>((vx - 2 * dot * polygon->nx) * factor);
  velocity.y = static_cast<int32_t>((vy - 2 * dot * polygon->ny) * factor);
  velocity.z = static_cast<int32_t>((vz - 2 * dot * polygon->nz) * factor);
}

// Height is left alone. The shift is rounded, not truncated: 0.7 times 4 moves the object by 3.
void GroundSlideAlong(const Vec3& direction, Vec3i& position, float factor) {
  position.x += static_cast<int32_t>(std::lrint(direction.x * factor));
  position.z += static_cast<int32_t>(std::lrint(direction.z * factor));
}
