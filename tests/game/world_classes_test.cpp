// The concrete pooled classes: staggered starts, the hovertank's bob, the elevator's travel,
// waits and pause, towers that list themselves and take the services, and the in-game mesh
// object that destroys its group.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/ai_core.h"
#include "game/ai/motion.h"
#include "game/config/game_values.h"
#include "game/events/timed_events.h"
#include "game/structures/structure_manager.h"
#include "game/towers/tower_list.h"
#include "game/world/armed_units.h"
#include "game/world/raven.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/keep_lower.h"
#include "inc/math/vis_entry.h"
#include "inc/startup/game_clock.h"
#include "obj3d/world_polygon_view.h"
#include "tests/game/world_fake_ground.h"
#include "tests/game/world_test_support.h"

namespace {

// Gives each test the pooled world, a timed event list and a clock that starts at 1000. Values and
// GameClock are globals that the tests and the objects read, so both are saved whole and put back
// afterwards.
class WorldClassesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedValues_ = Values;
    savedClock_ = GameClock;
    GameClock = 1000;
    CreateTimedEventList();
  }
  void TearDown() override {
    // Objects are removed first, while the event list, the clock and the game values they were
    // made with are still in place. The base class's own teardown comes last, mirroring the setup.
    ClearEntities();
    FreeTimedEventList();
    GameClock = savedClock_;
    Values = savedValues_;
    WorldTest::TearDown();
  }
  GameValues savedValues_;
  int savedClock_ = 0;
};

// Checks both thrust formulas against the same sums worked out here. Each takes the root of the
// distance, keeps the distance's sign, subtracts the present speed and cuts the result to plus or
// minus the limit. The huge errors test the cut, and the zero error shows pure braking: a speed of
// 3 gives a thrust of -3.
TEST(RavenFlightTest, ThrustTakesTheSignedRootAndStaysWithinTheLimit) {
  struct Case {
    float error, speed, limit;
  };
  const Case cases[] = {{400, 0, 100}, {-400, 0, 100}, {1e9f, 0, 6}, {-1e9f, 0, 6}, {0, 3, 6}, {-50, -4, 6}};
  for (const Case& c : cases) {
    // Horizontal: sqrt(d T / 4) - v.
    const float t = ThrustForDistance(c.error, c.speed, c.limit);
    // The root is taken of the positive size and the sign put back, since the root of a negative
    // number is NaN. For 400 with a limit of 100 it is sqrt(10000) = 100.
    const float root = c.error >= 0 ? std::sqrt(c.error * c.limit / 4) : -std::sqrt(-c.error * c.limit / 4);
    EXPECT_FLOAT_EQ(t, std::clamp(root - c.speed, -c.limit, c.limit)) << c.error;
    // Vertical: sqrt(h T) - v, the negative root below the target height.
    const float v = VerticalThrust(c.error, c.speed, c.limit);
    // Without the division by 4 the root is twice as large: 400 and 100 give 200, which the limit
    // cuts to 100.
    const float vroot = c.error >= 0 ? std::sqrt(c.error * c.limit) : -std::sqrt(-c.error * c.limit);
    EXPECT_FLOAT_EQ(v, std::clamp(vroot - c.speed, -c.limit, c.limit)) << c.error;
    EXPECT_FALSE(std::isnan(v));
  }
  EXPECT_FLOAT_EQ(VerticalThrust(-400, 0, 100), -100) << "below the target: the signed root, not NaN";
}

// Values read from the game's settings may be 0 or negative, yet the flight code divides by some
// of them. FromGameValues must raise them to at least 1. This test has no fixture, so it saves and
// restores Values itself.
TEST(RavenFlightTest, ZeroOrNegativeGameValuesGiveUsableDivisors) {
  const GameValues saved = Values;
  for (int32_t v : {0, -5}) {
    Values.guppy_v = v;
    Values.guppy_accel = v;
    Values.guppy_turn_rate = v;
    const RavenFlightValues r = RavenFlightValues::FromGameValues();
    EXPECT_GE(r.maxThrust, 1.0f);
    EXPECT_GE(r.dragDivisor, 1.0f);
    EXPECT_GE(r.turnValue, 1);
    EXPECT_GE(r.turnStep, 1);
    // Both 0 and -5 are raised to 1, so the quotient is 8192 in each pass.
    EXPECT_EQ(8192 / r.turnValue, 8192 / std::max(1, v)) << "the overshoot time divides safely";
  }
  Values = saved;
}

// Objects that get a new id start at a negative age, eight ticks further back for each one made
// before, so that they do not all reach the same age in the same tick. An object made with a given
// id starts at 0.
TEST_F(WorldClassesTest, ObjectsCreatedTogetherStartEightTicksApart) {
  // The stagger is a global counter, so it is set to 0 for the expected ages to hold.
  SpawnStagger = 0;
  const int32_t kinds[] = {E_MINE1, E_MODULE, E_TOWER};
  const int32_t expected[] = {0, -8, -16};
  for (int32_t i = 0; i < 3; ++i) {
    auto* o = static_cast<PooledObject*>(ById(Make(kinds[i], M_PULSE, -1)));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->age, expected[i]) << KindToName(kinds[i]);
  }
  const int32_t given = Make(E_MINE1, 0, 4321);  // an id of its own: no stagger
  EXPECT_EQ(static_cast<PooledObject*>(ById(given))->age, 0);
  UpdateEntities();
  // Three staggered objects raised the counter to 24 and the one with its own id added nothing, so
  // one update leaves 23.
  EXPECT_EQ(SpawnStagger, 23) << "the stagger falls by one a tick";
}

// The height moves by 2 a tick and turns only after it has passed a limit. It therefore reaches
// 202 on the way up and 158 on the way down: 21 rising values, 22 falling ones and the first of
// the next rise make 44 ticks.
TEST_F(WorldClassesTest, AHovertankBobsBetween160And200) {
  auto* tank = static_cast<HoverTank*>(ById(Make(E_HTANK)));
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->hoverHeight, 160);
  std::vector<int32_t> heights;
  for (int32_t i = 0; i < 44; ++i) {
    ASSERT_TRUE(tank->Tick());
    heights.push_back(tank->hoverHeight);
  }
  std::vector<int32_t> expected;
  for (int32_t h = 162; h <= 202; h += 2) expected.push_back(h);
  for (int32_t h = 200; h >= 158; h -= 2) expected.push_back(h);
  expected.push_back(160);
  EXPECT_EQ(heights, expected);
  // The drawn position is the tank's own raised by the hover height of the last tick. Up is
  // negative y, hence the subtraction.
  EXPECT_EQ(tank->GetRenderPart()->lastPosition[1], tank->position.y - 160);
}

// A hovertank's speed controller drives it: the speed it reaches moves it along its heading
// (the AI is taken away so that only the wanted speed set here steers).
TEST_F(WorldClassesTest, AHovertankMovesAlongItsHeadingAtTheSpeedItReaches) {
  FakeGround ground(0.0f, 0.0f, 0.0f);
  auto* tank = static_cast<HoverTank*>(ById(Make(E_HTANK, 0, 0, Vec3i{0, 0, 0})));
  ASSERT_NE(tank, nullptr);
  tank->ai.reset();
  tank->speedController.rates = SpeedRates{30, 15, 2, 1, 3, 14, 1, 1};
  tank->heading = 1024;  // along +x
  tank->speedController.SetTargetSpeed(20);
  const Vec3i start = tank->position;
  for (int32_t i = 0; i < 60; ++i) ASSERT_TRUE(tank->Tick());
  EXPECT_GT(tank->speed, 0);
  // Checks the direction and that real ground was covered, not an exact distance; the small bound
  // on z allows for slight drift.
  EXPECT_GT(tank->position.x - start.x, 200) << "it moved along its heading";
  EXPECT_LT(std::abs(tank->position.z - start.z), 50);
}

// Follows one platform through a wait, a full trip and the next wait. Low and high are y values,
// and y grows downward, so high is the stop nearer the ground. The states seen here are 3 for
// waiting at high, 0 for moving to low, 2 for waiting at low and 1 for moving back.
TEST(ElevatorTest, MovesEvenlyAndWaitsAtEachEnd) {
  struct Case {
    int32_t subKind, start, other, mapType;
    int32_t low, high;
  };
  // The two stops may come in either order, as the first two rows show. Some sub-kinds shift both
  // by the same amount: -4500 and 0 become -3900 and 600, so the distance, and with it the speed,
  // stays the same.
  const Case cases[] = {
      {E_ELEVATOR_TRIPLAT, -3000, 0, 1, -3000, 0},
      {E_ELEVATOR_TRIPLAT, 0, -3000, 1, -3000, 0},
      {E_ELEVATOR_LLIBBASB, -4500, 0, 1, -3900, 600},
      {E_ELEVATOR_LSHIELDB, -4500, 0, 1, -3860, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subKind);
    ElevatorPlatform p;
    p.Start(c.subKind, c.start, c.other, c.mapType);
    EXPECT_EQ(p.low, c.low);
    EXPECT_EQ(p.high, c.high);
    // A trip takes 150 ticks whatever its length: 3000 units give a speed of 20, 4500 units give
    // 30.
    EXPECT_EQ(p.speed, (c.high - c.low) / 150);
    EXPECT_FALSE(p.hasPause);
    EXPECT_EQ(p.state, 3);
    // Waiting at the high stop, then rising: y falls by the speed each tick to the low stop.
    int32_t y = p.high;
    int32_t ticks = 0;
    while (p.state == 3) {
      p.Step(&y);
      ++ticks;
    }
    // The first wait may be shorter than a full one, so only its upper bound is checked. The later
    // wait must be exactly 150.
    EXPECT_LE(ticks, 150);
    EXPECT_EQ(p.Step(&y), 0);
    EXPECT_EQ(y, p.high - p.speed);
    // Starts at 1 because the step checked just above was already the first of the trip.
    int32_t moving = 1;
    while (p.state == 0) {
      p.Step(&y);
      ++moving;
    }
    EXPECT_EQ(y, p.low);
    EXPECT_EQ(moving, 150);
    EXPECT_EQ(p.state, 2);
    int32_t waited = 0;
    int32_t sound = 0;
    while (p.state == 2) {
      sound = p.Step(&y);
      ++waited;
    }
    EXPECT_EQ(waited, 150);
    // The step that ends the wait returns the number of the sound to play; the first step of the
    // trip returned 0.
    EXPECT_EQ(sound, 87);
    EXPECT_EQ(p.state, 1) << "then it descends";
  }
}

// Some sub-kinds stop part of the way for another 150 ticks. The pause height belongs to the
// sub-kind and, for the second one here, also depends on the map type.
TEST(ElevatorTest, PausesWhereAStepPassesThePauseHeight) {
  ElevatorPlatform p;
  p.Start(E_ELEVATOR_LLIBBASA, -15000, 0, 1);
  ASSERT_TRUE(p.hasPause);
  EXPECT_EQ(p.pauseHeight, -7257);
  ElevatorPlatform other;
  other.Start(E_ELEVATOR_LSHIELDB, -60000, 0, 3);
  EXPECT_FALSE(other.hasPause) << "only on map type 15";
  other.Start(E_ELEVATOR_LSHIELDB, -60000, 0, 15);
  EXPECT_EQ(other.pauseHeight, -41532);

  int32_t y = p.high;
  // Puts the platform straight into its trip from the high stop, which skips the first wait.
  p.state = 0;
  int32_t before = y;
  while (p.state == 0) {
    before = y;
    p.Step(&y);
  }
  EXPECT_EQ(p.state, 4);
  // The step before was still short of the pause height and this one is on or past it. The pause
  // is found by crossing, since steps of a fixed size may never land exactly on -7257.
  EXPECT_GT(before, -7257);
  EXPECT_LE(y, -7257);
  const int32_t pausedAt = y;
  for (int32_t i = 0; i < 149; ++i) {
    p.Step(&y);
    EXPECT_EQ(y, pausedAt);
  }
  // The 150th step of the pause returns the sound and sets the platform moving in the direction it
  // had.
  EXPECT_EQ(p.Step(&y), 87);
  EXPECT_EQ(p.state, 0) << "rising again";

  ElevatorPlatform flat;
  flat.Start(E_ELEVATOR_TRIPLAT, -500, -500, 1);
  EXPECT_EQ(flat.speed, 0) << "equal stops: the platform never moves";
}

// Takes one tower of team 1 through its life: listed when made, still until its build delay is
// over, changed by services and commands, and off the list once destroyed.
TEST_F(WorldClassesTest, TowersListThemselvesSpinWhenBuiltAndTakeTheServices) {
  auto* tower = static_cast<Tower*>(ById(Make(E_TOWER, 0, 0, Vec3i{1000, -1000, 2000}, 1)));
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(TowerCount(1), 1);
  EXPECT_EQ(tower->spinSpeed, 40);
  EXPECT_EQ(tower->topOffset, -1780);
  EXPECT_FALSE(tower->spinning);
  // Moving the clock only makes the event due; RunTimedEvents is what delivers it. Both are needed
  // before the tower turns.
  GameClock += Values.tower_time * 120;
  RunTimedEvents();
  EXPECT_TRUE(tower->spinning) << "the end of the build delay starts it turning";
  tower->Tick();
  EXPECT_EQ(tower->spinAngle, 40);

  struct Case {
    int32_t service;
    uint32_t typeBits;
    int32_t spin;
    int32_t top;
  };
  const Case cases[] = {{1, 1, 30, -2020}, {0, 2, 10, -1780}, {5, 3, 10, -1780}};
  for (const Case& c : cases) {
    // The tower is found by its x and z and its team, which are the values it was made with.
    EXPECT_EQ(TowerService(c.service, 1000, 2000, 1), 1) << c.service;
    // The type sits in the top two bits and the team in the lowest two. The cast to unsigned comes
    // before the shift because types 2 and 3 set the sign bit, and a signed shift would give a
    // negative number.
    EXPECT_EQ(static_cast<uint32_t>(tower->flagsWord) >> 30, c.typeBits);
    EXPECT_EQ(tower->flagsWord & 3, 1) << "the team stays";
    EXPECT_EQ(tower->spinSpeed, c.spin);
    EXPECT_EQ(tower->topOffset, c.top);
    EXPECT_EQ(TheTowerList()->Find(tower->id)->type, static_cast<int32_t>(c.typeBits));
  }
  // Command 2 sets the hull to twice the normal health, and command 3 clears the damage taken.
  tower->Command(2);
  EXPECT_EQ(tower->hull, Values.tower_health * 2);
  tower->damage = 77;
  tower->Command(3);
  EXPECT_EQ(tower->damage, 0);

  // The message is followed by one update before the list is checked, as the removal is part of
  // the update.
  SendToId(tower->id, MSG_DESTROY, 1);
  UpdateEntities();
  EXPECT_EQ(TowerCount(1), 0) << "its removal takes it off the list";
}

// Destroying the object that stands for a polygon group must mark the group's polygons and report
// it once. The single triangle has material 1007, which puts it in group 7.
TEST_F(WorldClassesTest, AnInGameMeshObjectDestroysItsGroup) {
  WorldPolygonView mesh;
  WorldPolygon p;
  p.material = 1007;
  p.flags = kPolyTriangle;
  p.corners[1] = Vec3{100, 0, 0};
  p.corners[2] = Vec3{0, 0, 100};
  mesh.polygons.push_back(p);
  SetWorldMeshPolygons(&mesh);
  BuildStructureManager(nullptr);
  int32_t objectId = 0;
  ASSERT_TRUE(TheStructureManager()->groupMap.GetValue(7, &objectId));
  SendToId(objectId, MSG_DESTROY, 1);
  EXPECT_TRUE(mesh.polygons[0].flags & kPolyDestroyed);
  EXPECT_EQ(probe_.Count(MSG_XMESHGONE), 1);
  // The manager goes first, then the global pointer is cleared, because the mesh is a local that
  // ends with this test.
  FreeStructureManager();
  SetWorldMeshPolygons(nullptr);
}

// The lower number stays in the record and the other goes back into the caller's variable. The
// answer is the record's minimum from before the call: with 100 and 50, the record keeps 50 while
// 100 is both handed back and returned. The last row spans the whole 32-bit range, where comparing
// by subtraction would overflow.
TEST(KeepLowerTest, KeepsTheLowestAndHandsBackTheOther) {
  const struct {
    int32_t minimum, value, kept, handedBack, answer;
  } cases[] = {
      {100, 50, 50, 100, 100}, {100, 100, 100, 100, 100}, {100, 150, 100, 150, 100},
      {-53012, -7257, -53012, -7257, -53012}, {0, -1, -1, 0, 0}, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
  };
  for (const auto& c : cases) {
    LowestValue record{c.minimum};
    int32_t value = c.value;
    EXPECT_EQ(KeepLower(&record, &value), c.answer);
    EXPECT_EQ(record.minimum, c.kept);
    EXPECT_EQ(value, c.handedBack);
  }
}

TEST_F(WorldClassesTest, PooledObjectsTakeVisibilityEntriesExceptMeshObjects) {
  const int32_t before = TheVisList().count;
  auto* tower = static_cast<PooledObject*>(ById(Make(E_TOWER)));
  ASSERT_NE(tower, nullptr);
  ASSERT_NE(tower->visEntry, nullptr);
  // The entry points at the object's own position, so it follows every move without being updated.
  // It must be given back before the object's memory goes.
  EXPECT_EQ(tower->visEntry->position, &tower->position);
  EXPECT_EQ(TheVisList().count, before + 1);
  EXPECT_NE(tower->GetRenderPart(), nullptr) << "a new entry is due";
  tower->visEntry->countdown = 3;
  // A countdown above 0 means not due, and GetRenderPart then returns null, so callers have to
  // check for it.
  EXPECT_EQ(tower->GetRenderPart(), nullptr) << "not drawn while the countdown runs";
  // At age 1 the object is due again.
  tower->age = 0;
  // Age 0 becomes 1 in this tick, which resets the countdown.
  ASSERT_TRUE(tower->Tick());
  EXPECT_EQ(tower->visEntry->countdown, 0);
  EXPECT_NE(tower->GetRenderPart(), nullptr);

  Structure* mesh = CreateStaticObject(E_XMESH, E_XMESH, Vec3i{0, 0, 0}, 100, 3, 6);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->visEntry, nullptr) << "in-game mesh objects are drawn with the world mesh";
  EXPECT_EQ(TheVisList().count, before + 1);
  ClearEntities();
  EXPECT_EQ(TheVisList().count, before) << "every removal gives its entry back";
}

// An effect that nobody is due to see can end early, but only if its kind is short-lived; shock
// waves, markers and the like go on.
TEST_F(WorldClassesTest, ShortLivedEffectsEndWhenNotDueForDrawing) {
  const int32_t before = TheVisList().count;
  const struct {
    int32_t kind;
    bool keepsLiving;
  } cases[] = {{E_BURST, false}, {E_REDFLASH, false}, {E_SHOCKWAVE, true}, {E_MSHOCK, true},
               {E_WAYPOINT, true}, {E_SUN, true}, {E_MARKER1, true}, {E_DROP, true}};
  for (const auto& c : cases) {
    Effect* e = SpawnEffect(c.kind, 0, -1000, 0, 0, 0);
    ASSERT_NE(e, nullptr) << c.kind;
    ASSERT_NE(e->visEntry, nullptr);
    EXPECT_TRUE(e->Tick()) << "due: it lives on " << c.kind;
    e->visEntry->countdown = 2;
    // A false result only reports the end. The test calls Tick itself, so the effect still exists
    // and keeps its entry, as the count after the loop shows.
    EXPECT_EQ(e->Tick(), c.keepsLiving) << c.kind;
    e->SetPosition(Vec3i{5, -1000, 5});
    EXPECT_EQ(e->visEntry->countdown, 0) << "moving it makes it due";
  }
  EXPECT_EQ(TheVisList().count, before + int32_t(std::size(cases)));
  ClearEntities();
  EXPECT_EQ(TheVisList().count, before);
}

// The first tick sets the flying height above ground at -500. On a path that is 2000 up, near y
// -2500; otherwise it is the plan's cruise height. The path order must therefore be given before
// the tick.
TEST_F(WorldClassesTest, ARavenOnAPathTakesOffLow) {
  FakeGround ground(-500.0f, 0.0f, 0.0f);
  for (bool onPath : {false, true}) {
    SCOPED_TRACE(onPath ? "following a path" : "not on a path");
    auto* raven = static_cast<Raven*>(ById(Make(E_RAVEN, 0, 0, Vec3i{0, -9000, 0})));
    ASSERT_NE(raven, nullptr);
    ASSERT_NE(raven->ai, nullptr);
    ASSERT_NE(raven->ai->motion(), nullptr);
    if (onPath) raven->ai->motion()->GoPosition(M_PATHFOLLOW, nullptr);
    raven->age = 0;
    raven->Tick();
    // Its first flight step moves it a little from the take-off height.
    EXPECT_NEAR(raven->position.y, onPath ? -500 - 2000 : -500 - raven->plan.cruiseHeight, 200)
        << raven->plan.cruiseHeight;
    ClearEntities();
  }
}

// Checks the muzzle point worked out from a small hand-made model. Parents are numbered from 1, so
// part 1 hangs on part 0 and part 2 on part 1. At heading 0 the defence at (1000, -200, 3000) gets
// y -200 - 300 = -500 and z 3000 - 400 = 2600.
TEST_F(WorldClassesTest, ABaseDefenceAimsFromItsJoints) {
  auto* defence = static_cast<BaseDefence*>(ById(Make(E_BASED, 0, 0, Vec3i{1000, -200, 3000})));
  ASSERT_NE(defence, nullptr);
  Vec3i muzzle;
  defence->jointModel = nullptr;
  EXPECT_FALSE(BaseDefenceMuzzleFromJoints(*defence, &muzzle)) << "no jointed model";
  // A turret on a base, a barrel root above it and a barrel 400 long; y grows downward.
  HierObject model;
  model.partCount = 3;
  model.parts[1].parent = 1;
  model.parts[1].offset[1] = -300;
  model.parts[2].parent = 2;
  model.parts[2].offset[2] = 400;
  defence->jointModel = &model;
  // 4096 units make a full turn, and heading and turret angle add up: 1024 and 1024 give the same
  // muzzle as 2048 alone.
  const struct {
    int32_t heading, turret, pitch;
    Vec3i want;
  } cases[] = {
      // The model faces backwards: heading 0 puts the barrel at -z.
      {0, 0, 0, {1000, -500, 2600}},
      {2048, 0, 0, {1000, -500, 3400}},
      {0, 2048, 0, {1000, -500, 3400}},
      {1024, 0, 0, {600, -500, 3000}},
      {1024, 1024, 0, {1000, -500, 3400}},
  };
  for (const auto& c : cases) {
    defence->heading = c.heading;
    defence->turretAngle = c.turret;
    defence->pitchOffset = c.pitch;
    ASSERT_TRUE(BaseDefenceMuzzleFromJoints(*defence, &muzzle));
    EXPECT_NEAR(muzzle.x, c.want.x, 2) << c.heading << " " << c.turret;
    EXPECT_NEAR(muzzle.y, c.want.y, 2) << c.heading << " " << c.turret;
    EXPECT_NEAR(muzzle.z, c.want.z, 2) << c.heading << " " << c.turret;
  }
  // Not due for drawing: the muzzle is not taken from the joints.
  defence->visEntry->countdown = 5;
  EXPECT_FALSE(BaseDefenceMuzzleFromJoints(*defence, &muzzle));
  model.partCount = 2;
  // Makes the defence due again, so that the missing third part is the only reason left to refuse.
  defence->visEntry->countdown = 0;
  EXPECT_FALSE(BaseDefenceMuzzleFromJoints(*defence, &muzzle)) << "fewer than three joints";
  // The model is a local and ends before the teardown removes the defence, so the pointer must not
  // stay.
  defence->jointModel = nullptr;
}

// The demo set's base defences are jointed models (turret, barrel, muzzle): in the game their
// shots leave from the barrel's end, turned with the defence, not from the point above it.
TEST_F(WorldClassesTest, DemoBaseDefencesTakeTheirMuzzleFromTheirJoints) {
  for (const int32_t kind : {E_BASED, E_MONOD, E_DUALD, E_AIRD}) {
    SCOPED_TRACE(kind);
    auto* defence = static_cast<BaseDefence*>(ById(Make(kind, 0, 0, Vec3i{1000, -200, 3000})));
    ASSERT_NE(defence, nullptr);
    ASSERT_NE(defence->jointModel, nullptr) << "the defence took no jointed model";
    const HierObject& model = *defence->jointModel;
    ASSERT_EQ(model.partCount, 3);
    // The barrel's root stands on the turret's top, the muzzle at the barrel's end ahead of it.
    EXPECT_EQ(model.parts[1].parent, 1);
    EXPECT_EQ(model.parts[2].parent, 2);
    const int32_t rise = int32_t(model.parts[1].offset[1]), length = int32_t(model.parts[2].offset[2]);
    // The offset is the height of the turret's bounds with a minus sign, because up is negative y.
    EXPECT_EQ(rise, -(defence->modelMax.y - defence->modelMin.y)) << "the turret's height";
    EXPECT_GT(length, 300);
    // The models face backwards: heading 0 puts the barrel at -z, a quarter turn at -x.
    const struct {
      int32_t heading;
      Vec3i want;
    } cases[] = {{0, {1000, -200 + rise, 3000 - length}}, {1024, {1000 - length, -200 + rise, 3000}}};
    for (const auto& c : cases) {
      defence->heading = c.heading;
      defence->turretAngle = defence->pitchOffset = 0;
      Vec3i muzzle;
      ASSERT_TRUE(BaseDefenceMuzzleFromJoints(*defence, &muzzle));
      EXPECT_NEAR(muzzle.x, c.want.x, 2) << c.heading;
      EXPECT_NEAR(muzzle.y, c.want.y, 2) << c.heading;
      EXPECT_NEAR(muzzle.z, c.want.z, 2) << c.heading;
    }
    // Its tick takes the muzzle from the joints: a barrel's length out from the position.
    defence->Tick();
    // Measured in the ground plane only, so the result does not depend on which way the defence
    // faces.
    const double out = std::hypot(double(defence->muzzle.x - defence->position.x),
                                  double(defence->muzzle.z - defence->position.z));
    EXPECT_NEAR(out, length, 3);
  }
}

}  // namespace
