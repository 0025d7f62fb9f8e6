/*
 * Runs one weapon of a unit from target choice to shot. Acquiring a target sets searching_ for a
 * computer unit, and Step then sends phantoms along the aim; their reports return through
 * HandleMessage, which either clears searching_ or drops the target. Once confirmed, Step tracks
 * the target each call and returns true when Shoot is due. The local player's primary skips the
 * test and follows the awareness's selection. SetAim and SetMuzzle must come before Step, which
 * starts from the heading, pitch and muzzle they leave.
 */
#include "game/ai/fire_control.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/awareness.h"
#include "game/ai/engage.h"
#include "game/ai/search_flags.h"
#include "game/ai/weapon_use.h"
#include "game/damage/damage_rules.h"
#include "game/kinds/kind_descriptions.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/sound/sound_effects.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/startup/fatal_stop.h"

namespace {

intptr_t FireControlHandler(void* object, const ObjectMessage& message) {
  return static_cast<FireControl*>(object)->HandleMessage(message);
}

int32_t Now() { return TheAiWorld().GameTick(); }

// The lobbed kinds whose phantoms fly at their entry's elevation.
bool IsLobbedKind(int32_t kind) {
  // E_TROCKET counts as lobbed here, so each such entry gets its own phantom and does not share
  // the single direct one.
  switch (kind) {
    case E_CLUSTER: case E_MORTAR: case E_GRENADE1: case E_ROLLER1: case E_PROTON:
    case E_CMORTAR: case E_MMORTAR: case E_TROCKET:
      return true;
    default:
      return false;
  }
}

void AppendLine(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string* out, const char* format, ...) {
  // vsnprintf cuts a longer line at 159 characters and still terminates it.
  char line[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *out += line;
}

}  // namespace

FireControl::FireControl(int32_t weaponKind, uint32_t allowedTargets, void* weaponData,
                         Awareness* awareness, AiObject* owner, void* scriptData,
                         Engage* engage, bool secondary)
    : weaponKind_(weaponKind),
      allowedTargets_(allowedTargets),
      weaponData_(weaponData),
      awareness_(awareness),
      owner_(owner),
      scriptData_(static_cast<int32_t*>(scriptData)),
      engage_(engage),
      secondary_(secondary),
      ownIgnore_(&Now) {
  // The handler belongs to the message code, not to the instance, so it is registered only when it
  // is not in place yet.
  if (MessageHandlerFor(MSG_FCONTROL) != &FireControlHandler) {
    RegisterMessageHandler(MSG_FCONTROL, &FireControlHandler);
  }
  SetWeapon(weaponKind);
  // ignore_ stays null for a secondary: IsIgnored is then false for every id and DropTarget
  // remembers nothing.
  if (!secondary_) ignore_ = awareness_ ? &awareness_->ignoreSet() : &ownIgnore_;
  userControl_ = owner_ && owner_->IsLocalPlayer() && !secondary_;
  // The player aims by hand: nothing is tested before the player's shots.
  searching_ = !userControl_;
  aimRate_ = owner_ ? owner_->AimRate() : 0;
  // Taken after the fields that HandleMessage reads are set, because the handle makes this object
  // reachable by messages.
  handle_ = AllocHandle(MSG_FCONTROL, this);
  LogPrint("Created fire control class for:");
  LogPrint("We are allowed to shoot at: %s\n", SearchFlagsToString(allowedTargets_));
}

// The handle maps to this object and must not outlive it; a negative one was never allocated.
FireControl::~FireControl() {
  ClearPhantoms();
  if (handle_ >= 0) FreeHandle(handle_);
}

void FireControl::SetWeapon(int32_t kind) {
  weaponKind_ = kind;
  int32_t reload = 0;
  energyCost_ = GetWeaponParams(kind, owner_ ? owner_->StatusFlags() : 0, &reload,
                                &projectileSpeed_, owner_ ? owner_->Kind() : 0, 0);
  // The gap in game ticks that Step keeps between shots: a reload of 30 gives 120 ticks.
  fireInterval_ = reload * 4;
}

// Prefers the object held by the contact and falls back to AiObjectOfId when there is no
// awareness, no contact for the id, or a contact without an object.
AiObject* FireControl::Lookup(int32_t id) const {
  if (id == -1) return nullptr;
  if (awareness_) {
    if (Contact* c = awareness_->FindContact(id); c && c->object) return c->object;
  }
  return AiObjectOfId(id);
}

uint32_t FireControl::HostileMask() const {
  // The allowed flags carry the owner's own team bit: taken as it is, the choice would fall on
  // the owner's own side. Only enemy teams are chosen: the allowed enemy teams, or all of them
  // when the flags name none.
  const uint32_t enemies = owner_ ? EnemyTeamMask(owner_->Team()) : kTeamSearchBits;
  // Allowed teams of the owner's own and one enemy leave just that enemy here; the owner's own
  // team alone leaves 0, which the next line widens to every enemy team.
  uint32_t teams = allowedTargets_ & kTeamSearchBits & enemies;
  if (teams == 0) teams = enemies;
  return (allowedTargets_ & kKindSearchBits) | teams;
}

int32_t FireControl::AwarenessTarget() const {
  return awareness_ ? awareness_->selectedTarget() : -1;
}

Vec3i FireControl::MuzzlePoint() const {
  if (haveMuzzle_) return muzzle_;
  return owner_ ? owner_->Position() : Vec3i();
}

void FireControl::ConvergeOnLineOfAim() {
  // The barrels sit a walker's width apart, wider than a walker's volume: shots parallel to the
  // line of aim passed on either side of a walker standing on it, in the middle of the reticule.
  // Turned in, they cross the line where the nearest enemy on it stands.
  if (!owner_ || !awareness_) return;
  const Vec3i from = owner_->Position();
  const double ahead[2] = {TableSin(aimHeading_), TableCos(aimHeading_)};  // x, z
  double nearest = 0;
  for (Contact* c = awareness_->NextContact(nullptr); c; c = awareness_->NextContact(c)) {
    // The guns range on enemies only: a friend on the line is not a reason to turn them in.
    if (!c->object || c->object == owner_ || !MatchesSearchFlags(*c->object, HostileMask())) continue;
    const Vec3i at = c->object->Position();
    const double dx = double(at.x) - from.x, dz = double(at.z) - from.z;
    // The dot product with the aim direction gives the distance along the line, the cross product
    // the distance to its side. Aiming along z (0, 1), an enemy at dx 150, dz 5000 is 5000 along
    // and 150 beside, so it counts; at dx 250 it is past the 200 limit and is skipped.
    const double along = dx * ahead[0] + dz * ahead[1];
    const double beside = dx * ahead[1] - dz * ahead[0];
    if (along <= 0 || along > kFireControlRange || std::fabs(beside) > kLineOfAimWidth) continue;
    // 0 can stand for "none found" because enemies at or behind the owner were skipped above.
    if (nearest == 0 || along < nearest) nearest = along;
  }
  if (nearest == 0) return;
  // The meeting point lies on the owner's line of aim at the enemy's range, not on the enemy
  // itself, and at muzzle height, so only the heading is corrected.
  const Vec3i meet = PolarOffset(Vec3i{from.x, muzzle_.y, from.z}, static_cast<int32_t>(nearest), aimHeading_);
  // Overwrites the aim given by SetAim, so the next step needs a fresh heading or it would start
  // from the turned one. The mask keeps headings within 0 to 4095, one full turn.
  aimHeading_ = HeadingTo(muzzle_, meet) & 0xFFF;
}

bool FireControl::LineClear() const {
  // Without an awareness no line counts as clear, so Step holds such a unit to its rule for
  // blocked shots.
  if (!awareness_ || targetId_ == -1) return false;
  const Contact* c = awareness_->FindContact(targetId_);
  return c && c->state == kContactSeen;
}

void FireControl::ChooseTarget() {
  ++targetChoices_;
  // Reports of phantoms still out are judged against targetId_, so no new target is chosen until
  // all have answered or been cleared. The player's target comes from the awareness's selection
  // instead.
  if (!active_ || !searching_ || phantomCount_ > 0 || userControl_) return;
  Contact* found = nullptr;
  if (engage_) {
    found = engage_->ChooseTarget(HostileMask(), ignore_, this);
  } else if (awareness_) {
    found = awareness_->NearestHostile(HostileMask(), ignore_, kFireControlRange);
    // The result is stored even when it is null, so an earlier spare does not linger.
    awareness_->SetSpare(found);
  }
  if (found && found->object) AcquireObject(*found->object);
}

void FireControl::Acquire(int32_t targetId) {
  if (AiObject* target = Lookup(targetId)) {
    AcquireObject(*target);
    return;
  }
  // Nothing to aim at yet: the phantoms still test the id.
  tracker_.Clear();
  // With the tracker left cleared, Step calls AcquireObject as soon as a target object turns up.
  targetId_ = targetId;
  lastFocus_ = Now();
  missBudget_ = kMissBudget;
  searching_ = !userControl_;
}

void FireControl::AcquireObject(const AiObject& target) {
  tracker_.Clear();
  targetId_ = target.ObjectId();
  // Step reads the primary's target back from this selection. A secondary must not send it, or it
  // would move the primary's target.
  if (!secondary_ && awareness_) awareness_->HandleMessage(MSG_TARGETSELECT, targetId_);
  lastFocus_ = Now();
  missBudget_ = kMissBudget;
  searching_ = !userControl_;
  aimPoint_ = target.Position();
  muzzle_ = MuzzlePoint();
  // From here on MuzzlePoint returns the stored muzzle_ and no longer the owner's position, so a
  // moving owner has to keep calling SetMuzzle.
  haveMuzzle_ = true;
  trackerStart_ = Now();
  // The tracker and the lead predictor get pointers to these members: a new muzzle_ or aimPoint_
  // reaches them without another Init, and the tracker's turns land in aimHeading_ and aimPitch_.
  // The members must therefore stay at their addresses.
  tracker_.Init(&muzzle_, &aimPoint_, &aimHeading_, &aimPitch_, aimRate_, spread_,
                target.SizeValue(), kAimPitchLimit, jitter_, aimRate_ * 2, nullptr);
  leadPredictor_.Init(&muzzle_, projectileSpeed_, &aimPoint_);
}

bool FireControl::IsIgnored(int32_t id) {
  return id >= 0 && ignore_ && ignore_->IsRemembered(id);
}

void FireControl::DropTarget() {
  if (targetId_ != -1) {
    // A forced target is not put on the ignore set, so it can be taken again at once. This has to
    // run while targetId_ still holds the old id.
    const bool forced = awareness_ && awareness_->forcedTarget() == targetId_;
    if (!forced && ignore_) ignore_->Remember(targetId_, kDroppedTargetIgnore);
  }
  targetId_ = -1;
  tracker_.Clear();
  // Clears the selection too; otherwise CurrentTarget would hand the same target back on the next
  // step.
  if (!secondary_ && awareness_) awareness_->HandleMessage(MSG_TARGETSELECT, -1);
  if (engage_) engage_->ForgetWeapon();
  searching_ = !userControl_;
  ClearPhantoms();
}

// Forgets the phantoms without touching the projectiles. Their late reports find a count of 0 and
// are only logged. A zero slot is a free one, and phantomCount_ equals the number of slots in use.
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
  shot.from = MuzzlePoint();
  if (owner_) {
    shot.ownerId = owner_->ObjectId();
    shot.team = owner_->Team();
  }
  shot.heading = aimHeading_ & 0xFFF;
  shot.pitch = pitch & 0xFFF;
  int32_t reload = 0;
  GetWeaponParams(subKind, owner_ ? owner_->StatusFlags() : 0, &reload, &shot.speed,
                  owner_ ? owner_->Kind() : 0, 0);
  // The owner's speed is added as in Shoot, so that the phantom flies as the real shot would.
  if (owner_) shot.speed += owner_->Speed();
  shot.target = targetId;
  if (subKind == E_TROCKET) {
    // The target id shares the word with the phantom bit: id 25 gives 0x40000019. An id of -1
    // becomes 0, as its set bits would otherwise fill the whole word.
    shot.flags = kPhantomShotFlag | (targetId > 0 ? targetId : 0);
  } else {
    shot.flags = kPhantomShotFlag | (owner_ && (owner_->StatusFlags() & 4) ? 2 : 0);
  }
  // handle_ is the address the hit or miss report comes back to. The slot is filled only after a
  // successful spawn, so a failed one leaves table and count unchanged.
  const intptr_t projectile = TheAiWorld().SpawnShot(shot, handle_);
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
  // Direct weapons share the line of aimPitch_, so one phantom tests them all, while each lobbed
  // entry has its own elevation. Two direct entries and one mortar give two phantoms.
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

bool FireControl::IsOurPhantom(intptr_t projectile) const {
  // Zero marks a free slot, so a zero projectile would match an empty one.
  if (projectile == 0) return false;
  for (intptr_t p : phantoms_) {
    if (p == projectile) return true;
  }
  return false;
}

bool FireControl::ForgetPhantom(intptr_t projectile) {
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
  // Without an engagement the hit alone confirms the target; with one, it must also take a weapon,
  // or the target is given up.
  if (!engage_ || engage_->TakeWeapon()) {
    searching_ = false;  // a phantom hit: the target is confirmed
    ++confirmed_;
  } else {
    DropTarget();
  }
}

AiObject* FireControl::CurrentTarget() {
  // The primary follows the awareness's selection, not targetId_; Step compares the two to notice
  // a change.
  if (!secondary_) return Lookup(AwarenessTarget());
  if (!awareness_) return nullptr;
  // The counter is read before it is raised, so the first call picks at once, then the 32nd and
  // the 63rd. In between the spare contact is read anew each step.
  if (repick_++ % kSecondaryRepick == 0) {
    awareness_->SetSpare(awareness_->NearestHostile(HostileMask(), nullptr, kFireControlRange));
  }
  const Contact* spare = awareness_->spareContact();
  return spare ? spare->object : nullptr;
}

bool FireControl::Step() {
  if (!active_) return false;
  if (holdCountdown_ > 0) {
    --holdCountdown_;
    return false;
  }
  targetInFocus_ = false;
  if (haveMuzzle_ || owner_) muzzle_ = MuzzlePoint();

  AiObject* target = CurrentTarget();
  if (userControl_) {
    // The player's guns follow the selected target by the tracker's turn a step, so that the
    // shots of both barrels meet on it; without a target they fly along the walker's aim.
    if (target && (!tracker_.active() || target->ObjectId() != targetId_)) {
      // Runs only for a new target, because AcquireObject restarts the tracker and would throw
      // away the turn made so far.
      AcquireObject(*target);
    } else if (!target && targetId_ != -1) {
      // Cleared by hand and not through DropTarget, which would put the target the player let go
      // on the ignore set.
      targetId_ = -1;
      tracker_.Clear();
    }
    if (!target) ConvergeOnLineOfAim();
  } else {
    if (!target) {
      // Phantoms already out keep testing an id the awareness does not select.
      if (searching_ && phantomCount_ > 0 && targetId_ != -1) {
        if (Now() - lastPhantomTick_ >= kPhantomTimeout) {
          LogPrint("Never got answer back from phantom bullets!!");
          DropTarget();
        }
        return false;
      }
      if (targetId_ != -1) {
        LogPrint("Lost focus on current target!");
        DropTarget();
      }
      searching_ = true;
      return false;
    }
    if (!tracker_.active() || targetId_ == -1) {
      AcquireObject(*target);
    } else if (target->ObjectId() != targetId_) {
      if (engage_) {
        // The engagement took its weapon for the old target, so weapon, phantoms and selection are
        // all given up and the choice starts over.
        DropTarget();
        return false;
      }
      AcquireObject(*target);
    }
  }

  if (searching_) {
    if (phantomCount_ > 0) {
      if (Now() - lastPhantomTick_ >= kPhantomTimeout) {
        LogPrint("Never got answer back from phantom bullets!!");
        DropTarget();
      }
      return false;
    }
    if (!target) return false;
    // The tracker turns the aim members themselves. They are saved and put back around the test,
    // so phantoms fly along the tracked aim while the unit's own aim stays as it was.
    const int32_t heading = aimHeading_, pitch = aimPitch_;
    aimPoint_ = target->Position();
    tracker_.Step(true);
    FirePhantoms(engage_ ? engage_->weaponUse() : nullptr);
    aimHeading_ = heading;
    aimPitch_ = pitch;
    return false;
  }

  // Confirmed: aim and decide whether to shoot.
  if (target) {
    if (!userControl_) targetInFocus_ = true;
    if (lead_) {
      // Both branches set aimPoint_, here through the pointer given to Init, and must do so before
      // the tracker turns towards it.
      leadPredictor_.Predict(target->Position(), target->Velocity(), target->Speed());
    } else {
      aimPoint_ = target->Position();
    }
    tracker_.Step(false);
    if (weaponKind_ != E_TROCKET && !LineClear()) {
      // A blocked shot needs a standing owner and 121 ticks since the last focus: with focus at
      // tick 1000 it passes at 1121. Passing renews lastFocus_, so the next blocked shot waits
      // again. E_TROCKET is exempt.
      if (Now() - lastFocus_ < kBlindShotDelay || (owner_ && owner_->Speed() != 0)) return false;
    }
    lastFocus_ = Now();
  }
  if (Now() - lastFire_ < fireInterval_) return false;
  // Energy is asked for last, so a step refused by an earlier test is not charged.
  if (!scriptData_ || TryUseEnergy(scriptData_, energyCost_)) return true;
  if (owner_ && owner_->IsLocalPlayer()) PlaySoundById(kWeaponNotReadySound, 127);
  if (!userControl_) DropTarget();
  return false;
}

void FireControl::Shoot() {
  const int32_t now = Now();
  if (owner_) owner_->NoteShot(now);
  // The reload starts here, whatever SpawnShot returns.
  lastFire_ = now;
  ShotRequest shot;
  shot.kind = E_BULLET;
  shot.subKind = weaponKind_;
  shot.from = MuzzlePoint();
  shot.heading = aimHeading_ & 0xFFF;
  shot.pitch = aimPitch_ & 0xFFF;
  shot.speed = projectileSpeed_;
  if (owner_) {
    shot.speed += owner_->Speed();
    shot.ownerId = owner_->ObjectId();
    shot.team = owner_->Team();
  }
  // The target field has two uses: a weapon that costs energy passes the owner's status flags in
  // it, a free E_TROCKET the selected target's id, or 0 without one.
  if (energyCost_ != 0) {
    shot.target = owner_ ? static_cast<int32_t>(owner_->StatusFlags()) : 0;
  } else if (weaponKind_ == E_TROCKET) {
    shot.target = AwarenessTarget() > 0 ? AwarenessTarget() : 0;
  }
  // The player's shots carry no handle, as HandleMessage ignores projectile reports under user
  // control.
  TheAiWorld().SpawnShot(shot, userControl_ ? -1 : handle_);
  TheAiWorld().CountShot(shot.ownerId, shot.team);
  ++shots_;
  // The shot is already out when the engagement answers; a refusal drops the target, so the next
  // one must pass the phantom test again.
  if (engage_ && !engage_->CountShot(tracker_.distance())) DropTarget();
}

void FireControl::SetActive(bool on) {
  active_ = on;
  // Switching on starts without a target or phantoms; switching off keeps both, and Step merely
  // returns early.
  if (on) DropTarget();
}

// The current target is kept: new flags count from the next choice on, through HostileMask.
void FireControl::SetAllowedTargets(uint32_t flags) {
  LogPrint("Fire Control Flags changed based on: %s\n", SearchFlagsToString(flags));
  LogPrint("Previous flags: %s\n", SearchFlagsToString(allowedTargets_));
  if (flags & kKindSearchBits) {
    allowedTargets_ = (allowedTargets_ & kTeamSearchBits) | (flags & kKindSearchBits);
  }
  if (flags & kTeamSearchBits) {
    allowedTargets_ = (allowedTargets_ & kKindSearchBits) | (flags & kTeamSearchBits);
  }
  LogPrint("Current flags: %s\n", SearchFlagsToString(allowedTargets_));
}

intptr_t FireControl::HandleMessage(const ObjectMessage& message) {
  if (message.code == MSG_OBJECTGONE) ++objectGone_;
  if (userControl_) return 0;
  int32_t code = message.code;
  if (code != MSG_BHIT && code != MSG_BMISS && code != MSG_BGONE) return 0;
  if (code == MSG_BGONE) {
    // Answers 1 for a phantom still in the table and keeps its slot, which only a hit, a miss or a
    // drop frees.
    if (IsOurPhantom(message.arg(1))) {
      LogPrint("He's not gone!!\n");
      return 1;
    }
    return 0;
  }
  if (engage_) engage_->HandleMessage(message);
  // The projectile layout: MSG_BHIT (kind, hit id, damage, detail, start, projectile),
  // MSG_BMISS (kind, impact point, projectile).
  const intptr_t projectile = code == MSG_BHIT ? message.arg(6) : message.arg(3);
  // Without an engagement, a hit on anything but the target is a miss: with target 12, a hit on 30
  // is handled as MSG_BMISS. The engagement has already seen the message unchanged.
  if (!engage_ && code == MSG_BHIT && message.arg(2) != targetId_) code = MSG_BMISS;
  // The world's own test also recognises phantoms that a drop has cleared from the table, so they
  // are not counted as real misses.
  const bool phantom = TheAiWorld().IsPhantomShot(projectile) || IsOurPhantom(projectile);
  if (phantom && phantomCount_ == 0) {
    LogPrint("Got unexpected phantom bullet!");
  } else if (phantom) {
    if (!ForgetPhantom(projectile)) {
      LogPrint("Got a phantom bullet reported back that we didn't know about!!!\n");
    }
    // The report that empties the table decides. With three phantoms out, the first two only free
    // their slots, and a miss coming last can still confirm the target if the engagement takes a
    // weapon.
    if (phantomCount_ == 0) {
      if (code == MSG_BHIT) {
        PhantomsConfirmed();
      } else if (engage_ && engage_->TakeWeapon()) {
        searching_ = false;
        ++confirmed_;
      } else {
        DropTarget();
      }
    }
  } else if (code == MSG_BMISS) {
    // From a budget of 4, four misses in a row reach 0 and the fifth drops the target. A hit
    // refills it, but not one turned into a miss above.
    if (--missBudget_ < 0 && !engage_) DropTarget();
  }
  if (code == MSG_BHIT) missBudget_ = kMissBudget;
  // With no phantom out and no weapon chosen by the engagement, the target is dropped.
  if (engage_ && phantomCount_ == 0 && searching_ && targetId_ != -1) DropTarget();
  return 0;
}

std::string FireControl::Report() const {
  std::string out = "FireControl report for: ";
  if (owner_) AppendLine(&out, "%s %d", KindName(owner_->Kind()), owner_->ObjectId());
  out += "\n";
  if (targetId_ == -1) {
    out += "We don't have a current target selected!\n";
  } else {
    AppendLine(&out, "Target: %d\n", targetId_);
  }
  AppendLine(&out, "We are allowed to shoot at: %s\n", SearchFlagsToString(allowedTargets_));
  // Phantom shows searching_, and HitCount the misses still allowed.
  AppendLine(&out, "UserControl: %d Phantom: %d Phantom Count: %d HitCount: %d\n",
             userControl_ ? 1 : 0, searching_ ? 1 : 0, phantomCount_, missBudget_);
  AppendLine(&out, "Our selected bullet: %s\n", KindName(weaponKind_));
  out += "Tracking report.\n";
  out += tracker_.Report();
  if (!out.empty() && out.back() != '\n') out += "\n";
  AppendLine(&out, "Lastfire: %d current time: %d\n", lastFire_, Now());
  out += "Awareness:\n";
  if (awareness_) out += awareness_->Report();
  if (engage_) engage_->Report();
  // Passed as an argument, so a percent sign in the report is not read as a format.
  LogPrint("%s", out.c_str());
  return out;
}
