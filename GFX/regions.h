// Region block pools as the start-up sees them.
#pragma once

void GFX_initRegionPools();
void GFX_freeRegionPools();
