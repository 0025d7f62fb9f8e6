/*
 * Keeps a pooled list of entries whose countdown says when each is due, 0 meaning now.
 * UpdateVisEntries lowers the running countdowns once a tick; an entry left at 0 is skipped there
 * until UpdateDistance starts it again. CreateVisList must come before AllocVisEntry, and one view
 * generation is shared by the whole list.
 */
#include "inc/math/vis_entry.h"

#include <cmath>
#include <memory>

#include "inc/math/transform.h"
#include "inc/startup/fatal_stop.h"

namespace {
std::unique_ptr<NodePool<VisEntry>> g_pool;
VisList g_list;
int32_t g_generation = 0;
int32_t g_view[5] = {0, 0, 0, 0, 0};  // the last viewpoint, each value divided by 4

int32_t CountdownForDistance(float x, float z) {
  int32_t distance = static_cast<int32_t>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(z) * z));
  int32_t countdown = distance / 2048;
  // Distances under 2048 divide to 0, which would mean due at once, so they get 4; 10240 gives 5.
  return countdown == 0 ? 4 : countdown;
}
}  // namespace

// Division by 4 hides small moves: 8, 4, 12 gives (2 x 256 + 1) x 256 + 3 = 131331, and so does 9,
// 4, 12.
uint32_t VisPositionHash(const Vec3i* p) {
  if (!p) return 0;
  uint32_t h = static_cast<uint32_t>(p->x / 4) * 256u + static_cast<uint32_t>(p->y / 4);
  return h * 256u + static_cast<uint32_t>(p->z / 4);
}

void VisEntry::UpdateDistance(const Transform& transform) {
  countdown = CountdownForDistance(transform.world.at(0, 3), transform.world.at(2, 3));
}

void VisEntry::UpdateDistance(const Vec3i& point, const Transform& transform) {
  const Matrix4& m = transform.world;
  float px = static_cast<float>(point.x), py = static_cast<float>(point.y), pz = static_cast<float>(point.z);
  float x = m.at(0, 0) * px + m.at(0, 1) * py + m.at(0, 2) * pz + m.at(0, 3);
  float z = m.at(2, 0) * px + m.at(2, 1) * py + m.at(2, 2) * pz + m.at(2, 3);
  countdown = CountdownForDistance(x, z);
}

void CreateVisList(int32_t capacity) {
  // Replacing the pool frees its nodes, so entry pointers from an earlier list must not be used
  // again.
  g_pool = std::make_unique<NodePool<VisEntry>>();
  g_pool->Create(capacity);
  g_list = VisList{};
  g_list.pool = g_pool.get();
}

VisEntry* AllocVisEntry(const Vec3i* position) {
  VisEntry* entry = g_pool ? g_pool->Take() : nullptr;
  if (!entry) {
    FatalShutdown("failed to allocate vis entry");
    // Reached only when a fatal stop is already under way, since FatalShutdown otherwise ends the
    // process.
    return nullptr;
  }
  entry->generation = g_generation;
  entry->position = position;
  entry->hash = VisPositionHash(position);
  entry->countdown = 0;
  g_list.Append(entry);
  return entry;
}

void ReleaseVisEntry(VisEntry* entry) {
  if (entry) g_list.Release(entry);
}

void UpdateVisEntries(int32_t vx, int32_t vy, int32_t vz, int32_t va, int32_t vb) {
  const int32_t view[5] = {vx / 4, vy / 4, vz / 4, va / 4, vb / 4};
  bool moved = false;
  for (int i = 0; i < 5; ++i) moved = moved || view[i] != g_view[i];
  if (moved) {
    ++g_generation;
    for (int i = 0; i < 5; ++i) g_view[i] = view[i];
  }
  const Vec3i viewpoint{vx, vy, vz};
  for (VisEntry* e = g_list.first; e; e = e->next) {
    if (e->countdown == 0 || !e->position) continue;
    if (--e->countdown != 0) continue;
    // If the view has not changed since this entry last noted it, only a changed position hash
    // lets it become due.
    if (e->generation == g_generation) {
      uint32_t hash = VisPositionHash(e->position);
      if (hash == e->hash) e->countdown = 1;  // nothing changed: look again next tick
      else e->hash = hash;
    } else {
      e->generation = g_generation;
    }
    // An entry about to become due but over 60000 units away waits 30 more ticks.
    if (e->countdown == 0 && e->position->Distance(viewpoint) > 60000) e->countdown = 30;
  }
}

VisList& TheVisList() { return g_list; }
bool VisListExists() { return g_pool != nullptr; }
int32_t VisViewGeneration() { return g_generation; }
