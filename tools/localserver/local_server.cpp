#include "tools/localserver/local_server.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "game/net/net_timers.h"

namespace {

uint64_t KeyOf(const NetAddress& a) { return uint64_t{a.host} << 16 | a.port; }

// Each player's object ids come from its own block, so the players' objects never collide.
constexpr int32_t kObjectBlock = 100000;
constexpr uint32_t kClockMinutes = 12 * 60;

// Milliseconds from then to now; 0 when then is later (a client served after now was read).
uint32_t Since(uint32_t now, uint32_t then) {
  const int32_t d = static_cast<int32_t>(now - then);
  return d > 0 ? static_cast<uint32_t>(d) : 0;
}

}  // namespace

// One client's share of the server socket: sends go to its address, receives come from the
// datagrams the server sorted to it.
class LocalServer::ClientPort : public DatagramPort {
 public:
  ClientPort(LocalServer* server, std::shared_ptr<UdpPort> socket, const NetAddress& address)
      : server_(server), socket_(std::move(socket)), address_(address) {}
  bool SendTo(const NetAddress&, const uint8_t* data, size_t length) override {
    sentBytes += length;
    if (server_->Lose()) return true;  // lost on the way
    return socket_->SendTo(address_, data, length);
  }
  int ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) override {
    if (queue_.empty()) return kWouldBlock;
    const std::vector<uint8_t> datagram = std::move(queue_.front());
    queue_.pop_front();
    const size_t n = datagram.size() < capacity ? datagram.size() : capacity;
    std::copy(datagram.begin(), datagram.begin() + static_cast<long>(n), buffer);
    if (from) *from = address_;
    return static_cast<int>(n);
  }
  bool Readable() override { return !queue_.empty(); }
  int LastError() const override { return socket_->LastError(); }
  void Push(const uint8_t* data, size_t length) {
    readBytes += length;
    queue_.emplace_back(data, data + length);
  }
  uint64_t sentBytes = 0;
  uint64_t readBytes = 0;

 private:
  LocalServer* server_;
  std::shared_ptr<UdpPort> socket_;
  NetAddress address_;
  std::deque<std::vector<uint8_t>> queue_;
};

LocalServer::LocalServer(uint16_t port) {
  log_ = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  if (!NetLayerStartup()) {
    error_ = NetErrorText();
    return;
  }
  UdpPort::OpenError openError;
  std::unique_ptr<UdpPort> socket = UdpPort::Open(true, NetAddress{0, port}, &openError);
  if (!socket) {
    error_ = openError == UdpPort::OpenError::Bind ? "Failed bind." : "Failed to create socket.";
    return;
  }
  socket_ = std::move(socket);
}

LocalServer::~LocalServer() { clients_.clear(); }

void LocalServer::Log(const std::string& line) {
  if (log_) log_(line);
}

LocalServer::Client& LocalServer::ClientFor(const NetAddress& address) {
  std::unique_ptr<Client>& slot = clients_[KeyOf(address)];
  if (!slot) {
    slot = std::make_unique<Client>();
    slot->address = address;
    auto port = std::make_unique<ClientPort>(this, socket_, address);
    slot->port = port.get();
    CONN::Params params;
    params.channels = 1;
    // States take sequence numbers too: with three others' states and shots a window of 16
    // numbers passes in under half a second, less than a lost message takes to be resent, and
    // every send behind that message waited (states were dropped). 64 numbers last two seconds.
    params.window = 64;
    slot->conn = std::make_unique<CONN>(std::make_unique<Transport>(std::move(port), address, true), "", params);
    slot->lastHeard = slot->lastSent = ConnectionTimers().Now();
  }
  return *slot;
}

void LocalServer::Read() {
  uint8_t datagram[Transport::kFrameBytes + Transport::kMaxPayload];
  for (;;) {
    NetAddress from;
    const int got = socket_->ReceiveFrom(datagram, sizeof datagram, &from);
    if (got == DatagramPort::kWouldBlock || got < 0) return;
    Client& client = ClientFor(from);
    if (Lose()) continue;  // lost on the way
    client.port->Push(datagram, static_cast<size_t>(got));
    client.lastHeard = ConnectionTimers().Now();
  }
}

template <typename M>
void LocalServer::SendTo(Client& client, const M& message) {
  MessageBuffer b;
  message.Write(b);
  if (client.conn->SendSequenced(0, b.data(), b.length()) == 0) client.lastSent = ConnectionTimers().Now();
}

bool LocalServer::Lose() {
  if (lossPercent_ <= 0) return false;
  lossSeed_ = lossSeed_ * 214013u + 2531011u;
  return static_cast<int>((lossSeed_ >> 16) % 100) < lossPercent_;
}

LocalServer::Client* LocalServer::FindPlayer(int32_t playerId) {
  for (auto& [key, client] : clients_) {
    if (client->playerId == playerId && playerId != 0) return client.get();
  }
  return nullptr;
}

const LocalServer::Client* LocalServer::FindPlayer(int32_t playerId) const {
  return const_cast<LocalServer*>(this)->FindPlayer(playerId);
}

int32_t LocalServer::Score(int32_t playerId) const {
  const Client* c = FindPlayer(playerId);
  return c ? c->score : 0;
}

int32_t LocalServer::Health(int32_t playerId) const {
  const Client* c = FindPlayer(playerId);
  return c ? c->shield + c->hull : 0;
}

uint64_t LocalServer::BytesSentTo(int32_t playerId) const {
  const Client* c = FindPlayer(playerId);
  return c ? c->port->sentBytes : 0;
}

uint64_t LocalServer::BytesReadFrom(int32_t playerId) const {
  const Client* c = FindPlayer(playerId);
  return c ? c->port->readBytes : 0;
}

template <typename M>
void LocalServer::SendToAll(const M& message) {
  for (auto& [key, client] : clients_) {
    if (client->playerId && !client->loggedOut) SendTo(*client, message);
  }
}

void LocalServer::SendPowerStatus(Client& client) {
  // Hull in b1..b4, shields in b5..b8 (every quadrant alike), the energy percent in b9; the
  // walker's own status flags go back as they came.
  PowerStatusMessage power;
  for (int i = 0; i < 4; ++i) {
    power.b[i] = client.hull;
    power.b[4 + i] = client.shield;
  }
  power.b[8] = 100;
  power.e = client.status;
  SendTo(client, power);
}

void LocalServer::DropIn(Client& client) {
  client.dead = false;
  client.shield = client.hull = kFullHealth;
  for (int i = 0; i < 3; ++i) client.last[i] = client.start[i];
  SendToAll(DropInMessage{client.playerId, client.start[0], client.start[1], client.start[2]});
  // The drop-in clears the walker's bays: its weapon comes again.
  SendTo(client, SetBayMessage{0, kStartWeapon, 0});
  SendPowerStatus(client);
}

void LocalServer::SendScores() {
  // Ids and scores one higher, so that neither list ends early at a zero.
  ScoresMessage scores;
  for (auto& [key, client] : clients_) {
    if (!client->playerId || client->loggedOut) continue;
    scores.ids.push_back(client->playerId + 1);
    scores.scores.push_back(client->score + 1);
  }
  SendToAll(scores);
}

void LocalServer::Welcome(Client& client) {
  client.playerId = nextPlayerId_++;
  const int32_t turn = client.playerId - 1;
  client.team = kTeams[turn % 2];
  for (int i = 0; i < 3; ++i) client.start[i] = kStartPoints[turn % 4][i];
  AssignMessage assign;
  assign.playerId = client.playerId;
  assign.nextId = nextObjectBlock_++ * kObjectBlock;
  assign.companion = assign.nextId + kObjectBlock - 1;
  SendTo(client, assign);
  SendTo(client, ClockMessage{static_cast<int32_t>(kClockMinutes), 0});
  ModulesAvailableMessage modules;
  for (uint8_t m = 1; m <= 67; ++m) modules.modules.push_back(m);
  SendTo(client, modules);
  SendTo(client, PowerMapMessage{true, {}});
  // The player's own walker, then each side learns of the other as a walker where it stands.
  SendTo(client, NewBotMessage{client.playerId, client.team, client.name});
  for (auto& [key, other] : clients_) {
    if (!other->playerId || other.get() == &client || other->loggedOut) continue;
    SendTo(client, NewBotMessage{other->playerId, other->team, other->name});
    SendTo(client, DropInMessage{other->playerId, other->last[0], other->last[1], other->last[2]});
    SendTo(*other, NewBotMessage{client.playerId, client.team, client.name});
  }
  DropIn(client);
  SendScores();
}

void LocalServer::Relay(const Client& from, const uint8_t* data, size_t length, bool sequenced) {
  for (auto& [key, other] : clients_) {
    if (other.get() == &from || !other->playerId || other->loggedOut) continue;
    const int result = sequenced ? other->conn->SendSequenced(0, data, length)
                                 : other->conn->SendUnsequenced(0, data, length);
    if (result == 0) other->lastSent = ConnectionTimers().Now();
  }
}

void LocalServer::Damage(Client& shooter, const DamageMessage& m) {
  // The shooter's machine reports its shots' hits on walkers: the target id, the shot's kind and
  // id. A hit on anything else, or on a walker already down, changes nothing.
  Client* victim = FindPlayer(m.target);
  if (!victim || victim->dead || victim->loggedOut) return;
  int32_t left = kHitDamage;
  const int32_t fromShield = std::min(left, victim->shield);
  victim->shield -= fromShield;
  left -= fromShield;
  victim->hull = std::max(0, victim->hull - left);
  SendPowerStatus(*victim);
  if (victim->hull > 0) return;
  victim->dead = true;
  if (&shooter != victim) ++shooter.score;
  char line[96];
  std::snprintf(line, sizeof line, "player %d destroyed by player %d", victim->playerId, shooter.playerId);
  Log(line);
  // Every machine destroys the walker; its own machine answers with the respawn message (the
  // acknowledgement carrying its id) when its countdown ends.
  SendToAll(DestroyMessage{victim->playerId, shooter.playerId, victim->playerId & 0xFF});
  SendScores();
}

void LocalServer::Respawn(Client& client) {
  if (!client.dead) return;
  char line[64];
  std::snprintf(line, sizeof line, "player %d respawned", client.playerId);
  Log(line);
  DropIn(client);
}

void LocalServer::TellLeft(int32_t player) {
  char line[64];
  std::snprintf(line, sizeof line, "player %d left", player);
  Log(line);
  for (auto& [otherKey, other] : clients_) {
    if (other->playerId && other->playerId != player && !other->loggedOut)
      SendTo(*other, PlayerLeftMessage{player & 0xFF, 0});
  }
}

void LocalServer::Logout(Client& client) {
  if (client.loggedOut) return;
  // The logout comes back to its sender, whose game then ends; the others see the player leave.
  SendTo(client, ActionMessage{client.playerId, 13, 0});
  client.loggedOut = true;
  TellLeft(client.playerId);
  SendScores();
}

void LocalServer::Handle(Client& client, const uint8_t* data, size_t length) {
  MessageBuffer b;
  if (!b.Load(data, length)) return;
  uint8_t mark = 0, type = 0;
  if (!ReadMessageHeader(b, &mark, &type)) return;
  if (mark == kDestroyAckMark) {
    // A player's own respawn message; the others' acknowledgements of a destroy change nothing.
    DestroyAckMessage ack;
    if (ack.Read(b) && client.playerId && ack.id == (client.playerId & 0xFF)) Respawn(client);
    return;
  }
  if (mark != 0) return;
  if (type == GM_HELLO) {
    HelloMessage hello;
    if (!hello.Read(b) || client.playerId) return;
    client.key = hello.key;
    client.name = hello.key.empty() ? "Player " + std::to_string(nextPlayerId_) : hello.key;
    // Players who sent the same key (the program's default one, say) are told apart by their id.
    for (auto& [key, other] : clients_) {
      if (other.get() != &client && other->playerId && !other->loggedOut && other->name == client.name) {
        client.name += " " + std::to_string(nextPlayerId_);
        break;
      }
    }
    char line[160];
    std::snprintf(line, sizeof line, "hello from %s: key \"%s\" version %d", FormatNetAddress(client.address).c_str(),
                  hello.key.c_str(), hello.version);
    Log(line);
    Welcome(client);
    char assigned[64];
    std::snprintf(assigned, sizeof assigned, "player %d joined", client.playerId);
    Log(assigned);
    return;
  }
  if (!client.playerId || client.loggedOut) return;  // nothing counts before the hello or after the logout
  switch (type) {
    case GM_ENTITY_STATE: {
      EntityStateMessage m;
      if (!m.Read(b)) return;
      m.sender = client.playerId & 0xFF;  // a player speaks only for itself
      client.last[0] = m.a[0];
      client.last[1] = m.a[1];
      client.last[2] = m.a[2];
      client.status = m.w[4] & 0xFFFF;
      MessageBuffer out;
      m.Write(out);
      // States go unsequenced, as they came: a lost one must not hold back the next.
      Relay(client, out.data(), out.length(), false);
      return;
    }
    case GM_ACTION: {
      ActionMessage m;
      if (!m.Read(b)) return;
      m.id = client.playerId;
      m.withLocation = false;
      if (m.action == 13) return Logout(client);
      MessageBuffer out;
      m.Write(out);
      Relay(client, out.data(), out.length());
      return;
    }
    case GM_OBJECT_CREATE: {
      ObjectCreateMessage m;
      if (!m.Read(b)) return;
      m.owner = client.playerId;
      MessageBuffer out;
      m.Write(out);
      Relay(client, out.data(), out.length());
      return;
    }
    case GM_UPDATE: {
      UpdateMessage m;
      if (m.Read(b)) Relay(client, data, length);
      return;
    }
    case GM_CHAT: {
      ChatMessage m;
      if (!m.Read(b)) return;
      // Shown under the player's own id: only the server itself speaks as -1. The sender gets
      // its line back too, so it sees what it said among the others' lines.
      m.target = client.playerId;
      SendToAll(m);
      return;
    }
    case GM_DAMAGE: {
      DamageMessage m;
      if (m.Read(b)) Damage(client, m);
      return;
    }
    default: return;  // explosions, module use and ejects change nothing here
  }
}

void LocalServer::Step() {
  if (!socket_) return;
  Read();
  ConnectionTimers().RunDue();
  const uint32_t now = ConnectionTimers().Now();
  uint8_t message[CONN::kMaxMessage];
  std::vector<uint64_t> gone;
  for (auto& [key, client] : clients_) {
    client->conn->Service();
    while (client->conn->HasDeliverable()) {
      int channel = 0;
      const int n = client->conn->RecieveNext(&channel, message, sizeof message);
      if (n < 0) break;
      Handle(*client, message, static_cast<size_t>(n));
    }
    if (client->conn->state() == CONN::kDead || Since(now, client->lastHeard) > kSilenceMs) {
      gone.push_back(key);
    } else if (client->playerId && Since(now, client->lastSent) > kKeepAliveMs) {
      SendTo(*client, ClockMessage{static_cast<int32_t>(kClockMinutes), 0});
    }
  }
  for (uint64_t key : gone) {
    const int32_t player = clients_[key]->playerId;
    const bool told = clients_[key]->loggedOut;
    clients_.erase(key);
    if (player && !told) TellLeft(player);
  }
}
