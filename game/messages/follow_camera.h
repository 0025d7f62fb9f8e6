// The follow camera: orbits a bound object at a heading, distance and height offset, driven by
// the camera keys and the mouse.
#pragma once
#include <cstdint>

#include "inc/math/angles.h"  // PolarOffset
#include "inc/math/vec3i.h"

class FollowCamera {
 public:
  static constexpr int32_t kMinDistance = 600;
  static constexpr int32_t kMaxDistance = 6000;

  // Binds the camera to an object id (-1 unbinds) with a target offset.
  void SetTarget(bool on, int32_t objectId, const Vec3i& offsets);
  // False when unbound, switched off or the object is gone; else moves the camera to the
  // orbit point behind the object.
  bool Update(bool on);
  // The camera's position and angles after Update: looking back at the object.
  void Place(Vec3i* position, int32_t* heading, int32_t* pitch) const;

  // The orbit: heading turned, distance changed within 600..6000, height moved.
  void Turn(int32_t delta) { heading += delta; }
  void Zoom(int32_t delta);
  void Raise(int32_t delta) { heightOffset += delta; }
  void ResetOrbit();

  int32_t objectId = -1;
  Vec3i target;    // the object's position at the last update
  Vec3i offsets;   // the target offset record
  Vec3i position;  // the camera's position at the last update
  int32_t heading = 2048;
  int32_t distance = 2000;
  int32_t heightOffset = -600;
};

extern FollowCamera TheFollowCamera;
// 1 while the follow camera places the view (the key 'x', the camera flags, the mouse).
extern int FollowCameraOn;
