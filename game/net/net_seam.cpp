// Network client: not built yet (there is no connection, so nothing is sent).
#include "game/net/net_seam.h"

void SendDamage(int32_t, int32_t, int32_t) {}
