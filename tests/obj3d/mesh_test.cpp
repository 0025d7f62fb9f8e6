// Meshes: the level-of-detail chain, reference points, distance bands, colours and the fatal
// stop on a missing model.
#include <gtest/gtest.h>

#include "game/math/mesh_extents.h"
#include "model_fixture.h"
#include "obj3d/mesh.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_view.h"

using modeltest::ModelBuilder;
using modeltest::ModelDirTest;

namespace {

// A model of n squares, so that each level is told apart by its polygon count.
void WriteSquares(const std::string& name, int n, int32_t aux = 0) {
  ModelBuilder b;
  for (int i = 0; i < n; ++i) b.Square(float(i) * 200, 0, 0, 100, aux);
  b.Write(name);
}

class MeshTest : public ModelDirTest {};

}  // namespace

TEST_F(MeshTest, LevelChainStopsAtTheFirstMissingFile) {
  struct Case {
    std::vector<int> present;     // level files 1..4 that exist
    int polygons[Mesh::kLevels];  // polygon count each level ends up with
    int band2;                    // polygon count drawn in band 2
  } cases[] = {
      {{}, {1, 1, 1, 1, 1}, 1},
      {{1, 2}, {1, 2, 3, 3, 3}, 3},
      {{1, 2, 3, 4}, {1, 2, 3, 4, 5}, 4},
      {{1, 3, 4}, {1, 2, 2, 2, 2}, 2},  // level 2 missing: 3 and 4 are never read
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::string base = "m" + std::to_string(round++);
    WriteSquares(base, 1);
    for (int i : c.present) WriteSquares(base + std::to_string(i), i + 1);
    Relog();
    Mesh mesh;
    ASSERT_TRUE(mesh.Load(base.c_str(), 1, false));
    for (int i = 0; i < Mesh::kLevels; ++i) EXPECT_EQ(mesh.lods[i]->polygonCount, c.polygons[i]) << base << i;
    EXPECT_EQ(mesh.LevelForDepth(2 * 16384)->polygonCount, c.band2) << base;
  }
}

TEST_F(MeshTest, DistanceBandsPickLevelsAndGetLodHidesRepeats) {
  WriteSquares("tower", 1);
  for (int i = 1; i <= 4; ++i) WriteSquares("tower" + std::to_string(i), i + 1);
  WriteSquares("hut", 1);
  WriteSquares("hut1", 2);
  Relog();
  Mesh tower;
  tower.Load("tower", 1, false);
  const struct {
    int32_t depth;
    int level;
  } bands[] = {{0, 0}, {16383, 0}, {16384, 1}, {32767, 1}, {32768, 3}, {49151, 3}, {49152, 4}, {1 << 30, 4}};
  for (const auto& b : bands) EXPECT_EQ(tower.LevelForDepth(b.depth), tower.lods[b.level]) << b.depth;
  Mesh hut;
  hut.Load("hut", 1, false);
  EXPECT_NE(hut.GetLod(1), nullptr);
  EXPECT_EQ(hut.GetLod(2), nullptr);  // the same model as level 1
  EXPECT_EQ(hut.GetLod(5), nullptr);
  EXPECT_EQ(hut.GetLod(-1), nullptr);
  // The world-mesh mode reads level 0 only.
  Mesh world;
  world.Load("tower", 2, false);
  EXPECT_EQ(world.lods[4], world.lods[0]);
}

TEST_F(MeshTest, ReferencePointsArePackedWithoutGaps) {
  ModelBuilder b;
  b.Square(0, 0, 0, 100, 0);
  b.Triangle(300, 30, 0, 30, 152);  // centroid (310, 30, 10)
  b.Square(-500, 5, 40, 20, 150);   // centroid (-500, 5, 40)
  b.Square(900, 0, 0, 20, 152);     // a second 152: only the first counts
  b.Write("refs");
  Relog();
  Mesh mesh;
  mesh.Load("refs", 1, false);
  ASSERT_EQ(mesh.pointCount, 2);
  EXPECT_FLOAT_EQ(mesh.points[0][0], -500);
  EXPECT_FLOAT_EQ(mesh.points[0][2], 40);
  EXPECT_FLOAT_EQ(mesh.points[1][0], 310);
  EXPECT_FLOAT_EQ(mesh.points[1][1], 30);
  EXPECT_FLOAT_EQ(mesh.points[1][2], 10);
}

TEST_F(MeshTest, SetPolygonColorRecoloursEachDistinctLevelOnce) {
  WriteSquares("crate", 2);
  WriteSquares("crate1", 1);
  Relog();
  Mesh mesh;
  mesh.Load("crate", 1, false);
  mesh.SetPolygonColor(0x20, 0xFF102030, 0);
  for (int i : {0, 1}) {
    for (const MeshPolygon& p : mesh.lods[i]->polygons) {
      EXPECT_EQ(p.flags & 0x20, 0x20);
      EXPECT_EQ(p.colours[0]->packed, 0xFF102030u);
      EXPECT_FLOAT_EQ(p.colours[3]->g, 0x20);
    }
  }
  // With a mask, only polygons sharing a bit change.
  mesh.lods[0]->polygons[0].flags |= 0x4000;
  mesh.SetPolygonColor(0x8000, 0xFF000000, 0x4000);
  EXPECT_TRUE(mesh.lods[0]->polygons[0].flags & 0x8000);
  EXPECT_FALSE(mesh.lods[0]->polygons[1].flags & 0x8000);
}

TEST_F(MeshTest, TextureCoordinatesShiftIntoTheFirstUnit) {
  ModelBuilder b;
  b.Square(0, 0, 0, 100);
  b.m.polygons[0].texture = 2;
  for (Float2& t : b.m.tverts) t = {t.u - 2.5f, t.v + 3.0f};  // u from -2.5, v 3.5
  b.Write("shift");
  Relog();
  Mesh mesh;
  mesh.Load("shift", 1, false);
  const MeshPolygon& p = mesh.lods[0]->polygons[0];
  EXPECT_FLOAT_EQ(p.uv[0], 0.5f);  // -2.5 + trunc(3.5)
  EXPECT_FLOAT_EQ(p.uv[1], 0.5f);  // 3.5 - 3
}

TEST_F(MeshTest, DrawAtCullsSkipsAndClips) {
  WriteSquares("flat", 3);
  Relog();
  Mesh mesh;
  mesh.Load("flat", 1, false);
  mesh.lods[0]->polygons[1].flags |= kPolySkipDrawAt;
  RecordSubmissions(true);
  Matrix4 ahead;  // far in front of the view: whole, unclipped
  ahead.at(2, 3) = 5000;
  EXPECT_TRUE(mesh.DrawAt(ahead));
  ASSERT_EQ(Submissions().size(), 2u);
  EXPECT_FALSE(Submissions()[0].clip);
  Matrix4 behind;
  behind.at(2, 3) = -5000;
  Submissions().clear();
  EXPECT_FALSE(mesh.DrawAt(behind));
  EXPECT_TRUE(Submissions().empty());
  Matrix4 across;  // straddling the near plane: clipped
  across.at(2, 3) = 0;
  EXPECT_TRUE(mesh.DrawAt(across));
  EXPECT_TRUE(Submissions()[0].clip);
  RecordSubmissions(false);
}

TEST_F(MeshTest, MissingModelIsAFatalStopNamingIt) {
  EXPECT_EXIT(
      {
        Mesh mesh;
        mesh.Load("nothere", 1, false);
      },
      ::testing::ExitedWithCode(1), "SHUTDOWN: Failed to load 3d mesh 'nothere'");
}
