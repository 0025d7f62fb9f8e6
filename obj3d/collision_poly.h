// Polygon utilities of the terrain analysis and the mesh code: projection axis, segment
// test, shared vertices, the point-behind-plane test and point groups.
#pragma once
#include <cstdint>
#include <vector>

struct Matrix4;
struct MeshPolygon;
struct Vec3;
struct VertexRecord;

namespace CollisionPoly {
// The axis to drop when projecting the polygon: 1 (y) when its y extent is below 100, else
// 0 (x) when its z extent exceeds its x extent, else 2 (z).
int ComputeExtent(const MeshPolygon& p);
// The point where the segment p0-p1 meets the polygon's plane (s: p0's signed distance from
// it), tested inside the fan triangles in the plane the axis leaves. A segment parallel to the
// plane does not hit.
bool IntersectSegment(const MeshPolygon& p, const Vec3& p0, const Vec3& p1, float s, Vec3* hit, int axis);
bool SharesEdge(const MeshPolygon& a, const MeshPolygon& b);
bool PointBehindPlane(const MeshPolygon& p, const Vec3& point);
}  // namespace CollisionPoly

// Sphere mapping of texture coordinates: each record's normal, rotated by the view's rotation
// (and made unit length), gives u = (nx + 1) / 2 and v = 1 - (ny + 1) / 2 (under Glide too: its
// back end scales the coordinates); every coordinate pair linked to the record takes them.
void SphereMap(std::vector<VertexRecord>& records, const Matrix4& view);

// Points with the same key summed into one mean, with a list of values.
struct PointGroup {
  static constexpr int kMaxValues = 32;
  int32_t key = 0;
  float sum[3] = {};
  int32_t count = 0;
  std::vector<int32_t> values;

  void Start(int32_t key, const float point[3], int32_t value);
  // False when the key differs or the group already holds kMaxValues values.
  bool Add(int32_t key, const float point[3], int32_t value);
  // The sum becomes the mean.
  void Finish();
};
