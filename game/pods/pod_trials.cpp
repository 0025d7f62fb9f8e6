// The walker's trial walks and jumps for the AI's path building, and its aim at the AI target.
#include "game/ai/ai_core.h"
#include "game/config/game_values.h"
#include "game/pods/pod_object.h"
#include "inc/math/angles.h"

namespace {

// Tests whether a walker can reach a point by running its real motion code, and turns its turret
// toward the AI's aim. A trial puts the walker at rest facing the goal, then steps UpdateMotion
// until it arrives or the steps run out. The walker itself is moved and stays where the trial
// ended.
constexpr int32_t kTrialSteps = 900;
constexpr int32_t kArrived = 100;

}  // namespace

void PodObject::AimAtAiTarget() {
  int32_t aimHeading = 0;
  int32_t aimPitch = 0;
  if (!ai || !ai->GetAim(&aimHeading, &aimPitch)) return;
  // The turret angle is relative to the body and wraps at 4096: aim 100 with heading 4000 gives
  // 196.
  AimTurretAt((aimHeading - heading) & 0xFFF);
  AimPitchAt(aimPitch);
}

bool PodObject::WalkTrialSteps(const Vec3i& goal, TrialOutcome* out) {
  int32_t left = position.DistanceXZ(goal);
  // A start already closer than 100 succeeds with no step run.
  for (int32_t step = 0; step < kTrialSteps && left >= kArrived; ++step) {
    speedController.TurnTo(HeadingTo(position, goal));
    SetDriveValue(256);
    UpdateMotion();
    ++out->steps;
    left = position.DistanceXZ(goal);
  }
  out->end = position;
  out->distanceLeft = left;
  return left < kArrived;
}

void PodObject::PlaceForTrial(const Vec3i& start, const Vec3i& goal) {
  position = previousPosition = start;
  airborne = 0;
  speed = 0;
  velocity = Vec3i{};
  speedController.SetSpeedNow(0);
  speedController.SetHeadingNow(HeadingTo(start, goal));
}

bool PodObject::TrialWalk(const Vec3i& start, const Vec3i& goal, TrialOutcome* out) {
  TrialOutcome outcome;
  PlaceForTrial(start, goal);
  const bool reached = WalkTrialSteps(goal, &outcome);
  if (out) *out = outcome;
  return reached;
}

bool PodObject::TrialJump(const Vec3i& start, const Vec3i& goal, TrialOutcome* out) {
  TrialOutcome outcome;
  PlaceForTrial(start, goal);
  StartJump(-Values.jump);
  // The jump and the walk after it each get 900 steps, so steps can reach 1800.
  for (int32_t step = 0; step < kTrialSteps && airborne; ++step) {
    UpdateMotion();
    ++outcome.steps;
  }
  outcome.landingDistance = position.DistanceXZ(goal);
  const bool reached = !airborne && WalkTrialSteps(goal, &outcome);
  // A walker still airborne skipped the walk, which otherwise fills these two.
  if (!reached) {
    outcome.end = position;
    outcome.distanceLeft = position.DistanceXZ(goal);
  }
  if (out) *out = outcome;
  return reached;
}
