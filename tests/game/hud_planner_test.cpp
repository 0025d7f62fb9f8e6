// The mission planner: IntSqrt over its whole range, the map coordinates, the demo map picture,
// the view turned with the walker's heading, the zoom shrunk until the view fits the picture,
// the cursor held at the panel's edges, the drop point under the cursor, the chooser's buttons,
// the repaint pacing and the walkers shown in god mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "game/config/game_values.h"
#include "game/hud/command_menu.h"
#include "game/hud/hud_interface.h"
#include "game/hud/mplanner_hud.h"
#include "game/hud/poly_fill.h"
#include "game/input/mouse_sample.h"
#include "game/messages/game_messages.h"
#include "tests/game/pods_test_support.h"
#include "tests/gfont/recording_overlay.h"

namespace {

TEST(PlannerIntSqrt, Table) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},   {1, 1},         {3, 1},        {4, 2},
                                                 {15, 3},  {16, 4},        {17, 4},       {65535, 255},
                                                 {65536, 256}, {0xFFFFFFFFu, 65535}, {0xFFFE0001u, 65535},
                                                 {0xFFFE0000u, 65534}};
  for (auto [v, root] : cases) EXPECT_EQ(IntSqrt(v), root) << v;
}

// Every root's first value and the value before it, over the whole 32-bit range.
TEST(PlannerIntSqrt, EverySquareBoundary) {
  for (uint32_t k = 1; k <= 65535; ++k) {
    const uint32_t square = k * k;
    ASSERT_EQ(IntSqrt(square), k);
    ASSERT_EQ(IntSqrt(square - 1), k - 1);
  }
}

TEST(PlannerMap, WorldToMapCoordinate) {
  const struct {
    int32_t world;
    int side;
    int64_t fixed;
  } cases[] = {{-196608, 256, 0},           {0, 256, 128 << 16},         {196608, 256, 256 << 16},
               {0, 512, 256 << 16},         {1536, 256, (129 << 16)},    {768, 512, 257 << 16},
               {-98304, 512, int64_t{128} << 16}, {100, 256, (128 << 16) + 100 * 65536 / 1536}};
  for (const auto& c : cases) EXPECT_EQ(PlannerMapCoordinate(c.world, c.side), c.fixed) << c.world << " " << c.side;
}

// The chooser's samples, taken one an update; none left means no chooser.
std::deque<MouseSample> samples;
bool FakeChooser(MouseSample* out) {
  if (samples.empty()) return false;
  *out = samples.front();
  samples.pop_front();
  return true;
}
MouseSample Move(int x, int y, int buttons = 0) {
  MouseSample s;
  s.x = x;
  s.y = y;
  s.buttons = buttons;
  return s;
}

class PlannerTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    samples.clear();
    savedMap = MapType;
    MapType = 7;
    panel.chooser = FakeChooser;
    panel.Init(8);  // the demo's map7.gif from the game archive
    ASSERT_TRUE(panel.created) << "the demo's map7.gif is not built";
    player = MakePlayer();
    ASSERT_NE(player, nullptr);
    player->position = Vec3i{0, 0, 0};
    player->heading = 0;
    Values.god = 0;
    SetDropPoint(nullptr);
  }
  void TearDown() override {
    MapType = savedMap;
    SetDropPoint(nullptr);
    PodTest::TearDown();
  }
  // A 256 x 256 picture in four quadrants: 10 top left, 15 top right, 20 bottom left,
  // 25 bottom right (rows are world z, columns world x).
  void UseQuadrants() {
    panel.mapWidth = panel.mapHeight = 256;
    panel.image = std::make_unique<uint8_t[]>(256 * 256);
    for (int r = 0; r < 256; ++r)
      for (int c = 0; c < 256; ++c) panel.image[size_t(r) * 256 + size_t(c)] = uint8_t((r < 128 ? 10 : 20) + (c < 128 ? 0 : 5));
  }
  int Pixel(int x, int y) const {
    const hudtest::Texture& t = overlay.textures.at(size_t(panel.textureId));
    return t.memory.at(size_t(y) * size_t(t.pitch) + size_t(x));
  }
  size_t Locks() const {
    size_t n = 0;
    for (const std::string& call : overlay.calls) n += call.rfind("lock ", 0) == 0;
    return n;
  }
  void Repaint() {
    panel.lastHeading = MPlannerHud::kNone;
    panel.Update();
  }

  hudtest::RecordingOverlay overlay;
  MPlannerHud panel;
  PodObject* player = nullptr;
  int savedMap = 0;
};

TEST_F(PlannerTest, DemoMapPicture) {
  EXPECT_EQ(panel.mapWidth, 512);
  EXPECT_EQ(panel.mapHeight, 512);
  EXPECT_EQ(panel.x, 502);
  EXPECT_EQ(panel.y, 342);
  EXPECT_EQ(panel.textureWidth, 128);
  EXPECT_EQ(panel.refreshPeriod, 8);
  EXPECT_EQ(panel.filter, 1);
  EXPECT_FLOAT_EQ(panel.zoom, 0.1f);
  EXPECT_EQ(panel.darkest, HudPanel::DarkestEntry(panel.palette));
  EXPECT_EQ(panel.brightest, HudPanel::BrightestEntry(panel.palette));
  EXPECT_NE(panel.darkest, panel.brightest);
  EXPECT_EQ(std::make_pair(panel.cursorX, panel.cursorY), std::make_pair(64, 50));
  // The city's middle: a street crossing at the world's origin, grass a block's quarter away.
  EXPECT_NE(panel.image[256 * 512 + 256], panel.image[size_t(256 + 4) * 512 + 256 + 4]);
  panel.Update();
  EXPECT_EQ(Pixel(62, 66), panel.brightest);
  EXPECT_EQ(Pixel(64, 62), panel.brightest);
  panel.Draw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, 0x7FFFFFFFu);
}

// Without a stand-in the chooser is the mouse, read only while a module page is open.
TEST_F(PlannerTest, TheMouseChoosesOnlyOnAModulePage) {
  MPlannerHud plain;
  plain.Init(8);
  ASSERT_NE(plain.chooser, nullptr);
  ASSERT_FALSE(CommandMenuInModulePage());
  MouseSample sample;
  EXPECT_FALSE(plain.chooser(&sample));
  plain.Update();
  Vec3i point;
  EXPECT_FALSE(GetDropPoint(&point));
}

// The frame's calls reach the mission's planner; it shows only once it has been painted.
TEST_F(PlannerTest, TheFrameCallsReachTheMissionPlanner) {
  MPlannerHudInit(8);
  MPlannerHud& mission = TheMPlannerHud();
  ASSERT_TRUE(mission.created);
  mission.chooser = FakeChooser;
  MPlannerHudDraw();
  EXPECT_EQ(overlay.polygon.size(), 0u);
  MPlannerHudUpdate();
  MPlannerHudDraw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  MPlannerHudScaleUp();
  EXPECT_NEAR(mission.zoom, 0.104f, 1e-6);
  MPlannerHudScaleDown();
  EXPECT_NEAR(mission.zoom, 0.1f, 1e-6);
  mission.cursorX = 3;
  MPlannerHudResetView();
  EXPECT_EQ(mission.cursorX, 64);
  MPlannerHudLayout(1280, 960);
  EXPECT_EQ(std::make_pair(mission.x, mission.y), std::make_pair(1004, 684));
}

TEST_F(PlannerTest, MissingPictureLeavesThePanelUncreated) {
  MapType = 99;
  MPlannerHud none;
  none.Init(8);
  EXPECT_FALSE(none.created);
  EXPECT_EQ(none.image, nullptr);
  none.Update();  // nothing to draw
}

// Heading up: at heading 0 the view's top is +z and its right +x; at a quarter turn its top is
// +x and its right -z.
TEST_F(PlannerTest, ViewTurnsWithTheHeading) {
  UseQuadrants();
  const struct {
    int heading;
    int topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {{0, 20, 25, 10, 15}, {1024, 25, 15, 20, 10}, {2048, 15, 10, 25, 20}, {-1024, 10, 20, 15, 25},
               {4096 + 1024, 25, 15, 20, 10}};
  for (const auto& c : cases) {
    player->heading = c.heading;
    Repaint();
    EXPECT_EQ(Pixel(32, 32), c.topLeft) << c.heading;
    EXPECT_EQ(Pixel(96, 32), c.topRight) << c.heading;
    EXPECT_EQ(Pixel(32, 96), c.bottomLeft) << c.heading;
    EXPECT_EQ(Pixel(96, 96), c.bottomRight) << c.heading;
  }
}

// Near the picture's edge the zoom shrinks by 0.001 until every corner lies inside; beyond any
// fit it stops at 0.01 and nothing is drawn.
TEST_F(PlannerTest, ZoomShrinksUntilTheViewFits) {
  UseQuadrants();
  FillCorner corners[4];
  const int64_t centre = int64_t{128} << 16;
  EXPECT_TRUE(panel.FitCorners(centre, centre, 300, corners));
  EXPECT_FLOAT_EQ(panel.zoom, 0.1f);

  const int64_t nearEdge = int64_t{12} << 16;
  EXPECT_TRUE(panel.FitCorners(nearEdge, centre, 300, corners));
  const float fitted = panel.zoom;
  EXPECT_LT(fitted, 0.1f);
  EXPECT_GT(fitted, 0.01f);
  for (const FillCorner& c : corners) {
    EXPECT_GE(c.u, 0);
    EXPECT_LT(c.u, 256 << 16);
  }
  // One step more would not fit.
  panel.zoom = fitted + kPlannerFitStep;
  EXPECT_TRUE(panel.FitCorners(nearEdge, centre, 300, corners));
  EXPECT_FLOAT_EQ(panel.zoom, fitted);

  panel.zoom = 0.1f;
  EXPECT_FALSE(panel.FitCorners(-(int64_t{10} << 16), centre, 0, corners));
  EXPECT_NEAR(panel.zoom, 0.01f, 0.0011f);
  // A zoom taken below 0.01 by ScaleDown shrinks no further.
  panel.zoom = 0.005f;
  EXPECT_FALSE(panel.FitCorners(-(int64_t{10} << 16), centre, 0, corners));
  EXPECT_FLOAT_EQ(panel.zoom, 0.005f);

  // Off the map nothing but the walker's mark is drawn.
  player->position = Vec3i{-300000, 0, 0};
  Repaint();
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_TRUE(Pixel(x, y) == 0 || Pixel(x, y) == panel.brightest) << x << "," << y;
}

TEST_F(PlannerTest, ScaleStepsAndTheirFloor) {
  panel.ScaleUp();
  EXPECT_NEAR(panel.zoom, 0.104f, 1e-6);
  EXPECT_EQ(panel.lastHeading, MPlannerHud::kNone);
  EXPECT_TRUE(panel.dirty);
  for (int i = 0; i < 25; ++i) panel.ScaleDown();
  EXPECT_NEAR(panel.zoom, 0.004f, 1e-5);  // below 0.01 is allowed
  for (int i = 0; i < 5; ++i) panel.ScaleDown();
  EXPECT_FLOAT_EQ(panel.zoom, kPlannerMinZoom);  // never 0 or below
}

TEST_F(PlannerTest, CursorHeldAtTheEdgesZoomsOut) {
  UseQuadrants();
  const struct {
    int dx, dy;
    int x, y, x64, y64;
    float zoomGrowth;
  } cases[] = {
      {64 * 3, 64 * 2, 67, 52, 67 * 64, 52 * 64, 0},
      {-10000, 0, 0, 52, 0, 52 * 64, 0.004f},
      {-10000, 0, 0, 52, 0, 52 * 64, 0.004f},  // each such move
      {-1, 0, 0, 52, 0, 52 * 64, 0.004f},
      {100000, 0, 127, 52, 8128, 52 * 64, 0.004f},
      {0, -5000, 127, 0, 8128, 0, 0.004f},
      {-8128, 63 * 64, 0, 63, 0, 63 * 64, 0},
      {0, 64 * 64 + 63, 0, 127, 0, 127 * 64 + 63, 0},
      {0, 1, 0, 127, 0, 8128, 0.004f},
  };
  for (const auto& c : cases) {
    const float before = panel.zoom;
    samples.push_back(Move(c.dx, c.dy));
    panel.Update();
    EXPECT_EQ(std::make_pair(panel.cursorX, panel.cursorY), std::make_pair(c.x, c.y)) << c.dx << "," << c.dy;
    EXPECT_EQ(std::make_pair(panel.cursorX64, panel.cursorY64), std::make_pair(c.x64, c.y64)) << c.dx << "," << c.dy;
    EXPECT_NEAR(panel.zoom - before, c.zoomGrowth, 1e-6) << c.dx << "," << c.dy;
  }
}

// The drop point: the cursor's bearing from the middle turned by the walker's heading, at
// IntSqrt(d²) x (786432 / map width) x zoom x 3 from the walker.
TEST_F(PlannerTest, DropPointUnderTheCursor) {
  UseQuadrants();  // 3072 world units a map pixel: 921.6 a cursor pixel at zoom 0.1
  player->position = Vec3i{1000, -50, 2000};
  const struct {
    int heading, cx, cy;
    Vec3i point;
  } cases[] = {
      {0, 64, 0, {1000, -50, 2000 + 58982}},    {0, 127, 64, {1000 + 58061, -50, 2000}},
      {0, 0, 64, {1000 - 58982, -50, 2000}},    {0, 64, 127, {1000, -50, 2000 - 58061}},
      {1024, 64, 0, {1000 + 58982, -50, 2000}}, {0, 64, 64, {1000, -50, 2000}},
      {0, 67, 60, {1000 + 2765, -50, 2000 + 3686}},
  };
  for (const auto& c : cases) {
    player->heading = c.heading;
    panel.zoom = 0.1f;
    panel.cursorX = c.cx;
    panel.cursorY = c.cy;
    samples.push_back(Move(0, 0));
    panel.Update();
    Vec3i got;
    ASSERT_TRUE(GetDropPoint(&got));
    // Within 100 (0.2 %): a bearing straight across truncates to one step short of the quarter.
    EXPECT_NEAR(got.x, c.point.x, 100) << c.heading << " " << c.cx << "," << c.cy;
    EXPECT_EQ(got.y, c.point.y);
    EXPECT_NEAR(got.z, c.point.z, 100) << c.heading << " " << c.cx << "," << c.cy;
  }
}

TEST_F(PlannerTest, SecondButtonReleasedMovesTheMenuCursorDown) {
  CommandMenu& menu = TheCommandMenu();
  menu.BuildCommands();
  menu.cursor = 0;
  samples.push_back(Move(0, 0, kMouseSecondButton));
  panel.Update();
  EXPECT_EQ(menu.cursor, 0);
  samples.push_back(Move(0, 0, 0));
  panel.Update();
  EXPECT_EQ(menu.cursor, 1);
  samples.push_back(Move(0, 0, 0));
  panel.Update();
  EXPECT_EQ(menu.cursor, 1);
  CommandMenuClosePage();
}

// Without the chooser (and god at 0) a repaint waits for the walker to move or turn by 20.
TEST_F(PlannerTest, RepaintPacing) {
  panel.Update();
  const struct {
    int dx, dz, turn;
    bool repaint;
  } cases[] = {{19, 0, 0, false}, {20, 0, 0, true}, {0, -19, 0, false}, {0, -20, 0, true},
               {0, 0, 19, false}, {0, 0, -20, true}, {0, 0, 0, false}};
  for (const auto& c : cases) {
    const Vec3i at = player->position;
    const int heading = player->heading;
    player->position = Vec3i{at.x + c.dx, at.y, at.z + c.dz};
    player->heading += c.turn;
    const size_t locks = Locks();
    panel.Update();
    EXPECT_EQ(Locks() > locks, c.repaint) << c.dx << "," << c.dz << "," << c.turn;
    if (!c.repaint) {
      player->position = at;
      player->heading = heading;
    }
  }
  Values.god = 1;
  const size_t locks = Locks();
  panel.Update();
  panel.Update();
  EXPECT_EQ(Locks(), locks + 2);
}

// The cursor is bright after a move and dark from 60 ticks on; after 90 its time restarts.
TEST_F(PlannerTest, CursorColourByTimeSinceItMoved) {
  UseQuadrants();
  samples.push_back(Move(64, 64));  // to (65, 51)
  panel.Update();
  EXPECT_EQ(Pixel(65, 51), panel.brightest);
  EXPECT_EQ(Pixel(64, 50), panel.brightest);  // the square of size 2 reaches up and left
  EXPECT_NE(Pixel(66, 52), panel.brightest);
  const struct {
    int after;
    bool dark;
  } cases[] = {{59, false}, {60, true}, {89, true}, {90, false}, {90 + 59, false}, {90 + 60, true}};
  const int start = GameClock;
  for (const auto& c : cases) {
    GameClock = start + c.after;
    samples.push_back(Move(0, 0));
    panel.Update();
    EXPECT_EQ(Pixel(65, 51), c.dark ? panel.darkest : panel.brightest) << c.after;
  }
}

// With god set every walker shows as a 2 x 2 square where the map shows its place; the
// player's square and the others' swap colours as the blink flag turns.
TEST_F(PlannerTest, WalkersInGodMode) {
  UseQuadrants();
  Values.god = 1;
  PodObject* robot = MakeRobot(2);
  // 13.02 map pixels ahead; the view's half diagonal is 25.7 map pixels over 90.5 panel pixels.
  robot->position = Vec3i{0, 0, 20000};
  panel.Update();
  const int own = Pixel(63, 63), other = Pixel(64, 18);
  EXPECT_TRUE(own == panel.brightest || own == panel.darkest);
  EXPECT_EQ(other, own == panel.brightest ? panel.darkest : panel.brightest);
  for (auto [x, y] : {std::pair{63, 17}, std::pair{64, 17}, std::pair{63, 18}})
    EXPECT_EQ(Pixel(x, y), other) << x << "," << y;
  EXPECT_NE(Pixel(64, 19), other);
  GameClock += 10;
  panel.Update();
  EXPECT_EQ(Pixel(64, 18), own);
}

}  // namespace
