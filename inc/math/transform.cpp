/*
 * Setters edit the local matrix and publish it to copy; world is left alone until Concatenate or
 * SetWorldToInverse derives it from copy, so one of them must follow a change.
 */
#include "inc/math/transform.h"

#include "inc/math/vec3.h"

void Transform::Reset() {
  local.Reset();
  world.Reset();
  for (int i = 0; i < 3; ++i) lastPosition[i] = lastAngles[i] = 0;
  Publish();
}

void Transform::SetPosition(int32_t x, int32_t y, int32_t z) {
  if (x == lastPosition[0] && y == lastPosition[1] && z == lastPosition[2]) return;
  lastPosition[0] = x;
  lastPosition[1] = y;
  lastPosition[2] = z;
  local.at(0, 3) = static_cast<float>(x);
  local.at(1, 3) = static_cast<float>(y);
  local.at(2, 3) = static_cast<float>(z);
  Publish();
}

void Transform::SetTranslation(const Vec3& v) {
  local.at(0, 3) = v.x;
  local.at(1, 3) = v.y;
  local.at(2, 3) = v.z;
  Publish();
}

void Transform::SetAngles(int32_t a, int32_t b, int32_t c) {
  if (a == lastAngles[0] && b == lastAngles[1] && c == lastAngles[2]) return;
  lastAngles[0] = a;
  lastAngles[1] = b;
  lastAngles[2] = c;
  local.SetRotation(a, b, c);
  Publish();
}

void Transform::SetScale(float sx, float sy, float sz) {
  local.Scale(sx, sy, sz);
  Publish();
}

// The parent's world matrix must be up to date first, so a chain is worked from the root down.
void Transform::Concatenate(const Transform& parent) {
  Matrix4::Multiply(parent.world, copy, world);
}

void Transform::SetWorldToInverse() {
  // The assignment below replaces the whole matrix, so world's own change word is saved and put
  // back.
  uint32_t change = world.change;
  world = Matrix4::InverseRigid(copy);
  world.change = change;
}
