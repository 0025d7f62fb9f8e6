// Search flags: one 32-bit word whose bits select object kinds and teams for range queries,
// awareness and fire control, with the mapping from an object's kind and team to its bits.
#pragma once
#include <cstdint>

class AiObject;

enum SearchFlag : uint32_t {
  S_TEAM1 = 0x1,    // team 0
  S_TEAM2 = 0x2,    // team 1
  S_TEAM3 = 0x4,    // team 2
  S_TEAM4 = 0x8,    // team 3
  S_TEAM1A = 0x10,  // team 7
  S_TEAM2A = 0x20,  // team 8
  S_TEAM3A = 0x40,  // team 9
  S_TEAM4A = 0x80,  // team 10
  S_QUARNPOD = 0x100,
  S_MODULE = 0x200,
  S_MINE = 0x400,
  S_HTANK = 0x800,
  S_BASED = 0x1000,
  S_TOWER = 0x2000,
  S_RAVEN = 0x4000,  // ravens and other flyers
  S_XMESH = 0x8000,
  S_STATICO = 0x10000,
};

constexpr uint32_t kTeamSearchBits = 0xFF;
constexpr uint32_t kKindSearchBits = ~kTeamSearchBits;

// The kind's bit; 0 for kinds that are never searched for.
uint32_t KindSearchFlag(int32_t kind);
// Teams 0..3 and 7..10 have a bit each; every other team has none.
uint32_t TeamSearchFlag(int32_t team);
uint32_t SearchFlagsFor(int32_t kind, int32_t team);

// The team bits of every team but the given one and its partner (0 with 7, 1 with 8, ...);
// 0xFF for a team outside both ranges.
uint32_t EnemyTeamMask(int32_t team);

// The names of the set bits, each followed by ",", in a fixed order, in one static buffer
// that the next call overwrites.
const char* SearchFlagsToString(uint32_t flags);

// True when the object's own flags share a team bit and a kind bit with the mask.
bool MatchesSearchFlags(const AiObject& object, uint32_t mask);
// The mask plus the object's team bit.
uint32_t WithTeamFlag(const AiObject& object, uint32_t mask);
