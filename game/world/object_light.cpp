#include "game/world/object_light.h"

#include "game/math/vec3i.h"
#include "obj3d/dynamic_light_seam.h"

bool ObjectLight::Attach(const Vec3i& position, int32_t colourClass, float radius, float intensity,
                         const void* owner) {
  Release();
  light = AddDynamicLight(&position.x, colourClass, radius, intensity, owner);
  return light != nullptr;
}

void ObjectLight::Release() {
  if (light) ReleaseDynamicLight(light);
  light = nullptr;
}
