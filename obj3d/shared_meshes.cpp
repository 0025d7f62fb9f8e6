#include "obj3d/shared_meshes.h"

#include <map>
#include <memory>
#include <string>

#include "obj3d/mesh.h"

namespace {
std::map<std::string, std::unique_ptr<Mesh>> g_shared;
}  // namespace

Mesh* LoadSharedMesh(const char* name) {
  auto it = g_shared.find(name);
  if (it != g_shared.end()) return it->second.get();
  auto mesh = std::make_unique<Mesh>();
  if (!mesh->Load(name, 1, false)) return nullptr;
  return g_shared.emplace(name, std::move(mesh)).first->second.get();
}

void FreeSharedMeshes() { g_shared.clear(); }

void DrawMeshAt(const Mesh* mesh, int32_t x, int32_t y, int32_t z, int32_t heading,
                int32_t pitch, int32_t bank, uint32_t) {
  if (!mesh) return;
  // The camera is not built yet: the object's own placement stands for its view matrix.
  Matrix4 m;
  m.SetRotation(pitch, bank, heading);
  m.at(0, 3) = float(x), m.at(1, 3) = float(y), m.at(2, 3) = float(z);
  const_cast<Mesh*>(mesh)->DrawAt(m);
}
