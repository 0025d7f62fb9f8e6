/*
 * Geometry helpers over mesh polygons, plus point averaging and sphere-mapped texture coordinates.
 * ComputeExtent picks the axis that IntersectSegment takes to flatten a polygon, and the inside
 * test then runs in the two remaining axes.
 */
#include "obj3d/collision_poly.h"

#include <cmath>

#include "inc/math/matrix4.h"
#include "inc/math/vec3.h"
#include "obj3d/mesh_model.h"

namespace CollisionPoly {
namespace {

float Axis(const MeshVertex& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
float Axis(const Vec3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// Barycentric inside test of point q in triangle (a, b, c), in the two axes other than drop.
bool InTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const Vec3& q, int drop) {
  // Drop 0 leaves y and z, drop 1 leaves x and z, drop 2 leaves x and y.
  const int i = drop == 0 ? 1 : 0;
  const int j = drop == 2 ? 1 : 2;
  const float v0x = Axis(c, i) - Axis(a, i), v0y = Axis(c, j) - Axis(a, j);
  const float v1x = Axis(b, i) - Axis(a, i), v1y = Axis(b, j) - Axis(a, j);
  const float v2x = Axis(q, i) - Axis(a, i), v2y = Axis(q, j) - Axis(a, j);
  const float d00 = v0x * v0x + v0y * v0y, d01 = v0x * v1x + v0y * v1y;
  const float d02 = v0x * v2x + v0y * v2y, d11 = v1x * v1x + v1y * v1y;
  const float d12 = v1x * v2x + v1y * v2y;
  const float denom = d00 * d11 - d01 * d01;
  if (denom == 0) return false;  // the triangle is flat in this projection
  // u is the weight of c and v that of b; a has the rest. Points on an edge count as inside.
  const float u = (d11 * d02 - d01 * d12) / denom;
  const float v = (d00 * d12 - d01 * d02) / denom;
  return u >= 0 && v >= 0 && u + v <= 1;
}

}  // namespace

int ComputeExtent(const MeshPolygon& p) {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  const int n = PolygonCornerCount(p.flags);
  for (int k = 0; k < n; ++k) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::fmin(lo[a], Axis(*p.corners[k], a));
      hi[a] = std::fmax(hi[a], Axis(*p.corners[k], a));
    }
  }
  // Extents x 100, y 300, z 400 give 0; with y 50 the answer is 1 whatever the others are.
  if (hi[1] - lo[1] < 100) return 1;
  return hi[2] - lo[2] > hi[0] - lo[0] ? 0 : 2;
}

bool IntersectSegment(const MeshPolygon& p, const Vec3& p0, const Vec3& p1, float s, Vec3* hit, int axis) {
  if (!p.plane) return false;
  const Vec3 d{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const float along = p.plane->nx * d.x + p.plane->ny * d.y + p.plane->nz * d.z;
  if (along == 0) return false;  // parallel to the plane
  // Solves s + t * along = 0: s = 10 and along = -20 give t = 0.5, halfway from p0 to p1.
  const float t = -s / along;
  const Vec3 q{p0.x + t * d.x, p0.y + t * d.y, p0.z + t * d.z};
  // Written before the inside test, so the caller's point changes even when the result is false.
  if (hit) *hit = q;
  const MeshVertex* const* c = p.corners;
  if (InTriangle(*c[0], *c[1], *c[2], q, axis)) return true;
  return PolygonCornerCount(p.flags) == 4 && InTriangle(*c[0], *c[2], *c[3], q, axis);
}

// One common corner is enough. Corners are compared by address, so equal positions held in
// different vertices do not match.
bool SharesEdge(const MeshPolygon& a, const MeshPolygon& b) {
  for (int i = 0; i < PolygonCornerCount(a.flags); ++i) {
    for (int j = 0; j < PolygonCornerCount(b.flags); ++j) {
      if (a.corners[i] == b.corners[j]) return true;
    }
  }
  return false;
}

bool PointBehindPlane(const MeshPolygon& p, const Vec3& q) {
  if (!p.plane) return false;
  return p.plane->nx * q.x + p.plane->ny * q.y + p.plane->nz * q.z + p.planeOffset < 0;
}

}  // namespace CollisionPoly

void PointGroup::Start(int32_t k, const float point[3], int32_t value) {
  key = k;
  for (int i = 0; i < 3; ++i) sum[i] = point[i];
  count = 1;
  values.assign(1, value);
}

// A refused point leaves the sum, count and values untouched, so the caller can start another
// group with it.
bool PointGroup::Add(int32_t k, const float point[3], int32_t value) {
  if (k != key || int(values.size()) >= kMaxValues) return false;
  for (int i = 0; i < 3; ++i) sum[i] += point[i];
  ++count;
  values.push_back(value);
  return true;
}

// Call it once per group: count stays as it is, so a second call would divide the mean again.
void PointGroup::Finish() {
  if (count > 0) {
    for (float& v : sum) v /= float(count);
  }
  values.resize(size_t(count));
}

void SphereMap(std::vector<VertexRecord>& records, const Matrix4& view) {
  for (VertexRecord& r : records) {
    Vec3 n;
    n.RotateBy(Vec3{r.normal[0], r.normal[1], r.normal[2]}, view);
    n.Normalize();  // the view may carry a scale
    // A unit normal of (1, 0, 0) gives u = 1 and v = 0.5. The pairs are written through pointers,
    // so the coordinates change where they are stored.
    const float u = (n.x + 1) / 2, v = 1 - (n.y + 1) / 2;
    for (float* pair : r.uv) pair[0] = u, pair[1] = v;
  }
}
