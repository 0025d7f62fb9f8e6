// Dynamic point lights that game objects attach to themselves (muzzle flashes, explosions,
// glows): a pool of 100, faded out after release, and per frame the 8 (4 at lower detail)
// nearest to the camera light the polygons they reach, per vertex.
#pragma once
#include <cstdint>

#include "inc/math/matrix4.h"
#include "inc/math/vec3.h"
#include "obj3d/color_rgba.h"

struct DynLight {
  DynLight* next = nullptr;
  DynLight* prev = nullptr;
  const int32_t* ownerPosition = nullptr;  // three world coordinates the light follows
  float x = 0, y = 0, z = 0;
  float lx = 0, ly = 0, lz = 0;  // in the current light space
  float scale = 0;
  float falloff = 0;
  float radius = 0;
  float radius2 = 0;
  int32_t red = 0, green = 0, blue = 0;  // 0..256
  int32_t state = 0;                     // 0 live, > 0 fading ticks left
  int32_t flicker = 0;
  int32_t type = 0;
  uint8_t tint = 0;
  const int32_t* ownerHidden = nullptr;  // the owner's hidden word; non-zero hides the light

  // The light fades out over four ticks and goes back to the pool.
  void Release();
};

constexpr int kDynamicLightPool = 100;

void InitDynamicLights();
// Null when the pool is empty.
DynLight* AddDynamicLight(const int32_t* ownerPosition, int32_t type, float size, float intensity,
                          const int32_t* ownerHidden = nullptr);
void TickDynamicLights();
void FreeDynamicLights();
int32_t LiveDynamicLights();

// Chooses the lights nearest the camera (world coordinates); returns how many.
int32_t GatherLightsNearCamera(const Vec3& camera);
// The chosen lights are brought into this space before the next query.
void SetLightSpace(const Matrix4& worldToSpace);
// Selects the chosen lights that reach a point with a normal; returns how many.
int32_t LightsAtPoint(const Vec3& point, const Vec3& normal, float reach);
bool LightReachesPoint(const Vec3& point, float reach);
// Adds the selected lights to a vertex colour; false when none contributed.
bool LightVertexPacked(const Vec3& point, uint32_t* colour, uint32_t* specular);
bool LightVertexFloat(const Vec3& point, ColorRGBA& colour);
// The lights chosen by the last gather (tests).
int32_t ChosenLights(const DynLight** out, int32_t max);
