/*
 * Keeps the world mesh and the sky dome in two file-scope pointers that LoadWorldMeshes fills and
 * FreeWorldMeshes empties. While a pointer is empty, the functions that draw or read its mesh do
 * nothing or return null, zero or -1. Loading must come before BuildWorldOctrees, which uses the
 * meshes and the map name kept by the load. Polygon indices here refer to the level-0 polygon
 * array of the world mesh.
 */
#include "obj3d/world_meshes.h"

#include <cmath>
#include <memory>
#include <string>

#include "obj3d/mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"

namespace {
std::unique_ptr<Mesh> g_world;
std::unique_ptr<Mesh> g_sky;
std::string g_mapBase;
int32_t g_environment = -1;
constexpr uint32_t kWireFrameColour = 0xFF40FF40u;
}  // namespace

bool LoadWorldMeshes(const char* mapBase) {
  g_mapBase = mapBase;
  g_world = std::make_unique<Mesh>();
  g_world->Load(mapBase, 2, false);
  g_sky = std::make_unique<Mesh>();
  g_sky->Load("skydome", 1, false);
  return true;
}

MeshModel* WorldModel() { return g_world ? g_world->GetLod(0) : nullptr; }
Mesh* WorldMesh() { return g_world.get(); }
Mesh* SkyDomeMesh() { return g_sky.get(); }

void BuildWorldOctrees() {
  if (g_world) g_world->BuildOctree(g_mapBase.c_str());
  if (g_sky) g_sky->BuildOctree("skydome");
}

void FreeWorldMeshes() {
  g_world.reset();
  g_sky.reset();
}

void DrawSkyDome(int) {
  if (!g_sky) return;
  // The opaque world queued so far is drawn first; the sky's depth test then passes only where
  // nothing nearer was drawn, so no pixel is shaded for the sky and again for the world.
  FlushRenderList(kListOpaque, 0);
  FlushRenderList(kListColourKeyed, kListColourKeyed);
  Matrix4 atCamera;
  // Column 3 holds the translation: the dome is moved to the camera position before the view
  // transform, so it stays centred on the viewer wherever the camera goes.
  atCamera.at(0, 3) = View.camera[0], atCamera.at(1, 3) = View.camera[1], atCamera.at(2, 3) = View.camera[2];
  Matrix4 m;
  Matrix4::Multiply(WorldViewMatrix(), atCamera, m);
  g_sky->DrawOctree(m);
}

int32_t DrawWorldMesh(int wireFrame) {
  if (!g_world) return 0;
  if (!wireFrame) return g_world->DrawFull(WorldViewMatrix(), 0);
  // The world mesh stands in world space, so its corners go to the lines as they are.
  SetObjectMatrix(WorldViewMatrix());
  RenderBackend& backend = ActiveRenderBackend();
  backend.LineState(1);
  int32_t drawn = 0;
  g_world->ForEachFullDrawPolygon([&drawn](MeshPolygon& p) {
    if (p.flags & kPolyHidden) return;
    const int corners = PolygonCornerCount(p.flags);
    bool seen = false;
    for (int k = 0; k < corners; ++k) {
      const MeshVertex& a = *p.corners[k];
      // The modulo closes the outline: a triangle gives the edges 0-1, 1-2 and 2-0.
      const MeshVertex& b = *p.corners[(k + 1) % corners];
      // The draw call stands left of ||, so an edge already seen does not short-circuit the
      // remaining edges away.
      seen = Draw3DLineInState(Vec3{a.x, a.y, a.z}, Vec3{b.x, b.y, b.z}, kWireFrameColour) || seen;
    }
    drawn += seen ? 1 : 0;
  });
  backend.LineState(0);
  return drawn;
}

int32_t GroundPolygonIndex(const MeshPolygon* p) {
  const MeshModel* m = WorldModel();
  if (!m || m->polygons.empty() || p < m->polygons.data() || p >= m->polygons.data() + m->polygons.size()) return -1;
  return int32_t(p - m->polygons.data());
}

void ForEachWorldPolygonFlags(const std::function<void(uint32_t&)>& visit) {
  MeshModel* m = WorldModel();
  if (!m) return;
  for (MeshPolygon& p : m->polygons) {
    uint32_t flags = uint32_t(p.flags);
    visit(flags);
    p.flags = int32_t(flags);
  }
}

int GetWorldReferencePoints(int (*points)[3], int max) {
  if (!g_world || !points) return 0;
  // A negative max makes n negative: the loop is skipped and the return turns it into 0.
  const int n = g_world->pointCount < max ? g_world->pointCount : max;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) points[i][k] = int(std::lround(g_world->points[i][k]));
  }
  return n < 0 ? 0 : n;
}

void SubmitHighlightPolygon(unsigned int polygon, int mode) {
  MeshModel* m = WorldModel();
  if (!m || polygon >= m->polygons.size()) return;
  SetObjectMatrix(WorldViewMatrix());
  SubmitPolygon(&m->polygons[polygon], mode);
}

// The lookup gives 0 for an unknown name, but 0 is also a valid table index, so the frame count
// decides. A null name leaves frames at 0 and resets the texture to -1.
void SetEnvironmentTexture(const char* name) {
  int frames = 0;
  const int32_t id = name ? TextureIdByName(name, &frames, nullptr, nullptr) : 0;
  g_environment = frames > 0 ? id : -1;
}

int32_t EnvironmentTexture() { return g_environment; }
