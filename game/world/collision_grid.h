// The collision grid: solid world objects listed in 128 x 128 cells of 2048 units over x and
// z, each with a support volume (a vertical cylinder), so that a mover tests only the objects
// near it. Volumes pinned as carrying platforms sit in a fixed list that is always examined.
#pragma once
#include <cstdint>

class GameObject;

constexpr int32_t kGridCellsPerSide = 128;
constexpr int32_t kGridCellSize = 2048;
constexpr int32_t kGridHalfExtent = 131072;
constexpr int32_t kCollisionNodeCount = 1000;
constexpr int32_t kFixedListCell = -1;

struct CollisionNode {
  CollisionNode* next = nullptr;
  CollisionNode* prev = nullptr;
  uint8_t active = 0;
  int32_t cell = kFixedListCell;
  int32_t objectId = 0;
  int32_t radius = 0;
  int32_t top = 0;      // the volume's upper end lies at owner y - top
  int32_t bottom = 0;   // its lower end at owner y - bottom
  GameObject* owner = nullptr;  // the object the node belongs to; released with it
  int32_t platform = 0;         // non-zero for a carrying platform

  // True when the mover stands inside this volume; the mover's support outputs are set.
  bool Contains(GameObject& mover) const;
  // True when this volume blocks the mover; near-support and platform contacts are noted.
  bool Test(GameObject& mover) const;
};

// The cell index of a point: columns and rows clamped to the grid's edge cells.
int32_t CollisionCellOf(int32_t x, int32_t z);

void CreateCollisionGrid();
void FreeCollisionGrid();
// A node for the object in the cell of its position, or null when the pool is exhausted
// (logged; the object then simply has no volume).
CollisionNode* AddCollisionNode(GameObject& object);
void RemoveCollisionNode(CollisionNode* node);
// Moves a (non-platform) node to the cell of its owner's current position.
void MoveCollisionNode(CollisionNode* node);
// Makes a node a carrying platform (once): 100 units taller each way, in the fixed list.
void PinCollisionNode(CollisionNode* node, int32_t platformWord);
bool CollidesWithAny(GameObject& mover, int32_t ignoredId);
bool FindSupport(GameObject& mover, const CollisionNode** found, int32_t ignoredId);
void DrawCollisionVolumes();
// Nodes still free in the pool (tests and statistics).
int32_t FreeCollisionNodeCount();
