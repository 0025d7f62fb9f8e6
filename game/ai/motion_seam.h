// Movement of a unit: go-position, formations, path following and the hand-over to the
// engagement logic.
#pragma once
#include <cstdint>

#include "game/math/vec3i.h"
#include "game/object/object_message.h"

class AiObject;
class Behavior;
class Engage;
class FireControl;
struct PathFollow;

// Path following is not built yet: moves a path's current point index by delta (wrapping),
// writes that point and returns the index; -1 while no path exists.
int32_t PathFollowMovePoint(PathFollow* path, int32_t delta, Vec3i* point);

// The commanded activity (and the state that a tick reports).
enum MotionMode : int32_t {
  M_ENGAGED = 0,
  M_PATHFOLLOW = 1,
  M_FORMATION = 2,
  M_STOPPED = 3,
  M_GOPOSITION = 4,
};

// The record that a formation's leader keeps for its followers.
struct FormationLeader {
  AiObject* leader = nullptr;
  int32_t lastShotTick = 0;
};

// Not built yet: Motion keeps what it is told (mode, position, engagement switch, wander
// heading, formation) and its tick reports the mode.
class Motion {
 public:
  explicit Motion(AiObject* owner);
  ~Motion();

  void SetBehavior(Behavior* behavior) { behavior_ = behavior; }
  void SetEngage(Engage* engage) { engage_ = engage; }
  void SetFireControl(FireControl* fireControl) { fireControl_ = fireControl; }
  Behavior* behavior() const { return behavior_; }
  Engage* engage() const { return engage_; }
  FireControl* fireControl() const { return fireControl_; }

  // One tick; the state it reached.
  int32_t Step();
  // After a shot of the unit.
  void NoteShot();
  intptr_t HandleMessage(const ObjectMessage& message);

  // A mode of 0 does not replace the stored mode; mode 4 goes to the position.
  void GoPosition(int32_t mode, const Vec3i* position);
  void SetEngageAllowed(int32_t on) { engageAllowed_ = on; }
  void SetWanderHeading(int32_t heading) { wanderHeading_ = heading; }
  // Joins the formation the record leads (null leaves it).
  void JoinFormation(FormationLeader* leader) { formation_ = leader; }
  void LeaveFormation() { formation_ = nullptr; }
  // The leader record of this unit, made on first use.
  FormationLeader* LeaderRecord();

  PathFollow* GetPathFollow() const { return nullptr; }
  void PathPointReached() { pendingStep_ = false; }
  void Command(const void* record) { lastCommand_ = record; }
  void Hook(intptr_t /*value*/) {}
  void ReleaseSearch() {}
  void Report() const {}

  int32_t mode() const { return mode_; }
  int32_t lastGoMode() const { return lastGoMode_; }
  const Vec3i& targetPosition() const { return targetPosition_; }
  int32_t engageAllowed() const { return engageAllowed_; }
  int32_t wanderHeading() const { return wanderHeading_; }
  FormationLeader* formation() const { return formation_; }
  int32_t shotsNoted() const { return shotsNoted_; }
  int32_t messagesSeen() const { return messagesSeen_; }
  int32_t lastMessageCode() const { return lastMessageCode_; }

 private:
  AiObject* owner_;
  Behavior* behavior_ = nullptr;
  Engage* engage_ = nullptr;
  FireControl* fireControl_ = nullptr;
  FormationLeader* formation_ = nullptr;
  FormationLeader* leaderRecord_ = nullptr;
  const void* lastCommand_ = nullptr;
  int32_t mode_ = M_STOPPED;
  int32_t lastGoMode_ = -1;
  Vec3i targetPosition_;
  int32_t engageAllowed_ = 1;
  int32_t wanderHeading_ = 0;
  int32_t shotsNoted_ = 0;
  int32_t messagesSeen_ = 0;
  int32_t lastMessageCode_ = -1;
  bool pendingStep_ = false;
};
