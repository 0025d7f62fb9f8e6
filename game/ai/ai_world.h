// The game-core services that the unit AI calls: the clock, timed events, the player's target,
// acknowledgement sounds, towers, deliveries and the range queries over walkers and pooled
// objects. The game installs its own world; until then (and in tests) an installed stand-in
// answers, and the default world does nothing and answers 0.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

// A projectile a fire control asks for.
struct ShotRequest {
  int32_t kind = 0;     // projectile class
  int32_t subKind = 0;  // the weapon's projectile kind
  int32_t ownerId = 0;
  Vec3i from;
  int32_t heading = 0, pitch = 0, speed = 0;
  int32_t target = 0;
  int32_t flags = 0;
  int32_t team = 0;
};

class AiWorld {
 public:
  virtual ~AiWorld() = default;

  // The game clock, 120 ticks a second.
  virtual int32_t GameTick() { return 0; }
  // After the delay MSG_TEVENT (event id, first, second) reaches the handle; a non-zero reply
  // re-arms it for that many ticks. Returns the event id.
  virtual int32_t AddTimedEvent(int32_t /*delay*/, ObjectHandle /*handle*/, intptr_t /*first*/,
                                intptr_t /*second*/) {
    return 0;
  }
  // True when the event was pending.
  virtual bool CancelTimedEvent(int32_t /*eventId*/) { return false; }

  // Selects the local player's target (-1 none).
  virtual void SetPlayerTarget(int32_t /*id*/) {}
  // A random sample of the sound group, at most once per 120 ticks.
  virtual void PlayRandomMultimediaSound(int32_t /*group*/) {}

  virtual int32_t TicksSinceDelivery(int32_t /*group*/) { return 0; }
  virtual int32_t CountTowersWithin(int32_t /*group*/, const Vec3i& /*at*/,
                                    int32_t /*distance*/) {
    return 0;
  }
  virtual bool IsTowerWithin(int32_t /*group*/, const Vec3i& /*at*/, int32_t /*distance*/) {
    return false;
  }
  // The walker picks up the nearest module.
  virtual void PodPickupModule(int32_t /*walkerId*/) {}
  // Requests the delivery of a kind for the walker's team.
  virtual void RequestDelivery(int32_t /*walkerId*/, int32_t /*kind*/) {}
  // The first word of the walker's module-effect record (its power value).
  virtual int32_t ModuleEffectWord(int32_t /*walkerId*/) { return 0; }
  // Changes the walker model (E_POD_MK1..E_POD_MK4).
  virtual void SetModel(int32_t /*walkerId*/, int32_t /*modelKind*/) {}

  // MSG_INRANGE (object, distance) to the receiver for every walker, or every pooled object
  // of the families the flags select, within the range.
  virtual void QueryPodsInRange(ObjectHandle /*receiver*/, const Vec3i& /*at*/, int32_t /*range*/,
                                int32_t /*squaredRange16*/, uint32_t /*flags*/,
                                intptr_t /*extra*/) {}
  virtual void QueryPooledObjectsInRange(ObjectHandle /*receiver*/, const Vec3i& /*at*/,
                                         int32_t /*range*/, int32_t /*squaredRange16*/,
                                         uint32_t /*flags*/, intptr_t /*extra*/) {}

  // Launches a projectile for a fire control; its answers (MSG_BHIT, MSG_BMISS, MSG_BGONE)
  // go to the watcher and carry the token answered here (0: nothing launched).
  virtual intptr_t SpawnShot(const ShotRequest& /*shot*/, ObjectHandle /*watcher*/) { return 0; }
  // True when the projectile a token names was launched as a phantom.
  virtual bool IsPhantomShot(intptr_t /*projectile*/) { return false; }
  // A fire control shot (phantoms are not shots): the mission's performance counters.
  virtual void CountShot(int32_t /*shooterId*/, int32_t /*shooterTeam*/) {}
};

// The installed world (the default one when none is).
AiWorld& TheAiWorld();
// Installs a world (null restores the default) and returns the one it replaces.
AiWorld* SetAiWorld(AiWorld* world);
