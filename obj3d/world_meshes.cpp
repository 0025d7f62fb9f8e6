#include "obj3d/world_meshes.h"

#include <memory>
#include <string>

#include "obj3d/mesh.h"

namespace {
std::unique_ptr<Mesh> g_world;
std::unique_ptr<Mesh> g_sky;
std::string g_mapBase;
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
