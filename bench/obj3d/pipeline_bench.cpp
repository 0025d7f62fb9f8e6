// The polygon pipeline on map 7's city from the reference camera (polygons a second, clipped
// and not, against a plain loop transforming the same vertices), and the span buffer of the
// visibility pass against a plain 640 x 480 z-buffer of the same polygons.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/obj3d/bench_support.h"
#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/poly_buffer.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "tools/meshgen/city.h"

namespace {

// Takes the drawing calls and does nothing, or keeps the fans when asked.
class QuietBackend final : public obj3dbench::NullBackend {
 public:
  void DrawFan(int count, D3DTLVERTEX* v) override {
    if (keep) fans.emplace_back(v, v + count);
  }
  bool keep = false;
  std::vector<std::vector<D3DTLVERTEX>> fans;
};

std::unique_ptr<MeshModel> City() {
  meshgen::ModelBuilder b;
  meshgen::BuildCity(b, 8, 8000);
  CompiledMesh m = b.Mesh();
  for (Float3& v : m.vertices) v.x *= 1.5f, v.y *= 1.5f, v.z *= 1.5f;
  return BuildMeshModel(m);
}

// The reference camera over the city (and, for the unclipped path, one far above it).
Matrix4 CameraView(int x, int y, int z, int heading, int pitch) {
  InitSinCosTables();
  Transform camera;
  camera.SetPosition(x, y, z);
  camera.SetAngles(pitch, 0, heading);
  camera.SetWorldToInverse();
  return camera.world;
}

void SetUpView(bool toolRun = false) {
  InitRenderLists(toolRun);
  SetRenderClipRect(0, 0, 639, 479);
  SetFarDistance(120000);
}

// Seconds for one pass of a job, the best of a few.
template <class Job>
double Seconds(Job job) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    job();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// The baseline: every vertex of the model taken through the matrix.
float PlainTransform(const MeshModel& m, const Matrix4& view) {
  float sum = 0;
  for (const MeshPolygon& p : m.polygons) {
    for (int k = 0; k < PolygonCornerCount(p.flags); ++k) {
      Vec3 v;
      v.Transform(Vec3{p.corners[k]->x, p.corners[k]->y, p.corners[k]->z}, view);
      sum += v.z;
    }
  }
  return sum;
}

void Submit(MeshModel& m, const Matrix4& view, bool clip) {
  BeginRenderLists();
  SetObjectMatrix(view);
  for (MeshPolygon& p : m.polygons) {
    if (clip) SubmitPolygon(&p, 0);
    else SubmitPolygonNoClip(&p, 0);
  }
  FlushRenderLists();
}

// range(0): 1 = the clipping path from the reference camera, 0 = the no-clip path on a view
// that holds the whole city.
void BM_SubmitPolygon(benchmark::State& state) {
  QuietBackend backend;
  SetRenderBackend(&backend);
  SetUpView();
  auto city = City();
  const bool clip = state.range(0) != 0;
  const Matrix4 view = clip ? CameraView(-60000, -30000, -60000, 512, -330) : CameraView(0, -150000, 0, 0, -1024);
  for (auto _ : state) Submit(*city, view, clip);
  const double polygons = double(city->polygons.size());
  state.counters["polygons_per_s"] = benchmark::Counter(polygons, benchmark::Counter::kIsIterationInvariantRate);
  const double plain = Seconds([&] { benchmark::DoNotOptimize(PlainTransform(*city, view)); });
  const double pipeline = Seconds([&] { Submit(*city, view, clip); });
  state.counters["x_plain_transform"] = pipeline / plain;  // times slower than transforming alone
  SetRenderBackend(nullptr);
  FreeRenderLists();
}
BENCHMARK(BM_SubmitPolygon)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The visibility pass's sorted polygons of a viewpoint, captured once.
struct CapturedPass {
  std::vector<std::vector<D3DTLVERTEX>> fans;
  std::vector<RenderListEntry> entries;
  std::vector<RenderListEntry*> pointers;
  std::vector<MeshPolygon> polygons;
};

CapturedPass Capture(MeshModel& city, const Matrix4& view) {
  QuietBackend backend;
  backend.keep = true;
  SetRenderBackend(&backend);
  SetUpView(true);
  BeginRenderLists();
  SetObjectMatrix(view);
  for (MeshPolygon& p : city.polygons) SubmitPolygon(&p, 3);
  FlushRenderLists(3);  // no mark buffer: drawn nearest first
  SetRenderBackend(nullptr);
  FreeRenderLists();
  CapturedPass pass;
  pass.fans = std::move(backend.fans);
  pass.polygons.resize(pass.fans.size());
  for (size_t i = 0; i < pass.fans.size(); ++i) {
    pass.entries.push_back(RenderListEntry{0, int32_t(pass.fans[i].size()), pass.fans[i].data(), 0, 0, &pass.polygons[i]});
  }
  for (RenderListEntry& e : pass.entries) pass.pointers.push_back(&e);
  return pass;
}

const CapturedPass* current = nullptr;
int32_t IndexInPass(const MeshPolygon* p) { return int32_t(p - current->polygons.data()); }

int SpanBufferPass(const CapturedPass& pass, std::vector<uint8_t>& bits) {
  std::fill(bits.begin(), bits.end(), 0);
  PolyBuffer::Init();
  PolyBuffer::Submit(int(pass.pointers.size()), pass.pointers.data());
  return PolyBuffer::CollectVisible(bits.data(), nullptr);
}

// The baseline: each polygon scan-converted into a 640 x 480 depth buffer keeping the nearest
// polygon's number per pixel, then the numbers left on screen counted.
int ZBufferPass(const CapturedPass& pass, std::vector<float>& depth, std::vector<int32_t>& owner,
                std::vector<uint8_t>& seen) {
  std::fill(depth.begin(), depth.end(), -1.0f);
  std::fill(owner.begin(), owner.end(), -1);
  for (size_t i = 0; i < pass.fans.size(); ++i) {
    const std::vector<D3DTLVERTEX>& f = pass.fans[i];
    for (size_t t = 1; t + 1 < f.size(); ++t) {
      const D3DTLVERTEX* v[3] = {&f[0], &f[t], &f[t + 1]};
      const float x0 = std::min({v[0]->sx, v[1]->sx, v[2]->sx}), x1 = std::max({v[0]->sx, v[1]->sx, v[2]->sx});
      const float y0 = std::min({v[0]->sy, v[1]->sy, v[2]->sy}), y1 = std::max({v[0]->sy, v[1]->sy, v[2]->sy});
      const float area = (v[1]->sx - v[0]->sx) * (v[2]->sy - v[0]->sy) - (v[2]->sx - v[0]->sx) * (v[1]->sy - v[0]->sy);
      if (area == 0) continue;
      for (int y = std::max(0, int(y0)); y <= std::min(479, int(y1)); ++y) {
        for (int x = std::max(0, int(x0)); x <= std::min(639, int(x1)); ++x) {
          const float px = float(x) + 0.5f, py = float(y) + 0.5f;
          const float a = ((v[1]->sx - px) * (v[2]->sy - py) - (v[2]->sx - px) * (v[1]->sy - py)) / area;
          const float b = ((v[2]->sx - px) * (v[0]->sy - py) - (v[0]->sx - px) * (v[2]->sy - py)) / area;
          const float c = 1 - a - b;
          if (a < 0 || b < 0 || c < 0) continue;
          const float z = a * v[0]->sz + b * v[1]->sz + c * v[2]->sz;
          const size_t at = size_t(y) * 640 + size_t(x);
          if (z > depth[at]) depth[at] = z, owner[at] = int32_t(i);
        }
      }
    }
  }
  std::fill(seen.begin(), seen.end(), 0);
  int visible = 0;
  for (int32_t o : owner) {
    if (o >= 0 && !seen[size_t(o)]) seen[size_t(o)] = 1, ++visible;
  }
  return visible;
}

void BM_SpanBufferViewpoint(benchmark::State& state) {
  auto city = City();
  const CapturedPass pass = Capture(*city, CameraView(-60000, -30000, -60000, 512, -330));
  current = &pass;
  PolyBuffer::SetIndexOf(IndexInPass);
  std::vector<uint8_t> bits((pass.polygons.size() + 7) / 8 + 1);
  int visible = 0;
  for (auto _ : state) visible = SpanBufferPass(pass, bits);
  std::vector<float> depth(640 * 480);
  std::vector<int32_t> owner(640 * 480);
  std::vector<uint8_t> seen(pass.polygons.size());
  const int zVisible = ZBufferPass(pass, depth, owner, seen);
  state.counters["polygons"] = double(pass.polygons.size());
  state.counters["visible"] = visible;
  state.counters["visible_zbuffer"] = zVisible;
  const double spans = Seconds([&] { SpanBufferPass(pass, bits); });
  const double zbuffer = Seconds([&] { ZBufferPass(pass, depth, owner, seen); });
  state.counters["x_zbuffer"] = zbuffer / spans;  // times faster than the plain z-buffer
  PolyBuffer::SetIndexOf(nullptr);
}
BENCHMARK(BM_SpanBufferViewpoint)->Unit(benchmark::kMillisecond);

}  // namespace
