#include "game/world/armed_units.h"

#include <cmath>

#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/vec3.h"
#include "inc/startup/mission_state.h"
#include "obj3d/render_view.h"
#include "obj3d/shared_meshes.h"

namespace {

constexpr int32_t kHoverLow = 160;
constexpr int32_t kHoverHigh = 200;
constexpr int32_t kDefaultMuzzleHeight = 600;
constexpr int32_t kModelHeadingOffset = 2048;  // the models face backwards

Vec3i MuzzleAbove(const GameObject& o) {
  const int32_t height = o.hasCollisionModel ? o.modelMax.y - o.modelMin.y : kDefaultMuzzleHeight;
  return Vec3i{o.position.x, o.position.y - height, o.position.z};
}

// The jointed models of E_BASED .. E_AIRD, in kind order.
constexpr int kDefenceKinds = 4;
constexpr const char* kDefenceModelNames[kDefenceKinds] = {"based", "monod", "duald", "aird"};
HierObject defenceModels[kDefenceKinds];
bool defenceModelsLoaded = false;

// The model placed at the defence, facing its heading, with the turret and barrel angles on the
// joints; the parts' world transforms follow.
void PoseJoints(BaseDefence& unit, HierObject& model) {
  unit.jointRoot.SetPosition(unit.position.x, unit.position.y, unit.position.z);
  unit.jointRoot.SetAngles(0, 0, (unit.heading + kModelHeadingOffset) & 0xFFF);
  unit.jointRoot.world = unit.jointRoot.copy;
  // Each joint carries the turret heading, the barrel joints the pitch as well, so that every
  // offset is taken along the turned turret.
  model.SetPartAngles(0, 0, 0, unit.turretAngle);
  model.SetPartAngles(1, unit.pitchOffset, 0, unit.turretAngle);
  model.SetPartAngles(2, unit.pitchOffset, 0, unit.turretAngle);
  model.UpdateTransforms(unit.jointRoot);
}

// The turret and barrel turn, at the unit's turn rate, toward the aim its fire control worked
// out, so the next shots leave where the fire control aims.
void FollowAiAim(PooledObject& unit, const AICORE* ai) {
  int32_t aimHeading = 0, aimPitch = 0;
  if (!ai || !ai->GetAim(&aimHeading, &aimPitch)) return;
  unit.turretAngle = StepAngle(unit.turretAngle, (aimHeading - unit.heading) & 0xFFF, unit.turnRate, nullptr, 0);
  unit.pitchOffset = StepAngle(unit.pitchOffset, (aimPitch - unit.pitch) & 0xFFF, unit.turnRate, nullptr, 0);
}

}  // namespace

intptr_t AnswerWithAi(AICORE* ai, const ObjectMessage& message, intptr_t first) {
  if (!ai || message.code == MSG_DESTROY) return first;
  const intptr_t own = ai->HandleMessage(message);
  return first ? first : own;
}

// ---- Base defences -------------------------------------------------------------------------

void BaseDefence::Register() {
  PooledObject::Register();
  netTurretHeading = netBarrelPitch = 0;
  barrel = 1;
  modeWord = 2;
}

void BaseDefence::Activate() {
  jointModel = BaseDefenceModel(kind);
  ai = AICORE::Create(kind, subKind, id, handle, this, nullptr, nullptr, nullptr, nullptr);
  aiComponent = kind == E_AIRD ? 240 : 0;
}

void BaseDefence::Unregister() {
  ai.reset();
  PooledObject::Unregister();
}

bool BaseDefence::Tick() {
  if (!PooledObject::Tick()) return false;
  if (age <= 0) return true;
  if (Multiplayer) {
    turretAngle = StepAngle(turretAngle, netTurretHeading, turnRate, nullptr, 0);
    pitchOffset = StepAngle(pitchOffset, netBarrelPitch, turnRate, nullptr, 0);
    return true;
  }
  if (!BaseDefenceMuzzleFromJoints(*this, &muzzle)) muzzle = MuzzleAbove(*this);
  if (ai && ai->Tick(true, nullptr)) {
    if (kind == E_AIRD) barrel = barrel % 8 + 1;
    else if (kind == E_DUALD) barrel = barrel == 1 ? 2 : 1;
  }
  FollowAiAim(*this, ai.get());
  return true;
}

intptr_t BaseDefence::HandleMessage(const ObjectMessage& message) {
  const intptr_t result = PooledObject::HandleMessage(message);
  if (message.code == MSG_TURRET || message.code == MSG_FIRETURRET) {
    netTurretHeading = static_cast<int32_t>(message.args[0]);
    netBarrelPitch = static_cast<int32_t>(message.args[1]);
  }
  return AnswerWithAi(ai.get(), message, result);
}

bool BaseDefenceMuzzleFromJoints(BaseDefence& unit, Vec3i* muzzle) {
  HierObject* model = unit.jointModel;
  if (!model || model->partCount < 3 || !unit.VisibilityDue()) return false;
  PoseJoints(unit, *model);
  const Matrix4& barrel = model->parts[2].world.world;
  *muzzle = Vec3i{static_cast<int32_t>(std::lround(barrel.at(0, 3))), static_cast<int32_t>(std::lround(barrel.at(1, 3))),
                  static_cast<int32_t>(std::lround(barrel.at(2, 3)))};
  return true;
}

void LoadBaseDefenceModels() {
  for (int i = 0; i < kDefenceKinds; ++i) {
    defenceModels[i] = HierObject();
    defenceModels[i].Load(kDefenceModelNames[i], 1, false);
  }
  defenceModelsLoaded = true;
}

void FreeBaseDefenceModels() {
  for (HierObject& model : defenceModels) model = HierObject();
  defenceModelsLoaded = false;
}

HierObject* BaseDefenceModel(int32_t kind) {
  if (!defenceModelsLoaded || kind < E_BASED || kind > E_AIRD) return nullptr;
  return &defenceModels[kind - E_BASED];
}

void DrawBaseDefence(BaseDefence& unit, uint32_t colour) {
  HierObject* model = unit.jointModel;
  if (!model || model->partCount < 3) {
    DrawMeshAt(unit.mesh, unit.position.x, unit.position.y, unit.position.z, unit.heading, unit.pitch, 0, colour);
    return;
  }
  PoseJoints(unit, *model);
  for (int32_t i = 0; i < model->partCount; ++i) {
    Matrix4 toView;
    Matrix4::Multiply(WorldViewMatrix(), model->parts[i].world.world, toView);
    Mesh* part = model->parts[i].mesh.get();
    if (colour != 0) part->DrawTinted(toView, colour);
    else part->Draw(toView);
  }
}

// ---- Hovertanks ----------------------------------------------------------------------------

void HoverTank::Register() {
  PooledObject::Register();
  engine.Attach(71, 30, &position);
}

void HoverTank::Activate() {
  speed = heading = bank = 0;
  netTurretHeading = netBarrelPitch = 0;
  hoverHeight = kHoverLow;
  hoverStep = 2;
  speedController.Init(this);
  ai = AICORE::Create(kind, subKind, id, handle, this, nullptr, nullptr, nullptr, nullptr);
}

void HoverTank::Unregister() {
  ai.reset();
  engine.Stop();
  PooledObject::Unregister();
}

bool HoverTank::Tick() {
  // The alive flag is the object's active flag here: a destroyed tank goes.
  if (!PooledObject::Tick()) return false;
  if (age <= 0) return true;
  // The bob: the step turns once the height has passed a bound.
  hoverHeight += hoverStep;
  if (hoverHeight > kHoverHigh || hoverHeight < kHoverLow) hoverStep = -hoverStep;
  if (Multiplayer) {
    turretAngle = StepAngle(turretAngle, netTurretHeading, turnRate, nullptr, 0);
    pitchOffset = StepAngle(pitchOffset, netBarrelPitch, turnRate, nullptr, 0);
  } else {
    if (kind == E_HTANK) muzzle = MuzzleAbove(*this);
    if (ai) {
      ai->Tick(true, nullptr);
      // The AI steers through the object's wanted speed; the speed controller drives to it.
      speedController.SetTargetSpeed(wantedSpeed);
    }
    FollowAiAim(*this, ai.get());
  }
  speedController.Tick();
  // The speed and heading reached become the velocity of the next movement step.
  SetVelocityFromHeading();
  // The tilt from the four contact heights, once all four are known.
  if (contactPoints && contactPoints->pointCount == 4) {
    const ContactPoints& c = *contactPoints;
    bool valid = true;
    for (float h : c.height) valid = valid && h < kNoContactHeight;
    if (valid) {
      position.y = static_cast<int32_t>((c.height[0] + c.height[3]) / 2);
      const Vec3 d1{c.pointX[3] - c.pointX[0], c.height[3] - c.height[0], c.pointZ[3] - c.pointZ[0]};
      const Vec3 d2{c.pointX[2] - c.pointX[1], c.height[2] - c.height[1], c.pointZ[2] - c.pointZ[1]};
      const Vec3 n{d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
      const int32_t measuredBank = Atan2Angle(n.x, -n.y);
      const int32_t measuredPitch = Atan2Angle(n.z, -n.y);
      bank = (4 * bank + measuredBank) / 5;
      pitch = (4 * pitch - measuredPitch) / 5;
    }
  }
  engine.Update(true);
  return true;
}

intptr_t HoverTank::HandleMessage(const ObjectMessage& message) {
  const intptr_t result = PooledObject::HandleMessage(message);
  if (message.code == MSG_TURRET || message.code == MSG_FIRETURRET) {
    netTurretHeading = static_cast<int32_t>(message.args[0]);
    netBarrelPitch = static_cast<int32_t>(message.args[1]);
  }
  return AnswerWithAi(ai.get(), message, result);
}

const Transform* HoverTank::GetRenderPart() {
  transform.SetPosition(position.x, position.y - hoverHeight, position.z);
  transform.SetAngles(pitch, bank, heading);
  return &transform;
}
