// The AI core of one AI-driven unit: the parts its kind gets, its tick and the routing of the
// owner's object messages to those parts. It has no handle; only its owner reaches it.
#pragma once
#include <cstdint>
#include <memory>

#include "game/ai/script_command.h"
#include "game/object/object_message.h"

class AiObject;
class Awareness;
class Behavior;
class Engage;
class FireControl;
class Motion;
class PathFollow;
struct WeaponUse;

class AICORE {
 public:
  // Builds the parts by kind. Outside a network game every AI kind gets its parts; in one only
  // the local player's walker does, and every other core is an inert shell.
  static std::unique_ptr<AICORE> Create(int32_t kind, int32_t subKind, int32_t unitId,
                                        ObjectHandle ownerHandle, AiObject* owner,
                                        void* primaryWeaponData, void* secondaryWeaponData,
                                        void* scriptData, AiObject* leaderOwner);
  AICORE(int32_t kind, int32_t subKind, int32_t unitId, ObjectHandle ownerHandle,
         AiObject* owner, void* primaryWeaponData, void* secondaryWeaponData, void* scriptData,
         AiObject* leaderOwner);
  ~AICORE();
  AICORE(const AICORE&) = delete;
  AICORE& operator=(const AICORE&) = delete;

  // Frees the parts (WeaponUse, Behavior, Awareness, Motion, the fire controls, Engage).
  void Destroy();
  // Once per owner tick; true when the unit fired. The Motion's state goes to *state.
  bool Tick(bool allowFire, int32_t* state);
  intptr_t HandleMessage(const ObjectMessage& message);
  intptr_t HandleMessage(int32_t code, intptr_t a1 = kNoArg, intptr_t a2 = kNoArg,
                         intptr_t a3 = kNoArg, intptr_t a4 = kNoArg, intptr_t a5 = kNoArg,
                         intptr_t a6 = kNoArg, intptr_t a7 = kNoArg, intptr_t a8 = kNoArg,
                         intptr_t a9 = kNoArg, intptr_t a10 = kNoArg);
  void Dump() const;

  // Each does nothing, or answers 0, when the part it needs is absent.
  void SetBehavior(int32_t type);
  int32_t GetBehaviorType() const;
  int32_t GetPersonality(int32_t index) const;
  void SetPersonality(int32_t index, int32_t value);
  PathFollow* GetPathFollow() const;
  void PathPointReached();
  void MotionCommand(const void* record);
  void MotionHook(intptr_t value);
  void SetFireControlMode(int32_t kind);
  bool HasTargetLock() const;
  bool GetAim(int32_t* heading, int32_t* pitch) const;
  int32_t UpdateAimError();
  void SetTurretFlags(uint32_t a, uint32_t b);
  void ClearTurretFlags(uint32_t a, uint32_t b);
  void SetSecondaryActive(bool on);
  void SetPrimaryActive(bool on);
  void SetAllowedTargets(uint32_t flags);
  const char* StatusText();

  int32_t kind() const { return kind_; }
  int32_t subKind() const { return subKind_; }
  int32_t unitId() const { return unitId_; }
  ObjectHandle ownerHandle() const { return ownerHandle_; }
  AiObject* owner() const { return owner_; }
  Awareness* awareness() const { return awareness_.get(); }
  FireControl* primary() const { return primary_.get(); }
  FireControl* secondary() const { return secondary_.get(); }
  Behavior* behavior() const { return behavior_.get(); }
  Motion* motion() const { return motion_.get(); }
  WeaponUse* weaponUse() const { return weaponUse_.get(); }
  Engage* engage() const { return engage_.get(); }
  const ScriptCommandRecord& lastScriptCommand() const { return lastScriptCommand_; }
  // The text of the last script command, for the debug display.
  const char* DescribeLastScriptCommand() const;
  const AICORE* self() const { return self_; }

 private:
  void Acknowledge();
  void ScriptEvent(const ObjectMessage& message);

  int32_t kind_;
  int32_t subKind_;
  int32_t unitId_;
  ObjectHandle ownerHandle_;
  std::unique_ptr<Awareness> awareness_;
  std::unique_ptr<FireControl> primary_;
  std::unique_ptr<FireControl> secondary_;
  std::unique_ptr<Behavior> behavior_;
  std::unique_ptr<Motion> motion_;
  AiObject* owner_;
  void* primaryWeaponData_;
  void* secondaryWeaponData_;
  void* scriptData_;
  std::unique_ptr<WeaponUse> weaponUse_;
  std::unique_ptr<Engage> engage_;
  char statusText_[256] = {};
  ScriptCommandRecord lastScriptCommand_;
  const AICORE* self_;
};
