// Ground contact of moving objects, standing levels, the ground probe and the walk test, over
// the ground polygon table and buckets.
#pragma once
#include <cstdint>

#include "inc/math/vec3.h"
#include "inc/math/vec3i.h"

class GameObject;
struct GroundFace;
struct Matrix4;
struct Mesh;
struct MeshPolygon;

// GroundProbe results; "no floor" when nothing was found at all.
enum GroundProbeResult : int {
  kProbeNothing = 0,
  kProbeFloor = 1,
  kProbeCeiling = 2,
  kProbeWall = 3,
};

// One standing level: the open space from top down to the floor.
struct StandingLevel {
  int32_t top = 0;
  int32_t floor = 0;
};

// The wall, floor and ceiling contact of a ground-following object at its position: touched
// walls (and steep faces above it, and a ceiling close over it) go to its contact list; 1 with
// the floor height when a floor lies under it, else 0.
int GroundCollideEntity(GameObject& object, int32_t* groundHeight);
// The same against the polygons of a mesh object's first model placed by an instance matrix
// (no buckets): the highest floor under the object (its ground height) and the lowest
// ceiling over it (*ceiling, -2147483647 when none), both in world space; 1 when a floor
// was found. Touched walls go to the object's contact list.
int MeshCollideEntity(const Mesh& mesh, const Matrix4& instance, GameObject& object, int32_t* ceiling);
// The bucket of (x, z) and then those of the eight points 1024 away, each once; the count.
int GroundNearbyBuckets(int32_t x, int32_t z, int list[9]);
int GroundProbe(int32_t x, int32_t y, int32_t z, int32_t* height, const MeshPolygon** polygon);
// The standing levels at (x, z), highest first, at most capacity of them; the count.
int GroundLevels(StandingLevel* levels, int capacity, int32_t x, int32_t z);
// Walks from start toward end over the ground (length: the x/z distance to walk); the x/z
// distance reached. minY and maxY widen to the heights passed.
int32_t GroundWalkTest(const Vec3i& start, const Vec3i& end, int32_t& minY, int32_t& maxY, int32_t length);
// v' = (v - 2 (n . v) n) x factor, each component truncated; nothing without a polygon.
void GroundReflectVelocity(const GroundFace* polygon, Vec3i& velocity, float factor);
void GroundSlideAlong(const Vec3& direction, Vec3i& position, float factor);
