/*
 * Runs structures that turn, convert to other kinds and, as elevators, travel between two stops.
 * Activate sets up the platform from the position and the flags word; Tick then steps it, moves
 * the collision node along and plays the sound the step returns. The flags word is an elevator's
 * second stop height, but for a mesh object it is the group passed to the structure manager.
 */
#include "game/world/structure.h"

#include "game/object/message_codes.h"
#include "game/perf/perf_counters.h"
#include "game/sound/sound_effects.h"
#include "game/structures/structure_manager.h"
#include "game/world/collision_grid.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/keep_lower.h"
#include "inc/math/random.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

// Both the wait in ticks and the divisor of the travel speed, so changing it also changes how long
// a trip takes.
constexpr int32_t kElevatorWait = 150;
constexpr int32_t kStopSound = 85;
constexpr int32_t kStartSound = 87;

}  // namespace

void ElevatorPlatform::Start(int32_t subKind, int32_t startHeight, int32_t flagsHeight, int32_t mapType) {
  // The smaller height is the low stop, the other the high one.
  LowestValue stops{startHeight};
  high = flagsHeight;
  KeepLower(&stops, &high);
  low = stops.minimum;
  int32_t raise = 0;
  if (subKind == E_ELEVATOR_LLIBBASB || subKind == E_ELEVATOR_LLIBBASA) raise = 600;
  if (subKind == E_ELEVATOR_LSHIELDB) raise = 640;
  low += raise;
  high += raise;
  // Integer division drops the remainder and Step clamps the last move: stops 1000 apart give
  // speed 6, and the 167th step, at 1002, is cut back to the stop.
  speed = (high - low) / kElevatorWait;
  hasPause = true;
  // Pause heights are absolute y values; the raise above does not shift them.
  if (subKind == E_ELEVATOR_LSHIELDA) pauseHeight = -53012;
  else if (subKind == E_ELEVATOR_LSHIELDB && mapType == 15) pauseHeight = -41532;
  else if (subKind == E_ELEVATOR_LLIBBASA) pauseHeight = -7257;
  else hasPause = false;
  state = 3;
  wait = quarn::rand() % kElevatorWait;
}

int32_t ElevatorPlatform::Step(int32_t* y) {
  const int32_t before = *y;
  switch (state) {
    case 0:
      *y -= speed;
      if (*y <= low) {
        *y = low;
        state = 2;
        wait = kElevatorWait;
        return kStopSound;
      }
      break;
    case 1:
      *y += speed;
      if (*y >= high) {
        *y = high;
        state = 3;
        wait = kElevatorWait;
        return kStopSound;
      }
      break;
    case 2:
    case 3:
      // A wait of 150 gives 149 quiet ticks, then the start sound; the platform first moves on the
      // tick after that.
      if (--wait > 0) return 0;
      state = state == 2 ? 1 : 0;
      return kStartSound;
    case 4:
      if (--wait > 0) return 0;
      state = savedState;
      return kStartSound;
    default:
      return 0;
  }
  // A step that passes the pause height pauses there.
  if (hasPause && ((before > pauseHeight && *y <= pauseHeight) || (before < pauseHeight && *y >= pauseHeight))) {
    // y stays where the step ended, less than one step beyond the pause height. As the test needs
    // before strictly on the near side, resuming in savedState does not trigger the same pause
    // again.
    savedState = state;
    state = 4;
    wait = kElevatorWait;
  }
  return 0;
}

void Structure::Activate() {
  // Convert may change kind later. This keeps what the object was at activation, so HandleMessage
  // can count damage on converted mesh objects.
  activatedAsMesh = kind == E_XMESH ? 1 : 0;
  if (kind == E_XMESH) LogPrint("Created in game mesh object with id %d\n", id);
  if (kind == E_ELEVATOR) {
    platform.Start(subKind, position.y, flagsWord, MapType);
    if (gridEntry) PinCollisionNode(gridEntry, 1);
    engine.Attach(84, 30, &position);
  }
}

bool Structure::Tick() {
  if (kind == E_SHIELDGENERATOR) heading += 20;
  turretAngle += 20;
  if (kind == E_ELEVATOR) {
    previousPosition = position;
    const int32_t sound = platform.Step(&position.y);
    if (sound) PlayPositionalSound(sound, position.x, position.y, position.z, false);
    engine.Update(platform.state == 0 || platform.state == 1);
    if (gridEntry) MoveCollisionNode(gridEntry);
  }
  ++age;
  return alive != 0;
}

intptr_t Structure::HandleMessage(const ObjectMessage& message) {
  const intptr_t result = PooledObject::HandleMessage(message);
  if (message.code == MSG_DESTROY && kind == E_XMESH) {
    if (StructureManager* m = TheStructureManager()) m->DestroyGroup(Group());
  } else if (message.code == MSG_DAMAGE && activatedAsMesh && kind != E_XMESH) {
    CountDamage(id, static_cast<int32_t>(message.args[0]), static_cast<int32_t>(message.args[2]));
  }
  return result;
}

void Structure::Convert(int32_t newKind, int32_t newSubKind, int32_t owner) {
  kind = newKind;
  subKind = newSubKind;
  ownerId = owner;
  if (StructureManager* m = TheStructureManager()) m->Command(newKind, Group());
}
