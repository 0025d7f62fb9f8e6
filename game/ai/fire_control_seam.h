// Aiming and firing of one weapon of a unit: target choice, focus, lead and aim error.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

class AiObject;
class Awareness;
class Engage;
struct RandomIntTable;

// Not built yet: FireControl keeps its settings and its aim, never finds a shot, and its
// target choice only counts the requests.
class FireControl {
 public:
  FireControl(int32_t weaponKind, uint32_t allowedTargets, void* weaponData,
              Awareness* awareness, AiObject* owner, void* scriptData, Engage* engage,
              bool secondary);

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
  // True when the unit should fire now.
  bool Step() { return false; }
  void Shoot() {}
  intptr_t HandleMessage(const ObjectMessage& message);
  void Report() const {}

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
};
