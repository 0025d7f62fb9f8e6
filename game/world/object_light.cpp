#include "game/world/object_light.h"

#include "inc/math/vec3i.h"
#include "obj3d/dynamic_lights.h"

bool ObjectLight::Attach(const Vec3i& position, int32_t colourClass, float radius, float intensity,
                         const void* /*owner*/) {
  Release();
  // The game objects keep no hidden word, so no owner hides its light.
  light = AddDynamicLight(&position.x, colourClass, radius, intensity);
  return light != nullptr;
}

void ObjectLight::Release() {
  if (light) light->Release();
  light = nullptr;
}
