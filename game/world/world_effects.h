// Visual effects and rain drops: plain records in their pools, without virtual operations.
#pragma once
#include <cstdint>

#include "game/world/object_light.h"
#include "inc/math/vec3i.h"

struct SpriteMaterial;
struct VisEntry;

constexpr int32_t kForever = 0x7FFFFFFF;
constexpr int32_t kRainFallPerTick = 1000;
constexpr uint32_t kRainColour = 0xFF002A2A;  // opaque, red 0, green 42, blue 42

struct Effect {
  Effect* poolNext = nullptr;
  Effect* poolPrev = nullptr;
  int32_t kind = 0;
  Vec3i position;
  int32_t age = 0;
  int32_t endAge = 0;   // kForever: never ends by itself
  float size = 0;
  float growth = 0;     // added to the size each tick (rings)
  int32_t ringClass = -1;
  int32_t value = 0;    // the number of E_INFO and E_WAYPOINT, the brightness of flashes
  int32_t spin = 0;
  int32_t angle = 0;
  int32_t angle2 = 0;      // the second angle, from a random start
  int32_t frame = 0;
  uint8_t measuring = 0;   // a full shockwave still watching for the camera
  ObjectLight light;
  const SpriteMaterial* material = nullptr;
  VisEntry* visEntry = nullptr;  // taken at the first start, kept while re-used in place

  void Start(int32_t effectKind, const Vec3i& at, int32_t lifetime, float startSize, int32_t number);
  // The per-kind start: spin, frame, light and whether the ring shakes the view.
  void StartKind();
  // Moves it and makes it due for drawing.
  void SetPosition(const Vec3i& at);
  // Neither growing nor kept for drawing (waypoint, moon, fire, info, sun, markers): such an
  // effect ends as soon as it is not due for drawing.
  bool ShortLived() const;
  // Back to the pool: the light and the visibility entry go.
  void Release();
  // Sets the end age to age + n (0 ends it now).
  void SetLifetime(int32_t n);
  // One tick; false when the effect has ended.
  bool Tick();
};

struct RainDrop {
  RainDrop* poolNext = nullptr;
  RainDrop* poolPrev = nullptr;
  Vec3i position;
  int32_t floor = 0;  // the ground height under the drop
  int32_t size = 0;

  void Start(const Vec3i& at, int32_t dropSize);
  // Falls 1000 a tick; false once it passed the ground under it.
  bool Tick();
};
