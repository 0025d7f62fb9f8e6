// Aiming and firing of one weapon of a unit: target choice, focus, lead and aim error.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

class AiObject;
class Awareness;
class Engage;
struct RandomIntTable;
struct WeaponUse;

// Phantom bullets fly as projectiles flagged with this bit: unseen and harmless.
constexpr int32_t kPhantomShotFlag = 0x40000000;
constexpr int kPhantomSlots = 6;
// Phantoms unanswered this long drop the target.
constexpr int32_t kPhantomTimeout = 3600;
// A dropped target is ignored this many ticks.
constexpr int32_t kDroppedTargetIgnore = 4;

// Phantom bullets and their answers are built; target choice, aiming and real shots are
// not built yet (Step never finds a shot, the target choice only counts the requests).
class FireControl {
 public:
  FireControl(int32_t weaponKind, uint32_t allowedTargets, void* weaponData,
              Awareness* awareness, AiObject* owner, void* scriptData, Engage* engage,
              bool secondary);
  ~FireControl();
  FireControl(const FireControl&) = delete;
  FireControl& operator=(const FireControl&) = delete;

  void SetWeapon(int32_t kind) { weaponKind_ = kind; }
  void SetActive(bool on);
  bool IsActive() const { return active_; }
  // The kind bits are replaced only when the new word has any, the team bits only when it
  // has any.
  void SetAllowedTargets(uint32_t flags);
  uint32_t allowedTargets() const { return allowedTargets_; }

  // MSG_AWARENESS: picks a target among the contacts.
  void ChooseTarget() { ++targetChoices_; }
  void SetAim(int32_t heading, int32_t pitch) {
    aimHeading_ = heading;
    aimPitch_ = pitch;
  }
  // True when the unit should fire now; drops a target whose phantoms never answered.
  bool Step();
  void Shoot() {}
  intptr_t HandleMessage(const ObjectMessage& message);
  void Report() const {}

  // Takes the target that the phantoms are to test (searching until one hits).
  void Acquire(int32_t targetId);
  // Remembers the target in the ignore record, forgets it and its phantoms.
  void DropTarget();
  // Fires the test shots at the aim: one of the weapon without a weapon list, else one per
  // lobbed entry at its elevation and the first direct one.
  void FirePhantoms(const WeaponUse* weapons);
  bool IsIgnored(int32_t id) const;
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
  int32_t aimHeading() const { return aimHeading_; }
  int32_t aimPitch() const { return aimPitch_; }
  int32_t weaponKind() const { return weaponKind_; }
  bool lead() const { return lead_; }
  int32_t spread() const { return spread_; }
  RandomIntTable* jitter() const { return jitter_; }
  int32_t targetChoices() const { return targetChoices_; }
  int32_t objectGoneCount() const { return objectGone_; }
  bool secondary() const { return secondary_; }

 private:
  int32_t weaponKind_;
  uint32_t allowedTargets_;
  [[maybe_unused]] void* weaponData_;
  [[maybe_unused]] Awareness* awareness_;
  [[maybe_unused]] AiObject* owner_;
  [[maybe_unused]] void* scriptData_;
  [[maybe_unused]] Engage* engage_;
  bool secondary_;
  bool active_ = true;
  bool targetInFocus_ = false;
  bool lead_ = true;
  int32_t spread_ = 8;
  RandomIntTable* jitter_ = nullptr;
  int32_t aimHeading_ = 0;
  int32_t aimPitch_ = 0;
  int32_t targetChoices_ = 0;
  int32_t objectGone_ = 0;

  bool SpawnPhantom(int32_t subKind, int32_t pitch, int32_t targetId);
  // Frees the slot of a phantom; false when it is not one of ours.
  bool ForgetPhantom(intptr_t projectile);
  void ClearPhantoms();
  void PhantomsConfirmed();

  ObjectHandle handle_ = -1;
  bool userControl_ = false;
  bool searching_ = true;
  int32_t targetId_ = -1;
  int32_t missBudget_ = 4;
  int32_t holdCountdown_ = 0;
  int32_t phantomCount_ = 0;
  intptr_t phantoms_[kPhantomSlots] = {};
  int32_t lastPhantomTick_ = 0;
  int32_t ignoredId_ = -1;
  int32_t ignoredUntil_ = 0;
};
