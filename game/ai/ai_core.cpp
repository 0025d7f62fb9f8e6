/*
 * Builds the parts that run one unit and passes ticks, object messages and script commands on to
 * them. The constructor picks the parts by kind and wires them together with raw pointers, while
 * the core keeps the ownership. A part that the kind lacks stays null, and the forwarding methods
 * test for that before they use it. Tick moves the unit first, then aims and fires the primary
 * weapon. HandleMessage routes by message code, and ScriptEvent records a script command before
 * applying it. A core without parts still answers MSG_GETAICORE.
 */
#include "game/ai/ai_core.h"

#include <cstring>
#include <limits>

#include "game/ai/ai_object.h"
#include "game/ai/ai_world.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/engage.h"
#include "game/ai/fire_control.h"
#include "game/ai/motion.h"
#include "game/ai/search_flags.h"
#include "game/ai/weapon_use.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/script/script_codes.h"
#include "game/script/script_handle.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

// Search flags of the parts each kind gets.
constexpr uint32_t kDefenceFlags = S_QUARNPOD | S_HTANK | S_BASED | S_TOWER;  // 0x3900
constexpr uint32_t kTankFlags = kDefenceFlags | S_STATICO;                     // 0x13900
constexpr uint32_t kPlayerTargets = kTankFlags | S_MINE;                       // 0x13D00
// Beyond kPlayerTargets this adds S_MODULE and S_RAVEN (0x17F00 against 0x13D00, a difference of
// 0x4200): the player's awareness searches for them, but the fire controls do not start with them
// as allowed targets.
constexpr uint32_t kPlayerFlags = S_QUARNPOD | S_MODULE | S_MINE | S_HTANK | S_BASED | S_TOWER |
                                  S_RAVEN | S_STATICO;  // 0x17F00
// Pins the combined words, so a changed S_ bit stops the build here instead of quietly altering
// what units search for and shoot at.
static_assert(kDefenceFlags == 0x3900 && kTankFlags == 0x13900 && kPlayerTargets == 0x13D00 &&
              kPlayerFlags == 0x17F00);

constexpr int32_t kUnitContacts = 8;
constexpr int32_t kComputerWalkerContacts = 32;
constexpr int32_t kPlayerContacts = 128;
constexpr int32_t kUnitThreatA = 15, kUnitThreatB = 60000;
constexpr int32_t kWalkerThreatA = 10, kWalkerThreatB = 64000;

// The weapon of each base defence.
int32_t DefenceWeapon(int32_t kind) {
  // Call this only for a kind that passes IsBaseDefence: any other kind would also fall to the
  // default and get E_TROCKET.
  switch (kind) {
    case E_BASED: return E_B4FLASH;
    case E_MONOD: return E_MASS;
    case E_DUALD: return E_GAUSS;
    default: return E_TROCKET;  // E_AIRD
  }
}

bool IsSlowUnit(int32_t kind) {
  return kind == E_RAVEN || kind == E_TRANSPORT || kind == E_SPACESHIP || kind == E_HFREIGHT ||
         kind == E_AFREIGHT || kind == E_DROPSHIP;
}

// A range test, so it relies on the base defence kinds staying consecutive from E_BASED to E_AIRD;
// a new kind numbered between them becomes a base defence as well.
bool IsBaseDefence(int32_t kind) { return kind >= E_BASED && kind <= E_AIRD; }

// Script arguments are 32-bit words.
int32_t Word(intptr_t value) { return static_cast<int32_t>(value); }

}  // namespace

std::unique_ptr<AICORE> AICORE::Create(int32_t kind, int32_t subKind, int32_t unitId,
                                       ObjectHandle ownerHandle, AiObject* owner,
                                       void* primaryWeaponData, void* secondaryWeaponData,
                                       void* scriptData, AiObject* leaderOwner) {
  return std::make_unique<AICORE>(kind, subKind, unitId, ownerHandle, owner, primaryWeaponData,
                                  secondaryWeaponData, scriptData, leaderOwner);
}

// The order of creation matters, because the parts take each other's raw pointers: an awareness
// must exist before the fire control that reads it, and the walker's Engage before its primary.
// Where two parts need each other, the later one is handed over through a setter.
AICORE::AICORE(int32_t kind, int32_t subKind, int32_t unitId, ObjectHandle ownerHandle,
               AiObject* owner, void* primaryWeaponData, void* secondaryWeaponData,
               void* scriptData, AiObject* leaderOwner)
    : kind_(kind),
      subKind_(subKind),
      unitId_(unitId),
      ownerHandle_(ownerHandle),
      owner_(owner),
      primaryWeaponData_(primaryWeaponData),
      secondaryWeaponData_(secondaryWeaponData),
      scriptData_(scriptData),
      self_(this) {
  bool localWalker = kind == E_QUARNPOD && owner && owner->IsLocalPlayer();
  // In a network game the server drives every computer unit.
  if (Multiplayer && !localWalker) return;

  // Slow units get movement and behavior but no awareness or fire control: Tick never fires for
  // them, and target queries answer 0.
  if (IsSlowUnit(kind)) {
    motion_ = std::make_unique<Motion>(owner);
    behavior_ = std::make_unique<Behavior>(owner, kSlowDecisionPeriod);
    behavior_->SetMotion(motion_.get());
  } else if (kind == E_HTANK) {
    motion_ = std::make_unique<Motion>(owner);
    behavior_ = std::make_unique<Behavior>(owner, kFastDecisionPeriod);
    behavior_->SetMotion(motion_.get());
    awareness_ = std::make_unique<Awareness>(ownerHandle, kTankFlags, kUnitContacts, owner,
                                             kUnitThreatA, kUnitThreatB);
    // The awareness searches with the plain flags; only the fire control's allowed targets take
    // the owner's team flag, and without an owner they stay plain too.
    uint32_t allowed = owner ? WithTeamFlag(*owner, kTankFlags) : kTankFlags;
    primary_ = std::make_unique<FireControl>(E_MASS, allowed, primaryWeaponData,
                                             awareness_.get(), owner, nullptr, nullptr, false);
    behavior_->SetFireControl(primary_.get());
    behavior_->SetAwareness(awareness_.get());
  } else if (IsBaseDefence(kind)) {
    // Base defences have no Motion or Behavior, so Tick only aims and fires, and orders such as
    // MSG_FOLLOW or MSG_GOPOSITION have no effect on them.
    awareness_ = std::make_unique<Awareness>(ownerHandle, kDefenceFlags, kUnitContacts, owner,
                                             kUnitThreatA, kUnitThreatB);
    uint32_t allowed = owner ? WithTeamFlag(*owner, kDefenceFlags) : kDefenceFlags;
    primary_ = std::make_unique<FireControl>(DefenceWeapon(kind), allowed, primaryWeaponData,
                                             awareness_.get(), owner, nullptr, nullptr, false);
  } else if (kind == E_QUARNPOD) {
    motion_ = std::make_unique<Motion>(owner);
    behavior_ = std::make_unique<Behavior>(owner, kFastDecisionPeriod);
    behavior_->SetMotion(motion_.get());
    behavior_->SetWalker(leaderOwner);
    weaponUse_ = std::make_unique<WeaponUse>();
    // Takes no argument and is not tied to this core's WeaponUse; it runs again for each walker
    // built.
    ComputeWeaponUseThresholds();
    uint32_t flags = localWalker ? kPlayerFlags : kTankFlags;
    // Only the player's fire controls carry the owner's team bit; a computer walker's take the
    // flag word as it is (its Engage chooses the targets).
    uint32_t allowed = kTankFlags;
    if (localWalker) allowed = owner ? WithTeamFlag(*owner, kPlayerTargets) : kPlayerTargets;
    awareness_ = std::make_unique<Awareness>(
        ownerHandle, flags, localWalker ? kPlayerContacts : kComputerWalkerContacts, owner,
        kWalkerThreatA, kWalkerThreatB);
    // Needs the weapon use, awareness and behavior made above. For the local player's walker
    // engage_ stays null, and the primary and the Motion below are given that null pointer.
    if (!localWalker && !Multiplayer) {
      engage_ = std::make_unique<Engage>(owner, weaponUse_.get(), awareness_.get(), behavior_.get());
    }
    primary_ = std::make_unique<FireControl>(E_B1FLASH, allowed, primaryWeaponData,
                                             awareness_.get(), owner, scriptData, engage_.get(),
                                             false);
    secondary_ = std::make_unique<FireControl>(E_B6FLASH, allowed, secondaryWeaponData,
                                               awareness_.get(), owner, scriptData, nullptr,
                                               true);
    behavior_->SetFireControl(primary_.get());
    behavior_->SetWeaponUse(weaponUse_.get());
    motion_->SetEngage(engage_.get());
    motion_->SetFireControl(primary_.get());
    // Closes the circle: the primary already received the Engage in its constructor, so the Engage
    // can learn of the primary only now.
    if (engage_) {
      engage_->SetFireControl(primary_.get());
      engage_->SetMotion(motion_.get());
    }
    // The secondary starts switched off and ignores MSG_AWARENESS until SetSecondaryActive(true).
    secondary_->SetActive(false);
    behavior_->SetAwareness(awareness_.get());
  }
}

AICORE::~AICORE() { Destroy(); }

// May run more than once, as reset on a null pointer does nothing, and the destructor calls it
// again. Afterwards the core acts like one built without parts. Parts freed late still hold raw
// pointers to parts freed early, the fire controls to the awareness for example, so a part's
// destructor must not reach through them.
void AICORE::Destroy() {
  weaponUse_.reset();
  behavior_.reset();
  awareness_.reset();
  motion_.reset();
  primary_.reset();
  secondary_.reset();
  engage_.reset();
}

// Movement runs even when firing is not allowed. Without a Motion *state keeps the caller's value,
// so the caller should set it beforehand. Only the primary is stepped here; the secondary has no
// share in the result.
bool AICORE::Tick(bool allowFire, int32_t* state) {
  if (motion_) {
    int32_t s = motion_->Step();
    if (state) *state = s;
  }
  if (!primary_ || !allowFire) return false;
  // The fire control must know this tick's aim and muzzle before Step decides whether to shoot;
  // set later, they would lag one tick behind.
  if (owner_) {
    primary_->SetAim(owner_->AimHeading(), owner_->AimPitch());
    primary_->SetMuzzle(owner_->Muzzle());
  }
  if (!primary_->Step()) return false;
  primary_->Shoot();
  // Reached only after a shot, so the Motion hears of real shots and not of ticks spent aiming.
  if (motion_) motion_->NoteShot();
  return true;
}

void AICORE::Acknowledge() {
  if (owner_) TheAiWorld().PlayRandomMultimediaSound(owner_->Team());
}

// Argument 1 is the command code and arguments 2 to 4 become args[0] to args[2]. The record is
// filled before the switch, so the debug text also shows commands that had no part to act on or an
// unknown code.
void AICORE::ScriptEvent(const ObjectMessage& m) {
  ScriptCommandRecord& r = lastScriptCommand_;
  r.code = Word(m.arg(1));
  r.args[0] = Word(m.arg(2));
  r.args[1] = Word(m.arg(3));
  r.args[2] = Word(m.arg(4));
  r.tick = TheAiWorld().GameTick();
  switch (r.code) {
    case script::ET_BEHAVE:
      if (behavior_) behavior_->SetType(r.args[0], r.args[1]);
      break;
    case script::ET_FOCUS:
      // The local player's walker takes its target through the world, which holds the player's
      // choice; any other unit is focused through its own awareness, as if it had received
      // MSG_TARGETSELECT.
      if (owner_ && owner_->IsLocalPlayer() && kind_ == E_QUARNPOD) {
        TheAiWorld().SetPlayerTarget(r.args[0]);
      } else if (awareness_) {
        awareness_->HandleMessage(MSG_TARGETSELECT, r.args[0]);
      }
      break;
    case script::ET_PERS:
      if (behavior_) behavior_->SetPersonality(r.args[0], r.args[1]);
      break;
    case script::ET_SETFCONTROL:
      // Changes the primary alone and replaces the whole flag word, including a team flag added at
      // construction. AICORE::SetAllowedTargets changes both fire controls.
      if (primary_) primary_->SetAllowedTargets(static_cast<uint32_t>(r.args[0]));
      break;
    default:
      break;  // only recorded
  }
}

// Packs loose arguments into a message addressed to the owner, so both overloads share one routing
// switch. The array must hold exactly kMessageArgCount entries, since its full size is copied into
// m.args.
intptr_t AICORE::HandleMessage(int32_t code, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                               intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
                               intptr_t a10) {
  ObjectMessage m;
  m.handle = ownerHandle_;
  m.code = code;
  intptr_t args[kMessageArgCount] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
  std::memcpy(m.args, args, sizeof args);
  return HandleMessage(m);
}

intptr_t AICORE::HandleMessage(const ObjectMessage& m) {
  switch (m.code) {
    case MSG_REACHED:
      // The mission script is told under the unit id before the Motion handles the message, and
      // also when the unit has no Motion.
      SendToObject(ScriptHandle, MSG_REACHED, unitId_, m.arg(1));
      if (motion_) motion_->HandleMessage(m);
      return 0;
    case MSG_COMPLETE:
      SendToObject(ScriptHandle, MSG_COMPLETE, unitId_);
      if (motion_) motion_->HandleMessage(m);
      return 0;
    case MSG_AWARENESS:
      // The awareness has news, so targets are chosen again; an inactive secondary is passed over
      // and keeps its state.
      if (primary_) primary_->ChooseTarget();
      if (secondary_ && secondary_->IsActive()) secondary_->ChooseTarget();
      return 0;
    case MSG_SETPATH:
      if (motion_) motion_->HandleMessage(m);
      return 0;
    case MSG_QUERY:
      return awareness_ ? awareness_->Query(Word(m.arg(1)), Word(m.arg(2))) : 0;
    case MSG_DAMAGE:
    case MSG_EDAMAGE:
      if (behavior_) behavior_->HandleMessage(m);
      if (engage_) engage_->HandleMessage(m);
      return 0;
    case MSG_TARGETSELECT:
    case MSG_NEARESTENEMY:
    case MSG_NEARESTAWARE:
    case MSG_TARGETNEXT:
    case MSG_AWARESTATE:
    case MSG_TARGETLIST:
      return awareness_ ? awareness_->HandleMessage(m) : 0;
    case MSG_SETBEHAVIOR:
      // The -1 stands in for the second value that ET_BEHAVE supplies from the script.
      if (behavior_) behavior_->SetType(Word(m.arg(1)), -1);
      return 0;
    case MSG_SCRIPTEVENT:
      ScriptEvent(m);
      return 0;
    case MSG_CREATELEADER:
      // The pointer travels as an integer; the receiver must cast it back to the type that
      // CreateLeader returns. 0 means the unit has no Behavior.
      return behavior_ ? reinterpret_cast<intptr_t>(behavior_->CreateLeader()) : 0;
    case MSG_OBJECTGONE:
      // The notice goes to each part that handles messages, the inactive secondary included,
      // because any of them may refer to the object that is going away. A new part that remembers
      // objects belongs in this list.
      if (motion_) motion_->HandleMessage(m);
      if (awareness_) awareness_->HandleMessage(m);
      if (behavior_) behavior_->HandleMessage(m);
      if (primary_) primary_->HandleMessage(m);
      if (secondary_) secondary_->HandleMessage(m);
      if (engage_) engage_->HandleMessage(m);
      return 0;
    case MSG_INHERITLEADER:
      if (behavior_) behavior_->HandleMessage(m);
      return 0;
    case MSG_GOPOSITION:
      if (motion_) {
        Acknowledge();
        // a2 is the position record of the radio menu, made in this process.
        motion_->GoPosition(M_GOPOSITION, m.pointerArg<const Vec3i>(2));
      }
      return 0;
    case MSG_ENGAGE:
      if (motion_) {
        // The behavior changes to patrol before the Motion enters M_ENGAGED, and no position is
        // passed along. A unit without a Motion ignores the order and plays no acknowledgement.
        if (behavior_) behavior_->SetType(BT_PATROL, Word(m.arg(1)));
        motion_->GoPosition(M_ENGAGED, nullptr);
        Acknowledge();
      }
      return 0;
    case MSG_FOLLOW:
    case MSG_DEFEND:
    case MSG_ATTACK:
      if (behavior_) {
        // Three orders share one path: MSG_FOLLOW gives BT_FOLLOW, MSG_DEFEND gives BT_DEFEND and
        // MSG_ATTACK gives BT_ATTACK, each with argument 1 as the object concerned.
        int32_t type = m.code == MSG_FOLLOW ? BT_FOLLOW : (m.code == MSG_DEFEND ? BT_DEFEND : BT_ATTACK);
        behavior_->SetType(type, Word(m.arg(1)));
        Acknowledge();
      }
      return 0;
    case MSG_REPORT:
      if (motion_) motion_->Report();
      return 0;
    case MSG_GETAICORE:
      return reinterpret_cast<intptr_t>(this);
    default:
      return 0;
  }
}

void AICORE::Dump() const {
  static const char kRule[] = "================================================================\n";
  LogPrint("%s", kRule);
  LogPrint("Full AICORE data dump.\n");
  LogPrint("%s", kRule);
  if (primary_) primary_->Report();
  if (motion_) motion_->Report();
}

void AICORE::SetBehavior(int32_t type) {
  if (behavior_) behavior_->SetType(type, -1);
}

// Without a Behavior the answer is 0, so a caller that must tell the two cases apart has to check
// behavior() first.
int32_t AICORE::GetBehaviorType() const { return behavior_ ? behavior_->type() : 0; }

int32_t AICORE::GetPersonality(int32_t index) const {
  return behavior_ ? behavior_->Personality(index) : 0;
}

void AICORE::SetPersonality(int32_t index, int32_t value) {
  if (behavior_) behavior_->SetPersonality(index, value);
}

PathFollow* AICORE::GetPathFollow() const { return motion_ ? motion_->GetPathFollow() : nullptr; }

void AICORE::PathPointReached() {
  if (motion_) motion_->PathPointReached();
}

void AICORE::MotionCommand(const void* record) {
  if (motion_) motion_->Command(record);
}

void AICORE::MotionHook(intptr_t value) {
  if (motion_) motion_->Hook(value);
}

void AICORE::SetFireControlMode(int32_t kind) {
  if (primary_) primary_->SetWeapon(kind);
}

bool AICORE::HasTargetLock() const { return primary_ && primary_->HasTargetInFocus(); }

// Either pointer may be null when the caller wants one angle only. On false neither output is
// written.
bool AICORE::GetAim(int32_t* heading, int32_t* pitch) const {
  if (!primary_) return false;
  if (heading) *heading = primary_->aimHeading();
  if (pitch) *pitch = primary_->aimPitch();
  return true;
}

// Hands both differences to the owner but returns only the pitch. A result of 0 means either no
// pitch error or a missing primary or owner.
int32_t AICORE::UpdateAimError() {
  if (!primary_ || !owner_) return 0;
  int32_t heading = AngleDelta(owner_->AimHeading(), primary_->aimHeading());
  int32_t pitch = AngleDelta(owner_->AimPitch(), primary_->aimPitch());
  owner_->SetAimError(heading, pitch);
  return pitch;
}

// One call changes one word: a nonzero a wins and b is then ignored. (4, 2) sets bit 4 in flags1
// and leaves flags2 alone; (0, 2) sets bit 2 in flags2. ClearTurretFlags chooses in the same way.
void AICORE::SetTurretFlags(uint32_t a, uint32_t b) {
  if (!weaponUse_) return;
  if (a != 0) {
    weaponUse_->flags1 |= a;
  } else {
    weaponUse_->flags2 |= b;
  }
}

void AICORE::ClearTurretFlags(uint32_t a, uint32_t b) {
  if (!weaponUse_) return;
  if (a != 0) {
    weaponUse_->flags1 &= ~a;
  } else {
    weaponUse_->flags2 &= ~b;
  }
}

void AICORE::SetSecondaryActive(bool on) {
  if (secondary_) secondary_->SetActive(on);
}

void AICORE::SetPrimaryActive(bool on) {
  if (primary_) primary_->SetActive(on);
}

void AICORE::SetAllowedTargets(uint32_t flags) {
  if (primary_) primary_->SetAllowedTargets(flags);
  if (secondary_) secondary_->SetAllowedTargets(flags);
}

// Builds the text in the core's own buffer, so the pointer lasts as long as the core and its
// content changes with the next call. The longest result is ":shoot*".
const char* AICORE::StatusText() {
  statusText_[0] = '\0';
  if (primary_ && primary_->HasTargetInFocus()) std::strcat(statusText_, ":shoot");
  if (owner_ && (owner_->StatusFlags() & kStatusScriptControlled)) std::strcat(statusText_, "*");
  return statusText_;
}

// Passes on whether a Behavior and a primary exist, as the recorded command may have needed one of
// them to take effect.
const char* AICORE::DescribeLastScriptCommand() const {
  return lastScriptCommand_.Describe(TheAiWorld().GameTick(), behavior_ != nullptr,
                                     primary_ != nullptr);
}
