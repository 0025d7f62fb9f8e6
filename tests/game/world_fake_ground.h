// A small ground for the world-object tests: one floor plane y = y0 + sx x + sz z and any
// number of vertical walls, behind the ground interface the movement steps use.
#pragma once
#include <cmath>
#include <vector>

#include "game/ai/ground_queries.h"
#include "game/world/game_object.h"

class FakeGround final : public GroundQueries {
 public:
  struct Wall {
    float px, pz;        // a point on the wall
    GroundFace face;  // unit normal pointing to the free side
  };

  // Objects closer than this to a wall touch it.
  static constexpr float kTouch = 100.0f;

  FakeGround(float y0, float sx, float sz) : y0_(y0), sx_(sx), sz_(sz) {
    const float len = std::sqrt(sx * sx + 1.0f + sz * sz);
    floor_ = GroundFace{sx / len, -1.0f / len, sz / len, 0x00070001};
    previous_ = SetGroundQueries(this);
  }
  ~FakeGround() override { SetGroundQueries(previous_); }

  // A wall through (px, pz) whose free side lies along the horizontal normal (nx, nz).
  void AddWall(float px, float pz, float nx, float nz) {
    const float len = std::sqrt(nx * nx + nz * nz);
    walls_.push_back(Wall{px, pz, GroundFace{nx / len, 0.0f, nz / len, 0x00090002}});
  }

  int32_t FloorAt(int32_t x, int32_t z) const {
    return static_cast<int32_t>(std::lrint(y0_ + sx_ * static_cast<float>(x) + sz_ * static_cast<float>(z)));
  }

  bool HeightAt(int32_t x, int32_t z, int32_t* height) const override {
    *height = FloorAt(x, z);
    return true;
  }

  void CollideEntity(GameObject& object, bool* groundFound, int32_t* groundHeight) const override {
    for (const Wall& w : walls_) {
      if (Side(w, object.position) < kTouch) object.AddGroundPolygon(&w.face);
    }
    *groundFound = true;
    *groundHeight = FloorAt(object.position.x, object.position.z);
  }

  bool TraceSegment(const Vec3i& from, const Vec3i& to, Vec3i* hit,
                    const GroundFace** polygon) const override {
    float bestT = 2.0f;
    const GroundFace* best = nullptr;
    // Floor: below-ness f = y - floor(x, z) turns from negative to zero or positive.
    const float f0 = static_cast<float>(from.y) - Floor(from);
    const float f1 = static_cast<float>(to.y) - Floor(to);
    if (f0 < 0 && f1 >= 0) {
      bestT = f0 / (f0 - f1);
      best = &floor_;
    }
    for (const Wall& w : walls_) {
      const float d0 = Side(w, from);
      const float d1 = Side(w, to);
      if (d0 >= 0 && d1 < 0) {
        const float t = d0 / (d0 - d1);
        if (t < bestT) {
          bestT = t;
          best = &w.face;
        }
      }
    }
    if (!best) return false;
    hit->x = from.x + static_cast<int32_t>(std::lrint(bestT * static_cast<float>(to.x - from.x)));
    hit->y = from.y + static_cast<int32_t>(std::lrint(bestT * static_cast<float>(to.y - from.y)));
    hit->z = from.z + static_cast<int32_t>(std::lrint(bestT * static_cast<float>(to.z - from.z)));
    *polygon = best;
    return true;
  }

  bool NearestNavNode(const Vec3i&, Vec3i* node) const override {
    if (!hasNavNode) return false;
    *node = navNode;
    return true;
  }

  bool DropPointBlocked(int32_t, int32_t) const override { return dropPointsGood; }

  bool dropPointsGood = false;
  bool hasNavNode = false;
  Vec3i navNode;

 private:
  float Floor(const Vec3i& p) const {
    return y0_ + sx_ * static_cast<float>(p.x) + sz_ * static_cast<float>(p.z);
  }
  static float Side(const Wall& w, const Vec3i& p) {
    return (static_cast<float>(p.x) - w.px) * w.face.nx + (static_cast<float>(p.z) - w.pz) * w.face.nz;
  }

  float y0_, sx_, sz_;
  GroundFace floor_;
  std::vector<Wall> walls_;
  const GroundQueries* previous_ = nullptr;
};
