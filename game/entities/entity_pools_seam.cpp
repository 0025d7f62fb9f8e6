// The object pools are not built yet: no object exists, moves or is drawn.
#include "game/entities/entity_pools_seam.h"

void CreateEntityPools() {}
void FreeEntityPools() {}
void UpdateEntities() {}
void DrawEntities() {}
void UpdateEntityTransforms() {}
