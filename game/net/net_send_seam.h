// Network client sends and debug switch used by the game core.
#pragma once
#include <cstdint>

// Game message 6: damage to an object, for the server. Nothing outside network play.
void SendDamage(int32_t targetId, int32_t damageKind, int32_t value);

// Network packet debug output (console word packet).
extern int PacketDebug;
