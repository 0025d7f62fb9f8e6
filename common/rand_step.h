// The one step of the project's 15-bit random generator (state * 214013 + 2531011, bits 16-30),
// shared by every generator that must draw the classic sequence: the mission program's rand,
// the shuffle bags and the front end's pilot names.
#pragma once
#include <cstdint>

namespace quarn {

constexpr uint32_t kRandMultiplier = 214013u;
constexpr uint32_t kRandIncrement = 2531011u;

// Advances state (unsigned, so it wraps) and answers 0..0x7FFF.
inline int RandStep(uint32_t& state) {
  state = state * kRandMultiplier + kRandIncrement;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace quarn
