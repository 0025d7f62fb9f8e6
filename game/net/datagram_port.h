// Where a transport's datagrams really go: a UDP socket here, an in-memory link in tests, or
// one client's share of a server socket.
#pragma once
#include <cstddef>
#include <cstdint>

struct NetAddress {
  uint32_t host = 0;  // IPv4, host byte order
  uint16_t port = 0;
  bool operator==(const NetAddress&) const = default;
};

class DatagramPort {
 public:
  static constexpr int kWouldBlock = -2;

  virtual ~DatagramPort() = default;
  // Sends one datagram to the address; false on a socket error.
  virtual bool SendTo(const NetAddress& to, const uint8_t* data, size_t length) = 0;
  // Reads one datagram: its length (0 for an empty one; a longer one is cut to capacity),
  // kWouldBlock when none waits, -1 on a socket error.
  virtual int ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) = 0;
  // True when a datagram waits.
  virtual bool Readable() = 0;
  // The socket for select, or -1 when the port has none.
  virtual int Socket() const { return -1; }
  // The last socket error number.
  virtual int LastError() const { return 0; }
};
