// Positional sound effects of the world.
#pragma once
#include <cstdint>

// Plays effect sample `sound` (0..90) at a world point.
void PlaySoundAt(int32_t sound, int32_t x, int32_t y, int32_t z);
