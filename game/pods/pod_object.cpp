/*
 * Runs a walker through its life: aiming, walking, jumping, animation, power, damage, death and
 * messages, with the linked list that owns the walkers. SetModel supplies the model, speed
 * controller and power system that the rest works on. Tick poses and places the model, lets the
 * death and respawn countdowns cut the tick short, then runs power, motion and the AI. Messages
 * enter through HandleMessage; deadly damage there sends MSG_DESTROY to the walker's own id, which
 * leads to Destroyed. PodList tears a walker down before it deletes it.
 */
#include "game/pods/pod_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/ai/ai_core.h"
#include "game/ai/engage.h"
#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/events/timed_events.h"
#include "game/inventory/inventory.h"
#include "game/messages/game_messages.h"
#include "game/messages/player_target.h"
#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/pods/jump_pose.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_model.h"
#include "game/pods/pod_warnings.h"
#include "game/script/script_handle.h"
#include "game/sound/sound_effects.h"
#include "game/towers/tower_list.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "game/world/world_effects.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/math/vec3.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int32_t kSlewSpeed = 30;       // the largest turret and pitch speed a tick
constexpr int32_t kTurretSteps = 3;      // speed steps a tick toward the wanted speed
constexpr int32_t kPitchSteps = 4;
constexpr int32_t kSlewReverseSteps = 8;

// The turret angle kept within +-796 of straight ahead, in 12-bit angle terms.
int32_t ClampTurret(int32_t angle) {
  // Only the excess is taken off the angle that came in, so whole turns already in the value are
  // kept. An angle of 900 gives a difference of 900, loses 104 and ends at 796.
  const int32_t d = AngleDelta(0, angle);
  const int32_t clamped = std::clamp(d, -kTurretLimit, kTurretLimit);
  return angle + (clamped - d);
}

// One tick of a turret axis: the speed moves toward the wanted speed by 1 a step, `steps`
// steps a tick (8 when it reverses), within +-30; in target mode a move that would cross the
// target ends on it and leaves target mode. Then the angle keeps within +-796 of ahead, and
// a clamped angle stops the speed.
void SlewAxis(int32_t* angle, int32_t* speed, uint8_t* targetMode, int32_t target, int32_t* rate,
              int32_t steps) {
  // In target mode the wanted speed is the angle still to go, so the axis slows as it comes near:
  // with 12 left it asks for a speed of 12.
  const int32_t wanted = *targetMode ? std::clamp(AngleDelta(*angle, target), -kSlewSpeed, kSlewSpeed)
                                     : *rate;
  const bool reversing = (wanted > 0 && *speed < 0) || (wanted < 0 && *speed > 0);
  const int32_t n = reversing ? kSlewReverseSteps : steps;
  // At 3 steps a tick a turret at rest needs ten ticks to reach full speed 30.
  for (int32_t i = 0; i < n && *speed != wanted; ++i) *speed += *speed < wanted ? 1 : -1;
  *speed = std::clamp(*speed, -kSlewSpeed, kSlewSpeed);
  if (*speed != 0) {
    *angle += *speed;
    // Past the target the remaining angle has the opposite sign to the speed. Moving from 95 at
    // speed 10 towards 100 reaches 105 and leaves -5, so the angle is set to 100.
    const int32_t after = AngleDelta(*angle, target);
    if (*targetMode && ((*speed > 0 && after < 0) || (*speed < 0 && after > 0))) {
      *speed = 0;
      *rate = 0;
      *angle = target;
      *targetMode = 0;
    }
  }
  const int32_t clamped = ClampTurret(*angle);
  if (clamped != *angle) {
    *angle = clamped;
    *speed = 0;
  }
}

}  // namespace

// ---- MobileUnit ---------------------------------------------------------------------------

MobileUnit::MobileUnit() {
  servoSound.Attach(70, 30, &position);
  // This points back at the object itself, so a copied unit would still name the old one as owner.
  weaponEffect.owner = this;
}

void MobileUnit::UpdateTurret() {
  SlewAxis(&turretAngle, &turretSpeed, &turretTargetMode, turretTarget, &turretRate, kTurretSteps);
  // SlewAxis writes through a pointer, so the pitch is worked on in a copy and reaches the field
  // by way of SetPitch.
  int32_t p = pitch;
  SlewAxis(&p, &pitchSpeed, &pitchTargetMode, pitchTarget, &pitchRate, kPitchSteps);
  SetPitch(p);
}

// One tick of movement. The aim and speed are settled first and MoveStep applies them; take-off
// and landing are judged afterwards, from the velocity and ground contact that the move left
// behind.
void MobileUnit::UpdateMotion() {
  UpdateTurret();
  raised = airborne || (statusFlags & (PS_JETS | PS_ROCKETJUMP)) ? 1 : 0;
  speedController.Tick();
  SetVelocityFromHeading();
  MoveStep();
  ++activeTicks;
  // Height decreases as y grows, so a positive velocity is a fall. A walker that drops off an edge
  // without jumping becomes airborne here, at a quarter of terminal velocity, and goes straight to
  // the falling pose 3.
  if (velocity.y >= Values.terminal_velocity / 4 && !airborne) {
    airborne = 1;
    jumpTimer = 0;
    jumpPose = 3;
  }
  if (airborne && velocity.y >= 40 && jumpPose == 2) jumpPose = 3;
  if (jumpTimer > 0) --jumpTimer;
  // Ground contact ends a jump only when the timer set by StartJump has run out. Otherwise a
  // walker still touching the ground just after take-off would land at once.
  if (onGround && airborne && jumpTimer == 0) {
    if (jumpPose >= 2) jumpPose = 4;
    airborne = 0;
    statusFlags &= ~static_cast<int32_t>(PS_ROCKETJUMP);
    speedController.wantedSpeed = 0;
  }
  if (autoLevel && isLocalPlayer) {
    if (Prefs.AutoHeadTracking) AlignPitchToGround();
  } else if (!isLocalPlayer) {
    turretAngle = ClampTurret(turretAngle);
  }
  // Compares the final angles with those of the last tick, so the servo sound follows the real
  // movement, whether a player, the AI or a clamp caused it.
  const bool moved = pitch != lastPitch || turretAngle != lastTurret;
  lastPitch = pitch;
  lastTurret = turretAngle;
  servoSound.Update(moved);
}

// An upward jump has a negative verticalSpeed, which gives a forward speed of half its size: -200
// sets speed to 100.
void MobileUnit::StartJump(int32_t verticalSpeed) {
  airborne = 1;
  speed = -verticalSpeed / 2;
  velocity.y = verticalSpeed;
  jumpTimer = 30;
  // Limits only the sound, to one in 240 clock ticks; the jump itself goes ahead.
  if (GameClock - lastJumpSoundTick > 240) {
    lastJumpSoundTick = GameClock;
    weaponEffect.PlaySound((statusFlags & PS_ROCKETJUMP) ? 51 : 68);
  }
}

// An axis either seeks a target or turns at a steady rate. This call and AimPitchAt choose the
// target, SetTurretRate and SetPitchRate choose the rate, and UpdateTurret carries out the choice
// tick by tick.
void MobileUnit::AimTurretAt(int32_t angle) {
  turretTargetMode = 1;
  turretTarget = angle;
}
void MobileUnit::AimPitchAt(int32_t angle) {
  pitchTargetMode = 1;
  pitchTarget = angle;
}
void MobileUnit::SetTurretRate(int32_t rate) {
  turretTargetMode = 0;
  turretRate = rate;
}
void MobileUnit::SetPitchRate(int32_t rate) {
  pitchTargetMode = 0;
  pitchRate = rate;
}
// Only sets the goal; the pitch moves there over the following ticks.
void MobileUnit::LevelPitch() { AimPitchAt(0); }

void MobileUnit::UpdateRenderPosition() {
  renderTransform.SetPosition(position.x, position.y - renderHeightOffset, position.z);
  renderTransform.SetAngles(0, 0, heading);  // the third angle turns about the vertical
  renderTransform.world = renderTransform.copy;  // the model's root: its parts hang from this
}

// ---- PodObjectBase ------------------------------------------------------------------------

void PodObjectBase::StepJumpFrame() {
  // One frame passes for four calls. Pose 0 runs up to frame 12, pose 1 on to 33, pose 2 holds its
  // frame until UpdateMotion sees the fall begin, and pose 3 runs on to 47 and waits there.
  if (++tickDivider < 4) return;
  tickDivider = 0;
  switch (jumpPose) {
    case 0:
      if (++jumpFrame >= 12) jumpPose = 1;
      break;
    case 1:
      if (++jumpFrame > 32) jumpPose = 2;
      break;
    case 3:
      // A fall that begins at an early frame skips ahead: frame 20 becomes 34.
      jumpFrame = std::min(std::max(jumpFrame, 33) + 1, 47);
      break;
    case 4:
      if (++jumpFrame > 59) jumpFrame = 0;
      break;
    default:
      break;
  }
}

void PodObjectBase::Animate(int32_t ticks) {
  ticks = std::clamp(ticks, 0, 12);
  for (int32_t t = 0; t < ticks; ++t) {
    if (airborne) StepJumpFrame();
    if (liftStep != 0) {
      liftValue += liftStep;
      // The test follows the direction of travel, and the value is set to the target so that it
      // cannot overshoot. A full lift of 1024 in steps of 16 takes 64 ticks.
      if ((liftStep > 0 && liftValue >= liftTarget) || (liftStep < 0 && liftValue <= liftTarget)) {
        liftValue = liftTarget;
        liftStep = 0;
      }
    }
    for (int32_t& timer : legTimer) {
      if (timer > 0) --timer;
    }
    walkPhase += phaseStep;
  }
  // The normal set while walking, the crouch set while crouching or standing.
  const bool crouching = crouchCounter != 0 || (statusFlags & PS_CROUCHED);
  Animator& animator = PodAnimator(crouching || walkStep == 0);
  // Leg timers, lift and turret angle are handed over before Apply poses the model. The jump pose
  // comes after Apply, so that it has the last word on the parts it sets.
  for (int leg = 0; leg < 3; ++leg) animator.SetState(5 + leg, legTimer[leg], liftValue, turretAngle);
  // While crouching, the counter from 0 to 15 is the frame. Walking repeats 31 frames of 32 phase
  // units each, so at a phase step of 4 a frame lasts 8 ticks.
  if (crouching) animator.Apply(model, crouchCounter, 3.0f);
  else if (walkStep != 0) animator.Apply(model, (walkPhase / 32) % 31, walkRate);
  else animator.Apply(model, 0, 3.0f);
  if (airborne) ApplyJumpPose(model, jumpFrame);
  if (hitFlash.remaining != 0) hitFlash.Step();
}

// Also moves the crouch counter by one a call, so it is meant to be called once a tick. Crouching
// raises the counter to at most 15, and after standing up it must run back to 0 before a new step
// is accepted.
void PodObjectBase::SetWalkStep(int32_t step) {
  if (statusFlags & PS_CROUCHED) {
    crouchCounter = std::min(crouchCounter + 1, 15);
    return;
  }
  if (crouchCounter != 0) {
    --crouchCounter;
    return;
  }
  if (step == walkStep) return;
  walkStep = step;
  if (step == 0) {
    phaseStep = 0;
    return;
  }
  // Step 5 gives a rate of 2.0; from step 10 upwards the rate stays at 3.
  walkRate = std::min(1.0f + 0.2f * static_cast<float>(std::abs(step)), 3.0f);
  // The phase moves by at least 4 and at most 10 a tick in either direction, so a very slow walker
  // still moves its legs: step 1 gives 4 and step -20 gives -10.
  if (step > 0) phaseStep = std::clamp(step, 4, 10);
  else phaseStep = std::clamp(step, -10, -4);
}

// The bits may be combined: 1, 2 and 4 each start a leg timer, 8 raises the lift and 16 lowers it.
// With both 8 and 16 the lift goes down, because 16 is tested last.
void PodObjectBase::StartLift(int32_t flags) {
  if (flags & 1) legTimer[0] = 120;
  if (flags & 2) legTimer[1] = 120;
  if (flags & 4) legTimer[2] = 120;
  if (flags & 8) {
    liftTarget = 1024;
    liftStep = 16;
  }
  if (flags & 16) {
    liftTarget = 0;
    liftStep = -16;
  }
}

// Starts at pose 1 and frame 12, exactly where pose 0 would have ended, so the wind-up is skipped.
void PodObjectBase::BeginJump() {
  jumpPose = 1;
  jumpFrame = 12;
  StartJump(launchSpeed);
}

// ---- PodObject ----------------------------------------------------------------------------

PodObject::PodObject() {
  ScaleJumpPosesOnce();
  attackers.Clear();
  ClearBays();
}

// A walker freed with the list (mission end) gives its handle back, so that no message reaches
// it afterwards; its id then names a free record and reaches nothing.
PodObject::~PodObject() {
  EndLabelEntity();
  if (ai) ai->Destroy();
  RemoveCollisionNode(gridEntry);
  // A negative handle means that none was given.
  if (handle >= 0) FreeHandle(handle);
}

// Copies the model of this kind into the walker, because Animate and the gun recoil change its
// parts. The speed controller and power system are set up again as well, so a change of kind also
// resets those.
void PodObject::SetModel(int32_t kind) {
  modelKind = kind;
  subKind = kind;
  PodModelFor(kind).CopyTo(model);
  BindPodTextures(model);
  speedController.Init(this);
  motionController = nullptr;
  power.Init(kind);
}

void PodObject::ClearBays() {
  for (ModuleInfo& bay : bays) bay = ModuleInfo{};
}

// Puts the walker back in its starting state. A null position clears the state but leaves the
// place, the alive mark and the grid entry as they were. The bays are wiped directly and not
// through RemoveModule, so the selection, class word and status flags are reset here by hand.
void PodObject::Reset(const Vec3i* at) {
  ClearBays();
  selectedBay = previousBay = -1;
  projectileKind = E_BULLET;
  moduleWord = 0;
  statusFlags = 0;
  speedFactor = 256;
  RecomputeLoad();
  turretTargetMode = pitchTargetMode = 0;
  turretRate = pitchRate = turretSpeed = pitchSpeed = 0;
  turretAngle = 0;
  inputFlags = 0;
  deathCountdown = respawnCountdown = 0;
  deathOrbitOn = false;
  wreck = 0;
  activeTicks = 0;
  hitFlash.Clear();
  RefreshFireMode();
  if (at) {
    position = *at;
    // Both positions are set, so the move to the new place does not look like travel.
    previousPosition = *at;
    alive = 1;
    if (gridEntry) gridEntry->active = 1;  // back in the grid after a death
  }
}

// Turns the weight of the carried modules into top speed, speed factor and jump cost. Up to 199
// nothing is lost; from 600 a third of the speed and half the factor are gone and a jump costs
// three times as much; in between the values change evenly.
void PodObject::RecomputeLoad() {
  int32_t w = 0;
  for (const ModuleInfo& bay : bays) {
    if (bay.kind != NULLTYPE) w += bay.weight;
  }
  totalWeight = w;
  const int32_t full = Values.maxspeed;
  // Taken afresh from the power system on each call, so that repeated calls do not multiply the
  // cost again.
  jumpCost = power.jumpEnergy;
  if (w <= 199) {
    speedFactor = 256;
    maxSpeed = full;
  } else if (w > 599) {
    speedFactor = 128;
    maxSpeed = full - full / 3;
    jumpCost *= 3;
  } else {
    // Weight 400 with a full speed of 300 gives 300 - 100 * 200 / 400 = 250 and a factor of 256 -
    // 64 = 192. A jump cost of 50 gains 200 * 50 * 2 / 400 = 50 and becomes 100.
    maxSpeed = full - (full / 3) * (w - 200) / 400;
    speedFactor = (200 - w) * 128 / 400 + 256;
    jumpCost += (w - 200) * jumpCost * 2 / 400;
  }
  if (isLocalPlayer) GameOverMessage(kModsNotice, reinterpret_cast<intptr_t>(this), nullptr);
}

void PodObject::MarkPosition() { mark = position; }

// Tests x and z separately against 512, so the area is a square; height does not count.
bool PodObject::MovedFromMark() const {
  return std::abs(position.x - mark.x) > 512 || std::abs(position.z - mark.z) > 512;
}

// The value is in 256ths of the limit, so 128 asks for half speed; negative values use the reverse
// limit. The product is formed in 64 bits, so it cannot overflow before the division.
void PodObject::SetDriveValue(int32_t v) {
  const int32_t limit = v < 0 ? speedController.MaxRevSpeed() : speedController.MaxSpeed();
  speedController.SetTargetSpeed(static_cast<int32_t>(int64_t{limit} * v / 256));
}

void PodObject::SetTurnValue(int32_t v) {
  speedController.SetTurnSpeed(static_cast<int32_t>(int64_t{speedController.TurnRate()} * v / 256));
}

Vec3i PodObject::EyePoint() {
  // The part's position is read from the transforms, so these are first brought up to the present
  // position and heading.
  UpdateRenderPosition();
  model.UpdateTransforms(renderTransform);
  const bool heavy = modelKind == E_POD_MK3;
  int32_t a = 0, b = 0;
  int32_t p[3] = {position.x, position.y, position.z};
  model.GetPartState(heavy ? 21 : 13, &a, &b, p);  // a model without the part: the position
  // The offset is the head's own, (0, 300, 100) ahead of it, not the world's: it turns with the
  // walker's aim, so the eye stays on the line of sight whichever way the walker faces. Held
  // along the world's z, it put the eye 100 behind a walker facing -z, into the wall the walker
  // backed against.
  const int32_t raise = heavy ? 100 : 300, ahead = heavy ? 0 : 100;
  const int32_t aim = AimHeading();
  return Vec3i{p[0] + AddSin(0, static_cast<float>(ahead), aim), p[1] + raise,
               p[2] + AddCos(0, static_cast<float>(ahead), aim)};
}

// Gives the point where a shot leaves the walker. With fire set it also moves the rocket or lob
// mount on, so a caller that only wants the position, like DropModule or the aiming in Tick,
// passes false.
Vec3i PodObject::MuzzlePoint(bool fire, bool alternate) {
  const bool rocket = projectileKind == E_ROCKEYE || projectileKind == E_TROCKET;
  const bool lobbed = (projectileKind >= 116 && projectileKind <= 124) || projectileKind == 131 ||
                      projectileKind == 132;
  // A walker not marked visible gets a fixed point above its position, 800 up for rockets and
  // lobbed shots and 600 for the rest, and the mounts are not read.
  if (!visible) {
    return Vec3i{position.x, position.y - (rocket || lobbed ? 800 : 600), position.z};
  }
  int slot = alternate ? 16 : 1;
  if (fire) {
    // Rockets go round mounts 4 to 11 by the low three bits of the counter, lobbed shots round 13
    // to 15.
    if (rocket) slot = 4 + (rocketMount++ & 7);
    else if (lobbed) slot = 13 + (lobMount = (lobMount + 1) % 3);
    else slot = (modelKind == E_POD_MK3 && alternate) ? 20 : 1;
  }
  float p[3];
  if (!model.GetMountPoint(slot, p)) return position;  // the model has no such mount
  return Vec3i{static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]), static_cast<int32_t>(p[2])};
}

// The order of the tests matters. God mode shows a flash and takes nothing; a dying, wrecked or
// respawning walker ignores the hit. In multiplayer only the flash happens here, judged by the
// server's hull values, and a quadrant outside 0 to 3 does no damage.
void PodObject::TakeDamage(int32_t attackerId, int32_t damageKind, int32_t amount, int32_t quadrant,
                           uint32_t attackerFlags) {
  const bool validQuadrant = quadrant >= 0 && quadrant <= 3;
  if (HasGodMode()) {
    hitFlash.Start(false);
    return;
  }
  if (deathCountdown != 0 || wreck || respawnCountdown != 0) return;
  const int32_t hullNow = validQuadrant ? (Multiplayer ? serverHull[quadrant] : power.hull[quadrant]) : 0;
  if (validQuadrant && hullNow > 400) hitFlash.Start(false);
  if ((statusFlags & PS_NODAMAGE) || Multiplayer || !validQuadrant) return;
  // Recorded before the damage is applied, so that the killing blow counts when TopAttacker names
  // the killer.
  attackers.Record(attackerId, amount, GameClock);
  lastAttackerId = attackerId;
  if (ai) AiDamageNotice(ai.get(), handle, power.LowestHull(), power.LowestShield(), power.energy);
  if (!ApplyPodDamage(damageKind, amount, power.shield, power.hull, attackerFlags, quadrant,
                      static_cast<uint32_t>(statusFlags))) {
    SendToId(id, MSG_DESTROY, attackers.TopAttacker(GameClock));
  }
}

namespace {
// The death camera: 8000 above the wreck and 8000 out, looking down at it.
constexpr int32_t kDeathOrbitHeight = 8000;
constexpr float kDeathOrbitRadius = 8000.0f, kDeathOrbitPitch = -512.0f;
}  // namespace

// Carries out a death: sets what follows, announces it and breaks the walker up. The local walker
// gets the death camera and waits, in training another walker stays as a wreck, and otherwise the
// countdown of 1 makes its next Tick return false in single player.
void PodObject::Destroyed(int32_t killerId, int32_t message) {
  if (gridEntry) gridEntry->active = 0;  // shots pass through the dead walker
  if (isLocalPlayer) {
    if (Multiplayer) {
      respawnCountdown = 240;
    } else {
      if (ScriptHandle > 0) SendToObject(ScriptHandle, MSG_DESTROY, id, killerId);
      respawnCountdown = -1;  // a single-player pilot does not come back
    }
    respawnMessage = message;
    deathOrbit.Set(position.x, position.y, position.z, kDeathOrbitHeight, kDeathOrbitRadius, kDeathOrbitPitch);
    deathOrbitOn = true;
  } else if (Values.training) {
    respawnCountdown = 0;
    speed = 0;
    speedController.SetSpeedNow(0);
    wreck = 1;
  } else {
    respawnCountdown = 1;
  }
  // With a negative id, or one that names no walker, the whole block below is skipped: no death is
  // counted, nothing explodes and no modules are thrown out. Multiplayer then reports that the
  // pilot left.
  PodObject* killer = killerId >= 0 ? FindPodById(killerId) : nullptr;
  char text[600];
  if (killer) {
    if (isLocalPlayer) std::snprintf(text, sizeof text, "You were wasted by %s.", killer->podName.c_str());
    else if (killer == this) std::snprintf(text, sizeof text, "%s was destroyed.", podName.c_str());
    else std::snprintf(text, sizeof text, "%s was wasted by %s.", podName.c_str(), killer->podName.c_str());
    // Destroying a team mate, or oneself, earns no kill.
    if (killer->TeamIndex() != TeamIndex()) ++killer->pilot[PILOT_KILLS];
    ++deaths;
    DisplayMessage(text);
    if (Values.training) {
      StartLift(8);
      weaponEffect.PlaySound(16);
    } else {
      weaponEffect.PlaySound(0);
      if (visible) PodModel::Explode(model, id);
      SpawnEffect(151, position.x, position.y, position.z, 0, 0);  // shock wave
      SpawnEffect(159, position.x, position.y, position.z, 0, 0);  // sphere
    }
    if (!Multiplayer) {
      // Every carried module is thrown out as a module object.
      for (int32_t bay = 0; bay < kBayCount; ++bay) {
        if (bays[bay].kind == NULLTYPE) continue;
        CreateEntityByKind(E_MODULE, bays[bay].kind, 0, position.x, position.y - 480, position.z,
                           quarn::rand() & kAngleMask, 0, 200 + quarn::rand() % 200, id, 0, team);
        // Removed one by one instead of wiped, so the power effects, AI flags and class bits go as
        // well.
        RemoveModule(bay);
      }
    }
  } else if (Multiplayer) {
    std::snprintf(text, sizeof text, "%s left the game.", podName.c_str());
    DisplayMessage(text);
  }
  RecomputeLoad();
}

// Returns the team for the label, or -1 when the index is outside 0 to 3. A name too long for the
// buffer is cut short.
int32_t PodObject::GetLabelAndTeam(char* buffer, size_t size) const {
  if (Multiplayer) std::snprintf(buffer, size, "%s : %d", podName.c_str(), score);
  else std::snprintf(buffer, size, "%s", podName.c_str());
  const int32_t index = TeamIndex();
  return index >= 0 && index <= 3 ? index : -1;
}

// Measures along the aim, heading plus turret angle, and keeps the walker's own height. The offset
// turns the direction to one side.
Vec3i PodObject::PointAhead(int32_t distance, int32_t offset) const {
  const int32_t angle = heading + turretAngle + offset;
  return Vec3i{AddSin(static_cast<float>(position.x), static_cast<float>(distance), angle), position.y,
               AddCos(static_cast<float>(position.z), static_cast<float>(distance), angle)};
}

void PodObject::CheckWarnings() {
  static const int kHullWarning[4] = {4, 5, 6, 7};    // quadrants 0, 1, 2, 3
  static const int kShieldWarning[4] = {0, 1, 2, 3};
  for (int q : {2, 3, 0, 1}) {
    if (power.hull[q] < 1000) PlayWarning(kHullWarning[q]);
  }
  for (int q : {2, 3, 0, 1}) {
    if (power.shield[q] < 1000) PlayWarning(kShieldWarning[q]);
  }
  if (power.gridRecharge < 120) PlayWarning(8);
  // The two energy warnings exclude each other: 100 to 1999 plays 9, less than 100 plays 14, and
  // from 2000 up there is neither.
  if (power.energy >= 100 && power.energy <= 1999) PlayWarning(9);
  else if (power.energy < 100) PlayWarning(14);
}

// Advances the walker by one tick. The result is false only when the respawn countdown runs out in
// single player; in the other cases it is true, even for a walker that is waiting after its death.
bool PodObject::Tick() {
  // 1. The label entity floats above the walker; then the animation.
  if (labelEntity) labelEntity->SetPosition(Vec3i{position.x, position.y - PodLabelLift, position.z});
  const int32_t walkSpeed = airborne ? 0 : speed;
  // The division drops fractions, so a speed below 8 either way gives step 0 and counts as
  // standing.
  int32_t step = (statusFlags & (PS_JETS | PS_ROCKETJUMP)) ? 0 : walkSpeed / 8;
  if (step == 0 && !airborne) {
    // A standing walker that turns steps in place.
    if (std::abs(AngleDelta(rememberedHeading, heading)) > 44) {
      // The heading is stored only after a change of more than 44, so small turns add up until
      // they trigger the stepping, which then lasts 30 ticks.
      rememberedHeading = heading;
      headingChangeTick = GameClock;
    }
    if (GameClock - headingChangeTick <= 30) step = 3;
  }
  SetWalkStep(step);
  // At most 12 ticks are caught up after a gap. The clock is stored whole on the next line, so the
  // rest is dropped and not made up later.
  Animate(std::min(GameClock - lastAnimatedTick, 12));
  lastAnimatedTick = GameClock;
  // The gun that fired last recoils along z.
  model.SetPartOffset((statusFlags & PS_GUN_ALT) ? 16 : 9, 0, 0, static_cast<float>(-10 * barrel));
  // The root is placed first and the parts that hang from it follow, after the animation has posed
  // them. Only then is the walker marked visible, which lets MuzzlePoint read its mounts.
  UpdateRenderPosition();
  model.UpdateTransforms(renderTransform);
  visible = 1;
  // 2. Death countdown.
  if (deathCountdown != 0) {
    --deathCountdown;
    hitFlash.CountDown();
    // Shakes the dying walker by -30 to 29 along each axis.
    position.x += static_cast<int32_t>(quarn::rand() % 60) - 30;
    position.z += static_cast<int32_t>(quarn::rand() % 60) - 30;
    if (deathCountdown == 0) SendToId(id, MSG_DESTROY, id);
  }
  // 3. Respawn countdown.
  if (respawnCountdown != 0) {
    // A countdown of -1 is not counted further: the camera keeps circling and the rest of the tick
    // is skipped until Reset sets it to 0.
    if (deathOrbitOn) deathOrbit.Advance();
    if (respawnCountdown > 0) {
      --respawnCountdown;
      if (respawnCountdown == 0) {
        respawnCountdown = -1;
        if (!Multiplayer) return false;
        // The server answers the local walker's respawn message with its drop-in.
        if (isLocalPlayer) SendDestroyAck(respawnMessage, 0);
      }
    }
    return true;
  }
  // 4.
  if (HasGodMode()) power.energy = power.energyMax;
  hitFlash.CountDown();
  // 5. Power, every 16th active tick.
  if ((activeTicks & 15) == 0 && (isLocalPlayer || !Multiplayer)) {
    if (isLocalPlayer) {
      RegenerateTowerShields();
      CheckWaypointReached(this);
    }
    power.gridRecharge = TowerPowerAt(position.x, position.z, TeamIndex(), static_cast<uint32_t>(statusFlags), true);
    // Walking costs power by speed and load: speed 100 at a factor of 128 drains 50, and backwards
    // costs the same as forwards. Jets and rocket jumps add no drain here.
    const int32_t drain = (statusFlags & (PS_JETS | PS_ROCKETJUMP))
                              ? 0
                              : static_cast<int32_t>(std::abs(int64_t{speed} * speedFactor / 256));
    // Noted before the power tick, so that the moment a repair ends can be seen and reported once.
    const bool repairing = power.repairPerTick != 0;
    power.Tick(drain);
    if (repairing && power.repairPerTick == 0 && isLocalPlayer) PlayWarning(13);
    const struct {
      uint32_t flag;
      int32_t cost;
      int32_t kind;
      const char* text;
    } upkeep[] = {{PS_STEALTH, Values.stealth_energy, M_STEALTH, "Stealth de-activated."},
                  {PS_CLOAK, Values.cloak_energy, M_CLOAK, "Cloak de-activated."}};
    for (const auto& u : upkeep) {
      // Energy is taken only for an effect that is on. If it cannot be paid, UseModule switches
      // the module off, or the flag alone is cleared when no such module is fitted.
      if (!(statusFlags & u.flag) || TryUseEnergy(&power.energy, u.cost)) continue;
      const int32_t bay = FindBayOfKind(u.kind);
      if (bay > 0) UseModule(bay - 1);
      else statusFlags &= ~static_cast<int32_t>(u.flag);
      if (isLocalPlayer) DisplayMessage(u.text);
    }
    if (isLocalPlayer) CheckWarnings();
  }
  // 7. Jump jets.
  if (statusFlags & PS_JETS) {
    // Sets a steady climb, since up is negative y. Holding airborne at 0 keeps the jump poses and
    // the landing step out of it, and every third tick burns one charge of fuel.
    velocity.y = -90;
    airborne = 0;
    if (++jetBurns % 3 == 0) {
      const int32_t bay = FindBayOfKind(M_ROCKETFUEL);
      if (bay > 0) UseCharge(bay - 1);
      if (FindBayOfKind(M_ROCKETFUEL) == 0) statusFlags &= ~static_cast<int32_t>(PS_JETS);
    }
  }
  // 8.
  UpdateMotion();
  // 9. AI.
  if (ai) {
    // The local walker's AI acts only while fire is held. Other walkers act on their own in single
    // player unless they are wrecked; in multiplayer their AI is ticked with false.
    const bool stepAi = isLocalPlayer ? (statusFlags & PS_FIREHELD) != 0 : (!Multiplayer && !wreck);
    int32_t state = 0;
    if (stepAi) {
      aiMuzzle = MuzzlePoint(false, barrel != 0);
      // A true result is treated as a shot: the gun changes sides and the selected module pays one
      // charge. Modules without charges pass through UseCharge unchanged.
      if (ai->Tick(true, &state)) {
        barrel ^= 1;
        if (selectedBay >= 0) UseCharge(selectedBay);
      }
      if (!isLocalPlayer) {
        if (ai->HasTargetLock()) {
          lastLockTick = GameClock;
          AimAtAiTarget();
        } else if (GameClock - lastLockTick > 480 && (turretAngle != 0 || pitch != 0)) LevelPitch();
      }
    } else if (!isLocalPlayer) {
      ai->Tick(false, &state);
    }
    // A computer walker's AI steers through the wanted speed; the speed controller drives to it.
    if (!isLocalPlayer && stepAi) speedController.SetTargetSpeed(wantedSpeed);
  }
  return true;
}

// The base class and then the AI see each message before the walker's own cases run, and the base
// result is returned where a case has no answer of its own. A wreck answers 0 to everything.
intptr_t PodObject::HandleMessage(const ObjectMessage& m) {
  if (wreck) return 0;
  intptr_t result = GameObject::HandleMessage(m);
  if (ai) ai->HandleMessage(m);
  auto arg = [&m](int n) { return static_cast<int32_t>(m.arg(n)); };
  switch (m.code) {
    case MSG_COMPLETE:
    case MSG_NEXTDEST:
      // The local walker's path reports its points here: each becomes the waypoint.
      if (isLocalPlayer) {
        if (m.code == MSG_COMPLETE) SetWaypoint(0, 0, 0, -1);
        else SetWaypoint(arg(1), arg(2), arg(3), arg(4));
      }
      return result;
    case MSG_INRANGE:
      PickupCandidate(m.pointerArg<GameObject>(1));
      return result;
    case MSG_DESTROY:
      Destroyed(arg(1), m.arg(2) == kNoArg ? 0 : arg(2));  // the network's destroy carries the respawn message
      return 1;
    case MSG_QUERY:
      if (arg(1) == 48) return power.LowestShield();
      if (arg(1) == 49) return power.LowestHull();
      if (arg(1) == 50) return power.energy;
      return result;
    case MSG_DAMAGE:
    case MSG_EDAMAGE:
      TakeDamage(arg(1), arg(2), arg(3), arg(4), static_cast<uint32_t>(m.arg(5) == kNoArg ? 0 : m.arg(5)));
      return 1;
    case MSG_DEFFECT:
      hitFlash.Start(false);
      return 1;
    case MSG_TEVENT:
      if (arg(1) == 38 && !Multiplayer) {
        alive = 0;
        if (ScriptHandle > 0) AddTimedEvent(120, ScriptHandle, 39, id);
      }
      return result;
    case MSG_ADDMOD:
      // A missing flags argument counts as 0. The bay of -1 leaves the choice to AddModule, which
      // finds a bay that way only in single player.
      return AddModule(arg(1), m.arg(2) == kNoArg ? 0 : arg(2), -1, 0) ? 1 : 0;
    case MSG_DELMOD: {
      const int32_t bay = FindBayOfKind(arg(1));
      if (bay > 0) RemoveModule(bay - 1);
      return bay > 0;
    }
    case MSG_SCRIPTEVENT:
      switch (arg(1)) {
        case 32: std::fill(power.hull, power.hull + 4, arg(2)); return 1;
        case 33: std::fill(power.shield, power.shield + 4, arg(2)); return 1;
        case 34: power.energy = arg(2); return 1;
        case 51: return FindBayOfKind(arg(2));
        default: return result;
      }
    case MSG_WEAPONSELECT:
      // Takes the first bay that fires the wanted projectile. If it is already selected it is left
      // alone, because UseModule would put the weapon away; the answer is 1 in both cases.
      for (int32_t bay = 0; bay < kBayCount; ++bay) {
        if (bays[bay].kind != NULLTYPE && WeaponProjectileOf(bays[bay].kind, TeamIndex()) == arg(1)) {
          if (selectedBay != bay) UseModule(bay);
          return 1;
        }
      }
      return result;
    case MSG_OBJECTGONE:
      // The target id is reset as soon as its object goes, so that nothing keeps aiming at an id
      // that no longer names it.
      if (isLocalPlayer && PlayerTargetId != -1 && arg(1) == PlayerTargetId) {
        PlayWarning(10);
        PlayerTargetId = -1;
      }
      return result;
    case MSG_DISABLEMODIFIERS:
    case MSG_ENABLEMODIFIERS:
      SwitchModifiers(this, m.code == MSG_ENABLEMODIFIERS, static_cast<uint32_t>(m.arg(1)),
                      static_cast<uint32_t>(m.arg(2)));
      return 1;
    case MSG_ACTION:
      PodAction(id, arg(1), arg(2), true);
      return 1;
    case MSG_INVFILE:
      // The block goes to the inventory file being written; the message's arguments are never
      // taken as a file, so a script or the network cannot hand in a pointer.
      WritePodSlotBlock(this, InvFileBeingWritten());
      return 1;
    case MSG_RQUARNPOD:
      // Hands out the walker's own address, which holds only until PodList removes and deletes it.
      return reinterpret_cast<intptr_t>(this);
    default:
      return result;
  }
}

// ---- PodList ------------------------------------------------------------------------------

PodList::~PodList() { Clear(); }

// Links a walker in front of another, or at the end when before is null. From here on the list
// owns it and Remove will delete it, so it must come from new and not already be in a list.
void PodList::Add(PodObject* pod, PodObject* before) {
  if (!before) {
    pod->prevPod = tail;
    pod->nextPod = nullptr;
    if (tail) tail->nextPod = pod;
    else head = pod;
    tail = pod;
  } else {
    pod->nextPod = before;
    pod->prevPod = before->prevPod;
    if (before->prevPod) before->prevPod->nextPod = pod;
    else head = pod;
    before->prevPod = pod;
  }
  ++count;
}

// Unlinks, tears down and deletes the walker. The pointer and its links are gone afterwards, so a
// loop over the list must fetch the next walker before calling this.
void PodList::Remove(PodObject* pod) {
  if (pod->prevPod) pod->prevPod->nextPod = pod->nextPod;
  else head = static_cast<PodObject*>(pod->nextPod);
  if (pod->nextPod) pod->nextPod->prevPod = pod->prevPod;
  else tail = static_cast<PodObject*>(pod->prevPod);
  --count;
  // The player pointer does not own the walker, so it is cleared here and cannot outlive it.
  if (player == pod) player = nullptr;
  // Whatever keeps the walker (awareness contacts, fire controls, formations) lets it go before
  // it is freed, also when the mission ends.
  pod->Teardown(true, false);
  delete pod;
}

// Each Remove moves head on to the next walker, so the loop ends with an empty list. The
// destructor uses this to free the walkers that are left.
void PodList::Clear() {
  while (head) Remove(head);
}
