// An octree over the polygons of a large model's first level of detail, read from or written
// to an .OCT file, answering which polygons lie in boxes that meet the view volume.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MeshModel;
struct MeshPolygon;

struct OctreeNode {
  float box[6] = {};  // min x, y, z, max x, y, z
  int32_t leaf = 0;   // 0 for an inner node, else the 1-based place in the leaf list
  std::vector<MeshPolygon*> polygons;  // kept by leaves only
  std::unique_ptr<OctreeNode> children[8];
};

class Octree {
 public:
  static constexpr int kMaxDepth = 32;     // deeper files are refused
  static constexpr int kLeafPolygons = 64;  // fewer make a leaf
  static constexpr float kLeafExtent = 6000.0f;

  // Reads name + ".OCT" through the archive library, or builds the tree (and writes the file
  // when it can be created) when the file is missing, bad or does not fit the model. Returns
  // the leaf count.
  int32_t Build(MeshModel* model, const char* name);
  // Builds from the polygons, without any file.
  int32_t BuildFromPolygons(MeshModel* model);
  // Reads a file image; false (and no tree) when it is bad for this model.
  bool ReadBytes(MeshModel* model, const uint8_t* data, size_t size);
  std::string Bytes() const;

  // The polygons of every leaf whose box meets the view volume of the current object matrix,
  // each once. The array stays owned by the octree.
  MeshPolygon** Collect(int32_t* count);

  const OctreeNode* Root() const { return root_.get(); }
  const std::vector<OctreeNode*>& Leaves() const { return leaves_; }
  int32_t LeafCount() const { return int32_t(leaves_.size()); }

 private:
  std::unique_ptr<OctreeNode> Split(const float box[6], const std::vector<MeshPolygon*>& candidates,
                                    std::unique_ptr<OctreeNode> reuse);
  void Walk(const OctreeNode& node, bool test);
  void Reset(MeshModel* model);

  MeshModel* model_ = nullptr;
  std::unique_ptr<OctreeNode> root_;
  std::vector<OctreeNode*> leaves_;
  std::vector<MeshPolygon*> result_;
  int32_t resultCount_ = 0;
};
