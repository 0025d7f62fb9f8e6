// Ground queries of the terrain analysis used by the game core.
#pragma once
#include <cstdint>

#include "game/math/vec3i.h"

class GameObject;

// A world polygon as the movement steps see it: its unit normal and its record word (the high
// 16 bits name the in-game mesh object that owns it, 0 for the map itself).
struct GroundPolygon {
  float nx = 0, ny = 0, nz = 0;
  int32_t record = 0;
};

// The ground as the world objects ask it. The terrain analysis supplies the real one; tests
// install a small one of their own behind the same interface.
class GroundQueries {
 public:
  virtual ~GroundQueries() = default;
  // The height (y, smaller is higher) of the ground under a point; false where there is none.
  virtual bool HeightAt(int32_t x, int32_t z, int32_t* height) const = 0;
  // The wall and floor contact of an object at its position: every wall polygon it touches is
  // handed to GameObject::AddGroundPolygon (at most 4 are kept); *groundFound and *groundHeight
  // tell whether ground lies under it and where.
  virtual void CollideEntity(GameObject& object, bool* groundFound, int32_t* groundHeight) const = 0;
  // The first polygon that the segment from..to meets: true with the point and the polygon.
  virtual bool TraceSegment(const Vec3i& from, const Vec3i& to, Vec3i* hit,
                            const GroundPolygon** polygon) const = 0;
  // The navigation node nearest to a point, in node units (world units / 16); false when the
  // map has no navigation graph.
  virtual bool NearestNavNode(const Vec3i& point, Vec3i* node) const = 0;
  // The ground grid's drop-point test: false without a grid or on and outside its border
  // cells.
  virtual bool DropPointBlocked(int32_t /*x*/, int32_t /*z*/) const { return false; }
};

// The ground in use: the terrain analysis' own unless a test installed another. Installing
// null puts the terrain analysis' back; the previous one is returned.
const GroundQueries& Ground();
const GroundQueries* SetGroundQueries(const GroundQueries* ground);

// GroundCollideEntity: the wall and floor contact of a moving object (see CollideEntity).
void GroundCollideEntity(GameObject& object, bool* groundFound, int32_t* groundHeight);
// GroundDropPointBlocked: a delivery drop point is accepted only where this is true.
bool GroundDropPointBlocked(int32_t x, int32_t z);
// The velocity reflected at the polygon's plane (v - 2 (n . v) n) and scaled by the factor,
// each component rounded to nearest; nothing without a polygon.
void GroundReflectVelocity(const GroundPolygon* polygon, Vec3i& velocity, float factor);
// The ground cell height (times 4) under a point; 1 outside the grid or before it exists.
int32_t GroundCellHeight(int32_t x, int32_t z);

// A walk over the ground cells along a segment.
struct GroundTrace {
  Vec3i start;
  Vec3i end;
  const GroundPolygon* hitPolygon = nullptr;  // the polygon of the last hit

  void SetSegment(const Vec3i& from, const Vec3i& to);
  // 0 = go on, 1 = a ground polygon was hit (hit point written when asked),
  // 2 = the end of the segment was reached without a hit.
  int Step(Vec3i* hit);
};

struct ObjectMessage;

// Reached only by BroadcastToAll: on MSG_XMESHGONE marks the ground hash for a rebuild.
intptr_t GroundHandleBroadcast(const ObjectMessage& message);
