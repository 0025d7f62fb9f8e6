/*
 * Checks how a walker's weapon list is chosen from two flag words, distance, sight, power and
 * target kind, and what is then done with the list. Choose fills the entries; Elevation, Find,
 * MarkUsable, FirstUsable and Report work on them afterwards. The power and range thresholds are
 * derived from the global Values, so RecomputeThresholds has to follow a change to those.
 * Modifiers and modules are switched by messages to the walker's handle, which a recording
 * receiver collects for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ai_test_support.h"
#include "config_test_support.h"
#include "game/ai/weapon_use.h"
#include "game/config/game_values.h"
#include "game/object/message_codes.h"
#include "inc/kinds/kind_names.h"
#include "test_support.h"

namespace {

using aitest::AiFixture;
using aitest::Receiver;
using testsupport::TempDir;
using testsupport::WriteFile;

// Keeps the list order, so comparing the result checks the order of the weapons as well as their
// presence.
std::vector<int32_t> KindsOf(const WeaponUse& use) {
  std::vector<int32_t> kinds;
  for (int i = 0; i < use.count(); ++i) kinds.push_back(use.entry(i).kind);
  return kinds;
}

class WeaponUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values and the thresholds are global, so they are reset before and after each test;
    // otherwise one test's numbers would carry over into the next.
    Values = GameValues();
    WeaponUse::RecomputeThresholds();
  }
  void TearDown() override {
    Values = GameValues();
    WeaponUse::RecomputeThresholds();
  }
};

TEST_F(WeaponUseTest, ThresholdsComeFromTheValuesFile) {
  TempDir dir(true);
  WriteFile("VALUES.CFG",
            "mass_base 10\nmass_v 100\nmass_time 50\ntrocket_v 10\ntrocket_time 20\n");
  configtest::LogCurrentDirectory();
  ASSERT_TRUE(LoadGameValues(true));
  WeaponUse::RecomputeThresholds();
  // Minimum power is 4 x mass_base = 4 x 10 = 40, range is mass_v x mass_time = 100 x 50 = 5000,
  // and the extended range is twice that.
  const WeaponThreshold* mass = WeaponUse::ThresholdOf(E_MASS);
  ASSERT_NE(mass, nullptr);
  EXPECT_EQ(mass->minimumPower, 40);
  EXPECT_EQ(mass->range, 5000);
  EXPECT_EQ(mass->extendedRange, 10000);
  const WeaponThreshold* rocket = WeaponUse::ThresholdOf(E_TROCKET);
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(rocket->minimumPower, 0);  // rockets have no power minimum
  EXPECT_EQ(rocket->range, 200);
  EXPECT_EQ(rocket->extendedRange, 200);  // nor an extended range
  // The default gun keeps the defaults: 4 x 50 power, 512 x 75 range.
  EXPECT_EQ(WeaponUse::ThresholdOf(E_BULLET)->minimumPower, 200);
  EXPECT_EQ(WeaponUse::ThresholdOf(E_BULLET)->range, 38400);
  // A cluster has no threshold entry, so callers must be ready for null.
  EXPECT_EQ(WeaponUse::ThresholdOf(E_CLUSTER), nullptr);
  LoadGameValues(true);
}

// Lobbed weapons are listed by distance band and carry an elevation; direct weapons and the gun
// need power and range and keep elevation 0. Band ends are inclusive, as the cluster shows at
// 36000 and 39000, but the gun is already out at exactly 38400.
TEST_F(WeaponUseTest, ChooseListsTheWeaponsOfTheBand) {
  constexpr uint32_t kAll = 0x1FFF;
  struct Case {
    const char* name;
    uint32_t word1, word2;
    int32_t distance;
    bool seen;
    int32_t power, targetKind;
    std::vector<int32_t> kinds;
    std::vector<int32_t> elevations;
  };
  // In the power row 359 is too little for the mass weapon but enough for the gun's 200. In the
  // extended row the flag brings in the proton and also the gun, at 50000 well past its normal
  // 38400. In the last row six entries fill the list, so the gun, which otherwise comes last, is
  // left out; the grenade's 700 is (12000 - 999) x 796 / 12501, rounded down.
  const Case cases[] = {
      {"cluster at 36000", kWeaponBitCluster, 0, 36000, true, 0, E_QUARNPOD, {E_CLUSTER}, {341}},
      {"cluster band is open below", kWeaponBitCluster, 0, 35999, true, 0, E_QUARNPOD, {}, {}},
      {"cluster band is closed above", kWeaponBitCluster, 0, 39000, true, 0, E_QUARNPOD,
       {E_CLUSTER}, {341}},
      {"mortar elevation", kWeaponBitMortar, 0, 51350, true, 0, E_QUARNPOD, {E_MORTAR}, {398}},
      {"unseen walker: lobbed and the gun only", kWeaponBitMortar | kWeaponBitMass, 0, 33000,
       false, 1000, E_QUARNPOD, {E_MORTAR, E_BULLET}, {6, 0}},
      {"seen walker: direct weapons too", kWeaponBitMortar | kWeaponBitMass, 0, 33000, true,
       1000, E_QUARNPOD, {E_MORTAR, E_MASS, E_BULLET}, {6, 0, 0}},
      {"direct weapon needs its power", kWeaponBitMass, 0, 20000, true, 359, E_QUARNPOD,
       {E_BULLET}, {0}},
      {"gun out of range", 0, 0, 38400, true, 1000, E_QUARNPOD, {}, {}},
      {"other kind unseen: nothing", kAll, 0, 20000, false, 5000, 50, {}, {}},
      {"other kind seen: the gun only", kAll, 0, 20000, true, 5000, 50, {E_BULLET}, {0}},
      {"proton needs extended range", kWeaponBitProton, 0, 50000, true, 1000, E_QUARNPOD, {}, {}},
      {"proton with extended range", kWeaponBitProton, kWeaponExtendedRange, 50000, true, 1000,
       E_QUARNPOD, {E_PROTON, E_BULLET}, {0, 0}},
      {"seventh weapon dropped", kAll, 0, 12000, true, 5000, E_QUARNPOD,
       {E_CMORTAR, E_MMORTAR, E_GRENADE1, E_PROTON, E_TROCKET, E_ROCKEYE}, {0, 0, 700, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeaponUse use;
    use.flags1 = c.word1;
    use.flags2 = c.word2;
    EXPECT_EQ(use.Choose(c.distance, c.seen, c.power, c.targetKind),
              static_cast<int>(c.kinds.size()));
    EXPECT_EQ(KindsOf(use), c.kinds);
    // Has to stop the test on a mismatch, because the loop below indexes c.elevations by the entry
    // count.
    ASSERT_EQ(use.count(), static_cast<int>(c.elevations.size()));
    for (int i = 0; i < use.count(); ++i) {
      EXPECT_EQ(use.entry(i).elevation, c.elevations[i]) << i;
      EXPECT_EQ(use.entry(i).seen, c.seen);
      EXPECT_EQ(use.entry(i).distance, c.distance);
    }
  }
}

TEST_F(WeaponUseTest, ElevationOutsideTheBandMakesTheEntryUnusable) {
  WeaponUse use;
  use.flags1 = kWeaponBitGrenade;
  // With power 0 the gun does not qualify, which leaves the grenade as the only entry.
  ASSERT_EQ(use.Choose(1000, true, 0, E_QUARNPOD), 1);
  WeaponEntry& grenade = use.entry(0);
  EXPECT_EQ(grenade.elevation, 0);  // (1000 - 999) x 796 / 12501
  // Set by hand so that the failing call below has something to clear.
  grenade.usable = true;
  // 13500 is the last distance in the band: (13500 - 999) x 796 / 12501 = 796. One more, or 998 at
  // the near end, is refused.
  EXPECT_TRUE(use.Elevation(grenade, 13500));
  EXPECT_EQ(grenade.elevation, 796);
  EXPECT_TRUE(grenade.usable);
  EXPECT_FALSE(use.Elevation(grenade, 13501));
  EXPECT_FALSE(grenade.usable);
  EXPECT_FALSE(use.Elevation(grenade, 998));
}

// Several kinds lead to one listed weapon, but not by plain ranges: 109 lies between 108 and 110,
// which give 105, yet it gives 125.
TEST_F(WeaponUseTest, FindFoldsFlashKindsOntoTheirWeapon) {
  WeaponUse use;
  use.flags1 = kWeaponBitGrenade | kWeaponBitRoller | kWeaponBitPulse;
  ASSERT_EQ(use.Choose(10000, true, 5000, E_QUARNPOD), 4);  // grenade, roller, pulse, gun
  // A found value of 0 stands for a null result from Find.
  const struct {
    int32_t asked, found;
  } cases[] = {{105, 105}, {106, 105}, {107, 105}, {108, 105}, {110, 105}, {109, 125},
               {125, 125}, {117, 117}, {118, 117}, {120, 117}, {121, 121}, {122, 121},
               {124, 121}, {111, 0},   {126, 0},   {116, 0}};
  for (const auto& c : cases) {
    const WeaponEntry* e = use.Find(c.asked);
    EXPECT_EQ(e ? e->kind : 0, c.found) << c.asked;
  }
}

TEST_F(WeaponUseTest, MarkUsableSetsAnUnseenEntryWithAllUnseenOnes) {
  WeaponUse use;
  use.flags1 = kWeaponBitMortar;
  ASSERT_EQ(use.Choose(40000, false, 0, E_QUARNPOD), 1);
  use.entry(0).seen = false;
  // Choose alone makes nothing usable, so there is no first usable entry yet.
  EXPECT_EQ(use.FirstUsable(), nullptr);
  use.MarkUsable(use.entry(0), true);
  EXPECT_EQ(use.FirstUsable(), &use.entry(0));

  WeaponUse seen;
  seen.flags1 = kWeaponBitMass;
  ASSERT_EQ(seen.Choose(20000, true, 1000, E_QUARNPOD), 2);  // mass, gun
  // In a seen list only the marked entry changes: mass, ahead of it, stays unusable and
  // FirstUsable passes over it to the gun.
  seen.MarkUsable(seen.entry(1), true);
  EXPECT_FALSE(seen.entry(0).usable);
  EXPECT_EQ(seen.FirstUsable(), &seen.entry(1));
}

// The distance is how far the shot misses by; 6800 and 6830 lie on either side of the limit near
// 6814.
TEST_F(WeaponUseTest, NearMissesOfExplosivesCountWithinTheSplash) {
  WeaponEntry mortar;
  mortar.kind = E_MORTAR;  // 5800 damage, blast radius 20000: splash above 300 to about 6814
  EXPECT_TRUE(WeaponUse::InRange(mortar, 0));
  EXPECT_TRUE(WeaponUse::InRange(mortar, 6800));
  EXPECT_FALSE(WeaponUse::InRange(mortar, 6830));
  // Even a miss distance of 0, accepted above, is now refused; a negative radius is treated the
  // same way. TearDown restores the value.
  Values.blast_radius = 0;  // no splash rather than a division by zero
  EXPECT_FALSE(WeaponUse::InRange(mortar, 0));
  Values.blast_radius = -5;
  EXPECT_FALSE(WeaponUse::InRange(mortar, 0));
}

class WeaponModifiersTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    // Set before GiveHandle, which registers the handle under this id.
    walker.id = 7;
    GiveHandle(walker, got);
  }
  // Picks out the enabling messages in sending order as pairs of word 1 and word 2 bits, leaving
  // out the disabling one.
  std::vector<std::pair<intptr_t, intptr_t>> Enabled() const {
    std::vector<std::pair<intptr_t, intptr_t>> out;
    for (const ObjectMessage& m : got.got) {
      if (m.code == MSG_ENABLEMODIFIERS) out.push_back({m.arg(1), m.arg(2)});
    }
    return out;
  }
  aitest::FakeObject walker;
  Receiver got;
};

TEST_F(WeaponModifiersTest, ModifierChoiceFollowsDistanceAndOfferedBits) {
  using Pairs = std::vector<std::pair<intptr_t, intptr_t>>;
  struct Case {
    const char* name;
    uint32_t word1;
    int32_t distance, power, minimum;
    Pairs enabled;
  };
  // Near ends below 10000: 9999 takes a close bit, 10000 a far one. Close bits go 0x20000, then
  // 0x10000, with 0x80000 as a fallback; far bits go 0x200000, then 0x100000. A power modifier
  // needs a minimum above 0 and below the power, so 360 against 360 sends none. The overcharge bit
  // 0x1000000 is sent first, only when near and with power left, and does not need a minimum.
  const Case cases[] = {
      {"near: overcharge and the first close bit", 0x1000000 | 0x10000 | 0x40000, 5000, 900,
       360, {{0x1000000, 0}, {0x10000, 0}}},
      {"near prefers 0x20000", 0x20000 | 0x10000, 9999, 900, 360, {{0x20000, 0}}},
      {"near falls to 0x80000", 0x80000, 100, 900, 360, {{0x80000, 0}}},
      {"far prefers 0x200000", 0x200000 | 0x100000 | 0x1000000, 10000, 900, 360,
       {{0x200000, 0}}},
      {"far falls to 0x100000", 0x100000 | 0x20000, 12000, 900, 360, {{0x100000, 0}}},
      {"no power minimum: no power modifier", 0x20000 | 0x1000000, 5000, 900, 0,
       {{0x1000000, 0}}},
      {"minimum not below the power", 0x20000, 5000, 360, 360, {}},
      {"no power: no overcharge", 0x1000000, 5000, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The receiver is shared by all cases, so messages from the previous one must go first.
    got.got.clear();
    WeaponUse use;
    use.flags1 = c.word1;
    WeaponEntry e;
    e.kind = E_MASS;
    e.distance = c.distance;
    e.power = c.power;
    e.minimum = c.minimum;
    use.EnableModifiers(e, walker.handle);
    ASSERT_FALSE(got.got.empty());
    // One disabling message goes ahead of the enabling ones, with -1, every bit set, in both
    // words.
    EXPECT_EQ(got.got[0].code, MSG_DISABLEMODIFIERS);
    EXPECT_EQ(got.got[0].arg(1), -1);
    EXPECT_EQ(got.got[0].arg(2), -1);
    EXPECT_EQ(Enabled(), c.enabled);
  }
}

TEST_F(WeaponModifiersTest, LongRangeAndDefensiveModules) {
  using Pairs = std::vector<std::pair<intptr_t, intptr_t>>;
  WeaponUse use;
  use.EnableLongRange(walker.handle);
  // Without the 0x800 bit in word 2 no message is sent at all; with it, the same bit (2048) is
  // enabled.
  EXPECT_TRUE(got.got.empty());
  use.flags2 = 0x800;
  use.EnableLongRange(walker.handle);
  EXPECT_EQ(Enabled(), (Pairs{{0, 2048}}));

  struct Case {
    const char* name;
    uint32_t word1, word2;
    int32_t nearest, shield, hull;
    Pairs enabled;
  };
  // Shield below 2000 or hull below 1000 is enough to enable bit 0x40 (64), provided word 2 offers
  // it; 2000 and 1000 themselves count as healthy. A walker counts as close below 2000. Pulse then
  // wins over roller and sends one message, while roller with bit 0x4 sends two, whose order is
  // checked too.
  const Case cases[] = {
      {"low shield", 0, 0x40, 5000, 1999, 5000, {{0, 64}}},
      {"low hull", 0, 0x40, 5000, 5000, 999, {{0, 64}}},
      {"healthy", 0, 0x40, 5000, 2000, 1000, {}},
      {"low but no module", 0, 0, 5000, 0, 0, {}},
      {"close walker with pulse", kWeaponBitPulse | kWeaponBitRoller, 0x4, 1999, 5000, 5000,
       {{0, 512}}},
      {"close walker with roller and word-2 bit", kWeaponBitRoller, 0x4, 100, 5000, 5000,
       {{0, 1064}, {0, 1060}}},
      {"walker not close", kWeaponBitPulse, 0, 2000, 5000, 5000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.got.clear();
    use.flags1 = c.word1;
    use.flags2 = c.word2;
    use.DefensiveModules(walker.handle, c.nearest, c.shield, c.hull);
    EXPECT_EQ(Enabled(), c.enabled);
  }
}

TEST_F(WeaponUseTest, ReportNamesEachEntryAndItsFlags) {
  WeaponUse use;
  use.flags1 = kWeaponBitCluster;
  ASSERT_EQ(use.Choose(36000, true, 0, E_QUARNPOD), 1);
  // Set by hand, since Choose does not do it and the "Validated" line expected below speaks of a
  // usable entry.
  use.entry(0).usable = true;
  const std::string report = use.Report();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // report begins with the heading.
  EXPECT_EQ(report.rfind("=== WEAPON REPORT ====\n", 0), 0u);
  EXPECT_NE(report.find("pitch: 341 range: 36000"), std::string::npos);
  EXPECT_NE(report.find("Visual confirmation.\n"), std::string::npos);
  EXPECT_NE(report.find("Treated as explosive weapon.\n"), std::string::npos);
  EXPECT_NE(report.find("Validated as weapon we *can* shoot.\n"), std::string::npos);
}

}  // namespace
