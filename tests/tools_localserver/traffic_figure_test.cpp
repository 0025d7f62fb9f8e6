// The traffic of a match, on the injected clock: 2 and 8 players over loopback UDP, each sending
// its walker's state every 12 ticks (100 ms) as the game does, for ten seconds. Prints the bytes
// per second each player's link carries each way (datagrams with their frames) and the delay from
// a state's sending to its arrival at another player, and checks that every player keeps seeing
// every other walker and that the delay stays within the connection's flush period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/net/net_timers.h"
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

constexpr uint32_t kStatePeriodMs = 100;  // SendPodState every 12 of 120 ticks a second
constexpr uint32_t kStepMs = 10;
constexpr uint32_t kMatchMs = 10000;

struct Figure {
  double bytesInPerSecond = 0;   // server to one player
  double bytesOutPerSecond = 0;  // one player to the server
  uint32_t medianDelayMs = 0;
  uint32_t maxDelayMs = 0;
  size_t statesSeen = 0;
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

  Figure Play(int players, int lossPercent = 0) {
    server_ = std::make_unique<LocalServer>(0);
    EXPECT_TRUE(server_->ok()) << server_->error();
    if (!server_->ok()) return {};
    server_->SetLog([](const std::string&) {});
    const std::string address = "udp://127.0.0.1:" + std::to_string(server_->port());
    std::vector<std::unique_ptr<CONN>> clients;
    for (int i = 0; i < players; ++i) {
      clients.push_back(CONN::Connect(address.c_str(), ("p" + std::to_string(i)).c_str()));
      EXPECT_NE(clients.back(), nullptr);
      if (!clients.back()) return {};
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
    std::vector<std::vector<bool>> seen(players, std::vector<bool>(players + 1, false));
    for (uint32_t t = 0; t < kMatchMs; t += kStepMs) {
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
    std::printf("%d players, %d %% loss: %.0f B/s to each player, %.0f B/s from each; %zu states seen, delay median %u ms, "
                "at most %u ms\n",
                players, lossPercent, f.bytesInPerSecond, f.bytesOutPerSecond, f.statesSeen, f.medianDelayMs, f.maxDelayMs);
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

}  // namespace traffic_figure_test
