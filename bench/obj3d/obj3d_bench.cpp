// Octree queries on map 7's city against a plain loop over every polygon, and the mesh
// compiler on 10k and 50k faces.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "inc/math/vec3.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/octree.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_view.h"
#include "tools/meshgen/city.h"

namespace {

// Sends standard output to /dev/null while it lives (the builders print their progress).
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(1)), null_(open("/dev/null", O_WRONLY)) {
    std::fflush(stdout);
    dup2(null_, 1);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(null_);
    close(saved_);
  }

 private:
  int saved_, null_;
};

// The city as the mission loads it (scale 1.5), blocks x blocks cells.
std::unique_ptr<MeshModel> City(int blocks) {
  meshgen::ModelBuilder b;
  meshgen::BuildCity(b, blocks, 8000);
  CompiledMesh m = b.Mesh();
  for (Float3& v : m.vertices) v.x *= 1.5f, v.y *= 1.5f, v.z *= 1.5f;
  return BuildMeshModel(m);
}

// Views from street height, turning around the city centre.
Matrix4 View(int i) {
  const float a = 0.7f * float(i);
  Matrix4 m;
  m.at(0, 0) = std::cos(a), m.at(0, 2) = -std::sin(a);
  m.at(2, 0) = std::sin(a), m.at(2, 2) = std::cos(a);
  m.at(1, 3) = 1500;
  m.at(2, 3) = 5000;
  return m;
}

// Polygons with no corner-outcode bit shared by all corners, by testing every polygon.
int32_t PlainLoop(MeshModel& model) {
  int32_t count = 0;
  for (MeshPolygon& p : model.polygons) {
    uint32_t all = 0x3F;
    for (int k = 0; k < PolygonCornerCount(p.flags); ++k) {
      all &= ViewOutcode(Vec3{p.corners[k]->x, p.corners[k]->y, p.corners[k]->z}, nullptr);
    }
    count += all == 0;
  }
  return count;
}

// Seconds per view of a query, over a fixed set of views.
template <class Query>
double SecondsPerView(Query query) {
  constexpr int kViews = 300;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kViews; ++i) {
    SetObjectMatrix(View(i));
    benchmark::DoNotOptimize(query());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kViews;
}

void BM_OctreeCollect(benchmark::State& state) {
  auto model = City(int(state.range(0)));
  Octree tree;
  {
    QuietStdout quiet;
    tree.BuildFromPolygons(model.get());
  }
  int i = 0;
  int64_t collected = 0;
  for (auto _ : state) {
    SetObjectMatrix(View(i++));
    int32_t count = 0;
    benchmark::DoNotOptimize(tree.Collect(&count));
    collected += count;
  }
  state.counters["polygons"] = double(model->polygonCount);
  state.counters["collected"] = benchmark::Counter(double(collected), benchmark::Counter::kAvgIterations);
  // How many times faster than testing every polygon, measured now on the same views.
  const double plain = SecondsPerView([&] { return PlainLoop(*model); });
  const double octree = SecondsPerView([&] {
    int32_t count = 0;
    tree.Collect(&count);
    return count;
  });
  state.counters["x_plain_loop"] = plain / octree;
}

// The baseline: every polygon's corners tested against the view.
void BM_PlainLoop(benchmark::State& state) {
  auto model = City(int(state.range(0)));
  int i = 0;
  int64_t collected = 0;
  for (auto _ : state) {
    SetObjectMatrix(View(i++));
    const int32_t count = PlainLoop(*model);
    benchmark::DoNotOptimize(count);
    collected += count;
  }
  state.counters["polygons"] = double(model->polygonCount);
  state.counters["collected"] = benchmark::Counter(double(collected), benchmark::Counter::kAvgIterations);
}

// A rippled sheet of faces x 1 triangles in one object, as the importer leaves it.
CompiledMesh Sheet(int faces) {
  CompiledMesh m;
  m.Init(1.0f);
  AseObject& o = m.objects.emplace_back();
  const int side = int(std::sqrt(double(faces) / 2)) + 1;
  for (int z = 0; z <= side; ++z) {
    for (int x = 0; x <= side; ++x) {
      o.vertices.push_back({float(x) * 10, std::sin(float(x + z)) * 3, float(z) * 10});
    }
  }
  o.tverts.push_back({});
  o.colours.push_back({});
  for (int i = 0; int(o.faces.size()) < faces; ++i) {
    const int x = i % side, z = (i / side) % side;
    const int a = z * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
    PolygonRecord p;
    p.vertex[0] = a, p.vertex[1] = b, p.vertex[2] = d, p.vertex[3] = -1;
    o.faces.push_back(p);
    p.vertex[0] = a, p.vertex[1] = d, p.vertex[2] = c;
    o.faces.push_back(p);
  }
  return m;
}

void BM_Compile(benchmark::State& state) {
  const CompiledMesh source = Sheet(int(state.range(0)));
  for (auto _ : state) {
    CompiledMesh m = source;
    {
      QuietStdout quiet;
      m.Compile(false, 100, 1, "bench");
    }
    benchmark::DoNotOptimize(m.polygons.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_OctreeCollect)->Arg(8)->Arg(32);
BENCHMARK(BM_PlainLoop)->Arg(8)->Arg(32);
BENCHMARK(BM_Compile)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
