/*
 * Checks the bit masks that describe what a search looks for: one group of bits for the object's
 * kind, another for its team. The first tests pin how kinds and teams turn into bits and how a
 * mask is printed. The last one combines them: an object matches when the mask holds both its kind
 * bit and its team bit.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ai_test_support.h"
#include "game/ai/search_flags.h"
#include "inc/kinds/kind_names.h"

namespace {

using aitest::FakeObject;

TEST(AiSearchFlags, KindSearchFlagOverEveryKind) {
  // Every kind that has a bit; all others (and values outside the kind range) have none.
  const std::map<int32_t, uint32_t> withBit = {
      {E_MODULE, S_MODULE},      {E_RAVEN, S_RAVEN},       {E_SPACESHIP, S_RAVEN},
      {E_AFREIGHT, S_RAVEN},     {E_DROPSHIP, S_RAVEN},    {E_HTANK, S_HTANK},
      {E_TRANSPORT, S_HTANK},    {E_HFREIGHT, S_HTANK},    {E_MINE1, S_MINE},
      {E_MINE2, S_MINE},         {E_BASED, S_BASED},       {E_MONOD, S_BASED},
      {E_DUALD, S_BASED},        {E_AIRD, S_BASED},        {E_QUARNPOD, S_QUARNPOD},
      {E_TOWER, S_TOWER},        {E_OUTPOST, S_STATICO},   {E_JAMMER, S_STATICO},
      {E_SHIELDGENERATOR, S_STATICO}, {E_ELEVATOR, S_STATICO},
  };
  // Runs past both ends of the kind range, so negative and too large values are shown to give 0 as
  // well.
  for (int32_t kind = -2; kind <= kKindCount + 2; ++kind) {
    auto it = withBit.find(kind);
    EXPECT_EQ(KindSearchFlag(kind), it == withBit.end() ? 0u : it->second) << "kind " << kind;
  }
  // Neighbours of the listed kinds that must stay out.
  for (int32_t kind : {E_HTANK2, E_HUMAN, E_MARKER, E_MEGATOWER, E_XMESH, E_SPECIALEFFECT,
                       E_SPIRE3, E_ELEVATOR_TRIPLAT}) {
    // Named one by one, so these fail even if somebody adds them to the map above by mistake.
    EXPECT_EQ(KindSearchFlag(kind), 0u) << KindToName(kind);
  }
}

TEST(AiSearchFlags, TeamFlagsAndEnemyTeamMask) {
  struct Case {
    int32_t team;
    uint32_t teamFlag;
    uint32_t enemies;
  };
  // The enemy mask is 0xFF without both bits of the own side. Teams 2 and 9 own 0x4 and 0x40, so
  // both get 0xFF - 0x44 = 0xBB. A team without a bit has nothing to take out and gets 0xFF.
  const Case cases[] = {
      {-1, 0, 0xFF},   {0, 0x1, 0xEE},  {1, 0x2, 0xDD},  {2, 0x4, 0xBB}, {3, 0x8, 0x77},
      {4, 0, 0xFF},    {5, 0, 0xFF},    {6, 0, 0xFF},    {7, 0x10, 0xEE}, {8, 0x20, 0xDD},
      {9, 0x40, 0xBB}, {10, 0x80, 0x77}, {11, 0, 0xFF},  {1000, 0, 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TeamSearchFlag(c.team), c.teamFlag) << "team " << c.team;
    EXPECT_EQ(EnemyTeamMask(c.team), c.enemies) << "team " << c.team;
  }
  EXPECT_EQ(EnemyTeamMask(7), EnemyTeamMask(0));
  EXPECT_EQ(SearchFlagsFor(E_QUARNPOD, 8), S_QUARNPOD | S_TEAM2A);
  // This kind has no bit of its own, so only the team bit remains.
  EXPECT_EQ(SearchFlagsFor(E_HUMAN, 2), S_TEAM3);
}

TEST(AiSearchFlags, SearchFlagsToString) {
  struct Case {
    uint32_t flags;
    const char* text;
  };
  // Names come out in a fixed order, not by bit value: 0x101 prints the kind bit 0x100 before the
  // team bit 0x1. Each name, the last included, is followed by a comma.
  const Case cases[] = {
      {0, ""},
      {0x101, "S_QUARNPOD,S_TEAM1,"},
      {S_STATICO | S_XMESH | S_TEAM4A, "S_TEAM4A,S_XMESH,S_STATICO,"},
      {0x3900, "S_QUARNPOD,S_HTANK,S_BASED,S_TOWER,"},
      {0x1FFFF,
       "S_QUARNPOD,S_MODULE,S_MINE,S_HTANK,S_BASED,S_TOWER,S_RAVEN,S_TEAM1,S_TEAM2,S_TEAM3,"
       "S_TEAM4,S_TEAM1A,S_TEAM2A,S_TEAM3A,S_TEAM4A,S_XMESH,S_STATICO,"},
      {0xFFFE0000u, ""},  // bits without a name
  };
  for (const Case& c : cases) EXPECT_STREQ(SearchFlagsToString(c.flags), c.text) << c.flags;
  // One buffer: the next call overwrites it.
  const char* first = SearchFlagsToString(S_MINE);
  SearchFlagsToString(S_TOWER);
  // The pointer from the S_MINE call now reads the text of the later call, so callers must copy a
  // result they want to keep.
  EXPECT_STREQ(first, "S_TOWER,");
}

TEST(AiSearchFlags, MatchesNeedsATeamAndAKindBit) {
  // Team 1 maps to S_TEAM2, since the flag names count from one and the team numbers from zero.
  FakeObject walker(E_QUARNPOD, 1, 10);
  FakeObject rock(E_HUMAN, 1, 11);  // a kind without a bit
  struct Case {
    const FakeObject* object;
    uint32_t mask;
    bool match;
  };
  // The rock fails even with all 17 named bits set, because its kind gives the mask nothing to
  // match.
  const Case cases[] = {
      {&walker, S_QUARNPOD | S_TEAM2, true},
      {&walker, S_QUARNPOD | 0xFF, true},
      {&walker, S_QUARNPOD, false},           // no team bit
      {&walker, S_TEAM2, false},              // no kind bit
      {&walker, S_HTANK | S_TEAM2, false},    // another kind
      {&walker, S_QUARNPOD | S_TEAM1, false}, // another team
      {&rock, 0x1FFFF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesSearchFlags(*c.object, c.mask), c.match) << c.mask;
  // Team 1 adds its bit 0x2 and leaves the kind bits alone.
  EXPECT_EQ(WithTeamFlag(walker, 0x13900), 0x13902u);
  FakeObject neutral(E_QUARNPOD, 5, 12);
  // Team 5 has no bit, so the mask comes back unchanged.
  EXPECT_EQ(WithTeamFlag(neutral, 0x13900), 0x13900u);
}

}  // namespace
