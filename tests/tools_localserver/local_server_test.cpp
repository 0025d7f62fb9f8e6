// The local server with real clients over loopback UDP, on an injected clock: the start-up
// messages, relaying under the sender's id, and a silent player's leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/messages/game_hud.h"
#include "game/net/net_play.h"
#include "game/net/net_timers.h"
#include "game/startup/mission_state.h"
#include "platform/win32/clock.h"
#include "tools/localserver/local_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
  uint8_t mark = 0, type = 0;
  Bytes bytes;
};

class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConnectionTimers().Initialise();
    server_ = std::make_unique<LocalServer>(0);
    ASSERT_TRUE(server_->ok()) << server_->error();
    server_->SetLog([this](const std::string& line) { log_.push_back(line); });
    // Whenever a client waits, the server runs.
    clock_.SetSleepHook([this](uint32_t) { server_->Step(); });
    address_ = "udp://127.0.0.1:" + std::to_string(server_->port());
  }
  void TearDown() override { clock_.SetSleepHook(nullptr); }

  std::unique_ptr<CONN> Join(const char* key, int version) {
    std::unique_ptr<CONN> conn = CONN::Connect(address_.c_str(), key);
    if (!conn) return nullptr;
    HelloMessage hello{key, version};
    MessageBuffer b;
    hello.Write(b);
    conn->SendSequenced(0, b.data(), b.length());
    return conn;
  }
  // Time passes; the server and the clients are serviced.
  void Run(uint32_t ms, std::vector<CONN*> clients) {
    for (uint32_t t = 0; t < ms; t += 50) {
      clock_.Advance(50);
      server_->Step();
      std::vector<CONN*> list = clients;
      CONN::PollReady(list, 0);
      server_->Step();
    }
  }
  static std::vector<Decoded> Drain(CONN& conn) {
    std::vector<Decoded> out;
    uint8_t buffer[CONN::kMaxMessage];
    while (conn.HasDeliverable()) {
      int channel = 0;
      const int n = conn.RecieveNext(&channel, buffer, sizeof buffer);
      if (n < 2) break;
      out.push_back(Decoded{buffer[0], buffer[1], Bytes(buffer, buffer + n)});
    }
    return out;
  }
  template <typename M>
  static bool Find(const std::vector<Decoded>& got, uint8_t type, M* out) {
    for (const Decoded& d : got) {
      if (d.mark != 0 || d.type != type) continue;
      MessageBuffer b;
      b.Load(d.bytes.data(), d.bytes.size());
      uint8_t mark = 0, t = 0;
      ReadMessageHeader(b, &mark, &t);
      if (out->Read(b)) return true;
    }
    return false;
  }

  platform::FakeClock clock_{1000};
  platform::ScopedClock scoped_{&clock_};
  std::unique_ptr<LocalServer> server_;
  std::vector<std::string> log_;
  std::string address_;
};

TEST_F(LocalServerTest, WelcomesTwoClientsAndIntroducesThem) {
  auto a = Join("alpha", 7);
  ASSERT_NE(a, nullptr) << NetErrorText();
  Run(1000, {a.get()});
  auto first = Drain(*a);
  AssignMessage assign;
  ASSERT_TRUE(Find(first, GM_ASSIGN, &assign));
  EXPECT_EQ(assign.playerId, 1);
  ClockMessage clock;
  EXPECT_TRUE(Find(first, GM_CLOCK, &clock));
  ModulesAvailableMessage modules;
  EXPECT_TRUE(Find(first, GM_MODULES_AVAILABLE, &modules));
  PowerMapMessage map;
  EXPECT_TRUE(Find(first, GM_POWER_MAP, &map));
  ScoresMessage scores;
  EXPECT_TRUE(Find(first, GM_SCORES, &scores));
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_[0].find("key \"alpha\" version 7"), std::string::npos) << log_[0];

  auto b = Join("beta", 7);
  ASSERT_NE(b, nullptr) << NetErrorText();
  Run(1000, {a.get(), b.get()});
  AssignMessage second;
  ASSERT_TRUE(Find(Drain(*b), GM_ASSIGN, &second));
  EXPECT_EQ(second.playerId, 2);
  NewBotMessage bot;
  ASSERT_TRUE(Find(Drain(*a), GM_NEW_BOT, &bot)) << "the first player learns of the second";
  EXPECT_EQ(bot.id, 2);
  EXPECT_EQ(server_->playerCount(), 2u);
}

TEST_F(LocalServerTest, RelaysUnderTheSendersIdAndAStarChatIsShownNotRun) {
  auto a = Join("alpha", 1);
  ASSERT_NE(a, nullptr);
  Run(500, {a.get()});
  Drain(*a);
  // The second client is the game's own network play.
  std::unique_ptr<CONN> b = Join("beta", 1);
  ASSERT_NE(b, nullptr);
  NetAdoptConnection(b.release());
  Multiplayer = 1;
  class LinesHud : public GameHud {
   public:
    std::vector<std::string> lines;
    void AddLine(const char* t) override { lines.push_back(t); }
    void SetLine(int, const char*) override {}
    bool SetTypedLine(const char*) override { return false; }
    void MenuEvent(int, const char*, int, const char*, int) override {}
    void SetPage(const char*) override {}
    void RedrawMaps() override {}
    void SetModsNotice(PodObject*) override {}
    void ShowIcons(int, int) override {}
    void StepRadarRange(int) override {}
    void StepPlannerZoom(int) override {}
    void ResetPlannerView() override {}
    void SetPowerCell(int, int, int) override {}
    void SetTargetMarker(int) override {}
    int CommandMenuPage() override { return 0; }
    void CloseMenuPage() override {}
    int AddScriptItem(const char*, int) override { return 0; }
    void RemoveScriptItem(int) override {}
    void InitComponent(const char*, int, int) override {}
    void Layout(int, int) override {}
    void TestMarker(int, int, int) override {}
  } hud;
  SetGameHud(&hud);
  for (int i = 0; i < 20; ++i) {
    Run(50, {a.get()});
    PollNetwork();
  }
  EXPECT_EQ(GetLocalPlayerId(), 2);
  // Player 1 claims to be the server (-1) and sends a console line.
  ChatMessage chat{-1, 0, "*quit"};
  MessageBuffer out;
  chat.Write(out);
  ASSERT_EQ(a->SendSequenced(0, out.data(), out.length()), 0);
  for (int i = 0; i < 20; ++i) {
    Run(50, {a.get()});
    PollNetwork();
  }
  SetGameHud(nullptr);
  EXPECT_NE(std::find(hud.lines.begin(), hud.lines.end(), "*quit"), hud.lines.end())
      << "shown as a player's text, not run as a console line";
  NetAdoptConnection(nullptr);
  Multiplayer = 0;
}

TEST_F(LocalServerTest, SilentPlayerLeaves) {
  auto a = Join("alpha", 1);
  auto b = Join("beta", 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Run(1000, {a.get(), b.get()});
  Drain(*a);
  // Only a is still serviced; b says nothing more.
  Run(LocalServer::kSilenceMs + 2000, {a.get()});
  PlayerLeftMessage left;
  ASSERT_TRUE(Find(Drain(*a), GM_PLAYER_LEFT, &left));
  EXPECT_EQ(left.player, 2);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "player 2 left"), log_.end());
  EXPECT_EQ(server_->playerCount(), 1u) << "the quiet but present player stays, kept alive by the clock";
}

}  // namespace
