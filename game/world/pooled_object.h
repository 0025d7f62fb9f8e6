// The base of the pooled armed and static world objects (hovertanks, base defences, towers,
// ravens, mines, structures, modules): a GameObject with its pool links, its handler type,
// age and the operations the pools call to place, tick and remove it.
#pragma once
#include <cstdint>

#include "game/world/game_object.h"
#include "game/world/weapon_effect.h"

// Objects created together start their lives 8 ticks apart: the stagger grows by 8 with each
// creation with id -1 and falls by one each tick.
extern int32_t SpawnStagger;

class PooledObject : public GameObject {
 public:
  explicit PooledObject(int32_t type) : handlerType(type) {}

  // Publishes the object when it comes to rest: its hook, then (not for ravens) the network
  // update.
  void OnStopped() override;
  virtual void Register();
  virtual void Activate() {}
  virtual void Unregister();
  virtual void Hook() {}
  // One tick; false when the object is to be removed.
  virtual bool Tick();
  intptr_t HandleMessage(const ObjectMessage& message) override;
  // The transform at the position turned by the heading.
  const Transform* GetRenderPart() override;

  // Starts the object; false when it could not be registered. `flags` is the extra value
  // (also sent with the network updates), `extra` the team.
  bool Place(int32_t newKind, int32_t newSubKind, int32_t newId, int32_t x, int32_t y, int32_t z,
             int32_t newHeading, int32_t newPitch, int32_t newSpeed, int32_t owner,
             int32_t flags, int32_t extra);
  // Releases the collision node, clears the motion state and unregisters.
  void Remove();

  PooledObject* poolNext = nullptr;
  PooledObject* poolPrev = nullptr;
  const int32_t handlerType;
  int32_t age = 0;
  int32_t flagsWord = 0;
  Vec3i startPosition;
  uint8_t fromNetwork = 0;  // created with id -2
  WeaponEffect weaponEffect;
};

// The motion flags a pooled object of a kind moves with.
int32_t PooledMotionFlags(int32_t kind);
