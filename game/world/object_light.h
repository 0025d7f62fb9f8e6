// The dynamic light a world object carries: attached at the object's position, released when
// the object goes or changes its look.
#pragma once
#include <cstdint>

struct DynLight;
struct Vec3i;

struct ObjectLight {
  DynLight* light = nullptr;

  // Releases any light held, then asks for one of the colour class; false when none was made.
  bool Attach(const Vec3i& position, int32_t colourClass, float radius, float intensity, const void* owner);
  void Release();
  bool Held() const { return light != nullptr; }
};
