#include "tools/localserver/local_server.h"

#include <cstdio>
#include <deque>

#include "game/net/net_timers.h"

namespace {

uint64_t KeyOf(const NetAddress& a) { return uint64_t{a.host} << 16 | a.port; }

// Each player's object ids come from its own block, so the players' objects never collide.
constexpr int32_t kObjectBlock = 100000;
constexpr uint32_t kClockMinutes = 12 * 60;

}  // namespace

// One client's share of the server socket: sends go to its address, receives come from the
// datagrams the server sorted to it.
class LocalServer::ClientPort : public DatagramPort {
 public:
  ClientPort(std::shared_ptr<UdpPort> socket, const NetAddress& address)
      : socket_(std::move(socket)), address_(address) {}
  bool SendTo(const NetAddress&, const uint8_t* data, size_t length) override {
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
  void Push(const uint8_t* data, size_t length) { queue_.emplace_back(data, data + length); }

 private:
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
    auto port = std::make_unique<ClientPort>(socket_, address);
    slot->port = port.get();
    CONN::Params params;
    params.channels = 1;
    params.window = 16;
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

void LocalServer::Welcome(Client& client) {
  client.playerId = nextPlayerId_++;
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
  ScoresMessage scores;
  for (auto& [key, other] : clients_) {
    if (!other->playerId) continue;
    scores.ids.push_back(other->playerId + 1);
    scores.scores.push_back(1);
    if (other.get() == &client) continue;
    // Each side learns of the other as a walker and drops it in.
    SendTo(client, NewBotMessage{other->playerId, 1, "Player " + std::to_string(other->playerId)});
    SendTo(client, DropInMessage{other->playerId, 0, 0, 0});
    SendTo(*other, NewBotMessage{client.playerId, 1, "Player " + std::to_string(client.playerId)});
    SendTo(*other, DropInMessage{client.playerId, 0, 0, 0});
  }
  SendTo(client, scores);
}

void LocalServer::Relay(const Client& from, const uint8_t* data, size_t length) {
  for (auto& [key, other] : clients_) {
    if (other.get() == &from || !other->playerId) continue;
    if (other->conn->SendSequenced(0, data, length) == 0) other->lastSent = ConnectionTimers().Now();
  }
}

void LocalServer::Handle(Client& client, const uint8_t* data, size_t length) {
  MessageBuffer b;
  if (!b.Load(data, length)) return;
  uint8_t mark = 0, type = 0;
  if (!ReadMessageHeader(b, &mark, &type) || mark != 0) return;
  if (type == GM_HELLO) {
    HelloMessage hello;
    if (!hello.Read(b) || client.playerId) return;
    client.key = hello.key;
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
  if (!client.playerId) return;  // nothing counts before the hello
  switch (type) {
    case GM_ENTITY_STATE: {
      EntityStateMessage m;
      if (!m.Read(b)) return;
      m.sender = client.playerId & 0xFF;  // a player speaks only for itself
      MessageBuffer out;
      m.Write(out);
      Relay(client, out.data(), out.length());
      return;
    }
    case GM_ACTION: {
      ActionMessage m;
      if (!m.Read(b)) return;
      m.id = client.playerId;
      m.withLocation = false;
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
      // Shown under the player's own id: only the server itself speaks as -1.
      m.target = client.playerId;
      MessageBuffer out;
      m.Write(out);
      Relay(client, out.data(), out.length());
      return;
    }
    default: return;  // damage, explosions, bays and acknowledgements change nothing here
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
    if (client->conn->state() == CONN::kDead || now - client->lastHeard > kSilenceMs) {
      gone.push_back(key);
    } else if (client->playerId && now - client->lastSent > kKeepAliveMs) {
      SendTo(*client, ClockMessage{static_cast<int32_t>(kClockMinutes), 0});
    }
  }
  for (uint64_t key : gone) {
    const int32_t player = clients_[key]->playerId;
    clients_.erase(key);
    if (!player) continue;
    char line[64];
    std::snprintf(line, sizeof line, "player %d left", player);
    Log(line);
    for (auto& [otherKey, other] : clients_) {
      if (other->playerId) SendTo(*other, PlayerLeftMessage{player & 0xFF, 0});
    }
  }
}
