#include "DazeVezuv/image_loader_seam.h"

// Not built yet: no loader is registered.
bool ImageLoader::LoadPalette(const char*, uint32_t*) { return false; }
