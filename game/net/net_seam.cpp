// The network client is not built yet: no connection can be made.
#include "game/net/net_seam.h"

bool NetConnect(const char*, int, const char*) { return false; }
void NetShutdown() {}
void NetReceive() {}
int GetLocalPlayerId() { return -1; }
void NetSecondTick() {}
