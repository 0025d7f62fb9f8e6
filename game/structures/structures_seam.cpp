// Destructible structures are not built yet: none is built or drawn.
#include "game/structures/structures_seam.h"

void BuildStructureManager() {}
void DrawStructures() {}
