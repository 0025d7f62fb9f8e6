// The ground grid's shared state, as the contact tests, the segment trace and the ground
// queries read it.
#pragma once
#include <cstdint>
#include <vector>

#include "game/ai/ground_face.h"
#include "game/ai/ground_grid.h"

struct GroundState {
  MeshModel* model = nullptr;
  GroundBuckets buckets;
  std::vector<int32_t> extentCodes;  // per polygon, for the segment trace
  std::vector<GroundFace> faces;     // per polygon, as the world objects keep their contacts
  std::vector<uint32_t> stamps;      // per polygon, the trace pass that last tested it
  uint32_t tracePass = 0;

  // The polygons of a bucket, in list order.
  const int32_t* BucketBegin(int b) const { return buckets.indices.data() + buckets.start[static_cast<size_t>(b)]; }
  const int32_t* BucketEnd(int b) const { return BucketBegin(b) + buckets.count[static_cast<size_t>(b)]; }
  bool Ready() const { return model && !buckets.table.empty(); }
};

GroundState& TheGroundState();
