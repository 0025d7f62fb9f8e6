// The hit flash, the attacker memory, the speed controller, flight plans and lightning arcs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "config_test_support.h"
#include "game/config/game_values.h"
#include "game/pods/speed_controller.h"
#include "game/pods/timed_motion.h"
#include "game/world/weapon_effect.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/vec3.h"
#include "test_support.h"
#include "tests/game/world_test_support.h"

namespace {

TEST(TimedMotionTest, FadesAndCountsDown) {
  TimedMotion m;
  struct {
    int32_t remaining;
    int32_t type;
    uint32_t colour;
  } cases[] = {{10, 4, 0xFFA0A0A0}, {16, 4, 0xFFFFFFFF}, {15, 4, 0xFFF0F0F0}, {10, 0, 0xFFA000A0},
               {10, 1, 0xFFA00000}, {10, 2, 0xFF00A000}, {16, 3, 0xFF1F1FFF}, {0, 2, 0xFF000000}};
  for (const auto& c : cases) {
    m.remaining = c.remaining;
    EXPECT_EQ(m.FadeValue(c.type), c.colour) << c.remaining << " " << c.type;
  }
  m.remaining = 0;
  EXPECT_EQ(m.CountDown(), 0);
  m.Start(false);
  EXPECT_EQ(m.remaining, 24);
  EXPECT_EQ(m.CountDown(), 23);
  m.Start(true);
  EXPECT_EQ(m.remaining, 90);
  for (int32_t s : m.phaseStep) {
    EXPECT_GE(s, -40);
    EXPECT_LE(s, 40);
  }
  m.Step();
  EXPECT_FLOAT_EQ(m.scale, 1.01f);
  EXPECT_FLOAT_EQ(m.scaleSpeed, 0.05f);
}

class AttackerListTest : public WorldTest {};

TEST_F(AttackerListTest, NinthAttackerReplacesTheOldest) {
  AttackerList list;
  list.Clear();
  const int32_t ticks[8] = {50, 30, 30, 70, 80, 90, 95, 99};
  for (int i = 0; i < 8; ++i) list.Record(1 + i, 10, ticks[i]);
  list.Record(3, 5, 100);  // known attacker: adds and refreshes
  EXPECT_EQ(list.entries[2].damage, 15);
  EXPECT_EQ(list.entries[2].tick, 100);
  list.Record(42, 7, 120);  // entry 1 (tick 30, first of the oldest) gives way
  EXPECT_EQ(list.entries[1].attackerId, 42);
  list.Record(43, 7, 121);
  EXPECT_EQ(list.entries[0].attackerId, 43);
}

TEST_F(AttackerListTest, TopAttackerPrefersRecentLargestAmongTheLiving) {
  const int32_t a = Make(E_MINE1), b = Make(E_MINE1), c = Make(E_MINE1);
  AttackerList list;
  list.Record(a, 500, 0);       // old, largest
  list.Record(b, 100, 1900);    // recent
  list.Record(c, 300, 1950);    // recent, larger
  list.Record(9999, 900, 1990); // does not exist
  EXPECT_EQ(list.TopAttacker(2000), c);
  EXPECT_EQ(list.TopAttacker(4000), a);  // all old: the largest
  AttackerList empty;
  EXPECT_EQ(empty.TopAttacker(10), -1);
}

TEST_F(AttackerListTest, EqualDamageKeepsTheEarlierEntry) {
  const int32_t a = Make(E_MINE1), b = Make(E_MINE1);
  AttackerList list;
  list.Record(a, 300, 1900);
  list.Record(b, 300, 1950);
  EXPECT_EQ(list.TopAttacker(2000), a);  // both recent
  EXPECT_EQ(list.TopAttacker(5000), a);  // both old
  AttackerList later;
  later.Record(b, 300, 0);
  later.Record(a, 300, 1950);
  EXPECT_EQ(later.TopAttacker(2000), a);  // only the recent one counts while there is one
}

class SpeedControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    saved_ = Values;
    Values.MaxSpeed_MKI = 100;
    Values.MaxRevSpeed_MKI = 40;
    Values.AccelFwd_MKI = 2;
    Values.AccelRev_MKI = 3;
    Values.BreakRate_MKI = 5;
    Values.MaxTurnRate_MKI = 90;
    Values.MassFactor_MKI = 3;
    object.kind = E_QUARNPOD;
    object.subKind = E_POD_MK1;
    object.onGround = 1;
    sc.Init(&object);
  }
  void TearDown() override { Values = saved_; }
  GameValues saved_;
  GameObject object;
  SpeedController sc;
};

TEST_F(SpeedControllerTest, SpeedSteps) {
  struct Case {
    const char* name;
    int32_t start, wanted, after;
  } cases[] = {
      {"standing, forward: mass 3 x accel 2", 0, 50, 6},
      {"standing, backward at the reverse rate", 0, -1, -1},
      {"stops at the wanted speed", 0, 4, 4},
      {"brakes", 50, 0, 35},
      {"reverse brakes toward forward", -20, 0, -5},
      {"clamped to the top speed", 99, 500, 100},
      {"clamped to the reverse limit", -39, -500, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    object.speed = c.start;
    sc.SetTargetSpeed(c.wanted);
    sc.SpeedStep();
    EXPECT_EQ(object.speed, c.after);
  }
  object.onGround = 0;  // no push in the air
  object.speed = 10;
  sc.SetTargetSpeed(50);
  sc.SpeedStep();
  EXPECT_EQ(object.speed, 10);
}

TEST_F(SpeedControllerTest, TurnSteps) {
  object.heading = 0;
  sc.TurnTo(100);
  sc.TurnStep();
  EXPECT_EQ(sc.wantedTurnSpeed, 30);  // within 170: a third of the rate
  EXPECT_EQ(object.heading, 4);       // mass factor + 1 steps of 1
  sc.TurnTo(1000);
  sc.TurnStep();
  EXPECT_EQ(sc.wantedTurnSpeed, 90);
  sc.SetHeadingNow(4090);
  sc.TurnTo(4);
  for (int i = 0; i < 50; ++i) sc.TurnStep();
  EXPECT_EQ(object.heading, 4);  // stops at the target across the wrap
  // God mode for the local walker: doubled turn rate, speeds jump to the wanted value.
  Values.god = 1;
  object.isLocalPlayer = 1;
  EXPECT_EQ(sc.TurnRate(), 180);
  EXPECT_EQ(sc.MaxSpeed(), 200);
  sc.SetTargetSpeed(150);
  sc.SpeedStep();
  EXPECT_EQ(object.speed, 150);
  object.statusFlags = 1;  // crouched: the limits halve
  EXPECT_EQ(sc.MaxSpeed(), 100);
}

// The demo's values file gives every walker model and the hovertank the rates to move and turn
// (the game's defaults are all 0: a walker whose file lacks them never turns or walks).
TEST_F(SpeedControllerTest, TheDemoValuesLetEveryModelMoveAndTurn) {
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "QUARN_SOURCE_DIR is not set";
  const std::string values = testsupport::ReadFile(std::string(source) + "/content/VALUES.CFG");
  ASSERT_FALSE(values.empty());
  testsupport::TempDir dir(true);
  testsupport::WriteFile("VALUES.CFG", values);
  configtest::LogCurrentDirectory();  // files are found through the logged directories
  ASSERT_TRUE(LoadGameValues(false));
  Values.god = 0;
  const struct {
    int32_t kind, subKind;
    const char* model;
  } models[] = {{E_QUARNPOD, E_POD_MK1, "MKI"},
                {E_QUARNPOD, E_POD_MK2, "MKII"},
                {E_QUARNPOD, E_POD_MK3, "MKIII"},
                {E_QUARNPOD, E_POD_MK4, "MKIV"},
                {E_HTANK, 0, "HTANK"}};
  for (const auto& m : models) {
    const SpeedRates r = SpeedRatesFor(m.kind, m.subKind);
    EXPECT_GT(r.maxSpeed, 0) << m.model;
    EXPECT_GT(r.maxRevSpeed, 0) << m.model;
    EXPECT_GT(r.accelFwd, 0) << m.model;
    EXPECT_GT(r.accelRev, 0) << m.model;
    EXPECT_GT(r.brakeRate, 0) << m.model;
    EXPECT_GT(r.maxTurnRate, 0) << m.model;
    EXPECT_GT(r.massFactor, 0) << m.model;
    // Full turn asked for a second of ticks on the ground: the heading moves.
    GameObject walker;
    walker.kind = m.kind;
    walker.subKind = m.subKind;
    walker.onGround = 1;
    SpeedController controller;
    controller.Init(&walker);
    controller.SetTurnSpeed(-controller.TurnRate());
    for (int tick = 0; tick < 120; ++tick) controller.Tick();
    EXPECT_NE(walker.heading, 0) << m.model;
  }
  FreeGameValues();
}

TEST_F(SpeedControllerTest, MassFactorIsBounded) {
  Values.MassFactor_MKI = 2000000000;
  EXPECT_EQ(SpeedRatesFor(E_QUARNPOD, E_POD_MK1).massFactor, 1000);
  Values.MassFactor_MKI = -5;
  EXPECT_EQ(SpeedRatesFor(E_QUARNPOD, E_POD_MK1).massFactor, 0);
  Values.MaxSpeed_HTANK = 7;
  Values.MaxSpeed_MKIII = 9;
  EXPECT_EQ(SpeedRatesFor(E_HTANK, 0).maxSpeed, 7);
  EXPECT_EQ(SpeedRatesFor(E_RAVEN, 0).maxSpeed, 9);
}

TEST(FlightPlanTest, HeightsBankAndPitch) {
  InitSinCosTables();
  struct {
    int32_t kind, level, height;
  } cases[] = {{E_RAVEN, 2, 9600}, {E_SPACESHIP, 0, 14400}, {E_AFREIGHT, 3, 29200},
               {E_DROPSHIP, 1, 12000}, {E_HTANK, 2, 0},
               // Levels from the network: heights are held within 2^30 either way.
               {E_RAVEN, 1685584896, 1 << 30}, {E_DROPSHIP, INT32_MIN, -(1 << 30)},
               {E_AFREIGHT, 2684284, 1073741600}, {E_SPACESHIP, -671097, -1073740800}};
  FlightPlan plan;
  for (const auto& c : cases) {
    plan.Init(c.kind, c.level);
    EXPECT_EQ(plan.cruiseHeight, c.height) << c.kind;
  }
  EXPECT_EQ(plan.Bank(0, 500), 10);
  EXPECT_EQ(plan.wing[0], 30);
  EXPECT_EQ(plan.Bank(0, 5), 0);  // within 10: decays
  EXPECT_EQ(plan.Bank(500, 0), -10);
  EXPECT_EQ(plan.wing[0], 0);
  EXPECT_EQ(plan.wing[1], 30);
  plan.Flap(-10);  // both toward 50
  EXPECT_EQ(plan.wing[0], 30);
  EXPECT_EQ(plan.wing[1], 50);
  EXPECT_EQ(plan.PitchTo(0, 100), 10);
  EXPECT_EQ(plan.pitchHold, 10);
  EXPECT_EQ(plan.PitchTo(50, 0), 50);  // held
  EXPECT_EQ(StepToward(0, 100), 30);
  EXPECT_EQ(StepToward(100, 90), 90);
}

TEST(ArcTest, SegmentsByLength) {
  struct {
    float length;
    int32_t minSegments, maxSegments;
  } cases[] = {{2999, 1, 1}, {3000, 1, 1}, {6000, 2, 65536}, {1e12f, 2, 65536}};
  for (const auto& c : cases) {
    ResetArcSegments();
    SubdivideArc(Vec3{0, 0, 0}, Vec3{c.length, 0, 0}, 0.0f, 1.0f);
    EXPECT_GE(ArcSegmentCount(), c.minSegments) << c.length;
    EXPECT_LE(ArcSegmentCount(), c.maxSegments) << c.length;
  }
}

}  // namespace
