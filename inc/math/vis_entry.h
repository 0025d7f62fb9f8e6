// Visibility entries: every drawn world object registers its position here. A countdown per
// entry says when the object is due to be looked at again, so far or unchanged objects are not
// re-examined every tick.
#pragma once
#include <cstdint>

#include "inc/math/node_pool.h"
#include "inc/math/vec3i.h"

class Transform;

struct VisEntry {
  VisEntry* next = nullptr;
  VisEntry* prev = nullptr;
  int32_t countdown = 0;
  int32_t generation = 0;   // view generation last seen
  uint32_t hash = 0;        // position hash, only to notice movement
  const Vec3i* position = nullptr;  // the owner's position, not owned

  // Countdown := the camera distance of the transform's world origin / 2048, or 4 when that
  // is 0 (one tick per 2048 units of distance).
  void UpdateDistance(const Transform& transform);
  // The same for a point carried through the transform's world matrix.
  void UpdateDistance(const Vec3i& point, const Transform& transform);
};

using VisList = IntrusiveList<VisEntry>;

constexpr int32_t kVisEntryCount = 8000;

// Makes the pool and the list (mission load, 8000 entries). A second call replaces both.
void CreateVisList(int32_t capacity);
// Takes a free entry for a position; an exhausted pool stops the program
// ("failed to allocate vis entry").
VisEntry* AllocVisEntry(const Vec3i* position);
void ReleaseVisEntry(VisEntry* entry);

// Once a tick, with the viewpoint and two further view values.
void UpdateVisEntries(int32_t vx, int32_t vy, int32_t vz, int32_t va, int32_t vb);

// ((x/4) x 256 + y/4) x 256 + z/4 in wrapping 32-bit arithmetic; 0 without a position.
uint32_t VisPositionHash(const Vec3i* position);

// The list and the current view generation, for the drawing code and tests.
VisList& TheVisList();
// True once CreateVisList has made the pool.
bool VisListExists();
int32_t VisViewGeneration();

constexpr int32_t kVisEntryCapacity = 8000;
