// The tower as a world object: it lists itself with the towers, spins once built, carries a
// light in its team's colour and changes into a leech, mega or shield tower when served.
#pragma once
#include <cstdint>

#include "game/object/message_codes.h"
#include "game/world/object_light.h"
#include "game/world/pooled_object.h"

class Tower : public PooledObject {
 public:
  Tower() : PooledObject(MSG_TOWER) {}

  void Activate() override;
  void Unregister() override;
  bool Tick() override;
  intptr_t HandleMessage(const ObjectMessage& message) override;
  // Stores the flags word, updates the list entry and sets spin and top by the tower type.
  void SetState(int32_t flags);
  // A tower service: 0 leech, 1 mega, 2 harden, 3 repair, 4 spin, 5 shield.
  void Command(int32_t service);

  int32_t spinAngle = 0;
  int32_t spinSpeed = 40;
  uint8_t spinning = 0;
  int32_t topOffset = -1780;
  int32_t animationTicks = 0;  // the shield's hit animation, ticks left
  ObjectLight light;
};
