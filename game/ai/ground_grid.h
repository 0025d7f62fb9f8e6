// The ground grid: the ground polygon table, the 128 x 128 polygon buckets (kept in the map's
// ".CT3" file) and the 512 x 512 height grid, all built from the world mesh's first model.
// y grows downward: a higher point has a smaller y.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MeshModel;
struct MeshPolygon;
struct ObjectMessage;

// One entry per world polygon (same index): its vertical extent and its ground type. The
// extent is widened by 1024 both ways for every type but the walls (5, 6).
struct GroundPolygon {
  int32_t top = 0;     // smallest y
  int32_t bottom = 0;  // largest y
  int32_t type = 0;    // 0..8, see GroundTypeOf

  bool operator==(const GroundPolygon&) const = default;
};

constexpr int kGroundBucketColumns = 128;
constexpr int kGroundBucketCount = kGroundBucketColumns * kGroundBucketColumns;
constexpr int kGroundCells = 512;
constexpr int32_t kGroundWiden = 1024;
constexpr int32_t kNoSampleHeight = 999999999;

// Ground types: 0 not ground, 1 flat floor, 2 underside (ceiling), 3 slope, 5 wall in the x/y
// plane, 6 wall in the z/y plane, 7 and 8 steep faces (x wider, z wider).
int32_t GroundTypeOf(const MeshPolygon& polygon);
// The table entry of a polygon.
GroundPolygon MakeGroundPolygon(const MeshPolygon& polygon);

// The extent rectangle of a polygon for the bucket build: min x, min y, min z, max x, max y,
// max z, the y range widened as the entry's.
struct GroundExtent {
  int32_t v[6];
};
GroundExtent GroundExtentOf(const MeshPolygon& polygon, int32_t type);
// Whether the polygon (with its type and extents) is listed in bucket b.
bool GroundPolygonInBucket(const MeshPolygon& polygon, int32_t type, const GroundExtent& extent, int bucket);

// The table and the buckets as the ".CT3" file holds them.
struct GroundBuckets {
  std::vector<GroundPolygon> table;
  std::vector<int32_t> start = std::vector<int32_t>(kGroundBucketCount, 0);
  std::vector<int16_t> count = std::vector<int16_t>(kGroundBucketCount, 0);
  std::vector<int32_t> indices;

  bool operator==(const GroundBuckets&) const = default;
};

// Builds the table and the buckets of a model; each bucket's list ordered by top ascending,
// equal tops in polygon order. False with the reason in *error when the index array would pass
// its capacity (polygon count x 128) or a bucket its 16-bit count.
bool BuildGroundBuckets(const MeshModel& model, GroundBuckets* out, std::string* error);

// The file's bytes (little-endian, field by field).
std::string WriteCentroidBytes(const GroundBuckets& buckets);
// Reads a ".CT3" file's bytes for a model: false when the polygon count differs from the
// model's or a count, start or index falls outside the file or the model.
bool ReadCentroidBytes(const uint8_t* data, size_t size, const MeshModel& model, GroundBuckets* out);
// Writes through a temporary file and a rename; false when the write failed.
bool WriteCentroidFile(const std::string& path, const GroundBuckets& buckets);

// The ground in use (from LoadCentroids) and its model; null/empty before.
const GroundBuckets& CurrentGroundBuckets();
const MeshModel* GroundModel();
// Installs a model with its buckets directly (tests and tools), preparing the plane terms.
void InstallGround(MeshModel* model, GroundBuckets buckets);

// Mission load and shutdown: the height grid, the table and buckets (read from the map's
// ".CT3" file or built and written there).
void BuildGroundHash(MeshModel* model);
void LoadCentroids(const char* mapBase, MeshModel* model);
void GroundHashReset();
void GroundHashFree();
void GroundReset();
void GroundShutdown();
// The broadcast receiver: MSG_XMESHGONE marks the height grid for its rebuild; returns 0.
intptr_t GroundHandleBroadcast(const ObjectMessage& message);
bool GroundTakeRebuildFlag();

// Queries.
int GroundBucketIndex(int32_t x, int32_t z);
int32_t GroundCellOf(int32_t v);  // the height-grid cell of a coordinate, not clamped
// The height-grid value of the cell times 4; 1 without a grid or outside it.
int32_t GroundCellHeight(int32_t x, int32_t z);
int32_t GroundHeightAt(int32_t x, int32_t z);
int32_t GroundMinHeightInRect(int32_t x1, int32_t x2, int32_t z1, int32_t z2);
bool GroundDropPointFlat(int32_t x, int32_t z);
int GroundHeightShade(int column, int row);
void GroundWorldToCell(int32_t& x, int32_t& z);
// The raw height-grid value of a cell (0..511 both); 0 outside or without a grid.
int32_t GroundGridValue(int column, int row);
// The grid's smallest and largest stored value so far.
int32_t GroundGridMinimum();
int32_t GroundGridMaximum();
// Restarts the minimum and maximum as at program start (tests).
void GroundGridResetRange();

// The per-polygon extent code for the segment trace (CollisionPoly::ComputeExtent).
int32_t GroundExtentCode(int polygonIndex);

// Plane height of a polygon at (x, z): (nx x + nz z + d) k, rounded to nearest.
int32_t PlaneHeightAt(const MeshPolygon& polygon, int32_t x, int32_t z);
bool PointInPolygonXZ(const MeshPolygon& polygon, float x, float z);
bool PointInPolygonXY(const MeshPolygon& polygon, float x, float y);
bool PointInPolygonZY(const MeshPolygon& polygon, float z, float y);
