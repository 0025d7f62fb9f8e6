// Commands to the in-game mesh objects, by mesh id.
#pragma once
#include <cstdint>

// Passes the command to the mesh object whose mesh id matches; its result (an object id), or
// 0 when none matches.
int32_t MeshObjectCommand(int32_t command, int32_t kind, int32_t a, int32_t meshId, int32_t b);
