// Dynamic point lights as the game objects attach them. Not built yet: no light is made.
#pragma once
#include <cstdint>

struct DynLight;

// A light of a colour type following the owner's position; null when none can be made.
DynLight* AddDynamicLight(const int32_t* ownerPosition, int32_t type, float size, float intensity,
                          const void* owner);
// The light fades out and goes back to its pool.
void ReleaseDynamicLight(DynLight* light);
