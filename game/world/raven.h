// Ravens and the other flying units: they take off to their flight height, fly to the drop
// points the transport manager gives them, hand over their cargo there and hold until the
// next order.
#pragma once
#include <cstdint>
#include <memory>

#include "game/ai/ai_core.h"
#include "game/object/message_codes.h"
#include "game/pods/speed_controller.h"
#include "game/transport/transport_manager.h"
#include "game/world/pooled_object.h"

// Flight states.
enum RavenState : int32_t {
  RS_HOLD = 0, RS_BRAKE = 1, RS_LEVEL = 2, RS_CRUISE = 3, RS_RUN = 4, RS_TURN = 5,
  RS_APPROACH = 6, RS_APPROACH_TURN = 7, RS_TURN_ASIDE = 8,
};

// sqrt(d T / 4) - v (the negative root for negative d) limited to +-T: the thrust that brings
// a unit at speed v to a stop after distance d.
float ThrustForDistance(float distance, float speed, float maxThrust);
// sqrt(h T) - v with the signed root, limited to +-T: the vertical thrust toward a height.
float VerticalThrust(float heightError, float verticalSpeed, float maxThrust);

// The flight model's numbers, from the guppy_* game values (divisors at least 1).
struct RavenFlightValues {
  float maxThrust;        // guppy_accel
  float lift;             // half of the lift: guppy_accel
  float dragDivisor;      // guppy_v squared over guppy_accel: top speed guppy_v
  float stallSpeed;       // guppy_stall: the approach rule's forward speed
  int32_t turnValue;      // guppy_turn_rate
  int32_t turnStep;       // heading change per tick: guppy_turn_rate / 4
  int32_t probeSquare;    // guppy_h: the square of ground under the raven
  static RavenFlightValues FromGameValues();
};

class Raven : public PooledObject, public TransportUnit {
 public:
  Raven() : PooledObject(MSG_RAVEN) {}

  void Activate() override;
  void Unregister() override;
  bool Tick() override;
  intptr_t HandleMessage(const ObjectMessage& message) override;
  const Transform* GetRenderPart() override;
  bool IsAvailable() const override { return alive && handle >= 0; }

  // Sets a destination in a mode (2 delivery, 5 path) with its request index and kind.
  void SetDestination(const Vec3i& point, int32_t mode, int32_t index, int32_t cargoKind);
  // One step of the flight model (thrust, climb and the flight states).
  void RavenFlightStep();

  std::unique_ptr<AICORE> ai;
  FlightPlan plan;
  RavenFlightValues values{};
  uint8_t firstTick = 1;
  // Destination.
  uint8_t destinationActive = 0;
  Vec3i destination;
  int32_t destinationMode = 0;
  int32_t requestIndex = -1;
  int32_t cargoKind = 0;
  int32_t destinationHeight = 0;
  int32_t destinationSetAge = 0;
  // Flight.
  int32_t state = RS_HOLD;
  int32_t stateTicks = 0;
  int32_t distance = 0;
  int32_t previousDistance = 0;
  int32_t climbAngle = 0;
  float thrust = 0;
  int32_t thrustDirection = 0;
  int32_t turnTarget = 0;
  int32_t targetHeight = 0;
  int32_t phase = 0;
  int32_t bank = 0;
  float vx = 0, vy = 0, vz = 0;
  int32_t deliveries = 0;

 private:
  void EnterState(int32_t newState);
  void Approach();
  void NextOrder();
  // The highest ground along the heading up to a distance (minus the flight height) and the
  // steepest climb angle toward it.
  void ScanAhead(int32_t reach, int32_t* height, int32_t* angle) const;
  int32_t GroundUnderSquare(const Vec3i& centre) const;
};
