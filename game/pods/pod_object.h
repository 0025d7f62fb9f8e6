// The walker classes: GameObject -> MobileUnit -> PodObjectBase -> PodObject, kept in the
// walker list (PodList). MobileUnit moves and aims, PodObjectBase animates the model and
// PodObject carries the modules, the power record, the pilot and the AI core.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/damage/pod_power.h"
#include "game/hud/info_box.h"
#include "game/kinds/module_info.h"
#include "game/pods/speed_controller.h"
#include "game/pods/timed_motion.h"
#include "game/sound/object_sound.h"
#include "game/view/orbit_camera.h"
#include "game/world/game_object.h"
#include "game/world/weapon_effect.h"
#include "obj3d/hier_object.h"

class AICORE;
struct Effect;

// Where a trial walk or jump of a walker ended: the point, the x/z distance then left to the
// goal, for a jump the distance left when it landed (-1 before a landing), and the steps run.
struct TrialOutcome {
  Vec3i end;
  int32_t distanceLeft = 0;
  int32_t landingDistance = -1;
  int32_t steps = 0;
};

// What a walker's label box (its info box drawn at the label entity) shows and last drew.
struct PodLabelBox {
  int32_t value = 0;       // the value the box shows
  int32_t band = -1;       // distance / 960
  int32_t drawnBand = -1;  // at the last redraw
  int32_t drawnValue = 0;
  int32_t teamIndex = 0;
  uint8_t refresh = 0;
  std::string text;
  int32_t redraws = 0;
};

constexpr int32_t kTurretLimit = 796;
constexpr int32_t kBayCount = 10;

class MobileUnit : public GameObject {
 public:
  MobileUnit();
  void UpdateMotion();
  void UpdateTurret();
  void StartJump(int32_t verticalSpeed);
  void AimTurretAt(int32_t angle);
  void AimPitchAt(int32_t angle);
  void SetTurretRate(int32_t rate);
  void SetPitchRate(int32_t rate);
  void LevelPitch();
  void UpdateRenderPosition();

  ObjectSound servoSound;
  SpeedController speedController;
  WeaponEffect weaponEffect;
  int32_t aimTargetHeading = -1;
  int32_t inputFlags = 0;
  uint8_t airborne = 0;
  int32_t launchSpeed = 0;
  int32_t jumpTimer = 0;
  int32_t jumpPose = 0;
  int32_t lastJumpSoundTick = -100000;
  int32_t renderHeightOffset = 510;
  uint8_t turretTargetMode = 0;
  int32_t turretTarget = 0;
  uint8_t pitchTargetMode = 0;
  int32_t pitchTarget = 0;
  int32_t turretRate = 0;
  int32_t pitchRate = 0;
  int32_t turretSpeed = 0;
  int32_t pitchSpeed = 0;
  uint8_t autoLevel = 1;
  int32_t lastTurret = 0;
  int32_t lastPitch = 0;
  int32_t activeTicks = 0;
  uint8_t raised = 0;  // drawn raised (render flag 0x10) while airborne or on jets
  Transform renderTransform;
};

// The fire control's turret slewing of a walker is the walker's own turret and pitch step.
inline void TurretSlew(MobileUnit& unit) { unit.UpdateTurret(); }

class PodObjectBase : public MobileUnit {
 public:
  void Animate(int32_t ticks);
  void SetWalkStep(int32_t step);
  void StartLift(int32_t flags);
  void BeginJump();
  void StepJumpFrame();

  HierObject model;
  TimedMotion hitFlash;
  int32_t modelKind = -1;
  int32_t walkStep = 0;
  float walkRate = 1.0f;
  int32_t walkPhase = 0;
  int32_t phaseStep = 0;
  int32_t legTimer[3] = {8, 8, 8};
  int32_t liftStep = 0, liftValue = 0, liftTarget = 0;
  int32_t jumpFrame = 0;
  int32_t tickDivider = 0;
  int32_t crouchCounter = 0;
  PodObjectBase* nextPod = nullptr;
  PodObjectBase* prevPod = nullptr;
};

class PodObject : public PodObjectBase {
 public:
  PodObject();
  ~PodObject() override;

  intptr_t HandleMessage(const ObjectMessage& message) override;
  void SetModel(int32_t kind);
  void Enter(int32_t newId, const char* newName, int32_t teamIndex, const Vec3i& at,
             int32_t kindOfModel, bool local);
  void Leave();
  void Reset(const Vec3i* at);
  bool Tick();
  void Destroyed(int32_t killerId, int32_t respawnMessage);
  void TakeDamage(int32_t attackerId, int32_t damageKind, int32_t amount, int32_t quadrant,
                  uint32_t attackerFlags);
  void RecomputeLoad();
  Vec3i MuzzlePoint(bool fire, bool alternate);
  Vec3i Muzzle() const override { return aiMuzzle; }
  // The turret's differences to the fire control's aim (AICORE::UpdateAimError), kept by the
  // walker.
  void SetAimError(int32_t heading, int32_t pitch) override {
    aimErrorHeading = heading;
    aimErrorPitch = pitch;
  }
  int32_t aimErrorHeading = 0;
  int32_t aimErrorPitch = 0;
  // The muzzle the AI aims and shoots from, computed before each AI tick.
  Vec3i aiMuzzle;
  Vec3i EyePoint();
  // "%s : %d" (name, score) in network play, else the name; the team index 0..3 or -1.
  int32_t GetLabelAndTeam(char* buffer, size_t size) const;
  Vec3i PointAhead(int32_t distance, int32_t offset) const;

  // Modules.
  bool AddModule(int32_t kind, int32_t flags, int32_t bay, int32_t setWord);
  bool AddModuleByKind(int32_t kind);
  void RemoveModule(int32_t bay);
  void UseModule(int32_t bay);
  void ApplyModuleEffect(int32_t bay);
  void UseCharge(int32_t bay);
  void DropModule(int32_t bay);
  void RandomLoadout();
  // A module object answering the pickup search.
  void PickupCandidate(GameObject* module);
  int32_t ownPickupId = 0;      // the last own drop that answered
  int32_t foreignPickupId = 0;  // the last other module that answered
  bool CarriesKind(int32_t kind) const;
  int32_t FindBayOfKind(int32_t kind) const;
  void ClearBays();
  void RefreshFireMode();
  void RebuildModuleWord();

  void SetDriveValue(int32_t v);
  void SetTurnValue(int32_t v);
  // Turret and pitch toward the AI's aim; nothing without an AI that aims.
  void AimAtAiTarget();
  // Trials for the AI's path building: the walker is placed at start facing goal and walks
  // (a jump first, for TrialJump) for at most 900 steps while 100 or more remain; true when
  // it got there.
  bool TrialWalk(const Vec3i& start, const Vec3i& goal, TrialOutcome* out);
  bool TrialJump(const Vec3i& start, const Vec3i& goal, TrialOutcome* out);
  void MarkPosition();
  bool MovedFromMark() const;
  int32_t GetGridRecharge() const { return power.gridRecharge; }
  // The local walker's warnings, every 16th tick.
  void CheckWarnings();

  ModuleInfo bays[kBayCount];
  int32_t selectedBay = -1;
  int32_t previousBay = -1;
  int32_t projectileKind = 105;
  PodPower power;
  int32_t serverEnergyPercent = 0;
  int32_t serverHull[4] = {};
  int32_t serverShield[4] = {};
  int32_t moduleWord = 0;
  int32_t totalWeight = 0;
  int32_t speedFactor = 256;
  int32_t jumpCost = 0;
  int32_t score = 0;
  int32_t scoreValues[3] = {};
  int32_t deaths = 0;
  // Pilot values: bravery, gunnery, kills, evade, sorties, wages, price.
  int32_t pilot[7] = {};
  uint8_t pilotFlag = 0;
  uint8_t unique = 0;
  std::string podName = "noname";
  int32_t deathCountdown = 0;
  int32_t respawnCountdown = 0;
  int32_t respawnMessage = 0;
  // The local walker's death camera: circles the wreck while the walker is dead.
  OrbitCamera deathOrbit;
  bool deathOrbitOn = false;
  uint8_t wreck = 0;
  Vec3i mark;
  int32_t lastServerUpdateTick = -100000;
  int32_t lastAnimatedTick = 0;
  int32_t lastLockTick = 0;
  uint8_t visible = 0;
  uint8_t hover = 0;
  uint8_t viewReset = 0;
  uint8_t jammed = 0;
  int32_t drive = 0;
  int32_t turn = 0;
  int32_t barrel = 0;
  int32_t rocketMount = 0;   // next of the eight rocket launchers
  int32_t lobMount = 0;      // next of the three mortar mounts
  int32_t jetBurns = 0;      // calls of the jets, a charge every third
  int32_t rememberedHeading = 0;
  int32_t headingChangeTick = -100000;
  AttackerList attackers;
  std::unique_ptr<AICORE> ai;
  PodLabelBox label;
  // The label panel (name and distance) and the label entity (an E_INFO effect floating above
  // the walker, whose value is the panel's slot) where it is drawn; null when the effect pool
  // was empty.
  InfoBox infoBox;
  Effect* labelEntity = nullptr;
  // The label entity ends (leaving, or the walker destroyed with the list).
  void EndLabelEntity();

 private:
  // Stands the walker still at start, facing goal.
  void PlaceForTrial(const Vec3i& start, const Vec3i& goal);
  // Walks toward goal from where the walker stands, for at most 900 steps.
  bool WalkTrialSteps(const Vec3i& goal, TrialOutcome* out);
};

// The projectile kind a weapon module selects (grenades and rollers by team); 0 for others.
int32_t WeaponProjectileOf(int32_t moduleKind, int32_t teamIndex);

enum PodPilot { PILOT_BRAVERY, PILOT_GUNNERY, PILOT_KILLS, PILOT_EVADE, PILOT_SORTIES, PILOT_WAGES, PILOT_PRICE };

// The walker list.
class PodList {
 public:
  ~PodList();
  void Add(PodObject* pod, PodObject* before = nullptr);
  void Remove(PodObject* pod);
  void Clear();
  PodObject* head = nullptr;
  PodObject* tail = nullptr;
  int32_t count = 0;
  PodObject* player = nullptr;
};
