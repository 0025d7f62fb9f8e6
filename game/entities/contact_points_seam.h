// The ground probes that a steered object carries to follow the ground.
#pragma once
#include <cstdint>

struct ContactPoints {
  int32_t kind = 0;
  bool isLocalPlayer = false;
  int32_t lastSpeed = INT32_MAX;
  int32_t lastHeading = INT32_MAX;

  void Start(int32_t objectKind, bool localPlayer);
  // Places the probes around a new heading; false (nothing done) when speed and heading are
  // those of the last call.
  bool Place(int32_t speed, int32_t heading);
  // The 12-bit slope angle of the ground under the probes at height y.
  int32_t GroundPitch(int32_t y);
};
