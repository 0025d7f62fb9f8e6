// fuzz-libs: game obj3d
// The centroid (".CT3") reader over fuzzed bytes, against a small fixed model; a table that
// reads must write back to the bytes it was read from (up to trailing bytes) and answer
// height and trace queries without leaving its arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/ai/ground_contact.h"
#include "game/ai/ground_grid.h"
#include "game/ai/ground_trace.h"
#include "tests/game/ground_model_builder.h"

namespace {

MeshModel& SmallModel() {
  static GroundModelBuilder* b = [] {
    auto* m = new GroundModelBuilder;
    m->Floor(-4000, -4000, 4000, 4000, -1000);
    m->Ceiling(-1000, -1000, 1000, 1000, -2500);
    m->WallZ(-4000, 4000, 3000, -3000, 0);
    m->Slope(4000, -4000, 8000, 4000, -1000, -2000);
    m->Build();
    return m;
  }();
  return b->model();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeshModel& model = SmallModel();
  GroundBuckets g;
  if (!ReadCentroidBytes(data, size, model, &g)) return 0;
  const std::string again = WriteCentroidBytes(g);
  if (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0) __builtin_trap();
  InstallGround(&model, std::move(g));
  int32_t h = 0;
  const MeshPolygon* p = nullptr;
  for (int32_t x = -6000; x <= 6000; x += 3000) {
    (void)GroundHeightAt(x, 0);
    (void)GroundProbe(x, -900, 0, &h, &p);
    StandingLevel levels[4];
    (void)GroundLevels(levels, 4, x, 0);
  }
  GroundTrace t;
  t.SetSegment(Vec3i{-6000, -3000, 100}, Vec3i{6000, 0, 100});
  Vec3i hit;
  while (t.Step(&hit) == 0) {
  }
  GroundReset();
  return 0;
}
