// The network client is not built yet: no connection can be made.
#include "game/net/net_seam.h"

bool NetConnect(const char*, int, const char*) { return false; }
void NetShutdown() {}
void NetReceive() {}
int GetLocalPlayerId() { return -1; }
void NetSecondTick() {}
void NetStatistics(int* ms, int* msPerList, int* lossIn, int* lossOut, int* bytesIn, int* bytesOut) {
  *ms = *msPerList = *lossIn = *lossOut = *bytesIn = *bytesOut = 0;
}
