// Controllers attached to world objects: the speed controller that accelerates, brakes and
// turns walkers and hovertanks, the area force that hands out blast damage around a point,
// the flight plan of flying units and the jagged lightning arc.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

class GameObject;
struct Vec3;

// The eight per-model rates, in the game values' order.
struct SpeedRates {
  int32_t maxSpeed = 0;
  int32_t maxRevSpeed = 0;
  int32_t accelFwd = 0;
  int32_t accelRev = 0;
  int32_t brakeRate = 0;
  int32_t maxTurnRate = 0;
  int32_t turnAccel = 0;
  int32_t massFactor = 0;  // 0..1000
};

// The rates for an object kind and sub-kind (the model column it uses).
SpeedRates SpeedRatesFor(int32_t kind, int32_t subKind);

class SpeedController {
 public:
  void Init(GameObject* object);
  void Tick();
  void SpeedStep();
  void TurnStep();

  void SetTargetSpeed(int32_t speed);
  void SetSpeedNow(int32_t speed);
  void TurnTo(int32_t heading);
  void SetTurnSpeed(int32_t turnSpeed);
  void SetHeadingNow(int32_t heading);

  int32_t TurnRate() const;
  int32_t MaxSpeed() const;
  int32_t MaxRevSpeed() const;
  int32_t Speed() const;

  GameObject* owner = nullptr;
  SpeedRates rates;
  int32_t wantedTurnSpeed = 0;
  int32_t targetHeading = 0;
  int32_t wantedSpeed = 0;
  int32_t turnSpeed = 0;
  int32_t currentAcceleration = 0;
  uint8_t speedTarget = 0;
  uint8_t headingTarget = 0;
  int32_t airborneCount = 0;

 private:
  bool GodMode() const;
  bool CanPush() const;
};

// The blast of a kind around a point: every object within 60000 is told its share.
class EForce {
 public:
  EForce(int32_t kind, int32_t ownerId, int32_t x, int32_t y, int32_t z, int32_t extra);
  ~EForce() { Release(); }
  EForce(const EForce&) = delete;
  EForce& operator=(const EForce&) = delete;
  intptr_t HandleMessage(const ObjectMessage& message);
  void Release();

  ObjectHandle handle = -1;
  int32_t kind = 0;
  int32_t ownerId = 0;
  int32_t x = 0, y = 0, z = 0;
  int32_t extra = 0;
};
// Installs the receiver of handler type MSG_EFORCE.
void RegisterEForceHandler();

struct FlightPlan {
  int32_t wing[2] = {};
  int32_t bank = 0;
  int32_t pitchHold = 0;
  int32_t cruiseHeight = 0;

  void Init(int32_t kind, int32_t level);
  int32_t Bank(int32_t heading, int32_t targetHeading);
  void Flap(int32_t amount);
  int32_t PitchTo(int32_t pitch, int32_t target);
};

// Value moved toward target by at most 30.
int32_t StepToward(int32_t value, int32_t target);

// A jagged lightning arc from a to b; depth counts the halvings (a straight segment at 16).
void SubdivideArc(const Vec3& a, const Vec3& b, float t0, float t1, int depth = 0);
