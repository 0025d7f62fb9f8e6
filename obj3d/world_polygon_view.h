// The world mesh's first level of detail as the structures and the ground probes read it:
// per polygon its material id, its flags word and its corners. Built from the loaded world
// mesh at mission load (or filled by a test); a view of a drawn mesh keeps each polygon's
// drawn flags word in step, so a destroyed polygon (flag 1) is no longer drawn.
#pragma once
#include <cstdint>
#include <vector>

#include "inc/math/vec3.h"
#include "obj3d/mesh_model.h"

struct Mesh;
struct AnimTexture;

// Polygon flags of the world mesh (corner counts as the mesh's own PolygonCornerCount reads).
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
  int32_t* drawnFlags = nullptr;  // the mesh polygon's own flags word, or null

  // Sets flag bits here and on the drawn polygon.
  void AddFlags(int32_t bits) {
    flags |= bits;
    if (drawnFlags) *drawnFlags |= bits;
  }
};

struct WorldPolygonView {
  std::vector<WorldPolygon> polygons;
  Mesh* mesh = nullptr;  // the drawn world mesh, or null

  // Puts an animated texture into the drawn mesh's slots (nothing without a mesh).
  void SetAnimTexture(AnimTexture* texture);
};

// The view of a loaded mesh's level 0: the material id of a polygon is its auxiliary word (the
// word the model compiler keeps per polygon; structure groups use 1000 and up), its corners
// those of the mesh as loaded (with the load scale). An empty view for null or an unloaded mesh.
void ViewOfMesh(Mesh* mesh, WorldPolygonView* out);
