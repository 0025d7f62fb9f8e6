/*
 * Picks an enemy for a computer-driven walker, picks a weapon that can hit it, and steers the
 * walker while it fights. ChooseTarget selects a contact and leaves a weapon choice pending; test
 * shots reported through HandleMessage mark weapons usable or not, and TakeWeapon then adopts one
 * and sets the ranges. Decide runs the movement per tick, with back-off and jumping ahead of
 * TacticalStep. Damage messages feed the stress and damage counters those steps read. Losing the
 * target goes through Reset, which deselects it and puts it in the ignore set for a while.
 */
#include "game/ai/engage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/ai/ai_core.h"
#include "game/ai/ai_debug.h"
#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/fire_control.h"
#include "game/ai/motion.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_agent.h"
#include "game/ai/weapon_use.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_object.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/fatal_stop.h"

namespace {

constexpr int32_t kResetHold = 120;
constexpr int32_t kLostHold = 600;
constexpr int32_t kDamageHold = 600;
constexpr int32_t kHoldingTimer = 450;
constexpr int32_t kRetaliatePeriod = 240;
constexpr int32_t kRetaliateTicks = 1200;
// The count is refilled by a hit and tested after decrementing, so a direct-fire weapon survives
// four misses in a row (3, 2, 1, 0) and is dropped on the fifth, at -1.
constexpr int32_t kShotsPerWeapon = 4;
constexpr int32_t kBackOffTicks = 60;
constexpr int32_t kBackOffSpeed = 100;
constexpr int32_t kTowerReach = 19984;
constexpr int32_t kNearIgnore = 4;
constexpr int32_t kHelpAction = 2;
constexpr int32_t kSlowTarget = 30;
constexpr int32_t kLostRange = 30000;
// Stress below this lets the walker stand its ground in TacticalStep; from kPanicStress upward it
// may panic. Decide takes one point off per call, so 50 points without new damage drop below this
// mark after 30 decisions.
constexpr int32_t kCalmStress = 21;
constexpr int32_t kPanicStress = 151;
constexpr int32_t kWatcherInterval = 4;
constexpr int32_t kWatcherLimit = 796;
constexpr int32_t kDefaultAimRate = 20;

int32_t Now() { return TheAiWorld().GameTick(); }

}  // namespace

Engage::Engage(AiObject* owner, WeaponUse* weapons, Awareness* awareness, Behavior* behavior)
    : owner_(owner), weapons_(weapons), awareness_(awareness), behavior_(behavior) {
  Reset(kResetHold);
}

// Without a behaviour every trait reads 0, which also keeps ChooseTarget from picking anything,
// since it needs a nonzero PT_AGGRESSIVE.
int32_t Engage::Trait(int32_t index) const { return behavior_ ? behavior_->Personality(index) : 0; }

// Null when the owner is null or not a GameObject, so callers test the result before steering.
GameObject* Engage::Body() const { return dynamic_cast<GameObject*>(owner_); }

// The contact is looked up by id at each use instead of being kept as a pointer, so a contact that
// has left the awareness list shows up as null here.
Contact* Engage::SelectedContact() const {
  if (!awareness_ || awareness_->selectedTarget() == -1) return nullptr;
  return awareness_->FindContact(awareness_->selectedTarget());
}

AiObject* Engage::SelectedObject() const {
  Contact* c = SelectedContact();
  return c ? c->object : nullptr;
}

// Setting needsChoice_ also changes how later shot reports are read: they count as weapon tests
// until TakeWeapon clears it.
void Engage::ForgetWeapon() {
  weapon_ = nullptr;
  hasWeapon_ = false;
  needsChoice_ = true;
}

void Engage::Reset(int32_t hold) {
  // The old target must be read before the deselect message below, because the selection is the
  // fallback when no watcher has been set up yet.
  int32_t old = fight_.targetId;
  if (old == -1 && awareness_) old = awareness_->selectedTarget();
  if (awareness_) awareness_->HandleMessage(MSG_TARGETSELECT, -1);
  fight_.targetId = -1;
  fight_.watcher.Clear();
  moving_ = false;
  ForgetWeapon();
  // The set last handed to ChooseTarget is preferred, so the dropped target is skipped by the same
  // search that offered it. That set is held by pointer and must outlive its use here.
  IdMemory& ignore = givenIgnore_ ? *givenIgnore_ : ignore_;
  if (old != -1 && hold > 0) ignore.Remember(old, hold);
}

// Called by TakeWeapon after weapon_ is set, because a lobbed weapon supplies its own ranges. With
// an evade trait of 50 the jump limit becomes 22000 - 10000 = 12000.
void Engage::SetRanges() {
  const int32_t e = Trait(PT_EVADE);
  heavy_.sinceEngaging = 0;
  damage_.limit = 22000 - 200 * e;
  heavy_.limit = 1000 - 10 * e;
  Contact* c = SelectedContact();
  const bool walker = c && c->kind == E_QUARNPOD;
  const bool forced = c && awareness_ && c->objectId == awareness_->forcedTarget();
  const int32_t type = behavior_ ? behavior_->type() : BT_DEFAULT;
  // Closing in needs a walker or the forced target, and either an attack order or some free will.
  // Otherwise the walker keeps its distance, and the approach range and evasion values stay as
  // they were.
  if ((!walker && !forced) || (type != BT_ATTACK && Trait(PT_FREEWILL) == 0)) {
    keepDistance_ = true;
    return;
  }
  keepDistance_ = false;
  if (!weapon_ || !weapon_->lobbed) {
    ranges_.approach = 24000;
    // The floor of 2000 holds up to a trait of 63; at 70 the result is 42000 - 36000 = 6000.
    ranges_.far = std::max(600 * e - 36000, 2000);
    // This value survives only when the evade trait is not positive; otherwise NewEvade replaces
    // it at once.
    fight_.evadeTime = 2000;
    NewEvade(e);
  } else {
    ranges_.approach = weapon_->rangeLimit;
    ranges_.far = weapon_->minimum;
    fight_.evadeTime = 0;
  }
}

void Engage::NewEvade(int32_t e) {
  // No evasion without a positive trait: it is also the modulus below.
  if (e <= 0) {
    fight_.evadeOffset = 0;
    return;
  }
  // Replaces the limit SetRanges has just computed: a trait of 30 turns 700 into 1300.
  heavy_.limit = 1000 + 10 * e;
  fight_.evadeOffset = quarn::rand() % (e * 2048);
  // Gives 500 to 1499. Despite the name, TacticalStep uses it as the distance of the aim point
  // from the target, and zero means aiming straight at the target.
  fight_.evadeTime = quarn::rand() % 1000 + 500;
}

void Engage::SetSpeedMode(int32_t mode) {
  speed_.mode = mode;
  // Schedules the next random speed change in TacticalStep, at most 499 ticks ahead.
  speed_.nextChange = Now() + quarn::rand() % 500;
  GameObject* body = Body();
  if (!body) return;
  const int32_t top = body->GetMaxSpeed();
  int32_t speed = 0;
  switch (mode) {
    case kSpeedFull: speed = top; break;
    case kSpeedFullReverse: speed = -body->GetMaxReverseSpeed(); break;
    case kSpeedThird: speed = top * 33 / 100; break;
    case kSpeedHalf: speed = top / 2; break;
    case kSpeedTwoThirds: speed = top * 66 / 100; break;
    default: speed = 0; break;
  }
  // The evade trait scales the speed from 50 percent at 0 to 100 percent at 100. With a top speed
  // of 200, half speed and a trait of 50, the result is 100 * 75 / 100 = 75.
  body->SetSpeed(speed * (Trait(PT_EVADE) / 2 + 50) / 100);
}

void Engage::StartBackOff() {
  GameObject* body = Body();
  damage_.backOffTicks = kBackOffTicks;
  // The push goes against the current movement: a walker standing or reversing is driven forward,
  // one moving forward is driven back.
  damage_.backOffSpeed = body && body->speed <= 0 ? kBackOffSpeed : -kBackOffSpeed;
}

void Engage::BackOffTick() {
  --damage_.backOffTicks;
  if (GameObject* body = Body()) body->SetSpeed(damage_.backOffSpeed);
}

void Engage::BreakOff() {
  keepDistance_ = false;
  NewEvade(Trait(PT_EVADE));
  SetSpeedMode(kSpeedFull);
  decided_ = true;
  GameObject* body = Body();
  if (body && body->blocked) StartBackOff();
}

void Engage::Turn(int32_t heading) {
  if (GameObject* body = Body()) body->TurnTo(heading & kAngleMask);
}

void Engage::FaceAim() { Turn(fight_.aimHeading); }

void Engage::Jump() {
  if (GameObject* body = Body()) body->RequestAction(kJumpAction);
}

Contact* Engage::ChooseTarget(uint32_t mask, IdMemory* ignore, FireControl* /*asker*/) {
  // Kept even when the checks below refuse to choose, so that a later Reset writes to the caller's
  // set.
  givenIgnore_ = ignore;
  if (holding_ || !mayFire_ || !awareness_ || !owner_) return nullptr;
  const int32_t type = behavior_ ? behavior_->type() : BT_DEFAULT;
  if (type == BT_STAND || Trait(PT_AGGRESSIVE) == 0) return nullptr;
  // A defender goes after whoever hurt its charge. If that is unknown or a teammate, a unit
  // currently targeting the charge is looked for instead.
  if (type == BT_DEFEND && behavior_) {
    const int32_t defended = behavior_->defendId();
    int32_t attacker = static_cast<int32_t>(SendToId(defended, MSG_WHOHURT));
    AiObject* a = attacker > 0 ? AiObjectOfId(attacker) : nullptr;
    if (!a || a->Team() == owner_->Team()) {
      attacker = FindUnitTargeting(defended, owner_->ObjectId(), owner_->Team());
    }
    if (attacker > 0) awareness_->SetForcedTarget(attacker, 0);
  } else if (type == BT_ATTACK && behavior_) {
    awareness_->SetForcedTarget(behavior_->attackId(), 0);
  }

  IdMemory& ignoreSet = ignore ? *ignore : ignore_;
  Vec3i travelTo;
  const bool hasTravel = motion_ && motion_->TargetPosition(&travelTo);
  // The free will trait limits how far from the travel destination a target may be: 50 allows
  // 30000 units, while 0 leaves just contacts exactly at the destination.
  const int32_t freeRange = Trait(PT_FREEWILL) * 600;
  const GameObject* body = Body();
  const auto* pod = dynamic_cast<const PodObject*>(body);
  const int32_t power = pod ? pod->power.energy : 0;
  int32_t remembered = -1;
  // Every pass puts the contact it took into the ignore set, so the loop ends with the list.
  for (int32_t pass = 0; pass <= awareness_->count(); ++pass) {
    const int32_t id = awareness_->NearestByAim(mask, &ignoreSet);
    Contact* c = id == -1 ? nullptr : awareness_->FindContact(id);
    if (!c || !c->object) break;
    const int32_t d = owner_->Position().Distance(c->object->Position());
    bool skip = c->kind == E_TOWER && d > kTowerReach;
    // While walking to a target through the search, other contacts are passed over so the walker
    // doesn't change its mind halfway.
    if (moving_ && fight_.targetId != -1 && id != fight_.targetId) skip = true;
    if (!skip && hasTravel && c->object->Position().Distance(travelTo) > freeRange) skip = true;
    if (!skip && weapons_ && weapons_->Choose(d, c->state == kContactSeen, power, c->kind) > 0) {
      awareness_->HandleMessage(MSG_TARGETSELECT, id);
      // The selected target still needs a weapon; this makes the coming shot reports count as
      // tests of the candidates.
      needsChoice_ = true;
      if (++targetsChosen_ == 1) AiDebugLine("AI: walker %d chose target %d\n", owner_->ObjectId(), id);
      return c;
    }
    // Remembers the first contact that passed the position checks but that no weapon suits. It is
    // selected after the loop so the walker can move against it, though null is still returned
    // because there is nothing to shoot with.
    if (!skip && remembered == -1) remembered = id;
    ignoreSet.Remember(id, kNearIgnore);
  }
  if (remembered != -1 && !moving_) awareness_->HandleMessage(MSG_TARGETSELECT, remembered);
  return nullptr;
}

// Returning true means the engagement steers this tick; false leaves the movement to the caller.
// The order matters: a running back-off comes before the damage check, which comes before the
// tactics.
bool Engage::Decide(int32_t /*mode*/, SearchAgent* agent) {
  ++decisions_;
  walking_ = false;
  if (!mayFire_) return false;
  if (stress_ > 0) --stress_;
  decided_ = false;
  if (!SelectedContact()) {
    refusal_ = kRefusedNoContact;
    Reset(kResetHold);
    return false;
  }
  if (damage_.backOffTicks > 0) {
    BackOffTick();
    // Damage taken while backing off is discarded, so it can't trigger a jump as soon as the
    // back-off ends.
    damage_.taken = 0;
    decided_ = true;
    return true;
  }
  if (damage_.taken != 0) {
    --damage_.taken;
    // The total fades by one per decision, so this is reached by damage arriving faster than it
    // fades, and the jump starts the count afresh.
    if (damage_.taken > damage_.limit) {
      Jump();
      damage_.taken = 0;
      decided_ = true;
      return true;
    }
  }
  return TacticalStep(agent);
}

bool Engage::TacticalStep(SearchAgent* agent) {
  Contact* contact = SelectedContact();
  AiObject* target = contact ? contact->object : nullptr;
  if (!target || !owner_) {
    refusal_ = kRefusedNoContact;
    Reset(kResetHold);
    return false;
  }
  GameObject* body = Body();
  const int32_t now = Now();

  // 1. A new target gets a watcher of its own.
  watchFrom_ = owner_->Position();
  if (fight_.targetId != target->ObjectId()) {
    watchTo_ = target->Position();
    const int32_t rate = owner_->AimRate() > 0 ? owner_->AimRate() : kDefaultAimRate;
    const int32_t size = target->SizeValue();
    fight_.aimHeading = body ? body->heading : owner_->AimHeading();
    // The watcher is given the addresses of members, which are refreshed before each Step; locals
    // here would dangle. The returned distance seeds lastDistance, so the closing test in step 6
    // has something to compare with.
    speed_.lastDistance = fight_.watcher.Init(&watchFrom_, &watchTo_, &fight_.aimHeading, nullptr, rate,
                                              kWatcherInterval, size, kWatcherLimit, nullptr, 2 * rate, nullptr);
    fight_.targetId = target->ObjectId();
  }
  // 2.
  if (speed_.holdCountdown > 0) {
    // The manoeuvre that set the hold keeps its speed and heading until the countdown ends;
    // nothing below, including the watcher, runs meanwhile.
    --speed_.holdCountdown;
    return true;
  }
  // 3. The aim point: beside the target's line of fire while evading, else the target.
  fight_.aimHeading = body ? body->heading : owner_->AimHeading();
  if (fight_.evadeTime != 0) {
    const Vec3i p = target->Position();
    const int32_t heading = (target->AimHeading() + fight_.evadeOffset) & kAngleMask;
    aimPoint_ = Vec3i{AddSin(static_cast<float>(p.x), static_cast<float>(fight_.evadeTime), heading), p.y,
                      AddCos(static_cast<float>(p.z), static_cast<float>(fight_.evadeTime), heading)};
  } else {
    aimPoint_ = target->Position();
  }
  // Must come before Step, which measures to this point. From here on f is the distance to the aim
  // point, not to the target itself.
  watchTo_ = aimPoint_;
  const int32_t f = fight_.watcher.Step(false);
  const int32_t g = speed_.lastDistance;
  speed_.lastDistance = f;

  // 4. Far enough, brave enough and calm: stand and face it.
  if (f <= Trait(PT_STANDOFF) * 800 && f >= 30000 - 100 * Trait(PT_BRAVERY) && stress_ < kCalmStress) {
    // With a standoff trait of 40 and bravery of 50 the walker stands between 25000 and 32000
    // units. A standoff of 30 reaches just 24000, so the band is empty and it never stands here.
    standing_ = true;
    SetSpeedMode(kSpeedStop);
    FaceAim();
    return true;
  }
  standing_ = false;
  // 5. A line of fire lost for long at middle range breaks the approach off.
  FireControl* fc = fight_.fireControl;
  if (f >= 2000 && f < 10000 && fc) {
    if (fc->LineClear()) {
      speed_.lineTimer = 0;
    } else if (fc->lastFocusTick() > speed_.lineTimer + 200) {
      BreakOff();
      // Moving the mark up to this tick spaces out repeated break-offs: from 5000, a line that
      // stays blocked triggers the next one once lastFocusTick passes 5200.
      speed_.lineTimer = fc->lastFocusTick();
    }
  }
  // 6. Too close and closing.
  if (f < 2000 && f < g) {
    if (f >= 1000) {
      // Clearing the flag makes the straight retreat a single move of 20 to 39 ticks; if the
      // target still closes in, the next pass turns aside at half speed.
      if (keepDistance_) {
        SetSpeedMode(kSpeedFullReverse);
        keepDistance_ = false;
        Hold(20 + quarn::rand() % 20);
      } else {
        SetSpeedMode(kSpeedHalf);
        Turn(fight_.aimHeading + 512);
        Hold(20);
      }
      return true;
    }
    if (f >= 500) {
      // A slow target is jumped, while a moving one is avoided by reversing and turning.
      if (std::abs(target->Speed()) < kSlowTarget) {
        Jump();
        Hold(20 + quarn::rand() % 20);
      } else {
        SetSpeedMode(kSpeedFullReverse);
        Turn(fight_.aimHeading + 1024);
        Hold(20);
      }
      return true;
    }
    SetSpeedMode(kSpeedFullReverse);
    Turn(fight_.aimHeading + 512);
    if (body && body->blocked) StartBackOff();
    keepDistance_ = false;
    Hold(30);
    return true;
  }
  // 7.
  if (keepDistance_) {
    // Keeping distance means standing and facing the target only while the fire control has it in
    // focus; otherwise false hands the steering back to the caller.
    if (fc && fc->HasTargetInFocus()) {
      FaceAim();
      SetSpeedMode(kSpeedStop);
      return true;
    }
    return false;
  }
  // 8. Heavy damage since engaging: evade wider and hang back.
  if (heavy_.sinceEngaging > heavy_.limit) {
    // Also starts evasion for a lobbed weapon, whose evadeTime was 0. At a distance of 8000 the
    // approach range becomes 10000, so step 10 won't drive the walker closer until the gap exceeds
    // that.
    fight_.evadeTime += 400;
    fight_.evadeOffset += 60;
    heavy_.sinceEngaging = 0;
    ranges_.approach = f + 2000;
    ranges_.far = f + 10000;
  }
  // 9. Out of sight or far: go there through the search, unless it lies far off the path.
  if (contact->state != kContactSeen || f > kLostRange) {
    const bool onPath = motion_ && motion_->mode() == M_PATHFOLLOW;
    // A walker already following a path leaves it only for a nearby target: a free will of 50
    // allows 25000 units. Beyond that the target is given up.
    if (!(onPath && f > Trait(PT_FREEWILL) * 500)) {
      decided_ = true;
      owner_->SetTravel(Trait(PT_TRAVEL));
      if (agent) {
        agent->GoTo(0, &aimPoint_, false);
        walking_ = true;
        if (!agent->HasFailed()) {
          // From now on ChooseTarget sticks to this target until Reset clears the flag.
          moving_ = true;
          return true;
        }
      }
      refusal_ = kRefusedNoRoute;
    } else {
      refusal_ = kRefusedOutOfReach;
    }
    // An unreachable target is ignored for 600 rather than the usual 120, so it isn't picked again
    // right away.
    Reset(kLostHold);
    return false;
  }
  // 10.
  FaceAim();
  if (f >= ranges_.approach && fight_.watcher.settled()) {
    SetSpeedMode(kSpeedFull);
    if (body && body->blocked) StartBackOff();
  }
  // 11. Strafe at a random speed; panic under stress; keep away when calm and close.
  if ((f < 5000 && stress_ == 0) || now >= speed_.nextChange) SetSpeedMode(1 + quarn::rand() % 5);
  // The stress cap set in Damaged is 300 - 3 * bravery, so a bravery of 50 stops at 150 and never
  // panics, while 49 can reach 153.
  if (stress_ >= kPanicStress && quarn::rand() % 5 == 0) {
    Turn(fight_.aimHeading + (quarn::rand() & kAngleMask));
    SetSpeedMode(kSpeedFull);
    Hold(5 + quarn::rand() % 5);
  } else if (stress_ == 0 && f < ranges_.approach) {
    // Later decisions end at step 7 while this is set; BreakOff or a closing target clears it.
    keepDistance_ = true;
    SetSpeedMode(kSpeedStop);
  } else if (quarn::rand() % 25 == 0) {
    NewEvade(Trait(PT_EVADE));
  }
  return true;
}

bool Engage::TakeWeapon() {
  fight_.shotsLeft = kShotsPerWeapon;
  WeaponEntry* entry = weapons_ ? weapons_->FirstUsable() : nullptr;
  if (!entry || !SelectedContact()) {
    ForgetWeapon();
    return false;
  }
  // Must be set before SetRanges, which reads it. The awareness pointer used below is known to be
  // valid because SelectedContact found a contact.
  weapon_ = entry;
  hasWeapon_ = true;
  needsChoice_ = false;
  ++weaponsTaken_;
  if (owner_) {
    AiDebugLine("AI: walker %d took weapon %d against %d\n", owner_->ObjectId(), entry->kind,
                awareness_->selectedTarget());
    SendToObject(owner_->Handle(), MSG_WEAPONSELECT, entry->kind);
    weapons_->EnableModifiers(*entry, owner_->Handle());
  }
  SetRanges();
  return true;
}

bool Engage::CountShot(int32_t distance) {
  if (!SelectedContact() || !weapon_ || !weapons_) {
    ForgetWeapon();
    return false;
  }
  // Every eighth call refreshes the stored distance and switches the modifiers on again.
  if (++shots_ % 8 == 0) {
    weapon_->distance = distance;
    if (owner_) {
      weapons_->EnableModifiers(*weapon_, owner_->Handle());
      weapons_->EnableLongRange(owner_->Handle());
    }
  }
  if (!weapon_->usable) return false;
  // A weapon that depends on a modifier is refused while that modifier's bit is not set in flags1.
  if (weapon_->modifierBit != 0 && (weapons_->flags1 & weapon_->modifierBit) == 0) return false;
  return weapons_->Elevation(*weapon_, distance);
}

void Engage::Damaged(int32_t attackerId, int32_t amount) {
  if (owner_ && attackerId == owner_->ObjectId()) return;
  // Bravery lowers the ceiling: 50 gives 150, and 100 or more gives 0, so such a walker never
  // builds up stress.
  const int32_t cap = std::max(300 - 3 * Trait(PT_BRAVERY), 0);
  stress_ = std::min(stress_ + Trait(PT_EVADE), cap);
  damage_.taken += amount;
  heavy_.sinceEngaging += amount;
  if (Trait(PT_FREEWILL) > 0) {
    if (motion_) motion_->SetEngageHold(kDamageHold);
    if (keepDistance_) BreakOff();
  }
  if (holding_) holdTimer_ = kHoldingTimer;
  const int32_t now = Now();
  if (now - lastDamageTick_ < kRetaliatePeriod || !owner_) return;
  // Set before the attacker is looked up, so an unknown attacker also uses up the 240 tick period.
  // The starting value of -100000 lets the very first hit be answered.
  lastDamageTick_ = now;
  AiObject* attacker = AiObjectOfId(attackerId);
  if (!attacker) return;
  if (attacker->Team() != owner_->Team()) {
    if (awareness_) awareness_->SetForcedTarget(attackerId, kRetaliateTicks);
    // The weapon was chosen against the old target, so a new choice is forced for the attacker.
    ForgetWeapon();
  } else if (attacker->IsLocalPlayer()) {
    if (GameObject* body = Body()) body->RequestAction(kHelpAction);
  }
}

void Engage::ShotHit(int32_t kind, int32_t hitId) {
  WeaponEntry* entry = weapons_ ? weapons_->Find(kind) : nullptr;
  if (!SelectedContact()) {
    refusal_ = kRefusedHitWithoutTarget;
    Reset(kResetHold);
    return;
  }
  if (!entry) return;
  // A direct shot that struck something else shows the line is blocked, so the weapon is given up,
  // and during testing it isn't marked usable. Lobbed weapons skip this check because ShotMissed
  // already judged their impact by distance.
  if (!entry->lobbed && hitId != awareness_->selectedTarget()) {
    ForgetWeapon();
  } else if (needsChoice_) {
    weapons_->MarkUsable(*entry, true);
    if (owner_) AiDebugLine("AI: walker %d phantom hit on %d\n", owner_->ObjectId(), hitId);
  } else {
    // A real hit reassures: it takes 40 off the damage count, not below zero, and refills the
    // allowed misses.
    damage_.taken = std::max(damage_.taken - 40, 0);
    fight_.shotsLeft = kShotsPerWeapon;
  }
}

void Engage::ShotMissed(int32_t kind, const Vec3i& impact) {
  WeaponEntry* entry = weapons_ ? weapons_->Find(kind) : nullptr;
  AiObject* target = SelectedObject();
  if (!target) {
    refusal_ = kRefusedMissWithoutTarget;
    Reset(kResetHold);
    return;
  }
  if (!entry) return;
  // A lobbed round needn't touch the target; landing within the weapon's range of it counts as a
  // hit.
  if (entry->lobbed && WeaponUse::InRange(*entry, impact.Distance(target->Position()))) {
    ShotHit(kind, target->ObjectId());
    return;
  }
  if (needsChoice_) {
    // While testing, a miss just rules this weapon out; the miss counter applies to the weapon in
    // use.
    weapons_->MarkUsable(*entry, false);
  } else if (--fight_.shotsLeft < 0 || entry->lobbed) {
    ForgetWeapon();
  }
}

intptr_t Engage::HandleMessage(const ObjectMessage& m) {
  ++messagesSeen_;
  lastMessageCode_ = m.code;
  // A walker played by the local player is not steered by this code, so its messages are counted
  // but have no effect.
  if (owner_ && owner_->IsLocalPlayer()) return 0;
  auto word = [&m](int n) { return static_cast<int32_t>(m.arg(n)); };
  switch (m.code) {
    case MSG_DAMAGE:
    case MSG_EDAMAGE:
      Damaged(word(1), word(3));
      break;
    case MSG_BHIT:
      ShotHit(word(1), word(2));
      break;
    case MSG_BMISS: {
      // The projectile reports where it ended through a pointer to its position.
      const Vec3i* impact = m.pointerArg<const Vec3i>(2);
      ShotMissed(word(1), impact ? *impact : Vec3i{});
      break;
    }
    case MSG_OBJECTGONE:
      // Compared with the watcher's target, so the loss of some other object doesn't end the
      // fight.
      if (fight_.targetId != -1 && word(1) == fight_.targetId) {
        refusal_ = kRefusedTargetGone;
        Reset(kResetHold);
      }
      break;
    default:
      break;
  }
  return 0;
}

void Engage::Report() const {
  // Indexed by EngageRefusal, with an empty entry for 0. A new reason needs a string here and a
  // higher bound in the check below.
  static const char* const kReasons[] = {"",
                                         "target gone",
                                         "hit without a target",
                                         "miss without a target",
                                         "no contact selected",
                                         "target out of reach of the path",
                                         "no route to the target"};
  char line[160];
  std::snprintf(line, sizeof line, "Engage: target %d weapon %d stress %d speed mode %d last refusal: %s\n",
                fight_.targetId, weapon_ ? weapon_->kind : -1, stress_, speed_.mode,
                refusal_ >= 0 && refusal_ <= 6 ? kReasons[refusal_] : "");
  LogPrint("%s", line);
}

void AiDamageNotice(AICORE* core, ObjectHandle walker, int32_t lowestHull, int32_t lowestShield,
                    int32_t /*energy*/) {
  if (!core || !core->weaponUse()) return;
  // Stays at the largest integer when no walker contact is known, so that case reads as an enemy
  // infinitely far away.
  int32_t nearest = kLargestInt;
  Awareness* awareness = core->awareness();
  AiObject* owner = core->owner();
  if (awareness && owner) {
    for (Contact* c = awareness->NextContact(nullptr); c; c = awareness->NextContact(c)) {
      if (c->kind != E_QUARNPOD || !c->object) continue;
      nearest = std::min(nearest, owner->Position().Distance(c->object->Position()));
    }
  }
  // Shield goes before hull in this call, the reverse of this function's own parameter order.
  core->weaponUse()->DefensiveModules(walker, nearest, lowestShield, lowestHull);
}
