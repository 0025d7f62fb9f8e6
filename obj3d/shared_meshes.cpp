/*
 * Keeps one owned mesh per name in a file-local map and draws meshes at world positions. A pointer
 * from LoadSharedMesh lives until FreeSharedMeshes clears the map, so holders must drop theirs by
 * then.
 */
#include "obj3d/shared_meshes.h"

#include <map>
#include <memory>
#include <string>

#include "obj3d/mesh.h"
#include "obj3d/render_view.h"

namespace {
std::map<std::string, std::unique_ptr<Mesh>> g_shared;
}  // namespace

Mesh* LoadSharedMesh(const char* name) {
  auto it = g_shared.find(name);
  if (it != g_shared.end()) return it->second.get();
  auto mesh = std::make_unique<Mesh>();
  // A failed load stores nothing, so the next request for the same name tries again.
  if (!mesh->Load(name, 1, false)) return nullptr;
  return g_shared.emplace(name, std::move(mesh)).first->second.get();
}

void FreeSharedMeshes() { g_shared.clear(); }

void DrawMeshAt(const Mesh* mesh, int32_t x, int32_t y, int32_t z, int32_t heading,
                int32_t pitch, int32_t bank, uint32_t colour) {
  if (!mesh) return;
  Matrix4 placement;
  placement.SetRotation(pitch, bank, heading);
  placement.at(0, 3) = float(x), placement.at(1, 3) = float(y), placement.at(2, 3) = float(z);
  Matrix4 m;
  Matrix4::Multiply(WorldViewMatrix(), placement, m);
  Mesh* drawn = const_cast<Mesh*>(mesh);
  if (colour != 0) drawn->DrawTinted(m, colour);
  else drawn->Draw(m);
}
