// Structures: in-game mesh objects (groups of the world mesh), outposts, markers, jammers,
// shield generators and elevators. They only age and turn; elevators run their platform.
#pragma once
#include <cstdint>

#include "game/object/message_codes.h"
#include "game/sound/object_sound.h"
#include "game/world/pooled_object.h"

// An elevator platform between two stops (by value: the low stop is the smaller y).
struct ElevatorPlatform {
  int32_t low = 0;
  int32_t high = 0;
  int32_t speed = 0;       // per tick
  int32_t state = 3;       // 0 rising, 1 descending, 2 and 3 waiting, 4 paused
  int32_t wait = 0;
  int32_t savedState = 0;
  bool hasPause = false;
  int32_t pauseHeight = 0;

  // The stops from the start height and the flags word's height, by sub-kind and map type.
  void Start(int32_t subKind, int32_t startHeight, int32_t flagsHeight, int32_t mapType);
  // One tick of the platform at height y; the sound to play (0 none).
  int32_t Step(int32_t* y);
};

class Structure : public PooledObject {
 public:
  Structure() : PooledObject(MSG_STATICO) {}

  void Activate() override;
  bool Tick() override;
  intptr_t HandleMessage(const ObjectMessage& message) override;
  // A script turns the structure into another kind; the structure manager hears the kind with
  // the structure's group.
  void Convert(int32_t newKind, int32_t newSubKind, int32_t owner);
  // The group of an in-game mesh object (its flags word).
  int32_t Group() const { return flagsWord; }

  uint8_t activatedAsMesh = 0;
  ElevatorPlatform platform;
  ObjectSound engine;
};
