/*
 * Walks a segment through the ground grid in equal steps and tests the polygons of the buckets the
 * steps land in. SetSegment or Start must come first, since they reset the walk; each step call
 * then resumes where the last one stopped, until the answer is 1 or 2. Polygons, planes and test
 * stamps come from the shared ground state.
 */
#include "game/ai/ground_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ai/ground_state.h"
#include "game/messages/highlight_list.h"
#include "obj3d/collision_poly.h"
#include "obj3d/mesh_model.h"
#include "obj3d/beams.h"

namespace {

Vec3 ToFloat(const Vec3i& v) { return Vec3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// NaN fails the first comparison and becomes INT32_MIN; values at or beyond either bound are
// pinned, so lrint gets a value that fits an int32.
int32_t Round(float v) {
  if (!(v > -2147483520.0f)) return INT32_MIN;
  if (!(v < 2147483520.0f)) return INT32_MAX;
  return static_cast<int32_t>(std::lrint(v));
}

int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX)); }

}  // namespace

void GroundTrace::SetSegment(const Vec3i& from, const Vec3i& to) {
  const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y, dz = int64_t{to.z} - from.z;
  // Height adds no steps, as buckets are chosen by x and z. With dx 5000 and dz 300, n is 4 and
  // each step covers 1250 in x; the division truncates, so the last position can fall short of the
  // end by less than n units per axis.
  const int64_t n = std::max<int64_t>(std::max(std::llabs(dx), std::llabs(dz)) / 1024, 1);
  Start(from, to, Vec3i{static_cast<int32_t>(dx / n), static_cast<int32_t>(dy / n), static_cast<int32_t>(dz / n)},
        static_cast<int32_t>(n));
}

void GroundTrace::Start(const Vec3i& from, const Vec3i& to, const Vec3i& stepVector, int32_t stepCount) {
  start_ = from;
  end_ = to;
  step_ = stepVector;
  steps_ = std::max(stepCount, 1);
  at_ = from;
  taken_ = 0;
  lastBucket_ = -1;
  low_ = std::min(from.y, to.y);
  high_ = std::max(from.y, to.y);
  hit_ = nullptr;
  hitIndex_ = -1;
  noHit_ = true;
  noFloats_ = true;
}

int GroundTrace::Step(Vec3i* hit) { return Run(hit, false); }
int GroundTrace::StepTwoSided(Vec3i* hit) { return Run(hit, true); }

int GroundTrace::Run(Vec3i* hit, bool twoSided) {
  GroundState& g = TheGroundState();
  // A fresh pass number makes old stamps stale without clearing them; a polygon listed in several
  // buckets is tested once per call.
  const uint32_t pass = ++g.tracePass;
  if (taken_ >= steps_) return 2;
  for (int slice = 0; slice < kStepsPerSlice; ++slice) {
    at_ = Vec3i{Add(at_.x, step_.x), Add(at_.y, step_.y), Add(at_.z, step_.z)};
    ++taken_;
    const int bucket = GroundBucketIndex(at_.x, at_.z);
    if (bucket != lastBucket_ && g.Ready()) {
      lastBucket_ = bucket;
      for (const int32_t* it = g.BucketBegin(bucket); it != g.BucketEnd(bucket); ++it) {
        const size_t i = static_cast<size_t>(*it);
        const MeshPolygon& p = g.model->polygons[i];
        if ((p.flags & 1) || g.stamps[i] == pass || !p.plane) continue;
        g.stamps[i] = pass;
        const GroundPolygon& e = g.buckets.table[i];
        if (e.bottom < low_ || e.top > high_) continue;
        // Converted once per segment, and not before a polygon survives the cheaper rejects.
        if (noFloats_) {
          startF_ = ToFloat(start_);
          endF_ = ToFloat(end_);
          noFloats_ = false;
        }
        const float s0 = p.plane->nx * startF_.x + p.plane->ny * startF_.y + p.plane->nz * startF_.z + p.planeOffset;
        const float s1 = p.plane->nx * endF_.x + p.plane->ny * endF_.y + p.plane->nz * endF_.z + p.planeOffset;
        // s0 and s1 are signed plane distances: 5 and -3 is a front-to-back crossing, while -3 and
        // 5 counts in the two-sided case alone. A start exactly on the plane passes as front.
        const bool crosses = (s0 >= 0 && s1 <= 0) || (twoSided && s0 < 0 && s1 >= 0);
        if (!crosses) continue;
        const int code = g.extentCodes[i];
        Vec3 point;
        bool met = CollisionPoly::IntersectSegment(p, startF_, endF_, s0, &point, code);
        if (!met && code != 1) met = CollisionPoly::IntersectSegment(p, startF_, endF_, s0, &point, 1);
        if (!met) continue;
        // Without an output point the first polygon met settles the answer; it need not be the
        // nearest, and hitPoint_ is not written.
        if (!hit) {
          hit_ = &p;
          hitIndex_ = static_cast<int>(i);
          noHit_ = false;
          return 1;
        }
        const float dx = point.x - startF_.x, dy = point.y - startF_.y, dz = point.z - startF_.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (noHit_ || d2 < hitDistance2_ || (twoSided && d2 == hitDistance2_)) {
          hit_ = &p;
          hitIndex_ = static_cast<int>(i);
          hitPoint_ = point;
          hitDistance2_ = d2;
          noHit_ = false;
        }
      }
      // Checked after the whole bucket, because the list is not taken to be in order of distance.
      if (!noHit_ && hit) {
        *hit = Vec3i{Round(hitPoint_.x), Round(hitPoint_.y), Round(hitPoint_.z)};
        return 1;
      }
    }
    if (taken_ >= steps_) return 2;
  }
  // When nothing is hit, a 40-step walk answers 0, 0 and then 2, after 16, 32 and 40 steps.
  return 0;
}

bool GroundTrace::StartBehindHit() const {
  if (!hit_ || !hit_->plane) return false;
  const Vec3 s = ToFloat(start_);
  return hit_->plane->nx * s.x + hit_->plane->ny * s.y + hit_->plane->nz * s.z + hit_->planeOffset < 0;
}

void DrawDebugLine(int32_t kind, int32_t lifetime, const Vec3i& from, const Vec3i& to, float width) {
  DrawLine3D(kind, lifetime, ToFloat(from), ToFloat(to), width);
}

bool GroundTraceDebug(const Vec3i& start, const Vec3i& end, bool draw) {
  GroundTrace trace;
  trace.SetSegment(start, end);
  Vec3i hit;
  int result;
  while ((result = trace.StepTwoSided(&hit)) == 0) {
  }
  const bool behind = trace.StartBehindHit();
  if (draw && result == 1) {
    if (behind && trace.hitIndex() >= 0) HighlightGroundPolygon(static_cast<uint32_t>(trace.hitIndex()));
    DrawDebugLine(kLineRayMiss, 60, start, hit, 40);
  }
  return behind;
}
