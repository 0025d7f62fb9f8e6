// Search flags of the unit AI: which kind and team an object is, as area queries match them.
#pragma once
#include <cstdint>

constexpr int32_t S_QUARNPOD = 0x100;
constexpr int32_t S_MODULE = 0x200;
constexpr int32_t S_MINE = 0x400;
constexpr int32_t S_HTANK = 0x800;
constexpr int32_t S_BASED = 0x1000;
constexpr int32_t S_TOWER = 0x2000;
constexpr int32_t S_RAVEN = 0x4000;
constexpr int32_t S_XMESH = 0x8000;
constexpr int32_t S_STATICO = 0x10000;

// The kind's bit ORed with the team's bit in the low byte.
int32_t SearchFlagsFor(int32_t kind, int32_t team);
