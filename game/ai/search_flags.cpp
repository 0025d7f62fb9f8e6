/*
 * Turns an object's kind and team into search bits and tests them against a mask. Kinds go through
 * a table and teams through shifts; team bits fill the low byte and kind bits lie above it, so the
 * halves are joined with OR yet tested apart. A kind or team without a bit adds 0, which makes
 * MatchesSearchFlags reject the object.
 */
#include "game/ai/search_flags.h"

#include <cstring>

#include "game/ai/ai_object.h"
#include "inc/kinds/kind_names.h"

namespace {

struct KindFlag {
  int32_t kind;
  uint32_t flag;
};

constexpr KindFlag kKindFlags[] = {
    {E_MODULE, S_MODULE},        {E_RAVEN, S_RAVEN},         {E_HTANK, S_HTANK},
    {E_MINE1, S_MINE},           {E_MINE2, S_MINE},          {E_BASED, S_BASED},
    {E_MONOD, S_BASED},          {E_DUALD, S_BASED},         {E_AIRD, S_BASED},
    {E_TRANSPORT, S_HTANK},      {E_SPACESHIP, S_RAVEN},     {E_OUTPOST, S_STATICO},
    {E_HFREIGHT, S_HTANK},       {E_AFREIGHT, S_RAVEN},      {E_DROPSHIP, S_RAVEN},
    {E_QUARNPOD, S_QUARNPOD},    {E_TOWER, S_TOWER},         {E_JAMMER, S_STATICO},
    {E_SHIELDGENERATOR, S_STATICO}, {E_ELEVATOR, S_STATICO},
};

struct FlagName {
  uint32_t flag;
  const char* name;
};

// The order in which a flag word is written out.
constexpr FlagName kFlagNames[] = {
    {S_QUARNPOD, "S_QUARNPOD"}, {S_MODULE, "S_MODULE"}, {S_MINE, "S_MINE"},
    {S_HTANK, "S_HTANK"},       {S_BASED, "S_BASED"},   {S_TOWER, "S_TOWER"},
    {S_RAVEN, "S_RAVEN"},       {S_TEAM1, "S_TEAM1"},   {S_TEAM2, "S_TEAM2"},
    {S_TEAM3, "S_TEAM3"},       {S_TEAM4, "S_TEAM4"},   {S_TEAM1A, "S_TEAM1A"},
    {S_TEAM2A, "S_TEAM2A"},     {S_TEAM3A, "S_TEAM3A"}, {S_TEAM4A, "S_TEAM4A"},
    {S_XMESH, "S_XMESH"},       {S_STATICO, "S_STATICO"},
};

// Every name and its comma fits.
char g_flagText[256];

}  // namespace

uint32_t KindSearchFlag(int32_t kind) {
  for (const KindFlag& k : kKindFlags) {
    if (k.kind == kind) return k.flag;
  }
  return 0;
}

uint32_t TeamSearchFlag(int32_t team) {
  if (team >= 0 && team <= 3) return 1u << team;
  // Team 8 gives 0x10 << 1 = 0x20, one nibble above its partner, team 1, at 0x2.
  if (team >= 7 && team <= 10) return 0x10u << (team - 7);
  return 0;
}

uint32_t SearchFlagsFor(int32_t kind, int32_t team) {
  return KindSearchFlag(kind) | TeamSearchFlag(team);
}

uint32_t EnemyTeamMask(int32_t team) {
  // A team and its partner share one bit position in the two nibbles.
  int32_t slot = team >= 7 ? team - 7 : team;
  if (slot < 0 || slot > 3 || (team > 3 && team < 7)) return 0xFF;
  // Team 8 has slot 1, so 0x02 and 0x20 are cleared and 0xDD remains.
  return 0xFFu & ~((1u << slot) | (0x10u << slot));
}

const char* SearchFlagsToString(uint32_t flags) {
  g_flagText[0] = '\0';
  for (const FlagName& f : kFlagNames) {
    if (flags & f.flag) {
      // All 17 names with their commas take 145 characters, so the unchecked append fits; a longer
      // table must be measured against the buffer again.
      std::strcat(g_flagText, f.name);
      std::strcat(g_flagText, ",");
    }
  }
  return g_flagText;
}

bool MatchesSearchFlags(const AiObject& object, uint32_t mask) {
  uint32_t own = SearchFlagsFor(object.Kind(), object.Team());
  uint32_t shared = own & mask;
  // A tower of team 1 has 0x2002; against mask 0x2001 only the kind bit is shared, so it does not
  // match.
  return (shared & kTeamSearchBits) != 0 && (shared & kKindSearchBits) != 0;
}

uint32_t WithTeamFlag(const AiObject& object, uint32_t mask) {
  return mask | TeamSearchFlag(object.Team());
}
