// The fighting mind of a computer walker: which contact to fight with which weapon, and while
// fighting its movement: closing in or keeping distance by the personality, strafing, backing
// off, jumping and panicking under fire.
#pragma once
#include <cstdint>

#include "game/ai/trajectory.h"
#include "game/containers/id_memory.h"
#include "game/object/object_message.h"
#include "game/pods/timed_motion.h"
#include "inc/math/vec3i.h"

class AiObject;
class AICORE;
class Awareness;
class Behavior;
class FireControl;
class GameObject;
class Motion;
class SearchAgent;
struct Contact;
struct WeaponEntry;
struct WeaponUse;

// The walker's memory of who hurt it; the attacker to retaliate against is the one its kill
// credit goes to.
struct AttackerMemory : AttackerList {
  int32_t Strongest(int32_t now) const { return TopAttacker(now); }
};

// Speed modes of SetSpeedMode.
enum EngageSpeedMode : int32_t {
  kSpeedStop = 0,
  kSpeedFull = 1,
  kSpeedFullReverse = 2,
  kSpeedThird = 3,
  kSpeedHalf = 4,
  kSpeedTwoThirds = 5,
};

// Why the engagement gave up on its target, for the report.
enum EngageRefusal : int32_t {
  kRefusedTargetGone = 1,
  kRefusedHitWithoutTarget = 2,
  kRefusedMissWithoutTarget = 3,
  kRefusedNoContact = 4,
  kRefusedOutOfReach = 5,
  kRefusedNoRoute = 6,
};

class Engage {
 public:
  explicit Engage(AiObject* owner, WeaponUse* weapons = nullptr, Awareness* awareness = nullptr,
                  Behavior* behavior = nullptr);
  Engage(const Engage&) = delete;
  Engage& operator=(const Engage&) = delete;

  void SetFireControl(FireControl* fireControl) { fight_.fireControl = fireControl; }
  void SetMotion(Motion* motion) { motion_ = motion; }
  FireControl* fireControl() const { return fight_.fireControl; }
  Motion* motion() const { return motion_; }

  intptr_t HandleMessage(const ObjectMessage& message);
  // From the fire control: the contact to shoot at, or null.
  Contact* ChooseTarget(uint32_t mask, IdMemory* ignore, FireControl* asker);
  // From the Motion: true when the engagement steers the walker this tick.
  bool Decide(int32_t mode, SearchAgent* agent);
  // From the fire control when the phantom bullets come back.
  bool TakeWeapon();
  // From the fire control's shot: whether the weapon is still worth firing at that distance.
  bool CountShot(int32_t distance);
  void ForgetWeapon();
  // The weapons the phantoms test.
  const WeaponUse* weaponUse() const { return weapons_; }
  void SetMayFire(bool on) { mayFire_ = on; }
  bool IsActive() const { return decided_; }
  void Report() const;

  void Reset(int32_t hold);
  void SetRanges();
  void NewEvade(int32_t evade);
  void SetSpeedMode(int32_t mode);
  void BreakOff();
  bool TacticalStep(SearchAgent* agent);

  bool mayFire() const { return mayFire_; }
  int32_t targetId() const { return fight_.targetId; }
  const WeaponEntry* weapon() const { return weapon_; }
  bool hasWeapon() const { return hasWeapon_; }
  bool needsChoice() const { return needsChoice_; }
  int32_t shotsLeft() const { return fight_.shotsLeft; }
  int32_t evadeOffset() const { return fight_.evadeOffset; }
  int32_t evadeTime() const { return fight_.evadeTime; }
  int32_t approachRange() const { return ranges_.approach; }
  int32_t farRange() const { return ranges_.far; }
  bool keepDistance() const { return keepDistance_; }
  int32_t damageTaken() const { return damage_.taken; }
  int32_t damageLimit() const { return damage_.limit; }
  int32_t backOffTicks() const { return damage_.backOffTicks; }
  int32_t damageSinceEngaging() const { return heavy_.sinceEngaging; }
  int32_t heavyDamageLimit() const { return heavy_.limit; }
  int32_t speedMode() const { return speed_.mode; }
  int32_t holdCountdown() const { return speed_.holdCountdown; }
  int32_t stress() const { return stress_; }
  int32_t refusal() const { return refusal_; }
  bool moving() const { return moving_; }
  bool walking() const { return walking_; }
  const Vec3i& aimPoint() const { return aimPoint_; }
  int32_t aimHeading() const { return fight_.aimHeading; }
  IdMemory& ignoreSet() { return ignore_; }
  // Counters for the debug output: targets chosen with a weapon, weapons taken.
  int32_t targetsChosen() const { return targetsChosen_; }
  int32_t weaponsTaken() const { return weaponsTaken_; }
  int32_t decisions() const { return decisions_; }
  int32_t messagesSeen() const { return messagesSeen_; }
  int32_t lastMessageCode() const { return lastMessageCode_; }

 private:
  struct Fight {
    FireControl* fireControl = nullptr;
    int32_t shotsLeft = 0;
    int32_t targetId = -1;  // the target of the watcher, looked up when used
    int32_t evadeOffset = 0;
    int32_t evadeTime = 0;
    Trajectory watcher;
    int32_t aimHeading = 0;
  };
  struct Ranges {
    int32_t approach = 0;
    int32_t far = 60000;
  };
  struct Damage {
    int32_t taken = 0;
    int32_t limit = 5000;
    int32_t backOffTicks = 0;
    int32_t backOffSpeed = 0;
  };
  struct HeavyDamage {
    int32_t sinceEngaging = 0;
    int32_t limit = 0;
  };
  struct Speed {
    int32_t mode = 0;
    int32_t lineTimer = 0;
    int32_t holdCountdown = 0;
    int32_t nextChange = 0;
    int32_t lastDistance = 0;
  };

  int32_t Trait(int32_t index) const;
  GameObject* Body() const;
  AiObject* SelectedObject() const;
  Contact* SelectedContact() const;
  void Damaged(int32_t attackerId, int32_t amount);
  void ShotHit(int32_t kind, int32_t hitId);
  void ShotMissed(int32_t kind, const Vec3i& impact);
  void StartBackOff();
  void BackOffTick();
  void FaceAim();
  void Turn(int32_t heading);
  void Hold(int32_t ticks) { speed_.holdCountdown = ticks; }
  void Jump();

  int32_t lastDamageTick_ = -100000;
  AiObject* owner_;
  WeaponUse* weapons_;
  WeaponEntry* weapon_ = nullptr;
  Awareness* awareness_;
  Motion* motion_ = nullptr;
  bool hasWeapon_ = false;
  bool needsChoice_ = true;
  Fight fight_;
  Vec3i aimPoint_;
  Vec3i watchFrom_;  // the watcher's end points, refreshed before each step
  Vec3i watchTo_;
  Ranges ranges_;
  Behavior* behavior_;
  bool keepDistance_ = false;
  Damage damage_;
  bool decided_ = false;
  HeavyDamage heavy_;
  bool holding_ = false;
  int32_t holdTimer_ = 0;
  bool mayFire_ = false;
  Speed speed_;
  int32_t shots_ = 0;
  bool walking_ = false;
  bool moving_ = false;
  bool standing_ = false;
  bool calm_ = false;
  bool holdingPosition_ = false;
  int32_t refusal_ = 0;
  IdMemory ignore_;
  IdMemory* givenIgnore_ = nullptr;
  int32_t stress_ = 0;
  int32_t targetsChosen_ = 0;
  int32_t weaponsTaken_ = 0;
  int32_t decisions_ = 0;
  int32_t messagesSeen_ = 0;
  int32_t lastMessageCode_ = -1;
};

// In single-player a walker that is hit tells its AI before the damage lands; the AI may answer
// with requests to use defensive modules.
void AiDamageNotice(AICORE* core, ObjectHandle walker, int32_t lowestHull, int32_t lowestShield,
                    int32_t energy);
