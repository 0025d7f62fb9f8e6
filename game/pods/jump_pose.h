// The walker's jump poses: per jump frame (0..59) the swing of the upper leg, the lower leg and
// the foot, and the body's lift, applied in place of the walk while a walker is airborne.
#pragma once
#include <cstdint>

struct HierObject;

constexpr int32_t kJumpFrames = 60;

struct JumpPoseTables {
  float upper[kJumpFrames];  // leg angles (4096 steps to the turn) once scaled
  float lower[kJumpFrames];
  float foot[kJumpFrames];
  float lift[kJumpFrames];   // the body rises by -22 x this
};

// The tables; the first walker built multiplies the three angle tables by 6 (once per run).
const JumpPoseTables& JumpPoses();
void ScaleJumpPosesOnce();
// Legs 5, 6, 7 (left) and 2, 3, 4 (right) take the frame's three angles; the body (part 1) is
// lifted by -22 x the frame's lift. Frames outside 0..59 do nothing.
void ApplyJumpPose(HierObject& model, int32_t frame);
