// The object draw of a walker-sized mesh (22 boxes, 132 quads, 3000 ahead of the camera):
// Mesh::Draw with per-polygon shading, with a sphere-mapped vertex table as well, and
// Mesh::DrawTinted, each against Mesh::DrawAt (the same polygons without shading) measured in
// the same run; ten walkers' draws as a share of the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/obj3d/bench_support.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "tools/meshgen/model_builder.h"

namespace {

using obj3dbench::NullBackend;

struct WalkerMesh {
  std::unique_ptr<MeshModel> model;
  Mesh mesh;
  WalkerMesh(bool table) {
    meshgen::ModelBuilder b;
    for (int i = 0; i < 22; ++i) {
      const float x = float(i % 5) * 60 - 150, y = -float(i / 5) * 80;
      b.Box({x, y - 60, -30}, {x + 50, y, 30}, 0x808080);
    }
    model = BuildMeshModel(b.Mesh());
    for (MeshModel*& lod : mesh.lods) lod = model.get();
    mesh.BuildVertexColors();
    if (table) mesh.BuildVertexTable();
  }
  ~WalkerMesh() {
    for (MeshModel*& lod : mesh.lods) lod = nullptr;
  }
};

Matrix4 Ahead() {
  Matrix4 m;
  m.at(2, 3) = 3000;
  return m;
}

// Ten draws of the walker in one frame of the render lists.
void TenDraws(Mesh& mesh, const Matrix4& at, int how) {
  BeginRenderLists();
  for (int i = 0; i < 10; ++i) {
    switch (how) {
      case 0: mesh.DrawAt(at); break;
      case 3: mesh.DrawTinted(at, 0xFFFFFFFF); break;
      default: mesh.Draw(at); break;
    }
  }
  FlushRenderLists();
}

template <class Job>
double Seconds(Job job) {
  return obj3dbench::BestSeconds(job, 20);
}

// range(0): 0 DrawAt (the baseline), 1 Draw, 2 Draw with the vertex table, 3 DrawTinted.
void BM_WalkerMeshDraw(benchmark::State& state) {
  NullBackend backend;
  SetRenderBackend(&backend);
  InitRenderLists();
  SetRenderClipRect(0, 0, 639, 479);
  SetFarDistance(120000);
  SetViewVector(4000, -30000, 3000);
  const int how = int(state.range(0));
  WalkerMesh walker(how == 2);
  const Matrix4 at = Ahead();
  for (auto _ : state) TenDraws(walker.mesh, at, how);
  // Ten walkers' share of the 33.3 ms frame, and the time against the unshaded DrawAt.
  const double own = Seconds([&] { TenDraws(walker.mesh, at, how); });
  const double baseline = Seconds([&] { TenDraws(walker.mesh, at, 0); });
  state.counters["frame_share_10_walkers"] = own / 0.0333;
  state.counters["x_drawat"] = own / baseline;
  SetRenderBackend(nullptr);
  FreeRenderLists();
}
BENCHMARK(BM_WalkerMeshDraw)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
