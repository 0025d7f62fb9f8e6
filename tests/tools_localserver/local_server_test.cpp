// The local server with real clients over loopback UDP, on an injected clock: the start-up
// messages (each player's own walker, its name, team and start), relaying under the sender's id
// (states unsequenced), damage, destroy, respawn and scores, the logout and a silent player's
// leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/messages/game_hud.h"
#include "game/net/net_play.h"
#include "game/net/net_timers.h"
#include "inc/startup/mission_state.h"
#include "platform/win32/clock.h"
#include "tools/localserver/local_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One received message. The first two bytes are split off for filtering, but bytes keeps the whole
// message, header included, so that it can be parsed again from the start.
struct Decoded {
  uint8_t mark = 0, type = 0;
  Bytes bytes;
};

// Server and clients share one thread and one fake clock, so nothing moves unless a test calls Run
// or a client's wait steps the server. The usual course is Join, Run to carry the messages, then
// Drain and a search through what came.
class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConnectionTimers().Initialise();
    // Port 0 lets the system choose a free port, so tests running side by side do not collide; the
    // address below is built from the port actually taken.
    server_ = std::make_unique<LocalServer>(0);
    ASSERT_TRUE(server_->ok()) << server_->error();
    server_->SetLog([this](const std::string& line) { log_.push_back(line); });
    // Whenever a client waits, the server runs.
    clock_.SetSleepHook([this](uint32_t) { server_->Step(); });
    address_ = "udp://127.0.0.1:" + std::to_string(server_->port());
  }
  // The hook calls into server_, so it is taken off before the fixture's members are destroyed.
  void TearDown() override { clock_.SetSleepHook(nullptr); }

  // Connects and queues the hello with the key and version, but does not wait for the welcome:
  // that takes a Run and a Drain. Gives null when the connection fails, which callers check before
  // using it.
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
    // Time moves in steps of 50 ms, so a length that is no multiple is rounded up: 350 ms is seven
    // rounds. The server steps before and after the poll, so what clients send while polled is
    // picked up in the same round. A client left out of the list is not serviced here, which is
    // how a test makes one fall silent.
    for (uint32_t t = 0; t < ms; t += 50) {
      clock_.Advance(50);
      server_->Step();
      // Each poll gets its own copy, so the caller's list stays whole for the next round.
      std::vector<CONN*> list = clients;
      CONN::PollReady(list, 0);
      server_->Step();
    }
  }
  // Takes out everything deliverable, so a second call gives only what came later. A test that
  // looks for several kinds of message in one batch must keep the result rather than drain again.
  static std::vector<Decoded> Drain(CONN& conn) {
    std::vector<Decoded> out;
    uint8_t buffer[CONN::kMaxMessage];
    while (conn.HasDeliverable()) {
      int channel = 0;
      const int n = conn.RecieveNext(&channel, buffer, sizeof buffer);
      // Fewer than two bytes hold no mark and type; going on would read what an earlier message
      // left in the buffer.
      if (n < 2) break;
      out.push_back(Decoded{buffer[0], buffer[1], Bytes(buffer, buffer + n)});
    }
    return out;
  }
  // Gives the first message of the type with mark 0 that parses; one that does not parse is passed
  // over and the search goes on.
  template <typename M>
  static bool Find(const std::vector<Decoded>& got, uint8_t type, M* out) {
    for (const Decoded& d : got) {
      if (d.mark != 0 || d.type != type) continue;
      MessageBuffer b;
      b.Load(d.bytes.data(), d.bytes.size());
      uint8_t mark = 0, t = 0;
      // Moves the buffer past the mark and type, so that the message's own Read starts at its
      // body.
      ReadMessageHeader(b, &mark, &t);
      if (out->Read(b)) return true;
    }
    return false;
  }

  // Filters as Find does but keeps every match in order of arrival, which the tests on walker
  // order and on states rely on.
  template <typename M>
  static std::vector<M> FindAll(const std::vector<Decoded>& got, uint8_t type) {
    std::vector<M> out;
    for (const Decoded& d : got) {
      if (d.mark != 0 || d.type != type) continue;
      MessageBuffer b;
      b.Load(d.bytes.data(), d.bytes.size());
      uint8_t mark = 0, t = 0;
      ReadMessageHeader(b, &mark, &t);
      M m;
      if (m.Read(b)) out.push_back(m);
    }
    return out;
  }
  // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
  // carries on.
  template <typename M>
  static void Send(CONN& conn, const M& message, bool sequenced = true) {
    MessageBuffer b;
    message.Write(b);
    if (sequenced) ASSERT_EQ(conn.SendSequenced(0, b.data(), b.length()), 0);
    else ASSERT_EQ(conn.SendUnsequenced(0, b.data(), b.length()), 0);
  }

  // The order of these members matters: scoped_ points at clock_, and server_ comes after both, so
  // on destruction the server goes first and the clock last.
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
  // Kept in a variable because the five searches below all look through the same welcome.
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
  // The drain above already took the first player's own new bot, so the one found here can only
  // have come since.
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
  // The raw pointer is handed over and b is left empty, so this client is serviced by PollNetwork
  // and cannot be in Run's list.
  NetAdoptConnection(b.release());
  Multiplayer = 1;
  // Records only the added lines; the other overrides do nothing and exist so that the class can
  // be instantiated.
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
  // Run and PollNetwork take turns because each services one side: Run the server and the first
  // client, PollNetwork the adopted one. Twenty rounds make one second, enough for the id to be
  // assigned.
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
  // The HUD is a local object, so the global pointer to it is cleared before the checks, where a
  // failed ASSERT could leave the test early.
  SetGameHud(nullptr);
  EXPECT_NE(std::find(hud.lines.begin(), hud.lines.end(), "*quit"), hud.lines.end())
      << "shown as a player's text, not run as a console line";
  // The sender gets its line back under its own id, to see it among the others'.
  ChatMessage back;
  ASSERT_TRUE(Find(Drain(*a), GM_CHAT, &back)) << "the sender never saw its own line";
  // The message went out with -1 here and comes back with 1: the server put the sender's real id
  // over the claimed one.
  EXPECT_EQ(back.target, 1);
  EXPECT_EQ(back.text, "*quit");
  // The connection and the flag are global and would outlast the fixture, so both are reset.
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

TEST_F(LocalServerTest, EachPlayerGetsItsOwnWalkerByItsNameOnItsTeamAtItsStart) {
  auto a = Join("alpha", 1);
  ASSERT_NE(a, nullptr);
  Run(1000, {a.get()});
  const auto first = Drain(*a);
  // Exactly one of each is expected, since nobody else is playing yet: the player is told of its
  // own walker in the same way as of others'.
  auto bots = FindAll<NewBotMessage>(first, GM_NEW_BOT);
  ASSERT_EQ(bots.size(), 1u) << "the new bot that makes the player's own walker";
  EXPECT_EQ(bots[0].id, 1);
  EXPECT_EQ(bots[0].name, "alpha");
  EXPECT_EQ(bots[0].team, LocalServer::kTeams[0]);
  auto drops = FindAll<DropInMessage>(first, GM_DROP_IN);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].id, 1);
  EXPECT_EQ(drops[0].c, LocalServer::kStartPoints[0][2]);
  SetBayMessage bay;
  ASSERT_TRUE(Find(first, GM_SET_BAY, &bay)) << "a weapon for the walker";
  EXPECT_EQ(bay.kind, LocalServer::kStartWeapon);
  PowerStatusMessage power;
  ASSERT_TRUE(Find(first, GM_POWER_STATUS, &power));
  EXPECT_EQ(power.b[0], LocalServer::kFullHealth);

  auto b = Join("beta", 1);
  ASSERT_NE(b, nullptr);
  Run(1000, {a.get(), b.get()});
  const auto second = Drain(*b);
  bots = FindAll<NewBotMessage>(second, GM_NEW_BOT);
  ASSERT_EQ(bots.size(), 2u);
  // The player's own walker first, then the one already playing.
  EXPECT_EQ(bots[0].id, 2);
  EXPECT_EQ(bots[0].name, "beta");
  EXPECT_EQ(bots[0].team, LocalServer::kTeams[1]);
  EXPECT_NE(bots[0].team, bots[1].team) << "the teams alternate";
  EXPECT_EQ(bots[1].id, 1);
  EXPECT_EQ(bots[1].name, "alpha");
  // The drop-ins come in the opposite order to the new bots: the walker already playing first, the
  // player's own last, hence index 1 below.
  drops = FindAll<DropInMessage>(second, GM_DROP_IN);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[1].id, 2);
  EXPECT_EQ(drops[1].c, LocalServer::kStartPoints[1][2]) << "a start of its own";
  // The first player hears only of the newcomer; its own walker is not announced to it a second
  // time.
  const auto toFirst = Drain(*a);
  bots = FindAll<NewBotMessage>(toFirst, GM_NEW_BOT);
  ASSERT_EQ(bots.size(), 1u);
  EXPECT_EQ(bots[0].name, "beta");
  drops = FindAll<DropInMessage>(toFirst, GM_DROP_IN);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].id, 2);
}

TEST_F(LocalServerTest, StatesAreRelayedUnsequencedSoALostOneIsNotWaitedFor) {
  auto a = Join("alpha", 1);
  auto b = Join("beta", 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Run(1000, {a.get(), b.get()});
  Drain(*a);
  Drain(*b);
  // The second player's link loses every third datagram it reads.
  b->SetDropEvery(0, 3);
  std::vector<int32_t> got;
  constexpr int kStates = 30;
  for (int i = 1; i <= kStates; ++i) {
    EntityStateMessage state;
    // Numbers the states, so that gaps, repeats and changes of order show at the receiver.
    state.a[0] = i;
    Send(*a, state, false);
    Run(350, {a.get(), b.get()});
    for (const EntityStateMessage& m : FindAll<EntityStateMessage>(Drain(*b), GM_ENTITY_STATE)) {
      // The test never fills in the sender; the server supplies it when relaying.
      EXPECT_EQ(m.sender, 1);
      got.push_back(m.a[0]);
    }
  }
  // Five more seconds with nothing new sent give any resending time to show, so that a count below
  // 30 really means the lost states stayed lost.
  Run(5000, {a.get(), b.get()});
  for (const EntityStateMessage& m : FindAll<EntityStateMessage>(Drain(*b), GM_ENTITY_STATE)) got.push_back(m.a[0]);
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  // In a sorted list equal values stand side by side, so finding no equal neighbours rules out
  // repeats.
  EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "none twice";
  // A sequenced relay would resend the lost ones until every state had come, each holding back
  // the ones after it.
  EXPECT_LT(got.size(), size_t{kStates}) << "lost states are not resent";
  // Losing one datagram in three would leave about 20 of the 30 states. Other datagrams count
  // towards the drops too, so the bounds are loose: more than 15, fewer than 30.
  EXPECT_GT(got.size(), size_t{kStates / 2}) << "the states after a lost one came all the same";
}

TEST_F(LocalServerTest, HitsDestroyAWalkerWhichRespawnsAndTheScoreReachesEveryone) {
  auto a = Join("alpha", 1);
  auto b = Join("beta", 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Run(1000, {a.get(), b.get()});
  Drain(*a);
  Drain(*b);
  // Shields and hull hold kFullHealth each, and the shields go first. The checks below need the
  // damage to divide the total exactly: after hits - 1 hits, just one hit's worth of hull must be
  // left.
  const int hits = 2 * LocalServer::kFullHealth / LocalServer::kHitDamage;
  // The first player's machine reports its shots' hits on the second player's walker (amount:
  // the shot's id, then the target and the shot's kind).
  for (int i = 0; i < hits - 1; ++i) Send(*a, DamageMessage{500 + i, 2, 129});
  Run(1000, {a.get(), b.get()});
  auto toVictim = Drain(*b);
  auto power = FindAll<PowerStatusMessage>(toVictim, GM_POWER_STATUS);
  ASSERT_EQ(power.size(), size_t(hits - 1)) << "the victim hears of each hit";
  EXPECT_EQ(power.back().b[4], 0) << "shields gone";
  EXPECT_EQ(power.back().b[0], LocalServer::kHitDamage) << "one hit of hull left";
  EXPECT_TRUE(FindAll<DestroyMessage>(toVictim, GM_DESTROY).empty());
  EXPECT_EQ(server_->Score(1), 0);

  Send(*a, DamageMessage{600, 2, 129});
  Send(*a, DamageMessage{601, 2, 129});  // a walker already down takes nothing more
  Run(1000, {a.get(), b.get()});
  toVictim = Drain(*b);
  const auto toShooter = Drain(*a);
  // Victim and shooter must be told the same, so one set of checks runs over both batches;
  // pointers avoid copying them.
  for (const std::vector<Decoded>* got : std::initializer_list<const std::vector<Decoded>*>{&toVictim, &toShooter}) {
    const auto destroys = FindAll<DestroyMessage>(*got, GM_DESTROY);
    // One destroy although two hits were sent: the second found the walker already down.
    ASSERT_EQ(destroys.size(), 1u);
    EXPECT_EQ(destroys[0].id, 2);
    EXPECT_EQ(destroys[0].value, 1) << "the killer";
    EXPECT_EQ(destroys[0].ack, 2) << "the respawn message the victim sends back";
    ScoresMessage scores;
    ASSERT_TRUE(Find(*got, GM_SCORES, &scores));
    ASSERT_EQ(scores.ids.size(), 2u);
    // Both ids and scores are one higher in this message: player 1 with one kill appears as id 2
    // with score 2, and player 2 with none has score 1. The order of the entries is not relied on.
    for (size_t i = 0; i < scores.ids.size(); ++i)
      EXPECT_EQ(scores.scores[i], scores.ids[i] == 2 ? 2 : 1) << "one kill for the first player (both one higher)";
  }
  EXPECT_EQ(server_->Score(1), 1);
  EXPECT_EQ(server_->Health(2), 0);

  // The other machine's acknowledgement is no respawn; the victim's own respawn message is.
  Send(*a, DestroyAckMessage{2, 0});
  Run(500, {a.get(), b.get()});
  EXPECT_TRUE(FindAll<DropInMessage>(Drain(*b), GM_DROP_IN).empty());
  Send(*b, DestroyAckMessage{2, 0});
  Run(1000, {a.get(), b.get()});
  toVictim = Drain(*b);
  auto drops = FindAll<DropInMessage>(toVictim, GM_DROP_IN);
  // The drain above emptied the queue after the shooter's message, so this single drop-in answers
  // the victim's own.
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].id, 2);
  EXPECT_EQ(drops[0].c, LocalServer::kStartPoints[1][2]);
  EXPECT_EQ(FindAll<DropInMessage>(Drain(*a), GM_DROP_IN).size(), 1u);
  power = FindAll<PowerStatusMessage>(toVictim, GM_POWER_STATUS);
  ASSERT_FALSE(power.empty());
  EXPECT_EQ(power.back().b[0], LocalServer::kFullHealth);
  // Health counts hull and shields together, so a fresh walker has twice kFullHealth.
  EXPECT_EQ(server_->Health(2), 2 * LocalServer::kFullHealth);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "player 2 destroyed by player 1"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "player 2 respawned"), log_.end());
}

TEST_F(LocalServerTest, ALogoutEndsThePlayersGameAndTheOthersSeeItLeaveAtOnce) {
  auto a = Join("alpha", 1);
  auto b = Join("beta", 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Run(1000, {a.get(), b.get()});
  Drain(*a);
  Drain(*b);
  Send(*a, ActionMessage{1, 1, 0});  // a lift: passed on
  Send(*a, ActionMessage{1, 13, 0});
  Run(1000, {a.get(), b.get()});
  ActionMessage back;
  // Find gives the first action in the batch, so this also shows that the lift was not sent back
  // to its sender.
  ASSERT_TRUE(Find(Drain(*a), GM_ACTION, &back)) << "the logout comes back to its sender";
  EXPECT_EQ(back.id, 1);
  EXPECT_EQ(back.action, 13);
  const auto toOther = Drain(*b);
  const auto actions = FindAll<ActionMessage>(toOther, GM_ACTION);
  // Only the lift arrives as an action; the logout reaches the other player as a player-left
  // message instead.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].action, 1);
  PlayerLeftMessage left;
  ASSERT_TRUE(Find(toOther, GM_PLAYER_LEFT, &left));
  EXPECT_EQ(left.player, 1);
  // Runs past the silence limit without the departed client, to show that the timeout does not
  // report the same leaving again.
  Run(LocalServer::kSilenceMs + 2000, {b.get()});
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "player 1 left"), 1) << "told once";
}

// A repeated key gets the player's id added, and an empty one becomes Player and the id. The
// expected names therefore depend on the order of joining: the second pardo has id 2, the empty
// key id 3.
TEST_F(LocalServerTest, PlayersOfTheSameKeyAreToldApartByTheirIds) {
  struct Case {
    const char* key;
    const char* name;
  } cases[] = {{"pardo", "pardo"}, {"pardo", "pardo 2"}, {"", "Player 3"}, {"Anna", "Anna"}};
  // Earlier clients stay connected and serviced as the list grows; otherwise their names might no
  // longer be taken when the next one joins.
  std::vector<std::unique_ptr<CONN>> clients;
  std::vector<CONN*> list;
  for (const Case& c : cases) {
    clients.push_back(Join(c.key, 1));
    ASSERT_NE(clients.back(), nullptr);
    list.push_back(clients.back().get());
    Run(500, list);
    // A player's own walker comes first among the walkers it is told of.
    const auto bots = FindAll<NewBotMessage>(Drain(*clients.back()), GM_NEW_BOT);
    ASSERT_FALSE(bots.empty()) << c.key;
    EXPECT_EQ(bots[0].name, c.name) << c.key;
  }
}

TEST(LocalServerStartPoints, EveryStartPointIsOnAStreetOfTheDemoCity) {
  // The demo city (loaded at scale 1.5): blocks of 12000 with the origin on a crossing, streets
  // 3000 wide centred on the block edges; anywhere else stands a building.
  auto onStreet = [](int32_t v) {
    // The remainder of a negative number is negative in C++, so a block is added before the second
    // remainder: -13000 gives -1000, then 11000, which lies within 1500 of the next crossing and
    // so on a street.
    const int32_t off = ((v % 12000) + 12000) % 12000;
    return off <= 1500 || off >= 12000 - 1500;
  };
  for (const auto& point : LocalServer::kStartPoints) {
    // One coordinate near a block edge is enough, since a street runs on along the other axis.
    EXPECT_TRUE(onStreet(point[0]) || onStreet(point[2])) << point[0] << ", " << point[2];
  }
}

TEST_F(LocalServerTest, TheKeepAliveGoesToAQuietClientOnlyAfterFiveSeconds) {
  // The server's own work takes time: a client served after the step read its clock was once
  // taken for one not served for ages.
  server_->SetLog([this](const std::string& line) {
    log_.push_back(line);
    // Makes time pass in the middle of a server step whenever it logs, so that a client can be
    // served at a later time than the step first read.
    clock_.Advance(1);
  });
  auto a = Join("alpha", 1);
  ASSERT_NE(a, nullptr);
  Run(4000, {a.get()});
  EXPECT_EQ(FindAll<ClockMessage>(Drain(*a), GM_CLOCK).size(), 1u) << "only the welcome's clock";
  // Brings the total to about six seconds: past the five-second mark once, and well short of a
  // second keep-alive.
  Run(2000, {a.get()});
  EXPECT_EQ(FindAll<ClockMessage>(Drain(*a), GM_CLOCK).size(), 1u) << "the keep-alive after five quiet seconds";
}

}  // namespace
