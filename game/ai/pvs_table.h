// The potentially visible sets: per map cell (32 x 32) rows of bit masks over the world
// polygons, read from the packed ".PVZ" (blocks exploded on demand through a 32-slot cache) or
// the working ".PVW" that the builder fills, plus the altitude table (".ALT") of each cell's
// lower levels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kPvsCells = 1024;
inline constexpr int32_t kPvzVersion = 101;
inline constexpr int kPvsCacheSlots = 32;
inline constexpr int kAltMaxEntries = 8192;
// Rows a cell may hold: the three above the highest floor and one per altitude entry.
inline constexpr int32_t kPvsMaxRows = 3 + kAltMaxEntries;
// Bytes of the ".PVZ" header and tables before the first cell block.
inline constexpr size_t kPvzHeaderBytes = 4 * (4 + 3 * kPvsCells + 1);
static_assert(kPvzHeaderBytes == 12308);
// Bytes of the ".PVW" header and tables.
inline constexpr size_t kPvwHeaderBytes = 4 * (2 + 2 * kPvsCells);
static_assert(kPvwHeaderBytes == 8200);

// Reads n bytes at an offset of a file; false when they are not all there.
using PvsReadFn = std::function<bool(int64_t offset, void* out, size_t n)>;

class PvsTable {
 public:
  // Opens "<map>.PVZ" through the archive reader, else reads "<map>.PVW" from disk.
  PvsTable(const std::string& mapName, int32_t rowSize);
  // A ".PVZ" of fileSize bytes read through read (the file stays readable for the table's life).
  PvsTable(const std::string& mapName, int32_t rowSize, PvsReadFn read, int64_t fileSize);
  // A table without data that reads no file (for ReadPvw and AllocCell).
  static std::unique_ptr<PvsTable> Empty(const std::string& mapName, int32_t rowSize);
  ~PvsTable();
  PvsTable(const PvsTable&) = delete;
  PvsTable& operator=(const PvsTable&) = delete;

  bool HasData() const { return cellCount_ == kPvsCells; }
  int32_t RowSize() const { return rowSize_; }
  int32_t RowCount(int cell) const;
  int32_t LargestRowCount() const { return largestRows_; }
  // -1 absent, 0 present in memory, > 0 compressed block size.
  int32_t CellSize(int cell) const;
  int32_t BaseCell(int cell) const;  // base cell + 1, or 0

  // The row mask, or null (no data, cell or row out of range, cell not decodable). With
  // orRow1 = -1 the row itself; else a scratch copy with orRow1 and (unless -1) orRow2 ORed in.
  const uint8_t* GetRow(int cell, int row, int orRow1, int orRow2);
  // Mutable row of a cell held in memory (the builder's); null otherwise.
  uint8_t* CellRow(int cell, int row);

  // Empty tables when there are none; the cell gets rows zeroed rows, still absent.
  void AllocCell(int cell, int32_t rows);
  // Marks the cell present and writes the whole ".PVW" (none for a table without a map name);
  // false when the write failed.
  bool FinishCell(int cell);
  int FirstMissingCell() const;
  int CountPresentCells() const;

  // The ".PVW" image of the table.
  std::string PvwBytes() const;
  // Reads a ".PVW" image; false (and no data) when it does not fit.
  bool ReadPvw(const uint8_t* data, size_t size);

  // Blocks read from the ".PVZ" so far (each cache miss reads one).
  int64_t BlockReads() const { return blockReads_; }

 private:
  PvsTable() = default;
  struct Cell {
    int32_t rows = 0;
    int32_t offset = 0;
    int32_t base = 0;
    int32_t size = -1;
    std::vector<uint8_t> data;  // uncompressed rows, or the loaded compressed block
  };
  struct Slot {
    int cell = -1;
    uint32_t stamp = 0;
  };
  void ReadPvz();
  void Clear();
  void AllocBuffers();
  const uint8_t* LoadBlock(int cell);
  bool Explode(int cell, std::vector<uint8_t>& out, int32_t* length);
  const uint8_t* DecodedCell(int cell);

  std::string mapName_;
  int32_t rowSize_ = 0;
  int32_t cellCount_ = 0;
  int32_t largestRows_ = 0;
  std::vector<Cell> cells_;
  PvsReadFn read_;
  int64_t fileSize_ = 0;
  int decodedCell_ = -1;
  int decodedBase_ = -1;
  int32_t baseLength_ = 0;  // exploded bytes of the decoded base
  std::vector<uint8_t> cellBuffer_, baseBuffer_, resultBuffer_, scratch_;
  Slot slots_[kPvsCacheSlots];
  uint32_t stampCounter_ = 0;
  int64_t blockReads_ = 0;
};

// The cell of a world coordinate on one axis (any integer; 0..31 inside the map).
int32_t PvsCellOf(int32_t v);
// The PVS scale and its inverse (170 and 384 in a mission, 256 and 256 until then).
void SetVisibilityGridParameters(int scale, int inverse);
int32_t PvsScale();
int32_t PvsInverseScale();

// The altitude table: per cell the count and first index of its entries; entries {top, bottom}.
struct AltTable {
  int32_t count[kPvsCells] = {};
  int32_t first[kPvsCells] = {};
  std::vector<std::pair<int32_t, int32_t>> entries;
};
// Builds the table from the ground's standing levels.
void BuildAltTable(AltTable* table);
bool ReadAltBytes(const uint8_t* data, size_t size, AltTable* table);
std::string WriteAltBytes(const AltTable& table);
// The table in use (loaded or built by LoadAltFile).
const AltTable& CurrentAltTable();
// The first altitude entry of the cell whose range (top <= y <= bottom) holds y; -1 when none.
int AltEntryOf(int cell, int32_t y);
void LoadAltFile(const char* mapBase);

// The table of the mission (null before PvsLoad).
PvsTable* CurrentPvsTable();
struct Mesh;
// Creates the mission's table for the world mesh and clears its mask.
void PvsLoadMesh(const char* mapName, Mesh* worldMesh);
void PvsSelectRow(int cell, int row, int orRow1, int orRow2);
// Picks the camera's row (result codes: -2 outside, -4 no ground, -1 below the highest floor
// and on no level, -3 lower level without entry, 0..2 above the highest floor, j + 3 lower
// level j); the number of levels.
int PvsAssignVisibility(int32_t x, int32_t y, int32_t z, int* result);
int PvsFirstMissingCell();
int PvsCountPresentCells();
// Drops the mission's table.
void PvsFree();
