// Octrees over model polygons: leaves, the file round trip, refused files and the query.
#include <gtest/gtest.h>

#include <set>

#include "inc/math/vec3.h"
#include "model_fixture.h"
#include "obj3d/byte_io.h"
#include "obj3d/mesh_model.h"
#include "obj3d/octree.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_view.h"

using modeltest::ModelBuilder;
using modeltest::ModelDirTest;

namespace {

// n squares of side 100 spread over a spacing x spacing grid.
std::unique_ptr<MeshModel> Grid(int n, float spacing, int perRow = 10) {
  ModelBuilder b;
  for (int i = 0; i < n; ++i) {
    // Columns run along x and rows along z, while the height cycles through three steps by row.
    // With 10 per row and spacing 1000, square 47 lies at x 7000, y 1000, z 4000. The height steps
    // give the model a real y extent, which the leaf rule on the smallest extent depends on.
    b.Square(float(i % perRow) * spacing, float((i / perRow) % 3) * spacing, float(i / perRow) * spacing, 100);
  }
  return BuildMeshModel(b.m);
}

// Pointers become indexes by subtracting the start of m's polygon array, so t must have been built
// or read over this same m. Leaf order and the order inside each leaf are kept, so comparing two
// results is order-sensitive.
std::vector<std::vector<int>> LeafLists(const Octree& t, const MeshModel& m) {
  std::vector<std::vector<int>> out;
  for (const OctreeNode* leaf : t.Leaves()) {
    std::vector<int> list;
    for (const MeshPolygon* p : leaf->polygons) list.push_back(int(p - m.polygons.data()));
    out.push_back(list);
  }
  return out;
}

// The query works from the current object matrix, so callers set that first. A multiset keeps
// repeats: a polygon returned twice shows up as a count of 2 instead of being merged away.
std::multiset<const MeshPolygon*> CollectAll(Octree& t) {
  int32_t count = 0;
  MeshPolygon** list = t.Collect(&count);
  return std::multiset<const MeshPolygon*>(list, list + count);
}

// A view from far behind the grid looking along +z at its middle: every part of it in view.
Matrix4 ViewOfGrid(float x, float y, float back) {
  // No rotation, only a shift: a model point (px, py, pz) lands at (px - x, py - y, pz + back) in
  // view space.
  Matrix4 m;
  m.at(0, 3) = -x;
  m.at(1, 3) = -y;
  m.at(2, 3) = back;
  return m;
}

}  // namespace

TEST(OctreeBuild, LeafRules) {
  struct Case {
    const char* what;
    int polygons;
    float spacing;
    int leaves;  // -1: more than one
  } cases[] = {
      {"63 polygons: the root is the only leaf", 63, 10000, 1},
      {"64 spread polygons split", 64, 10000, -1},
      {"a node under 6000 in its smallest extent is a leaf", 500, 10, 1},
  };
  for (const Case& c : cases) {
    auto model = Grid(c.polygons, c.spacing);
    Octree t;
    const int leaves = t.BuildFromPolygons(model.get());
    if (c.leaves > 0) {
      EXPECT_EQ(leaves, c.leaves) << c.what;
    } else {
      EXPECT_GT(leaves, 1) << c.what;
    }
    // The box is six 4-byte floats, so 63 polygons give 24 + 1 + 4 + 252 = 281 bytes.
    if (leaves == 1) {
      // One node in the file: box, mask 0, count and the indexes.
      EXPECT_EQ(t.Bytes().size(), 24u + 1 + 4 + 4u * size_t(c.polygons)) << c.what;
    }
  }
}

TEST(OctreeBuild, HiddenPolygonsAreNeverIndexed) {
  auto model = Grid(20, 1000);
  model->polygons[3].flags |= kPolyHidden;
  Octree t;
  t.BuildFromPolygons(model.get());
  for (const auto& leaf : LeafLists(t, *model)) {
    for (int i : leaf) EXPECT_NE(i, 3);
  }
}

TEST(OctreeBuild, StraddlingPolygonIsInEveryChildButCollectedOnce) {
  ModelBuilder b;
  // 70 small squares in two far clusters, and one large square across the middle.
  for (int i = 0; i < 35; ++i) b.Square(-20000 + float(i) * 120, -20000, -20000, 100);
  for (int i = 0; i < 35; ++i) b.Square(20000 - float(i) * 120, 20000, 20000, 100);
  // The clusters mirror each other about the origin, so the box's middle is 0 on each axis. This
  // square spans -10000 to 10000 in x and z at height 0, and so crosses the split. The 71 polygons
  // are enough for the root to divide.
  const int big = b.Square(0, 0, 0, 20000);
  auto model = BuildMeshModel(b.m);
  Octree t;
  t.BuildFromPolygons(model.get());
  int listed = 0;
  for (const auto& leaf : LeafLists(t, *model)) {
    for (int i : leaf) listed += i == big;
  }
  EXPECT_GT(listed, 1);
  SetObjectMatrix(ViewOfGrid(0, 0, 100000));
  const auto got = CollectAll(t);
  EXPECT_EQ(got.count(&model->polygons[size_t(big)]), 1u);
  EXPECT_EQ(got.size(), 71u);
  // The query stamp does not touch the marker word.
  EXPECT_EQ(model->polygons[0].tag, 0);
}

TEST_F(ModelDirTest, WrittenTreeReadsBackTheSame) {
  ModelBuilder b;
  for (int i = 0; i < 400; ++i) b.Square(float(i % 20) * 3000, float(i % 7) * -900, float(i / 20) * 3000, 1500);
  b.Write("town");
  Relog();
  auto model = LoadCompiledModel("town", 1.0f);
  Octree built;
  testing::internal::CaptureStdout();
  const int leaves = built.Build(model.get(), "town");
  const std::string out = testing::internal::GetCapturedStdout();
  // rfind from position 0 can match only at the start, so the message has to come first in the
  // output.
  EXPECT_EQ(out.rfind("Building new octree.\n", 0), 0u);
  EXPECT_NE(out.find("LEAF "), std::string::npos);
  EXPECT_NE(out.find(std::to_string(leaves) + " leaves\n"), std::string::npos);
  Relog();  // town.OCT now exists
  Octree read;
  testing::internal::CaptureStdout();
  EXPECT_EQ(read.Build(model.get(), "town"), leaves);
  // The whole output is compared here: a rebuild would add its own message and fail the test even
  // if the leaf count agreed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::to_string(leaves) + " leaves\n");
  EXPECT_EQ(LeafLists(read, *model), LeafLists(built, *model));
  EXPECT_EQ(read.Bytes(), built.Bytes());
  for (const float back : {100000.0f, 20000.0f, 3000.0f}) {
    SetObjectMatrix(ViewOfGrid(30000, 0, back));
    // Both trees point into the same model, so the second query meets polygons the first has just
    // visited and must still return them.
    EXPECT_EQ(CollectAll(read), CollectAll(built)) << back;
  }
}

TEST(OctreeFile, BadFilesAreRefused) {
  auto model = Grid(200, 3000, 20);
  Octree t;
  t.BuildFromPolygons(model.get());
  const std::string good = t.Bytes();
  // Each call reads into a fresh tree, so nothing left by an earlier attempt can affect the
  // result.
  auto refused = [&](const std::string& bytes) {
    Octree r;
    return !r.ReadBytes(model.get(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  // Tries each proper prefix, from no bytes at all to one byte short. The full file is accepted
  // just after, which shows that the helper does not simply refuse everything.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_TRUE(refused(good.substr(0, n))) << n;
  EXPECT_FALSE(refused(good));
  // A leaf index beyond the model (the model shrank since the file was written).
  auto smaller = Grid(100, 3000, 20);
  Octree r;
  EXPECT_FALSE(r.ReadBytes(smaller.get(), reinterpret_cast<const uint8_t*>(good.data()), good.size()));
  // A chain of 40 inner nodes, each with only child 0.
  ByteWriter deep;
  for (int i = 0; i < 40; ++i) {
    for (int k = 0; k < 6; ++k) deep.F32(0);
    deep.U8(0x80);
  }
  // The chain ends in a complete empty leaf, so the input is not cut short and cannot be refused
  // for truncation.
  for (int k = 0; k < 6; ++k) deep.F32(0);
  deep.U8(0);
  deep.U32(0);
  EXPECT_TRUE(refused(deep.out));
}

TEST_F(ModelDirTest, StaleFileIsRebuilt) {
  ModelBuilder b;
  for (int i = 0; i < 100; ++i) b.Square(float(i) * 3000, 0, 0, 1000);
  b.Write("strip");
  ByteWriter stale;  // one leaf naming polygon 500
  for (int k = 0; k < 6; ++k) stale.F32(0);
  stale.U8(0);
  stale.U32(1);
  stale.U32(500);
  // The model has polygons 0 to 99, so index 500 is out of range. The file must exist before Relog
  // for the loader to find it.
  testsupport::WriteFile("strip.OCT", stale.out);
  Relog();
  auto model = LoadCompiledModel("strip", 1.0f);
  Octree t;
  testing::internal::CaptureStdout();
  t.Build(model.get(), "strip");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Building new octree.\n"), std::string::npos);
  // A polygon may be listed in several leaves, so a set is used to count distinct indexes.
  // Reaching 100 means that none was lost in the rebuild.
  std::set<int> all;
  for (const auto& leaf : LeafLists(t, *model)) all.insert(leaf.begin(), leaf.end());
  EXPECT_EQ(all.size(), 100u);
}

TEST(OctreeQuery, EveryPolygonWithACornerInViewIsCollected) {
  auto model = Grid(300, 2500, 15);
  Octree t;
  t.BuildFromPolygons(model.get());
  const Matrix4 views[] = {ViewOfGrid(0, 0, 5000), ViewOfGrid(20000, 0, 2000), ViewOfGrid(-5000, 2000, 40000)};
  for (const Matrix4& v : views) {
    SetObjectMatrix(v);
    const auto got = CollectAll(t);
    // Each polygon once.
    EXPECT_EQ(std::set<const MeshPolygon*>(got.begin(), got.end()).size(), got.size());
    // A slow reference: any polygon with a corner inside the view volume.
    for (const MeshPolygon& p : model->polygons) {
      bool seen = false;
      for (int k = 0; k < 4; ++k) {
        // Outcode 0 means the corner is inside the view volume. Reading four corners is fine
        // because Grid makes only squares.
        seen = seen || ViewOutcode(Vec3{p.corners[k]->x, p.corners[k]->y, p.corners[k]->z}, nullptr) == 0;
      }
      if (seen) {
        // The check runs one way: polygons with no corner in view may be collected too, as a large
        // one can cross the view with all its corners outside.
        EXPECT_EQ(got.count(&p), 1u);
      }
    }
  }
  // The object matrix outlives the test, so it is put back to the default for whatever runs next.
  SetObjectMatrix(Matrix4{});
}
