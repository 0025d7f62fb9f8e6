/*
 * Steers a unit toward points and walks it through a list of them. SetPath stores the list and
 * advances to point 0; from then on Step makes one MoveTo call per tick toward the current point,
 * and a true result sends MSG_REACHED and moves to the next point, or sends MSG_COMPLETE at the
 * end of the list. When MoveTo has counted enough trouble to report the unit stuck, Step leaves
 * the steering to the search agent until the agent completes. With an external handle set, Step
 * steers nothing and the points go out as MSG_NEXTDEST instead.
 */
#include "game/ai/path_follow.h"

#include <algorithm>
#include <cstdlib>

#include "game/ai/ai_debug.h"
#include "game/ai/search_agent.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"
#include "inc/startup/fatal_stop.h"

namespace {
constexpr int32_t kPreciseRadius = 200;
constexpr int32_t kLooseRadius = 400;
constexpr int32_t kJumpRadius = 40;
constexpr int32_t kBackUpWithin = 300;      // nearer than this, a point behind is backed up to
constexpr int32_t kFullTurnGrace = 50;      // steps of full turning before slowing down
constexpr int32_t kSlowestWhileTurning = 5;
constexpr int32_t kCreepSpeed = 30;
constexpr int32_t kReachHeight = 400;
constexpr int32_t kStuckStep = 4;
constexpr int32_t kStuckLimit = 4;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Steering

void PathMover::AddStuck() {
  // One event brings the count to 4, which is not above the limit; the second brings it to 8 and
  // sets the flag. Progress in between does not lower the count, only ClearStuck or Clear does.
  stuckCount_ += kStuckStep;
  if (stuckCount_ > kStuckLimit) stuck_ = true;
}

bool PathMover::MoveTo(GameObject& owner, const Vec3i& point, int32_t* distance, int32_t arriveRadius,
                       bool precise) {
  const int32_t d = owner.position.DistanceXZ(point);
  if (distance) *distance = d;
  lastDistance_ = d;
  const int32_t travel = owner.Travel();
  int32_t s = std::min(travel, owner.GetMaxSpeed());

  int32_t b = HeadingTo(owner.position, point);
  // Angles run to 4096 a turn, so 1024 is a quarter. A near point further round than that is
  // backed up to: at distance 250 and 1500 off the heading, the target turns by 2048 and only 548
  // is left to turn.
  if (std::abs(AngleDelta(owner.heading, b)) <= 1024 || d >= kBackUpWithin) {
    direction_ = 1;
  } else {
    direction_ = -1;
    b += 2048;
  }
  const bool facing = owner.TurnTo(b);
  if (owner.motionController) {
    // A controller that keeps turning at its full rate slows the walker down.
    fullTurnSteps_ = facing ? 0 : fullTurnSteps_ + 1;
    if (fullTurnSteps_ > kFullTurnGrace) {
      s = std::max(kSlowestWhileTurning, s - (fullTurnSteps_ - kFullTurnGrace) / 10);
    }
  }

  if (facing) {
    // With a radius of 200 the unit travels at speed s from 400 outward, creeps between 200 and
    // 399 and stops nearer than 200.
    if (d >= 2 * arriveRadius) {
      owner.SetSpeed(s * direction_);
    } else if (d < arriveRadius && precise) {
      owner.speed = 0;
      owner.SetSpeed(0);
    } else {
      // The creeping speed keeps the direction of travel: a unit backing up to a point is
      // never driven forward away from it.
      owner.SetSpeed(d < arriveRadius ? 0 : kCreepSpeed * direction_);
    }
  } else if (precise) {
    owner.SetSpeed(0);
  } else {
    // A loose unit keeps moving while it turns, slower as it nears: 600 away gives 30, and travel
    // is the upper bound.
    owner.SetSpeed(std::min(travel, d / 20) * direction_);
  }

  // The flag is consumed here, so one block counts once.
  if (owner.blocked) {
    owner.blocked = 0;
    AddStuck();
  }
  // Being over or under the point, more than 400 apart in height, counts as trouble too; otherwise
  // a unit on the wrong level would stop there and never be reported stuck.
  if (d <= arriveRadius) {
    if (std::abs(owner.position.y - point.y) <= kReachHeight) return true;
    AddStuck();
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Following a list of points

PathFollow::PathFollow(ObjectHandle notify, GameObject* owner, bool precise)
    : notify_(notify), owner_(owner), precise_(precise), currentPrecise_(precise) {}

PathFollow::PathFollow(const PathFollow& other, ObjectHandle notify, GameObject* owner)
    : PathFollow(other) {
  notify_ = notify;
  owner_ = owner;
  mover_.Clear();
}

void PathFollow::SetPath(const std::vector<Vec3i>& points, const std::vector<int32_t>& jumpHeadings,
                         ObjectHandle external, const std::vector<int32_t>& radii) {
  points_ = points;
  jumpHeadings_ = jumpHeadings;
  // Padding or cutting to the number of points lets Advance and Step index this array with any
  // valid index_.
  jumpHeadings_.resize(points_.size(), kNoJumpHeading);
  radii_ = radii;
  // Advance increments first, so -1 lands on point 0. external_ must be set before that call,
  // which already sends the first MSG_NEXTDEST. An empty list completes at once.
  index_ = -1;
  external_ = external;
  turningToJump_ = false;
  retrying_ = false;
  Advance();
}

void PathFollow::Advance() {
  mover_.ClearStuck();
  ++index_;
  if (index_ >= count()) {
    index_ = 0;
    SendToObject(notify_, MSG_COMPLETE);
    return;
  }
  current_ = points_[static_cast<size_t>(index_)];
  currentPrecise_ = precise_;
  arriveRadius_ = precise_ ? kPreciseRadius : kLooseRadius;
  if (jumpHeadings_[static_cast<size_t>(index_)] != kNoJumpHeading) arriveRadius_ = kJumpRadius;
  if (external_) SendToObject(external_, MSG_NEXTDEST, current_.x, current_.y, current_.z, index_);
}

void PathFollow::PointReached() {
  if (points_.empty()) return;
  if (owner_) AiDebugLine("AI: unit %d reached point %d of %d\n", owner_->id, index_ + 1, count());
  SendToObject(notify_, MSG_REACHED, index_);
  Advance();
}

void PathFollow::Step(SearchAgent* agent) {
  ++steps_;
  if (external_ || points_.empty() || !owner_) return;
  GameObject& owner = *owner_;

  // The unit stands still until its heading matches exactly, then asks for the jump. The landing
  // is judged with the precise radius of 200 in place of the jump point's 40.
  if (turningToJump_) {
    const int32_t h = HeadingTo(owner.position, current_);
    owner.SetSpeed(0);
    owner.TurnTo(h);
    if (AngleDelta(owner.heading, h) == 0) {
      owner.RequestAction(kJumpAction);
      turningToJump_ = false;
      arriveRadius_ = kPreciseRadius;
      currentPrecise_ = true;
    }
    return;
  }

  bool reached = false;
  // While retrying the search agent steers; the point counts as reached only through it.
  if (!retrying_) {
    reached = mover_.MoveTo(owner, current_, nullptr, arriveRadius_, currentPrecise_);
  }

  if (reached) {
    mover_.ClearStuck();
    retrying_ = false;
    PointReached();
    // PointReached has already advanced, so index_ names the next point: a jump heading marks the
    // point to be jumped to, not the one jumped from.
    if (index_ < count() && jumpHeadings_[static_cast<size_t>(index_)] != kNoJumpHeading) {
      turningToJump_ = true;
      jumpHeading_ = jumpHeadings_[static_cast<size_t>(index_)];
    }
    return;
  }
  if (retrying_ && agent) {
    agent->GoTo(1, &current_, true);
    // The agent's completion does not report the point; it only gives the steering back, and the
    // next MoveTo decides whether the point is reached.
    if (agent->completed()) {
      agent->ClearCompleted();
      retrying_ = false;
    }
    return;
  }
  if (!retrying_ && agent && mover_.stuck()) {
    mover_.ClearStuck();
    retrying_ = true;
  }
}

void PathFollow::Resume() {
  if (!points_.empty() && owner_) {
    int64_t best = INT64_MAX;
    for (int32_t i = 0; i < count(); ++i) {
      // A strict comparison, so the lower index wins between equally near points.
      const int64_t d = points_[static_cast<size_t>(i)].DistanceSq16(owner_->position);
      if (d < best) {
        best = d;
        index_ = i;
      }
    }
    current_ = points_[static_cast<size_t>(index_)];
  }
  mover_.ClearStuck();
}

int32_t PathFollow::MovePoint(int32_t delta, Vec3i* point) {
  if (points_.empty()) return -1;
  index_ += delta;
  // Overshooting goes to the opposite end rather than counting on: with 5 points, index 4 plus 3
  // gives 0, and index 1 minus 3 gives 4.
  if (index_ < 0) index_ = count() - 1;
  if (index_ >= count()) index_ = 0;
  current_ = points_[static_cast<size_t>(index_)];
  if (point) *point = current_;
  return index_;
}

void PathFollow::Report() const {
  if (points_.empty()) {
    LogPrint("No current path set.\n");
    return;
  }
  LogPrint("Current: %d of %d\n", index_, count());
  LogPrint("Dest: (%d,%d,%d)\n", current_.x, current_.y, current_.z);
}

int32_t PathFollowMovePoint(PathFollow* path, int32_t delta, Vec3i* point) {
  return path ? path->MovePoint(delta, point) : -1;
}
