// Hierarchical walker models are not built yet: fixed geometry stands in.
#include "obj3d/pod_model_seam.h"

#include "game/math/transform.h"
#include "game/math/vec3.h"

namespace {
constexpr int kStandInParts = 22;
}

// The arguments are ignored and no list is read. Setting partCount is what lets GetMountPoint and
// GetPartState succeed, since both refuse while it is 0.
int HierObject::Load(const char*, int, int) {
  partCount = kStandInParts;
  return partCount;
}

void HierObject::CopyTo(HierObject& other) const { other = *this; }

void HierObject::UpdateTransforms(const Transform& t) {
  // Only the position is taken over, so part origins and mounts follow the object but do not turn
  // with it.
  for (int i = 0; i < 3; ++i) origin_[i] = static_cast<float>(t.lastPosition[i]);
}

void HierObject::SetPartOffset(int, float, float, float) {}
void HierObject::SetPartAngles(int, int32_t, int32_t, int32_t) {}

// Leaves p untouched on failure. Odd slots go to the positive x side: slot 3 lies at x + 60, y -
// 500, z + 100.
bool HierObject::GetMountPoint(int slot, Vec3* p) const {
  if (slot < 0 || slot >= 30 || partCount == 0) return false;
  // Mounts sit on the body, 500 above the position, spread a little to the sides.
  *p = Vec3{origin_[0] + (slot % 2 ? 60.0f : -60.0f), origin_[1] - 500.0f, origin_[2] + 100.0f};
  return true;
}

// Parts are stacked upwards 40 units apart, so part 21 sits 840 above the origin, still inside the
// box from GetBox.
bool HierObject::GetPartState(int n, int32_t* a, int32_t* b, Vec3* p) const {
  if (n < 0 || n >= partCount) return false;
  *a = 0;
  *b = 0;
  *p = Vec3{origin_[0], origin_[1] - 40.0f * static_cast<float>(n), origin_[2]};
  return true;
}

void HierObject::GetBox(Vec3* min, Vec3* max) const {
  *min = Vec3{-400.0f, -1500.0f, -400.0f};
  *max = Vec3{400.0f, 0.0f, 400.0f};
}

bool Animator::AddSequence(const char*, int, int) { return false; }
bool Animator::AddCopy(int, int) { return false; }
void Animator::AddEntry(int) {}
void Animator::SetState(int, int32_t, int32_t, int32_t) {}
void Animator::Apply(HierObject&, int32_t, float) {}

void PodModel::Draw(HierObject&, const Transform&, int32_t, const void*, int32_t, const void*, int32_t) {}
void PodModel::Explode(void*) {}
