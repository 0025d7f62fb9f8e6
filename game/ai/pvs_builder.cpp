/*
 * Fills cells of the visibility table by drawing the world from sampled viewpoints. PvsBuildAll
 * takes the missing cells one after another, and PvsBuildCell does one: it allocates the rows,
 * takes bonus shots above the ground for rows 1 and 2, walks a grid of ground samples and finishes
 * the cell, which writes the working file. Shots go through PvsRenderEntry, which points the
 * active renderer at one table row, so the views of many samples gather in the same mask. Lists of
 * altitudes already rendered keep the number of shots down.
 */
#include "game/ai/pvs_builder.h"

#include <cstdlib>

#include "game/ai/ai_console.h"
#include "game/ai/ground_contact.h"
#include "game/ai/ground_grid.h"
#include "game/ai/pvs_table.h"
#include "game/input/key_queue.h"
#include "game/messages/game_messages.h"
#include "inc/math/random.h"
#include "inc/math/transform.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/mesh.h"
#include "obj3d/poly_buffer.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/world_meshes.h"

namespace {

constexpr int kLevelCapacity = 32;
constexpr int32_t kCellSpan = 4096;   // scaled units
constexpr int32_t kBlockSpan = 512;
constexpr int32_t kSampleStep = 64;
constexpr int32_t kEyeHeight = 640;   // views are taken this far above the given altitude
constexpr int32_t kJumpTolerance = 2000;
constexpr int32_t kAirTolerance = 5000;
constexpr int32_t kBlockTolerance = 2000;
constexpr int32_t kPitches[] = {0, 682, 3414};  // level, about 60 degrees up and down
constexpr int kEscape = 27;

OctreePvsRenderer g_worldRenderer;
PvsRenderer* g_renderer = &g_worldRenderer;

// A key press of Escape queues its key-down code before its character; either stops a build.
bool IsEscape(int key) {
  const int code = key & 0xFFFF;
  return code == kEscape || code == kEscape << 8;
}

// Scaled map units back to world units.
int32_t World(int32_t scaled) { return static_cast<int32_t>(int64_t{scaled} * PvsInverseScale() / 256); }

// The lists that keep one cell's samples from rendering an altitude twice.
struct CellLists {
  // Jump and air altitudes are remembered for the whole cell, block altitudes for one block only.
  // In the block list key 0 is the highest floor and j + 1 is altitude entry j, so levels do not
  // suppress each other.
  SeenList jump, air, block;
};

// One sample at a world position: rows 0, 1 and 2 over the highest floor, the lower levels into
// their altitude entries' rows.
void RenderSample(int32_t x, int32_t z, int cell, CellLists& lists) {
  StandingLevel levels[kLevelCapacity];
  const int n = GroundLevels(levels, kLevelCapacity, x, z);
  if (n <= 0) return;
  const int32_t floor = levels[0].floor;
  if (lists.block.Check(0, floor, kBlockTolerance)) PvsRenderEntry(x, floor, z, cell, 0);
  if (lists.jump.Check(0, floor, kJumpTolerance)) {
    PvsRenderEntry(x, floor - 2000, z, cell, 1);
    // Records the altitude really rendered; the result does not matter. After a floor of 1000 the
    // list holds 1000 and -1000, so later floors from -2999 to 2999 take no further jump shot.
    lists.jump.Check(0, floor - 2000, 2000);
  }
  if (lists.air.Check(0, floor, kAirTolerance)) {
    PvsRenderEntry(x, floor - 4000, z, cell, 2);
    lists.air.Check(0, floor - 4000, 4000);
  }
  for (int k = 1; k < n; ++k) {
    const int32_t w = levels[k].floor;
    const int j = AltEntryOf(cell, w);
    // Rows 0 to 2 belong to the highest floor, so altitude entry j is kept in row j + 3. A level
    // that no entry covers is skipped.
    if (j >= 0 && lists.block.Check(j + 1, w, kBlockTolerance)) PvsRenderEntry(x, w, z, cell, j + 3);
  }
}

}  // namespace

void OctreePvsRenderer::SetMarkBuffer(uint8_t* mask) {
  // The rectangle is saved only on the change from no mask to a mask; a second mask set without a
  // null between them must not overwrite the game's rectangle with the marking one.
  if (mask && !mask_) {
    saved_[0] = static_cast<int>(View.x0), saved_[1] = static_cast<int>(View.y0);
    saved_[2] = static_cast<int>(View.x1), saved_[3] = static_cast<int>(View.y1);
    SetRenderClipRect(0, 0, PolyBuffer::kWidth - 1, 479);
  } else if (!mask && mask_) {
    SetRenderClipRect(saved_[0], saved_[1], saved_[2], saved_[3]);
  }
  mask_ = mask;
  SetPvsMarkBuffer(mask);
}

void OctreePvsRenderer::MarkView(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t heading) {
  Mesh* mesh = mesh_ ? mesh_ : WorldMesh();
  if (!mesh || !mask_) return;
  Transform camera;
  camera.Reset();
  camera.SetPosition(x, y, z);
  camera.SetAngles(pitch, 0, heading);
  // The view matrix is the inverse of the camera's placement, so position and angles have to be
  // set before this.
  camera.SetWorldToInverse();
  SetWorldViewMatrix(camera.world);
  SetViewOrigin(x, y, z);
  // The span buffer starts afresh for each view, so one view's polygons do not hide another's. The
  // mask is not cleared here and keeps collecting.
  PolyBuffer::Init();
  BeginRenderLists();
  mesh->DrawOctreeFlat(camera.world);
  FlushRenderLists(3);
  PolyBuffer::CollectVisible(mask_, nullptr);
}

bool SeenList::Check(int32_t key, int32_t value, int32_t tolerance) {
  for (const auto& [k, v] : pairs_) {
    // The difference is taken in 64 bits, so altitudes far apart cannot overflow it.
    if (k == key && std::llabs(int64_t{value} - v) < tolerance) return false;
  }
  pairs_.emplace_back(key, value);
  return true;
}

void SetPvsRenderer(PvsRenderer* renderer) { g_renderer = renderer ? renderer : &g_worldRenderer; }

void PvsRenderEntry(int32_t x, int32_t y, int32_t z, int cell, int row) {
  PvsTable* table = CurrentPvsTable();
  // A null mask covers a missing table, a row out of range and a packed cell alike.
  uint8_t* mask = table ? table->CellRow(cell, row) : nullptr;
  if (!mask) return;
  LogPrint("Hash: %d Offset: %d camera; %d,%d,%d\n", cell, row, x, y, z);
  g_renderer->SetMarkBuffer(mask);
  for (const int32_t pitch : kPitches) {
    // Eight headings 512 apart make a full turn. The random start gives different samples
    // different directions, so that together they see more than eight fixed ones would.
    const int32_t h = quarn::rand() % 4096;
    for (int32_t k = 1; k <= 8; ++k) g_renderer->MarkView(x, y - kEyeHeight, z, pitch, h + 512 * k);
  }
  g_renderer->SetMarkBuffer(nullptr);
}

int32_t PvsBonusShot(int32_t sx, int32_t offset, int32_t sz, int cell, int row) {
  const int32_t x = World(sx), z = World(sz);
  // Heights grow downward, so an offset of -2000 means 2000 above the ground; PvsRenderEntry
  // raises the eye another 640.
  const int32_t altitude = GroundHeightAt(x, z) + offset;
  PvsRenderEntry(x, altitude, z, cell, row);
  return altitude;
}

bool PvsBuildCell(int cx, int cz, bool single, int32_t x, int32_t, int32_t z) {
  PvsTable* table = CurrentPvsTable();
  if (!table || table->RowSize() <= 0 || cx < 0 || cx > 31 || cz < 0 || cz > 31) return false;
  const int cell = cx + cz * 32;
  LogPrint("Building PVS entry %d.\n", cell);
  // The world mesh may still show a row of this cell, whose memory is about to be replaced.
  PvsSelectRow(-1, 0, -1, -1);
  // Whatever the cell held is replaced by zeroed rows: three for the highest floor and one for
  // each altitude entry.
  table->AllocCell(cell, CurrentAltTable().count[cell] + 3);
  // AllocCell returns nothing, so the presence of row 0 is the test that there is memory to render
  // into.
  if (!table->CellRow(cell, 0)) return false;
  // Cell 16 starts at the map's origin; cell 0 spans -65536 to -61440 in scaled units.
  const int32_t lowX = (cx - 16) * kCellSpan, highX = lowX + kCellSpan;
  const int32_t lowZ = (cz - 16) * kCellSpan, highZ = lowZ + kCellSpan;
  CellLists lists;
  if (single) {
    RenderSample(x, z, cell, lists);
  } else {
    LogPrint("Jump entries\n");
    const int32_t corners[5][2] = {{lowX + 2048, lowZ + 2048}, {lowX, lowZ}, {highX, lowZ}, {highX, highZ}, {lowX, highZ}};
    // The centre and the four corners are shot 2000 and 4000 above the ground. Recording the
    // altitudes lets ground samples near them skip their jump shot.
    for (const int32_t offset : {-2000, -4000}) {
      for (const auto& c : corners) {
        const int32_t altitude = PvsBonusShot(c[0], offset, c[1], cell, 1);
        LogPrint("Bonus jump shot at altitude %d.\n", altitude);
        lists.jump.Check(0, altitude, kJumpTolerance);
      }
    }
    LogPrint("Air entries.\n");
    // Eight shots over the cell's centre, 5000 apart. That equals the tolerance, which is
    // exclusive, so none hides the next in the list.
    for (int32_t offset = -9000; offset >= -44000; offset -= 5000) {
      const int32_t altitude = PvsBonusShot(lowX + 2048, offset, lowZ + 2048, cell, 2);
      LogPrint("Bonus air snap shot at altitude %d.\n", altitude);
      lists.air.Check(0, altitude, kAirTolerance);
    }
    // Both bounds are inclusive: 9 blocks a side, the last starting on the cell's far edge, with 9
    // by 9 samples in each. Clearing the block list gives each block its own row 0 views even on
    // flat ground.
    for (int32_t bx = lowX; bx <= highX; bx += kBlockSpan) {
      for (int32_t bz = lowZ; bz <= highZ; bz += kBlockSpan) {
        lists.block.Clear();
        for (int32_t sx = bx; sx <= bx + kBlockSpan; sx += kSampleStep) {
          for (int32_t sz = bz; sz <= bz + kBlockSpan; sz += kSampleStep) RenderSample(World(sx), World(sz), cell, lists);
        }
      }
    }
  }
  if (!table->FinishCell(cell)) {
    LogPrint("PVS entry %d could not be written.\n", cell);
    DisplayMessage("PVS working file could not be written.");
    return false;
  }
  return true;
}

void PvsBuildEntryAt(int32_t x, int32_t y, int32_t z) {
  if (Multiplayer) return;
  const int32_t cx = PvsCellOf(x), cz = PvsCellOf(z);
  if (cx < 0 || cx > 31 || cz < 0 || cz > 31) return;
  // This replaces the whole cell with the views from one position. Once finished, the cell no
  // longer counts as missing, and PvsBuildAll passes it by.
  PvsBuildCell(cx, cz, true, x, y, z);
}

void PvsBuildAll() {
  if (Multiplayer || !CurrentPvsTable()) return;
  for (int c = PvsFirstMissingCell(); c >= 0; c = PvsFirstMissingCell()) {
    // A cell that cannot be built or kept stops the build rather than repeating it.
    if (!PvsBuildCell(c % 32, c / 32, false, 0, 0, 0)) return;
    // WaitForKey is called only when a key is pending, so the build does not pause for input. A
    // key other than Escape is taken and dropped.
    if (KeysPending() && IsEscape(WaitForKey())) return;
  }
  DisplayMessage("PVS complete!\n");
}
