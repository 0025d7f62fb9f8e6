/*
 * Builds a jointed object from a list of meshes and places its parts each time it moves. Loading
 * recentres each mesh on its pivot polygon, and linking then matches socket and pivot tags to find
 * parents, offsets and mount points. Offsets and angles set on parts, directly or by an Animator,
 * reach the matrices in UpdateTransforms, so that must run before drawing or asking for a mount
 * point. Parent and child links are part indices plus one, with 0 for none.
 */
#include "obj3d/hier_object.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "inc/config/token_file.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "inc/math/vec3.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/frame_track.h"

namespace {

// Each pivot tag is its socket's tag plus 20, so socket 103 pairs with pivot 123.
bool IsPivot(int32_t tag) { return tag >= 120 && tag <= 139; }
bool IsSocket(int32_t tag) { return tag >= 100 && tag <= 119; }

Vec3 CornerZero(const MeshPolygon& p) { return Vec3{p.corners[0]->x, p.corners[0]->y, p.corners[0]->z}; }

}  // namespace

// Moves the model so that the first corner of its lowest-tagged pivot is the origin, which makes
// the part turn about its joint. With that corner at (10, 0, 5), a vertex at (12, 3, 5) becomes
// (2, 3, 0). A model without a pivot is left alone.
void RecentreOnPivot(MeshModel& model) {
  const MeshPolygon* pivot = nullptr;
  for (const MeshPolygon& p : model.polygons) {
    if (IsPivot(p.tag) && (!pivot || p.tag < pivot->tag)) pivot = &p;
  }
  if (!pivot) return;
  // Held as a copy, because the loop below moves the pivot's own corner as well.
  const Vec3 o = CornerZero(*pivot);
  for (MeshVertex& v : model.vertices) v.x -= o.x, v.y -= o.y, v.z -= o.z;
  const float shift[3] = {o.x, o.y, o.z};
  for (int i = 0; i < 6; ++i) {
    // The box holds three minimums and then three maximums, so i % 3 picks the axis for both
    // halves.
    model.boxf[i] -= shift[i % 3];
    model.box[i] = static_cast<int32_t>(model.boxf[i]);
  }
  for (MeshPolygon& p : model.polygons) {
    if (!p.plane) continue;
    // The offset satisfies n . p + offset = 0, so it must be worked out again from the moved
    // corner: normal (0, 1, 0) with the corner at y 7 gives -7.
    p.planeOffset = -(p.plane->nx * p.corners[0]->x + p.plane->ny * p.corners[0]->y +
                      p.plane->nz * p.corners[0]->z);
  }
}

HierObject::HierObject() {
  for (HierPart& p : parts) p.instance.Reset(), p.world.Reset();
}

int32_t HierObject::Load(const char* listName, int32_t meshMode, bool meshFlag) {
  const std::string file = std::string(listName) + ".LST";
  TokenFile list;
  list.Open(file.c_str());
  while (list.NextLine() > 0) {
    if (partCount >= kMaxParts) break;  // a longer list ignores the rest
    HierPart& part = parts[partCount];
    part.mesh = std::make_shared<Mesh>();
    if (!part.mesh->Load(list.Get(0), meshMode, meshFlag)) {
      part.mesh.reset();
      // The count has not moved, so the next list line reuses this slot and the parts stay
      // contiguous.
      continue;
    }
    for (int i = 0; i < Mesh::kLevels; ++i) {
      // Every level of detail is recentred, and before Link, which takes its offsets from the
      // moved corners.
      if (MeshModel* lod = part.mesh->GetLod(i)) RecentreOnPivot(*lod);
    }
    part.instance.Reset();
    part.instance.SetPosition(0, 0, 0);
    ++partCount;
  }
  if (partCount == 0) {
    FatalShutdown("No members of hierchial list found.");
    return 0;
  }
  Link();
  return partCount;
}

// Works on the most detailed level only. If part 0 has socket 103 with its corner at (0, 50, 0)
// and part 2 has pivot 123 at the origin, part 2 gets parent 1 and offset (0, 50, 0), and part 0
// gets child 3. When several parts match, child keeps the last one.
void HierObject::Link() {
  for (int32_t r = 0; r < partCount; ++r) {
    for (const MeshPolygon& s : parts[r].mesh->lods[0]->polygons) {
      if (!IsSocket(s.tag)) continue;
      const int32_t code = s.tag + 20;
      for (int32_t j = 0; j < partCount; ++j) {
        if (j == r) continue;
        for (const MeshPolygon& p : parts[j].mesh->lods[0]->polygons) {
          if (p.tag != code) continue;
          parts[j].parent = r + 1;
          parts[r].child = j + 1;
          const Vec3 a = CornerZero(s), b = CornerZero(p);
          const float off[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
          for (int i = 0; i < 3; ++i) parts[j].offset[i] = parts[j].rest[i] = off[i];
          break;
        }
      }
    }
  }
  for (int32_t slot = 0; slot < kMountSlots; ++slot) {
    for (int32_t j = 0; j < partCount && !mounts[slot].found; ++j) {
      for (const MeshPolygon& p : parts[j].mesh->lods[0]->polygons) {
        // The first part with the slot's tag wins: break ends the polygon loop and found ends the
        // part loop. The position is in that part's own coordinates.
        if (p.tag != 150 + slot) continue;
        mounts[slot].found = 1;
        mounts[slot].part = j;
        PolygonCentroid(p, mounts[slot].position);
        break;
      }
    }
  }
  ComputeBox();
}

// Joins the part boxes, each shifted by its own offset and not turned. In x, 0 to 10 joined with
// -5 to 5 at offset 20 gives 0 to 25.
void HierObject::ComputeBox() {
  for (int32_t n = 0; n < partCount; ++n) {
    const int32_t* b = parts[n].mesh->GetBox();
    for (int i = 0; i < 6; ++i) {
      const int32_t v = b[i] + static_cast<int32_t>(parts[n].offset[i % 3]);
      if (n == 0) box[i] = v;
      else if (i < 3) box[i] = std::min(box[i], v);
      else box[i] = std::max(box[i], v);
    }
  }
  for (int i = 0; i < 6; ++i) boxf[i] = float(box[i]);
}

Mesh* HierObject::GetPartMesh(int32_t n) {
  if (n < 0 || n >= partCount) {
    char text[160];
    std::snprintf(text, sizeof text, "Requested hierachy report %d and couldn't find it out of %d available.",
                  n, partCount);
    FatalShutdown(text);
    return nullptr;
  }
  return parts[n].mesh.get();
}

// Parents should come before their children in the list, because a child reads the parent's
// instance.world, which is renewed in index order. The parent's matrix moves only the child's
// joint; the child's own turn is not combined with it, so part angles are relative to the object.
void HierObject::UpdateTransforms(const Transform& object) {
  for (int32_t n = 0; n < partCount; ++n) {
    HierPart& part = parts[n];
    if (part.parent) {
      // The offset taken through the parent's placement in the object (its instance matrix).
      const Vec3 offset{part.offset[0], part.offset[1], part.offset[2]};
      Vec3 at;
      TransformPoint(parts[part.parent - 1].instance.world, offset, at);
      part.instance.SetTranslation(at);
    }
    // instance.world: the part in the object; world.world: the part in the world.
    part.instance.world = part.instance.copy;
    part.world.copy = part.instance.copy;
    part.world.Concatenate(object);
  }
}

// Returns how many part meshes reported that they drew.
int32_t HierObject::Draw(const Matrix4& view) {
  int32_t drawn = 0;
  for (int32_t n = 0; n < partCount; ++n) {
    Matrix4 m;
    Matrix4::Multiply(view, parts[n].world.world, m);
    drawn += parts[n].mesh->Draw(m) ? 1 : 0;
  }
  return drawn;
}

// Deltas count from the linked rest position, so repeated calls do not add up: rest 50 with dy 5
// gives 55 each time. For a part with a parent, UpdateTransforms sets the translation again from
// the unrounded offset.
void HierObject::SetPartOffset(int32_t n, float dx, float dy, float dz) {
  if (n < 0 || n >= partCount) return;
  HierPart& p = parts[n];
  p.offset[0] = p.rest[0] + dx, p.offset[1] = p.rest[1] + dy, p.offset[2] = p.rest[2] + dz;
  p.instance.SetPosition(int32_t(p.offset[0]), int32_t(p.offset[1]), int32_t(p.offset[2]));
}

void HierObject::SetPartAngles(int32_t n, int32_t a, int32_t b, int32_t c) {
  if (n < 0 || n >= partCount) return;
  parts[n].angles[0] = a, parts[n].angles[1] = b, parts[n].angles[2] = c;
  parts[n].instance.SetAngles(a, b, c);
}

bool HierObject::GetMountPoint(int32_t slot, float out[3]) const {
  if (slot < 0 || slot >= kMountSlots || !mounts[slot].found) return false;
  const MountSlot& m = mounts[slot];
  Vec3 p;
  TransformPoint(parts[m.part].world.world, Vec3{m.position[0], m.position[1], m.position[2]}, p);
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
  return true;
}

bool HierObject::GetMountPointWorld(int32_t slot, float out[3], const Transform& offset) const {
  if (!GetMountPoint(slot, out)) return false;
  // Only the translation column of the transform is added; its rotation has no effect on the
  // point.
  for (int i = 0; i < 3; ++i) out[i] += offset.world.at(i, 3);
  return true;
}

const float* HierObject::MountPosition(int32_t slot) const {
  if (slot < 0 || slot >= kMountSlots || !mounts[slot].found) return nullptr;
  return mounts[slot].position;
}

Mesh* HierObject::GetPartState(int32_t n, int32_t* a, int32_t* b, int32_t out[3]) const {
  if (n < 0 || n >= partCount) return nullptr;
  *a = parts[n].angles[0];
  *b = parts[n].angles[1];
  const Matrix4& w = parts[n].world.world;
  // Rounds to the nearest unit instead of truncating, so 10.6 becomes 11.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int32_t>(std::lround(w.at(i, 3)));
  return parts[n].mesh.get();
}

// All slots are copied, used or not, so nothing of the target's earlier parts remains. Links are
// indices, not pointers, so they hold in the copy unchanged.
void HierObject::CopyTo(HierObject& other) const {
  // The copy draws the same part meshes with transforms of its own.
  other.partCount = partCount;
  for (int i = 0; i < kMaxParts; ++i) {
    const HierPart& s = parts[i];
    HierPart& d = other.parts[i];
    d.mesh = s.mesh;
    d.instance = s.instance, d.world = s.world;
    for (int k = 0; k < 3; ++k) d.offset[k] = s.offset[k], d.rest[k] = s.rest[k], d.angles[k] = s.angles[k];
    d.parent = s.parent, d.child = s.child;
  }
  for (int i = 0; i < kMountSlots; ++i) other.mounts[i] = mounts[i];
  for (int i = 0; i < 6; ++i) other.box[i] = box[i], other.boxf[i] = boxf[i];
}

// ---- Animator -------------------------------------------------------------------------------

bool Animator::AddSequence(const char* frameFile, int32_t key, int32_t value) {
  auto track = std::make_shared<FrameTrack>();
  if (!track->Load(frameFile)) return false;
  AnimatorEntry e;
  e.track = std::move(track);
  e.key = key;
  e.value = value;
  entries_.push_back(e);
  return true;
}

// The new entry shares the loaded track but has its own state, so the two keys can be set
// separately. Entries without a track are passed over.
bool Animator::AddCopy(int32_t existingKey, int32_t newKey) {
  for (const AnimatorEntry& e : entries_) {
    if (e.key != existingKey || !e.track) continue;
    AnimatorEntry copy;
    copy.track = e.track;
    copy.key = newKey;
    copy.value = e.value;
    entries_.push_back(copy);
    return true;
  }
  return false;
}

void Animator::AddEntry(int32_t key) {
  AnimatorEntry e;
  e.key = key;
  entries_.push_back(e);
}

// Only the first entry with the key is changed. An axis equal to its last set value is skipped, so
// repeating a call leaves current untouched.
void Animator::SetState(int32_t key, int32_t a, int32_t b, int32_t c) {
  for (AnimatorEntry& e : entries_) {
    if (e.key != key) continue;
    const int32_t v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      if (v[i] == e.lastSet[i]) continue;
      e.lastSet[i] = v[i];
      e.current[i] = float(v[i]);
    }
    return;
  }
}

void Animator::Apply(HierObject& object, int32_t frame, float scale) {
  for (AnimatorEntry& e : entries_) {
    if (e.track) {
      e.track->Apply(object, frame, e.key, true, e.current, scale);
    } else {
      // Without a track the key is a part index, and the part simply takes the last set angles.
      object.SetPartAngles(e.key, e.lastSet[0], e.lastSet[1], e.lastSet[2]);
    }
  }
}
