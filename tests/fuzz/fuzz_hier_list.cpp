// fuzz-libs: obj3d game
// A jointed model's part list (.LST) from any text, over three small part meshes made once: a
// base with sockets 100 and 101, an arm whose socket 120 (100's plug) and pivots 121 and 139
// join it, and a hand with plug 121, a pivot and mount markers 150 and 152. Each line names a
// part (at most 32 are read); names of missing parts are the mission program's fatal stop,
// which is made to return here, and a list without a part is one too. What loads is linked,
// placed and asked for its mount points. The files go to a scratch folder, so give the fuzzer
// absolute corpus and artifact paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "inc/math/plane.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/hier_object.h"
#include "qpkapilib/qpkapi.h"
#include "tests/test_support.h"

namespace {

// A 100-wide square with a small triangle for each marker.
void WritePart(const char* name, const std::vector<std::pair<int32_t, Float3>>& markers) {
  CompiledMesh m;
  m.Init(1.0f);
  auto add = [&m](const std::vector<Float3>& corners, int32_t tag) {
    PolygonRecord p;
    p.aux = tag;
    for (size_t k = 0; k < 4; ++k) {
      if (k < corners.size()) {
        m.vertices.push_back(corners[k]);
        p.vertex[k] = int32_t(m.vertices.size()) - 1;
      } else {
        p.vertex[k] = -1;
      }
      p.tvert[k] = 0;
      p.colour[k] = 0;
    }
    Plane plane;
    const Float3 &a = corners[0], &b = corners[1], &c = corners[2];
    p.planeDistance = plane.FromPoints(Vec3{a.x, a.y, a.z}, Vec3{b.x, b.y, b.z}, Vec3{c.x, c.y, c.z});
    m.normals.push_back({plane.x, plane.y, plane.z});
    p.normal = int32_t(m.normals.size()) - 1;
    m.polygons.push_back(p);
    m.cornerCount += int(corners.size());
  };
  m.tverts.push_back({0, 0});
  m.colours.push_back({});
  add({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, 0);
  for (const auto& [tag, at] : markers) add({at, {at.x + 5, at.y, at.z}, {at.x, at.y, at.z + 5}}, tag);
  const float box[6] = {-50, 60, -10, 10, -50, 60};
  for (int i = 0; i < 6; ++i) m.box[i] = box[i];
  m.Write3db(name);
}

bool MakeParts() {
  WritePart("base", {{100, {30, -40, 10}}, {101, {-30, 0, 0}}});
  WritePart("arm", {{120, {0, 0, 0}}, {121, {7, 8, 9}}, {139, {40, 0, 0}}});
  WritePart("hand", {{121, {1, 2, 3}}, {130, {20, 20, 20}}, {150, {5, 0, 5}}, {152, {10, 0, 0}}});
  return QPKAPI::Init(4, 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool ready = MakeParts();
  if (!ready) return 0;
  FatalStopDone = 1;  // a fatal stop returns instead of ending the process
  if (FILE* f = std::fopen("R.LST", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
  HierObject model;
  const int32_t parts = model.Load("R", 1, false);
  if (parts < 0 || parts > HierObject::kMaxParts) __builtin_trap();
  if (parts == 0) return 0;
  Transform placed;
  placed.Reset();
  placed.SetPosition(100, -20, 300);
  model.UpdateTransforms(placed);
  for (int32_t slot = -1; slot <= HierObject::kMountSlots; ++slot) {
    float at[3];
    model.GetMountPoint(slot, at);
    model.GetMountPointWorld(slot, at, placed);
  }
  return 0;
}
