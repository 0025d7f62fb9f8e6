// A connected pair of connections over an in-memory link on an injected clock, and builders of
// raw connection datagrams, for the connection and network play tests.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "game/net/conn.h"
#include "game/net/net_timers.h"
#include "platform/win32/clock.h"
#include "tests/game/net_memory_link.h"

inline void PutBE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A connection datagram before compression.
inline std::vector<uint8_t> RawDatagram(uint32_t number, std::array<uint16_t, 3> words,
                                        const std::vector<uint8_t>& body = {}) {
  std::vector<uint8_t> out;
  PutBE(out, number, 4);
  for (uint16_t w : words) PutBE(out, w, 2);
  for (uint8_t byte : body) out.push_back(byte);
  return out;
}

inline std::vector<uint8_t> MessageRecord(uint16_t channel, uint32_t sequence, bool sequenced, uint32_t previous,
                                          const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  PutBE(out, channel, 2);
  PutBE(out, sequence, 4);
  PutBE(out, static_cast<uint32_t>(payload.size()), 2);
  PutBE(out, sequenced ? 1 : 0, 4);
  PutBE(out, previous, 4);
  for (uint8_t byte : payload) out.push_back(byte);
  return out;
}

inline std::vector<uint8_t> AckRecord(uint16_t channel, uint32_t sequence) {
  std::vector<uint8_t> out;
  PutBE(out, channel, 2);
  PutBE(out, sequence, 4);
  return out;
}

inline std::vector<uint8_t> Framed(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  PutBE(out, static_cast<uint32_t>(payload.size()), 4);
  PutBE(out, 0, 4);
  for (uint8_t byte : payload) out.push_back(byte);
  return out;
}

// Side 0 is the connecting client, side 1 the accepting server; the server is serviced
// whenever the client's handshake waits.
class ConnPair {
 public:
  explicit ConnPair(CONN::Params params = {}, const char* name = "key") {
    ConnectionTimers().Initialise();
    server = std::make_unique<CONN>(link.MakeTransport(1, false), "", params);
    clock.SetSleepHook([this](uint32_t) { server->Service(); });
    client = CONN::Connect(link.MakeTransport(0), name);
    clock.SetSleepHook(nullptr);
  }
  // The server counts as connected from the first data datagram: the client's first message
  // (as the game's hello) is sent and taken.
  void Establish() {
    client->SendSequenced(0, "hi", 2);
    Run(400);
    Drain(*server);
  }
  // Time passes in steps; both sides are polled after each.
  void Run(uint32_t ms, uint32_t step = 10) {
    for (uint32_t t = 0; t < ms; t += step) {
      clock.Advance(step);
      Poll();
    }
  }
  void Poll() {
    std::vector<CONN*> list{client.get(), server.get()};
    CONN::PollReady(list, 0);
  }
  // Every message the connection can deliver now.
  static std::vector<std::vector<uint8_t>> Drain(CONN& conn, std::vector<int>* channels = nullptr) {
    std::vector<std::vector<uint8_t>> out;
    uint8_t buffer[CONN::kMaxMessage];
    while (conn.HasDeliverable()) {
      int channel = -1;
      const int n = conn.RecieveNext(&channel, buffer, sizeof buffer);
      if (n < 0) break;
      out.emplace_back(buffer, buffer + n);
      if (channels) channels->push_back(channel);
    }
    return out;
  }

  platform::FakeClock clock{1000};
  platform::ScopedClock scoped{&clock};
  MemoryLink link;
  std::unique_ptr<CONN> server;
  std::unique_ptr<CONN> client;
};
