#include "GFX/regions.h"

// Regions are not built yet: there are no pools to set up or free.
void GFX_initRegionPools() {}
void GFX_freeRegionPools() {}
