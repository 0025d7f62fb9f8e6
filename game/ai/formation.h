// Formations: a leader with up to 16 followers, each keeping its place behind the leader.
#pragma once
#include <cstdint>

#include "inc/math/vec3i.h"

#include "game/ai/path_follow.h"

class AiObject;
class Motion;
class SearchAgent;
struct FormationMember;

constexpr int kFormationSlots = 16;
// A leader that shot within this many ticks has "fired recently".
constexpr int32_t kLeaderFiredWindow = 1800;

// The record a leading unit keeps for its followers.
struct FormationLeader {
  FormationLeader() = default;
  FormationLeader(AiObject* leaderUnit, SearchAgent* searchAgent);
  // Members outlive a record that goes (a leader destroyed): they are let go, so none keeps a
  // pointer to it.
  ~FormationLeader();
  FormationLeader(const FormationLeader&) = delete;
  FormationLeader& operator=(const FormationLeader&) = delete;

  // First free slot; the member learns the record and its slot (1..16). False when full.
  bool Add(FormationMember& member);
  void Remove(FormationMember& member);
  void RemoveId(int32_t unitId);
  FormationMember* TakeFirst();
  // Moves every member of the other record over.
  void TakeAll(FormationLeader& other);
  // Every member that follows actions sends MSG_ACTION(action) to its unit.
  void RelayAction(int32_t action) const;
  // The member's place behind the leader at the tick now.
  Vec3i PlaceOf(const FormationMember& member, int32_t now, bool* leaderFiredRecently) const;
  int MemberCount() const;

  FormationMember* members[kFormationSlots] = {};
  int32_t leaderId = 0;
  AiObject* leader = nullptr;
  SearchAgent* agent = nullptr;
  int32_t lastShotTick = -kLeaderFiredWindow;
};

// Formation steering.
constexpr int32_t kAtPlaceRadius = 400;
constexpr int32_t kPlaceArriveRadius = 100;
constexpr int32_t kKeepUpRange = 4000;      // within it the member matches the leader's speed
constexpr int32_t kCatchUpRange = 2000;     // beyond it a quarter more
constexpr int32_t kSlowestFollowSpeed = 60;
constexpr int32_t kSearchBeyond = 6001;     // a place this far or farther is searched for
constexpr int32_t kFormationSearchKey = 2;

// The record a follower keeps of its place; it leaves its leader's record when destroyed.
struct FormationMember {
  FormationMember(AiObject* unitObject, SearchAgent* searchAgent, Motion* ownerMotion = nullptr);
  ~FormationMember();
  FormationMember(const FormationMember&) = delete;
  FormationMember& operator=(const FormationMember&) = delete;

  // One tick of keeping the place behind the leader (the Motion's formation mode).
  void Step();

  Motion* motion = nullptr;
  AiObject* unit = nullptr;
  SearchAgent* agent = nullptr;
  int32_t unitId = 0;
  FormationLeader* leaderRecord = nullptr;
  int32_t slot = 0;  // 1..16, 0 outside a formation
  Vec3i place;
  bool atPlace = false;
  bool needsSearch = false;
  bool followsActions = false;
  bool leaderFiredRecently = false;
  int32_t lastDistance = 0;
  PathMover mover;  // the steering toward the place
};

// The place of slot n behind a leader at position at with heading h: a V of walkers opening
// backward, a single file of other units.
Vec3i FormationPlace(const Vec3i& at, int32_t heading, int32_t slot, bool walkerMember);
