// Per-polygon vertical extents of a loaded mesh and the scale the mesh loader applies.
#pragma once
#include <cstdint>
#include <memory>

struct Vec3;

// The scale the mesh loader applies to meshes loaded after this call (1.0 normally).
void SetMeshLoadScale(float scale);
float MeshLoadScale();

// What the extents need of one mesh polygon: its flags, its plane normal's y and its
// corner vertices (3, 4 or 8 by the flags 0x80, 0x100, 0x800; 3 otherwise).
struct ExtentPolygon {
  uint32_t flags = 0;
  float normalY = 0;
  const Vec3* corners[8] = {};
};


// Three int32 per polygon: minimum y, maximum y and a class. Flags 0x601 give class 0 and no
// widening; otherwise, with g = normal y x 64: 2 when g >= 60, 1 when g < -59, 3 when g < -34,
// else 7 (z extent below x extent) or 8; near-vertical polygons (|g| < 12) get 5 or 6 by the same
// extent test and are not widened; every other class is widened by 1024 each way.
std::unique_ptr<int32_t[]> BuildPolygonExtents(const ExtentPolygon* polygons, int32_t count);
