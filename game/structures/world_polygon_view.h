// The world mesh's first level of detail as the structures and the ground probes read it:
// per polygon its material id, its flags word and its corners. The mesh loader is not built
// yet in the game core; mission load (or a test) installs the polygons it has.
#pragma once
#include <cstdint>
#include <vector>

#include "game/math/vec3.h"

// Polygon flags of the world mesh.
constexpr int32_t kPolyDestroyed = 0x1;
constexpr int32_t kPolyStructure = 0x2;
constexpr int32_t kPolyArcGlow = 0x10;
constexpr int32_t kPolyGlow = 0x14;
constexpr int32_t kPolyTriangle = 0x80;
constexpr int32_t kPolyQuad = 0x100;
constexpr int32_t kPolyOctagon = 0x800;

struct WorldPolygon {
  int32_t material = 0;
  int32_t flags = 0;
  Vec3 corners[8];
};

// The number of corners a polygon's flags give it: 3, 4 or 8 (3 when none or 0x80 is set).
int32_t PolygonCornerCount(int32_t flags);

struct WorldPolygonView {
  std::vector<WorldPolygon> polygons;
};
