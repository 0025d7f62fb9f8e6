/*
 * Keeps the target and phantom bookkeeping of one weapon, while Step always returns false and so
 * never asks for a shot. Acquire starts a search, FirePhantoms fills the slot table, and
 * HandleMessage empties it as reports arrive, ending in a confirmed or dropped target. Step drops
 * a target whose phantoms stay unanswered too long. The ignore memory is a single id with the tick
 * at which it ends.
 */
#include "game/ai/fire_control_seam.h"

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/awareness.h"
#include "game/ai/engage_seam.h"
#include "game/ai/search_flags.h"
#include "game/ai/weapon_use.h"
#include "game/damage/damage_rules.h"
#include "game/kinds/kind_names.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/startup/fatal_stop.h"

namespace {

// The object is the pointer given to AllocHandle under MSG_FCONTROL, which is what makes this cast
// valid.
intptr_t FireControlHandler(void* object, const ObjectMessage& message) {
  return static_cast<FireControl*>(object)->HandleMessage(message);
}

int32_t Now() { return TheAiWorld().GameTick(); }

// The lobbed kinds whose phantoms fly at their entry's elevation.
bool IsLobbedKind(int32_t kind) {
  switch (kind) {
    case E_CLUSTER: case E_MORTAR: case E_GRENADE1: case E_ROLLER1: case E_PROTON:
    case E_CMORTAR: case E_MMORTAR: case E_TROCKET:
      return true;
    default:
      return false;
  }
}

}  // namespace

FireControl::FireControl(int32_t weaponKind, uint32_t allowedTargets, void* weaponData,
                         Awareness* awareness, AiObject* owner, void* scriptData, Engage* engage,
                         bool secondary)
    : weaponKind_(weaponKind),
      allowedTargets_(allowedTargets),
      weaponData_(weaponData),
      awareness_(awareness),
      owner_(owner),
      scriptData_(scriptData),
      engage_(engage),
      secondary_(secondary) {
  // One handler serves all instances, so it is registered only when another or none is in place.
  if (MessageHandlerFor(MSG_FCONTROL) != &FireControlHandler) {
    RegisterMessageHandler(MSG_FCONTROL, &FireControlHandler);
  }
  handle_ = AllocHandle(MSG_FCONTROL, this);
  userControl_ = owner_ && owner_->IsLocalPlayer() && !secondary_;
}

FireControl::~FireControl() {
  ClearPhantoms();
  // The handle must not outlive the object it leads to.
  if (handle_ >= 0) FreeHandle(handle_);
}

void FireControl::Acquire(int32_t targetId) {
  targetId_ = targetId;
  // Four misses bring this to 0 and the fifth, below 0, drops the target when there is no
  // engagement.
  missBudget_ = 4;
  searching_ = true;
}

bool FireControl::IsIgnored(int32_t id) const {
  // The id is ignored up to, but not including, ignoredUntil_. Only the last dropped id is held,
  // so a second drop ends the ignore of the first.
  return id >= 0 && id == ignoredId_ && Now() < ignoredUntil_;
}

void FireControl::DropTarget() {
  if (targetId_ != -1) {
    // A forced target may be taken again at once, so it is not remembered. The id has to be read
    // before it is reset below.
    const bool forced = awareness_ && awareness_->forcedTarget() == targetId_;
    if (!forced) {
      ignoredId_ = targetId_;
      ignoredUntil_ = Now() + kDroppedTargetIgnore;
    }
  }
  targetId_ = -1;
  searching_ = true;
  ClearPhantoms();
}

// The projectiles themselves are not touched; a report arriving later finds a count of 0 and is
// only logged.
void FireControl::ClearPhantoms() {
  for (intptr_t& p : phantoms_) p = 0;
  phantomCount_ = 0;
}

bool FireControl::SpawnPhantom(int32_t subKind, int32_t pitch, int32_t targetId) {
  int free = -1;
  for (int i = 0; i < kPhantomSlots && free < 0; ++i) {
    if (phantoms_[i] == 0) free = i;
  }
  if (free < 0) return false;  // a full table drops the phantom
  ShotRequest shot;
  shot.kind = E_B1FLASH;
  shot.subKind = subKind;
  if (owner_) {
    shot.ownerId = owner_->ObjectId();
    shot.from = owner_->Position();
    shot.team = owner_->Team();
  }
  shot.heading = aimHeading_;
  // An added elevation can pass a full turn, and the mask wraps it: 4000 + 200 = 4200 becomes 104.
  shot.pitch = pitch & 0xFFF;
  int32_t rate = 0;
  GetWeaponParams(subKind, owner_ ? owner_->StatusFlags() : 0, &rate, &shot.speed,
                  owner_ ? owner_->Kind() : 0, 0);
  shot.target = targetId;
  if (subKind == E_TROCKET) {
    // The id shares the word with the phantom flag, so a negative one, whose high bits are set, is
    // replaced by 0.
    shot.flags = kPhantomShotFlag | (targetId > 0 ? targetId : 0);
  } else {
    shot.flags = kPhantomShotFlag | (owner_ && (owner_->StatusFlags() & 4) ? 2 : 0);
  }
  const intptr_t projectile = TheAiWorld().SpawnShot(shot, handle_);
  // A failed spawn takes no slot and does not raise the count, so no answer is awaited for it.
  if (projectile == 0) return false;
  phantoms_[free] = projectile;
  ++phantomCount_;
  lastPhantomTick_ = Now();
  return true;
}

void FireControl::FirePhantoms(const WeaponUse* weapons) {
  if (!engage_ || !weapons) {
    SpawnPhantom(weaponKind_, aimPitch_, targetId_);
    return;
  }
  // All direct entries share one pitch, so the first stands for the rest; lobbed ones are tested
  // one by one at their own elevation.
  bool directFired = false;
  for (int i = 0; i < weapons->count(); ++i) {
    const WeaponEntry& e = weapons->entry(i);
    if (IsLobbedKind(e.kind)) {
      SpawnPhantom(e.kind, aimPitch_ + e.elevation, targetId_);
    } else if (!directFired) {
      directFired = true;
      SpawnPhantom(e.kind, aimPitch_, targetId_);
    }
  }
}

bool FireControl::ForgetPhantom(intptr_t projectile) {
  // Zero marks free slots; letting it through would match one and lower the count wrongly.
  if (projectile == 0) return false;
  for (intptr_t& p : phantoms_) {
    if (p != projectile) continue;
    p = 0;
    --phantomCount_;
    return true;
  }
  return false;
}

void FireControl::PhantomsConfirmed() {
  // The engagement must also take a weapon, or the hit does not confirm the target.
  if (!engage_ || engage_->TakeWeapon()) {
    searching_ = false;  // a phantom hit: the target is confirmed
  } else {
    DropTarget();
  }
}

bool FireControl::Step() {
  if (!active_) return false;
  if (holdCountdown_ > 0) {
    --holdCountdown_;
    return false;
  }
  targetInFocus_ = false;
  // Without this limit a lost report would leave the search waiting, since only answers lower the
  // count.
  if (searching_ && phantomCount_ > 0 && Now() - lastPhantomTick_ >= kPhantomTimeout) {
    LogPrint("Never got answer back from phantom bullets!!");
    DropTarget();
  }
  return false;
}

void FireControl::SetActive(bool on) {
  active_ = on;
  if (on) targetInFocus_ = false;  // switching on drops the target
}

void FireControl::SetAllowedTargets(uint32_t flags) {
  // Kinds and teams are replaced separately: a word with team bits alone keeps the kinds, and 0
  // changes nothing.
  if (flags & kKindSearchBits) {
    allowedTargets_ = (allowedTargets_ & kTeamSearchBits) | (flags & kKindSearchBits);
  }
  if (flags & kTeamSearchBits) {
    allowedTargets_ = (allowedTargets_ & kKindSearchBits) | (flags & kTeamSearchBits);
  }
}

intptr_t FireControl::HandleMessage(const ObjectMessage& message) {
  if (message.code == MSG_OBJECTGONE) ++objectGone_;
  // Under user control no phantom report is handled; only the count above still runs.
  if (userControl_) return 0;
  int32_t code = message.code;
  if (code != MSG_BHIT && code != MSG_BMISS && code != MSG_BGONE) return 0;
  if (code == MSG_BGONE) {
    for (intptr_t p : phantoms_) {
      if (p != 0 && p == message.arg(1)) {
        LogPrint("He's not gone!!\n");
        // Answers 1 while the projectile is still in the table; its slot stays taken.
        return 1;
      }
    }
    return 0;
  }
  if (engage_) engage_->HandleMessage(message);
  // The projectile layout: MSG_BHIT (kind, hit id, damage, detail, start, projectile),
  // MSG_BMISS (kind, impact point, projectile).
  const intptr_t projectile = code == MSG_BHIT ? message.arg(6) : message.arg(3);
  // Done after the engagement has seen the real code. Without one, only a hit on targetId_ itself
  // counts as a hit.
  if (!engage_ && code == MSG_BHIT && message.arg(2) != targetId_) code = MSG_BMISS;
  // The table is searched as well, so a phantom counts as one if either the world or the table
  // knows it.
  const bool phantom = TheAiWorld().IsPhantomShot(projectile) || [&] {
    for (intptr_t p : phantoms_) {
      if (p != 0 && p == projectile) return true;
    }
    return false;
  }();
  if (phantom && phantomCount_ == 0) {
    LogPrint("Got unexpected phantom bullet!");
  } else if (phantom) {
    if (!ForgetPhantom(projectile)) {
      LogPrint("Got a phantom bullet reported back that we didn't know about!!!\n");
    }
    // Earlier reports only free their slots; the one that empties the table decides between
    // confirming and dropping.
    if (phantomCount_ == 0) {
      if (code == MSG_BHIT) {
        PhantomsConfirmed();
      } else if (engage_ && engage_->TakeWeapon()) {
        searching_ = false;
      } else {
        DropTarget();
      }
    }
  } else if (code == MSG_BMISS) {
    if (--missBudget_ < 0 && !engage_) DropTarget();
  }
  // Tests the changed code, so a hit on something else does not refill the budget.
  if (code == MSG_BHIT) missBudget_ = 4;
  // With no phantom out and no weapon chosen by the engagement, the target is dropped.
  if (engage_ && phantomCount_ == 0 && searching_) DropTarget();
  return 0;
}
