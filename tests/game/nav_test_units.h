// A plain world object as a moving unit for the search and motion tests, and a stand-in for
// the world's movement step: the object turns by its own TurnTo and travels at its wanted
// speed along its heading, without ground.
#pragma once
#include <memory>

#include "game/ai/search_agent.h"
#include "game/object/handle_table.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"

inline std::unique_ptr<GameObject> MakeUnit(int32_t id, const Vec3i& at, ObjectHandle handle) {
  auto unit = std::make_unique<GameObject>();
  unit->id = id;
  unit->position = at;
  unit->previousPosition = at;
  unit->maxSpeed = 120;
  unit->travel = 120;
  unit->turnRate = 128;
  unit->handle = handle;
  unit->alive = 1;
  return unit;
}

// One movement step of the stand-in world.
inline void MoveUnit(GameObject& unit) {
  unit.speed = unit.wantedSpeed;
  unit.previousPosition = unit.position;
  unit.position.x = AddSin(static_cast<float>(unit.position.x), static_cast<float>(unit.speed), unit.heading);
  unit.position.z = AddCos(static_cast<float>(unit.position.z), static_cast<float>(unit.speed), unit.heading);
}
