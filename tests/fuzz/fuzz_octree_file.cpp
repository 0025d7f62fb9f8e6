// fuzz-libs: obj3d game
// The octree file reader over fuzzed bytes, against a small fixed model; a tree that reads
// must write back to the bytes it was read from and answer a query.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/octree.h"

namespace {

// Eight triangles spread over a few thousand units.
std::unique_ptr<MeshModel> SmallModel() {
  CompiledMesh m;
  m.Init(1.0f);
  for (int i = 0; i < 8; ++i) {
    const float x = float(i) * 1000;
    m.vertices.push_back({x, 0, 0});
    m.vertices.push_back({x + 500, 0, 0});
    m.vertices.push_back({x, -500, 500});
    PolygonRecord p;
    p.vertex[0] = i * 3, p.vertex[1] = i * 3 + 1, p.vertex[2] = i * 3 + 2, p.vertex[3] = -1;
    m.polygons.push_back(p);
  }
  m.tverts.push_back({});
  m.colours.push_back({});
  m.normals.push_back({0, -1, 0});
  m.cornerCount = 24;
  return BuildMeshModel(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<MeshModel> model = SmallModel();
  Octree tree;
  if (!tree.ReadBytes(model.get(), data, size)) return 0;
  const std::string back = tree.Bytes();
  if (back.size() > size || std::memcmp(back.data(), data, back.size()) != 0) __builtin_trap();
  int32_t count = 0;
  tree.Collect(&count);
  if (count < 0 || count > model->polygonCount) __builtin_trap();
  return 0;
}
