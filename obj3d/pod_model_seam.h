// The walker model as the walker classes use it. Not built yet: a stand-in with a fixed
// box, fixed part origins and mount points, no animation sequences and no drawing.
#pragma once
#include <cstdint>

class Transform;
struct Vec3;

class HierObject {
 public:
  // Builds the object from a part list; the part count (the stand-in has 22 parts).
  int Load(const char* listName, int meshLoadMode, int meshLoadFlag);
  void CopyTo(HierObject& other) const;
  void UpdateTransforms(const Transform& objectTransform);
  void SetPartOffset(int n, float dx, float dy, float dz);
  void SetPartAngles(int n, int32_t a, int32_t b, int32_t c);
  // The slot's world position; false when the model has no such mount.
  bool GetMountPoint(int slot, Vec3* position) const;
  // The part's first two angles and its world origin; false (no mesh) out of range.
  bool GetPartState(int n, int32_t* a, int32_t* b, Vec3* position) const;
  // The model box relative to the object position (y grows downward).
  void GetBox(Vec3* min, Vec3* max) const;
  int partCount = 0;

 private:
  float origin_[3] = {};
};

class Animator {
 public:
  // False: no animation sequence is loaded by the stand-in.
  bool AddSequence(const char* frameFile, int key, int value);
  bool AddCopy(int existingKey, int newKey);
  void AddEntry(int key);
  void SetState(int key, int32_t a, int32_t b, int32_t c);
  void Apply(HierObject& object, int32_t frame, float speed);
};

namespace PodModel {
void Draw(HierObject& object, const Transform& objectTransform, int32_t flags, const void* instance,
          int32_t teamIndex, const void* hitFlash, int32_t modelKind);
void Explode(void* owner);
}  // namespace PodModel
