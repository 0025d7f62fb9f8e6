// The network layer's per-frame cost. BM_ServiceFullDatagram parses a full 510-byte datagram
// of 20 messages, delivers them and sends the acknowledgements; vs_memcpy = its time / the time
// of copying the datagram's bytes with memcpy. BM_PollNetwork50 applies 50 waiting game
// messages; frame_share = its time as a share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "game/net/conn.h"
#include "game/net/net_play.h"
#include "game/net/net_timers.h"
#include "platform/win32/clock.h"
#include "tests/game/net_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class NullPort : public DatagramPort {
 public:
  bool SendTo(const NetAddress&, const uint8_t*, size_t) override { return true; }
  int ReceiveFrom(uint8_t*, size_t, NetAddress*) override { return kWouldBlock; }
  bool Readable() override { return false; }
};

// A 510-byte datagram of 20 sequenced 9-byte messages on channel 0, from sequence first.
std::vector<uint8_t> FullDatagram(uint32_t number, uint32_t first) {
  std::vector<uint8_t> body;
  for (uint32_t i = 0; i < 20; ++i) {
    const auto record = MessageRecord(0, first + i, true, first + i - 1, std::vector<uint8_t>(9, uint8_t(i)));
    for (uint8_t b : record) body.push_back(b);
  }
  return RawDatagram(number, {0x4000 | 20, 0xC000, 0x2000 | 200}, body);
}

double MemcpyNs(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> copy(bytes.size());
  constexpr int kRounds = 200000;
  const auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_ServiceFullDatagram(benchmark::State& state) {
  platform::FakeClock clock(0);
  platform::ScopedClock scoped(&clock);
  ConnectionTimers().Initialise();
  CONN::Params params;
  params.window = 64;
  CONN conn(std::make_unique<Transport>(std::make_unique<NullPort>(), NetAddress{}, true), "bench", params);
  uint8_t message[CONN::kMaxMessage];
  uint32_t number = 0, sequence = 0;
  double ns = 0;
  int64_t rounds = 0;
  std::vector<uint8_t> datagram = FullDatagram(0, 0);
  for (auto _ : state) {
    state.PauseTiming();
    datagram = FullDatagram(number++, sequence);
    sequence += 20;
    state.ResumeTiming();
    const auto start = Clock::now();
    conn.ParseDatagram(datagram.data(), datagram.size());
    int channel = 0;
    while (conn.HasDeliverable()) conn.RecieveNext(&channel, message, sizeof message);
    conn.Service();
    ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++rounds;
  }
  state.counters["bytes"] = static_cast<double>(datagram.size());
  state.counters["vs_memcpy"] = ns / static_cast<double>(rounds) / MemcpyNs(datagram);
}
BENCHMARK(BM_ServiceFullDatagram);

void BM_PollNetwork50(benchmark::State& state) {
  CONN::Params params;
  params.window = 64;  // all 50 fit the window
  ConnPair pair(params);
  pair.Establish();
  NetAdoptConnection(pair.client.release());
  double ns = 0;
  int64_t rounds = 0;
  MessageBuffer b;
  ClockMessage clockMessage{600, 0};
  clockMessage.Write(b);
  for (auto _ : state) {
    state.PauseTiming();
    // A new second of the send budget: all 50 leave at once.
    pair.clock.Advance(1001);
    for (int i = 0; i < 50; ++i) pair.server->SendSequenced(0, b.data(), b.length());
    pair.clock.Advance(301);
    pair.server->Service();
    state.ResumeTiming();
    const auto start = Clock::now();
    PollNetwork();
    ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++rounds;
    state.PauseTiming();
    // Acknowledgements go back so the server's window stays open.
    pair.clock.Advance(301);
    PollNetwork();
    std::vector<CONN*> server{pair.server.get()};
    CONN::PollReady(server, 0);
    state.ResumeTiming();
  }
  NetAdoptConnection(nullptr);
  state.counters["frame_share"] = ns / static_cast<double>(rounds) / 16.7e6;
}
BENCHMARK(BM_PollNetwork50);

}  // namespace
