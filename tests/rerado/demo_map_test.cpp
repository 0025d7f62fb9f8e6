// A unit on the demo map, as a new user's first mission has it: the mission load reads the
// map's navigation graph from the built game directory, and a plain world object with a Motion,
// commanded from one end of the city to the other, finds a path over the streets and gets there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "demo_archives.h"
#include "game/ai/motion.h"
#include "game/ai/nav_graph.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_agent.h"
#include "game/messages/game_messages.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"
#include "inc/startup/mission_state.h"
#include "qpkapilib/qpkapi.h"
#include "rerado/frame_loop.h"
#include "rerado/startup.h"

namespace {

class DemoMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();  // the program's start-up does this before any mission
    CreateHandleTable();
    CreateIdMap();
    ResetFrameLoop();
    Multiplayer = 0;
    TimerEnabled = 0;
    FrameState = 0;
    MissionLoaded = 0;
  }
  void TearDown() override {
    UnloadMission();
    ResetFrameLoop();
    MissionLoaded = 0;
    QPKAPI::UnlogAllLibs();
  }
};

TEST_F(DemoMapTest, AUnitCommandedAcrossTheCityArrivesOverAFoundPath) {
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo content is not built";
  Appstart("city7");
  RunFrame();  // the logo
  RunFrame();  // the mission load, then a frame
  ASSERT_EQ(MissionLoaded, 1);
  NavGraph& graph = TheNavGraph();
  ASSERT_GT(graph.NodeCount(), 100) << "the demo map's graph was not loaded";

  // One end of the city and the other: the south-west and the north-east street crossings.
  const Vec3i from{-36000, 0, -36000}, to{36000, 0, 36000};
  const NavNode* first = graph.FindNearestNode(from);
  const NavNode* last = graph.FindNearestNode(to);
  ASSERT_TRUE(first && last);
  const Vec3i goal = last->Position();

  Vec3i start = first->Position();
  start.x += 300;  // a little off the node, as a unit stands
  GameObject unit;
  unit.id = 9001;
  unit.position = start;
  unit.previousPosition = start;
  unit.maxSpeed = 150;
  unit.travel = 150;
  unit.turnRate = 64;
  unit.alive = 1;
  unit.handle = AllocHandle(MSG_PHYSICS, &unit);
  Motion motion(&unit);
  motion.GoPosition(M_GOPOSITION, &goal);

  ClearDisplayedMessages();
  int reached = 0;
  int32_t longestPath = 0;
  int ticks = 0;
  int offStreetTicks = 0;
  for (; ticks < 4000 && motion.mode() == M_GOPOSITION; ++ticks) {
    motion.Step();
    if (motion.searchAgent()) longestPath = std::max(longestPath, motion.searchAgent()->pointCount());
    if (std::strcmp(LastDisplayedMessage(), "Reached position.") == 0 && DisplayedMessageCount() > reached) {
      reached = DisplayedMessageCount();
    }
    // The world's step for a plain object: along its heading at its wanted speed, on the
    // streets' level ground.
    unit.speed = unit.wantedSpeed;
    unit.position.x = AddSin(static_cast<float>(unit.position.x), static_cast<float>(unit.speed), unit.heading);
    unit.position.z = AddCos(static_cast<float>(unit.position.z), static_cast<float>(unit.speed), unit.heading);
    AiSearchService();
    // Streets run every 12000 from -48000, 3000 wide: the unit keeps to them.
    auto offStreet = [](int32_t v) { return std::abs(((v + 48000 + 6000) % 12000 + 12000) % 12000 - 6000); };
    if (std::min(offStreet(unit.position.x), offStreet(unit.position.z)) > 1500) ++offStreetTicks;
  }
  EXPECT_EQ(offStreetTicks, 0);
  EXPECT_EQ(motion.mode(), M_STOPPED) << "still going after " << ticks << " ticks, at " << unit.position.x << ","
                                      << unit.position.z;
  EXPECT_GE(longestPath, 5);  // a path of several nodes, not a straight line
  EXPECT_LE(unit.position.DistanceXZ(goal), 200);
  // Shown once, and nothing of the trip is left reserved.
  for (int k = 0; k < 200; ++k) {
    motion.Step();
    AiSearchService();
  }
  EXPECT_EQ(DisplayedMessageCount(), 1);
  EXPECT_STREQ(LastDisplayedMessage(), "Reached position.");
  for (const NavNode& n : graph.nodes()) EXPECT_EQ(n.Occupancy(), 0);
  FreeHandle(unit.handle);
}

}  // namespace
