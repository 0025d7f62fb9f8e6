// Network play over a connection to a test server on an in-memory link: what received game
// messages change, when sends go out, the receive timeout and the shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/render_settings.h"
#include "tests/game/net_test_support.h"
#include "tests/game/pods_test_support.h"
#include "tests/game/recording_hud.h"

namespace {

// The network state with the client end of a connected pair; the test plays the server.
class NetPlayFixture {
 public:
  NetPlayFixture() {
    pair.Establish();
    NetAdoptConnection(pair.client.release());
    Multiplayer = 1;
  }
  ~NetPlayFixture() {
    NetAdoptConnection(nullptr);
    Multiplayer = 0;
  }
  template <typename M>
  void ServerSends(const M& message) {
    MessageBuffer b;
    message.Write(b);
    ASSERT_EQ(pair.server->SendSequenced(0, b.data(), b.length()), 0);
    pair.clock.Advance(301);
    pair.server->Service();  // the flush period has passed: the datagram leaves
  }
  // Every game message the server has received so far, as raw bytes.
  std::vector<std::vector<uint8_t>> ServerReceives() {
    pair.clock.Advance(301);
    PollNetwork();  // the client flushes while it polls
    std::vector<CONN*> server{pair.server.get()};
    CONN::PollReady(server, 0);
    return ConnPair::Drain(*pair.server);
  }
  void Assign(int32_t id) {
    AssignMessage assign;
    assign.playerId = id;
    assign.nextId = 7000;
    assign.companion = 8000;
    ServerSends(assign);
    PollNetwork();
  }

  ConnPair pair;
};

class NetPlayTest : public ::testing::Test {
 protected:
  void SetUp() override { TimeOfDay = 0; }
  NetPlayFixture net_;
  RecordingHud hud_;
};

bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(NetPlayTest, ClockMessageIsAppliedBeforeThePlayerHasAnId) {
  ASSERT_EQ(GetLocalPlayerId(), -1);
  net_.ServerSends(ClockMessage{90, 0});
  PollNetwork();
  EXPECT_EQ(TimeOfDay, 5400);
}

TEST_F(NetPlayTest, PowerMapCellsFromPairs) {
  net_.ServerSends(PowerMapMessage{true, {}});
  PollNetwork();
  EXPECT_TRUE(std::none_of(hud_.calls.begin(), hud_.calls.end(),
                           [](const std::string& c) { return c.rfind("power cell", 0) == 0; }))
      << "a first byte of 255 changes no cell";
  net_.ServerSends(PowerMapMessage{false, {{10, 5}, {81, 1}}});
  PollNetwork();
  EXPECT_TRUE(Has(hud_.calls, "power cell 0 1 4"));
  EXPECT_TRUE(Has(hud_.calls, "power cell 8 8 0"));
}

TEST_F(NetPlayTest, SendsWaitForTheAssignedId) {
  SendAction(9, 40);
  EXPECT_TRUE(net_.ServerReceives().empty()) << "no id yet: nothing is sent";
  net_.Assign(3);
  EXPECT_EQ(GetLocalPlayerId(), 3);
  EXPECT_EQ(NetAssignedNextId, 7000);
  EXPECT_EQ(NetAssignedCompanion, 8000);
  SendAction(9, 40);
  SendChat(-1, 0, "hello");
  const auto got = net_.ServerReceives();
  ASSERT_EQ(got.size(), 2u);
  ActionMessage action;
  MessageBuffer b;
  ASSERT_TRUE(b.Load(got[0].data(), got[0].size()));
  uint8_t mark = 9, type = 0;
  ASSERT_TRUE(ReadMessageHeader(b, &mark, &type));
  EXPECT_EQ(type, GM_ACTION);
  ASSERT_TRUE(action.Read(b));
  EXPECT_EQ(action.id, 3);
  EXPECT_EQ(action.action, 9);
  EXPECT_EQ(action.value, 40);
}

TEST_F(NetPlayTest, NothingIsSentOutsideNetworkPlay) {
  net_.Assign(3);
  Multiplayer = 0;
  SendExplosion(1, 2, 3, 4);
  EXPECT_TRUE(net_.ServerReceives().empty());
}

TEST_F(NetPlayTest, PlayersStarChatIsShownNotRun) {
  net_.ServerSends(ChatMessage{5, 0, "*quit"});
  PollNetwork();
  EXPECT_TRUE(Has(hud_.calls, "line *quit"));
}

TEST_F(NetPlayTest, ScoreMessageShowsItsSum) {
  net_.ServerSends(ScoreMessage{200, 15, ""});
  PollNetwork();
  EXPECT_TRUE(Has(hud_.calls, "line Score received: 200 * 1.500000 = 300"));
}

TEST_F(NetPlayTest, MalformedMessageIsDroppedAndTheNextOneApplied) {
  const uint8_t bad[] = {0, 23, 99, 1, 0};  // power map cell 99
  ASSERT_EQ(net_.pair.server->SendSequenced(0, bad, sizeof bad), 0);
  net_.ServerSends(ClockMessage{1, 0});
  PollNetwork();
  EXPECT_EQ(TimeOfDay, 60);
  EXPECT_FALSE(std::any_of(hud_.calls.begin(), hud_.calls.end(),
                           [](const std::string& c) { return c.rfind("power cell", 0) == 0; }));
}

TEST_F(NetPlayTest, LongStallWithMessagesWaitingIsNotATimeout) {
  PollNetwork();  // records the start
  net_.ServerSends(ClockMessage{2, 0});
  net_.pair.clock.Advance(120000);
  PollNetwork();
  EXPECT_EQ(TimeOfDay, 120);
}

TEST_F(NetPlayTest, ReceiveTimeoutIsFatal) {
  struct Case {
    bool messageFirst;
    uint64_t silence;
    bool stops;
  } cases[] = {
      {true, 15000, false}, {true, 15001, true}, {false, 98000, false}, {false, 98001, true},
  };
  for (const Case& c : cases) {
    NetPlayFixture net;
    PollNetwork();
    if (c.messageFirst) {
      net.ServerSends(ClockMessage{1, 0});
      PollNetwork();
    }
    net.pair.clock.Advance(c.silence);
    if (c.stops) {
      EXPECT_EXIT(PollNetwork(), ::testing::ExitedWithCode(1), "Network timeout") << c.silence;
    } else {
      PollNetwork();
      SUCCEED();
    }
  }
}

TEST_F(NetPlayTest, ANetworkStopIsShownToThePlayerBeforeTheProgramEnds) {
  // The program's message path (a message box in the mission program) gets the reason.
  SetFatalMessageShower([](const char* text) { std::fprintf(stderr, "shown to the player: %s\n", text); });
  PollNetwork();
  net_.pair.clock.Advance(98001);
  EXPECT_EXIT(PollNetwork(), ::testing::ExitedWithCode(1), "shown to the player: Network timeout\nSHUTDOWN: Network timeout");
  SetFatalMessageShower(nullptr);
}

TEST_F(NetPlayTest, ExitWithTheConnectionOpenKeepsItsCode) {
  // A sequenced message the server never acknowledges keeps a resend timer pending; the
  // connection, destroyed at exit, then unlinks it from the timer list.
  net_.Assign(3);
  net_.pair.link.SetFaults({100, 0, 0});
  EXPECT_EXIT(
      {
        SendAction(1, 2);
        PollNetwork();
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(NetPlayTest, RefusedStateMessageIsSkippedNotFatal) {
  net_.Assign(3);
  net_.pair.link.SetFaults({100, 0, 0});  // no acknowledgements: the window fills
  for (int i = 0; i < 16; ++i) SendAction(1, i);
  SendEntityState(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);  // its window slot is busy: not sent, and the game goes on
  EXPECT_NE(NetConnection()->state(), CONN::kDead);
  EXPECT_EQ(NetConnection()->error(), "Can't send: Out of buffer");
}

TEST_F(NetPlayTest, AHitReportLostOnTheWayIsResentAndCountsOnce) {
  net_.Assign(3);
  net_.pair.link.LoseRun(0, 3);  // the first sends of the report are lost
  SendDamage(5, 1, 77);
  std::vector<std::vector<uint8_t>> got;
  for (int i = 0; i < 10; ++i) {
    for (auto& m : net_.ServerReceives()) got.push_back(std::move(m));
  }
  ASSERT_EQ(net_.pair.link.RunLeft(0), 0) << "the report was sent more than three times";
  ASSERT_EQ(got.size(), 1u) << "the hit arrives, once";
  MessageBuffer b;
  ASSERT_TRUE(b.Load(got[0].data(), got[0].size()));
  uint8_t mark = 9, type = 0;
  ASSERT_TRUE(ReadMessageHeader(b, &mark, &type));
  EXPECT_EQ(type, GM_DAMAGE);
  DamageMessage damage;
  ASSERT_TRUE(damage.Read(b));
  EXPECT_EQ(damage.target, 5);
  EXPECT_EQ(damage.amount, 77);
}

TEST(NetPlayRoundTripTest, EstimateStartsAfterTheLoadAndSettlesWithinTenAcknowledgements) {
  RecordingHud hud;
  ConnPair pair;
  // The hello is sent at the connect and waits in the datagram being built while the mission
  // loads for 0.45 s; the first poll after the load sends it, and the server answers with the
  // assign.
  ASSERT_EQ(pair.client->SendSequenced(0, "hello", 5), 0);
  pair.clock.Advance(450);
  struct Adopted {
    explicit Adopted(CONN* conn) {
      NetAdoptConnection(conn);
      Multiplayer = 1;
    }
    ~Adopted() {
      NetAdoptConnection(nullptr);
      Multiplayer = 0;
    }
  } adopted(pair.client.release());
  PollNetwork();
  for (int t = 0; t < 100 && GetLocalPlayerId() < 0; ++t) {
    pair.clock.Advance(10);
    std::vector<CONN*> server{pair.server.get()};
    CONN::PollReady(server, 0);
    if (!ConnPair::Drain(*pair.server).empty()) {
      AssignMessage assign;
      assign.playerId = 3;
      MessageBuffer b;
      assign.Write(b);
      ASSERT_EQ(pair.server->SendSequenced(0, b.data(), b.length()), 0);
    }
    PollNetwork();
  }
  ASSERT_EQ(GetLocalPlayerId(), 3);
  // Ten actions, each sent at its own moment; the measured round trip of each runs from its send
  // to the poll that reads its acknowledgement.
  std::vector<int> measured;
  for (int i = 0; i < 10; ++i) {
    pair.clock.Advance(static_cast<uint64_t>(37 * i % 100));
    const uint64_t sent = pair.clock.NowMs();
    SendAction(1, i);
    // The server sends nothing but acknowledgements here: its next datagram carries this one's.
    for (bool acknowledged = false; !acknowledged;) {
      pair.clock.Advance(5);
      PollNetwork();
      const size_t before = pair.link.Sent(1).size();
      std::vector<CONN*> server{pair.server.get()};
      CONN::PollReady(server, 0);
      ConnPair::Drain(*pair.server);
      acknowledged = pair.link.Sent(1).size() > before;
      ASSERT_LT(pair.clock.NowMs() - sent, 2000u);
    }
    pair.clock.Advance(5);
    PollNetwork();  // reads the acknowledgement
    measured.push_back(static_cast<int>(pair.clock.NowMs() - sent));
  }
  const double mean = std::accumulate(measured.begin(), measured.end(), 0.0) / measured.size();
  const int estimate = NetConnection()->GetStatistics().roundTrip;
  std::printf("round trip measured %.0f ms (mean of ten), estimated %d ms\n", mean, estimate);
  EXPECT_NEAR(estimate, mean, 0.1 * mean + 5) << "the load's stall would hold it up";
}

TEST_F(NetPlayTest, AfterShutdownSendsDoNothingAndSaySoOnce) {
  net_.Assign(3);
  NetShutdown();
  EXPECT_EQ(NetConnection(), nullptr);
  ::testing::internal::CaptureStderr();
  SendAction(1, 2);
  SendDamage(1, 2, 3);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  PollNetwork();  // no connection: nothing
}

// Walker messages on a real walker list.
class NetPlayPodTest : public PodTest {
 protected:
  NetPlayFixture* net_ = nullptr;
  void SetUp() override {
    PodTest::SetUp();
    net_ = new NetPlayFixture;
  }
  void TearDown() override {
    delete net_;
    PodTest::TearDown();
  }
};

TEST_F(NetPlayPodTest, EntityStateOfTheLocalPlayerChangesNothing) {
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot, nullptr);
  ASSERT_LT(robot->id, 256);
  const Vec3i before = robot->position;
  EntityStateMessage state;
  state.sender = robot->id;
  state.a[0] = before.x + 1000;
  state.a[1] = before.y;
  state.a[2] = before.z + 1000;
  SetLocalPlayerId(robot->id);
  net_->ServerSends(state);
  PollNetwork();
  EXPECT_EQ(robot->position, before);
  SetLocalPlayerId(robot->id + 1);
  net_->ServerSends(state);
  PollNetwork();
  EXPECT_EQ(robot->position, (Vec3i{before.x + 1000, before.y, before.z + 1000}));
}

TEST_F(NetPlayPodTest, ScoresGoToTheWalkerBeforeTheId) {
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot, nullptr);
  net_->ServerSends(ScoresMessage{{robot->id + 1}, {11}});
  PollNetwork();
  EXPECT_EQ(robot->score, 10);
  // The one is taken off in wrapping 32-bit arithmetic: INT32_MIN stands for INT32_MAX.
  net_->ServerSends(ScoresMessage{{robot->id + 1, INT32_MIN}, {INT32_MIN, INT32_MIN}});
  PollNetwork();
  EXPECT_EQ(robot->score, INT32_MAX);
}

}  // namespace

namespace {

TEST_F(NetPlayPodTest, NewBotOfATakenIdMakesNoSecondWalker) {
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot, nullptr);
  auto count = [] {
    int n = 0;
    for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) ++n;
    return n;
  };
  const int before = count();
  net_->ServerSends(NewBotMessage{robot->id, 1, "again"});
  PollNetwork();
  EXPECT_EQ(count(), before);
  net_->ServerSends(NewBotMessage{robot->id + 50, 1, "newcomer"});
  PollNetwork();
  EXPECT_EQ(count(), before + 1);
  ASSERT_NE(FindPodById(robot->id + 50), nullptr);
  EXPECT_EQ(FindPodById(robot->id + 50)->podName, "newcomer");
}

TEST_F(NetPlayPodTest, AnObjectCreateUnderAHeldIdMakesNoSecondObject) {
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot, nullptr);
  const ObjectHandle holder = LookupId(robot->id)->handle;
  auto taken = [] {
    int n = 0;
    const HandleTable& table = *TheHandleTable();
    for (int32_t i = 0; i < table.count; ++i) n += table.records[i].serial != 0;
    return n;
  };
  const int before = taken();
  // A shot under the walker's id: a second object there would, when it ended, take the
  // walker's id away with it.
  ObjectCreateMessage shot;
  shot.id = robot->id;
  shot.owner = 5;
  shot.kind = E_BULLET;
  shot.subkind = 67;
  shot.velocity = 200;
  net_->ServerSends(shot);
  PollNetwork();
  EXPECT_EQ(taken(), before) << "no second object";
  ASSERT_NE(LookupId(robot->id), nullptr);
  EXPECT_EQ(LookupId(robot->id)->handle, holder);
  // Under a free id the shot is made.
  shot.id = robot->id + 1000;
  net_->ServerSends(shot);
  PollNetwork();
  EXPECT_EQ(taken(), before + 1);
}

TEST_F(NetPlayPodTest, TheOwnWalkerEntersUnderTheNameTheServerGave) {
  RecordingHud hud;
  SetLocalPlayerId(3);
  net_->ServerSends(NewBotMessage{3, 1, "Anna"});
  PollNetwork();
  ASSERT_NE(GetPlayerPod(), nullptr);
  EXPECT_EQ(GetPlayerPod()->podName, "Anna");
  EXPECT_TRUE(Has(hud.calls, "line Entering Anna on the red team.")) << ::testing::PrintToString(hud.calls);
  std::snprintf(LocalPlayerName, sizeof LocalPlayerName, "Player");
}

}  // namespace

namespace {

// Positions from the network are held within the world's range as they are read: objects
// created at the ends of the int32 range land inside it instead of overflowing as they are
// placed (a module under the sender's y less 100, a raven over the ground under its square).
TEST_F(NetPlayPodTest, ObjectsCreatedAtTheEndsOfTheInt32RangeLandInsideTheWorld) {
  // A module, id 4096 from player 5, at y = INT32_MIN: the message of the fuzz input that showed it.
  const uint8_t module[] = {0x00, 0x07, 0x00, 0x10, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  static_assert(sizeof module == 40);
  ASSERT_EQ(net_->pair.server->SendSequenced(0, module, sizeof module), 0);
  net_->pair.clock.Advance(301);
  net_->pair.server->Service();
  PollNetwork();
  ObjectCreateMessage raven;
  raven.id = 4097;
  raven.owner = 5;
  raven.kind = E_RAVEN;
  raven.x = INT32_MAX, raven.y = INT32_MIN, raven.z = INT32_MIN;
  net_->ServerSends(raven);
  raven.id = 4098;
  raven.x = INT32_MIN, raven.y = INT32_MAX, raven.z = INT32_MAX;
  net_->ServerSends(raven);
  PollNetwork();
  const int32_t reach = kNetPositionLimit + 100;
  for (int32_t id : {4096, 4097, 4098}) {
    const GameObject* object = PhysicsOfId(id);
    ASSERT_NE(object, nullptr) << id;
    for (int32_t v : {object->position.x, object->position.y, object->position.z}) {
      EXPECT_LE(std::abs(v), reach) << id;
    }
  }
}

}  // namespace
