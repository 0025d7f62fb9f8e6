/*
 * Keeps followers in their places behind a leading unit. The leader's record and each member point
 * at each other; Add and Remove change both ends together, so either side may be destroyed first.
 * Every tick Step asks the record for the member's place, then searches a route, steers straight
 * or copies the leader. The atPlace and needsSearch flags carry that choice from one tick to the
 * next.
 */
#include "game/ai/formation.h"

#include <algorithm>

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/behavior.h"
#include "game/ai/motion.h"
#include "game/ai/search_agent.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"

FormationLeader::FormationLeader(AiObject* leaderUnit, SearchAgent* searchAgent)
    : leaderId(leaderUnit ? leaderUnit->ObjectId() : 0), leader(leaderUnit), agent(searchAgent) {}

FormationLeader::~FormationLeader() {
  for (FormationMember* m : members) {
    if (m) Remove(*m);
  }
}

// The member must be in no other record: its old link is overwritten here without telling the old
// record. Slots count from 1 because 0 means outside a formation.
bool FormationLeader::Add(FormationMember& member) {
  for (int i = 0; i < kFormationSlots; ++i) {
    if (members[i]) continue;
    members[i] = &member;
    member.leaderRecord = this;
    member.slot = i + 1;
    return true;
  }
  return false;
}

// The other members keep their slots, so nobody changes place; the gap goes to the next Add. A
// member of another record is left untouched.
void FormationLeader::Remove(FormationMember& member) {
  for (FormationMember*& m : members) {
    if (m != &member) continue;
    m = nullptr;
    member.leaderRecord = nullptr;
    member.slot = 0;
  }
}

void FormationLeader::RemoveId(int32_t unitId) {
  for (FormationMember* m : members) {
    if (m && m->unitId == unitId) Remove(*m);
  }
}

FormationMember* FormationLeader::TakeFirst() {
  for (FormationMember* m : members) {
    if (!m) continue;
    Remove(*m);
    return m;
  }
  return nullptr;
}

void FormationLeader::TakeAll(FormationLeader& other) {
  // The other record must not be this one: the member taken would go straight back in and the loop
  // would never end. Members get new slots here, so places can change.
  while (FormationMember* m = other.TakeFirst()) {
    if (!Add(*m)) break;  // a full record keeps no more
  }
}

void FormationLeader::RelayAction(int32_t action) const {
  for (const FormationMember* m : members) {
    if (m && m->followsActions && m->unit) SendToObject(m->unit->Handle(), MSG_ACTION, action);
  }
}

int FormationLeader::MemberCount() const {
  int n = 0;
  for (const FormationMember* m : members) n += m != nullptr;
  return n;
}

Vec3i FormationLeader::PlaceOf(const FormationMember& member, int32_t now,
                               bool* leaderFiredRecently) const {
  // A fresh record starts with its last shot at -1800, so at tick 0 the difference is 1800 and the
  // answer is false.
  if (leaderFiredRecently) *leaderFiredRecently = now - lastShotTick < kLeaderFiredWindow;
  if (!leader) return member.place;
  const bool walker = member.unit && member.unit->Kind() == E_QUARNPOD;
  return FormationPlace(leader->Position(), leader->AimHeading(), member.slot, walker);
}

Vec3i FormationPlace(const Vec3i& at, int32_t heading, int32_t slot, bool walkerMember) {
  int32_t angle = 0;
  int32_t distance = 0;
  // A full turn is 4096, so 2048 is straight behind. Odd walker slots stand 288 to one side of
  // that and even ones 288 to the other, in pairs: slots 1 and 2 at 900, 3 and 4 at 1800. Other
  // units line up at 3000, 5000 and so on.
  if (walkerMember) {
    angle = heading + (slot % 2 == 1 ? 2336 : 1760);
    distance = (slot - 1) / 2 * 900 + 900;
  } else {
    angle = heading + 2048;
    distance = slot * 2000 + 1000;
  }
  angle &= 0xFFF;
  return Vec3i{AddSin(static_cast<float>(at.x), static_cast<float>(distance), angle), at.y,
               AddCos(static_cast<float>(at.z), static_cast<float>(distance), angle)};
}

FormationMember::FormationMember(AiObject* unitObject, SearchAgent* searchAgent,
                                 Motion* ownerMotion)
    : motion(ownerMotion),
      unit(unitObject),
      agent(searchAgent),
      unitId(unitObject ? unitObject->ObjectId() : 0) {}

void FormationMember::Step() {
  auto* body = dynamic_cast<GameObject*>(unit);
  if (!leaderRecord || !body) return;
  const AiObject* leader = leaderRecord->leader;
  place = leaderRecord->PlaceOf(*this, TheAiWorld().GameTick(), &leaderFiredRecently);
  const bool leaderMoves = leader && leader->Speed() != 0;
  const Behavior* behavior = motion ? motion->behavior() : nullptr;
  const int32_t normalSpeed = behavior ? behavior->Personality(PT_TRAVEL) : body->GetMaxSpeed();

  const int32_t b = body->position.DistanceXZ(place);
  lastDistance = b;
  // Once at its place, a member stays so while the leader stands still, even at 450 units; when
  // the leader moves, only the 400 radius counts.
  atPlace = b <= kAtPlaceRadius || (atPlace && !leaderMoves);
  if (!atPlace && needsSearch) {
    body->SetTravel(normalSpeed);
    if (agent) {
      agent->GoTo(kFormationSearchKey, &place, true);
      if (agent->completed()) {
        agent->ClearCompleted();
        needsSearch = false;
        mover.ClearStuck();
      }
    } else {
      needsSearch = false;  // nothing to search with: steer straight
    }
  } else if (!atPlace) {
    const bool near = b < kKeepUpRange;
    if (near) {
      // The leader's speed may be negative, hence the absolute value. At 3000 units behind a
      // leader doing 100 the member travels at 125.
      int32_t speed = leader ? std::abs(leader->Speed()) : 0;
      if (b > kCatchUpRange) speed += speed / 4;
      body->SetTravel(std::max(speed, kSlowestFollowSpeed));
    } else {
      body->SetTravel(normalSpeed);
    }
    int32_t left = 0;
    const bool arrived = mover.MoveTo(*body, place, &left, kPlaceArriveRadius, near);
    if ((left >= kPlaceArriveRadius && mover.stuck()) || arrived) {
      // Here b is the distance before this tick's move. A member stuck closer than 6001 settles
      // where it is instead of searching again.
      if (b < kSearchBeyond) {
        atPlace = true;
      } else {
        needsSearch = true;
      }
    }
  }
  // Not an else branch, so a member that has just settled above copies the leader in the same
  // tick.
  if (atPlace) {
    if (const auto* leaderBody = dynamic_cast<const GameObject*>(leader)) {
      body->TurnTo(leaderBody->heading);
      body->SetSpeed(leaderBody->speed);
    }
    needsSearch = false;
    mover.ClearStuck();
  }
}

FormationMember::~FormationMember() {
  if (leaderRecord) leaderRecord->Remove(*this);
}
