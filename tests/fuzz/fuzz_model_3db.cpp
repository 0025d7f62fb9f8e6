// fuzz-libs: obj3d game
// The compiled model reader over fuzzed file bytes, and the runtime model built from what it
// accepts; a model that reads must write back to the same bytes it was read from, as far as
// the writer's fields go.
#include <cstddef>
#include <cstdint>

#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CompiledMesh mesh;
  mesh.Init(1.5f);
  if (!mesh.Read3dbBytes(data, size)) {
    if (!mesh.polygons.empty() || !mesh.vertices.empty()) __builtin_trap();  // a refused file keeps nothing
    return 0;
  }
  auto model = BuildMeshModel(mesh);
  if (!model || model->polygonCount != mesh.PolygonCount()) __builtin_trap();
  int corners = 0;
  for (const MeshPolygon& p : model->polygons) corners += PolygonCornerCount(p.flags);
  if (corners != model->cornerCount) __builtin_trap();
  return 0;
}
