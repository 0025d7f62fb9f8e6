// Network client sends and debug switch used by the game core.
#pragma once
#include <cstdint>

// Game message 6: damage to an object, for the server. Nothing outside network play.
void SendDamage(int32_t targetId, int32_t damageKind, int32_t value);

// Network packet debug output (console word packet).
extern int PacketDebug;

// The network update of a world object (position, heading, pitch, flags) and its creation.
void SendObjectUpdate(int32_t id, int32_t x, int32_t y, int32_t z, int32_t heading,
                      int32_t pitch, int32_t flags);
void SendObjectCreate(int32_t kind, int32_t subKind, int32_t x, int32_t y, int32_t z,
                      int32_t heading, int32_t team);

// Game message 4: an action of the local walker with a value (9 with a kind: a delivery).
void SendAction(int32_t action, int32_t value);
// Game message 14: an explosion with the object id and its position.
void SendExplosion(int32_t id, int32_t x, int32_t y, int32_t z);
// The confirmation after a received destroy (ravens hand themselves back with it).
void SendDestroyAck(int32_t id, int32_t value);
