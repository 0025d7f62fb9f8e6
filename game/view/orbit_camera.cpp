/*
 * Places a camera on a circle around a stored centre: Advance turns the angle and Get computes the
 * position from it. Set leaves the angle alone, so new settings do not restart the circling.
 */
#include "game/view/orbit_camera.h"

#include "inc/math/angles.h"

void OrbitCamera::Set(int32_t cx, int32_t cy, int32_t cz, int32_t height, float radius, float pitch) {
  cx_ = cx;
  cy_ = cy;
  cz_ = cz;
  height_ = height;
  radius_ = radius;
  pitch_ = pitch;
}

// The mask wraps the 12-bit angle: 4090 + 20 becomes 14.
void OrbitCamera::Advance() { angle_ = (angle_ + 20) & kAngleMask; }

void OrbitCamera::Get(int32_t* x, int32_t* y, int32_t* z, int32_t* heading, int32_t* pitch) const {
  if (x) *x = cx_ + static_cast<int32_t>(radius_ * TableSin(angle_));
  if (z) *z = cz_ + static_cast<int32_t>(radius_ * TableCos(angle_));
  if (y) *y = cy_ - height_;
  if (heading) *heading = angle_;
  if (pitch) *pitch = static_cast<int32_t>(pitch_);
}
