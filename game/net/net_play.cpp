/*
 * Runs the client end of the game connection: it opens and owns one connection, turns incoming
 * bytes into calls on the walkers, objects, scores and console, and turns game events into
 * outgoing messages. PollNetwork drains the connection and hands each message to
 * ReceiveGameMessage, which checks it, reads it into a typed record and applies it. Outgoing
 * records go through Send, which drops them until a player id is known; NetConnect therefore sends
 * the hello directly. Both directions share a single buffer, so a record must be fully read before
 * anything acts on it. Adopting a connection resets the session state, so it has to come before
 * the id assignment.
 */
#include "game/net/net_play.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "game/config/game_values.h"
#include "game/console/console.h"
#include "game/hud/hud_interface.h"
#include "game/kinds/module_info.h"
#include "game/messages/game_messages.h"
#include "game/net/conn.h"
#include "game/net/net_timers.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/render_settings.h"
#include "platform/win32/debug_output.h"

int PacketDebug = 0;
// Copies of the ids from the latest assign message, for code elsewhere; adopting a new connection
// does not clear them.
int32_t NetAssignedNextId = 0;
int32_t NetAssignedCompanion = 0;

namespace {

// Silence allowed, in seconds, before the first message of a session arrives; from then on
// kReceiveTimeoutS applies.
constexpr int32_t kConnectTimeoutS = 98;
constexpr int32_t kReceiveTimeoutS = 15;
// Destroys of these ids are the local player's own walker records: no acknowledgement.
constexpr int32_t kLastPlayerId = 32;

std::unique_ptr<CONN> connection;
int32_t timeoutSeconds = kConnectTimeoutS;
uint32_t lastReceiveTime = 0;
bool timeRecorded = false;
// -1 until the server's assign message or SetLocalPlayerId gives an id; while negative, MaySend
// holds back every record passed to Send.
int localPlayerId = -1;
int64_t receivedBytes = 0;
bool shutDown = false;
bool toldShutDown = false;

// The one buffer shared by sending and receiving.
MessageBuffer messageBuffer;

// Puts the session state back to its start for a new connection, including the long first timeout.
// It also forgets the local player id and clears the shut-down marks, so an id set before adoption
// is lost and a later shutdown is reported again.
void StartAfresh() {
  timeoutSeconds = kConnectTimeoutS;
  lastReceiveTime = 0;
  timeRecorded = false;
  localPlayerId = -1;
  receivedBytes = 0;
  shutDown = false;
  toldShutDown = false;
}

// Whether a send may go out now; says once that the network is shut down.
bool MaySend() {
  // The notice needs a previous NetShutdown: having no connection because none was ever opened
  // stays silent.
  if (!connection) {
    if (shutDown && !toldShutDown) {
      std::fprintf(stderr, "Network shut down: messages are no longer sent.\n");
      toldShutDown = true;
    }
    return false;
  }
  return Multiplayer && localPlayerId >= 0;
}

// Common path of the outgoing records: reset the shared buffer, write, hand the bytes to the
// connection. A message that may not go out yet is dropped, not queued, so callers get no sign of
// it.
template <typename Message>
void Send(const Message& message, bool sequenced) {
  if (!MaySend()) return;
  messageBuffer.Reset(true);
  message.Write(messageBuffer);
  const int result = sequenced
                         ? connection->SendSequenced(0, messageBuffer.data(), messageBuffer.length())
                         : connection->SendUnsequenced(0, messageBuffer.data(), messageBuffer.length());
  // An unsequenced state message refused for a busy window slot is simply not sent: the next
  // one follows within a frame. A dead connection is fatal.
  if (result < 0 && (sequenced || connection->state() == CONN::kDead)) FatalShutdownShown("Failed send");
}

// Applies another player's walker state, undoing the word order that SendEntityState wrote. Traced
// back to that function's parameters, the values after the position are a4, a6, a5, a7, a8, and
// legs holds a9 to a12.
void Apply(const EntityStateMessage& m) {
  // The sender travels as one byte, so the local id is masked the same way: a local id of 258
  // would arrive as 2.
  if (m.sender == (localPlayerId & 0xFF)) return;
  // The walker update takes position, heading, pitch, turret, flags, status and four values.
  const int32_t legs[4] = {m.w[2], m.w[6], m.w[7], m.w[8]};
  ReceivePodState(m.sender, Vec3i{m.a[0], m.a[1], m.a[2]}, m.w[0], m.w[3], m.w[1], m.w[5], m.w[4], legs);
}

void Apply(const ObjectCreateMessage& m) {
  // The local player's own objects already exist here, so a copy coming back from the server must
  // not create them twice.
  if (m.owner == localPlayerId) return;
  // An id held here already stays with its holder: a second object under it would, when
  // removed, take the holder's id away with it.
  if (IdHeld(m.id)) return;
  if (m.kind == E_BULLET) {
    // The shot keeps the sender's id (so it is not announced again) and its owner, whose hits
    // that machine reports; it flies in its owner's team colours.
    const PodObject* owner = FindPodById(m.owner);
    SpawnProjectile(m.kind, m.owner, m.x, m.y, m.z, m.heading, m.pitch, m.velocity, -1, m.subkind, m.flags,
                    owner ? owner->team : 0, m.id);
  } else {
    CreateEntityByKind(m.kind, m.subkind, m.id, m.x, m.y - 100, m.z, m.heading, m.pitch, m.velocity, m.owner,
                       m.flags, m.flags);
  }
}

// Reorders the four hull and four shield values from message order to the order SetPodPowerStatus
// takes. With b starting 10, 20, 30, 40, hull becomes 40, 20, 10, 30; the shield uses the same
// pattern four places further on.
void Apply(const PowerStatusMessage& m) {
  const int32_t* b = m.b;
  const int32_t hull[4] = {b[3], b[1], b[0], b[2]};
  const int32_t shield[4] = {b[7], b[5], b[4], b[6]};
  SetPodPowerStatus(-1, hull, shield, b[8], m.e);
}

// The scores message carries each id and score one higher, in 32 bits: taking the one off
// wraps as that adding did, so INT32_MIN gives INT32_MAX back instead of overflowing.
int32_t LessOne(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) - 1u); }

void Apply(const ScoresMessage& m) {
  for (size_t i = 0; i < m.ids.size(); ++i) {
    // The two lists are separate vectors, so the index is checked before reading a score; an id
    // without one counts as a raw 0, which LessOne turns into -1.
    const int32_t score = i < m.scores.size() ? m.scores[i] : 0;
    SetPodScore(LessOne(m.ids[i]), LessOne(score));
  }
}

void Apply(const ScoreMessage& m) {
  char text[128];
  // The multiplier comes in tenths: score 50 with tenths 15 shows 50 * 1.5 = 75. The product is
  // formed in 64 bits so that it cannot overflow before the division, which drops any fraction:
  // score 5 with tenths 15 gives 7.
  std::snprintf(text, sizeof text, "Score received: %d * %f = %d", m.score, m.tenths * 0.1,
                static_cast<int>(int64_t{m.tenths} * m.score / 10));
  DisplayMessage(text);
  TargetHudAddScore(m.score, m.tenths, "Stuff");
}

// The packet debug switch's line for a received message: its kind and the fields that tell
// what happened to whom.
void PacketLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PacketLine(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Large enough that the line is never cut and keeps its newline: at most 511 characters of text,
  // 11 of prefix, the newline and the closing zero make 524.
  char line[540];
  std::snprintf(line, sizeof line, "packet in: %s\n", text);
  OutputDebugStringA(line);
}

void Describe(const EntityStateMessage& m) { PacketLine("state %d at %d %d %d", m.sender, m.a[0], m.a[1], m.a[2]); }
void Describe(const NewBotMessage& m) { PacketLine("new bot %d team %d \"%s\"", m.id, m.team, m.name.c_str()); }
void Describe(const DropInMessage& m) { PacketLine("drop-in %d at %d %d %d", m.id, m.a, m.b, m.c); }
void Describe(const ActionMessage& m) { PacketLine("action %d: %d %d", m.id, m.action, m.value); }
void Describe(const DestroyMessage& m) { PacketLine("destroy %d by %d ack %d", m.id, m.value, m.ack); }
void Describe(const ObjectCreateMessage& m) {
  PacketLine("object create %d owner %d kind %d/%d at %d %d %d speed %d", m.id, m.owner, m.kind, m.subkind, m.x,
             m.y, m.z, m.velocity);
}
void Describe(const AssignMessage& m) { PacketLine("assign player %d", m.playerId); }
void Describe(const PowerStatusMessage& m) {
  PacketLine("power status hull %d %d %d %d shield %d %d %d %d energy %d", m.b[0], m.b[1], m.b[2], m.b[3], m.b[4],
             m.b[5], m.b[6], m.b[7], m.b[8]);
}
void Describe(const PlayerLeftMessage& m) { PacketLine("player left %d", m.player); }
void Describe(const ScoresMessage& m) {
  std::string list;
  for (size_t i = 0; i < m.ids.size(); ++i) {
    const int32_t score = i < m.scores.size() ? m.scores[i] : 0;
    list += " " + std::to_string(LessOne(m.ids[i])) + "=" + std::to_string(LessOne(score));
  }
  PacketLine("scores%s", list.c_str());
}
// Fallback for records without a debug line; an overload for the exact type wins over this
// template. New overloads belong above Take: one declared after it would not be found there, and
// this empty version would be chosen without any error.
template <typename Message>
void Describe(const Message&) {}

// Reads one record, then applies it. A failed read returns false before the action runs, so a bad
// message changes nothing in the game. The record holds its own strings and lists, which lets an
// action send a reply even though that overwrites the shared buffer.
template <typename Message, typename Action>
bool Take(MessageBuffer& b, Action action) {
  Message message;
  if (!message.Read(b)) return false;
  if (PacketDebug) Describe(message);
  action(message);
  return true;
}

}  // namespace

// Checks and applies one received message. False means it did not fit, had too short a header, had
// an unknown first byte or failed its field checks; a well-formed header with an unhandled type
// still gives true. PollNetwork ignores the result, so a bad message is dropped and the session
// goes on.
bool ReceiveGameMessage(const uint8_t* data, size_t length) {
  MessageBuffer& b = messageBuffer;
  if (!b.Load(data, length)) return false;
  receivedBytes += static_cast<int64_t>(length);
  uint8_t mark = 0, type = 0;
  if (!ReadMessageHeader(b, &mark, &type)) return false;
  // The first byte alone marks an acknowledgement, so this comes before the switch on the type.
  // Its fields are checked but nothing is done with them.
  if (mark == kDestroyAckMark) return Take<DestroyAckMessage>(b, [](const DestroyAckMessage&) {});
  if (mark != 0) return false;
  switch (type) {
    case GM_ENTITY_STATE: return Take<EntityStateMessage>(b, [](const auto& m) { Apply(m); });
    case GM_NEW_BOT:
      return Take<NewBotMessage>(b, [](const NewBotMessage& m) {
        // The player's own id makes the local walker (its drop-in follows); an id that already
        // has a walker would make a second one of it.
        const bool own = localPlayerId >= 0 && m.id == localPlayerId;
        if (own ? GetPlayerPod() != nullptr : FindPodById(m.id) != nullptr) return;
        // The server names the player: its entry line and its walker's label carry that name.
        if (own) std::snprintf(LocalPlayerName, sizeof LocalPlayerName, "%s", m.name.c_str());
        // The message carries neither position nor walker kind, so both are fixed here; the
        // drop-in message brings the real place.
        AddPod(m.id, m.name.c_str(), m.team, Vec3i{0, -80000, 0}, E_POD_MK2, own);
      });
    case GM_DROP_IN:
      return Take<DropInMessage>(b, [](const DropInMessage& m) { DropInPod(m.id, Vec3i{m.a, m.b, m.c}); });
    case GM_ACTION:
      return Take<ActionMessage>(b, [](const ActionMessage& m) { PodAction(m.id, m.action, m.value, true); });
    case GM_DESTROY:
      return Take<DestroyMessage>(b, [](const DestroyMessage& m) {
        SendToId(m.id, MSG_DESTROY, m.value, m.ack);
        // Acknowledged by the message's ack value, not by the object id. Both conditions must hold
        // to skip it: with local id 5, a destroy of 5 gets no reply, while a destroy of 7 does.
        if (!(m.id == localPlayerId && m.id <= kLastPlayerId)) SendDestroyAck(m.ack, 0);
      });
    case GM_OBJECT_CREATE: return Take<ObjectCreateMessage>(b, [](const auto& m) { Apply(m); });
    case GM_UPDATE:
      return Take<UpdateMessage>(b, [](const UpdateMessage& m) {
        SendToId(m.id, MSG_UPDATE, m.x, m.y, m.z, m.velocity, m.heading, m.pitch, m.v);
      });
    case GM_ASSIGN:
      return Take<AssignMessage>(b, [](const AssignMessage& m) {
        // From here on MaySend can let messages out. The object id counter is set in the same
        // step, so objects made afterwards are numbered from the server's values.
        localPlayerId = m.playerId;
        SetNextObjectId(m.nextId, m.companion);
        SetPlayerId(m.playerId);
        NetAssignedNextId = m.nextId;
        NetAssignedCompanion = m.companion;
      });
    case GM_POWER_STATUS: return Take<PowerStatusMessage>(b, [](const auto& m) { Apply(m); });
    case GM_SET_BAY:
      return Take<SetBayMessage>(b, [](const SetBayMessage& m) { AddModuleToPod(-1, m.bay, m.kind, m.count); });
    case GM_DESTINATION:
      return Take<DestinationMessage>(b, [](const DestinationMessage& m) {
        SendToId(m.id, MSG_GUPPYDEST, m.a, m.b, m.c, m.d);
      });
    case GM_PLAYER_LEFT:
      return Take<PlayerLeftMessage>(b, [](const PlayerLeftMessage& m) {
        // The local player never leaves by another's word.
        if (m.player != (localPlayerId & 0xFF)) PodLeftGame(m.player);
        // Sent even when the departure was ignored as naming the local player.
        SendDestroyAck(m.ack, 0);
      });
    case GM_CHAT:
      return Take<ChatMessage>(b, [](const ChatMessage& m) { ShowIncomingText(m.target, m.text.c_str()); });
    // Minutes become seconds: 90 is stored as 5400.
    case GM_CLOCK: return Take<ClockMessage>(b, [](const ClockMessage& m) { TimeOfDay = m.minutes * 60; });
    case GM_TURRET_HINT:
      return Take<TurretHintMessage>(b, [](const TurretHintMessage& m) { SendToId(m.id, MSG_TURRET, m.a, m.b); });
    case GM_CONFIG_VALUE:
      return Take<ConfigValueMessage>(b, [](const ConfigValueMessage& m) {
        const std::string line = m.key + " " + m.value;
        ConsoleCommand(line.c_str());
      });
    case GM_MODULES_AVAILABLE:
      return Take<ModulesAvailableMessage>(b, [](const ModulesAvailableMessage& m) {
        // The bytes count from M_NONE, so a byte of 3 means kind M_NONE + 3. Kinds not listed are
        // left as they were.
        for (uint8_t kind : m.modules) SetModuleAvailable(kind + M_NONE, 1);
      });
    case GM_POWER_MAP:
      return Take<PowerMapMessage>(b, [](const PowerMapMessage& m) {
        // Cells are numbered from 1, row by row, nine to a row, and values are sent one higher.
        // Cell 12 with value 4 gives 11 % 9 = 2, 11 / 9 = 1 and 3. The "nothing" form has no
        // pairs, so it leaves the map unchanged.
        for (const auto& [cell, value] : m.pairs) {
          SetPowerMapCell((cell - 1) % kPowerMapSide, (cell - 1) / kPowerMapSide, value - 1);
        }
      });
    case GM_SCORES: return Take<ScoresMessage>(b, [](const auto& m) { Apply(m); });
    case GM_SCORE_VALUES:
      return Take<ScoreValuesMessage>(b, [](const ScoreValuesMessage& m) { SetPlayerScoreValues(m.a, m.b, m.c, m.d); });
    case GM_SCORE: return Take<ScoreMessage>(b, [](const auto& m) { Apply(m); });
    default: return true;  // a type this program only sends, or none: ignored
  }
}

// Opens the connection, makes it the current one and sends the hello. The network layer has to be
// started before connecting. False can also mean that only the hello failed, in which case the new
// connection stays adopted. A null host or key is treated as empty text.
bool NetConnect(const char* host, int port, const char* key) {
  char address[300];
  std::snprintf(address, sizeof address, "udp://%s:%d", host ? host : "", port);
  if (!NetLayerStartup()) return false;
  std::unique_ptr<CONN> conn = CONN::Connect(address, key);
  if (!conn) return false;
  // Adoption comes first because the hello is sent through the adopted connection. Adopting also
  // resets the player id to -1, so Send would drop the hello; it is written and sent directly
  // instead.
  NetAdoptConnection(conn.release());
  HelloMessage hello;
  hello.key = key ? key : "";
  hello.version = Values.version;
  messageBuffer.Reset(true);
  hello.Write(messageBuffer);
  return connection->SendSequenced(0, messageBuffer.data(), messageBuffer.length()) == 0;
}

// Takes ownership: the previous connection is deleted, and null simply leaves none. Never pass the
// pointer already held, since it would be deleted while still in use.
void NetAdoptConnection(CONN* conn) {
  connection.reset(conn);
  StartAfresh();
}

// Lent, not given: the pointer is valid only until the next adoption or shutdown, and is null when
// there is no connection.
CONN* NetConnection() { return connection.get(); }

// The connection is destroyed before the layer beneath it is closed. The flag is what lets MaySend
// report later send attempts, once.
void NetShutdown() {
  connection.reset();
  NetLayerShutdown();
  shutDown = true;
}

// Handles every message that is ready, then checks for silence. Expects regular calls, since the
// timeout is noticed only here.
void PollNetwork() {
  if (!connection) return;
  const uint32_t now = ConnectionTimers().Now();
  // The silence clock starts at the first poll, not at connection, so time spent loading in
  // between does not count towards the timeout.
  if (!timeRecorded) {
    timeRecorded = true;
    lastReceiveTime = now;
    // The first poll comes after the mission load, which left the hello's acknowledgement
    // unread: its sample would hold the load's time, not the round trip.
    connection->RestartRoundTrip();
  }
  uint8_t data[MessageBuffer::kCapacity];
  for (;;) {
    std::vector<CONN*> list{connection.get()};
    if (CONN::PollReady(list, 0) <= 0) break;
    int channel = 0;
    const int length = connection->RecieveNext(&channel, data, sizeof data);
    if (length < 0) FatalShutdownShown("Failed receive");
    // Keeps a negative length from being converted to a huge size below, should the fatal call
    // return.
    if (length < 0) return;
    // Any received message counts as a sign of life, even one that ReceiveGameMessage then
    // rejects. The first one also shortens the allowed silence from 98 to 15 seconds.
    timeoutSeconds = kReceiveTimeoutS;
    lastReceiveTime = ConnectionTimers().Now();
    ReceiveGameMessage(data, static_cast<size_t>(length));
    // Applying a message runs game code; if that led to NetShutdown, the next pass would use a
    // null connection.
    if (!connection) return;
  }
  // Reads the clock again: the earlier now can be older than lastReceiveTime, and the unsigned
  // difference would then be enormous and look like a timeout. Unsigned subtraction also survives
  // the clock wrapping: from 4294967000 to 704 is 1000 ms.
  if (ConnectionTimers().Now() - lastReceiveTime > static_cast<uint32_t>(timeoutSeconds) * 1000u) {
    FatalShutdownShown("Network timeout");
  }
}

void NetReceive() { PollNetwork(); }

void NetSecondTick() {
  if (connection) connection->transport().TickCounters(ConnectionTimers().Now());
}

// Any of the pointers may be null when the caller does not want that value. Without a connection
// the time since the last receipt is given as 0 instead of a difference from a meaningless start.
void NetStatistics(int* roundTrip, int* sinceReceived, int* lossIn, int* lossOut) {
  CONN::Statistics s;
  if (connection) s = connection->GetStatistics();
  const uint32_t now = ConnectionTimers().Now();
  if (roundTrip) *roundTrip = s.roundTrip;
  if (sinceReceived) *sinceReceived = connection ? static_cast<int>(now - s.lastReceived) : 0;
  if (lossIn) *lossIn = s.lossPercent;
  if (lossOut) *lossOut = s.peerLossPercent;
}

// Adds the byte counts to the four-value form; msPerList receives the milliseconds since the last
// receipt.
void NetStatistics(int* ms, int* msPerList, int* lossIn, int* lossOut, int* bytesIn, int* bytesOut) {
  NetStatistics(ms, msPerList, lossIn, lossOut);
  if (bytesIn) *bytesIn = connection ? connection->transport().in().lastSecond : 0;
  if (bytesOut) *bytesOut = connection ? connection->transport().out().lastSecond : 0;
}

int GetLocalPlayerId() { return localPlayerId; }
void SetLocalPlayerId(int id) { localPlayerId = id; }

// Sent unsequenced because the next state soon replaces it; a lost one is not worth resending.
void SendEntityState(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                     int32_t a8, int32_t a9, int32_t a10, int32_t a11, int32_t a12, int32_t a13) {
  EntityStateMessage m;
  m.sender = localPlayerId & 0xFF;
  m.a[0] = a1;
  m.a[1] = a2;
  m.a[2] = a3;
  // Message order differs from parameter order: a9 goes third, and a8 comes before a7. Apply for
  // EntityStateMessage relies on this exact layout, so the two must change together.
  const int32_t words[9] = {a4, a5, a9, a6, a8, a7, a10, a11, a12};
  for (int i = 0; i < 9; ++i) m.w[i] = words[i];
  m.a13 = a13;
  m.flags = 0;
  Send(m, false);
}

void SendAction(int32_t action, int32_t value) {
  ActionMessage m;
  m.id = localPlayerId;
  m.action = action;
  m.value = value;
  Send(m, true);
}

void SendActionLoc(int32_t action, int32_t value, int32_t x, int32_t y, int32_t z) {
  ActionMessage m;
  m.id = localPlayerId;
  m.action = action;
  m.value = value;
  m.withLocation = true;
  m.x = x;
  m.y = y;
  m.z = z;
  Send(m, true);
}

void SendDamage(int32_t targetId, int32_t damageKind, int32_t value) {
  DamageMessage m;
  m.amount = value;
  m.target = targetId;
  m.kind = damageKind;
  // Sequenced: resent until acknowledged and taken once, so every hit that landed counts once.
  Send(m, true);
}

void SendObjectCreate(int32_t id, int32_t kind, int32_t x, int32_t y, int32_t z, int32_t velocity,
                      int32_t heading, int32_t pitch, int32_t subkind, int32_t flags) {
  ObjectCreateMessage m;
  m.id = id;
  // Lets the sender recognise its own object: Apply for ObjectCreateMessage ignores a message
  // whose owner is the local player.
  m.owner = localPlayerId;
  m.kind = kind;
  m.subkind = subkind;
  m.x = x;
  m.y = y;
  m.z = z;
  m.velocity = velocity;
  m.heading = heading;
  m.pitch = pitch;
  m.flags = flags;
  Send(m, true);
}

void SendObjectUpdate(int32_t id, int32_t x, int32_t y, int32_t z, int32_t velocity, int32_t heading,
                      int32_t pitch, int32_t v) {
  UpdateMessage m;
  m.id = id;
  m.x = x;
  m.y = y;
  m.z = z;
  m.velocity = velocity;
  m.heading = heading;
  m.pitch = pitch;
  m.v = v;
  Send(m, true);
}

// Form for objects without a speed: velocity is sent as 0 and flags travels in the field v. The
// two overloads differ only by argument count, so leaving out one argument of the longer form
// silently selects this one.
void SendObjectUpdate(int32_t id, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch,
                      int32_t flags) {
  SendObjectUpdate(id, x, y, z, 0, heading, pitch, flags);
}

// An eject is a set-bay message with kind and count left at 0. Only the low byte of the id is
// sent, so 261 goes out as 5.
void SendEject(int32_t objectId) {
  SetBayMessage m;
  m.bay = objectId & 0xFF;
  Send(m, true);
}

void SendUseModule(int32_t bay) {
  UseModuleMessage m;
  m.bay = bay;
  Send(m, true);
}

void SendExplosion(int32_t id, int32_t x, int32_t y, int32_t z) {
  ExplosionMessage m;
  m.id = id;
  m.x = x;
  m.y = y;
  m.z = z;
  Send(m, true);
}

void SendChat(int32_t target, int32_t kind, const char* text) {
  ChatMessage m;
  m.target = target;
  m.kind = kind;
  // Cuts the text to the length limit for chat, counted in bytes; null becomes an empty text.
  m.text = text ? std::string(text).substr(0, kMaxChatLength) : std::string();
  Send(m, true);
}

// The id is the ack value of the message being answered, reduced to its low byte. It is sent
// sequenced, like the other one-time events.
void SendDestroyAck(int32_t id, int32_t value) {
  DestroyAckMessage m;
  m.id = id & 0xFF;
  m.value = value;
  Send(m, true);
}
