// One datagram socket of the connection layer: address parsing, client and bound transports,
// framed non-blocking sends and receives, waiting on several transports, byte-rate counters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/net/datagram_port.h"

// Bytes per second over whole seconds of the connection layer's clock.
struct RateCounter {
  int32_t bytes = 0;       // in the current second
  int32_t lastSecond = 0;  // bytes of the last finished second
  double average = -1.0;   // -1 until the first second has finished
  int32_t maximum = 0;
  uint32_t second = 0;
  bool started = false;

  void Count(int32_t n, uint32_t nowMs);
  // "Cur: %d  Ave: %f  Max: %d"
  std::string Text() const;
};

// The connection layer's error text: every failure replaces it.
const std::string& NetErrorText();
void SetNetError(const std::string& text);

// Start-up of the connection layer: socket library 1.1, the timer clock reset, the error text
// emptied. False when the socket library refuses.
bool NetLayerStartup();
// Closes the socket library; each transport is freed by its owner (the connection).
void NetLayerShutdown();

// "udp://host:port" split and checked. Error numbers: 22 no scheme or colon, 2 bad host or port,
// 93 a stream ("tcp://") address, which this layer does not carry.
struct ParsedAddress {
  NetAddress address;
  int error = 0;
};
ParsedAddress ParseNetAddress(const char* text);
std::string FormatNetAddress(const NetAddress& address);

class Transport {
 public:
  enum State { kReady = 2, kDead = 3 };
  static constexpr size_t kFrameBytes = 8;
  // The largest payload a peer sends: a full datagram of 510 bytes compressed into twice that.
  static constexpr size_t kMaxPayload = 1020;

  // A client transport to the address ("Bad address specified." and the other texts on failure).
  static std::unique_ptr<Transport> CreateClient(const char* address);
  // A transport bound to the address; the peer is whoever sent the last datagram.
  static std::unique_ptr<Transport> CreateBound(const char* address);
  // Over a port of the caller's (tests, a server's per-client share).
  Transport(std::unique_ptr<DatagramPort> port, const NetAddress& peer, bool peerFixed);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // One framed datagram to the peer: 0, or -1 with the error text (the transport dies on a
  // socket error).
  int Send(const uint8_t* data, size_t length);
  // The next datagram's payload: the number of bytes copied (at most size), 0 when none waits,
  // -1 on an error. A datagram whose frame disagrees with its length, or from a stranger to a
  // client, is skipped. FrameTruncated() tells whether the last payload was cut to size.
  int Receive(uint8_t* buffer, size_t size);
  bool FrameTruncated() const { return truncated_; }
  // Waits up to timeoutMs (on the platform clock) until one of the transports is readable or
  // dead; leaves those in the list and returns their number, or -1 with the error text.
  static int Wait(uint32_t timeoutMs, std::vector<Transport*>& list);

  // Rolls the rate counters on to the current second.
  void TickCounters(uint32_t nowMs) {
    in_.Count(0, nowMs);
    out_.Count(0, nowMs);
  }

  State state() const { return state_; }
  const NetAddress& peer() const { return peer_; }
  std::string PeerText() const { return "udp://" + FormatNetAddress(peer_); }
  const RateCounter& in() const { return in_; }
  const RateCounter& out() const { return out_; }
  DatagramPort* port() { return port_.get(); }

 private:
  void Die(const std::string& text);

  State state_ = kReady;
  std::unique_ptr<DatagramPort> port_;
  NetAddress peer_;
  bool peerFixed_ = true;
  bool truncated_ = false;
  RateCounter in_;
  RateCounter out_;
};
