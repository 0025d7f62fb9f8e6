/*
 * Finds what a mover touches or stands on without looking at each object in the world. Nodes come
 * from a fixed pool, sit in one list each, follow their owner through MoveCollisionNode and go
 * back on removal; a node's cell field has to name the list it is linked in, because unlinking
 * relies on it. Queries gather the lists around the mover and answer through its supportId,
 * supportHeight and nearSupport. Y grows downwards, so a volume's upper end has the smaller y.
 */
#include "game/world/collision_grid.h"

#include <memory>

#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/node_pool.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/sprite_material.h"

namespace {

using NodeList = IntrusiveList<CollisionNode>;

constexpr int32_t kCellCount = kGridCellsPerSide * kGridCellsPerSide;
constexpr int32_t kMaxNeighbourLists = 10;
// Less than half a cell, so the nine points fall in at most four cells: x - 400 to x + 400 spans
// 800 of 2048.
constexpr int32_t kNeighbourReach = 400;

struct Grid {
  NodePool<CollisionNode> pool;
  std::unique_ptr<NodeList[]> cells;
  NodeList fixed;
};

std::unique_ptr<Grid> g_grid;

// The cell must be kFixedListCell or an index from 0 to kCellCount - 1; it is not checked.
NodeList* ListOf(int32_t cell) {
  if (!g_grid) return nullptr;
  if (cell == kFixedListCell) return &g_grid->fixed;
  return &g_grid->cells[cell];
}

// Shifts the range to start at zero before dividing: 0 gives 131072 / 2048 = 64, 131071 gives 127,
// and anything further out stays in the edge cell.
int32_t ClampCell(int64_t value) {
  const int64_t cell = (value + kGridHalfExtent) / kGridCellSize;
  if (cell < 0) return 0;
  if (cell >= kGridCellsPerSide) return kGridCellsPerSide - 1;
  return static_cast<int32_t>(cell);
}

bool IsFlyingKind(int32_t kind) {
  return kind == E_RAVEN || kind == E_SPACESHIP || kind == E_AFREIGHT || kind == E_DROPSHIP;
}

bool IsMineOrModule(int32_t kind) { return kind == E_MODULE || kind == E_MINE1 || kind == E_MINE2; }

// The fixed list, the point's cell and the cells of eight points 400 around it, each once.
int32_t GatherNeighbourhood(int32_t x, int32_t z, NodeList* out[kMaxNeighbourLists]) {
  int32_t count = 0;
  auto add = [&](NodeList* list) {
    for (int32_t i = 0; i < count; ++i) {
      if (out[i] == list) return;
    }
    out[count++] = list;
  };
  // Goes in first, so platforms are tested ahead of the cell nodes.
  add(&g_grid->fixed);
  add(&g_grid->cells[CollisionCellOf(x, z)]);
  static constexpr int32_t kOffsets[8][2] = {{kNeighbourReach, 0},  {-kNeighbourReach, 0},
                                             {0, kNeighbourReach},  {0, -kNeighbourReach},
                                             {kNeighbourReach, kNeighbourReach},
                                             {kNeighbourReach, -kNeighbourReach},
                                             {-kNeighbourReach, kNeighbourReach},
                                             {-kNeighbourReach, -kNeighbourReach}};
  // In 64 bits: a point near the ends of the coordinate range plus 400 would overflow.
  for (const auto& offset : kOffsets) {
    add(&g_grid->cells[ClampCell(int64_t{x} + offset[0]) +
                       kGridCellsPerSide * ClampCell(int64_t{z} + offset[1])]);
  }
  return count;
}

}  // namespace

int32_t CollisionCellOf(int32_t x, int32_t z) {
  return ClampCell(x) + kGridCellsPerSide * ClampCell(z);
}

void CreateCollisionGrid() {
  g_grid = std::make_unique<Grid>();
  g_grid->pool.Create(kCollisionNodeCount);
  g_grid->cells = std::make_unique<NodeList[]>(kCellCount);
}

void FreeCollisionGrid() { g_grid.reset(); }

int32_t FreeCollisionNodeCount() {
  if (!g_grid) return 0;
  int32_t n = 0;
  for (const CollisionNode* node = g_grid->pool.freeHead; node; node = node->next) ++n;
  return n;
}

CollisionNode* AddCollisionNode(GameObject& object) {
  CollisionNode* node = g_grid ? g_grid->pool.Take() : nullptr;
  if (!node) {
    LogPrint("Out of collision nodes!\n");
    return nullptr;
  }
  node->owner = &object;
  // Copied, so the object needs its final id before it gets a node.
  node->objectId = object.id;
  node->active = 1;
  node->platform = 0;
  const Vec3i& lo = object.modelMin;
  const Vec3i& hi = object.modelMax;
  if (IsFlyingKind(object.kind)) {
    // Centred on the position: a box 300 high gives 150 and -150, while a standing kind gives 300
    // and 0.
    node->top = (hi.y - lo.y) / 2;
    node->bottom = -node->top;
  } else {
    node->top = hi.y - lo.y;
    node->bottom = 0;
  }
  node->radius = lo.DistanceXZ(hi) / 4;
  node->cell = CollisionCellOf(object.position.x, object.position.z);
  ListOf(node->cell)->Append(node);
  return node;
}

void RemoveCollisionNode(CollisionNode* node) {
  if (!node || !g_grid) return;
  // Unlinked before the pool takes it back, since both use the node's links.
  ListOf(node->cell)->Unlink(node);
  node->active = 0;
  node->owner = nullptr;
  g_grid->pool.Give(node);
}

void MoveCollisionNode(CollisionNode* node) {
  if (!node || !g_grid || node->platform || node->cell == kFixedListCell || !node->owner) return;
  const int32_t cell = CollisionCellOf(node->owner->position.x, node->owner->position.z);
  if (cell == node->cell) return;
  ListOf(node->cell)->Unlink(node);
  node->cell = cell;
  ListOf(cell)->Append(node);
}

void PinCollisionNode(CollisionNode* node, int32_t platformWord) {
  if (!node || !g_grid || node->platform) return;
  // The platform test above keeps this from growing the volume twice. A standing node of 300 and 0
  // becomes 400 and -100.
  node->top += 100;
  node->bottom -= 100;
  node->platform = platformWord ? platformWord : 1;
  // Must precede the change of cell, which names the list to unlink from.
  ListOf(node->cell)->Unlink(node);
  node->cell = kFixedListCell;
  g_grid->fixed.Append(node);
}

// Treats the mover as a point and allows 100 units beyond the radius; its support fields stay
// untouched on failure.
bool CollisionNode::Contains(GameObject& mover) const {
  const int32_t upper = owner->position.y - top;
  const int32_t lower = owner->position.y - bottom;
  if (mover.position.y < upper || mover.position.y > lower) return false;
  if (mover.position.DistanceXZ(owner->position) > radius + 100) return false;
  mover.supportId = objectId;
  mover.supportHeight = upper;
  mover.nearSupport = 0;
  return true;
}

bool CollisionNode::Test(GameObject& mover) const {
  const int32_t upper = owner->position.y - top;
  const int32_t lower = owner->position.y - bottom;
  const CollisionNode* own = mover.gridEntry;
  const int32_t reach = radius + (own ? own->radius : 0);
  bool overlap;
  if (own) {
    // Both spans reach from y - top to y - bottom, and touching ends count as overlap.
    overlap = mover.position.y - own->bottom >= upper && lower >= mover.position.y - own->top;
  } else {
    overlap = mover.position.y >= upper && mover.position.y <= lower;
  }
  if (!platform && !overlap) return false;
  const int32_t d = mover.position.DistanceXZ(owner->position);
  if (d > reach) {
    // A band of half the reach around the volume counts as near: with a reach of 400, distances
    // 401 to 599 do and 600 does not.
    if (d - reach >= reach / 2) return false;
    if (!platform) {
      mover.nearSupport = 1;
      mover.supportId = objectId;
      mover.supportHeight = upper;
      return false;
    }
  } else if (!platform) {
    mover.supportId = objectId;
    mover.supportHeight = upper;
    mover.nearSupport = 0;
    return true;
  }
  // Platforms report contact but do not block, even when the mover is within reach.
  if (overlap) mover.PlatformContact(objectId, upper);
  return false;
}

bool CollidesWithAny(GameObject& mover, int32_t ignoredId) {
  // Cleared first so that a support from an earlier call cannot linger; a near contact can still
  // be left when the result is false.
  mover.supportId = 0;
  mover.supportHeight = 0;
  mover.nearSupport = 0;
  if (!g_grid) return false;
  NodeList* lists[kMaxNeighbourLists];
  const int32_t count = GatherNeighbourhood(mover.position.x, mover.position.z, lists);
  const bool elevatorsOnly = mover.kind == E_QUARNPOD || mover.kind == E_HTANK;
  const bool moverIsSmall = IsMineOrModule(mover.kind);
  for (int32_t i = 0; i < count; ++i) {
    for (const CollisionNode* node = lists[i]->first; node; node = node->next) {
      if (!node->active || node == mover.gridEntry || !node->owner) continue;
      if (node->owner->id == ignoredId) continue;
      const int32_t kind = node->owner->kind;
      if (elevatorsOnly && kind != E_ELEVATOR) continue;
      // Mines and modules block only movers of their own sort.
      if (IsMineOrModule(kind) && !moverIsSmall) continue;
      if (node->Test(mover)) return true;
    }
  }
  return false;
}

bool FindSupport(GameObject& mover, const CollisionNode** found, int32_t ignoredId) {
  // Unlike CollidesWithAny, this leaves the mover's old support fields in place when nothing is
  // found.
  if (found) *found = nullptr;
  if (!g_grid) return false;
  NodeList* lists[kMaxNeighbourLists];
  const int32_t count = GatherNeighbourhood(mover.position.x, mover.position.z, lists);
  for (int32_t i = 0; i < count; ++i) {
    for (const CollisionNode* node = lists[i]->first; node; node = node->next) {
      if (!node->active || node == mover.gridEntry || !node->owner) continue;
      if (node->objectId == ignoredId) continue;
      if (node->Contains(mover)) {
        if (found) *found = node;
        return true;
      }
    }
  }
  return false;
}

void DrawCollisionVolumes() {
  if (!g_grid) return;
  auto draw = [](const NodeList& list) {
    for (const CollisionNode* node = list.first; node; node = node->next) {
      if (!node->active || !node->owner) continue;
      const Vec3i& p = node->owner->position;
      // The box drawn is the square around the cylinder, two radii wide.
      DrawWireBox(p.x - node->radius, p.y - node->top, p.z - node->radius, p.x + node->radius,
                  p.y - node->bottom, p.z + node->radius, 0xFFFFFF00);
    }
  };
  draw(g_grid->fixed);
  for (int32_t cell = 0; cell < kCellCount; ++cell) draw(g_grid->cells[cell]);
}
