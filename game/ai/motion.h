// Movement of a unit: it follows a script path, keeps formation behind a leader, stands and
// looks around, goes to a commanded position through the path search, and hands control to
// the engagement logic when the unit fights. Its tick answers the unit's state.
#pragma once
#include <cstdint>
#include <memory>

#include "game/ai/formation.h"
#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

class AiObject;
class Behavior;
class Engage;
class FireControl;
class GameObject;
class PathFollow;
class SearchAgent;

// The commanded activity and the state a tick reports share one numbering.
enum MotionMode : int32_t {
  M_ENGAGED = 0,
  M_PATHFOLLOW = 1,
  M_FORMATION = 2,
  M_STOPPED = 3,
  M_GOPOSITION = 4,
  M_JUMPING = 5,  // state only: the unit is in the air
};

// The state names shown to the player.
const char* MotionStateName(int32_t state);


class Motion {
 public:
  explicit Motion(AiObject* owner);
  ~Motion();
  Motion(const Motion&) = delete;
  Motion& operator=(const Motion&) = delete;

  void SetBehavior(Behavior* behavior) { behavior_ = behavior; }
  void SetEngage(Engage* engage) { engage_ = engage; }
  void SetFireControl(FireControl* fireControl) { fireControl_ = fireControl; }
  Behavior* behavior() const { return behavior_; }
  Engage* engage() const { return engage_; }
  FireControl* fireControl() const { return fireControl_; }

  // One AI tick; the state it reached.
  int32_t Step();
  // After a shot of the unit: the leader record notes the tick.
  void NoteShot();
  intptr_t HandleMessage(const ObjectMessage& message);

  // A mode of 0 engages, 1 follows the path, 4 goes to the position; a non-zero mode
  // replaces the stored one.
  void GoPosition(int32_t mode, const Vec3i* position);
  // On lets the engagement be consulted at once; off leaves the engaged state.
  void SetEngageAllowed(int32_t on);
  void SetEngageHold(int32_t ticks);
  void SetWanderHeading(int32_t heading) { wanderHeading_ = heading; }
  // The point the unit travels to: the current path point, else its place in formation while
  // it defends or follows a leader that has been quiet.
  bool TargetPosition(Vec3i* out) const;
  // Joins the formation the record leads (null leaves it); a full record takes no member.
  void JoinFormation(FormationLeader* leader);
  void LeaveFormation() { member_.reset(); }
  // The leader record of this unit, made on first use.
  FormationLeader* LeaderRecord();
  // Hands this unit's path and followers to its first follower and frees both formation
  // records.
  void PassLeadership();
  // Takes over a leader's path (a copy, resumed at the point nearest this unit) and leads in
  // its place: follows the path on patrol.
  void InheritLeader(FormationLeader* leader, const PathFollow* leaderPath);

  PathFollow* GetPathFollow() const { return path_.get(); }
  // The path's current point counts as reached (the player's waypoint).
  void PathPointReached();
  void Command(const void* record) { lastCommand_ = record; }
  void Hook(intptr_t /*value*/) {}
  // The unit stops searching: its search agent goes (with its queue place and reservations).
  void ReleaseSearch();
  // The state name as a message from the unit.
  void Report() const;
  void Dump() const;

  int32_t mode() const { return mode_; }
  int32_t state() const { return state_; }
  int32_t lastGoMode() const { return lastGoMode_; }
  const Vec3i& targetPosition() const { return targetPosition_; }
  int32_t engageAllowed() const { return engageAllowed_; }
  int32_t wanderHeading() const { return wanderHeading_; }
  // The leader record this unit follows (null outside a formation or once it went).
  FormationLeader* formation() const { return member_ ? member_->leaderRecord : nullptr; }
  FormationMember* member() const { return member_.get(); }
  FormationLeader* leaderRecord() const { return leaderRecord_; }
  int32_t shotsNoted() const { return shotsNoted_; }
  int32_t messagesSeen() const { return messagesSeen_; }
  int32_t lastMessageCode() const { return lastMessageCode_; }
  SearchAgent* searchAgent() const { return agent_.get(); }
  bool simpleMover() const { return simpleMover_; }
  bool engaged() const { return engaged_; }
  bool weaponsOn() const { return weaponsOn_; }
  int32_t engageCountdown() const { return hold_.countdown; }

 private:
  struct EngageHold {
    int32_t countdown = 0;
    int32_t holdTicks = 0;
    int32_t reportDelay = 0;
  };

  bool InAir() const;
  void SetSpeed(int32_t speed);
  bool LeaderFiredRecently() const;
  bool ShouldConsultEngage();
  void EnterEngaged();
  void LeaveEngaged();
  void WeaponsOn();
  void WeaponsOff();
  void IdleTurn();
  void Say(const char* text) const;

  AiObject* owner_;
  GameObject* body_;  // the owner as a moving world object (null for one that cannot move)
  Behavior* behavior_ = nullptr;
  FireControl* fireControl_ = nullptr;
  Engage* engage_ = nullptr;
  std::unique_ptr<PathFollow> path_;
  std::unique_ptr<SearchAgent> agent_;
  std::unique_ptr<FormationMember> member_;  // this unit follows a leader
  FormationLeader* leaderRecord_ = nullptr;
  const void* lastCommand_ = nullptr;
  int32_t mode_ = M_STOPPED;
  int32_t state_ = M_STOPPED;
  int32_t lastGoMode_ = -1;
  Vec3i targetPosition_;
  Vec3i pathGivenAt_;
  int32_t wanderHeading_ = 0;
  bool pathCompletePending_ = false;
  bool simpleMover_ = false;
  bool weaponsOn_ = false;
  bool engaged_ = false;
  bool resumed_ = false;
  EngageHold hold_;
  int32_t idleCountdown_ = 0;
  int32_t stopCountdown_ = 0;
  int32_t engageAllowed_ = 1;
  int32_t shotsNoted_ = 0;
  int32_t messagesSeen_ = 0;
  int32_t lastMessageCode_ = -1;
};
