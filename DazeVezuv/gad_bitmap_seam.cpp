#include "DazeVezuv/gad_bitmap_seam.h"

namespace {
int g_releases = 0;
}

// Not built yet: nothing is ever cached, so there is nothing to unload.
void GadBitmap::ReleaseCache() { ++g_releases; }
int GadBitmap::ReleaseCount() { return g_releases; }
