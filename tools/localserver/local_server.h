// Our own game server for tests and local play: one UDP socket, an accepting connection per
// client address, player ids from 1 with alternating teams and start points, the start-up
// messages a client waits for (its own walker among them), relaying of the players' states
// (unsequenced), objects, actions and chat, the damage the shooters report (a walker destroyed
// at 0 and dropped in again after its respawn message), the scores, and a player's leaving on
// its logout or after 15 silent seconds.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/net/conn.h"
#include "game/net/game_message.h"
#include "game/net/udp_port.h"

class LocalServer {
 public:
  static constexpr uint32_t kSilenceMs = 15000;
  static constexpr uint32_t kKeepAliveMs = 5000;
  // Health in percent, shields first; a reported hit takes kHitDamage.
  static constexpr int32_t kFullHealth = 100;
  static constexpr int32_t kHitDamage = 20;
  // The teams players join in turn: red and blue.
  static constexpr int32_t kTeams[2] = {1, 3};
  // The weapon each walker gets at its drop-in (bay 0): the Gauss cannon.
  static constexpr int32_t kStartWeapon = 67;
  // Where walkers drop in, by player in turn: on the demo city's main street (x = 0), 6000
  // apart; the red team's two at the near end, the blue team's at the far end.
  static constexpr int32_t kStartPoints[4][3] = {
      {0, -80000, 0}, {0, -80000, 6000}, {0, -80000, -6000}, {0, -80000, 12000}};
  static constexpr int32_t kDropHeight = -80000;

  // Binds "udp://:port" (port 0: any free port); check ok() and error().
  explicit LocalServer(uint16_t port);
  ~LocalServer();
  bool ok() const { return socket_ != nullptr; }
  const std::string& error() const { return error_; }
  uint16_t port() const { return socket_ ? socket_->LocalPort() : 0; }
  int socket() const { return socket_ ? socket_->Socket() : -1; }

  // Reads every waiting datagram, services the connections, handles their messages, keeps
  // quiet clients alive and lets silent ones go. Never waits.
  void Step();
  // Where the server's report lines go (stdout by default).
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  size_t playerCount() const { return clients_.size(); }
  // A player's score and health (0 when unknown), for tests and the report lines.
  int32_t Score(int32_t playerId) const;
  int32_t Health(int32_t playerId) const;
  // Drops this share of the datagrams the server reads and sends (0..99), at random: a lossy
  // link between the server and its players, for trying play under loss.
  void SetLossPercent(int percent) { lossPercent_ = percent; }
  // Bytes of datagrams sent to and read from each player so far (with their frames), by id.
  uint64_t BytesSentTo(int32_t playerId) const;
  uint64_t BytesReadFrom(int32_t playerId) const;

 private:
  class ClientPort;
  struct Client {
    NetAddress address;
    ClientPort* port = nullptr;  // owned by the connection's transport
    std::unique_ptr<CONN> conn;
    int32_t playerId = 0;  // 0 until the hello
    std::string key;
    std::string name;
    int32_t team = 0;
    int32_t start[3] = {};
    int32_t last[3] = {};      // where its last state put it
    int32_t status = 0;        // its last state's status flags
    int32_t shield = kFullHealth;
    int32_t hull = kFullHealth;
    bool dead = false;
    bool loggedOut = false;
    int32_t score = 0;
    uint32_t lastHeard = 0;
    uint32_t lastSent = 0;
  };

  void Read();
  Client& ClientFor(const NetAddress& address);
  void Handle(Client& client, const uint8_t* data, size_t length);
  void Welcome(Client& client);
  template <typename M>
  void SendTo(Client& client, const M& message);
  template <typename M>
  void SendToAll(const M& message);
  void Relay(const Client& from, const uint8_t* data, size_t length, bool sequenced = true);
  void Log(const std::string& line);
  Client* FindPlayer(int32_t playerId);
  const Client* FindPlayer(int32_t playerId) const;
  void DropIn(Client& client);
  void SendPowerStatus(Client& client);
  void SendScores();
  void Damage(Client& shooter, const DamageMessage& m);
  void Respawn(Client& client);
  void Logout(Client& client);
  void TellLeft(int32_t player);

  std::shared_ptr<UdpPort> socket_;
  std::string error_;
  std::map<uint64_t, std::unique_ptr<Client>> clients_;
  int32_t nextPlayerId_ = 1;
  int32_t nextObjectBlock_ = 1;
  bool Lose();  // whether the lossy link drops the next datagram
  int lossPercent_ = 0;
  uint32_t lossSeed_ = 12345;
  std::function<void(const std::string&)> log_;
};
