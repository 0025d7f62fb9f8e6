// Aiming and firing of one weapon of a unit: target choice, phantom test shots, focus, lead
// and aim error, and the real shots once a phantom confirmed the target.
#pragma once
#include <cstdint>
#include <string>

#include "game/ai/trajectory.h"
#include "game/containers/id_memory.h"
#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

class AiObject;
class Awareness;
class Engage;
struct Contact;
struct RandomIntTable;
struct WeaponUse;

// Phantom bullets fly as projectiles flagged with this bit: unseen and harmless.
constexpr int32_t kPhantomShotFlag = 0x40000000;
constexpr int kPhantomSlots = 6;
// Phantoms unanswered this long drop the target.
constexpr int32_t kPhantomTimeout = 3600;
// A dropped target is ignored this many ticks.
constexpr int32_t kDroppedTargetIgnore = 4;
// Targets are chosen within this range.
constexpr int32_t kFireControlRange = 28000;
// The secondary re-picks its target every this many steps.
constexpr int32_t kSecondaryRepick = 31;
// Real misses allowed before the target is dropped.
constexpr int32_t kMissBudget = 4;
// With the line of fire blocked, a shot waits this long after the last focus.
constexpr int32_t kBlindShotDelay = 121;
// The turret's pitch limit the aim tracker keeps.
constexpr int32_t kAimPitchLimit = 796;
// Sound the local walker hears when its weapon is not ready.
constexpr int32_t kWeaponNotReadySound = 128;
// An enemy at most this far beside the player's line of aim stands on it: the player's unaimed
// shots cross that line at its range.
constexpr int32_t kLineOfAimWidth = 200;

class FireControl {
 public:
  // scriptData, when given, is the unit's energy store (an int32) that pays for the shots.
  FireControl(int32_t weaponKind, uint32_t allowedTargets, void* weaponData,
              Awareness* awareness, AiObject* owner, void* scriptData, Engage* engage,
              bool secondary);
  ~FireControl();
  FireControl(const FireControl&) = delete;
  FireControl& operator=(const FireControl&) = delete;

  // Energy cost, reload and projectile speed of the kind for the owner.
  void SetWeapon(int32_t kind);
  void SetActive(bool on);
  bool IsActive() const { return active_; }
  // The kind bits are replaced only when the new word has any, the team bits only when it
  // has any.
  void SetAllowedTargets(uint32_t flags);
  uint32_t allowedTargets() const { return allowedTargets_; }

  // MSG_AWARENESS: picks a target among the contacts (the engagement's choice for a walker).
  void ChooseTarget();
  // The owner's current aim (heading plus turret, pitch plus turret pitch), given every tick.
  void SetAim(int32_t heading, int32_t pitch) {
    aimHeading_ = heading;
    aimPitch_ = pitch;
  }
  // The muzzle the shots start from (the owner's position until given).
  void SetMuzzle(const Vec3i& muzzle) {
    muzzle_ = muzzle;
    haveMuzzle_ = true;
  }
  // True when the unit should fire now.
  bool Step();
  // Fires a real projectile along the aim.
  void Shoot();
  intptr_t HandleMessage(const ObjectMessage& message);
  // The report text (also written to the log).
  std::string Report() const;

  // Takes the target that the phantoms are to test (searching until one hits).
  void Acquire(int32_t targetId);
  // Remembers the target in the ignore set, forgets it and its phantoms.
  void DropTarget();
  // Fires the test shots at the aim: one of the weapon without a weapon list, else one per
  // lobbed entry at its elevation and the first direct one.
  void FirePhantoms(const WeaponUse* weapons);
  bool IsIgnored(int32_t id);
  ObjectHandle handle() const { return handle_; }
  int32_t targetId() const { return targetId_; }
  bool searching() const { return searching_; }
  int32_t phantomCount() const { return phantomCount_; }
  int32_t missBudget() const { return missBudget_; }
  bool userControl() const { return userControl_; }

  // Set from the unit's gunnery.
  void SetLead(bool on) { lead_ = on; }
  void SetAimErrorSpread(int32_t spread) { spread_ = spread; }
  // Not owned: the behaviour keeps it.
  void SetJitterTable(RandomIntTable* table) { jitter_ = table; }

  bool HasTargetInFocus() const { return targetInFocus_; }
  // True while the awareness sees the target (its line-of-sight ray is clear).
  bool LineClear() const;
  int32_t lastFocusTick() const { return lastFocus_; }
  int32_t lastFireTick() const { return lastFire_; }
  int32_t aimHeading() const { return aimHeading_; }
  int32_t aimPitch() const { return aimPitch_; }
  const Vec3i& aimPoint() const { return aimPoint_; }
  int32_t weaponKind() const { return weaponKind_; }
  int32_t fireInterval() const { return fireInterval_; }
  int32_t projectileSpeed() const { return projectileSpeed_; }
  int32_t energyCost() const { return energyCost_; }
  bool lead() const { return lead_; }
  int32_t spread() const { return spread_; }
  RandomIntTable* jitter() const { return jitter_; }
  int32_t targetChoices() const { return targetChoices_; }
  int32_t objectGoneCount() const { return objectGone_; }
  bool secondary() const { return secondary_; }
  const Trajectory& trajectory() const { return tracker_; }
  // Counters for the debug display and the mission's checks.
  int32_t confirmedTargets() const { return confirmed_; }
  int32_t shotsFired() const { return shots_; }

 private:
  // The object the fire control aims at this step (looked up by id).
  AiObject* CurrentTarget();
  AiObject* Lookup(int32_t id) const;
  void AcquireObject(const AiObject& target);
  Vec3i MuzzlePoint() const;
  // Turns the aim heading from the muzzle to where the owner's line of aim meets the nearest
  // enemy standing on it (unchanged when none does).
  void ConvergeOnLineOfAim();
  bool SpawnPhantom(int32_t subKind, int32_t pitch, int32_t targetId);
  // Frees the slot of a phantom; false when it is not one of ours.
  bool ForgetPhantom(intptr_t projectile);
  bool IsOurPhantom(intptr_t projectile) const;
  void ClearPhantoms();
  void PhantomsConfirmed();
  int32_t AwarenessTarget() const;
  // The flags targets are chosen by: the allowed kinds of enemy teams only.
  uint32_t HostileMask() const;

  int32_t weaponKind_;
  int32_t fireInterval_ = 0;
  int32_t projectileSpeed_ = 0;
  int32_t lastFire_ = 0;
  int32_t energyCost_ = 0;
  uint32_t allowedTargets_;
  [[maybe_unused]] void* weaponData_;
  Awareness* awareness_;
  AiObject* owner_;
  // The energy store that pays for shots (null: shots are free).
  int32_t* scriptData_;
  Engage* engage_;
  bool secondary_;
  bool active_ = true;
  bool targetInFocus_ = false;
  bool lead_ = true;
  int32_t spread_ = 8;
  RandomIntTable* jitter_ = nullptr;
  int32_t aimHeading_ = 0;
  int32_t aimPitch_ = 0;
  int32_t aimRate_ = 0;
  Vec3i aimPoint_;
  Vec3i muzzle_;
  bool haveMuzzle_ = false;
  Trajectory tracker_;
  int32_t trackerStart_ = 0;
  LeadPredictor leadPredictor_;
  int32_t targetChoices_ = 0;
  int32_t objectGone_ = 0;
  int32_t repick_ = 0;
  int32_t lastFocus_ = 0;
  int32_t confirmed_ = 0;
  int32_t shots_ = 0;

  ObjectHandle handle_ = -1;
  bool userControl_ = false;
  bool searching_ = true;
  int32_t targetId_ = -1;
  int32_t missBudget_ = kMissBudget;
  int32_t holdCountdown_ = 0;
  int32_t phantomCount_ = 0;
  intptr_t phantoms_[kPhantomSlots] = {};
  int32_t lastPhantomTick_ = 0;
  // The awareness's ignore set for the primary; a primary without an awareness keeps its own,
  // the secondary none.
  IdMemory ownIgnore_;
  IdMemory* ignore_ = nullptr;
};
