#include "game/pods/jump_pose.h"

#include <cmath>

#include "obj3d/hier_object.h"

namespace {

// The crouch of each frame, 0 (legs straight) to 1 (deepest): the take-off crouch (frames
// 0-11), the push and tuck of the rise (12-32), the legs reaching down while falling (33-47)
// and the landing's give (48-59).
float Crouch(int f) {
  if (f < 12) return float(f) / 11.0f;
  if (f <= 32) return 1.0f - 0.7f * float(f - 12) / 20.0f;
  if (f <= 47) return 0.3f - 0.3f * float(f - 33) / 14.0f;
  return std::sin(3.14159265f * float(f - 48) / 11.0f);
}

JumpPoseTables MakeTables() {
  JumpPoseTables t{};
  for (int f = 0; f < kJumpFrames; ++f) {
    const float c = Crouch(f);
    t.upper[f] = -40 * c;
    t.lower[f] = 80 * c;
    t.foot[f] = -40 * c;
    t.lift[f] = -4 * c;  // a crouch lowers the body
  }
  return t;
}

JumpPoseTables tables = MakeTables();
bool scaled = false;

}  // namespace

const JumpPoseTables& JumpPoses() { return tables; }

void ScaleJumpPosesOnce() {
  if (scaled) return;
  scaled = true;
  for (int f = 0; f < kJumpFrames; ++f) {
    tables.upper[f] *= 6;
    tables.lower[f] *= 6;
    tables.foot[f] *= 6;
  }
}

void ApplyJumpPose(HierObject& model, int32_t frame) {
  if (frame < 0 || frame >= kJumpFrames) return;
  const float* angles[3] = {tables.upper, tables.lower, tables.foot};
  static constexpr int32_t kLeft[3] = {5, 6, 7}, kRight[3] = {2, 3, 4};
  for (int j = 0; j < 3; ++j) {
    const int32_t a = int32_t(std::lround(angles[j][frame]));
    model.SetPartAngles(kLeft[j], a, 0, 0);
    model.SetPartAngles(kRight[j], a, 0, 0);
  }
  model.SetPartOffset(1, 0, -22 * tables.lift[frame], 0);
}
