/*
 * Answers how high the ground lies at a point and which polygons are near it, from two structures
 * derived from the world mesh. BuildGroundHash scan-converts polygons into a grid of heights,
 * while LoadCentroids fills g_state with per-polygon data and with buckets read from disk or built
 * from the mesh. GroundHeightAt asks the grid first and searches a bucket only where the grid has
 * no answer. g_state keeps a bare pointer to the model, so the model must outlive its use here or
 * GroundReset must run first. PlaneHeightAt reads the planeOffset values that PrepareState
 * computes, so LoadCentroids or InstallGround comes before it.
 */
#include "game/ai/ground_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "game/ai/ai_interface.h"
#include "game/ai/ground_face.h"
#include "game/ai/ground_state.h"
#include "game/ai/replace_file.h"
#include "game/object/message_codes.h"
#include "game/object/object_message.h"
#include "inc/math/plane.h"
#include "inc/math/vec3.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/byte_io.h"
#include "obj3d/collision_poly.h"
#include "obj3d/mesh_model.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {

// One of these bits makes a polygon type 0, which keeps it out of the buckets. The raster mask
// below differs: bit 0 is in both, bit 2 only stops rasterising, and bits 9 and 10 only affect the
// type.
constexpr int32_t kNotGroundFlags = 0x601;
constexpr int32_t kNoRasterFlags = 0x5;
// 0x40000 is 64 x 4096, so coordinate 0 falls in bucket 64 of 128.
constexpr int32_t kBucketOrigin = 0x40000;
constexpr int32_t kBucketSize = 4096;
// 0x30000 is 256 x 768, so coordinate 0 falls in cell 256 and the 512 cells span -196608 to
// 196607.
constexpr int32_t kCellOrigin = 0x30000;
constexpr int32_t kCellSize = 768;
// Measured in stored grid units, which are a quarter of world units: 140 here is 560 in y.
constexpr int32_t kDropTolerance = 140;

GroundState g_state;
std::vector<int16_t> g_grid;  // allocated on the first build, kept until GroundHashFree
// The minimum starts above the maximum, which marks an empty range for GroundHeightShade. A
// rebuild does not restart the range; only GroundGridResetRange does.
int32_t g_gridMin = std::numeric_limits<int32_t>::max();
int32_t g_gridMax = 0;
bool g_rebuild = false;

// Converts toward zero and saturates, because casting an out-of-range float to int is undefined.
// The comparisons are negated so that NaN fails the first one and yields the minimum.
int32_t Trunc(float v) {
  if (!(v > -2147483520.0f)) return std::numeric_limits<int32_t>::min();
  if (!(v < 2147483520.0f)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Coordinates beyond the bucket area are clamped into the border buckets, which BucketRange
// mirrors by extending those buckets outward. The 64-bit sum keeps coordinates near the int32
// limit from overflowing.
int BucketAxis(int32_t v) {
  const int64_t q = (static_cast<int64_t>(v) + kBucketOrigin) / kBucketSize;
  return static_cast<int>(std::clamp<int64_t>(q, 0, kGroundBucketColumns - 1));
}

// The bucket's rectangle on one axis; the border buckets reach as far as any coordinate.
void BucketRange(int index, int64_t* lo, int64_t* hi) {
  *lo = static_cast<int64_t>(index - 64) * kBucketSize;
  *hi = *lo + kBucketSize - 1;
  // Halving the limits leaves headroom while still exceeding any int32 coordinate.
  if (index == 0) *lo = std::numeric_limits<int64_t>::min() / 2;
  if (index == kGroundBucketColumns - 1) *hi = std::numeric_limits<int64_t>::max() / 2;
}

const MeshVertex& Corner(const MeshPolygon& p, int k) { return *p.corners[k]; }

// Even-odd crossing test over two coordinates picked from the corners.
template <typename A, typename B>
bool CrossingTest(const MeshPolygon& p, float a, float b, A first, B second) {
  const int n = PolygonCornerCount(p.flags);
  bool inside = false;
  // j trails i by one corner, starting at the last, so the closing edge is tested too.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const float qa = first(Corner(p, i)), qb = second(Corner(p, i));
    const float pa = first(Corner(p, j)), pb = second(Corner(p, j));
    // An edge counts only when its ends fall on different sides of b, with b itself on the >=
    // side. A corner lying exactly on the line is therefore not counted twice, and pb - qb below
    // cannot be zero.
    if ((qb >= b) != (pb >= b)) {
      const float cross = qa + (pa - qa) * (b - qb) / (pb - qb);
      // Only crossings beyond a count. For a square from 0 to 10 and the point (5, 5), the edges
      // cross at 0 and 10; only 10 toggles, so the point is inside.
      if (a < cross) inside = !inside;
    }
  }
  return inside;
}

// Resets the per-polygon arrays, which run parallel to model->polygons. It also writes planeOffset
// into the caller's model, so the model cannot be const. The buckets are left alone, and callers
// replace them themselves.
void PrepareState(MeshModel* model) {
  g_state.model = model;
  g_state.extentCodes.clear();
  g_state.faces.clear();
  g_state.stamps.clear();
  if (!model) return;
  const size_t n = model->polygons.size();
  g_state.extentCodes.resize(n);
  g_state.faces.resize(n);
  g_state.stamps.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    MeshPolygon& p = model->polygons[i];
    // A polygon without corners keeps its zeroed entries, so indices still line up with the mesh.
    if (!p.corners) continue;
    Plane plane;
    p.planeOffset = plane.FromPoints(Vec3{p.corners[0]->x, p.corners[0]->y, p.corners[0]->z},
                                     Vec3{p.corners[1]->x, p.corners[1]->y, p.corners[1]->z},
                                     Vec3{p.corners[2]->x, p.corners[2]->y, p.corners[2]->z});
    g_state.extentCodes[i] = CollisionPoly::ComputeExtent(p);
    // The flags are copied here, so a later change to p.flags does not reach the face record.
    if (p.plane) g_state.faces[i] = GroundFace{p.plane->nx, p.plane->ny, p.plane->nz, p.flags};
  }
}

// Scan-converts one polygon into the height grid.
void RasterisePolygon(const MeshPolygon& p) {
  const int n = PolygonCornerCount(p.flags);
  // There is room for eight corners, so PolygonCornerCount must not exceed that.
  int64_t col[8], row[8];
  float h[8];
  int64_t topRow = std::numeric_limits<int64_t>::max(), bottomRow = std::numeric_limits<int64_t>::min();
  for (int k = 0; k < n; ++k) {
    col[k] = (static_cast<int64_t>(Trunc(Corner(p, k).x)) + kCellOrigin) / kCellSize;
    row[k] = (static_cast<int64_t>(Trunc(Corner(p, k).z)) + kCellOrigin) / kCellSize;
    // Heights are stored as a quarter of y so that they fit 16 bits: the range reaches about
    // 131000 world units either way.
    h[k] = static_cast<float>(Trunc(Corner(p, k).y) / 4);
    topRow = std::min(topRow, row[k]);
    bottomRow = std::max(bottomRow, row[k]);
  }
  // Only the rows are clipped here; corners keep their off-grid positions so that edge slopes stay
  // true.
  const int64_t firstRow = std::max<int64_t>(topRow, 0);
  const int64_t lastRow = std::min<int64_t>(bottomRow, kGroundCells - 1);
  for (int64_t r = firstRow; r <= lastRow; ++r) {
    // Both chains of a convex polygon: the smallest and the largest x among its edges here.
    int64_t left = std::numeric_limits<int64_t>::max(), right = std::numeric_limits<int64_t>::min();
    float leftH = 0, rightH = 0;
    auto take = [&](int64_t x, float height) {
      if (x < left) left = x, leftH = height;
      if (x > right) right = x, rightH = height;
    };
    for (int a = 0; a < n; ++a) {
      const int b = (a + 1) % n;
      int64_t r0 = row[a], r1 = row[b];
      if (r < std::min(r0, r1) || r > std::max(r0, r1)) continue;
      // An edge within one row has no slope to divide by, so both of its ends are offered instead.
      if (r0 == r1) {
        take(col[a], h[a]);
        take(col[b], h[b]);
        continue;
      }
      // u is the end with the smaller row, so the row count is positive whichever way the edge
      // runs.
      const int u = r0 < r1 ? a : b, w = r0 < r1 ? b : a;
      const int64_t rows = row[w] - row[u];
      const int64_t slope = (col[w] - col[u]) * 65536 / rows;
      // 16.16 fixed point, with 0x8000 added to round to the nearest column. From column 10 to 13
      // over two rows, the slope is 98304 and the middle row gives 11.5, rounded to 12.
      const int64_t x = (col[u] * 65536 + 0x8000 + slope * (r - row[u])) >> 16;
      const float t = static_cast<float>(r - row[u]) / static_cast<float>(rows);
      take(x, h[u] + (h[w] - h[u]) * t);
    }
    if (right < 0 || left >= kGroundCells) continue;
    const int64_t columns = right - left;
    // Dividing by columns + 1 keeps a one-cell span from dividing by zero. With heights 0 and -40
    // over columns 0 to 3 the step is -10, so the cells get 0, -10, -20 and -30.
    const float step = (rightH - leftH) / static_cast<float>(columns + 1);
    int16_t* line = &g_grid[static_cast<size_t>(r) * kGroundCells];
    // The loop is clipped to the grid, but the height is still measured from the unclipped left
    // end.
    for (int64_t c = std::max<int64_t>(left, 0); c <= std::min<int64_t>(right, kGroundCells - 1); ++c) {
      const float value = leftH + step * static_cast<float>(c - left);
      const int32_t v = std::clamp<int32_t>(Trunc(value), -32768, 32767);
      // Smaller y is higher, so the topmost surface wins whatever the polygon order. Cells start
      // at 0, so only surfaces above y 0 are recorded and stored values are never positive.
      if (v < line[c]) {
        line[c] = static_cast<int16_t>(v);
        g_gridMin = std::min(g_gridMin, v);
        g_gridMax = std::max(g_gridMax, v);
      }
    }
  }
}

// Compares each cell of a window around (cx, cz) with the centre's height c. The offsets are
// inclusive, and the caller keeps the window inside the grid, since outside cells would read as 0.
bool WindowFlat(int cx, int cz, int c, int x0, int x1, int z0, int z1) {
  for (int z = cz + z0; z <= cz + z1; ++z) {
    for (int x = cx + x0; x <= cx + x1; ++x) {
      if (std::abs(GroundGridValue(x, z) - c) > kDropTolerance) return false;
    }
  }
  return true;
}

}  // namespace

GroundState& TheGroundState() { return g_state; }

// Classifies by the normal's y in 64ths, where negative points up. A ny of -0.8 gives -51, a slope
// (3); -0.5 gives -32, a steep face (7 or 8). Steep faces also include downward-leaning ones, from
// 12 to 59.
int32_t GroundTypeOf(const MeshPolygon& p) {
  if (p.flags & kNotGroundFlags) return 0;
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  for (int k = 0; k < PolygonCornerCount(p.flags); ++k) {
    lo[0] = std::min(lo[0], Corner(p, k).x), hi[0] = std::max(hi[0], Corner(p, k).x);
    lo[1] = std::min(lo[1], Corner(p, k).z), hi[1] = std::max(hi[1], Corner(p, k).z);
  }
  // Subtracting in 64 bits keeps saturated bounds from overflowing.
  const int64_t ex = static_cast<int64_t>(Trunc(hi[0])) - Trunc(lo[0]);
  const int64_t ez = static_cast<int64_t>(Trunc(hi[1])) - Trunc(lo[1]);
  // A polygon without a plane counts as vertical and becomes a wall.
  const int32_t s = p.plane ? Trunc(p.plane->ny * 64.0f) : 0;
  // Equal extents fall to type 6, and likewise to type 8 in the last line.
  if (std::abs(s) <= 11) return ez < ex ? 5 : 6;
  if (s >= 60) return 2;
  if (s < -59) return 1;
  if (s < -34) return 3;
  return ex > ez ? 7 : 8;
}

GroundExtent GroundExtentOf(const MeshPolygon& p, int32_t type) {
  GroundExtent e{{1000000000, 1000000000, 1000000000, -1000000000, -1000000000, -1000000000}};
  for (int k = 0; k < PolygonCornerCount(p.flags); ++k) {
    const int32_t v[3] = {Trunc(Corner(p, k).x), Trunc(Corner(p, k).y), Trunc(Corner(p, k).z)};
    for (int a = 0; a < 3; ++a) {
      e.v[a] = std::min(e.v[a], v[a]);
      e.v[a + 3] = std::max(e.v[a + 3], v[a]);
    }
  }
  // Walls keep their exact height range. For others, a floor at y -300 gets -1324 to 724; the
  // 64-bit arithmetic lets the result clamp instead of wrapping.
  if (type != 5 && type != 6) {
    e.v[1] = static_cast<int32_t>(std::max<int64_t>(int64_t{e.v[1]} - kGroundWiden, std::numeric_limits<int32_t>::min()));
    e.v[4] = static_cast<int32_t>(std::min<int64_t>(int64_t{e.v[4]} + kGroundWiden, std::numeric_limits<int32_t>::max()));
  }
  return e;
}

GroundPolygon MakeGroundPolygon(const MeshPolygon& p) {
  const int32_t type = GroundTypeOf(p);
  const GroundExtent e = GroundExtentOf(p, type);
  return GroundPolygon{e.v[1], e.v[4], type};
}

bool GroundPolygonInBucket(const MeshPolygon& p, int32_t type, const GroundExtent& e, int bucket) {
  if (type == 0) return false;
  int64_t x0, x1, z0, z1;
  BucketRange(bucket % kGroundBucketColumns, &x0, &x1);
  BucketRange(bucket / kGroundBucketColumns, &z0, &z1);
  if (e.v[3] < x0 || e.v[0] > x1 || e.v[5] < z0 || e.v[2] > z1) return false;
  // Each corner sets a bit for each side of the bucket it lies beyond. A bit surviving the AND
  // means all corners are beyond that same side. The test is conservative: a slanted polygon
  // passing near a bucket's corner can still be listed.
  int outcodes = 0xFF;
  for (int k = 0; k < PolygonCornerCount(p.flags); ++k) {
    const double x = Corner(p, k).x, z = Corner(p, k).z;
    int code = 0;
    if (x < static_cast<double>(x0)) code |= 16;
    if (x > static_cast<double>(x1)) code |= 32;
    if (z < static_cast<double>(z0)) code |= 4;
    if (z > static_cast<double>(z1)) code |= 8;
    outcodes &= code;
  }
  return outcodes == 0;
}

// On failure the table has already been replaced but the buckets have not, so the caller must
// discard *out.
bool BuildGroundBuckets(const MeshModel& model, GroundBuckets* out, std::string* error) {
  const size_t n = model.polygons.size();
  out->table.resize(n);
  std::vector<GroundExtent> extents(n);
  // Each polygon goes to the buckets its extent rectangle covers, in polygon order, so each
  // list comes out as a plain scan over every polygon would make it.
  std::vector<std::vector<int32_t>> lists(kGroundBucketCount);
  for (size_t i = 0; i < n; ++i) {
    const MeshPolygon& p = model.polygons[i];
    const int32_t type = GroundTypeOf(p);
    extents[i] = GroundExtentOf(p, type);
    out->table[i] = GroundPolygon{extents[i].v[1], extents[i].v[4], type};
    if (type == 0) continue;
    const GroundExtent& e = extents[i];
    for (int row = BucketAxis(e.v[2]); row <= BucketAxis(e.v[5]); ++row) {
      for (int col = BucketAxis(e.v[0]); col <= BucketAxis(e.v[3]); ++col) {
        const int b = col + row * kGroundBucketColumns;
        if (GroundPolygonInBucket(p, type, e, b)) lists[static_cast<size_t>(b)].push_back(static_cast<int32_t>(i));
      }
    }
  }
  // The limit allows an average of 128 bucket entries per polygon.
  const uint64_t capacity = static_cast<uint64_t>(n) * 128;
  uint64_t fill = 0;
  for (const auto& list : lists) {
    fill += list.size();
    if (fill > capacity || list.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
      if (error) *error = "overflowed ground index";
      return false;
    }
  }
  out->indices.clear();
  out->indices.reserve(static_cast<size_t>(fill));
  for (int b = 0; b < kGroundBucketCount; ++b) {
    if (b % 100 == 0) LogPrint("Building hash %d of %d\n", b, kGroundBucketCount);
    auto& list = lists[static_cast<size_t>(b)];
    // The sort must be stable to keep equal tops in polygon order.
    std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t c) {
      return out->table[static_cast<size_t>(a)].top < out->table[static_cast<size_t>(c)].top;
    });
    out->start[static_cast<size_t>(b)] = static_cast<int32_t>(out->indices.size());
    out->count[static_cast<size_t>(b)] = static_cast<int16_t>(list.size());
    out->indices.insert(out->indices.end(), list.begin(), list.end());
  }
  return true;
}

// ReadCentroidBytes reads the same sequence, so the two must change together: polygon count, 12
// bytes per polygon, 16384 starts, 16384 two-byte counts, index count, indices.
std::string WriteCentroidBytes(const GroundBuckets& g) {
  ByteWriter w;
  w.I32(static_cast<int32_t>(g.table.size()));
  for (const GroundPolygon& e : g.table) {
    w.I32(e.top);
    w.I32(e.bottom);
    w.I32(e.type);
  }
  for (int32_t s : g.start) w.I32(s);
  for (int16_t c : g.count) {
    w.U8(static_cast<uint8_t>(c & 0xFF));
    w.U8(static_cast<uint8_t>((static_cast<uint16_t>(c) >> 8) & 0xFF));
  }
  w.I32(static_cast<int32_t>(g.indices.size()));
  for (int32_t i : g.indices) w.I32(i);
  return w.out;
}

bool ReadCentroidBytes(const uint8_t* data, size_t size, const MeshModel& model, GroundBuckets* out) {
  ByteReader r(data, size);
  int32_t n = 0;
  if (!r.I32(n) || n < 0 || static_cast<size_t>(n) != model.polygons.size() || !r.Fits(static_cast<uint64_t>(n), 12)) {
    return false;
  }
  // Reading into a local leaves *out untouched when the data is rejected.
  GroundBuckets g;
  g.table.resize(static_cast<size_t>(n));
  for (GroundPolygon& e : g.table) {
    r.I32(e.top);
    r.I32(e.bottom);
    r.I32(e.type);
    if (e.type < 0 || e.type > 8) return false;
  }
  for (int32_t& s : g.start) r.I32(s);
  for (int16_t& c : g.count) {
    uint8_t lo = 0, hi = 0;
    r.U8(lo);
    r.U8(hi);
    c = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
  }
  int32_t k = 0;
  if (!r.ok() || !r.I32(k) || k < 0 || !r.Fits(static_cast<uint64_t>(k), 4)) return false;
  g.indices.resize(static_cast<size_t>(k));
  for (int32_t& i : g.indices) {
    r.I32(i);
    if (i < 0 || i >= n) return false;
  }
  if (!r.ok()) return false;
  for (int b = 0; b < kGroundBucketCount; ++b) {
    // Summed in 64 bits so a large start cannot wrap past the check. GroundHeightAt relies on
    // these ranges and does not check them again.
    const int64_t s = g.start[static_cast<size_t>(b)], c = g.count[static_cast<size_t>(b)];
    if (s < 0 || c < 0 || s + c > k) return false;
  }
  *out = std::move(g);
  return true;
}

bool WriteCentroidFile(const std::string& path, const GroundBuckets& buckets) {
  return WriteFileReplacing(platform::HostPath(path), WriteCentroidBytes(buckets));
}

const GroundBuckets& CurrentGroundBuckets() { return g_state.buckets; }
const MeshModel* GroundModel() { return g_state.model; }

// The buckets must belong to this model, since their indices are used on its polygons directly.
void InstallGround(MeshModel* model, GroundBuckets buckets) {
  PrepareState(model);
  g_state.buckets = std::move(buckets);
}

// A missing or mismatched file leads to a rebuild from the mesh, which is then written back. A
// failed write is only logged, because the table in memory is complete.
void LoadCentroids(const char* mapBase, MeshModel* model) {
  PrepareState(model);
  g_state.buckets = GroundBuckets{};
  if (!model) return;
  const std::string name = std::string(mapBase ? mapBase : "") + ".CT3";
  int size = 0;
  void* data = QPKAPI::FLOAD(name.c_str(), &size);
  if (data) {
    const bool ok = ReadCentroidBytes(static_cast<const uint8_t*>(data), static_cast<size_t>(size), *model, &g_state.buckets);
    std::free(data);
    if (ok) return;
    LogPrint("Centroid file %s does not fit the world mesh; rebuilding it.\n", name.c_str());
  }
  LogPrint("Building centroids.\n");
  std::string error;
  if (!BuildGroundBuckets(*model, &g_state.buckets, &error)) {
    FatalShutdown(error.c_str());
    // Drops the partly filled result in case FatalShutdown returns.
    g_state.buckets = GroundBuckets{};
    return;
  }
  LogPrint("Sorting hash.\n");
  if (!WriteCentroidFile(name, g_state.buckets)) {
    LogPrint("Could not write the centroid file %s; using the table built in memory.\n", name.c_str());
  }
}

// Forgets the model and buckets but leaves the height grid, which has its own GroundHashFree.
void GroundReset() {
  PrepareState(nullptr);
  g_state.buckets = GroundBuckets{};
}

void GroundShutdown() { GroundReset(); }

void GroundHashReset() {
  if (!g_grid.empty()) std::fill(g_grid.begin(), g_grid.end(), 0);
}

// Swapping with an empty vector releases the memory, which clear() would not; queries then see no
// grid.
void GroundHashFree() { std::vector<int16_t>().swap(g_grid); }

// Starts again from zeros each time, so polygons flagged since the last build vanish from the
// grid. A null model leaves a grid of zeros, which counts as ground at height 0.
void BuildGroundHash(MeshModel* model) {
  if (g_grid.empty()) g_grid.resize(static_cast<size_t>(kGroundCells) * kGroundCells);
  std::fill(g_grid.begin(), g_grid.end(), 0);
  if (!model) return;
  for (const MeshPolygon& p : model->polygons) {
    if ((p.flags & kNoRasterFlags) || !p.corners) continue;
    RasterisePolygon(p);
  }
}

intptr_t GroundHandleBroadcast(const ObjectMessage& message) {
  // Only raises a flag, so several messages before the next GroundTakeRebuildFlag cost one
  // rebuild.
  if (message.code == MSG_XMESHGONE) g_rebuild = true;
  return 0;
}

bool GroundTakeRebuildFlag() {
  const bool was = g_rebuild;
  g_rebuild = false;
  return was;
}

// Row-major: x -5000 is column 62 and z 10000 is row 66, giving 62 + 66 x 128 = 8510.
int GroundBucketIndex(int32_t x, int32_t z) { return BucketAxis(x) + BucketAxis(z) * kGroundBucketColumns; }

int32_t GroundCellOf(int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + kCellOrigin) / kCellSize); }

int32_t GroundGridValue(int column, int row) {
  if (g_grid.empty() || column < 0 || row < 0 || column >= kGroundCells || row >= kGroundCells) return 0;
  return g_grid[static_cast<size_t>(row) * kGroundCells + static_cast<size_t>(column)];
}

int32_t GroundCellHeight(int32_t x, int32_t z) {
  const int32_t col = GroundCellOf(x), row = GroundCellOf(z);
  // 1 cannot be mistaken for a height, because real results are multiples of 4.
  if (g_grid.empty() || col < 0 || row < 0 || col >= kGroundCells || row >= kGroundCells) return 1;
  return GroundGridValue(col, row) * 4;
}

// Meaningful only for planes that are not vertical. Halves go to the even neighbour in the default
// rounding mode, and a polygon without a plane gives 0.
int32_t PlaneHeightAt(const MeshPolygon& p, int32_t x, int32_t z) {
  if (!p.plane) return 0;
  const float v = (p.plane->nx * static_cast<float>(x) + p.plane->nz * static_cast<float>(z) + p.planeOffset) *
                  p.plane->inverseNy;
  return Trunc(std::nearbyint(v));
}

int32_t GroundHeightAt(int32_t x, int32_t z) {
  const int32_t cell = GroundCellHeight(x, z);
  // Grid answers are zero or negative, so only the value 1, meaning no grid or a point outside it,
  // goes on to the polygon search.
  if (cell <= 0) return cell;
  int32_t best = 0;
  const GroundBuckets& g = g_state.buckets;
  if (!g_state.model || g.table.empty()) return best;
  const int b = GroundBucketIndex(x, z);
  for (int k = 0; k < g.count[static_cast<size_t>(b)]; ++k) {
    const int32_t i = g.indices[static_cast<size_t>(g.start[static_cast<size_t>(b)] + k)];
    const int32_t type = g.table[static_cast<size_t>(i)].type;
    // Undersides and walls cannot carry anything, so they are passed over.
    if (type != 1 && type != 3 && type != 7 && type != 8) continue;
    const MeshPolygon& p = g_state.model->polygons[static_cast<size_t>(i)];
    // A polygon gone with its mesh object (bit 0) carries nothing, as in the grid.
    if ((p.flags & 1) || !PointInPolygonXZ(p, static_cast<float>(x), static_cast<float>(z))) continue;
    best = std::min(best, PlaneHeightAt(p, x, z));
  }
  return best;
}

// Samples every 1024 units from the low corner and excludes the high edges: a 2048 x 2048 square
// takes four samples. A rectangle with no width or depth returns kNoSampleHeight.
int32_t GroundMinHeightInRect(int32_t x1, int32_t x2, int32_t z1, int32_t z2) {
  if (x1 > x2) std::swap(x1, x2);
  if (z1 > z2) std::swap(z1, z2);
  int32_t best = kNoSampleHeight;
  // 64-bit counters keep the last step from overflowing near the int32 limit.
  for (int64_t x = x1; x < x2; x += 1024) {
    for (int64_t z = z1; z < z2; z += 1024) {
      best = std::min(best, GroundHeightAt(static_cast<int32_t>(x), static_cast<int32_t>(z)));
    }
  }
  return best;
}

// Accepts the point when its cell and at least a three-by-two half of its neighbours are level, so
// a spot beside a cliff or building can pass.
bool GroundDropPointFlat(int32_t x, int32_t z) {
  if (g_grid.empty()) return false;
  const int32_t cx = GroundCellOf(x), cz = GroundCellOf(z);
  // Border cells are refused because the windows reach one cell outward.
  if (cx <= 0 || cz <= 0 || cx >= kGroundCells - 1 || cz >= kGroundCells - 1) return false;
  const int c = GroundGridValue(cx, cz);
  return WindowFlat(cx, cz, c, -1, 1, -1, 1) || WindowFlat(cx, cz, c, -1, 1, 0, 1) ||
         WindowFlat(cx, cz, c, -1, 1, -1, 0) || WindowFlat(cx, cz, c, 0, 1, -1, 1) ||
         WindowFlat(cx, cz, c, -1, 0, -1, 1);
}

int GroundHeightShade(int column, int row) {
  const int64_t m = g_gridMin, M = g_gridMax;
  if (g_grid.empty() || M <= m) return 255;
  const int64_t v = GroundGridValue(column, row);
  // Highest ground is brightest. With a range of -100 to 0, the value -100 gives 255, -50 gives
  // 127, and 0 gives -1, clamped to 0.
  const int64_t shade = (m - v) * 256 / (M - m) + 255;
  return static_cast<int>(std::clamp<int64_t>(shade, 0, 255));
}

// Converts in place and clamps, so a point off the map lands on a border cell, unlike with
// GroundCellOf.
void GroundWorldToCell(int32_t& x, int32_t& z) {
  x = std::clamp(GroundCellOf(x), 0, kGroundCells - 1);
  z = std::clamp(GroundCellOf(z), 0, kGroundCells - 1);
}

int32_t GroundGridMinimum() { return g_gridMin; }
int32_t GroundGridMaximum() { return g_gridMax; }
void GroundGridResetRange() {
  g_gridMin = std::numeric_limits<int32_t>::max();
  g_gridMax = 0;
}

int32_t GroundExtentCode(int polygonIndex) {
  if (polygonIndex < 0 || static_cast<size_t>(polygonIndex) >= g_state.extentCodes.size()) return 1;
  return g_state.extentCodes[static_cast<size_t>(polygonIndex)];
}

bool PointInPolygonXZ(const MeshPolygon& p, float x, float z) {
  return CrossingTest(p, x, z, [](const MeshVertex& v) { return v.x; }, [](const MeshVertex& v) { return v.z; });
}
// Projection along z, which suits type 5 walls; the next one projects along x for type 6, where
// the x/y view would be nearly edge-on.
bool PointInPolygonXY(const MeshPolygon& p, float x, float y) {
  return CrossingTest(p, x, y, [](const MeshVertex& v) { return v.x; }, [](const MeshVertex& v) { return v.y; });
}
bool PointInPolygonZY(const MeshPolygon& p, float z, float y) {
  return CrossingTest(p, z, y, [](const MeshVertex& v) { return v.z; }, [](const MeshVertex& v) { return v.y; });
}
