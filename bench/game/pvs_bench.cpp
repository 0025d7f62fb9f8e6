// The visibility sets' hot paths. pvs_cell_change: the camera moving between two packed cells
// (each change explodes a cell and XORs it with its base), beside zlib inflating the same
// cell's bytes (vs_zlib = zlib's time / ours). pvs_get_row: an ORed row of the decoded cell,
// beside memcpy of one row (vs_memcpy = memcpy's time / ours). pvs_builder_views: views a
// second of the builder's renderer over map 7's city (the octree drawn through the polygon
// pipeline into the span buffer, as one sample's 24 views), beside a plain loop taking every
// vertex of the city through the view matrix (vs_transform = that loop's time / a view's).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <cstring>
#include <vector>

#include "game/ai/pvs_builder.h"
#include "game/ai/pvs_table.h"
#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/octree.h"
#include "obj3d/poly_buffer.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/world_meshes.h"
#include "tools/meshgen/city.h"
#include "tools/pvsgen/pvsgen.h"

namespace {

constexpr int32_t kRowSize = 512;  // a world model of 4096 polygons
constexpr int32_t kRows = 8;

// A striped pattern shared by all cells, with the lowest bit flipped where i % 97 equals the cell.
// In row 0, byte 1 is 0x0F, but 0x0E in cell 1. Each of the four cells flips 6 bytes of a 512-byte
// row, so two cells differ in just 12 bytes per row.
uint8_t Bit(int cell, int row, int i) { return static_cast<uint8_t>(((i * 7 + row * 3) % 11 < 6 ? 0xF0 : 0x0F) ^ (i % 97 == cell ? 1 : 0)); }

std::string Packed() {
  auto t = PvsTable::Empty("", kRowSize);
  for (int c = 0; c < 4; ++c) {
    t->AllocCell(c, kRows);
    for (int r = 0; r < kRows; ++r)
      for (int i = 0; i < kRowSize; ++i) t->CellRow(c, r)[i] = Bit(c, r, i);
    t->FinishCell(c);
  }
  return PackPvz(*t);
}

// The returned function holds a reference to bytes, so the string must outlive every table that
// reads through it. A read that starts below zero or runs past the end fails without copying: with
// 100 bytes, offset 96 and n 8 reach 104 and return false.
PvsReadFn Reader(const std::string& bytes) {
  return [&bytes](int64_t offset, void* out, size_t n) {
    if (offset < 0 || static_cast<uint64_t>(offset) + n > bytes.size()) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
}

// Returns the mean time of a call, loop overhead included; runs must be above zero.
template <typename F>
double SecondsPer(int runs, F f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void PvsCellChange(benchmark::State& state) {
  const std::string file = Packed();
  PvsTable table("", kRowSize, Reader(file), static_cast<int64_t>(file.size()));
  int cell = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.GetRow(cell, 0, -1, -1));
    // Alternates between cells 1 and 2, so each call asks for a different cell than the one before
    // and no call repeats the last.
    cell = cell == 1 ? 2 : 1;
  }
  // The same 4096 bytes that Packed stored for cell 1, laid end to end: row 3 starts at byte 1536.
  std::vector<uint8_t> raw(kRowSize * kRows);
  for (int r = 0; r < kRows; ++r)
    for (int i = 0; i < kRowSize; ++i) raw[static_cast<size_t>(r * kRowSize + i)] = Bit(1, r, i);
  // compressBound gives the largest size compress can need, so the output always has room.
  std::vector<uint8_t> packed(compressBound(raw.size())), out(raw.size());
  uLongf packedSize = packed.size();
  compress(packed.data(), &packedSize, raw.data(), raw.size());
  const double zlib = SecondsPer(2000, [&] {
    // uncompress reads n as the room available and overwrites it with the length written, so it is
    // set afresh for each run.
    uLongf n = out.size();
    uncompress(out.data(), &n, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  });
  const double ours = SecondsPer(2000, [&] {
    benchmark::DoNotOptimize(table.GetRow(cell, 0, -1, -1));
    cell = cell == 1 ? 2 : 1;
  });
  state.counters["vs_zlib"] = zlib / ours;
  state.counters["base_used"] = table.BaseCell(1) != 0 || table.BaseCell(2) != 0;
}
BENCHMARK(PvsCellChange);

void PvsGetRow(benchmark::State& state) {
  const std::string file = Packed();
  PvsTable table("", kRowSize, Reader(file), static_cast<int64_t>(file.size()));
  // The cell stays the same from call to call, so this times fetching the row rather than changing
  // cells.
  for (auto _ : state) benchmark::DoNotOptimize(table.GetRow(1, 0, 1, 2));
  std::vector<uint8_t> a(kRowSize, 1), b(kRowSize);
  const double copy = SecondsPer(200000, [&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
  const double ours = SecondsPer(200000, [&] { benchmark::DoNotOptimize(table.GetRow(1, 0, 1, 2)); });
  state.counters["vs_memcpy"] = copy / ours;
}
BENCHMARK(PvsGetRow);

// The index callback receives only a polygon pointer, so the model it belongs to has to be
// reachable from here. It must be set before anything is drawn, and the subtraction in CityIndex
// holds only for polygons inside that model's array.
const MeshModel* g_city = nullptr;
int32_t CityIndex(const MeshPolygon* p) { return static_cast<int32_t>(p - g_city->polygons.data()); }

void PvsBuilderViews(benchmark::State& state) {
  InitSinCosTables();
  InitRenderLists();
  SetFarDistance(120000);
  meshgen::ModelBuilder b;
  meshgen::BuildCity(b, 8, 8000);
  CompiledMesh compiled = b.Mesh();
  // The vertices are scaled before the model and octree are built, so both are made from the
  // enlarged positions.
  for (Float3& v : compiled.vertices) v.x *= 1.5f, v.y *= 1.5f, v.z *= 1.5f;
  std::unique_ptr<MeshModel> city = BuildMeshModel(compiled);
  Mesh mesh;
  mesh.lods[0] = city.get();
  mesh.octree = std::make_unique<Octree>();
  mesh.octree->BuildFromPolygons(city.get());
  g_city = city.get();
  PolyBuffer::SetIndexOf(CityIndex);
  // One bit per polygon; the extra byte covers a remainder, so 10 polygons get 2 bytes.
  std::vector<uint8_t> mask(city->polygons.size() / 8 + 1);
  OctreePvsRenderer renderer(&mesh);
  const int32_t pitches[3] = {0, 682, 3414};
  int view = 0;
  auto oneView = [&] {
    // Eight turns for each of three pitches make 24 different views, after which the sequence
    // repeats. View 13 takes pitch 682 and turn 2560; view 24 is view 0 again.
    renderer.MarkView(-20000, -3500, -20000, pitches[(view / 8) % 3], 512 * (view % 8));
    ++view;
  };
  renderer.SetMarkBuffer(mask.data());
  for (auto _ : state) oneView();
  // 240 runs are ten full rounds of the 24 views, so each view weighs the same wherever the loop
  // above stopped.
  const double ours = SecondsPer(240, oneView);
  renderer.SetMarkBuffer(nullptr);
  Transform camera;
  camera.SetPosition(-20000, -3500, -20000);
  camera.SetWorldToInverse();
  const double plain = SecondsPer(240, [&] {
    float sum = 0;
    for (const MeshPolygon& p : city->polygons) {
      // A vertex shared by several polygons is transformed once for each corner that uses it.
      // Summing z keeps the results in use, so the loop isn't optimized away.
      for (int k = 0; k < PolygonCornerCount(p.flags); ++k) {
        Vec3 v;
        v.Transform(Vec3{p.corners[k]->x, p.corners[k]->y, p.corners[k]->z}, camera.world);
        sum += v.z;
      }
    }
    benchmark::DoNotOptimize(sum);
  });
  // The mask is not cleared here between views, so this counts polygons marked over the whole run,
  // not those of one view.
  int marked = 0;
  for (uint8_t byte : mask) marked += __builtin_popcount(byte);
  state.counters["views_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["vs_transform"] = plain / ours;
  state.counters["polygons_marked"] = marked;
  state.counters["polygons"] = static_cast<double>(city->polygons.size());
  // CityIndex depends on a model that dies with this function, so another index function is
  // installed first.
  PolyBuffer::SetIndexOf(GroundPolygonIndex);
  // city owns the model and mesh only borrows it; mesh is destroyed first, with the pointer
  // already cleared.
  mesh.lods[0] = nullptr;
  FreeRenderLists();
}
BENCHMARK(PvsBuilderViews)->Unit(benchmark::kMillisecond);

}  // namespace
