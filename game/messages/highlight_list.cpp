#include "game/messages/highlight_list.h"

#include <algorithm>

#include "obj3d/world_meshes.h"

namespace {
// Up to 100 distinct world-mesh polygons: one list gathers during a world step while the other,
// gathered in the step before, is drawn.
struct HighlightList {
  uint32_t polygons[kMaxHighlighted];
  int count = 0;
};
HighlightList lists[2];
int gathering = 0;
}  // namespace

bool HighlightGroundPolygon(uint32_t polygon) {
  HighlightList& l = lists[gathering];
  if (l.count >= kMaxHighlighted || std::find(l.polygons, l.polygons + l.count, polygon) != l.polygons + l.count)
    return false;
  l.polygons[l.count++] = polygon;
  return true;
}

void SwapHighlightLists() {
  gathering ^= 1;
  lists[gathering].count = 0;
}

void DrawHighlightedPolygons() {
  const HighlightList& l = lists[gathering ^ 1];
  for (int i = 0; i < l.count; ++i) SubmitHighlightPolygon(l.polygons[i], 1);
}

int HighlightedCount() { return lists[gathering ^ 1].count; }
uint32_t HighlightedPolygon(int i) {
  const HighlightList& l = lists[gathering ^ 1];
  return i >= 0 && i < l.count ? l.polygons[i] : 0;
}
void ClearHighlightLists() { lists[0].count = lists[1].count = 0; }
