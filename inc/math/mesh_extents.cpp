/*
 * Builds three integers for each polygon: its lowest y, its highest y and a class taken from its
 * slope and its wider horizontal side. The load scale is only stored and returned here; the
 * extents do not use it.
 */
#include "inc/math/mesh_extents.h"

#include "inc/math/vec3.h"

namespace {
float g_meshLoadScale = 1.0f;

// The first matching bit wins, and flags with none of them count as three corners.
int CornerCount(uint32_t flags) {
  if (flags & 0x80) return 3;
  if (flags & 0x100) return 4;
  if (flags & 0x800) return 8;
  return 3;
}
}  // namespace

void SetMeshLoadScale(float scale) { g_meshLoadScale = scale; }
float MeshLoadScale() { return g_meshLoadScale; }

std::unique_ptr<int32_t[]> BuildPolygonExtents(const ExtentPolygon* polygons, int32_t count) {
  // A negative count would turn into a huge array size.
  if (count < 0) count = 0;
  auto table = std::make_unique<int32_t[]>(static_cast<size_t>(count) * 3);
  for (int32_t i = 0; i < count; ++i) {
    const ExtentPolygon& p = polygons[i];
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int k = 0; k < CornerCount(p.flags); ++k) {
      const Vec3* v = p.corners[k];
      if (!v) continue;
      if (v->y < minY) minY = v->y;
      if (v->y > maxY) maxY = v->y;
      if (v->x < minX) minX = v->x;
      if (v->x > maxX) maxX = v->x;
      if (v->z < minZ) minZ = v->z;
      if (v->z > maxZ) maxZ = v->z;
    }
    int32_t lo = static_cast<int32_t>(minY);
    int32_t hi = static_cast<int32_t>(maxY);
    int32_t cls = 0;
    // With any of these bits set, the class stays 0 and the height range is not widened.
    if (!(p.flags & 0x601)) {
      int32_t g = static_cast<int32_t>(p.normalY * 64.0f);
      bool zNarrower = (maxZ - minZ) < (maxX - minX);
      if (g >= 60) cls = 2;
      else if (g < -59) cls = 1;
      else if (g < -34) cls = 3;
      else cls = zNarrower ? 7 : 8;
      // This replaces the 7 or 8 chosen above for nearly upright polygons: normalY 0.1 gives g =
      // 6, so class 5 when z is narrower, else 6.
      if (g > -12 && g < 12) cls = zNarrower ? 5 : 6;
      if (cls != 5 && cls != 6) {
        lo -= 1024;
        hi += 1024;
      }
    }
    table[i * 3] = lo;
    table[i * 3 + 1] = hi;
    table[i * 3 + 2] = cls;
  }
  return table;
}
