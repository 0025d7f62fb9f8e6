#include "game/ai/formation.h"

#include "game/ai/ai_object.h"
#include "game/kinds/kind_names.h"
#include "game/math/angles.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"

FormationLeader::FormationLeader(AiObject* leaderUnit, SearchAgent* searchAgent)
    : leaderId(leaderUnit ? leaderUnit->ObjectId() : 0), leader(leaderUnit), agent(searchAgent) {}

FormationLeader::~FormationLeader() {
  for (FormationMember* m : members) {
    if (m) Remove(*m);
  }
}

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
  if (leaderFiredRecently) *leaderFiredRecently = now - lastShotTick < kLeaderFiredWindow;
  if (!leader) return member.place;
  const bool walker = member.unit && member.unit->Kind() == E_QUARNPOD;
  return FormationPlace(leader->Position(), leader->AimHeading(), member.slot, walker);
}

Vec3i FormationPlace(const Vec3i& at, int32_t heading, int32_t slot, bool walkerMember) {
  int32_t angle = 0;
  int32_t distance = 0;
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

FormationMember::FormationMember(AiObject* unitObject, SearchAgent* searchAgent)
    : unit(unitObject), agent(searchAgent), unitId(unitObject ? unitObject->ObjectId() : 0) {}

FormationMember::~FormationMember() {
  if (leaderRecord) leaderRecord->Remove(*this);
}
