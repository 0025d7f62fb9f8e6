// The plain bucket build that the fast one must equal byte for byte.
#pragma once
#include <vector>

#include "game/ai/ground_grid.h"
#include "obj3d/mesh_model.h"

// The reference bucket build: every bucket scans every polygon in order, then each list is
// ordered by repeatedly taking the first smallest top.
inline GroundBuckets SlowBuckets(const MeshModel& model) {
  GroundBuckets g;
  std::vector<GroundExtent> extents;
  for (const MeshPolygon& p : model.polygons) {
    g.table.push_back(MakeGroundPolygon(p));
    extents.push_back(GroundExtentOf(p, g.table.back().type));
  }
  for (int b = 0; b < kGroundBucketCount; ++b) {
    std::vector<int32_t> list;
    for (size_t i = 0; i < model.polygons.size(); ++i) {
      if (GroundPolygonInBucket(model.polygons[i], g.table[i].type, extents[i], b)) list.push_back(static_cast<int32_t>(i));
    }
    g.start[static_cast<size_t>(b)] = static_cast<int32_t>(g.indices.size());
    g.count[static_cast<size_t>(b)] = static_cast<int16_t>(list.size());
    while (!list.empty()) {
      size_t best = 0;
      for (size_t k = 1; k < list.size(); ++k) {
        if (g.table[static_cast<size_t>(list[k])].top < g.table[static_cast<size_t>(list[best])].top) best = k;
      }
      g.indices.push_back(list[best]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
    }
  }
  return g;
}

