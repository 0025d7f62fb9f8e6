// The network client, as start-up and the frame loop use it.
#pragma once

// Connects to the game server; false on failure.
bool NetConnect(const char* host, int port, const char* key);
void NetShutdown();
// The per-frame receive step.
void NetReceive();
// The local player's network id; -1 until the server assigned one.
int GetLocalPlayerId();
// Moves the byte counters of the last second to the statistics.
void NetSecondTick();
// The connection's statistics: milliseconds, milliseconds per list, loss in and out (percent),
// bytes in and out of the last second.
void NetStatistics(int* ms, int* msPerList, int* lossIn, int* lossOut, int* bytesIn, int* bytesOut);
