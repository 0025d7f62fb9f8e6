// The texture table is not built yet: every name is unknown (id 0) and no database is loaded.
#include "obj3d/texture_table_seam.h"

int32_t TextureIdByName(const char*) { return 0; }
int32_t LastDatabaseFirstId() { return 0; }
void PreloadTexture(int32_t) {}
