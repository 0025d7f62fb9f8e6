/*
 * Stores the orders, messages and shots a unit is told of without moving it; the tick only returns
 * the stored mode.
 */
#include "game/ai/motion_seam.h"

Motion::Motion(AiObject* owner) : owner_(owner) {}

Motion::~Motion() { delete leaderRecord_; }

int32_t Motion::Step() { return mode_; }

void Motion::NoteShot() { ++shotsNoted_; }

intptr_t Motion::HandleMessage(const ObjectMessage& message) {
  ++messagesSeen_;
  lastMessageCode_ = message.code;
  return 0;
}

void Motion::GoPosition(int32_t mode, const Vec3i* position) {
  lastGoMode_ = mode;
  // M_ENGAGED is 0, so an engage order drops the formation below but leaves mode_ and the result
  // of Step() unchanged.
  if (mode != 0) mode_ = mode;
  if (mode == M_ENGAGED) formation_ = nullptr;
  if (mode == M_GOPOSITION && position) targetPosition_ = *position;
}

FormationLeader* Motion::LeaderRecord() {
  if (!leaderRecord_) {
    leaderRecord_ = new FormationLeader;
    leaderRecord_->leader = owner_;
  }
  return leaderRecord_;
}

int32_t PathFollowMovePoint(PathFollow*, int32_t, Vec3i*) { return -1; }
