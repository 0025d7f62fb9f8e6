// The placement of one world object (or the camera): the local matrix, the copy published to
// the drawing code, and the world matrix, with the last position and angles set, so that
// unchanged values do not rebuild the matrices.
#pragma once
#include <cstdint>

#include "inc/math/matrix4.h"

struct Vec3;

class Transform {
 public:
  Transform() = default;
  ~Transform() = default;

  // Identity matrices, last position and angles 0, copy := local.
  void Reset();

  // When any value differs from the last position: store it, set the local translation and
  // publish the local record.
  void SetPosition(int32_t x, int32_t y, int32_t z);
  // Sets the local translation and publishes (no change test).
  void SetTranslation(const Vec3& v);
  // When any angle differs from the last angles: store them, rebuild the rotation, publish.
  void SetAngles(int32_t a, int32_t b, int32_t c);
  void SetScale(float sx, float sy, float sz);

  // world := parent.world x copy.
  void Concatenate(const Transform& parent);
  // world := the rigid inverse of copy (the camera's view matrix).
  void SetWorldToInverse();

  Matrix4 local;
  Matrix4 copy;  // the local record as last published, change word included
  Matrix4 world;
  int32_t lastPosition[3] = {0, 0, 0};
  int32_t lastAngles[3] = {0, 0, 0};

 private:
  void Publish() { copy = local; }
};
