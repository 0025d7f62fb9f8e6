// The target choice of a computer walker.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

class AiObject;
class FireControl;
class IdMemory;
struct Contact;
struct WeaponUse;
class Motion;
class SearchAgent;

// Not built yet: Engage keeps its links and counts the messages it is given.
class Engage {
 public:
  explicit Engage(AiObject* owner) : owner_(owner) {}

  void SetFireControl(FireControl* fireControl) { fireControl_ = fireControl; }
  void SetMotion(Motion* motion) { motion_ = motion; }
  FireControl* fireControl() const { return fireControl_; }
  Motion* motion() const { return motion_; }

  intptr_t HandleMessage(const ObjectMessage& message);
  // Not built yet: never decides to fight.
  bool Decide(int32_t /*mode*/, SearchAgent* /*agent*/) {
    ++decisions_;
    return false;
  }
  int32_t decisions() const { return decisions_; }
  // Not built yet: never finds a usable weapon when the phantoms come back.
  bool TakeWeapon() { return false; }
  // Not built yet: chooses no contact for the fire control.
  Contact* ChooseTarget(uint32_t /*mask*/, IdMemory* /*ignore*/, FireControl* /*asker*/) {
    return nullptr;
  }
  // Not built yet: refuses every shot.
  bool CountShot(int32_t /*distance*/) { return false; }
  void ForgetWeapon() {}
  // The weapons the phantoms test (none before the engagement is built).
  const WeaponUse* weaponUse() const { return nullptr; }
  void SetMayFire(bool on) { mayFire_ = on; }
  bool mayFire() const { return mayFire_; }
  void Report() const {}

  int32_t messagesSeen() const { return messagesSeen_; }
  int32_t lastMessageCode() const { return lastMessageCode_; }

 private:
  [[maybe_unused]] AiObject* owner_;
  FireControl* fireControl_ = nullptr;
  Motion* motion_ = nullptr;
  int32_t messagesSeen_ = 0;
  int32_t lastMessageCode_ = -1;
  bool mayFire_ = false;
  int32_t decisions_ = 0;
};
