// The ground probes that a steered object carries to follow the ground: two probes ahead and
// one or four contact points around it, placed again whenever its heading or speed changes.
#pragma once
#include <cstdint>

#include "inc/math/vec3i.h"

struct WorldPolygon;

constexpr int32_t kMaxContactPoints = 4;
constexpr float kNoContactHeight = 1e9f;

struct ContactPoints {
  int32_t lastSpeed = INT32_MAX;
  int32_t lastHeading = INT32_MAX;
  int32_t probeDistance[2] = {300, 200};
  float radius = 600;
  int32_t pointCount = 1;
  int32_t spread = 0;
  uint8_t isLocalPlayer = 0;
  float probeX[2] = {}, probeZ[2] = {};
  float pointX[kMaxContactPoints] = {}, pointZ[kMaxContactPoints] = {};
  float height[kMaxContactPoints] = {kNoContactHeight, kNoContactHeight, kNoContactHeight,
                                     kNoContactHeight};
  int32_t cachedPitch = 0;
  float cachedHeight = kNoContactHeight;
  int32_t cachedInput = INT32_MIN;
  int32_t angleOffset = 0;
  // The periodic refresh of the tracked heights by the ground contact test.
  bool refreshEnabled = false;
  int32_t refreshCount = 0;
  int32_t refreshReload = 0;

  // The probes of a kind: radius, point count and spread.
  void Start(int32_t objectKind, bool localPlayer);
  // Places the probes around a new heading; false (nothing done) when speed and heading are
  // those of the last call.
  bool Place(int32_t speed, int32_t heading);
  // Offset 0..3 around the last heading at the radius; (0, 0, 0) for other values.
  Vec3i Offset(int32_t which) const;
  // The contact points inside the polygon take its plane's height when it is higher.
  void UpdateHeights(int32_t x, int32_t y, int32_t z, const WorldPolygon& polygon);
  // False when disabled; else counts down and, when the count falls below 1, reloads it,
  // forgets the tracked heights (the first always, the others when there are several points)
  // and returns true.
  bool RefreshDue();
  // The 12-bit slope angle of the ground under the probes at height y.
  int32_t GroundPitch(int32_t y);
  // One exhaust puff at each contact point at its ground height.
  void EmitExhaust(const Vec3i& position) const;
  // The first contact point and its height; false when none was found.
  bool GroundPoint(const Vec3i& position, Vec3i* out) const;
  void Reset(int32_t newAngleOffset, int32_t newRadius);
  // Crossing-number test of (x, z) against the polygon's corners in the x/z plane.
  static bool InsidePolygon(const WorldPolygon& polygon, float x, float z);
};
