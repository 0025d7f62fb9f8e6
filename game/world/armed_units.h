// The armed pooled units: base defences (turrets on the ground) and hovertanks. Both are driven
// by the unit AI in single-player and follow the network's turret values in network play.
#pragma once
#include <cstdint>
#include <memory>

#include "game/ai/ai_core.h"
#include "game/object/message_codes.h"
#include "game/pods/speed_controller.h"
#include "game/sound/object_sound.h"
#include "game/world/pooled_object.h"
#include "obj3d/hier_object.h"

class BaseDefence : public PooledObject {
 public:
  BaseDefence() : PooledObject(MSG_BASED) {}

  void Register() override;
  void Activate() override;
  void Unregister() override;
  bool Tick() override;
  intptr_t HandleMessage(const ObjectMessage& message) override;

  int32_t netTurretHeading = 0;
  int32_t netBarrelPitch = 0;
  int32_t barrel = 1;     // the barrel that fires next
  int32_t modeWord = 2;
  int32_t aiComponent = 0;  // E_AIRD's 240
  Vec3i muzzle;
  Vec3i Muzzle() const override { return muzzle; }
  HierObject* jointModel = nullptr;  // the defence's own jointed model, when it has one
  Transform jointRoot;               // the model's placement in the world
  std::unique_ptr<AICORE> ai;
};

class HoverTank : public PooledObject {
 public:
  HoverTank() : PooledObject(MSG_HTANK) {}

  void Register() override;
  void Activate() override;
  void Unregister() override;
  bool Tick() override;
  intptr_t HandleMessage(const ObjectMessage& message) override;
  const Transform* GetRenderPart() override;

  int32_t bank = 0;
  int32_t netTurretHeading = 0;
  int32_t netBarrelPitch = 0;
  int32_t hoverHeight = 160;
  int32_t hoverStep = 2;
  Vec3i muzzle;
  Vec3i Muzzle() const override { return muzzle; }
  SpeedController speedController;
  ObjectSound engine;
  std::unique_ptr<AICORE> ai;
};

// After the class's own handling, the unit's AI core hears the message (not a destroy); the
// first non-null answer is the result.
intptr_t AnswerWithAi(AICORE* ai, const ObjectMessage& message, intptr_t first);

// The muzzle point of a base defence from the joints of its jointed model: the model faces the
// heading turned by 2048, the three joints turn with the turret angle, joints 2 and 3 also take
// the barrel pitch, and the muzzle is joint 3's origin. False without a model of three joints or while the
// defence is not due for drawing (the muzzle then stands straight above the position).
bool BaseDefenceMuzzleFromJoints(BaseDefence& unit, Vec3i* muzzle);

// The jointed models of the four base-defence kinds, from the lists "based", "monod", "duald"
// and "aird" (a missing list is a fatal stop), loaded with the pooled objects' shared meshes and
// freed with the pools. A defence takes the model of its kind when it is activated.
void LoadBaseDefenceModels();
void FreeBaseDefenceModels();
// The model of a base-defence kind; null for another kind or before the load.
HierObject* BaseDefenceModel(int32_t kind);
// Draws a base defence in a colour (0 for none): its jointed model posed as the muzzle is, or
// its single mesh when it has no model.
void DrawBaseDefence(BaseDefence& unit, uint32_t colour);
