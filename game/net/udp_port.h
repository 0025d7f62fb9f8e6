// A datagram port over a non-blocking UDP socket.
#pragma once
#include <memory>

#include "game/net/datagram_port.h"

class UdpPort : public DatagramPort {
 public:
  enum class OpenError { None, Socket, NonBlock, SetOption, Bind };

  // A non-blocking UDP socket, bound to the address when bound is set.
  static std::unique_ptr<UdpPort> Open(bool bound, const NetAddress& local, OpenError* error);
  ~UdpPort() override;

  bool SendTo(const NetAddress& to, const uint8_t* data, size_t length) override;
  int ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) override;
  bool Readable() override;
  int Socket() const override { return socket_; }
  int LastError() const override { return error_; }
  // The port the socket is bound to (host byte order).
  uint16_t LocalPort() const;
  // Fixes the peer: the system then reports a peer that refuses datagrams as a receive error.
  bool ConnectTo(const NetAddress& peer);

 private:
  explicit UdpPort(int socket) : socket_(socket) {}
  int socket_ = -1;
  int error_ = 0;
  bool connected_ = false;
};
