// Network client: not built yet (there is no connection, so nothing is sent).
#include "game/net/net_send_seam.h"

int PacketDebug = 0;

void SendDamage(int32_t, int32_t, int32_t) {}

void SendObjectUpdate(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void SendObjectCreate(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void SendAction(int32_t, int32_t) {}

void SendExplosion(int32_t, int32_t, int32_t, int32_t) {}

void SendDestroyAck(int32_t, int32_t) {}
