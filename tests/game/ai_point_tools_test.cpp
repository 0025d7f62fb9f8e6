/*
 * Runs the AI point tools over a flat floor at height -1000: triangles become raw points, raw
 * points become circles, and a display lists the nav nodes near the camera. The tools are driven
 * through global state (raw point list, map type, nav graph, display record), so the fixture
 * resets it and a test that makes several calls empties the point list between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ai/ai_point_tools.h"
#include "game/ai/nav_graph.h"
#include "game/messages/game_messages.h"
#include "inc/math/angles.h"
#include "inc/startup/mission_state.h"
#include "installed_ground_test.h"

namespace {

class AiPointToolsTest : public InstalledGroundTest {
 protected:
  void SetUp() override {
    InitSinCosTables();
    RawAiPoints().clear();
    // Tiles, as a map's floor is made of.
    for (float x = -8000; x < 8000; x += 1000) {
      // 16 by 16 tiles. Heights grow downwards: -3000 is above this floor and 1500 below it.
      for (float z = -8000; z < 8000; z += 1000) builder_.Floor(x, z, x + 1000, z + 1000, -1000);
    }
    Install();
  }
  // These globals outlive the fixture; a map type left at 20 would leave later triangle tests
  // without points.
  void TearDown() override {
    RawAiPoints().clear();
    TheNavGraph().Clear();
    TheAiPathDisplay() = AiPathDisplay{};
    MapType = 0;
    InstalledGroundTest::TearDown();
  }
};

TEST_F(AiPointToolsTest, TrianglesBecomeRawPoints) {
  struct Case {
    const char* what;
    Vec3i p, q, r;
    size_t points;
  };
  // A triangle is cut until its longest side is at most 1800. The 1801 case gives halves with
  // sides of about 900, 300 and 949, hence two points.
  const Case cases[] = {
      {"sides of 1800 or less: its centroid", {0, -1000, 0}, {1800, -1000, 0}, {900, -1000, 1500}, 1},
      {"a vertex at x = 110001", {110001, -1000, 0}, {109000, -1000, 0}, {109000, -1000, 500}, 0},
      {"a vertex at z = -110001", {0, -1000, -110001}, {500, -1000, -109500}, {0, -1000, -109500}, 0},
      {"far above the floor", {0, -3000, 0}, {900, -3000, 0}, {0, -3000, 900}, 0},
      {"the long side 1801 is halved", {0, -1000, 0}, {1801, -1000, 0}, {900, -1000, 300}, 2},
      // Right isosceles, hypotenuse 5091: halved three times down to hypotenuses of 1800.
      {"a 3600 square's half in eighths", {0, -1000, 0}, {3600, -1000, 0}, {0, -1000, 3600}, 8},
  };
  for (const Case& c : cases) {
    RawAiPoints().clear();
    SubdivideAiTriangle(c.p, c.q, c.r);
    EXPECT_EQ(RawAiPoints().size(), c.points) << c.what;
  }
  RawAiPoints().clear();
  // The centroid: x and z are both (0 + 900 + 0) / 3 = 300.
  SubdivideAiTriangle({0, -1000, 0}, {900, -1000, 0}, {0, -1000, 900});
  ASSERT_EQ(RawAiPoints().size(), 1u);
  EXPECT_EQ(RawAiPoints().front(), (Vec3i{300, -1000, 300}));
}

TEST_F(AiPointToolsTest, OnlyTheLowerGroundOfTheCrashSiteGetsPoints) {
  MapType = 20;
  // The same triangle gives one point on map type 0, so the empty list comes from the map type.
  SubdivideAiTriangle({0, -1000, 0}, {900, -1000, 0}, {0, -1000, 900});
  EXPECT_TRUE(RawAiPoints().empty());
}

TEST_F(AiPointToolsTest, PointsInsideACircleAreSkippedSilently) {
  // The second point is about 71 units from the first, within the circle made there.
  RawAiPoints() = {Vec3i{0, -1000, 0}, Vec3i{50, -1000, 50}};
  testing::internal::CaptureStdout();
  ClearDisplayedMessages();
  const int32_t circles = MakeAiCircles();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(out, "Added new AIPOINT: 1 (1/2)\n");
  EXPECT_STREQ(LastDisplayedMessage(), "2 points produced 1 circles");
}

TEST_F(AiPointToolsTest, APointInsideTheGeometryIsRefused) {
  // Under the floor: the rays going up start behind it.
  RawAiPoints() = {Vec3i{0, 1500, 0}};
  testing::internal::CaptureStdout();
  EXPECT_EQ(MakeAiCircles(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Skipped AIPOINT because deathblossom rejectected it!\n");
}

TEST_F(AiPointToolsTest, TheDisplayFollowsTheCameraOnlyWhenItMoves) {
  std::vector<NavNode> nodes(3);
  const Vec3i places[3] = {{0, -1000, 0}, {3000, -1000, 0}, {9000, -1000, 0}};
  for (int i = 0; i < 3; ++i) {
    // Nodes store sixteenths, so 9000 becomes 562, which stands for 8992.
    nodes[i].x = places[i].x / 16, nodes[i].y = places[i].y / 16, nodes[i].z = places[i].z / 16;
    nodes[i].radiusWord = 300;
  }
  nodes[1].radiusWord = 0x1000;  // no radius bits: never listed
  TheNavGraph().Install(nodes, {});
  EXPECT_TRUE(RefreshAiPathDisplay({100, -1000, 0}));
  EXPECT_EQ(TheAiPathDisplay().count, 1);
  EXPECT_EQ(TheAiPathDisplay().nearest, 0);
  EXPECT_FALSE(RefreshAiPathDisplay({100, -1000, 0}));
  EXPECT_FALSE(RefreshAiPathDisplay({160, -1000, 0})) << "a small step";
  // From here node 0 (5100 away) and node 2 are both listed; from x = 100 node 2 was 8900 away and
  // left out.
  EXPECT_TRUE(RefreshAiPathDisplay({5100, -1000, 0}));
  EXPECT_EQ(TheAiPathDisplay().count, 2);
  EXPECT_EQ(TheAiPathDisplay().nearest, 2) << "3900 away: nearer than 4000";
  EXPECT_TRUE(ToggleAiPathDisplay());
  EXPECT_FALSE(ToggleAiPathDisplay());
}

}  // namespace
