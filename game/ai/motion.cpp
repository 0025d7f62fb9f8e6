/*
 * Runs a unit's movement one tick at a time. Commands and messages set a stored mode, and Step
 * turns it into path following, formation keeping, travel to a point or standing, after giving the
 * engagement logic its chance to take the tick. Fighting does not replace the stored mode, so the
 * earlier activity can carry on afterwards. The path, search agent and formation membership are
 * owned here, while behavior, engagement and fire control are borrowed and may be null. Leader
 * records tie units together: a leader's shots let its followers consult their own engagement.
 */
#include "game/ai/motion.h"

#include <cstdlib>

#include "game/ai/ai_debug.h"
#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/behavior.h"
#include "game/ai/engage.h"
#include "game/ai/fire_control.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_agent.h"
#include "game/object/message_codes.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/point_list.h"
#include "inc/math/random.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

// Indexed by MotionMode, so the order and number of names must match the enum up to M_JUMPING.
constexpr const char* kStateNames[] = {"Engaged", "Following path", "In formation", "Stopped", "Go position.",
                                       "Jumping"};
constexpr int32_t kQuietAfterShot = 1800;   // a leader that fired within this keeps followers engaged
constexpr int32_t kStandRecheck = 300;
constexpr int32_t kFollowRecheck = 4;
constexpr int32_t kAfterEngage = 120;
constexpr int32_t kEngageReportDelay = 30;
constexpr int32_t kEngageModeReportDelay = 900;
constexpr int32_t kWanderTurnRate = 4;
constexpr int32_t kStopCountdown = 120;
constexpr int32_t kIdleTurnRates[6] = {32, 64, 40, 48, 72, 80};
constexpr const char* kRule = "**********************************************************************\n";

bool IsSimpleMoverKind(int32_t kind) {
  return kind == E_RAVEN || kind == E_SPACESHIP || kind == E_AFREIGHT || kind == E_DROPSHIP;
}

}  // namespace

const char* MotionStateName(int32_t state) {
  return state >= 0 && state <= M_JUMPING ? kStateNames[state] : "";
}

Motion::Motion(AiObject* owner) : owner_(owner), body_(dynamic_cast<GameObject*>(owner)) {
  if (body_) agent_ = std::make_unique<SearchAgent>(body_);
  if (owner) {
    simpleMover_ = IsSimpleMoverKind(owner->Kind()) || (owner->Kind() == E_QUARNPOD && owner->IsLocalPlayer()) ||
                   (owner->Kind() == E_QUARNPOD && Multiplayer);
  }
  GoPosition(M_STOPPED, nullptr);
  // The call above stored M_STOPPED here; -1 again means that no command has come yet.
  lastGoMode_ = -1;
}

// The leader record is the one raw pointer this class owns.
Motion::~Motion() { delete leaderRecord_; }

void Motion::ReleaseSearch() { agent_.reset(); }

bool Motion::InAir() const {
  const auto* pod = dynamic_cast<const PodObject*>(body_);
  return pod && pod->airborne;
}

void Motion::SetSpeed(int32_t speed) {
  if (body_) body_->SetSpeed(speed);
}

void Motion::Say(const char* text) const { ShowIncomingText(owner_ ? owner_->ObjectId() : -1, text); }

void Motion::GoPosition(int32_t mode, const Vec3i* position) {
  lastGoMode_ = mode;
  // Mode 0 leaves mode_ alone, so the unit has an activity to return to after the fight.
  if (mode != 0) mode_ = mode;
  switch (mode) {
    case M_ENGAGED:
      hold_.countdown = 0;
      hold_.reportDelay = kEngageModeReportDelay;
      LeaveFormation();
      break;
    case M_PATHFOLLOW:
      if (behavior_ && owner_) owner_->SetTravel(behavior_->Personality(PT_TRAVEL));
      break;
    case M_GOPOSITION:
      // Without a position the former target stays in force.
      if (position) targetPosition_ = *position;
      if (agent_) LeaveFormation();
      if (body_) {
        LogPrint("******* GO POSITION COMMAND **\n");
        LogPrint("My position %d,%d,%d\n", body_->position.x, body_->position.y, body_->position.z);
        LogPrint("Destination position %d,%d,%d\n", targetPosition_.x, targetPosition_.y, targetPosition_.z);
        LogPrint("*******************************\n");
      }
      break;
    default:
      break;
  }
}

void Motion::SetEngageAllowed(int32_t on) {
  engageAllowed_ = on;
  if (on) {
    hold_.countdown = 0;
  } else {
    LeaveEngaged();
  }
}

void Motion::SetEngageHold(int32_t ticks) {
  // While these ticks last, ShouldConsultEngage answers true, ahead of its countdown and the
  // behavior checks.
  hold_.holdTicks = ticks;
  WeaponsOn();
}

bool Motion::TargetPosition(Vec3i* out) const {
  if (path_ && path_->count() > 0) {
    *out = path_->current();
    return true;
  }
  if (!formation() || !behavior_) return false;
  const int32_t type = behavior_->type();
  // A defending or following unit has no travel point while a hold runs or its leader has fired
  // recently; out is then left untouched.
  if ((type != BT_DEFEND && type != BT_FOLLOW) || hold_.holdTicks > 0 || LeaderFiredRecently()) {
    return false;
  }
  *out = member_->place;
  return true;
}

void Motion::JoinFormation(FormationLeader* leader) {
  member_.reset();
  if (!leader) return;
  member_ = std::make_unique<FormationMember>(owner_, agent_.get(), this);
  leader->Add(*member_);  // a full record adds nothing: the member stays without a leader
}

FormationLeader* Motion::LeaderRecord() {
  if (!leaderRecord_) {
    leaderRecord_ = new FormationLeader(owner_, nullptr);
  }
  return leaderRecord_;
}

void Motion::PassLeadership() {
  // The first follower copies the path and takes over the remaining members, so both must still
  // exist during the call; the record is freed after it.
  if (leaderRecord_) {
    FormationMember* first = leaderRecord_->TakeFirst();
    if (first && first->motion) first->motion->InheritLeader(leaderRecord_, path_.get());
  }
  delete leaderRecord_;
  leaderRecord_ = nullptr;
  LeaveFormation();
}

void Motion::InheritLeader(FormationLeader* leader, const PathFollow* leaderPath) {
  LogPrint("Is inheriting from leader.\n");
  LeaveFormation();
  if (leaderPath && body_) {
    LogPrint("Leader has a path to inherit.\n");
    path_ = std::make_unique<PathFollow>(*leaderPath, body_->handle, body_);
    resumed_ = false;
    GoPosition(M_PATHFOLLOW, nullptr);
    path_->Resume();
    LogPrint("Following leader's path.\n");
  }
  FormationLeader* own = LeaderRecord();
  if (leader && leader != own) own->TakeAll(*leader);
  if (behavior_) behavior_->SetType(BT_PATROL, 0);
}

void Motion::NoteShot() {
  ++shotsNoted_;
  if (shotsNoted_ == 1 && owner_) AiDebugLine("AI: unit %d fired its first shot\n", owner_->ObjectId());
  // Noted just for a unit that already has a record; its followers read the tick in
  // LeaderFiredRecently.
  if (leaderRecord_) leaderRecord_->lastShotTick = TheAiWorld().GameTick();
}

void Motion::PathPointReached() {
  if (path_) path_->PointReached();
}

// For a shot at tick 5000 this holds up to tick 6799 and ends at 6800; without a leader it is
// false.
bool Motion::LeaderFiredRecently() const {
  const FormationLeader* leader = formation();
  return leader && TheAiWorld().GameTick() - leader->lastShotTick < kQuietAfterShot;
}

void Motion::WeaponsOn() {
  // The guard means that fire control and engagement are told of changes and not of each tick.
  if (weaponsOn_) return;
  weaponsOn_ = true;
  if (engage_) {
    if (fireControl_) fireControl_->SetActive(true);
    engage_->SetMayFire(true);
  }
}

void Motion::WeaponsOff() {
  if (!weaponsOn_) return;
  weaponsOn_ = false;
  if (engage_) {
    if (fireControl_) fireControl_->SetActive(false);
    engage_->SetMayFire(false);
  }
}

void Motion::EnterEngaged() {
  if (engaged_) return;
  if (behavior_) behavior_->Fortify(1);
  if (member_) member_->followsActions = false;
  WeaponsOn();
  engaged_ = true;
}

void Motion::LeaveEngaged() {
  // Step calls this on ticks without a fight too, so the guard keeps the countdown from being
  // reloaded each time.
  if (!engaged_) return;
  engaged_ = false;
  hold_.countdown = kAfterEngage;
  if (behavior_) behavior_->Fortify(2);
  if (path_ && !resumed_) {
    path_->Resume();
    resumed_ = true;
  }
  WeaponsOff();
}

// The hold wins over the countdown, and the countdown over the behavior checks. A follower of a
// quiet leader gets a countdown of 4: this call and the next four answer false, and the fifth
// after it looks at the leader again. Both counters run when Step gets as far as asking, so they
// stand still while the unit is in the air.
bool Motion::ShouldConsultEngage() {
  if (hold_.holdTicks > 0) {
    --hold_.holdTicks;
    return true;
  }
  if (hold_.countdown > 0) {
    --hold_.countdown;
    return false;
  }
  if (!member_) {
    // A unit outside a formation that stands or has no aggression is turned away again at each
    // recheck; while that lasts, a hold is what lets it fight.
    if ((behavior_ && behavior_->type() == BT_STAND) || (behavior_ && behavior_->Personality(PT_AGGRESSIVE) == 0)) {
      hold_.countdown = kStandRecheck;
      return false;
    }
  } else if (behavior_ && behavior_->type() == BT_FOLLOW && !LeaderFiredRecently()) {
    hold_.countdown = kFollowRecheck;
    return false;
  }
  return true;
}

void Motion::IdleTurn() {
  if (idleCountdown_ > 0) {
    --idleCountdown_;
    return;
  }
  if (body_) body_->turnRate = kIdleTurnRates[quarn::rand() % 6];
  // With a non-negative rand() the countdown starts between 30 and 149 ticks before another rate
  // is drawn.
  idleCountdown_ = quarn::rand() % 120 + 30;
}

int32_t Motion::Step() {
  // HandleMessage just sets the flag, and the path is destroyed here, between steps; a completion
  // message arriving from inside path_->Step would otherwise free the path while it runs.
  if (pathCompletePending_) {
    path_.reset();
    GoPosition(M_STOPPED, nullptr);
    pathCompletePending_ = false;
  }
  // Comes before the engagement, so a jump neither consults it nor changes the stored mode.
  if (InAir()) {
    SetSpeed(0);
    return state_ = M_JUMPING;
  }
  if (simpleMover_) {
    // Nothing to steer; the mode is reported so that a raven knows it flies a path.
    return state_ = mode_;
  }
  if (body_) body_->statusFlags &= ~1;  // the look-around bit

  if (engage_) {
    if (ShouldConsultEngage()) {
      WeaponsOn();
      // A refusal falls through to the stored mode with weapons still on, unless LeaveEngaged ends
      // a fight there and switches them off.
      if (engage_->Decide(mode_, agent_.get())) {
        EnterEngaged();
        hold_.reportDelay = kEngageReportDelay;
        return state_ = M_ENGAGED;
      }
    } else {
      WeaponsOff();
    }
  }

  switch (mode_) {
    case M_PATHFOLLOW:
      LeaveEngaged();
      if (path_) {
        if (behavior_ && owner_) owner_->SetTravel(behavior_->Personality(PT_TRAVEL));
        path_->Step(agent_.get());
      } else {
        SetSpeed(0);
      }
      return state_ = M_PATHFOLLOW;
    case M_FORMATION:
      LeaveEngaged();
      // A member that a full record did not take has no leader and stands still.
      if (member_ && member_->leaderRecord) {
        member_->Step();
      } else {
        SetSpeed(0);
      }
      return state_ = M_FORMATION;
    case M_GOPOSITION:
      LeaveEngaged();
      if (agent_) {
        if (behavior_ && owner_) owner_->SetTravel(behavior_->Personality(PT_TRAVEL));
        agent_->GoTo(M_GOPOSITION, &targetPosition_, false);
        // The mode changes to stopped now, yet this tick still reports M_GOPOSITION; M_STOPPED can
        // show from the next.
        if (agent_->completed()) {
          agent_->ClearCompleted();
          Say("Reached position.");
          GoPosition(M_STOPPED, nullptr);
        }
      }
      return state_ = M_GOPOSITION;
    case M_STOPPED:
    default:
      LeaveEngaged();
      SetSpeed(0);
      if (body_) {
        bool facing = AngleDelta(body_->heading, wanderHeading_) == 0;
        if (!facing) {
          body_->turnRate = kWanderTurnRate;  // before the turn: this tick turns at that rate too
          facing = body_->TurnTo(wanderHeading_);
        }
        if (facing) {
          if (stopCountdown_ > 0) {
            --stopCountdown_;
          } else {
            IdleTurn();
            body_->statusFlags |= 1;
          }
        } else {
          // Reloaded on each tick that ends still turning, so looking around begins once the unit
          // has faced wanderHeading_ for 120 ticks. The counter starts at 0, so a new unit already
          // facing that way looks around at once.
          stopCountdown_ = kStopCountdown;
        }
      }
      return state_ = M_STOPPED;
  }
}

intptr_t Motion::HandleMessage(const ObjectMessage& message) {
  ++messagesSeen_;
  lastMessageCode_ = message.code;
  switch (message.code) {
    case MSG_COMPLETE:
      if (path_) pathCompletePending_ = true;
      break;
    case MSG_SETPATH: {
      const auto* points = message.pointerArg<const PointList>(1);
      if (!points || !body_) break;
      pathGivenAt_ = body_->position;
      LeaveFormation();
      path_ = std::make_unique<PathFollow>(body_->handle, body_, false);
      resumed_ = false;
      const bool reportsPoints = body_->isLocalPlayer || body_->kind == E_RAVEN;
      std::vector<Vec3i> list;
      // The points are copied, so the path does not depend on the message's list.
      for (int32_t i = 0; i < points->count; ++i) list.push_back(points->points[static_cast<size_t>(i)]);
      path_->SetPath(list, {}, reportsPoints ? body_->handle : 0, {});
      GoPosition(M_PATHFOLLOW, nullptr);
      break;
    }
    case MSG_OBJECTGONE:
      if (leaderRecord_) leaderRecord_->RemoveId(static_cast<int32_t>(message.arg(1)));
      break;
    default:
      break;
  }
  return 0;
}

void Motion::Report() const {
  if (owner_) Say(MotionStateName(state_));
}

void Motion::Dump() const {
  LogPrint("%s", kRule);
  LogPrint("Motion report:\n");
  // Printed apart from the mode, which keeps the activity underneath the fight.
  if (engaged_) LogPrint("Actively engaged in shootout.\n");
  switch (mode_) {
    case M_PATHFOLLOW:
      LogPrint("M_PATHFOLLOW : Actively following a scripted path.\n");
      if (path_) path_->Report();
      break;
    case M_FORMATION:
      LogPrint("M_FORMATION : Moving in formation relative to my leader.\n");
      break;
    case M_STOPPED:
      LogPrint("Motion suspended.\n");
      break;
    case M_GOPOSITION:
      LogPrint("M_GOPOSITION: Going to a programmed position.\n");
      break;
    default:
      break;
  }
  if (leaderRecord_) LogPrint("I am a leader among AI's\n");
  if (member_) LogPrint("I am in formation around my leader.\n");
  if (path_) LogPrint("I have a scripted path specfied.\n");
  LogPrint("%s", kRule);
}
