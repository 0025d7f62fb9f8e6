// Dynamic lights are not built yet: none is made.
#include "obj3d/dynamic_light_seam.h"

DynLight* AddDynamicLight(const int32_t*, int32_t, float, float, const void*) { return nullptr; }
void ReleaseDynamicLight(DynLight*) {}
