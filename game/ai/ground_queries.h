// The ground as the world objects' movement steps ask it: the ground grid's queries behind one
// interface, so that a test can install a small ground of its own.
#pragma once
#include <cstdint>

#include "game/ai/ground_face.h"
#include "inc/math/vec3i.h"

class GameObject;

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
  virtual bool TraceSegment(const Vec3i& from, const Vec3i& to, Vec3i* hit, const GroundFace** polygon) const = 0;
  // The navigation node nearest to a point, in node units (world units / 16); false when the
  // map has no navigation graph.
  virtual bool NearestNavNode(const Vec3i& point, Vec3i* node) const = 0;
  // The ground grid's drop-point test: false without a grid or on and outside its border
  // cells.
  virtual bool DropPointBlocked(int32_t /*x*/, int32_t /*z*/) const { return false; }
};

// The ground in use: the ground grid's own unless a test installed another. Installing null
// puts the grid's back; the previous one is returned.
const GroundQueries& Ground();
const GroundQueries* SetGroundQueries(const GroundQueries* ground);

// A delivery drop point is accepted only where this is true.
bool GroundDropPointBlocked(int32_t x, int32_t z);
