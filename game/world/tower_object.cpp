/*
 * Keeps a tower's flags word, list entry, light and spin in step. The word holds the tower type in
 * its top two bits and the team in its lowest two. Activation, update messages and the
 * type-changing services end in SetState, which passes the word on to the tower list.
 */
#include "game/world/tower_object.h"

#include "game/config/game_values.h"
#include "game/object/message_codes.h"
#include "game/towers/tower_list.h"

namespace {

constexpr int32_t kShieldAnimationTicks = 30;
constexpr uint32_t kTypeBits = 0xC0000000u;

int32_t WithType(int32_t flags, uint32_t type) {
  return static_cast<int32_t>((static_cast<uint32_t>(flags) & ~kTypeBits) | (type << 30));
}

// The unsigned shift brings in zeros: 0x80000001 gives type 2, where a signed shift would give -2.
uint32_t TypeOf(int32_t flags) { return static_cast<uint32_t>(flags) >> 30; }

}  // namespace

void Tower::Activate() {
  animationTicks = 0;
  spinAngle = 0;
  spinSpeed = 40;
  // The entry is added before SetState updates it. The light is also attached first, because
  // SetState releases it again for a leech.
  AddTower(id, position.x, position.z, flagsWord);
  static constexpr int32_t kTeamLight[4] = {5, 1, 2, 3};
  light.Attach(position, kTeamLight[flagsWord & 3], 512, 300, this);
  spinning = 0;
  SetState(flagsWord);
}

void Tower::Unregister() {
  RemoveTower(id);
  light.Release();
  PooledObject::Unregister();
}

void Tower::SetState(int32_t flags) {
  flagsWord = flags;
  extraValue = flags;
  UpdateTower(id, position.x, position.z, flags);
  topOffset = -1780;
  if (TypeOf(flags) == TT_LEECH) {
    spinSpeed = 10;
    light.Release();
  } else if (TypeOf(flags) == TT_MEGA) {
    spinSpeed = 30;
    topOffset = -2020;
  }
}

void Tower::Command(int32_t service) {
  switch (service) {
    case 0: flagsWord = WithType(flagsWord, TT_LEECH); break;
    case 1:
      hull = Values.tower_health * 2;
      flagsWord = WithType(flagsWord, TT_MEGA);
      break;
    // Computed from tower_health, not from the current hull, so repeated services do not add up:
    // with 1000, a mega tower gets 4000 and another type 2000.
    case 2: hull = Values.tower_health * (TypeOf(flagsWord) == TT_MEGA ? 4 : 2); break;
    case 3: damage = 0; break;
    case 4: spinning = 1; break;
    case 5: flagsWord = WithType(flagsWord, TT_SHIELD); break;
    default: return;
  }
  if (service == 0 || service == 1 || service == 5) SetState(flagsWord);
}

bool Tower::Tick() {
  const bool alive = PooledObject::Tick();
  if (animationTicks > 0) --animationTicks;
  if (spinning) spinAngle += spinSpeed;
  return alive;
}

intptr_t Tower::HandleMessage(const ObjectMessage& message) {
  // The base class goes first, as SetState below reads the extraValue it has stored from an
  // update.
  const intptr_t result = PooledObject::HandleMessage(message);
  switch (message.code) {
    case MSG_UPDATE: SetState(extraValue); break;  // the update carried the new flags word
    case MSG_CHANGE: Command(static_cast<int32_t>(message.args[0])); break;
    case MSG_CHANGE_ACTIVE: spinning = 1; break;
    case MSG_DEFFECT:
      if (TypeOf(flagsWord) == TT_SHIELD) animationTicks = kShieldAnimationTicks;
      break;
    default: break;
  }
  return result;
}
