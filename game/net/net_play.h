// Network play as the mission core uses it: one connection to the game server, the per-frame
// receive of game messages and the send functions of the local player's actions.
#pragma once
#include <cstdint>

#include "game/net/game_message.h"

class CONN;

// Connects to "udp://host:port" with the key as the connection's name and sends the hello;
// false when no connection could be made.
bool NetConnect(const char* host, int port, const char* key);
// Frees the connection and shuts the network layer down; later sends do nothing.
void NetShutdown();
// Reads and applies every waiting game message; a fatal stop with "Network timeout" when nothing
// arrived within the timeout, "Failed receive" when a read fails.
void PollNetwork();
// The receive step of the frame loop and of the wait for the player id at load.
void NetReceive();
// Rolls the byte counters on to a new second, also when no byte moved.
void NetSecondTick();
// The connection's round trip, ms since the last received message, loss in and out percent.
void NetStatistics(int* roundTrip, int* sinceReceived, int* lossIn, int* lossOut);
// The same with the last second's bytes in and out, for the statistics lines.
void NetStatistics(int* ms, int* msPerList, int* lossIn, int* lossOut, int* bytesIn, int* bytesOut);
int GetLocalPlayerId();
void SetLocalPlayerId(int id);

// Decodes and applies one received game message; false when it was malformed (dropped).
bool ReceiveGameMessage(const uint8_t* data, size_t length);

// Sends (nothing outside network play or before the server assigned this player an id).
void SendEntityState(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                     int32_t a8, int32_t a9, int32_t a10, int32_t a11, int32_t a12, int32_t a13);
void SendAction(int32_t action, int32_t value);
void SendActionLoc(int32_t action, int32_t value, int32_t x, int32_t y, int32_t z);
void SendDamage(int32_t targetId, int32_t damageKind, int32_t value);
void SendObjectCreate(int32_t id, int32_t kind, int32_t x, int32_t y, int32_t z, int32_t velocity,
                      int32_t heading, int32_t pitch, int32_t subkind, int32_t flags);
void SendObjectUpdate(int32_t id, int32_t x, int32_t y, int32_t z, int32_t velocity, int32_t heading,
                      int32_t pitch, int32_t v);
void SendObjectUpdate(int32_t id, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch,
                      int32_t flags);
void SendEject(int32_t objectId);
void SendUseModule(int32_t bay);
void SendExplosion(int32_t id, int32_t x, int32_t y, int32_t z);
void SendChat(int32_t target, int32_t kind, const char* text);
void SendDestroyAck(int32_t id, int32_t value);

// Network packet debug output (console word packet).
extern int PacketDebug;

// The two values of the last assign message.
extern int32_t NetAssignedNextId;
extern int32_t NetAssignedCompanion;

// The connection in use (null before the connect and after the shutdown), open to tests.
CONN* NetConnection();
// Installs a connection made elsewhere (tests); the network state starts afresh.
void NetAdoptConnection(CONN* conn);
