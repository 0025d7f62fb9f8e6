// The collision grid is not built yet: nothing is made, drawn or freed.
#include "game/collision/collision_grid_seam.h"

void CreateCollisionGrid() {}
void FreeCollisionGrid() {}
void DrawCollisionVolumes() {}
