// The traffic of a match, on the injected clock: 2, 4 and 8 players over loopback UDP, each sending
// its walker's state every 12 ticks (100 ms) as the game does, for ten seconds; with shots too
// (sequenced object creates, every 300 ms) and a chat line every 500 ms that the server sends
// back. Prints the bytes per second each player's link carries each way (datagrams with their
// frames), the delay from a state's sending to its arrival at another player, and the round trip
// of the sequenced messages (from the send to the reading of the acknowledgement, watched on the
// client's socket) beside the connection's estimate; checks that every player keeps seeing every
// other walker, that a state never waits longer than the flush periods of its two hops (not
// behind a lost shot), and that the estimate follows the measured round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/net/byte_order.h"
#include "game/net/net_timers.h"
#include "game/net/udp_port.h"
#include "platform/win32/clock.h"
#include "tools/localserver/local_server.h"

namespace traffic_figure_test {

// The client's next delivered message loaded with its header read; false when none is left or
// it cannot be read.
bool NextMessage(CONN& client, MessageBuffer& b, uint8_t* mark, uint8_t* type) {
  uint8_t buffer[CONN::kMaxMessage];
  int channel = 0;
  const int n = client.RecieveNext(&channel, buffer, sizeof buffer);
  return n >= 2 && b.Load(buffer, size_t(n)) && ReadMessageHeader(b, mark, type);
}

// A client's UDP port that watches its connection's datagrams: how often each sequenced message
// left, the send time the test wrote into it, and when its first acknowledgement was read.
class WatchedPort : public DatagramPort {
 public:
  explicit WatchedPort(std::unique_ptr<UdpPort> udp) : udp_(std::move(udp)) {}
  bool SendTo(const NetAddress& to, const uint8_t* data, size_t length) override {
    Look(data, length, true);
    return udp_->SendTo(to, data, length);
  }
  int ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) override {
    const int n = udp_->ReceiveFrom(buffer, capacity, from);
    if (n > 0) Look(buffer, size_t(n), false);
    return n;
  }
  bool Readable() override { return udp_->Readable(); }
  int Socket() const override { return udp_->Socket(); }
  int LastError() const override { return udp_->LastError(); }

  // The round trips of the messages that left once, in the order they were sent.
  std::vector<uint32_t> RoundTrips() const {
    std::vector<uint32_t> out;
    for (const auto& [sequence, m] : sent_) {
      const auto ack = acked_.find(sequence);
      if (m.times == 1 && m.at >= 0 && ack != acked_.end()) out.push_back(ack->second - uint32_t(m.at));
    }
    return out;
  }
  bool watching = false;  // after the handshake: its hello and welcome are no data datagrams

 private:
  struct Sent {
    int times = 0;
    int64_t at = -1;  // the send time written into it
  };
  void Look(const uint8_t* frame, size_t length, bool out) {
    if (!watching || length < 8 + CONN::kHeaderBytes) return;
    const uint8_t* d = frame + 8;
    const size_t n = length - 8;
    int messages = 0, acks = 0;
    for (int i = 0; i < 3; ++i) {
      const uint16_t word = GetU16BE(d + 4 + 2 * i);
      if ((word & 0xE000) == 0x4000) messages = word & 0x1FFF;
      if ((word & 0xE000) == 0x8000) acks = word & 0x1FFF;
    }
    size_t at = CONN::kHeaderBytes;
    for (int i = 0; i < messages && at + CONN::kRecordBytes <= n; ++i) {
      const uint32_t sequence = GetU32BE(d + at + 2);
      const uint16_t size = GetU16BE(d + at + 6);
      if (out && GetU32BE(d + at + 8) != 0 && at + CONN::kRecordBytes + size <= n) {
        Sent& m = sent_[sequence];
        ++m.times;
        MessageBuffer b;
        uint8_t mark = 0, type = 0;
        ObjectCreateMessage shot;
        ChatMessage line;
        if (b.Load(d + at + CONN::kRecordBytes, size) && ReadMessageHeader(b, &mark, &type)) {
          if (type == GM_OBJECT_CREATE && shot.Read(b)) m.at = uint32_t(shot.x);
          if (type == GM_CHAT && line.Read(b)) m.at = std::stol(line.text);
        }
      }
      at += CONN::kRecordBytes + size;
    }
    for (int i = 0; !out && i < acks && at + CONN::kAckBytes <= n; ++i, at += CONN::kAckBytes)
      acked_.try_emplace(GetU32BE(d + at + 2), ConnectionTimers().Now());
  }

  std::unique_ptr<UdpPort> udp_;
  std::map<uint32_t, Sent> sent_;
  std::map<uint32_t, uint32_t> acked_;
};

constexpr uint32_t kStatePeriodMs = 100;  // SendPodState every 12 of 120 ticks a second
constexpr uint32_t kStepMs = 10;
constexpr uint32_t kMatchMs = 10000;

constexpr uint32_t kShotPeriodMs = 300;
constexpr uint32_t kPingPeriodMs = 500;

struct Figure {
  double bytesInPerSecond = 0;   // server to one player
  double bytesOutPerSecond = 0;  // one player to the server
  uint32_t medianDelayMs = 0;
  uint32_t maxDelayMs = 0;
  size_t statesSeen = 0;
  size_t pingsSent = 0, pingsBack = 0;
  double measuredRoundTripMs = 0;   // send to acknowledgement, the mean of the last sixteen
  double estimatedRoundTripMs = 0;  // the connection's estimate at the end (both over the players)
};

class TrafficFigure : public ::testing::Test {
 protected:
  void SetUp() override {
    ConnectionTimers().Initialise();
    clock_.SetSleepHook([this](uint32_t) {
      if (server_) server_->Step();
    });
  }
  void TearDown() override { clock_.SetSleepHook(nullptr); }

  void Step(const std::vector<std::unique_ptr<CONN>>& clients) {
    clock_.Advance(kStepMs);
    server_->Step();
    std::vector<CONN*> list;
    for (const auto& c : clients) list.push_back(c.get());
    CONN::PollReady(list, 0);
    server_->Step();
  }

  Figure Play(int players, int lossPercent = 0, bool shots = false) {
    server_ = std::make_unique<LocalServer>(0);
    EXPECT_TRUE(server_->ok()) << server_->error();
    if (!server_->ok()) return {};
    server_->SetLog([](const std::string&) {});
    const std::string address = "udp://127.0.0.1:" + std::to_string(server_->port());
    std::vector<std::unique_ptr<CONN>> clients;
    std::vector<WatchedPort*> ports;
    for (int i = 0; i < players; ++i) {
      UdpPort::OpenError error;
      auto udp = UdpPort::Open(false, NetAddress{}, &error);
      const NetAddress serverAddress{0x7F000001, server_->port()};
      EXPECT_TRUE(udp && udp->ConnectTo(serverAddress));
      if (!udp) return {};
      auto port = std::make_unique<WatchedPort>(std::move(udp));
      ports.push_back(port.get());
      clients.push_back(
          CONN::Connect(std::make_unique<Transport>(std::move(port), serverAddress, true), ("p" + std::to_string(i)).c_str()));
      EXPECT_NE(clients.back(), nullptr);
      if (!clients.back()) return {};
      ports.back()->watching = true;
      HelloMessage hello{"p" + std::to_string(i), 1};
      MessageBuffer b;
      hello.Write(b);
      clients.back()->SendSequenced(0, b.data(), b.length());
    }
    // Joined, the start-up messages delivered (the loss starts with the match).
    server_->SetLossPercent(0);
    for (int t = 0; t < 200; ++t) Step(clients);
    server_->SetLossPercent(lossPercent);
    std::vector<int32_t> ids(players, 0);
    for (int i = 0; i < players; ++i) {
      while (clients[i]->HasDeliverable()) {
        MessageBuffer b;
        uint8_t mark = 0, type = 0;
        if (!NextMessage(*clients[i], b, &mark, &type)) break;
        AssignMessage assign;
        if (mark == 0 && type == GM_ASSIGN && assign.Read(b)) ids[i] = assign.playerId;
      }
      EXPECT_GT(ids[i], 0) << "player " << i << " has no id";
    }
    std::vector<uint64_t> inStart(players), outStart(players);
    for (int i = 0; i < players; ++i) {
      inStart[i] = server_->BytesSentTo(ids[i]);
      outStart[i] = server_->BytesReadFrom(ids[i]);
    }
    // The match: every walker's state each period (a13 carries its sending time); every player
    // reads what came.
    std::vector<uint32_t> delays;
    size_t pingsSent = 0, pingsBack = 0;
    std::vector<std::vector<bool>> seen(players, std::vector<bool>(players + 1, false));
    for (uint32_t t = 0; t < kMatchMs; t += kStepMs) {
      for (int i = 0; shots && i < players; ++i) {
        // Each player at its own moments: the shots and lines do not all leave in one step.
        const uint32_t at = t + uint32_t(i) * 70;
        MessageBuffer b;
        if (at % kShotPeriodMs == 0) {
          ObjectCreateMessage shot;
          shot.id = ids[i] * 100000 + int32_t(t / kStepMs);
          shot.x = int32_t(ConnectionTimers().Now());  // its send time, for the round trip
          shot.kind = 105;
          shot.velocity = 200;
          shot.Write(b);
          EXPECT_EQ(clients[i]->SendSequenced(0, b.data(), b.length()), 0);
        } else if (at % kPingPeriodMs == 0) {
          ChatMessage ping{ids[i], 0, std::to_string(ConnectionTimers().Now())};
          ping.Write(b);
          EXPECT_EQ(clients[i]->SendSequenced(0, b.data(), b.length()), 0);
          ++pingsSent;
        }
      }
      if (t % kStatePeriodMs == 0) {
        for (int i = 0; i < players; ++i) {
          EntityStateMessage state;
          state.a[0] = int32_t(t);
          state.a[2] = 6000 * i;
          state.a13 = int32_t(ConnectionTimers().Now());
          MessageBuffer b;
          state.Write(b);
          clients[i]->SendUnsequenced(0, b.data(), b.length());
        }
      }
      Step(clients);
      for (int i = 0; i < players; ++i) {
        while (clients[i]->HasDeliverable()) {
          MessageBuffer b;
          uint8_t mark = 0, type = 0;
          if (!NextMessage(*clients[i], b, &mark, &type)) break;
          ChatMessage ping;
          if (mark == 0 && type == GM_CHAT && ping.Read(b) && ping.target == ids[i]) {
            ++pingsBack;  // its own line, back from the server
            continue;
          }
          EntityStateMessage state;
          if (mark != 0 || type != GM_ENTITY_STATE || !state.Read(b)) continue;
          delays.push_back(ConnectionTimers().Now() - uint32_t(state.a13));
          if (state.sender >= 1 && state.sender <= players) seen[i][size_t(state.sender)] = true;
        }
      }
    }
    Figure f;
    for (int i = 0; i < players; ++i) {
      f.bytesInPerSecond += double(server_->BytesSentTo(ids[i]) - inStart[i]);
      f.bytesOutPerSecond += double(server_->BytesReadFrom(ids[i]) - outStart[i]);
      for (int j = 0; j < players; ++j)
        if (j != i) {
          EXPECT_TRUE(seen[i][size_t(ids[j])]) << "player " << ids[i] << " never saw player " << ids[j];
        }
    }
    const double seconds = kMatchMs / 1000.0;
    f.bytesInPerSecond /= players * seconds;
    f.bytesOutPerSecond /= players * seconds;
    f.statesSeen = delays.size();
    if (!delays.empty()) {
      std::sort(delays.begin(), delays.end());
      f.medianDelayMs = delays[delays.size() / 2];
      f.maxDelayMs = delays.back();
    }
    f.pingsSent = pingsSent;
    f.pingsBack = pingsBack;
    // Each player's estimate against the mean of its last sixteen measured round trips (the
    // estimate moves an eighth of each error).
    for (int i = 0; i < players; ++i) {
      const std::vector<uint32_t> trips = ports[size_t(i)]->RoundTrips();
      const size_t last = std::min<size_t>(16, trips.size());
      double sum = 0;
      for (size_t k = trips.size() - last; k < trips.size(); ++k) sum += trips[k];
      f.measuredRoundTripMs += last ? sum / double(last) : 0;
      f.estimatedRoundTripMs += clients[size_t(i)]->GetStatistics().roundTrip;
    }
    f.measuredRoundTripMs /= players;
    f.estimatedRoundTripMs /= players;
    std::printf("%d players, %d %% loss%s: %.0f B/s to each player, %.0f B/s from each; %zu states seen, delay median %u ms, "
                "at most %u ms",
                players, lossPercent, shots ? ", with shots" : "", f.bytesInPerSecond, f.bytesOutPerSecond, f.statesSeen,
                f.medianDelayMs, f.maxDelayMs);
    if (shots)
      std::printf("; %zu of %zu chat lines came back; round trip measured %.0f ms, estimated %.0f ms", f.pingsBack,
                  f.pingsSent, f.measuredRoundTripMs, f.estimatedRoundTripMs);
    std::printf("\n");
    return f;
  }

  platform::FakeClock clock_{1000};
  platform::ScopedClock scoped_{&clock_};
  std::unique_ptr<LocalServer> server_;
};

TEST_F(TrafficFigure, BytesPerSecondAndStateDelayWithTwoAndEightPlayers) {
  const Figure two = Play(2);
  if (HasFailure()) return;
  const Figure eight = Play(8);
  if (HasFailure()) return;
  // Every state of every other walker arrives, within the flush period (300 ms) and a step or
  // two of each hop.
  EXPECT_GE(two.statesSeen, size_t(2 * (kMatchMs / kStatePeriodMs) * 9 / 10));
  EXPECT_GE(eight.statesSeen, size_t(8 * 7 * (kMatchMs / kStatePeriodMs) * 9 / 10));
  EXPECT_LE(two.maxDelayMs, 2 * 300u + 4 * kStepMs);
  EXPECT_LE(eight.maxDelayMs, 2 * 300u + 4 * kStepMs);
  // What a player sends does not grow with the others; what it receives grows with them.
  EXPECT_LT(eight.bytesOutPerSecond, 2 * two.bytesOutPerSecond);
  EXPECT_GT(eight.bytesInPerSecond, 3 * two.bytesInPerSecond);
}

TEST_F(TrafficFigure, UnderLossTheStatesThatArriveAreNeverHeldBack) {
  // 15 % of the datagrams each way are lost: the lost states stay lost, and the others are not
  // held back behind them (a sequenced relay would delay every later state until each lost one
  // was resent).
  const Figure lossy = Play(8, 15);
  if (HasFailure()) return;
  const size_t all = size_t(8 * 7 * (kMatchMs / kStatePeriodMs));
  EXPECT_GT(lossy.statesSeen, all / 2);
  EXPECT_LT(lossy.statesSeen, all);
  EXPECT_LE(lossy.maxDelayMs, 2 * 300u + 4 * kStepMs);
}

TEST_F(TrafficFigure, WithShotsUnderLossStatesNeverWaitAndTheRoundTripEstimateFollows) {
  // Shots and chat lines go sequenced among the states. At 15 % loss each way a lost shot is
  // resent, and the states that follow it are not held back until it is; the lines all come back.
  for (int players : {2, 4}) {
    for (int loss : {0, 15}) {
      const Figure f = Play(players, loss, true);
      if (HasFailure()) return;
      EXPECT_LE(f.maxDelayMs, 2 * 300u + 4 * kStepMs) << players << " players, " << loss << " % loss";
      EXPECT_GT(f.pingsSent, 0u);
      // The lines of the last second may still be on their way.
      EXPECT_GE(f.pingsBack + size_t(players) * 1000 / kPingPeriodMs, f.pingsSent) << players << ", " << loss;
      EXPECT_NEAR(f.estimatedRoundTripMs, f.measuredRoundTripMs, 0.25 * f.measuredRoundTripMs + 20)
          << players << " players, " << loss << " % loss";
    }
  }
}

}  // namespace traffic_figure_test
