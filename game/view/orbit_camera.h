// A camera circling a centre point at a fixed height, radius and pitch.
#pragma once
#include <cstdint>

class OrbitCamera {
 public:
  void Set(int32_t cx, int32_t cy, int32_t cz, int32_t height, float radius, float pitch);
  // One step around: 20 angle steps.
  void Advance();
  void Get(int32_t* x, int32_t* y, int32_t* z, int32_t* heading, int32_t* pitch) const;

  int32_t angle() const { return angle_; }

 private:
  int32_t cx_ = 0, cy_ = 0, cz_ = 0;
  int32_t height_ = 0;
  float radius_ = 0.0f;
  int32_t angle_ = 0;  // 12-bit
  float pitch_ = 0.0f;
};
