// The base of every world object of a mission: identity, position and motion, damage
// bookkeeping, the transform for drawing, the per-tick movement step with its ground, wall
// and bounce handling, and the base message handler that every concrete handler runs first.
// Coordinates are integer world units; y grows downward, so "up" is negative y.
#pragma once
#include <cstdint>

#include "game/ai/ai_object.h"
#include "game/entities/contact_points.h"
#include "game/object/object_message.h"
#include "inc/math/random_table.h"
#include "inc/math/transform.h"
#include "inc/math/vec3i.h"

struct GroundFace;
struct CollisionNode;
struct VisEntry;
struct Mesh;

// Motion flags, as the movement step reads them.
enum MotionFlag : int32_t {
  MF_FALL = 0x1,             // gravity and terminal_velocity of the game values
  MF_BOUNCE_SOFT = 0x2,      // restitution 0.2; stops below a vertical speed of 240
  MF_GROUND_ONLY = 0x8,      // only follows the ground
  MF_FALL_SLOW = 0x10,       // gravity 2, terminal speed 160
  MF_GROUND_FOLLOW = 0x20,
  MF_BOUNCE = 0x40,          // restitution 1.0
  MF_WALKABLE = 0x80,        // keeps to walkable ground
  MF_STEERED = 0x100,        // contact points, platforms, wall sliding
  MF_FALL_HEAVY = 0x200,     // gravity 4 or 5, terminal_velocity
  MF_NEEDS_SUPPORT = 0x400,
  MF_BOUNCE_HARD = 0x800,    // restitution 0.8
  MF_KEEP_FALL = 0x1000,     // keeps its vertical velocity when the wall step grounds it
  MF_NO_SWEEP = 0x2000,
  MF_ALT_GROUND = 0x4000,
  MF_SUSPEND = 0x8000,       // no ground following, wall sliding or support contacts
};

// Awareness priority classes of GameObject::PriorityOf.
enum PriorityClass : int32_t {
  P_FIXATION, P_PRIMARY_TARGET, P_ENEMY_STATICO, P_ENEMY_RAVEN, P_ENEMY_QUARNPOD, P_ENEMY_BASED,
  P_ENEMY_HTANK, P_ENEMY_TOWER, P_ENEMY_XMESH, P_ENEMY_MINE, P_FRIENDLY_QUARNPOD,
  P_FRIENDLY_BASED, P_FRIENDLY_HTANK, P_FRIENDLY_TOWER, P_FRIENDLY_RAVEN, P_FRIENDLY_MINE,
  P_FRIENDLY_STATICO, P_FRIENDLY_XMESH, P_MODULE, P_UNKNOWN,
};
const char* PriorityName(int32_t priorityClass);

// Steers an object's heading and pitch toward another object, found again by id every step.
struct FollowRecord {
  bool active = false;
  int32_t targetId = 0;
  int32_t tolerance = 40;
  int32_t pitchTolerance = 2;
  int32_t heightOffset = 0;
  int32_t range = 1024;
};

// The one walker-controller hook the base class needs; walkers supply it.
class MotionController {
 public:
  virtual ~MotionController() = default;
  virtual void Step() = 0;
  // Turns toward a heading; the remaining difference.
  virtual int32_t TurnTo(int32_t heading) = 0;
  virtual void SetSpeed(int32_t speed) = 0;
  virtual int32_t MaxSpeed() const = 0;
  virtual int32_t MaxReverseSpeed() const = 0;
};

constexpr int32_t kMaxGroundContacts = 4;
constexpr int32_t kLargestInt = 0x7FFFFFFF;

// The unit AI sees every world object through AiObject.
class GameObject : public AiObject {
 public:
  GameObject();
  ~GameObject() override = default;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Virtual operations, in slot order.
  virtual const Transform* GetRenderPart() { return nullptr; }
  virtual void OnStopped() {}
  virtual void OnApex() {}
  // The base message handler; concrete handlers run it first.
  virtual intptr_t HandleMessage(const ObjectMessage& message);

  int32_t SetPitch(int32_t angle);
  void Init(int32_t verticalSpeed, int32_t flags, int32_t turnRate, int32_t accel);
  void ResetDamage();
  void Teardown(bool broadcast, bool deleteContactPoints);
  void SetIdentity(int32_t newId, int32_t newKind, int32_t newSubKind, int32_t newTeam);
  void SetVelocityFromHeading();

  // Movement, one tick; the support volumes of ignoredId (the owner, early in a shot's life)
  // are passed through.
  void MoveStep(int32_t ignoredId = 0);
  void WallStep(int32_t ignoredId = 0);
  void GroundFollowStep();
  void CollisionResponse(const GroundFace* polygon);
  void Bounce(const GroundFace* polygon, float restitution);
  void Wander();
  // The standard ground test: ground (or a support volume's top) that the object stands on or
  // reaches this step. Writes groundTestFound and groundTestHeight.
  bool GroundTest();
  // The alternative ground test: the ground grid's cell height.
  bool AltGroundTest();
  // A carrying platform (by its owner's id) reached by the collision grid's test.
  void PlatformContact(int32_t ownerId, int32_t upper);
  void OnSupportHit(GameObject& other, bool isSupport);

  bool TurnTo(int32_t target);
  void SetSpeed(int32_t wanted);
  void Accelerate();
  void Brake(int32_t amount);
  bool PitchTo(int32_t target);
  int32_t GetMaxSpeed() const;
  int32_t GetMaxReverseSpeed() const;
  void AlignPitchToGround();

  // AiObject.
  int32_t Kind() const override { return kind; }
  int32_t Team() const override { return team; }
  int32_t ObjectId() const override { return id; }
  ObjectHandle Handle() const override { return handle; }
  Vec3i Position() const override { return position; }
  uint32_t StatusFlags() const override { return static_cast<uint32_t>(statusFlags); }
  bool IsLocalPlayer() const override { return isLocalPlayer != 0; }
  int32_t AimHeading() const override { return heading + turretAngle; }
  int32_t AimPitch() const override { return pitch + pitchOffset; }
  int32_t RelativeAngleTo(const AiObject& other, int32_t* pitchOut) const override;
  bool IsAimedAt(const AiObject& target, int32_t tolerance) const override {
    return IsAimedAt(target.Position(), tolerance);
  }
  // The travel speed the AI steers with; walkers keep a turret aim error, the base object none.
  int32_t Travel() const override { return travel; }
  void SetTravel(int32_t value) override { travel = value; }
  void SetAimError(int32_t, int32_t) override {}
  Vec3i Velocity() const override {
    return Vec3i{position.x - previousPosition.x, position.y - previousPosition.y,
                 position.z - previousPosition.z};
  }
  int32_t Speed() const override { return speed; }
  // Shots aim at the middle of the support volume that they hit (else of the collision model,
  // or the aim height above the position): the aim tracker takes it as the height term of its
  // bearing (y grows downward).
  int32_t SizeValue() const override;
  int32_t AimRate() const override { return turnRate; }
  void NoteShot(int32_t tick) override {
    lastShotTick = tick;
    fired = 1;
  }

  Vec3i PointAlongAim(int32_t distance, const Vec3i& offset) const;
  bool IsAimedAt(const Vec3i& target, int32_t tolerance) const;

  bool MatchesSearchFlags(int32_t mask) const;
  int32_t WithTeamFlag(int32_t mask) const;
  int32_t PriorityOf(const GameObject& other) const;
  int32_t TeamIndex() const;
  uint32_t TeamColour() const;
  bool HasGodMode() const override;

  intptr_t ReportInRange(ObjectHandle asker, const Vec3i& point, int32_t range,
                         int64_t squaredLimit, int32_t skipId, int32_t kindMask);
  void AddGroundPolygon(const GroundFace* polygon);
  // The explosion of the object's kind (the sub-kind for shots and modules) at its position.
  void Explode();
  // Which of the object's points lies within 100 of a plane (normal, distance term): 3 the
  // centre, 1 the first probe, 2 the second probe, 0 none (or no probes).
  int32_t ContactPointOnPlane(int32_t x, int32_t y, int32_t z, const float normal[3], float distance) const;
  void PlaceAtNearestNavPoint();
  void RequestAction(int32_t action);
  bool FollowId(int32_t targetId);
  void Refollow();
  void Report(const GameObject* second) const;
  void PhysicsReport() const;

  // Extra flags of the extra value: its top 5 bits moved to bits 8 and up, bit 19 to bit 0.
  int32_t DecodeExtraFlags() const;

  // The shared table of random angles, filled by the first construction of the program run.
  static RandomIntTable& RandomAngles();

  // Fields, in the record's order.
  int32_t kind = 0;
  int32_t subKind = 0;
  Vec3i position;
  uint8_t alive = 0;
  int32_t extraValue = 0;
  int32_t maxSpeed = 200;
  int32_t id = 0;
  ObjectHandle handle = -1;
  int32_t team = 0;
  int32_t ownerId = -1;
  int32_t speed = 0;
  int32_t travel = 0;  // the speed the AI travels at
  int32_t motionFlags = 0;
  int32_t groundHeight = 0;
  int32_t contactFlag = 0;
  Vec3i previousPosition;
  Vec3i velocity;
  int32_t gravity = 0;
  int32_t terminalSpeed = 0;
  uint8_t moving = 0;
  int32_t lastCollision = 0;
  int32_t randomHeading = 0;
  int32_t wanderCount = 0;
  uint8_t bounced = 0;
  uint8_t onGround = 0;
  int32_t wantedSpeed = 0;
  int32_t pitchOffset = 0;
  int32_t halfHeight = 0;
  int32_t hull = 0;
  int32_t damage = 0;
  uint8_t groundTestFound = 0;    // the last ground test stood on a support volume
  int32_t groundTestHeight = 0;
  int32_t statusFlags = 0;
  CollisionNode* gridEntry = nullptr;   // owned by the object, released with it
  // The visibility entry of a drawn pooled object or shot (released with it), or null.
  VisEntry* visEntry = nullptr;
  // Due for drawing: no entry, or its countdown has run out.
  bool VisibilityDue() const;
  // Support outputs of the collision grid, good for the current step only: the supporting
  // volume's owner (by id), its top and whether the object is only near it.
  int32_t supportId = 0;
  int32_t supportHeight = 0;
  uint8_t nearSupport = 0;
  FollowRecord follow;
  Transform transform;
  uint8_t godFlag = 0;
  const char* name = "";
  int32_t contactCount = 0;
  uint8_t contactsFlag = 0;
  const GroundFace* contacts[kMaxGroundContacts] = {};
  int32_t searchFlags = 0;
  int32_t turnRate = 0;
  int32_t acceleration = 0;
  int32_t heading = 0;
  int32_t pitch = 0;
  int32_t circlingAngle = 0;
  int32_t circlingRate = 0;
  int32_t lastCircleTick = -1000;
  const void* renderInstance = nullptr;
  const Mesh* mesh = nullptr;  // the shared mesh it draws with
  uint8_t isLocalPlayer = 0;
  uint8_t blocked = 0;
  uint8_t damageNotify = 0;
  uint8_t destroyNotify = 0;
  ContactPoints* contactPoints = nullptr;  // points at ownContactPoints while steered
  int32_t lastAttackerId = 0;
  int32_t turretAngle = 0;
  int32_t stuckCount = 0;
  MotionController* motionController = nullptr;
  uint8_t hitWallHeadOn = 0;
  uint8_t careened = 0;
  // A carrying platform under the object, by id (found again when used) and its top.
  int32_t platformId = 0;
  int32_t platformHeight = 0;
  int32_t careenTimer = 0;
  // Collision radius for the support volumes (0 without a volume).
  int32_t collisionRadius = 0;
  // Collision model box relative to the position (min and max corner).
  Vec3i modelMin;
  Vec3i modelMax;
  bool hasCollisionModel = false;
  // Heights above the position from which the object looks and at which others aim at it,
  // for the line-of-sight rays of the threat watchers.
  int32_t eyeOffset = 0;
  int32_t aimOffset = 0;
  // A count the object keeps (a mine's arming count, which the threat watchers read).
  int32_t counter = 0;
  // The tick of the object's last shot and whether it has fired.
  int32_t lastShotTick = 0;
  uint8_t fired = 0;

 private:
  // The steered object's ground probes: kept inside the object so that (re)use never
  // allocates.
  ContactPoints ownContactPoints;
  int32_t lastWallSoundTick = -1000;
};

// The object behind a live handle that answers MSG_RPHYSICS, or null.
GameObject* PhysicsOf(ObjectHandle handle);
// The object with an id that answers MSG_RPHYSICS, or null.
GameObject* PhysicsOfId(int32_t id);

// Handler of every type whose receiver is a GameObject: runs the object's HandleMessage.
intptr_t GameObjectMessageHandler(void* object, const ObjectMessage& message);
// Installs GameObjectMessageHandler for handler type MSG_PHYSICS.
void RegisterGameObjectHandler();

// World state the movement steps read.
extern int32_t WorldTick;          // the game clock as the world steps see it
extern int GodModeFlag;            // set for the local player on team 4
extern int CareenDebug;            // careen debug display
