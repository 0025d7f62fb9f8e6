// Movement of world objects against a small fake ground: bouncing, standing on a slope,
// following it uphill, sliding along a wall and the careen rules at a wall.
#include <gtest/gtest.h>

#include <cstdlib>

#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "tests/game/world_fake_ground.h"

namespace {

class CountingObject : public GameObject {
 public:
  void OnStopped() override { ++stopped; }
  int stopped = 0;
};

void Start(GameObject& o, const Vec3i& at, int32_t heading, int32_t speed, int32_t flags,
           int32_t verticalSpeed = 0) {
  o.position = at;
  o.heading = heading;
  o.speed = speed;
  o.SetIdentity(0, E_TRANSPORT, 0, 7);
  o.Init(verticalSpeed, flags, 15, 6);
}

class WorldMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    quarn::srand(1);
  }
};

TEST_F(WorldMotionTest, FallingObjectMeetsTheFloorAndBouncesByItsFlags) {
  struct Case {
    const char* what;
    float slopeX;
    int32_t flags;
    int32_t fall;  // vertical speed per tick
    Vec3i velocityAfter;
    bool moving;
  };
  const Case cases[] = {
      {"no bounce flag stops at the hit", 0.0f, 0, 300, {0, 300, 0}, false},
      {"restitution 1.0", 0.0f, MF_BOUNCE, 300, {0, -300, 0}, true},
      {"restitution 0.8", 0.0f, MF_BOUNCE_HARD, 300, {0, -240, 0}, true},
      {"0.8 wins over 0.2", 0.0f, MF_BOUNCE_HARD | MF_BOUNCE_SOFT, 300, {0, -240, 0}, true},
      {"0.2, too slow afterwards", 0.0f, MF_BOUNCE_SOFT, 300, {0, -60, 0}, false},
      {"0.2, still fast", 0.0f, MF_BOUNCE_SOFT, 1500, {0, -300, 0}, true},
      {"45-degree slope turns the fall sideways", 1.0f, MF_BOUNCE, 300, {300, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGround ground(-100.0f, c.slopeX, 0.0f);
    CountingObject o;
    Start(o, Vec3i{0, -100 - 3 * c.fall, 0}, 0, 0, c.flags, c.fall);
    for (int tick = 0; tick < 3; ++tick) o.MoveStep();
    EXPECT_EQ(o.position, (Vec3i{0, -100, 0}));  // at the hit point
    EXPECT_EQ(o.velocity, c.velocityAfter);
    EXPECT_EQ(o.moving != 0, c.moving);
    EXPECT_EQ(o.stopped, c.moving ? 0 : 1);
    EXPECT_EQ(o.lastCollision, 0x00070001);
  }
}

TEST_F(WorldMotionTest, SteeredObjectLandsOnASlopeAndStaysThere) {
  FakeGround ground(-500.0f, 0.25f, 0.0f);  // rises toward -x
  GameObject o;
  Start(o, Vec3i{1000, -2000, 300}, 0, 0, MF_STEERED | MF_FALL);
  const int32_t floor = ground.FloorAt(1000, 300);
  for (int tick = 0; tick < 200; ++tick) o.MoveStep();
  EXPECT_EQ(o.position, (Vec3i{1000, floor, 300}));  // it neither sinks nor slides down
  EXPECT_TRUE(o.onGround);
  EXPECT_EQ(o.blocked, 0);
}

TEST_F(WorldMotionTest, SteeredObjectFollowsTheGroundUphill) {
  FakeGround ground(-500.0f, -0.25f, 0.0f);  // rises toward +x
  GameObject o;
  Start(o, Vec3i{0, -500, 0}, 1024, 80, MF_STEERED | MF_FALL);  // heading 1024 is +x
  for (int tick = 0; tick < 50; ++tick) {
    o.SetVelocityFromHeading();
    o.MoveStep();
    ASSERT_EQ(o.position.y, ground.FloorAt(o.position.x, o.position.z)) << "tick " << tick;
  }
  EXPECT_EQ(o.position.x, 50 * 80);
}

TEST_F(WorldMotionTest, GlancingHitCareensAndSlidesAlongTheWall) {
  FakeGround ground(-100.0f, 0.0f, 0.0f);
  ground.AddWall(1000.0f, 0.0f, -1.0f, 0.0f);  // free side x < 1000
  GameObject o;
  Start(o, Vec3i{800, -100, 0}, 200, 100, MF_STEERED);
  bool careened = false;
  for (int tick = 0; tick < 40; ++tick) {
    o.SetVelocityFromHeading();
    o.MoveStep();
    careened = careened || o.careened;
    ASSERT_LT(o.position.x, 1000 - FakeGround::kTouch) << "tick " << tick;
    ASSERT_EQ(o.hitWallHeadOn, 0);
  }
  EXPECT_TRUE(careened);
  EXPECT_EQ(o.speed, 100);  // a careen does not slow the object
  EXPECT_LE(std::abs(AngleDelta(o.heading, 0)), 2);  // turned to run along the wall (+z)
  EXPECT_GT(o.position.z, 3000);
}

TEST_F(WorldMotionTest, WallStepCareensOrSlowsByTheAngleToTheWall) {
  // The wall's normal points to -x; g is the signed turn from the heading to it.
  const int32_t wallHeading = Atan2Angle(-1.0f, 0.0f);
  struct Case {
    const char* what;
    int32_t g;
    int32_t speed;
    int32_t careenTimer;
    bool careened;
    bool headOn;
    int32_t speedAfter;
    int32_t turn;  // heading change, when not random
  };
  const Case cases[] = {
      // h = 548, then 3548: no careen; speed 75 x -((1500 - 1024) / 1024) = -34.86.
      {"g 1500 slows and reverses", 1500, 100, 0, false, true, -34, 0},
      {"straight on reverses at three quarters", -2048, 100, 0, false, true, -75, 0},
      {"g 1200 careens to the right", 1200, 100, 0, true, false, 100, 176},
      {"g -1200 careens to the left", -1200, 100, 0, true, false, 100, -176},
      {"reversing never careens", 1200, -100, 0, false, true, -12, 0},
      {"a running careen timer turns at random", 1500, 100, 5, true, false, 100, kLargestInt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGround ground(-100.0f, 0.0f, 0.0f);
    ground.AddWall(1000.0f, 0.0f, -1.0f, 0.0f);
    GameObject o;
    const int32_t heading = wallHeading - c.g;
    Start(o, Vec3i{950, -100, 0}, heading, c.speed, MF_STEERED);
    o.previousPosition = Vec3i{850, -100, 0};
    o.careenTimer = c.careenTimer;
    o.WallStep();
    EXPECT_EQ(o.careened != 0, c.careened);
    EXPECT_EQ(o.hitWallHeadOn != 0, c.headOn);
    EXPECT_EQ(o.speed, c.speedAfter);
    if (c.turn != kLargestInt) {
      EXPECT_EQ(o.heading - heading, c.turn);
    }
    EXPECT_EQ(o.blocked, 1);
    EXPECT_EQ(o.stuckCount, 4);
    // Pushed out from the previous position along the wall's normal by the first distance.
    EXPECT_EQ(o.position, (Vec3i{810, -100, 0}));
  }
}

TEST_F(WorldMotionTest, StuckInWallsOrBelowTheFloorGoesToTheNearestNavPoint) {
  {
    FakeGround ground(-100.0f, 0.0f, 0.0f);
    ground.AddWall(1000.0f, 0.0f, -1.0f, 0.0f);
    ground.AddWall(850.0f, 0.0f, 1.0f, 0.0f);  // a gap too narrow to be pushed out of
    GameObject o;
    Start(o, Vec3i{925, -100, 0}, 1024, 50, MF_STEERED);
    o.previousPosition = o.position;
    o.stuckCount = 124;
    o.WallStep();
    EXPECT_EQ(o.position, (Vec3i{925, -100, 0}));
    EXPECT_EQ(o.stuckCount, 128);  // not yet above the limit
    o.WallStep();
    EXPECT_EQ(o.position, (Vec3i{0, -60000, 0}));  // no navigation graph
    EXPECT_TRUE(o.onGround);
  }
  FakeGround deep(200.0f, 0.0f, 0.0f);  // a floor below the world's floor
  deep.hasNavNode = true;
  deep.navNode = Vec3i{10, -20, 30};
  GameObject low;
  Start(low, Vec3i{0, 50, 0}, 0, 0, MF_STEERED);
  low.previousPosition = low.position;
  low.WallStep();  // y above 0 lies below the world's floor
  EXPECT_EQ(low.position, (Vec3i{160, -320, 480}));
}

}  // namespace
