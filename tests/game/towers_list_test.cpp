// The tower list: the pool of 128, the build delay, power per point and per team, towers near
// a point, the services and their exact radius, and the change marks.
#include "game/towers/tower_list.h"

#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/events/timed_events.h"
#include "game/transport/transport_manager.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "tests/game/world_test_support.h"

namespace {

// Saves the clock and the whole set of game values, so a test may change either freely. Global
// state the fixture does not save, such as Multiplayer, has to be put back by the test itself.
class TowerListTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedClock_ = GameClock;
    savedValues_ = Values;
    GameClock = 1000;
    CreateTimedEventList();
  }
  void TearDown() override {
    FreeTransportList();
    FreeTimedEventList();
    GameClock = savedClock_;
    Values = savedValues_;
    WorldTest::TearDown();
  }
  // Lets the build delay of every listed tower pass.
  static void PassBuildDelay() {
    // Time moves only when a test moves it. The clock must be advanced before the events run, or
    // the delay events are not yet due.
    GameClock += Values.tower_time * 120;
    RunTimedEvents();
  }
  // Packs the type into the top two bits and the team into the low ones: type 3 of team 1 is
  // 0xC0000001. The shift is done unsigned because types 2 and 3 reach the sign bit. The team is
  // not masked, so it must be small and not negative. A plain 0 in the tests below means type 0 of
  // team 0.
  static int32_t Flags(int32_t type, int32_t team) {
    return static_cast<int32_t>((static_cast<uint32_t>(type) << 30) | static_cast<uint32_t>(team));
  }

  int savedClock_ = 0;
  GameValues savedValues_;
};

TEST_F(TowerListTest, The129thTowerIsNotListedAndGivesNoPower) {
  // The listed towers start 1000000 away from the probe point at the origin, so anything found
  // nearer could only be the 129th.
  for (int32_t i = 0; i < kTowerListCapacity; ++i) AddTower(1000 + i, 1000000 + i * 50000, 0, 0);
  // Index 4 is the count over all teams; 0 to 3 are the single teams.
  EXPECT_EQ(TowerCount(4), 128);
  AddTower(5000, 0, 0, 0);  // the 129th, at the probe point
  EXPECT_EQ(TowerCount(4), 128);
  EXPECT_EQ(TowerCount(0), 128);
  PassBuildDelay();
  EXPECT_EQ(TowerPowerAt(0, 0, 0, 0, false), 0);
  EXPECT_FALSE(AnyTowerWithin(0, 0, 1000000));
  RemoveTower(5000);  // unknown: only the log line
  EXPECT_EQ(TowerCount(4), 128);
}

TEST_F(TowerListTest, BuildDelayKeepsPowerAndServicesButCountsAtOnce) {
  AddTower(77, 0, 0, Flags(TT_NORMAL, 1));
  EXPECT_EQ(TowerCount(1), 1);
  EXPECT_EQ(TowerCount(4), 1);
  EXPECT_TRUE(AnyTowerWithin(10, 10, 1000));
  EXPECT_TRUE(IsTowerWithin(1, Vec3i{100, 0, 100}, 1000));
  EXPECT_EQ(CountTowersWithin(1, Vec3i{100, 0, 100}, 1000), 1);
  EXPECT_FALSE(IsTowerWithin(2, Vec3i{100, 0, 100}, 1000));
  EXPECT_EQ(TowerPowerAt(1000, 0, 1, 0, false), 0);
  EXPECT_EQ(TowerService(3, 0, 0, 1), 0);
  // Stops one tick short of the delay, which pins its lower edge.
  GameClock += Values.tower_time * 120 - 1;
  RunTimedEvents();
  EXPECT_EQ(TowerPowerAt(1000, 0, 1, 0, false), 0) << "one tick early";
  PassBuildDelay();
  const int64_t expected = TowerPowerContribution(Vec3i{0, 0, 0}, TT_NORMAL, 1, Vec3i{1000, 0, 0}, 1, 0);
  // Zero is also the answer during the delay, so the comparison below proves something only if the
  // expected power is positive.
  ASSERT_GT(expected, 0);
  EXPECT_EQ(TowerPowerAt(1000, 0, 1, 0, false), expected);
  EXPECT_EQ(TowerService(3, 0, 0, 1), 1);
  EXPECT_EQ(TakeTowerChangeFlag(1), 1);
  EXPECT_EQ(TakeTowerChangeFlag(1), 0) << "the read clears the mark";
}

TEST_F(TowerListTest, BasePowerOnlyInSinglePlayerAndOnlyWhenAsked) {
  const int savedMultiplayer = Multiplayer;
  Multiplayer = 0;
  // No tower is listed, so the result is the base power alone.
  EXPECT_EQ(TowerPowerAt(0, 0, 0, 0, true), Values.postive_power);
  EXPECT_EQ(TowerPowerAt(0, 0, 0, 0, false), 0);
  Multiplayer = 1;
  EXPECT_EQ(TowerPowerAt(0, 0, 0, 0, true), 0);
  Multiplayer = savedMultiplayer;
}

TEST_F(TowerListTest, TeamPowerNeverExceeds100) {
  for (int32_t i = 0; i < 20; ++i) AddTower(100 + i, i * 10, 0, Flags(TT_MEGA, 2));
  AddTower(200, 5000, 5000, Flags(TT_NORMAL, 3));
  PassBuildDelay();
  // The -1 entries show that every team's value is written, including the zeros of teams without
  // towers.
  int32_t out[kTowerTeams] = {-1, -1, -1, -1};
  TeamPowerAt(0, 0, out);
  EXPECT_EQ(out[2], 100);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_GE(out[3], 0);
  EXPECT_LE(out[3], 100);
  const int64_t far = TowerPowerContribution(Vec3i{5000, 0, 5000}, TT_NORMAL, 3, Vec3i{}, 3, 0);
  // Raw power is capped at 1000 and then divided by 10: 730 would give 73, and 1500 would give
  // 100.
  EXPECT_EQ(out[3], static_cast<int32_t>(std::min<int64_t>(far, 1000) / 10));
}

TEST_F(TowerListTest, ServicesReachOnlyTowersStrictlyInsideTheRadius) {
  struct Case {
    int32_t service;
    int32_t radius;  // the game value
  };
  const Case cases[] = {{0, Values.leechize_radius}, {1, Values.megaize_radius},
                        {2, Values.harden_radius},   {3, Values.repair_radius},
                        {5, Values.shieldize_radius}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    // The game value counts in units of 28 world units. A value of 100 gives 2800: a tower at 2800
    // is missed and one at 2799 is reached, hence the single tower expected below.
    const int32_t r = c.radius * 28;
    AddTower(1, r, 0, 0);      // exactly at the radius
    AddTower(2, r - 1, 0, 0);  // just inside
    PassBuildDelay();
    EXPECT_EQ(TowerService(c.service, 0, 0, 0), 1);
    EXPECT_EQ(TowerService(c.service, 0, 0, 1), 0) << "another team's towers";
    // Both must go before the next round, whose radius may be larger and would then count them
    // too.
    RemoveTower(1);
    RemoveTower(2);
  }
  AddTower(3, 0, 0, 0);
  PassBuildDelay();
  // A finished tower of the right team stands on the spot, so the 0 comes from the service number
  // and not from a lack of targets.
  for (int32_t service : {4, 6, -1, 100}) EXPECT_EQ(TowerService(service, 0, 0, 0), 0) << service;
}

TEST_F(TowerListTest, LeechAndMegaServicesSkipTowersTheyCannotChange) {
  AddTower(1, 0, 0, Flags(TT_LEECH, 0));
  AddTower(2, 10, 0, Flags(TT_MEGA, 0));
  AddTower(3, 20, 0, Flags(TT_SHIELD, 0));
  AddTower(4, 30, 0, Flags(TT_NORMAL, 0));
  PassBuildDelay();
  EXPECT_EQ(TowerService(0, 0, 0, 0), 3) << "leechize skips leech towers";
  // The normal tower is still counted here after the leech service took it, so a service call does
  // not change the listed type at once.
  EXPECT_EQ(TowerService(1, 0, 0, 0), 1) << "megaize only takes normal towers";
  EXPECT_EQ(TowerService(2, 0, 0, 0), 4);
}

TEST_F(TowerListTest, ALeechTowerMarksEveryTeamOtherTowersTheirOwn) {
  AddTower(1, 0, 0, Flags(TT_NORMAL, 2));
  PassBuildDelay();
  EXPECT_EQ(TakeTowerChangeFlag(0) + TakeTowerChangeFlag(1) + TakeTowerChangeFlag(3), 0);
  // Reading the mark clears it, so the marks seen after the update come from the update alone.
  EXPECT_EQ(TakeTowerChangeFlag(2), 1);
  UpdateTower(1, 0, 0, Flags(TT_LEECH, 2));
  for (int32_t t = 0; t < kTowerTeams; ++t) EXPECT_EQ(TakeTowerChangeFlag(t), 1) << t;
  RemoveTower(1);
  EXPECT_EQ(TowerCount(2), 0);
  EXPECT_EQ(TowerCount(4), 0);
}

TEST_F(TowerListTest, ShieldReserveGrowsOnlyOnShieldTowers) {
  Values.tower_shield = 5000;
  Values.tower_regen = 10;
  AddTower(1, 0, 0, Flags(TT_SHIELD, 0));
  AddTower(2, 0, 0, Flags(TT_NORMAL, 0));
  TowerList& list = *TheTowerList();
  // 4995 + 10 would be 5005, so the reserve has to stop at tower_shield. No build delay is passed
  // here: the reserve grows on a tower that is still waiting.
  list.Find(1)->shieldReserve = 4995;
  list.Find(2)->shieldReserve = 100;
  RegenerateTowerShields();
  EXPECT_EQ(list.Find(1)->shieldReserve, 5000);
  EXPECT_EQ(list.Find(2)->shieldReserve, 100);
}

}  // namespace
