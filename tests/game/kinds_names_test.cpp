/*
 * Checks the tables that tie a kind number to its names, description, ordering data and status
 * text. Most tests loop over a small array of cases, each pairing an input with the result
 * expected. Kind numbers run from 0 to 212 and serve as the shared key: the same number leads to
 * an enumeration name, a description and an availability flag. ModuleInfo draws on these together
 * with the global Values, so its tests run in a fixture that sets and restores that global state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/config/game_values.h"
#include "game/kinds/kind_descriptions.h"
#include "game/kinds/module_info.h"
#include "game/kinds/status_flag_names.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"

namespace {

TEST(KindNamesTest, LookupsBothWays) {
  struct Case { int32_t kind; const char* name; };
  const Case cases[] = {
      {0, "NULLTYPE"}, {1, "E_MODULE"}, {19, "E_QUARNPOD"}, {20, "E_TOWER"}, {35, "E_DEF_HAGAUSS"},
      {36, "M_NONE"}, {37, "M_RAPIDFIRE"}, {103, "M_FLARES"}, {104, "M_LASTMODULE"},
      {105, "E_BULLET"}, {135, "E_WAYPOINT"}, {165, "E_FLARE"}, {182, "L_TOWER1"},
      {186, "T_HITWALL"}, {192, "E_POD_MK1"}, {199, "E_EJECTSEAT"},
      {211, "E_ELEVATOR_LLIBBASB"}, {212, "E_LASTENTRY"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(KindToName(c.kind), c.name);
    EXPECT_EQ(NameToKind(c.name), c.kind);
  }
  // Every name maps back to its own value: the table has no duplicates.
  for (int32_t k = 0; k < kKindCount; ++k) EXPECT_EQ(NameToKind(KindNames[k]), k) << k;
  // A miss is reported as NULLTYPE, which is also the answer for the name "NULLTYPE", so the
  // result alone cannot tell the two apart.
  EXPECT_EQ(NameToKind("e_tower"), NULLTYPE);  // letter case counts
  // The whole string has to match; a trailing space is not trimmed.
  EXPECT_EQ(NameToKind("E_TOWER "), NULLTYPE);
  EXPECT_EQ(NameToKind(""), NULLTYPE);
  EXPECT_EQ(NameToKind(nullptr), NULLTYPE);
  // 213 is the first number past E_LASTENTRY (212). Out of range gives an empty string, not null.
  EXPECT_STREQ(KindToName(213), "");
  EXPECT_STREQ(KindToName(-1), "");
}

// A display name is taken from the description first, then from the fixed names, and last from the
// enumeration name.
TEST(KindNamesTest, DisplayNames) {
  struct Case { int32_t kind; const char* name; };
  const Case cases[] = {
      {41, "Stealth"},            // from the description
      {19, "Quarnpod"},           // fixed name, no description
      {135, "E_WAYPOINT"},        // neither: the enumeration name
      {1, "Module"}, {14, "Outpost"},
      {3, "HoverTank"},           // the description wins over the fixed "Hovertank"
      {200, "HandOfGod"},
      {54, "Point Defense Laser*"},
      {0, "NULLTYPE"},
  };
  for (const Case& c : cases) EXPECT_STREQ(KindName(c.kind), c.name) << c.kind;
}

TEST(KindDescriptionsTest, TableShape) {
  std::set<int32_t> kinds;
  for (const KindDescription& d : KindDescriptions) {
    EXPECT_TRUE(kinds.insert(d.kind).second) << "duplicate kind " << d.kind;
    // Comparing addresses shows that the lookup returns the table's own entry; this can hold for
    // every entry only while kinds are unique.
    EXPECT_EQ(FindKindDescription(d.kind), &d);
    EXPECT_TRUE(d.kind > 0 && d.kind < kKindCount);
    // An artifact names no count or weight value, which is why M_HYPERSPEED below ends up with
    // count 0 and the default weight 2.
    EXPECT_FALSE(d.artifact && (d.count || d.weight)) << d.kind;
  }
  // All orderable modules but the bounds have a description.
  for (int32_t k = kFirstOrderableModule; k <= kLastOrderableModule; ++k)
    EXPECT_NE(FindKindDescription(k), nullptr) << k;
  EXPECT_EQ(FindKindDescription(M_NONE), nullptr);
  EXPECT_EQ(FindKindDescription(E_QUARNPOD), nullptr);
  EXPECT_EQ(FindKindDescription(-5), nullptr);
}

// The text search ignores case, spaces and punctuation: "TRI SHOT" and "tri-shot" both find
// M_TRISHOT, and the asterisk in "Point Defense Laser*" need not be typed. A miss gives -1 here,
// not NULLTYPE.
TEST(KindDescriptionsTest, NameSearchAndFlags) {
  struct Case { const char* text; int32_t kind; };
  const Case cases[] = {
      {"Stealth", M_STEALTH}, {"stealth", M_STEALTH}, {"TRI SHOT", M_TRISHOT},
      {"tri-shot", M_TRISHOT}, {"Point Defense Laser", M_POINTDEFENSE},
      {"QuarnPod MK.3", E_POD_MK3}, {"quarnpodmk3", E_POD_MK3},
      {"Leech Tower", E_LEECHTOWER},   // shared text: the earlier entry
      {"Shielded Tower", E_SHIELDTOWER},
      {"Nothing Like It", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindKindDescriptionByName(c.text), c.kind) << c.text;

  EXPECT_TRUE(IsWeaponModule(M_GAUSS));
  EXPECT_TRUE(IsWeaponModule(M_RAPIDFIRE));
  EXPECT_FALSE(IsWeaponModule(M_REPAIR));
  // A kind without a description is simply not a weapon.
  EXPECT_FALSE(IsWeaponModule(E_QUARNPOD));

  struct Drop { int32_t kind, marker; };
  const Drop drops[] = {{E_HTANK, E_MARKER3}, {E_BASED, E_MARKER3}, {E_AIRD, E_MARKER3},
                        {E_TOWER, E_MARKER2}, {E_SHIELDTOWER, E_MARKER2},
                        {E_HTANK2, E_MARKER1}, {M_GAUSS, E_MARKER1}, {E_RAVEN, E_MARKER1}};
  // Variants are not grouped with their base kind: E_HTANK drops E_MARKER3 but E_HTANK2 drops
  // E_MARKER1.
  for (const Drop& d : drops) EXPECT_EQ(DropMarkerKind(d.kind), d.marker) << d.kind;

  // A fixed seed makes the draws repeatable. If spread evenly, 2000 draws give each of the 25
  // kinds about 80 hits, so a missing kind points to the selection and not to chance.
  quarn::srand(1);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(RandomModuleKind());
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_FALSE(seen.count(M_BOMB));
}

class ModuleInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values is global, so the whole struct is saved here and put back in TearDown; otherwise
    // these numbers would leak into later tests.
    saved_ = Values;
    SetModuleAvailability(0);
    // Cost, weight and default weight all differ, so a mix-up between the fields shows in the
    // results.
    Values.C_STEALTH = 333;
    Values.W_STEALTH = 7;
    Values.W_DEFAULT = 2;
    Values.C_ROCKEYE = 50;
    Values.rockeyes_per = 30;
  }
  void TearDown() override {
    Values = saved_;
    SetModuleAvailability(0);
  }
  GameValues saved_;
};

TEST_F(ModuleInfoTest, FillFromDescriptionsAndValues) {
  struct Case {
    int32_t kind; int32_t count; const char* text; int cost, n, weight; bool artifact, orderable;
  };
  const Case cases[] = {
      {M_STEALTH, 0, "Stealth", 333, 0, 7, false, true},
      {M_ROCKEYE, 0, "Rockeye", 50, 30, 30, false, true},
      {M_FLARES, 0, "Flares", 50, 30, 30, false, true},      // shares the rockeye values
      {M_RAPIDFIRE, 0, "Rapidfire", 10, 0, 2, false, false}, // never orderable
      {M_POINTDEFENSE, 0, "Point Defense Laser*", 10, 0, 2, false, false},
      {M_HYPERSPEED, 0, "Hyper Speed", 10, 0, 2, true, true},
      {M_RETRIBUTION, 0, "Retribution", 0, 0, 2, false, true},  // names no values
      {E_QUARNPOD, 0, "E_QUARNPOD", 0, 0, 2, false, true},      // no entry: enumeration name
      {NULLTYPE, 0, nullptr, 0, 0, 2, false, false},
  };
  for (const Case& c : cases) {
    ModuleInfo info(c.kind);
    EXPECT_EQ(info.kind, c.kind);
    // NULLTYPE leaves text null, although KindName gives "NULLTYPE" for it, so code that reads
    // text has to allow for null.
    if (c.text) {
      EXPECT_STREQ(info.text, c.text);
    } else {
      EXPECT_EQ(info.text, nullptr);
    }
    EXPECT_EQ(info.cost, c.cost) << c.kind;
    EXPECT_EQ(info.count, c.n) << c.kind;
    EXPECT_EQ(info.weight, c.weight) << c.kind;
    EXPECT_EQ(info.artifact != 0, c.artifact) << c.kind;
    EXPECT_EQ(info.orderable != 0, c.orderable) << c.kind;
    EXPECT_EQ(info.active, 0);
    EXPECT_EQ(info.bayWord, 0);
  }
  ModuleInfo info;
  // The count of 4 replaces the 30 from rockeyes_per; passing 0, as in the cases above, selects
  // the configured value.
  EXPECT_TRUE(info.Fill(M_ROCKEYE, 4, 1));  // a given count wins over the value
  EXPECT_EQ(info.count, 4);
  EXPECT_EQ(info.active, 1);
  EXPECT_FALSE(info.Fill(E_WAYPOINT, 0, 0));
}

TEST_F(ModuleInfoTest, AvailabilityGatesOrdering) {
  EXPECT_TRUE(ModuleInfo(M_GAUSS).orderable);
  SetModuleAvailability(1);  // restricted network play: modules 37..103 off
  EXPECT_FALSE(ModuleInfo(M_GAUSS).orderable);
  EXPECT_TRUE(ModuleInfo(E_HTANK).orderable);
  // A single flag can be switched back on after the mode has cleared the range. orderable is
  // worked out when a ModuleInfo is filled, hence a new object for each check.
  SetModuleAvailable(M_GAUSS, 1);
  EXPECT_TRUE(ModuleInfo(M_GAUSS).orderable);
  // Every kind has a flag, the last one included; kinds outside the table are refused by index.
  static_assert(kModuleKindCount == kKindCount);
  SetModuleAvailable(E_LASTENTRY, 1);
  EXPECT_TRUE(IsModuleAvailable(E_LASTENTRY));
  SetModuleAvailable(-1, 1);
  SetModuleAvailable(100000, 1);
  EXPECT_FALSE(IsModuleAvailable(-1));
  EXPECT_FALSE(IsModuleAvailable(100000));
}

// Names come out in a fixed order that does not follow bit value: 0x80000000 is written before 0x2
// and 0x100. Each name brings its own " : ", so the text also ends with one.
TEST(StatusFlagNamesTest, FixedOrder) {
  struct Case { uint32_t flags; const char* text; };
  const Case cases[] = {
      {0, ""},
      {0x1, "Standing up : "},
      {0x80000000u | 0x2, " S_LONGSHOT :  S_RECON : "},  // recon comes before lob
      {0x100 | 0x80000000u, " S_RECON :  S_LOB : "},
      {0x30000000, " S_AUTOREPAIR :  S_DESCRAMBLER : "},
      {0x4, ""},  // unnamed bits give nothing
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(StatusFlagNames(c.flags)), c.text) << c.flags;
}

}  // namespace
