// Our own game server for tests and local play: one UDP socket, an accepting connection per
// client address, player ids from 1, the start-up messages a client waits for, relaying of the
// players' states, objects, actions and chat, and a player's leaving after 15 silent seconds.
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

 private:
  class ClientPort;
  struct Client {
    NetAddress address;
    ClientPort* port = nullptr;  // owned by the connection's transport
    std::unique_ptr<CONN> conn;
    int32_t playerId = 0;  // 0 until the hello
    std::string key;
    uint32_t lastHeard = 0;
    uint32_t lastSent = 0;
  };

  void Read();
  Client& ClientFor(const NetAddress& address);
  void Handle(Client& client, const uint8_t* data, size_t length);
  void Welcome(Client& client);
  template <typename M>
  void SendTo(Client& client, const M& message);
  void Relay(const Client& from, const uint8_t* data, size_t length);
  void Log(const std::string& line);

  std::shared_ptr<UdpPort> socket_;
  std::string error_;
  std::map<uint64_t, std::unique_ptr<Client>> clients_;
  int32_t nextPlayerId_ = 1;
  int32_t nextObjectBlock_ = 1;
  std::function<void(const std::string&)> log_;
};
