// Jointed models: a list of up to 32 part meshes (.LST) joined at socket and pivot markers,
// with up to 30 mount points and the animator that plays frame tracks on the parts.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "inc/math/transform.h"
#include "obj3d/mesh.h"

class FrameTrack;
struct VisEntry;

struct HierPart {
  std::shared_ptr<Mesh> mesh;  // shared with copies of the model
  Transform instance;  // the part in the object's space: its angles and position
  Transform world;     // world := object x instance
  float offset[3] = {};
  float rest[3] = {};
  int32_t angles[3] = {};
  int32_t parent = 0;  // 1-based part number, 0 = root
  int32_t child = 0;   // 1-based number of the last part linked to it
};

struct MountSlot {
  uint8_t found = 0;
  int32_t part = 0;
  float position[3] = {};
};

struct HierObject {
  static constexpr int kMaxParts = 32;
  static constexpr int kMountSlots = 30;

  HierObject();

  // Reads name + ".LST" and loads each part's mesh; parts beyond 32 are ignored. A list with
  // no part is a fatal stop. Returns the part count.
  int32_t Load(const char* listName, int32_t meshMode, bool meshFlag);
  Mesh* GetPartMesh(int32_t n);
  void UpdateTransforms(const Transform& object);
  // Draws every part's mesh with its world matrix; returns how many were drawn.
  int32_t Draw(const Matrix4& view);
  void SetPartOffset(int32_t n, float dx, float dy, float dz);
  void SetPartAngles(int32_t n, int32_t a, int32_t b, int32_t c);
  bool GetMountPoint(int32_t slot, float out[3]) const;
  bool GetMountPointWorld(int32_t slot, float out[3], const Transform& offset) const;
  const float* MountPosition(int32_t slot) const;
  Mesh* GetPartState(int32_t n, int32_t* a, int32_t* b, int32_t out[3]) const;
  void ComputeBox();
  const int32_t* GetBox() const { return box; }
  void CopyTo(HierObject& other) const;

  int32_t partCount = 0;
  HierPart parts[kMaxParts];
  MountSlot mounts[kMountSlots];
  int32_t box[6] = {};
  float boxf[6] = {};

 private:
  void Link();
};

// Moves a model so that corner 0 of its smallest pivot marker (120..139) is the origin.
void RecentreOnPivot(MeshModel& model);

struct AnimatorEntry {
  std::shared_ptr<FrameTrack> track;  // shared between copies
  int32_t value = 0;
  int32_t key = 0;  // the part
  float current[3] = {};
  int32_t lastSet[3] = {};
};

class Animator {
 public:
  bool AddSequence(const char* frameFile, int32_t key, int32_t value);
  bool AddCopy(int32_t existingKey, int32_t newKey);
  void AddEntry(int32_t key);
  void SetState(int32_t key, int32_t a, int32_t b, int32_t c);
  // Every entry in order: its track's frame a at scale b with the entry's state as origin, or
  // the entry's state as the part's angles when it has no track.
  void Apply(HierObject& object, int32_t frame, float scale);
  const std::vector<AnimatorEntry>& Entries() const { return entries_; }

 private:
  std::vector<AnimatorEntry> entries_;
};
