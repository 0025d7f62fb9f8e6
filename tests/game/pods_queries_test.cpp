// What the rest of the program asks of the walkers: any object by id, distances from the local
// walker, the label boxes, aiming at the AI's target, the trial walks and jumps of the path
// builder, and waypoint selection.
#include <gtest/gtest.h>

#include "game/ai/ai_core.h"
#include "game/ai/fire_control.h"
#include "game/messages/game_messages.h"
#include "tests/game/pods_test_support.h"

namespace {

TEST_F(PodTest, LookupTargetInfoFindsWalkersAndOtherObjects) {
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot();
  const int32_t tower = Make(E_TOWER);
  ASSERT_GT(tower, 0);
  struct {
    const char* what;
    int32_t id;
    bool found;
    int32_t kind;
    GameObject* object;
    PodObject* walker;
  } cases[] = {
      {"the local walker by -1", -1, true, E_QUARNPOD, player, player},
      {"the local walker by id", player->id, true, E_QUARNPOD, player, player},
      {"a robot", robot->id, true, E_QUARNPOD, robot, robot},
      {"a tower, found by message", tower, true, E_TOWER, ById(tower), nullptr},
      {"nothing", 99999, false, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TargetInfo info;
    info.found = 7;
    EXPECT_EQ(LookupTargetInfo(c.id, &info), c.found);
    EXPECT_EQ(info.found, c.found ? 1 : 0);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.object, c.object);
    EXPECT_EQ(info.walker, c.walker);
    if (c.object) {
      EXPECT_EQ(info.id, c.object->id);
      EXPECT_EQ(info.handle, c.object->handle);
    }
  }
}

TEST_F(PodTest, DistancesFromTheLocalWalker) {
  EXPECT_EQ(DistanceToPlayer(Vec3i{0, 0, 0}), kLargestInt) << "no local walker: as far as can be";
  EXPECT_EQ(DistanceXZToPlayer(Vec3i{0, 0, 0}), kLargestInt);
  PodObject* player = MakePlayer();
  player->position = Vec3i{1000, -500, 2000};
  // Each difference is divided by 16 before the square root, and the result taken times 16.
  const struct {
    Vec3i point;
    int32_t full, xz;
  } cases[] = {
      {{1000, -500, 2000}, 0, 0},
      {{1000 + 3 * 160, -500 + 4 * 160, 2000}, 800, 480},
      {{1000, -500 - 4800, 2000 + 3600}, 6000, 3600},
      {{1000 - 15, -500, 2000 - 15}, 0, 0},
      {{1000 + 1, -500, 2000}, 16, 16},  // -1 >> 4 stays -1 (an arithmetic shift)
      {{-99000, -500, 2000}, 100000, 100000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DistanceToPlayer(c.point), c.full);
    EXPECT_EQ(DistanceXZToPlayer(c.point), c.xz);
    EXPECT_EQ(DistanceToPlayer(c.point), player->position.Distance(c.point));
  }
}

TEST_F(PodTest, LabelBoxesFollowBandAndValue) {
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot();
  robot->label.value = 250;
  EXPECT_EQ(PodLabelValue(-1), -1);
  EXPECT_EQ(PodLabelValue(player->id), -1);
  EXPECT_EQ(PodLabelValue(robot->id), 250);
  EXPECT_EQ(PodLabelValue(12345), 0);
  robot->alive = 0;
  EXPECT_EQ(PodLabelValue(robot->id), 0) << "only an alive walker's box has a value";
  robot->alive = 1;

  // A new band takes the AI's status text and the team, and marks the box.
  PodLabelBand(robot->id, 960 * 3 + 959);
  EXPECT_EQ(robot->label.band, 3);
  EXPECT_EQ(robot->label.teamIndex, robot->TeamIndex());
  EXPECT_EQ(robot->label.refresh, 1);
  ASSERT_NE(robot->ai, nullptr);
  EXPECT_EQ(robot->label.text, robot->ai->StatusText());
  robot->label.refresh = 0;
  PodLabelBand(robot->id, 960 * 3);
  EXPECT_EQ(robot->label.refresh, 0) << "the same band changes nothing";

  // Redrawn once the band moved by more than 2 or the value by more than 100.
  Prefs.huddisplay = 1;
  RefreshPodLabels();
  EXPECT_EQ(robot->label.redraws, 1) << "the first band is 4 away from none";
  const struct {
    int32_t band, value;
    bool redrawn;
  } steps[] = {{5, 250, false}, {6, 250, true}, {7, 250, false}, {7, 350, false}, {7, 351, true},
               {5, 251, false}, {4, 251, true}};
  for (const auto& s : steps) {
    const int32_t before = robot->label.redraws;
    robot->label.band = s.band;
    robot->label.value = s.value;
    RefreshPodLabels();
    EXPECT_EQ(robot->label.redraws - before, s.redrawn ? 1 : 0) << s.band << " " << s.value;
  }
  Prefs.huddisplay = 0;
  robot->label.band = 40;
  RefreshPodLabels();
  EXPECT_EQ(robot->label.drawnBand, 4) << "no redraws while the HUD is off";
}

TEST_F(PodTest, TheTurretAndPitchFollowTheAiAim) {
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot->ai, nullptr);
  ASSERT_NE(robot->ai->primary(), nullptr);
  const struct {
    int32_t heading, aim, pitch, turret;
  } cases[] = {{0, 100, 20, 100}, {1000, 900, -30, 3996}, {4000, 50, 5, 146}, {2048, 2048, 0, 0}};
  for (const auto& c : cases) {
    robot->heading = c.heading;
    robot->ai->primary()->SetAim(c.aim, c.pitch);
    robot->AimAtAiTarget();
    EXPECT_EQ(robot->turretTargetMode, 1);
    EXPECT_EQ(robot->turretTarget, c.turret) << c.heading << " " << c.aim;
    EXPECT_EQ(robot->pitchTarget, c.pitch);
  }
  // A walker without an AI that aims keeps its controls.
  PodObject* player = MakePlayer();
  player->ai.reset();
  player->SetTurretRate(5);
  player->AimAtAiTarget();
  EXPECT_EQ(player->turretTargetMode, 0);
}

TEST_F(PodTest, TrialWalksReachOpenGoalsAndNotWalledOnes) {
  PodObject* walker = MakeRobot();
  TrialOutcome out;
  // On open ground the walker gets within 100 of the goal and stops there.
  EXPECT_TRUE(walker->TrialWalk(Vec3i{0, 0, 0}, Vec3i{3000, 0, 4000}, &out));
  EXPECT_LT(out.distanceLeft, 100);
  EXPECT_EQ(out.end, walker->position);
  EXPECT_GT(out.steps, 0);
  EXPECT_LT(out.steps, 900);
  // Already there: no step.
  EXPECT_TRUE(walker->TrialWalk(Vec3i{500, 0, 500}, Vec3i{550, 0, 520}, &out));
  EXPECT_EQ(out.steps, 0);
  // Beyond 900 steps of walking the goal is not reached.
  EXPECT_FALSE(walker->TrialWalk(Vec3i{0, 0, 0}, Vec3i{0, 0, 900 * 100 + 5000}, &out));
  EXPECT_EQ(out.steps, 900);
  EXPECT_GE(out.distanceLeft, 100);
  // A wall between start and goal stops it.
  ground_.AddWall(2000.0f, 0.0f, -1.0f, 0.0f);
  EXPECT_FALSE(walker->TrialWalk(Vec3i{0, 0, 0}, Vec3i{4000, 0, 0}, &out));
  EXPECT_LT(out.end.x, 2000);
}

TEST_F(PodTest, TrialJumpsLandThenWalkOn) {
  PodObject* walker = MakeRobot();
  Values.jump = 200;
  TrialOutcome out;
  const Vec3i start{0, 0, 0}, goal{0, 0, 6000};
  EXPECT_TRUE(walker->TrialJump(start, goal, &out));
  EXPECT_GE(out.landingDistance, 0) << "it landed";
  EXPECT_LT(out.landingDistance, 6000) << "the jump carried it toward the goal";
  EXPECT_LT(out.distanceLeft, 100);
  EXPECT_EQ(walker->airborne, 0);
}

TEST_F(PodTest, WaypointSelectionNeedsAPath) {
  // Path following is not built: the local walker has no path, so nothing is selected.
  PodObject* player = MakePlayer();
  SetWaypoint(100, 0, 100, 4);
  SelectWaypoint(1);
  SelectWaypoint(-1);
  Vec3i at;
  ASSERT_TRUE(GetActiveWaypoint(&at));
  EXPECT_EQ(at, (Vec3i{100, 0, 100}));
  player->ai.reset();
  SelectWaypoint(1);
  ASSERT_TRUE(GetActiveWaypoint(&at));
}

}  // namespace
