// A walk of a straight segment through the ground buckets, reporting the first ground
// polygon it passes through; run whole or a slice (16 steps) at a time.
#pragma once
#include <cstdint>

#include "inc/math/vec3.h"
#include "inc/math/vec3i.h"

struct MeshPolygon;

class GroundTrace {
 public:
  static constexpr int kStepsPerSlice = 16;

  // Steps of 1024 along the longer horizontal axis (at least one).
  void SetSegment(const Vec3i& from, const Vec3i& to);
  // The same with the caller's step vector and count.
  void Start(const Vec3i& from, const Vec3i& to, const Vec3i& stepVector, int32_t stepCount);
  // 0 go on, 1 hit (the nearest hit point of the bucket written when asked), 2 the end was
  // reached without a hit. Only polygons crossed from their front to their back count.
  int Step(Vec3i* hit);
  // The same counting a polygon crossed either way.
  int StepTwoSided(Vec3i* hit);
  // True when a hit is recorded and the start lies strictly behind its plane.
  bool StartBehindHit() const;

  const MeshPolygon* hitPolygon() const { return hit_; }
  int hitIndex() const { return hitIndex_; }
  const Vec3i& start() const { return start_; }
  const Vec3i& end() const { return end_; }
  int32_t steps() const { return steps_; }

 private:
  int Run(Vec3i* hit, bool twoSided);

  Vec3i start_, end_;
  Vec3 startF_, endF_;
  Vec3i step_;
  int32_t steps_ = 1;
  Vec3i at_;
  int32_t taken_ = 0;
  int lastBucket_ = -1;
  int32_t low_ = 0, high_ = 0;  // the segment's vertical range
  const MeshPolygon* hit_ = nullptr;
  int hitIndex_ = -1;
  Vec3 hitPoint_;
  float hitDistance2_ = 0;
  bool noHit_ = true;
  bool noFloats_ = true;
};

// Line kinds of the debug lines: a ray that hit, a ray that missed (and a trace's hit).
constexpr int32_t kLineRayHit = 179;
constexpr int32_t kLineRayMiss = 180;
// A debug line between two points that lives a number of ticks (nothing while the effects
// cannot draw lines).
void DrawDebugLine(int32_t kind, int32_t lifetime, const Vec3i& from, const Vec3i& to, float width);

// Runs a two-sided trace to its end; true when the start lies behind the polygon hit. With
// draw set the hit is shown (highlighted polygon, a debug line, a smoke puff).
bool GroundTraceDebug(const Vec3i& start, const Vec3i& end, bool draw);
