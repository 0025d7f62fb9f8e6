// In-game mesh objects are not built yet: no mesh object matches a command.
#include "game/structures/mesh_object_seam.h"

int32_t MeshObjectCommand(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
