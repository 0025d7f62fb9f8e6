// The mission's visibility table, the camera's row choice and the altitude file.
#include <cstdlib>
#include <memory>
#include <string>

#include "game/ai/ai_interface.h"
#include "game/ai/ground_contact.h"
#include "game/ai/pvs_table.h"
#include "game/ai/replace_file.h"
#include "game/containers/range_list.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/byte_io.h"
#include "obj3d/mesh.h"
#include "obj3d/world_meshes.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {
constexpr int kLevelCapacity = 32;
// Both factors are in 256ths, so 256 leaves a coordinate unchanged. g_scale takes world units to
// the grid's scaled units, g_inverse takes them back.
int32_t g_scale = 256;
int32_t g_inverse = 256;
std::unique_ptr<PvsTable> g_table;
Mesh* g_mesh = nullptr;
AltTable g_alt;
}  // namespace

void SetVisibilityGridParameters(int scale, int inverse) {
  g_scale = scale;
  g_inverse = inverse;
}
int32_t PvsScale() { return g_scale; }
int32_t PvsInverseScale() { return g_inverse; }

int32_t PvsCellOf(int32_t v) {
  const int64_t scaled = (int64_t{v} * g_scale) >> 8;
  // At scale 256, position 0 gives 65536 / 4096 = cell 16. Because of the truncation -65537 still
  // gives cell 0; -1 is first reached at -69632, so a strip almost one cell wide below the low
  // edge counts as inside.
  return static_cast<int32_t>((scaled + 0x10000) / 4096);  // truncates toward zero
}

PvsTable* CurrentPvsTable() { return g_table.get(); }

void PvsLoadMesh(const char* mapName, Mesh* worldMesh) {
  g_mesh = worldMesh;
  // The mesh's model tag serves as the bytes per row. Without a mesh it is 0, and the table then
  // loads nothing.
  g_table = std::make_unique<PvsTable>(mapName ? mapName : "", worldMesh ? worldMesh->GetModelTag() : 0);
  // The mesh may still point at a row of the table just destroyed, so the pointer is dropped until
  // a row is selected.
  if (g_mesh) g_mesh->SetAuxData(nullptr);
}

void PvsLoad(const char* mapBase, MeshModel*) { PvsLoadMesh(mapBase, WorldMesh()); }

void PvsFree() {
  g_table.reset();
  if (g_mesh) g_mesh->SetAuxData(nullptr);
  g_mesh = nullptr;
}

void PvsSelectRow(int cell, int row, int orRow1, int orRow2) {
  // The mask stays the table's memory. A cell of -1 yields null, which takes the mask off the
  // mesh.
  const uint8_t* mask = g_table ? g_table->GetRow(cell, row, orRow1, orRow2) : nullptr;
  // The mesh only reads the mask.
  if (g_mesh) g_mesh->SetAuxData(const_cast<uint8_t*>(mask));
}

// Picks the row by the floor the position is level with. The code is 0 for the highest floor, j +
// 3 for altitude entry j, 1 or 2 for a position above the highest floor, and negative when no mask
// is selected: -1 between or below the floors, -2 off the map, -3 without an altitude entry, -4
// without ground. The return value is the number of levels found.
int PvsAssignVisibility(int32_t x, int32_t y, int32_t z, int* result) {
  int unused = 0;
  int& code = result ? *result : unused;
  const int32_t cx = PvsCellOf(x), cz = PvsCellOf(z);
  if (cx < 0 || cx > 31 || cz < 0 || cz > 31) {
    code = -2;
    PvsSelectRow(-1, 0, -1, -1);
    return 0;
  }
  const int cell = cx + cz * 32;
  StandingLevel levels[kLevelCapacity];
  const int count = GroundLevels(levels, kLevelCapacity, x, z);
  if (count <= 0) {
    code = -4;
    PvsSelectRow(-1, 0, -1, -1);
    return 0;
  }
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i) {
    if (std::llabs(int64_t{levels[i].floor} - y) <= 340) found = i;
  }
  if (found < 0) {
    // Heights grow downward, so a positive difference means above the floor. With the floor at
    // 1000, a y of 0 combines rows 0 and 1, and a y of -4000 is 5000 above it and adds row 2.
    const int64_t above = int64_t{levels[0].floor} - y;
    if (above > 4000) {
      code = 2;
      PvsSelectRow(cell, 0, 1, 2);
    } else if (above > 0) {
      code = 1;
      PvsSelectRow(cell, 0, 1, -1);
    } else {
      code = -1;
      PvsSelectRow(-1, 0, -1, -1);
    }
    return count;
  }
  if (found == 0) {
    code = 0;
    PvsSelectRow(cell, 0, -1, -1);
    return count;
  }
  if (const int j = AltEntryOf(cell, y); j >= 0) {
    code = j + 3;
    PvsSelectRow(cell, j + 3, -1, -1);
    return count;
  }
  code = -3;
  PvsSelectRow(-1, 0, -1, -1);
  return count;
}

void PvsAssignVisibility(int x, int y, int z) { PvsAssignVisibility(x, y, z, nullptr); }

// Without a table this reads as cell 0 missing, so PvsBuildAll checks for a table first.
int PvsFirstMissingCell() { return g_table ? g_table->FirstMissingCell() : 0; }
int PvsCountPresentCells() { return g_table ? g_table->CountPresentCells() : 0; }

void BuildAltTable(AltTable* table) {
  *table = AltTable{};
  bool full = false;
  for (int i = 0; i < 32; ++i) {
    for (int j = 0; j < 32; ++j) {
      RangeList ranges;
      // Both edges are included, so a cell is sampled at 65 by 65 points and shares its border
      // samples with its neighbours.
      for (int32_t sx = (i - 16) * 4096; sx <= (i - 15) * 4096; sx += 64) {
        for (int32_t sz = (j - 16) * 4096; sz <= (j - 15) * 4096; sz += 64) {
          StandingLevel levels[kLevelCapacity];
          const int n = GroundLevels(levels, kLevelCapacity, sx * g_inverse / 256, sz * g_inverse / 256);
          // Level 0 is left out because rows 0 to 2 serve the highest floor. The margin of 400 is
          // wider than the 340 by which PvsAssignVisibility matches a floor, so a y matched to a
          // sampled floor from below also falls in its range.
          for (int k = 1; k < n; ++k) ranges.Insert(levels[k].top - 400, levels[k].floor + 400);
        }
      }
      const int cell = i + j * 32;
      // Set even when the cell gets no entries or the table is full, so first + count stays within
      // the entries, as ReadAltBytes demands.
      table->first[cell] = static_cast<int32_t>(table->entries.size());
      ranges.Begin();
      int32_t low = 0, high = 0;
      while (ranges.Next(&low, &high)) {
        if (table->entries.size() >= static_cast<size_t>(kAltMaxEntries)) {
          if (!full) LogPrint("Altitude table full at %d entries; cell %d and later lose levels.\n", kAltMaxEntries, cell);
          full = true;
          break;
        }
        table->entries.emplace_back(low, high);
        ++table->count[cell];
      }
    }
  }
}

bool ReadAltBytes(const uint8_t* data, size_t size, AltTable* table) {
  AltTable t;
  ByteReader r(data, size);
  for (int i = 0; i < kPvsCells; ++i) r.I32(t.count[i]), r.I32(t.first[i]);
  int32_t n = 0;
  // The count is checked against the remaining bytes, 8 per entry, before memory is taken for it.
  // Decoding goes into a local table, so a failure leaves the caller's untouched.
  if (!r.I32(n) || n < 0 || n > kAltMaxEntries || !r.Fits(static_cast<uint64_t>(n), 8)) return false;
  t.entries.resize(static_cast<size_t>(n));
  for (auto& e : t.entries) r.I32(e.first), r.I32(e.second);
  if (!r.ok()) return false;
  for (int i = 0; i < kPvsCells; ++i) {
    // Summed in 64 bits so that large values cannot wrap. AltEntryOf relies on this check and
    // indexes the entries without one of its own.
    if (t.count[i] < 0 || t.first[i] < 0 || int64_t{t.first[i]} + t.count[i] > n) return false;
  }
  *table = std::move(t);
  return true;
}

std::string WriteAltBytes(const AltTable& table) {
  ByteWriter w;
  // The order must match ReadAltBytes: count and first for each cell, the number of entries, then
  // the low and high pairs.
  for (int i = 0; i < kPvsCells; ++i) w.I32(table.count[i]), w.I32(table.first[i]);
  w.I32(static_cast<int32_t>(table.entries.size()));
  for (const auto& e : table.entries) w.I32(e.first), w.I32(e.second);
  return w.out;
}

const AltTable& CurrentAltTable() { return g_alt; }

int AltEntryOf(int cell, int32_t y) {
  if (cell < 0 || cell >= kPvsCells) return -1;
  for (int j = 0; j < g_alt.count[cell]; ++j) {
    const auto& e = g_alt.entries[static_cast<size_t>(g_alt.first[cell] + j)];
    // Both ends belong to the range, and the first matching entry wins.
    if (e.first <= y && y <= e.second) return j;
  }
  return -1;
}

void LoadAltFile(const char* mapBase) {
  const std::string name = std::string(mapBase ? mapBase : "") + ".ALT";
  int size = 0;
  if (void* data = QPKAPI::FLOAD(name.c_str(), &size)) {
    const bool ok = ReadAltBytes(static_cast<const uint8_t*>(data), static_cast<size_t>(size > 0 ? size : 0), &g_alt);
    std::free(data);
    if (ok) return;
    LogPrint("Altitude file %s does not fit; rebuilding it.\n", name.c_str());
  }
  BuildAltTable(&g_alt);
  // The file only spares the next load the rebuild; the table in memory is already complete, so a
  // failed write is logged and nothing more.
  if (!WriteFileReplacing(platform::HostPath(name), WriteAltBytes(g_alt))) {
    LogPrint("Could not write the altitude file %s; using the table built in memory.\n", name.c_str());
  }
}
