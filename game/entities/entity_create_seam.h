// Creation of world objects by kind at a point.
#pragma once
#include <cstdint>

// The new object's id, or -1.
int32_t CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t team);
