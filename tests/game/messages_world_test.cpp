// The camera step, the target keys, slew mode and the death sequence with real walkers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/messages/camera_step.h"
#include "game/messages/follow_camera.h"
#include "game/messages/key_commands.h"
#include "game/messages/player_target.h"
#include "game/messages/screen_burst.h"
#include "game/view/view_shake.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "tests/game/pods_test_support.h"
#include "tests/game/recording_hud.h"

namespace {

class CameraTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    FollowCameraOn = 0;
    SlewMode = 0;
    PlayerTargetId = -1;
    GameOverTime = 0;
    TheFollowCamera = FollowCamera();
    TheScreenBurst = ScreenBurst();
    SetFreeCamera(1000, -2000, 3000, 100, 10);
    AmbientSoundTime = 0;
    AmbientSoundPeriod = 480;
  }
  void TearDown() override {
    FollowCameraOn = 0;
    SlewMode = 0;
    PlayerTargetId = -1;
    GameOverTime = 0;
    TheScreenBurst = ScreenBurst();
    SetFreeCamera(0, 0, 0, 0, 0);
    PodTest::TearDown();
  }
  static Vec3i CameraAt() {
    const Transform& t = CameraTransform();
    return Vec3i{t.lastPosition[0], t.lastPosition[1], t.lastPosition[2]};
  }
  PodObject* RobotAt(int32_t team, const Vec3i& at) {
    PodObject* pod = MakeRobot(team);
    pod->position = at;
    return pod;
  }
  RecordingHud hud;
};

void ExpectAt(const Vec3i& got, const Vec3i& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.z, want.z);
}

}  // namespace

TEST_F(CameraTest, RobotViewSitsAtTheEyeRaisedBy500LookingWhereTheGunsPoint) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  pod->heading = 300;
  pod->turretAngle = 40;
  pod->pitch = -12;
  const Vec3i eye = pod->EyePoint();
  PlaceCamera();
  EXPECT_TRUE(RobotViewActive());
  ExpectAt(CameraAt(), Vec3i{eye.x, eye.y - 500, eye.z});
  EXPECT_EQ(CameraTransform().lastAngles[0], -12);
  EXPECT_EQ(CameraTransform().lastAngles[1], 0);  // no roll
  EXPECT_EQ(CameraTransform().lastAngles[2], 300 + 40);
  // A point ahead along the walker's aim (heading plus turret) lies ahead in the view, as do
  // the walker's shots.
  const Vec3i ahead = PolarOffset(CameraAt(), 5000, pod->AimHeading());
  Vec3 v;
  v.Transform(Vec3{float(ahead.x), float(ahead.y), float(ahead.z)}, CameraTransform().world);
  EXPECT_GT(v.z, 4000);
  EXPECT_NEAR(v.x, 0, 50);

  // While the screen burst runs there is no robot view: the free camera stays.
  ASSERT_TRUE(TheScreenBurst.Start(0, 100, 0));
  PlaceCamera();
  EXPECT_FALSE(RobotViewActive());
  ExpectAt(CameraAt(), Vec3i{1000, -2000, 3000});
}

TEST_F(CameraTest, FollowCameraOrbitsTheBoundObject) {
  PodObject* robot = RobotAt(2, Vec3i{4000, -100, 7000});
  robot->heading = 512;
  TheFollowCamera.SetTarget(true, robot->id, Vec3i{});
  PlaceCamera();
  EXPECT_FALSE(RobotViewActive());
  const Vec3i orbit = PolarOffset(Vec3i{4000, -100, 7000}, 2000, 512 + 2048);
  ExpectAt(CameraAt(), Vec3i{orbit.x, -100 - 600, orbit.z});

  FollowCameraOn = 0;  // switched off: the free camera
  PlaceCamera();
  ExpectAt(CameraAt(), Vec3i{1000, -2000, 3000});
}

// With the local walker in the mission, the follow camera bound to it at load is what a player
// reaches: 'x' (or Shift with keypad 7) takes the view out of the walker's eye to the orbit
// behind it, and back.
TEST_F(CameraTest, TheFollowCameraTakesTheViewFromTheLocalWalkersEye) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  pod->position = Vec3i{4000, -100, 7000};
  pod->heading = 512;
  BindFollowCamera();
  const Vec3i eye = pod->EyePoint();
  const Vec3i orbit = PolarOffset(pod->position, 2000, 512 + 2048);
  DebugKeyCommand('x');
  PlaceCamera();
  EXPECT_FALSE(RobotViewActive());
  ExpectAt(CameraAt(), Vec3i{orbit.x, -100 - 600, orbit.z});
  DebugKeyCommand('x');
  PlaceCamera();
  EXPECT_TRUE(RobotViewActive());
  ExpectAt(CameraAt(), Vec3i{eye.x, eye.y - 500, eye.z});
  ApplyPlayerInput(PlayerInput{.cameraFlags = 0x80});  // Shift with keypad 7
  PlaceCamera();
  EXPECT_FALSE(RobotViewActive());
  ApplyPlayerInput(PlayerInput{.cameraFlags = 0x8000});  // Shift with keypad 1 (End)
  PlaceCamera();
  EXPECT_TRUE(RobotViewActive());
}

// The mouse turns the walker by the distance it moves, however that distance is split over the
// polls (a fast motion comes in few large samples, a slow one in many small ones), and it looks
// up and down by the same angle a count, within the view's limits.
TEST_F(CameraTest, MouseMotionTurnsAndLooksInProportionToItsCounts) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  struct Case {
    const char* what;
    int32_t dx, dy, polls;
    int32_t heading, pitch;
  } cases[] = {
      {"300 right at once", 300, 0, 1, 600, 0},
      {"300 right in 60 polls", 5, 0, 60, 600, 0},
      {"300 left in 100 polls", -3, 0, 100, 4096 - 600, 0},
      {"300 up", 0, -300, 1, 0, 600},
      {"150 down in 50 polls", 0, 3, 50, 0, 4096 - 300},
      {"up beyond the view's limit", 0, -1000, 1, 0, kTurretLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pod->heading = 0;
    pod->SetPitch(0);
    for (int i = 0; i < c.polls; ++i) ApplyPlayerInput(PlayerInput{.mouseX = c.dx, .mouseY = c.dy});
    EXPECT_EQ(pod->heading, c.heading);
    EXPECT_EQ(pod->pitch, c.pitch);
  }
  // With Shift the mouse moves the follow camera, not the walker.
  pod->heading = 0;
  ApplyPlayerInput(PlayerInput{.mouseX = 300, .shift = true});
  EXPECT_EQ(pod->heading, 0);
}

TEST_F(CameraTest, FreeCameraShakesAndNarratesFromTimeToTime) {
  StartShake(120, 30, 30);
  for (int i = 0; i < 20; ++i) {
    PlaceCamera();
    const Vec3i at = CameraAt();
    EXPECT_GE(at.x, 1000 - 15);
    EXPECT_LE(at.x, 1000 + 14);
    EXPECT_GE(at.y, -2000 - 15);
    EXPECT_LE(at.y, -2000 + 14);
  }
  GameClock += 200;  // the shake is over
  PlaceCamera();
  ExpectAt(CameraAt(), Vec3i{1000, -2000, 3000});

  // The ambient narration: a new wait of 960..2399 ticks once the old one has passed.
  AmbientSoundTime = GameClock - 479;
  PlaceCamera();
  EXPECT_EQ(AmbientSoundPeriod, 480);
  GameClock += 1;
  PlaceCamera();
  EXPECT_EQ(AmbientSoundTime, GameClock);
  EXPECT_GE(AmbientSoundPeriod, 960);
  EXPECT_LT(AmbientSoundPeriod, 960 + 1440);
}

TEST_F(CameraTest, TargetKeysChooseAmongTheOtherWalkers) {
  PodObject* self = MakePlayer();
  ASSERT_NE(self, nullptr);
  self->position = Vec3i{0, 0, 0};
  const int ownTeam = self->TeamIndex();
  const int otherTeam = ownTeam == 2 ? 3 : 2;
  PodObject* farEnemy = RobotAt(otherTeam, Vec3i{9000, 0, 0});
  PodObject* nearEnemy = RobotAt(otherTeam, Vec3i{3000, 0, 0});
  PodObject* friendPod = RobotAt(ownTeam, Vec3i{5000, 0, 0});

  // The candidates in the walker list's order, without the local walker.
  std::vector<int32_t> order;
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod))
    if (pod != self) order.push_back(pod->id);
  ASSERT_EQ(order.size(), 3u);
  auto next = [&](int32_t id, int step) {
    const int n = int(order.size());
    for (int i = 0; i < n; ++i)
      if (order[i] == id) return order[((i + step) % n + n) % n];
    return -1;
  };

  GameKeyCommand('e');
  EXPECT_EQ(PlayerTargetId, nearEnemy->id);
  GameKeyCommand('e');  // the nearest is the target already: the next candidate
  EXPECT_EQ(PlayerTargetId, next(nearEnemy->id, 1));
  PlayerTargetId = -1;
  GameKeyCommand('f');
  EXPECT_EQ(PlayerTargetId, friendPod->id);
  GameKeyCommand('F');
  EXPECT_EQ(PlayerTargetId, next(friendPod->id, 1));
  PlayerTargetId = -1;
  GameKeyCommand('t');  // any side: the near enemy is nearer than the friend
  EXPECT_EQ(PlayerTargetId, nearEnemy->id);

  // Tab steps through the list, Shift-Tab back, wrapping.
  PlayerTargetId = farEnemy->id;
  DebugKeyCommand('\t');
  EXPECT_EQ(PlayerTargetId, next(farEnemy->id, 1));
  DebugKeyCommand('\t' | kKeyShiftBit);
  EXPECT_EQ(PlayerTargetId, farEnemy->id);
  DebugKeyCommand('\t' | kKeyShiftBit);
  EXPECT_EQ(PlayerTargetId, next(farEnemy->id, -1));
  const int32_t chosen = PlayerTargetId;

  // A jammed radar refuses every choice.
  self->jammed = 1;
  hud.calls.clear();
  GameKeyCommand('T');
  EXPECT_EQ(PlayerTargetId, chosen);
  EXPECT_EQ(hud.calls, std::vector<std::string>{"line Radar jammed!"});
  self->jammed = 0;
  GameKeyCommand('T');
  EXPECT_EQ(PlayerTargetId, -1);
}

// Each control flag of the keyboard table does one thing to the local walker: the arrows only
// turn (Left never fires, Right never jumps), Up and Down look, Insert and Delete twist the
// torso, Space fires, Z (keypad +) jumps, A (keypad -) crouches and keypad 5 centres the view.
TEST_F(CameraTest, EachControlDoesOneThingToTheLocalWalker) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  Prefs.joymode = 0;
  Prefs.joy_ztwist = 0;
  struct Case {
    const char* name;
    PlayerInput in;
    bool fire, jump, centre, crouch;
    int32_t turn, turretRate, pitchRate;
  } cases[] = {
      {"Left arrow", {.flags = 0x1, .turn = -25}, false, false, false, false, -25, 0, 0},
      {"Right arrow", {.flags = 0x2, .turn = 25}, false, false, false, false, 25, 0, 0},
      {"Left and Right", {.flags = 0x3, .turn = -25}, false, false, false, false, -25, 0, 0},
      {"Up arrow", {.flags = 0x4}, false, false, false, false, 0, 0, 20},
      {"Down arrow", {.flags = 0x8}, false, false, false, false, 0, 0, -20},
      {"Insert", {.flags = 0x400}, false, false, false, false, 0, -20, 0},
      {"Delete", {.flags = 0x800}, false, false, false, false, 0, 20, 0},
      {"Space", {.flags = 0x200}, true, false, false, false, 0, 0, 0},
      {"Z", {.flags = 0x40}, false, true, false, false, 0, 0, 0},
      {"A", {.flags = 0x4000}, false, false, false, true, 0, 0, 0},
      {"keypad 5", {.flags = 0x10}, false, false, true, false, 0, 0, 0},
      {"Page Up walks", {.flags = 0x100, .pitch = -30}, false, false, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pod->statusFlags &= ~static_cast<int32_t>(PS_CROUCHED | PS_FIREHELD);
    pod->airborne = 0;
    pod->onGround = 1;
    pod->speed = 0;
    pod->viewReset = 0;
    pod->crouchCounter = 0;
    pod->jumpPose = 0;
    ApplyPlayerInput(c.in);
    EXPECT_EQ((pod->statusFlags & PS_FIREHELD) != 0, c.fire);
    EXPECT_EQ(pod->jumpPose != 0, c.jump);
    EXPECT_EQ((pod->inputFlags & 4) != 0, c.centre);
    EXPECT_EQ((pod->statusFlags & PS_CROUCHED) != 0, c.crouch);
    if (!c.crouch) {
      EXPECT_EQ(pod->turn, c.turn);
      EXPECT_EQ(pod->turretRate, c.turretRate);
      EXPECT_EQ(pod->pitchRate, c.pitchRate);
      EXPECT_EQ(pod->drive, -c.in.pitch);
    }
  }
}

TEST_F(CameraTest, InputDrivesTheLocalWalkerOrSlewsIt) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  ApplyPlayerInput(PlayerInput{.flags = 0x200});
  EXPECT_EQ(pod->inputFlags & 0x1, 0x1);

  SlewMode = 1;
  pod->heading = 0;
  pod->position = Vec3i{0, -50, 0};
  ApplyPlayerInput(PlayerInput{.turn = 40, .y = -100});
  EXPECT_EQ(pod->heading, 10);
  ExpectAt(pod->position, PolarOffset(Vec3i{0, -50, 0}, 100, 10));
  const Vec3i before = pod->position;
  ApplyPlayerInput(PlayerInput{.y = -100, .buttons = 2});  // the second flag: height instead
  ExpectAt(pod->position, Vec3i{before.x, before.y - 200, before.z});
}

TEST_F(CameraTest, DeathSequenceEndsTheMission) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  Multiplayer = 1;  // no result file from this test
  GameClock = 2000;
  DeathSequence();
  EXPECT_EQ(GameOverTime, 2480);
  EXPECT_TRUE(ShakeRunning());
  EXPECT_TRUE(TheScreenBurst.running);
  EXPECT_EQ(TheScreenBurst.delay, 1);
  EXPECT_EQ(TheScreenBurst.duration, 240);
  EXPECT_EQ(TheScreenBurst.style, 0);
  EXPECT_EQ(pod->respawnCountdown, 240);  // the walker was destroyed (network play respawns)
  GameClock += 200;
  Multiplayer = 0;
}
// The eye is the head's point with the head's own offset: 300 below it and 100 ahead along the
// walker's aim, whichever way the walker and its turret face (an offset held along the world's
// z put the eye behind a walker facing -z, inside the wall it backed against).
TEST_F(CameraTest, TheEyeOffsetTurnsWithTheWalkersAim) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  const struct {
    int32_t heading, turret;
  } cases[] = {{0, 0}, {1024, 0}, {2048, 0}, {3072, 0}, {300, 40}, {2048, -1024}, {4000, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " turret " << c.turret);
    pod->heading = c.heading;
    pod->turretAngle = c.turret;
    const Vec3i eye = pod->EyePoint();
    int32_t a = 0, b = 0, head[3] = {};
    ASSERT_NE(pod->model.GetPartState(13, &a, &b, head), nullptr);
    const Vec3i ahead = PolarOffset(Vec3i{head[0], head[1] + 300, head[2]}, 100, c.heading + c.turret);
    EXPECT_NEAR(eye.x, ahead.x, 1);
    EXPECT_EQ(eye.y, ahead.y);
    EXPECT_NEAR(eye.z, ahead.z, 1);
  }
}
