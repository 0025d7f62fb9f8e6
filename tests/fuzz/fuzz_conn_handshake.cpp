// fuzz-libs: game
// A connection's start from any datagrams: the first byte picks the side - 0 a client that says
// hello and waits for the welcome, 1 a server that answers hellos, 2 the bare transport's frame
// reader (the first byte's upper bits its buffer size); the rest is the datagrams that arrive, each a 16-bit little-endian length and its
// bytes. Time passes on a fake clock, so the handshake's waits take no time. What a started
// connection then delivers is drained. The transport's statistics are silenced.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "game/net/conn.h"
#include "game/net/net_timers.h"
#include "game/net/transport.h"
#include "platform/win32/clock.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {

// Hands out the input's datagrams one a read, from a peer at a fixed address.
class ScriptedPort : public DatagramPort {
 public:
  explicit ScriptedPort(std::deque<std::vector<uint8_t>> datagrams) : datagrams_(std::move(datagrams)) {}
  bool SendTo(const NetAddress&, const uint8_t*, size_t) override { return true; }
  int ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) override {
    if (datagrams_.empty()) return kWouldBlock;
    const std::vector<uint8_t> d = std::move(datagrams_.front());
    datagrams_.pop_front();
    const size_t n = std::min(d.size(), capacity);
    if (n) std::memcpy(buffer, d.data(), n);
    if (from) *from = kPeer;
    return int(n);
  }
  bool Readable() override { return !datagrams_.empty(); }
  static constexpr NetAddress kPeer{0x7F000001u, 21130};

 private:
  std::deque<std::vector<uint8_t>> datagrams_;
};

void Drain(CONN& conn) {
  uint8_t message[CONN::kMaxMessage];
  int channel = 0;
  for (int i = 0; i < 1000 && conn.HasDeliverable(); ++i) {
    if (conn.RecieveNext(&channel, message, sizeof message) < 0) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzquiet::QuietStderr quiet;  // made first: it outlives the connection
  platform::FakeClock clock(1000);
  platform::ScopedClock scoped(&clock);
  ConnectionTimers().Initialise();
  std::deque<std::vector<uint8_t>> datagrams;
  for (size_t at = 1; at + 2 <= size;) {
    const size_t length = std::min<size_t>(size_t(data[at]) | size_t(data[at + 1]) << 8, size - at - 2);
    datagrams.emplace_back(data + at + 2, data + at + 2 + length);
    at += 2 + length;
  }
  const int side = data[0] % 3;
  auto port = std::make_unique<ScriptedPort>(std::move(datagrams));
  if (side == 0) {
    // The handshake waits by sleeping on the clock: every wait lets the time pass.
    clock.SetSleepHook([&clock](uint32_t ms) { clock.Advance(ms); });
    std::unique_ptr<CONN> conn =
        CONN::Connect(std::make_unique<Transport>(std::move(port), ScriptedPort::kPeer, true), "fuzz");
    clock.SetSleepHook(nullptr);
    if (conn) {
      conn->Service();
      Drain(*conn);
    }
  } else if (side == 1) {
    CONN::Params params;
    params.channels = 2;
    params.window = 8;
    CONN conn(std::make_unique<Transport>(std::move(port), NetAddress{}, false), "server", params);
    for (int i = 0; i < 64; ++i) {
      clock.Advance(100);
      std::vector<CONN*> list{&conn};
      CONN::PollReady(list, 0);
      conn.Service();
      Drain(conn);
    }
  } else {
    // The first byte's upper bits give a small room (frames longer are cut to it), or none.
    Transport transport(std::move(port), ScriptedPort::kPeer, true);
    std::vector<uint8_t> buffer(data[0] >> 2 ? size_t(data[0] >> 2) : size_t(CONN::kMaxMessage) + 64);
    for (int i = 0; i < 1000; ++i) {
      const int n = transport.Receive(buffer.data(), buffer.size());
      if (n > int(buffer.size())) __builtin_trap();
      if (n <= 0) break;
    }
  }
  return 0;
}
