// What a unit does at the highest level (its behaviour type) and how it does it (seventeen
// personality traits), with the periodic decision round that drives its own choices.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/object/object_message.h"

class AiObject;
class Awareness;
class FireControl;
class Motion;
struct FormationLeader;
struct RandomIntTable;
struct WeaponUse;

enum BehaviorType : int32_t {
  BT_DEFAULT = 0,
  BT_STAND = 1,
  BT_PATROL = 2,
  BT_ATTACK = 3,
  BT_DEFEND = 4,
  BT_FOLLOW = 5,
  BT_SENTRY = 6,
};

enum PersonalityTrait : int32_t {
  PT_AGGRESSIVE = 0,
  PT_STANDOFF,
  PT_FREEWILL,
  PT_BRAVERY,
  PT_EVADE,
  PT_BUDDY,
  PT_SNEAK,
  PT_TFORTIFY,  // 1 fortify in place, 2 mobile, 0 never
  PT_DFORTIFY,
  PT_GUNNERY,
  PT_TRAVEL,
  PT_KILLS,
  PT_SORTIES,
  PT_WAGES,
  PT_PRICE,
  PT_UNIQUE,
  PT_CHASSIS,
};
constexpr int32_t kTraitCount = 17;

// Decision periods in ticks.
constexpr int32_t kSlowDecisionPeriod = 480;  // flyers, transports and freighters
constexpr int32_t kFastDecisionPeriod = 120;  // hovertanks and walkers

// "UNKNOWN Behaviour" / "UNKNOWN Personality" outside the tables.
const char* BehaviorTypeName(int32_t type);
const char* PersonalityName(int32_t index);

class Behavior {
 public:
  Behavior(AiObject* owner, int32_t period);
  ~Behavior();
  Behavior(const Behavior&) = delete;
  Behavior& operator=(const Behavior&) = delete;

  void SetType(int32_t type, int32_t targetId);
  // Indexes outside the table are ignored (null); the result is the walker reference.
  AiObject* SetPersonality(int32_t index, int32_t value);
  // 0 for an index outside the table.
  int32_t Personality(int32_t index) const;

  // Links both ways.
  void SetMotion(Motion* motion);
  void SetFireControl(FireControl* fireControl) { fireControl_ = fireControl; }
  void SetWeaponUse(WeaponUse* weaponUse) { weaponUse_ = weaponUse; }
  void SetAwareness(Awareness* awareness) { awareness_ = awareness; }
  void SetWalker(AiObject* walker) { walker_ = walker; }

  intptr_t HandleMessage(const ObjectMessage& message);
  // The unit's formation-leader record (made on first use); null without a Motion.
  FormationLeader* CreateLeader();
  // Starts the decision timer with a period (nothing when it is the current one).
  void SetTimer(int32_t period);
  void DecisionRound();
  void ApplyTraits();
  std::string Report() const;

  int32_t type() const { return type_; }
  int32_t period() const { return period_; }
  int32_t pendingEvent() const { return pendingEvent_; }
  ObjectHandle handle() const { return handle_; }
  int32_t countdown() const { return countdown_; }
  bool traitsChanged() const { return traitsChanged_; }
  int32_t attackId() const { return attackId_; }
  int32_t defendId() const { return defendId_; }
  int32_t followId() const { return followId_; }
  RandomIntTable* jitter() const { return jitter_.get(); }
  Motion* motion() const { return motion_; }
  Awareness* awareness() const { return awareness_; }
  FireControl* fireControl() const { return fireControl_; }
  WeaponUse* weaponUse() const { return weaponUse_; }
  AiObject* walker() const { return walker_; }
  // Sets the fortify mode (a unit with fortifying off stays off).
  void Fortify(int32_t mode);

 private:
  void FireControlOn(bool on);
  void ClearForcedTarget();
  void GoToTarget(int32_t id);

  Awareness* awareness_ = nullptr;
  int32_t pendingEvent_ = 0;
  ObjectHandle handle_ = -1;
  int32_t period_ = 0;
  int32_t type_ = BT_PATROL;
  int32_t traits_[kTraitCount] = {};
  AiObject* owner_;
  FireControl* fireControl_ = nullptr;
  WeaponUse* weaponUse_ = nullptr;
  Motion* motion_ = nullptr;
  AiObject* walker_ = nullptr;
  std::unique_ptr<RandomIntTable> jitter_;
  int32_t countdown_ = 0;
  bool traitsChanged_ = true;
  int32_t attackId_ = -1;
  int32_t defendId_ = -1;
  int32_t followId_ = -1;
};
