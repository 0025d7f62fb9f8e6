// The overlays drawn into the 3D view: screen-marker chevrons, the attitude ladder and the
// target marker's brackets, on a recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/hud/hud_interface.h"
#include "game/hud/target_marker.h"
#include "game/messages/key_commands.h"
#include "game/messages/player_target.h"
#include "inc/math/matrix4.h"
#include "inc/render_globals.h"
#include "obj3d/render_view.h"
#include "tests/game/pods_test_support.h"
#include "tests/obj3d/recording_backend.h"

namespace {

using rendertest::Call;
using rendertest::RecordingBackend;

struct Line {
  float x1, y1, x2, y2;
  uint32_t colour;
};

std::vector<Line> Lines(const RecordingBackend& r) {
  std::vector<Line> out;
  for (const Call& c : r.calls)
    if (c.op == "line") out.push_back({c.vertices[0].sx, c.vertices[0].sy, c.vertices[1].sx, c.vertices[1].sy, c.vertices[0].color});
  return out;
}

void ExpectLine(const Line& l, float x1, float y1, float x2, float y2) {
  EXPECT_NEAR(l.x1, x1, 1e-3);
  EXPECT_NEAR(l.y1, y1, 1e-3);
  EXPECT_NEAR(l.x2, x2, 1e-3);
  EXPECT_NEAR(l.y2, y2, 1e-3);
}

class ScreenOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    SetHudScreenSize(640, 480);
  }
  void TearDown() override { SetHudScreenSize(640, 480); }
  RecordingBackend recorder;
};

TEST_F(ScreenOverlay, MarkerAngleIsBearingLessHeadingAndTwistMasked) {
  const struct {
    int bearing, heading, twist, angle;
  } cases[] = {
      {0, 0, 0, 0},        {1024, 0, 0, 1024},   {100, 300, 0, 3896},
      {0, 0, 796, 3300},   {0, 0, -796, 796},    {5000, 4096 * 3, -100, 1004},
      {-2048, 2048, 0, 0}, {4095, -1, 0, 0},
  };
  for (const auto& c : cases) {
    const int a = ScreenMarkerAngle(c.bearing, c.heading, c.twist);
    EXPECT_EQ(a, c.angle) << c.bearing << " " << c.heading << " " << c.twist;
  }
}

// The chevron sits on the 80-pixel circle: its tip (segment 0's end) 90 from the centre, turned
// clockwise on the screen by the angle.
TEST_F(ScreenOverlay, ChevronTurnsAroundTheCircle) {
  const struct {
    int angle;
    float tipX, tipY, startX, startY;
  } cases[] = {
      {0, 320, 150, 310, 170},     // straight ahead: at the top
      {1024, 410, 240, 390, 230},  // a quarter turn right
      {2048, 320, 330, 330, 310},  // behind: at the bottom
      {3072, 230, 240, 250, 250},
      {4096 + 1024, 410, 240, 390, 230},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    recorder.calls.clear();
    DrawScreenMarkerAt(c.angle, 0xFFFF0000u);
    const std::vector<Line> lines = Lines(recorder);
    ASSERT_EQ(lines.size(), 4u);
    ExpectLine(lines[0], c.startX, c.startY, c.tipX, c.tipY);
    for (const Line& l : lines) EXPECT_EQ(l.colour, 0xFFFF0000u);
    // The inner chevron's tip lies 85 from the centre on the same ray.
    EXPECT_NEAR(std::hypot(lines[2].x2 - 320, lines[2].y2 - 240), 85, 1e-3);
  }
}

TEST_F(ScreenOverlay, LadderScalesAndPointers) {
  const struct {
    int twist, pitch;
    size_t lines;
    float twistPointerX;   // the twist pointer's first segment starts at (x - 5, 289)
    float pitchPointerY;   // the pitch pointer's first segment starts at (413, y - 5)
  } cases[] = {
      {0, 0, 0, 0, 0},
      {4096, -4096, 0, 0, 0},          // whole turns fold to zero
      {796, 0, 7, 420, 0},             // the end of the twist scale at +100
      {4096 - 796, 0, 7, 220, 0},      // folded to -796
      {-398, 0, 7, 270, 0},
      {0, 796, 7, 0, 190},             // the top of the pitch scale at -50
      {0, 4096 - 796, 7, 0, 290},
      {796, 796, 14, 420, 190},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.twist << " " << c.pitch);
    recorder.calls.clear();
    DrawAttitudeLadder(c.twist, c.pitch);
    const std::vector<Line> lines = Lines(recorder);
    ASSERT_EQ(lines.size(), c.lines);
    for (const Line& l : lines) EXPECT_EQ(l.colour, kLadderColour);
    size_t next = 0;
    if (AngleDelta(0, c.twist) != 0) {
      ExpectLine(lines[0], 220, 295, 420, 295);
      ExpectLine(lines[3], 320, 295, 320, 300);
      EXPECT_NEAR(lines[4].x1, c.twistPointerX - 5, 0.01);
      EXPECT_NEAR(lines[4].y1, 289, 1e-3);
      ExpectLine(lines[5], lines[4].x2, 289, c.twistPointerX, 294);  // the point at 294, just above the scale
      next = 7;
    }
    if (AngleDelta(0, c.pitch) != 0) {
      ExpectLine(lines[next], 420, 190, 420, 290);
      ExpectLine(lines[next + 3], 420, 240, 425, 240);
      EXPECT_NEAR(lines[next + 4].x1, 413, 1e-3);
      EXPECT_NEAR(lines[next + 4].y1, c.pitchPointerY - 5, 0.01);
      EXPECT_NEAR(lines[next + 5].x2, 418, 1e-3);
      EXPECT_NEAR(lines[next + 5].y2, c.pitchPointerY, 0.01);
    }
  }
}

TEST(TargetTrackerTest, BracketsFlyInThenPulse) {
  SetHudScreenSize(640, 480);
  TargetTracker t;
  t.Set(5, 320, 240, Vec3{0, 0, 10000}, 1, false);
  EXPECT_EQ(t.stepsLeft, kBracketSteps);
  EXPECT_EQ(t.Colour(), 0xFF0F0000u);  // 255 - 16 x 15
  EXPECT_EQ(t.ArmSize(), 23);
  float c[3][2];
  EXPECT_FALSE(t.Corners(0, c));  // still far off to the left
  for (int i = 0; i < kBracketSteps; ++i) t.Tick();
  EXPECT_EQ(t.stepsLeft, 0);
  EXPECT_EQ(t.Colour(), 0xFF820000u);  // 130 at rest
  EXPECT_EQ(t.Spacing(), 43);          // (80000 - 10000) / 1600
  EXPECT_EQ(t.ArmSize(), 8);
  // Each bracket rests spacing - 10 from the target on the side its motion points to, its tip
  // toward the target and its base 8 further out and 8 wide.
  const float tips[4][2] = {{353, 240}, {287, 240}, {320, 273}, {320, 207}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(t.Corners(i, c)) << i;
    EXPECT_FLOAT_EQ(c[0][0], tips[i][0]) << i;
    EXPECT_FLOAT_EQ(c[0][1], tips[i][1]) << i;
    const float bx = (c[1][0] + c[2][0]) / 2, by = (c[1][1] + c[2][1]) / 2;
    EXPECT_FLOAT_EQ(std::hypot(bx - 320, by - 240) - std::hypot(c[0][0] - 320, c[0][1] - 240), 8) << i;
    EXPECT_FLOAT_EQ(std::hypot(c[1][0] - c[2][0], c[1][1] - c[2][1]), 8) << i;
  }
  // The pulse pushes the brackets out by up to 8 x 42 / 64 and back, every 17 ticks.
  const struct {
    int ticks;
    float tipX;
  } pulse[] = {{1, 353 + 42.0f / 64},     {7, 353 + 7 * 42.0f / 64}, {8, 353 + 8 * 42.0f / 64},
               {9, 353 + 7 * 42.0f / 64}, {16, 353},                 {17, 353},
               {18, 353 + 42.0f / 64}};
  int done = 0;
  for (const auto& p : pulse) {
    for (; done < p.ticks; ++done) t.Tick();
    ASSERT_TRUE(t.Corners(0, c));
    EXPECT_NEAR(c[0][0], p.tipX, 1e-4) << p.ticks;
  }
  // A new target restarts the flight.
  t.Set(6, 320, 240, Vec3{0, 0, 10000}, 1, false);
  EXPECT_EQ(t.stepsLeft, kBracketSteps);
  EXPECT_EQ(t.pulse, 0);
}

TEST(TargetTrackerTest, SpacingByDistanceAndTeamColours) {
  TargetTracker t;
  const struct {
    float distance;
    bool offScreen;
    int spacing, arm;
  } spacing[] = {{10000, false, 43, 8}, {80000, false, 20, 8}, {200000, false, 20, 8}, {0, false, 50, 8},
                 {1000, false, 49, 8},  {40000, true, 38, 16}};
  for (int i = 0; i < kBracketSteps; ++i) t.Tick();
  for (const auto& s : spacing) {
    t.Set(1, 300, 200, Vec3{0, 0, s.distance}, 2, s.offScreen);
    t.stepsLeft = 0;
    EXPECT_EQ(t.Spacing(), s.spacing) << s.distance;
    EXPECT_EQ(t.ArmSize(), s.arm) << s.distance;
  }
  const uint32_t colours[] = {0xFF820082u, 0xFF820000u, 0xFF008200u, 0xFF000082u, 0xFF828282u};
  for (int team = 0; team < 5; ++team) {
    t.team = team;
    EXPECT_EQ(t.Colour(), colours[team]) << team;
  }
}

TEST(TargetTrackerTest, BracketPastTheScreenEdgeIsNotDrawn) {
  SetHudScreenSize(640, 480);
  TargetTracker t;
  t.Set(1, 639, 240, Vec3{0, 0, -500}, 1, true);
  for (int i = 0; i < kBracketSteps; ++i) t.Tick();
  float c[3][2];
  EXPECT_FALSE(t.Corners(0, c));  // right of the target: beyond x 639
  ASSERT_TRUE(t.Corners(1, c));
  EXPECT_FLOAT_EQ(c[0][0], 639 - 38 + 10);
  // Above and below: the base's right corner is past the edge too.
  EXPECT_FALSE(t.Corners(2, c));
  EXPECT_FALSE(t.Corners(3, c));
  t.x = 320;
  EXPECT_TRUE(t.Corners(2, c));
  EXPECT_TRUE(t.Corners(3, c));
}

// The marker on a world with a player walker and a target walker, seen through an identity
// view (the camera at the origin looking down +z).
class TargetMarkerTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    InitSinCosTables();
    SetHudScreenSize(640, 480);
    savedScreen = ScreenWidth;
    savedHeight = ScreenHeight;
    ScreenWidth = 640;
    ScreenHeight = 480;
    SetWorldViewMatrix(Matrix4{});
    PlayerTargetId = -1;
    TheTargetMarker().Clear();
  }
  void TearDown() override {
    PlayerTargetId = -1;
    TheTargetMarker().Clear();
    ScreenWidth = savedScreen;
    ScreenHeight = savedHeight;
    PodTest::TearDown();
  }
  PodObject* Target(const Vec3i& at) {
    PodObject* pod = MakeRobot(2);
    pod->position = at;
    pod->aimOffset = 0;
    return pod;
  }
  int savedScreen = 640;
  int savedHeight = 480;
};

TEST_F(TargetMarkerTest, FollowsThePlayersTargetOnAndOffTheScreen) {
  ASSERT_NE(MakePlayer(), nullptr);
  PodObject* pod = Target(Vec3i{0, 0, 10000});
  ASSERT_NE(pod, nullptr);
  TargetMarker& marker = TheTargetMarker();
  marker.Update();
  EXPECT_EQ(marker.targetId, -1);  // no target: nothing followed

  PlayerTargetId = pod->id;
  marker.Update();
  EXPECT_EQ(marker.targetId, pod->id);
  EXPECT_EQ(marker.targetTeam, pod->TeamIndex());
  EXPECT_EQ(marker.tracker.id, pod->id);
  EXPECT_NEAR(marker.tracker.x, View.centreX, 1e-3);
  EXPECT_NEAR(marker.tracker.y, View.centreY, 1e-3);
  EXPECT_FALSE(marker.tracker.offScreen);
  EXPECT_FLOAT_EQ(marker.tracker.distance, 10000);

  // Behind the camera: pinned to the right edge, clamped inside it, drawn off-screen size.
  pod->position = Vec3i{100, 0, -5000};
  marker.Update();
  EXPECT_TRUE(marker.tracker.offScreen);
  EXPECT_FLOAT_EQ(marker.tracker.x, 639);
  EXPECT_FLOAT_EQ(marker.tracker.y, 240);
  EXPECT_EQ(marker.tracker.Spacing(), 38);
  EXPECT_EQ(marker.tracker.ArmSize(), 16);
  EXPECT_EQ(marker.tracker.stepsLeft, kBracketSteps);  // same target: the flight goes on
}

TEST_F(TargetMarkerTest, ATargetThatIsGoneClearsThePlayersTarget) {
  ASSERT_NE(MakePlayer(), nullptr);
  PodObject* pod = Target(Vec3i{0, 0, 10000});
  const int id = pod->id;
  PlayerTargetId = id;
  TargetMarker& marker = TheTargetMarker();
  marker.Update();
  ASSERT_EQ(marker.targetId, id);
  RemovePod(pod);
  marker.Update();
  EXPECT_EQ(PlayerTargetId, -1);
  EXPECT_EQ(marker.targetId, -1);
  RecordingBackend recorder;
  marker.Draw();
  EXPECT_TRUE(recorder.calls.empty());

  PlayerTargetId = 4242;  // an id no object has
  marker.Update();
  EXPECT_EQ(PlayerTargetId, -1);
}

TEST_F(TargetMarkerTest, DrawsFourTrianglesInTheTeamColour) {
  ASSERT_NE(MakePlayer(), nullptr);
  PodObject* pod = Target(Vec3i{0, 0, 10000});
  PlayerTargetId = pod->id;
  TargetMarkerUpdate();
  for (int i = 0; i < kBracketSteps; ++i) TargetMarkerTick();
  const struct {
    int glide;
    const char* trace;
  } cases[] = {{0, "fan3 fan3 fan3 fan3"}, {1, "alpha0 depth0 fan3 fan3 fan3 fan3"}};
  for (const auto& c : cases) {
    const int saved = UseGlide;
    UseGlide = c.glide;
    RecordingBackend recorder;
    TargetMarkerDraw();
    UseGlide = saved;
    // Untextured (the texture is selected only when it was another one).
    std::string trace;
    for (const Call& call : recorder.calls) {
      if (call.op == "texture") {
        EXPECT_EQ(call.value, -1);
        continue;
      }
      trace += (trace.empty() ? "" : " ") + call.op + std::to_string(call.value);
    }
    EXPECT_EQ(trace, c.trace);
    for (const Call* fan : recorder.Fans())
      for (const D3DTLVERTEX& v : fan->vertices) EXPECT_EQ(v.color, TheTargetMarker().tracker.Colour());
  }
  // Clearing the player's target takes the brackets away at once.
  SetPlayerTarget(-1);
  RecordingBackend recorder;
  TargetMarkerDraw();
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(TargetMarkerTest, ScreenMarkersPointFromThePlayerWalker) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  player->position = Vec3i{0, 0, 0};
  player->heading = 0;
  player->turretAngle = 0;
  player->pitch = 0;
  PodObject* ahead = Target(Vec3i{0, 0, 20000});
  ScreenMarker inactive, marker;
  inactive.Init(nullptr, 0xFF00FF00u);
  marker.Init(ahead, 0xFFFF0000u);
  EXPECT_EQ(ScreenMarker::Head(), &marker);
  EXPECT_EQ(marker.next(), &inactive);
  EXPECT_EQ(marker.colour().red, 0xFF);
  EXPECT_EQ(marker.colour().green, 0);
  {
    RecordingBackend recorder;
    DrawScreenMarkers();
    EXPECT_EQ(recorder.Trace(), "linestate1 line2 line2 line2 line2 linestate0");
    const std::vector<Line> lines = Lines(recorder);
    ExpectLine(lines[0], 310, 170, 320, 150);  // straight ahead: the top of the circle
  }
  // A twisted torso turns the chevron the other way and shows the twist scale.
  player->turretAngle = 1024;
  {
    RecordingBackend recorder;
    DrawScreenMarkers();
    const std::vector<Line> lines = Lines(recorder);
    ASSERT_EQ(lines.size(), 4u + 7u);
    EXPECT_NEAR(lines[0].x2, 230, 1e-3);
    EXPECT_NEAR(lines[0].y2, 240, 1e-3);
  }
  // An unlinked marker is drawn no more.
  marker.Unlink();
  player->turretAngle = 0;
  {
    RecordingBackend recorder;
    DrawScreenMarkers();
    EXPECT_EQ(recorder.Trace(), "linestate1 linestate0");
  }
  EXPECT_EQ(ScreenMarker::Head(), &inactive);
}

TEST_F(TargetMarkerTest, TheDebugKeyGPlacesAWhiteTestMarkerAtTheLocalWalker) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  player->position = Vec3i{0, 0, 10000};
  player->heading = player->turretAngle = player->pitch = 0;
  ClearTestMarker();
  {
    RecordingBackend recorder;
    DrawScreenMarkers();
    EXPECT_TRUE(Lines(recorder).empty()) << "no marker before the key";
  }
  DebugKeyCommand('g');
  Vec3i at;
  ASSERT_TRUE(TestMarkerPoint(&at));
  EXPECT_EQ(at, (Vec3i{0, 0, 10000}));
  // It stays where it was placed, drawn with the screen markers every frame: a white post
  // standing up from the point (upward is smaller y) and its cross bar.
  player->position = Vec3i{0, 0, 30000};
  for (int frame = 0; frame < 2; ++frame) {
    RecordingBackend recorder;
    DrawScreenMarkers();
    const std::vector<Line> lines = Lines(recorder);
    ASSERT_EQ(lines.size(), 3u);
    for (const Line& l : lines) EXPECT_EQ(l.colour, 0xFFFFFFFFu);
    EXPECT_NEAR(lines[0].x1, 320, 0.5);
    EXPECT_NEAR(lines[0].x2, 320, 0.5);
    EXPECT_NEAR(lines[0].y1, 240, 0.5);
    EXPECT_LT(lines[0].y2, lines[0].y1);
  }
  ClearTestMarker();
  EXPECT_FALSE(TestMarkerPoint(&at));
}

}  // namespace
