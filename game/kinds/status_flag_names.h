// Names of the walker status flags, for network reports.
#pragma once
#include <cstdint>

// The names of the set bits in their fixed order, in one shared buffer that the next call
// overwrites.
const char* StatusFlagNames(uint32_t flags);
