/*
 * Computes an orbit point around a bound object and the angles that look back at it. Update stores
 * the target and the position, and Place reads them, so Place is meaningful after an Update that
 * returned true.
 */
#include "game/messages/follow_camera.h"

#include <algorithm>

#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"

FollowCamera TheFollowCamera;
int FollowCameraOn = 0;

void FollowCamera::SetTarget(bool on, int32_t id, const Vec3i& targetOffsets) {
  objectId = id;
  offsets = targetOffsets;
  FollowCameraOn = on;
}

void FollowCamera::Zoom(int32_t delta) { distance = std::clamp(distance + delta, kMinDistance, kMaxDistance); }

void FollowCamera::ResetOrbit() {
  // Half a turn, as 1024 is a quarter, which puts the camera behind the object.
  heading = 2048;
  distance = 2000;
  // Y grows downwards, so a negative offset raises the camera.
  heightOffset = -600;
}

bool FollowCamera::Update(bool on) {
  if (objectId == -1 || !on) return false;
  const GameObject* object = FindPodById(objectId);
  if (!object) object = PhysicsOfId(objectId);
  if (!object) return false;
  target = object->position;
  position = PolarOffset(target, distance, object->heading + heading);
  position.y = target.y + heightOffset;
  return true;
}

void FollowCamera::Place(Vec3i* at, int32_t* outHeading, int32_t* outPitch) const {
  *at = position;
  const Vec3i lookAt{target.x + offsets.x, target.y + offsets.y, target.z + offsets.z};
  BearingTo(position, lookAt, outHeading, outPitch, 0, nullptr);
}
