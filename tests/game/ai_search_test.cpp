#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ai_test_support.h"
#include "game/ai/nav_graph.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_agent.h"
#include "game/ai/search_driver.h"
#include "game/messages/game_messages.h"
#include "nav_test_graphs.h"
#include "nav_test_units.h"

namespace {

using aitest::AiFixture;
using aitest::Receiver;

class SearchTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    InitSinCosTables();
    ResetSearchService();
    ClearDisplayedMessages();
    AiSearchDebug = 1;
  }
  void TearDown() override {
    agents_.clear();
    units_.clear();
    ResetSearchService();
    AiSearchDebug = 0;
    TheNavGraph().Clear();
    AiFixture::TearDown();
  }
  GameObject& Unit(const Vec3i& at) {
    const int32_t id = static_cast<int32_t>(units_.size()) + 100;
    units_.push_back(MakeUnit(id, at, AllocHandle(MSG_ROBOT, &receiver_)));
    return *units_.back();
  }
  SearchAgent& Agent(GameObject& unit) {
    agents_.push_back(std::make_unique<SearchAgent>(&unit));
    return *agents_.back();
  }
  // One tick of the game: the units move, then the service runs.
  void Tick() {
    for (auto& u : units_) MoveUnit(*u);
    AiSearchService();
    ++world.tick;
  }
  std::string Last() const { return LastDisplayedMessage(); }

  Receiver receiver_;
  std::vector<std::unique_ptr<GameObject>> units_;
  std::vector<std::unique_ptr<SearchAgent>> agents_;
};

// ---------------------------------------------------------------------------------------------
// The driver

TEST_F(SearchTest, DriverEdgeCases) {
  SearchDriver& d = TheSearchDriver();
  int32_t found = -1;
  {  // A start node that is the goal: a one-node path at once.
    NavGraphBuilder b;
    b.Grid(3, 1, 1000);
    b.Install();
    const Vec3i at = GraphNode(1)->Position();
    ASSERT_TRUE(d.Start(GraphNode(1), &at, 0));
    EXPECT_EQ(d.Run(0, &found, false), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(d.PathNode(0, nullptr, nullptr), GraphNode(1));
  }
  {  // Flight: the first record more than 5000 from the destination ends the search.
    NavGraphBuilder b;
    b.Grid(10, 1, 1000);
    b.Install();
    const Vec3i from{0, 0, 0};
    ASSERT_TRUE(d.Start(GraphNode(0), &from, 5000));
    EXPECT_EQ(d.Run(80, &found, false), 7);  // 0 .. 6000: 5000 is not more than 5000
    EXPECT_EQ(found, 1);
    Vec3i last;
    d.PathNode(6, nullptr, &last);
    EXPECT_EQ(last.x, 6000 / 16 * 16);
  }
  {  // Every link of the start blocked: exhausted after one expansion, with or without partials.
    NavGraphBuilder b;
    b.Grid(3, 1, 1000);
    b.Install();
    GraphNode(0)->MarkBlocked(GraphNode(1));
    const Vec3i to = GraphNode(2)->Position();
    for (bool partial : {false, true}) {
      ASSERT_TRUE(d.Start(GraphNode(0), &to, 0));
      EXPECT_EQ(d.Run(80, &found, partial), -1) << partial;
      EXPECT_EQ(d.PathLength(), 0) << partial;
    }
  }
  {  // Missing arguments and an empty graph do not start.
    const Vec3i to{};
    EXPECT_FALSE(d.Start(nullptr, &to, 0));
    EXPECT_FALSE(d.Start(GraphNode(0), nullptr, 0));
    TheNavGraph().Clear();
    NavNode lone;
    EXPECT_FALSE(d.Start(&lone, &to, 0));
  }
}

TEST_F(SearchTest, ANodeReachedTwiceKeepsItsFirstRecord) {
  // S -> X is a jump, S -> A a walk, A -> X a walk; A lies nearer the goal, so it is expanded
  // before X and its record of X is thrown away: the path keeps the jump.
  NavGraphBuilder b;
  const int s = b.Node(0, 0), x = b.Node(3008, 0), a = b.Node(4000, 800), g = b.Node(9984, 0);
  b.Link(s, x, true);
  b.Link(s, a);
  b.Link(a, x);
  b.Link(x, g);
  b.Link(g, x);
  b.Install();
  SearchDriver& d = TheSearchDriver();
  const Vec3i to = GraphNode(g)->Position();
  ASSERT_TRUE(d.Start(GraphNode(s), &to, 0));
  int32_t found = 0;
  ASSERT_EQ(d.Run(80, &found, false), 3);
  int32_t flag = -1;
  EXPECT_EQ(d.PathNode(0, &flag, nullptr), GraphNode(s));
  EXPECT_EQ(flag, 1);  // the link leaving S is the jump
  EXPECT_EQ(d.PathNode(1, &flag, nullptr), GraphNode(x));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(d.PathNode(2, &flag, nullptr), GraphNode(g));
  EXPECT_EQ(flag, 0);
}

TEST_F(SearchTest, DriverPathsOverGeneratedGraphs) {
  SearchDriver& d = TheSearchDriver();
  struct Case {
    const char* what;
    void (*build)(NavGraphBuilder&);
    int start;
    Vec3i destination;
    bool partial;
    int32_t result;  // path length, -1 for none
    int32_t found;
    int lastNode;
  };
  const Case cases[] = {
      {"grid corner to corner", [](NavGraphBuilder& b) { b.Grid(6, 6, 1000); }, 0, {5000, 0, 5000}, false, 11, 1, 35},
      {"corridor", [](NavGraphBuilder& b) { b.Grid(12, 1, 1000); }, 0, {11000, 0, 0}, false, 12, 1, 11},
      {"dead end, partial: the nearest place",
       [](NavGraphBuilder& b) {
         b.Grid(4, 1, 1000);
         b.Node(8000, 0);
         b.Link(4, 3);  // the goal only links out
       },
       0, {8000, 0, 0}, true, 4, 0, 3},
      {"dead end, no partial", [](NavGraphBuilder& b) {
         b.Grid(4, 1, 1000);
         b.Node(8000, 0);
         b.Link(4, 3);
       },
       0, {8000, 0, 0}, false, -1, 0, -1},
  };
  for (const Case& c : cases) {
    NavGraphBuilder b;
    c.build(b);
    b.Install();
    ASSERT_TRUE(d.Start(GraphNode(c.start), &c.destination, 0)) << c.what;
    int32_t found = -1, n = 0;
    while ((n = d.Run(80, &found, c.partial)) == 0) {
    }
    EXPECT_EQ(n, c.result) << c.what;
    EXPECT_EQ(found, c.found) << c.what;
    if (n > 0) {
      EXPECT_EQ(d.PathNode(n - 1, nullptr, nullptr), GraphNode(c.lastNode)) << c.what;
      for (int32_t i = 1; i < n; ++i) {
        // Each step of the path follows a link.
        NavNode* from = d.PathNode(i - 1, nullptr, nullptr);
        NavNode* to = d.PathNode(i, nullptr, nullptr);
        bool linked = false;
        for (int32_t k = 0; k < from->linkCount; ++k) linked = linked || from->Link(k, nullptr, nullptr) == to;
        EXPECT_TRUE(linked) << c.what << " step " << i;
      }
    }
  }
}

TEST_F(SearchTest, BlockedLinksAndOccupancyTurnTheSearchAside) {
  // A 3 x 3 grid from the middle of the west side to the middle of the east side: straight
  // through the centre unless its links are blocked or the centre is crowded.
  SearchDriver& d = TheSearchDriver();
  for (int variant = 0; variant < 3; ++variant) {
    NavGraphBuilder b;
    b.Grid(3, 3, 2000);
    b.Install();
    if (variant == 1) GraphNode(3)->MarkBlocked(GraphNode(4));
    if (variant == 2) {
      for (int i = 0; i < 15; ++i) GraphNode(4)->Reserve();
    }
    const Vec3i to = GraphNode(5)->Position();
    ASSERT_TRUE(d.Start(GraphNode(3), &to, 0));
    int32_t found = 0;
    const int32_t n = d.Run(80, &found, false);
    ASSERT_GT(n, 0) << variant;
    bool throughCentre = false;
    for (int32_t i = 0; i < n; ++i) throughCentre = throughCentre || d.PathNode(i, nullptr, nullptr) == GraphNode(4);
    EXPECT_EQ(throughCentre, variant == 0) << variant;
  }
}

// 40,000 nodes of which the goal is reached only from the far corner: the greedy search
// expands nearly all of them, about 500 ticks of 80.
void TrapGraph() {
  NavGraphBuilder b;
  b.Grid(200, 200, 32);
  const int goal = b.Node(100 * 32, 100 * 32 + 16, 300, -3200);
  b.Link(0, goal);
  b.Link(goal, 0);
  b.Install();
}

// ---------------------------------------------------------------------------------------------
// Agents and the service

TEST_F(SearchTest, TwoAgentsAreServedInArrivalOrderOneAfterTheOther) {
  NavGraphBuilder b;
  b.Grid(6, 6, 1000);
  b.Install();
  GameObject& u1 = Unit(GraphNode(0)->Position());
  GameObject& u2 = Unit(GraphNode(5)->Position());
  SearchAgent& a1 = Agent(u1);
  SearchAgent& a2 = Agent(u2);
  const Vec3i to1 = GraphNode(35)->Position(), to2 = GraphNode(30)->Position();
  std::vector<std::string> trace;
  int32_t a1Ended = -1, a2Began = -1;
  for (int t = 0; t < 40; ++t) {
    a1.GoTo(4, &to1, false);
    a2.GoTo(4, &to2, false);
    if (t == 0) {
      // Both walk to their start nodes (they stand on them) and queue in the same tick.
      a1.GoTo(4, &to1, false);
      a2.GoTo(4, &to2, false);
      EXPECT_EQ(a1.QueuePosition(), 0);
      EXPECT_EQ(a2.QueuePosition(), 1);
    }
    SearchAgent* before = CurrentSearchAgent();
    Tick();
    SearchAgent* after = CurrentSearchAgent();
    if (before == &a1 && after != &a1) a1Ended = t;
    if (before != &a2 && after == &a2) a2Began = t;
  }
  ASSERT_GE(a1Ended, 0);
  EXPECT_EQ(a2Began, a1Ended + 1);
  EXPECT_GT(a1.pointCount(), 0);
  EXPECT_GT(a2.pointCount(), 0);
}

TEST_F(SearchTest, QueueingAQueuedAgentDoesNotMoveIt) {
  NavGraphBuilder b;
  b.Grid(3, 1, 1000);
  b.Install();
  GameObject& u1 = Unit({});
  GameObject& u2 = Unit({});
  GameObject& u3 = Unit({});
  SearchAgent& a1 = Agent(u1);
  SearchAgent& a2 = Agent(u2);
  SearchAgent& a3 = Agent(u3);
  a1.Enqueue();
  a2.Enqueue();
  a3.Enqueue();
  a1.Enqueue();
  a2.Enqueue();
  EXPECT_EQ(a1.QueuePosition(), 0);
  EXPECT_EQ(a2.QueuePosition(), 1);
  EXPECT_EQ(a3.QueuePosition(), 2);
  AiSearchService();  // a1 becomes current and leaves the queue
  EXPECT_EQ(CurrentSearchAgent(), &a1);
  a1.Enqueue();  // the current agent is never queued
  EXPECT_EQ(a1.QueuePosition(), -1);
  EXPECT_EQ(a1.Status(), kSearchCurrent);
  agents_.erase(agents_.begin() + 1);  // a2 goes: its entry goes with it
  EXPECT_EQ(a3.QueuePosition(), 0);
}

TEST_F(SearchTest, AnAbandonedSearchIsDropped) {
  TrapGraph();
  GameObject& u = Unit(GraphNode(199 * 200 + 199)->Position());
  SearchAgent& a = Agent(u);
  const Vec3i to = GraphNode(40000)->Position();
  a.GoTo(4, &to, false);
  a.GoTo(4, &to, false);  // at its start node: queued
  Tick();                 // taken, not stepped
  EXPECT_EQ(CurrentSearchAgent(), &a);
  Tick();  // the first slice: the long search goes on
  EXPECT_EQ(CurrentSearchAgent(), &a);
  Tick();  // the unit did not ask again
  EXPECT_EQ(CurrentSearchAgent(), nullptr);
  EXPECT_EQ(Last(), "Search Fail: Abandoned\n");
  EXPECT_EQ(a.pointCount(), 0);
}

TEST_F(SearchTest, AFailedStartRunsNothingAndLeavesTheServiceAtOnce) {
  NavGraphBuilder b;
  b.Grid(6, 1, 1000);
  b.Install();
  // The driver holds a finished path of another search.
  const Vec3i far = GraphNode(5)->Position();
  ASSERT_TRUE(TheSearchDriver().Start(GraphNode(0), &far, 0));
  int32_t found = 0;
  ASSERT_EQ(TheSearchDriver().Run(80, &found, false), 6);
  GameObject& u = Unit({});
  SearchAgent& a = Agent(u);
  a.GoTo(4, &far, false);
  a.GoTo(4, &far, false);
  Tick();  // current
  for (NavNode& n : TheNavGraph().nodes()) n.linkCount = 0;  // no linked node is left: no start
  a.GoTo(4, &far, false);
  Tick();
  EXPECT_EQ(Last(), "Search Fail: Could Not Start\n");
  EXPECT_EQ(CurrentSearchAgent(), nullptr);
  EXPECT_TRUE(a.HasFailed());
  EXPECT_EQ(TheSearchDriver().PathLength(), 6);  // untouched
}

TEST_F(SearchTest, AnExhaustedSearchFailsAlsoWithPartialPaths) {
  NavGraphBuilder b;
  b.Grid(3, 1, 1000);
  b.Install();
  GraphNode(0)->MarkBlocked(GraphNode(1));
  GameObject& u = Unit(GraphNode(0)->Position());
  SearchAgent& a = Agent(u);
  const Vec3i to = GraphNode(2)->Position();
  bool sawAbort = false;
  for (int t = 0; t < 6; ++t) {
    a.GoTo(4, &to, true);
    Tick();
    sawAbort = sawAbort || Last() == "Search Fail: SEARCH_ABORT\n";
  }
  EXPECT_TRUE(sawAbort);
  EXPECT_NE(CurrentSearchAgent(), &a);  // it does not hold the service
}

TEST_F(SearchTest, ALongSearchCompletesWhileNoOneWaitsAndTimesOutWhenSomeoneDoes) {
  TrapGraph();
  const NavNode* goal = GraphNode(40000);
  const Vec3i to = goal->Position();
  for (bool others : {false, true}) {
    GameObject& u = Unit(GraphNode(199 * 200 + 199)->Position());
    SearchAgent& a = Agent(u);
    GameObject& waiting = Unit(GraphNode(5)->Position());
    SearchAgent& w = Agent(waiting);
    a.GoTo(4, &to, false);
    a.GoTo(4, &to, false);
    Tick();
    ASSERT_EQ(CurrentSearchAgent(), &a);
    const Vec3i near = GraphNode(6)->Position();
    if (others) {
      w.GoTo(4, &near, false);
      w.GoTo(4, &near, false);
      EXPECT_EQ(w.QueuePosition(), 0);
    }
    int ticks = 0;
    while (CurrentSearchAgent() == &a && ticks < 2000) {
      a.GoTo(4, &to, false);
      if (others) w.GoTo(4, &near, false);
      Tick();
      ++ticks;
    }
    if (others) {
      EXPECT_EQ(ticks, kSearchTimeLimit + 2);  // the first step starts it; the limit is exceeded
      EXPECT_TRUE(a.HasFailed());
      EXPECT_EQ(Last(), "Search Fail: Time Out\n");
    } else {
      EXPECT_GT(ticks, 400);
      EXPECT_EQ(a.Status(), kSearchHolding);
      EXPECT_EQ(a.solutionNode(a.pointCount() - 1), goal);
    }
    ResetSearchService();
  }
}

TEST_F(SearchTest, AFoundPathReservesItsNodesAndCarriesJumpHeadings) {
  NavGraphBuilder b;
  const int n0 = b.Node(0, 0, 500), n1 = b.Node(2000, 0, 600), n2 = b.Node(2000, 3000, 700);
  b.Both(n0, n1);
  b.Both(n1, n2, true);
  b.Install();
  GameObject& u = Unit({});
  SearchAgent& a = Agent(u);
  const Vec3i to = GraphNode(n2)->Position();
  for (int t = 0; t < 5 && a.pointCount() == 0; ++t) {
    a.GoTo(4, &to, false);
    Tick();
  }
  ASSERT_EQ(a.pointCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GraphNode(i)->Occupancy(), 1) << i;
  PathFollow& p = a.pathFollow();
  EXPECT_EQ(p.count(), 3);
  EXPECT_EQ(p.index(), 0);
  // The jump into n2 makes point 2 a jump point (arrive radius 40 once it is current).
  p.MovePoint(2, nullptr);
  a.PointReached(0);
  a.PointReached(1);
  EXPECT_EQ(GraphNode(n0)->Occupancy(), 0);
  EXPECT_EQ(GraphNode(n1)->Occupancy(), 0);
  EXPECT_EQ(a.lastNode(), GraphNode(n1));
  a.PointReached(7);
  EXPECT_EQ(Last(), "Bad reach point!");
  // Arrived: the solution is dropped while the path-follow record keeps its three points.
  ObjectMessage complete;
  complete.code = MSG_COMPLETE;
  a.HandleMessage(complete);
  a.PointReached(2);
  EXPECT_EQ(Last(), "reached when solution gone!");
  a.PointReached(3);
  EXPECT_EQ(Last(), "Bad reach point!");
}

TEST(PointReachedFault, FaultsAreToldInTheirOrder) {
  WanderRecord wander;
  uint8_t reserved[2] = {1, 1};
  NavNode* nodes[2] = {nullptr, nullptr};
  struct Case {
    const WanderRecord* wander;
    int32_t index;
    const uint8_t* reserved;
    NavNode* const* nodes;
    const char* fault;
  } cases[] = {
      {nullptr, 0, reserved, nodes, "wander missing"},
      {nullptr, 9, nullptr, nullptr, "wander missing"},
      {&wander, 2, reserved, nodes, "Bad reach point!"},
      {&wander, -1, nullptr, nullptr, "Bad reach point!"},
      {&wander, 1, nullptr, nodes, "reached when solution gone!"},
      {&wander, 1, nullptr, nullptr, "reached when solution gone!"},
      {&wander, 1, reserved, nullptr, "reached when solution gone2"},
      {&wander, 0, reserved, nodes, nullptr},
  };
  for (const Case& c : cases) {
    const char* fault = PointReachedFault(c.wander, c.index, 2, c.reserved, c.nodes);
    EXPECT_STREQ(fault, c.fault) << c.index;
  }
}

TEST_F(SearchTest, AnArrivalGivesBackEveryReservedNode) {
  NavGraphBuilder b;
  b.Grid(5, 1, 1000);
  b.Install();
  GameObject& u = Unit(GraphNode(0)->Position());
  SearchAgent& a = Agent(u);
  const Vec3i to = GraphNode(4)->Position();
  int t = 0;
  for (; t < 400 && !a.completed(); ++t) {
    a.GoTo(4, &to, false);
    Tick();
  }
  ASSERT_TRUE(a.completed());
  EXPECT_LE(u.position.DistanceXZ(to), 200);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GraphNode(i)->Occupancy(), 0) << i;
  for (int k = 0; k < 20; ++k) Tick();  // the unit stops asking: nothing is searched again
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GraphNode(i)->Occupancy(), 0) << i;
  EXPECT_EQ(a.QueuePosition(), -1);
}

TEST_F(SearchTest, ANewGraphVoidsTheNodesAnAgentHolds) {
  NavGraphBuilder b;
  b.Grid(5, 1, 1000);
  b.Install();
  GameObject& u = Unit(GraphNode(0)->Position());
  SearchAgent& a = Agent(u);
  const Vec3i to = GraphNode(4)->Position();
  for (int t = 0; t < 5 && a.pointCount() == 0; ++t) {
    a.GoTo(4, &to, false);
    Tick();
  }
  ASSERT_EQ(a.pointCount(), 5);
  NavGraphBuilder other;
  other.Grid(3, 3, 2000);
  other.Install();  // the console loads the map's points again
  EXPECT_EQ(TheSearchDriver().PathLength(), 0);
  int32_t found = 0;
  EXPECT_EQ(TheSearchDriver().Run(80, &found, false), -1);
  a.GoTo(4, &to, false);
  EXPECT_EQ(a.pointCount(), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(GraphNode(i)->Occupancy(), 0) << i;
  for (int t = 0; t < 10 && a.pointCount() == 0; ++t) {
    a.GoTo(4, &to, false);
    Tick();
  }
  EXPECT_GT(a.pointCount(), 0);  // searched again over the new graph
  other.Install();
  agents_.clear();  // going after yet another graph leaves nothing queued behind
  AiSearchService();
  EXPECT_EQ(CurrentSearchAgent(), nullptr);
}

TEST_F(SearchTest, WanderScoreTable) {
  // From node 0 facing east (heading 1024) toward a destination far east.
  struct Case {
    const char* what;
    void (*arrange)(WanderRecord&);
    int expected;
  };
  // Node 0 at the origin; 1 east, 2 north-east, 3 west. 4 lies beyond 1, 5 beyond 2.
  auto build = [] {
    NavGraphBuilder b;
    b.Node(0, 0);
    b.Node(1000, 0);
    b.Node(900, 900);
    b.Node(-1000, 0);
    b.Node(2000, 0);
    b.Node(1900, 900);
    b.Link(0, 1);
    b.Link(0, 2);
    b.Link(0, 3);
    b.Link(1, 4);
    b.Link(2, 5);
    b.Link(4, 1);
    b.Link(5, 2);
    b.Link(3, 0);
    b.Install();
  };
  const Vec3i destination{20000, 0, 0};
  const Case cases[] = {
      {"straight ahead wins", [](WanderRecord&) {}, 1},
      {"a recently visited node costs 10000", [](WanderRecord& w) { w.MarkVisited(GraphNode(1)); }, 2},
      {"a blocked link costs 1,000,000", [](WanderRecord&) { GraphNode(0)->MarkBlocked(GraphNode(1)); }, 2},
      {"both ahead visited: the turn back is cheaper than 10000",
       [](WanderRecord& w) {
         w.MarkVisited(GraphNode(1));
         w.MarkVisited(GraphNode(2));
       },
       3},
  };
  for (const Case& c : cases) {
    build();
    WanderRecord w;
    c.arrange(w);
    EXPECT_EQ(w.ChooseNext(GraphNode(0), 1024, destination), GraphNode(c.expected)) << c.what;
  }
  build();
  WanderRecord w;
  // The score of the link to 1: its distance gain, no turn, plus half the best one step on.
  const int32_t gain1 = GraphNode(1)->Distance(destination) - GraphNode(0)->Distance(destination);
  const int32_t gain4 = GraphNode(4)->Distance(destination) - GraphNode(1)->Distance(destination);
  EXPECT_EQ(w.Score(GraphNode(0), 0, 1024, destination, true), gain1 + gain4 / 2);
  // Facing north (heading 0) the link east turns by 90 degrees: 1000 more.
  EXPECT_EQ(w.Score(GraphNode(0), 0, 0, destination, false), gain1 + 1000);
  // A link with a jump costs 2000.
  NavGraphBuilder j;
  j.Node(0, 0);
  j.Node(1000, 0);
  j.Link(0, 1, true);
  j.Link(1, 0);
  j.Install();
  EXPECT_EQ(w.Score(GraphNode(0), 0, 1024, destination, false),
            2000 + GraphNode(1)->Distance(destination) - GraphNode(0)->Distance(destination));
  // Ties keep the earlier link.
  NavGraphBuilder t;
  t.Node(0, 0);
  t.Node(0, 1000);
  t.Node(0, 1000);
  t.Link(0, 1);
  t.Link(0, 2);
  t.Link(1, 0);
  t.Link(2, 0);
  t.Install();
  EXPECT_EQ(WanderRecord{}.ChooseNext(GraphNode(0), 0, Vec3i{0, 0, 9000}), GraphNode(1));
}

TEST_F(SearchTest, TheVisitedRingKeepsTheLast256Nodes) {
  NavGraphBuilder b;
  b.Grid(300, 1, 32);
  b.Install();
  WanderRecord w;
  for (int i = 0; i < 300; ++i) {
    w.MarkVisited(GraphNode(i));
    w.MarkVisited(GraphNode(i));  // already there: not added again
  }
  EXPECT_FALSE(w.Visited(GraphNode(43)));
  EXPECT_TRUE(w.Visited(GraphNode(44)));
  EXPECT_TRUE(w.Visited(GraphNode(299)));
}

TEST_F(SearchTest, AUnitThatCannotReachAStartNodeIsRelocatedAfterEightTries) {
  NavGraphBuilder b;
  b.Grid(4, 4, 1000);
  b.Install();
  // Off the graph, and blocked on every step: no start node can be walked to.
  GameObject& u = Unit(Vec3i{-3000, 0, -3000});
  SearchAgent& a = Agent(u);
  const Vec3i to = GraphNode(15)->Position();
  int t = 0;
  for (; t < 200 && a.triedCount() < kStartNodesTried; ++t) {
    u.blocked = 1;
    a.GoTo(4, &to, false);
    u.wantedSpeed = 0;
    Tick();
  }
  ASSERT_EQ(a.triedCount(), kStartNodesTried);
  EXPECT_EQ(u.position, (Vec3i{-3000, 0, -3000}));
  for (int k = 0; k < 4 && !(u.position == GraphNode(0)->Position()); ++k) {
    u.blocked = 1;
    a.GoTo(4, &to, false);
  }
  EXPECT_EQ(u.position, GraphNode(0)->Position());  // moved to the nearest node
  EXPECT_EQ(u.previousPosition, GraphNode(0)->Position());
  EXPECT_EQ(a.restarts(), 1);    // set to 0 by the move, then the search restarts
  EXPECT_EQ(a.triedCount(), 0);  // standing on a node, it seeks afresh
}

}  // namespace
