// The texture table as meshes bind to it.
#pragma once
#include <cstdint>

// The texture id of a name; 0 for an unknown name.
int32_t TextureIdByName(const char* name);
// The first texture id of the most recently loaded texture database.
int32_t LastDatabaseFirstId();
// Makes a texture current once so that it is downloaded (preload).
void PreloadTexture(int32_t id);
