// Entity creation at a point: not built yet (nothing is created).
#include "game/entities/entity_create_seam.h"

int32_t CreateEntityAt(int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }
