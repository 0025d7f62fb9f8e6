// Projectile and fragment spawns that the console makes.
#pragma once
#include <cstdint>

// An ejection seat (E_EJECTSEAT) at a point.
void SpawnEjectSeat(int32_t x, int32_t y, int32_t z);
