/*
 * Sorts a model's polygons into a tree of boxes and collects those whose leaves may be in view.
 * Build reads the tree from a file or, failing that, splits the polygons and writes the file;
 * Collect then walks the tree against the current view. Nodes hold pointers into the model's
 * polygon vector, so that vector must neither move nor shrink while the tree is in use. A polygon
 * may sit in several leaves, and a process-wide stamp keeps it from being collected twice.
 */
#include "obj3d/octree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "inc/math/vec3.h"
#include "obj3d/byte_io.h"
#include "obj3d/mesh_model.h"
#include "obj3d/render_view.h"
#include "qpkapilib/qpkapi.h"

namespace {

// The query stamp, process-wide: a polygon reached through several leaves is taken once.
uint32_t g_stamp = 0;

// Which faces of a box a point lies beyond.
uint32_t BoxOutcode(const float b[6], const MeshVertex& v) {
  const float p[3] = {v.x, v.y, v.z};
  uint32_t code = 0;
  // Axis a uses bit 2a for below the minimum and bit 2a + 1 for above the maximum, so a point
  // above the z maximum gives 0x20. A point on a face counts as inside.
  for (int a = 0; a < 3; ++a) {
    if (p[a] < b[a]) code |= 1u << (a * 2);
    if (p[a] > b[a + 3]) code |= 2u << (a * 2);
  }
  return code;
}

void PrintTree(OctreeNode& node) {
  if (node.leaf) std::printf("LEAF %d polys:", int(node.polygons.size()));
  std::printf("(%d,%d,%6d)-(%d,%d,%d)\n", int(node.box[0]), int(node.box[1]), int(node.box[2]),
              int(node.box[3]), int(node.box[4]), int(node.box[5]));
  for (auto& child : node.children) {
    if (child) PrintTree(*child);
  }
}

void WriteNode(const OctreeNode& node, const MeshModel& model, ByteWriter& out) {
  for (float f : node.box) out.F32(f);
  uint8_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    // Child 0 is the top bit: children 0 and 3 give 0x90. A zero mask marks a leaf, followed by
    // its polygon count and indices.
    if (node.children[i]) mask |= uint8_t(0x80 >> i);
  }
  out.U8(mask);
  if (mask) {
    for (const auto& child : node.children) {
      if (child) WriteNode(*child, model, out);
    }
    return;
  }
  out.U32(uint32_t(node.polygons.size()));
  // Pointers become indices by subtraction, which holds only while they point into this model's
  // vector.
  for (const MeshPolygon* p : node.polygons) out.U32(uint32_t(p - model.polygons.data()));
}

// Reads one node and its children; false on truncation, a bad index or too deep a tree.
bool ReadNode(OctreeNode& node, ByteReader& in, MeshModel& model, int depth,
              std::vector<OctreeNode*>& leaves) {
  // Bounds the recursion, so a damaged file cannot nest without end.
  if (depth > Octree::kMaxDepth) return false;
  for (float& f : node.box) {
    if (!in.F32(f)) return false;
  }
  uint8_t mask = 0;
  if (!in.U8(mask)) return false;
  if (mask) {
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (0x80 >> i))) continue;
      node.children[i] = std::make_unique<OctreeNode>();
      if (!ReadNode(*node.children[i], in, model, depth + 1, leaves)) return false;
    }
    return true;
  }
  uint32_t count = 0;
  // The count is checked against the remaining data before the resize, so a damaged count cannot
  // ask for a huge list; the index reads below rely on this check.
  if (!in.U32(count) || !in.Fits(count, 4)) return false;
  node.polygons.resize(count);
  for (MeshPolygon*& p : node.polygons) {
    uint32_t index = 0;
    in.U32(index);
    if (index >= model.polygons.size()) return false;
    p = &model.polygons[index];
  }
  leaves.push_back(&node);
  // Leaf numbers start at 1, because Walk takes 0 to mean an inner node.
  node.leaf = int32_t(leaves.size());
  return true;
}

}  // namespace

void Octree::Reset(MeshModel* model) {
  model_ = model;
  root_.reset();
  leaves_.clear();
  // One slot per polygon is enough for any query, since the stamp lets a polygon in only once.
  result_.assign(model ? model->polygons.size() : 0, nullptr);
  resultCount_ = 0;
}

int32_t Octree::Build(MeshModel* model, const char* name) {
  Reset(model);
  const std::string file = std::string(name) + ".OCT";
  int size = 0;
  if (void* data = QPKAPI::FLOAD(file.c_str(), &size)) {
    // The file is accepted on its structure: its length, its depth and polygon indices within the
    // model. The tree copies what it needs, so the buffer can be freed straight after.
    const bool ok = ReadBytes(model, static_cast<const uint8_t*>(data), size > 0 ? size_t(size) : 0);
    std::free(data);
    if (ok) {
      std::printf("%d leaves\n", LeafCount());
      return LeafCount();
    }
    std::printf("Octree file %s does not fit its model; rebuilding.\n", file.c_str());
  }
  std::printf("Building new octree.\n");
  BuildFromPolygons(model);
  if (root_) PrintTree(*root_);
  // With no visible polygon there is no root, so no file is written and the leaf count is 0.
  if (root_) WriteWholeFile(file, Bytes());
  std::printf("%d leaves\n", LeafCount());
  return LeafCount();
}

int32_t Octree::BuildFromPolygons(MeshModel* model) {
  Reset(model);
  std::vector<MeshPolygon*> all;
  all.reserve(model->polygons.size());
  for (MeshPolygon& p : model->polygons) all.push_back(&p);
  // Larger than any expected model; Split shrinks it to the polygons' real bounds.
  const float world[6] = {-1.0e9f, -1.0e9f, -1.0e9f, 1.0e9f, 1.0e9f, 1.0e9f};
  root_ = Split(world, all, std::make_unique<OctreeNode>());
  return LeafCount();
}

std::unique_ptr<OctreeNode> Octree::Split(const float boxIn[6],
                                          const std::vector<MeshPolygon*>& candidates,
                                          std::unique_ptr<OctreeNode> reuse) {
  float b[6];
  for (int a = 0; a < 3; ++a) {
    // The children's boxes arrive as a corner and a centre in either order, so the sides are
    // sorted first.
    b[a] = std::fmin(boxIn[a], boxIn[a + 3]);
    b[a + 3] = std::fmax(boxIn[a], boxIn[a + 3]);
  }
  auto node = reuse ? std::move(reuse) : std::make_unique<OctreeNode>();
  node->polygons.clear();
  node->polygons.reserve(candidates.size());
  float tight[6] = {1.0e9f, 1.0e9f, 1.0e9f, -1.0e9f, -1.0e9f, -1.0e9f};
  for (MeshPolygon* p : candidates) {
    if (p->flags & kPolyHidden) continue;
    const int n = PolygonCornerCount(p->flags);
    uint32_t common = ~0u;
    // A polygon is dropped only when all its corners lie beyond one same face. One that straddles
    // children is kept in each of them, and one that merely passes near a box corner may be kept
    // too.
    for (int k = 0; k < n; ++k) common &= BoxOutcode(b, *p->corners[k]);
    if (common) continue;
    node->polygons.push_back(p);
    for (int k = 0; k < n; ++k) {
      const float c[3] = {p->corners[k]->x, p->corners[k]->y, p->corners[k]->z};
      for (int a = 0; a < 3; ++a) {
        tight[a] = std::fmin(tight[a], c[a]);
        tight[a + 3] = std::fmax(tight[a + 3], c[a]);
      }
    }
  }
  if (node->polygons.empty()) return nullptr;
  for (int a = 0; a < 3; ++a) {
    // The node's box is the polygons' bounds cut to the given box, so empty space is neither split
    // nor tested later.
    node->box[a] = std::fmax(tight[a], b[a]);
    node->box[a + 3] = std::fmin(tight[a + 3], b[a + 3]);
  }
  node->polygons.shrink_to_fit();
  float smallest = 1.0e30f;
  for (int a = 0; a < 3; ++a) smallest = std::fmin(smallest, node->box[a + 3] - node->box[a]);
  // Flat geometry has a smallest side of 0 and becomes a leaf at once. Sides at least halve with
  // each split, so the size test ends the recursion even where many polygons share one spot.
  if (node->polygons.size() < size_t(kLeafPolygons) || smallest * smallest < kLeafExtent * kLeafExtent) {
    leaves_.push_back(node.get());  // the list grows as needed
    node->leaf = int32_t(leaves_.size());
    return node;
  }
  const float* t = node->box;
  const float centre[3] = {t[0] + (t[3] - t[0]) * 0.5f, t[1] + (t[4] - t[1]) * 0.5f,
                           t[2] + (t[5] - t[2]) * 0.5f};
  // Child corners: bit 0 of the x choice, y and z by the child table.
  static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // With x from 0 to 100, child 1 gets 100 and the centre 50, which Split sorts to 50..100. This
  // node's list is the children's candidate list, so it must stay until the loop ends.
  for (int i = 0; i < 8; ++i) {
    float child[6];
    for (int a = 0; a < 3; ++a) {
      child[a] = kCorner[i][a] ? t[a + 3] : t[a];
      child[a + 3] = centre[a];
    }
    node->children[i] = Split(child, node->polygons, nullptr);
  }
  // Inner nodes keep no list.
  node->polygons.clear();
  node->polygons.shrink_to_fit();
  return node;
}

bool Octree::ReadBytes(MeshModel* model, const uint8_t* data, size_t size) {
  Reset(model);
  ByteReader in(data, size);
  auto root = std::make_unique<OctreeNode>();
  if (!ReadNode(*root, in, *model, 0, leaves_)) {
    // The leaves point into the partly read tree, which is freed on return; root_ is still null
    // from Reset.
    leaves_.clear();
    return false;
  }
  root_ = std::move(root);
  return true;
}

std::string Octree::Bytes() const {
  ByteWriter out;
  if (root_) WriteNode(*root_, *model_, out);
  return out.out;
}

void Octree::Walk(const OctreeNode& node, bool test) {
  if (test) {
    // A bit left in all means every corner is outside the same view plane, so the subtree is
    // skipped. If any is 0 the box is wholly inside, and the descendants are taken without tests.
    uint32_t all = 0x3F, any = 0;
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick minimum or maximum per axis: i = 5 is maximum x, minimum y, maximum z.
      const Vec3 corner{node.box[(i & 1) ? 3 : 0], node.box[(i & 2) ? 4 : 1],
                        node.box[(i & 4) ? 5 : 2]};
      const uint32_t code = ViewOutcode(corner, nullptr);
      all &= code, any |= code;
    }
    if (all) return;
    if (!any) test = false;
  }
  if (node.leaf) {
    for (MeshPolygon* p : node.polygons) {
      if (p->stamp == g_stamp) continue;
      p->stamp = g_stamp;
      result_[size_t(resultCount_++)] = p;
    }
    return;
  }
  for (const auto& child : node.children) {
    if (child) Walk(*child, test);
  }
}

// The caller sets the object matrix first. The returned array belongs to the octree and is
// overwritten by the next Collect.
MeshPolygon** Octree::Collect(int32_t* count) {
  ++g_stamp;
  if (g_stamp == 0) {  // after wrapping, no polygon may still carry the new stamp
    for (MeshPolygon& p : model_->polygons) p.stamp = 0;
    // Zero stays reserved as the stamp of a polygon not yet collected.
    g_stamp = 1;
  }
  resultCount_ = 0;
  if (root_) Walk(*root_, true);
  *count = resultCount_;
  return result_.data();
}
