// The game's own seedable random generator: the classic linear congruential generator
// (state * 214013 + 2531011) that hands out bits 16..30 of the state, so every rule written
// for a 15-bit generator (values 0..0x7FFF) holds. Called as quarn::rand() so that it never
// clashes with the C library's rand.
#pragma once
#include <cstdint>

namespace quarn {

constexpr int kRandMax = 0x7FFF;

// Sets the generator's state (the C library's default start is seed 1).
void srand(uint32_t seed);

// The next value, 0..kRandMax.
int rand();

// The current state, so a test or a replay can note it and restore it with srand.
uint32_t RandState();

}  // namespace quarn

// The next value as a float from 0 to 1: (rand() AND 0x7FFF) x 32769 / 2^30 (the top value
// rounds to 1 in a float).
float RandomUnit();
