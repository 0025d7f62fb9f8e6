// Meshes: the level-of-detail chain, reference points, distance bands, colours and the fatal
// stop on a missing model.
#include <gtest/gtest.h>

#include <algorithm>

#include "inc/math/mesh_extents.h"
#include "inc/render_globals.h"
#include "model_fixture.h"
#include "obj3d/anim_texture.h"
#include "obj3d/mesh.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/world_meshes.h"
#include "recording_backend.h"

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

// A polygon the model leaves untextured (texture 0 as loaded) is bound to no texture, not to the
// table's first picture.
TEST_F(MeshTest, UntexturedPolygonsAreBoundToNoTexture) {
  ModelBuilder b;
  b.Square(0, 0, 0, 100);
  b.Square(200, 0, 0, 100);
  b.m.polygons[1].texture = 2;
  b.Write("plain");
  Relog();
  Mesh mesh;
  mesh.Load("plain", 1, false);
  EXPECT_EQ(mesh.lods[0]->polygons[0].texture, kNoTexture);
  EXPECT_GE(mesh.lods[0]->polygons[1].texture, 0);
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

namespace {
// Object-to-view matrices with a rotation (rows) and the object 5000 ahead of the camera.
Matrix4 Placed(const float (*rows)[3], float scale = 1) {
  Matrix4 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.at(r, c) = rows[r][c] * scale;
  m.at(2, 3) = 5000;
  return m;
}
constexpr float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr float kFlipX[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};    // half a turn about x
constexpr float kQuarterZ[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // x' = -y, y' = x
constexpr float kQuarterX[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};  // y' = -z, z' = y
}  // namespace

TEST_F(MeshTest, DrawPicksModesAnimatedColoursAndTint) {
  WriteSquares("box", 3);
  Relog();
  Mesh mesh;
  mesh.Load("box", 0, false);  // with vertex colours
  MeshModel& m = *mesh.lods[0];
  m.polygons[1].flags |= kPolyTranslucent;
  m.polygons[2].flags |= kPolyAnimColours;
  AnimTexture glow;
  glow.Setup(5, 64, 64, 64, 64, 0, 1, 1, 0xFF112233);
  mesh.SetAnimTexture(&glow);
  RecordSubmissions(true);
  struct Case {
    const char* what;
    bool tinted;
    int32_t modes[3];
  } cases[] = {{"plain draw", false, {0, 2, 0}}, {"tinted draw", true, {2, 2, 2}}};
  for (const Case& c : cases) {
    Submissions().clear();
    const bool drawn = c.tinted ? mesh.DrawTinted(Placed(kIdentity), 0x80FF0000) : mesh.Draw(Placed(kIdentity));
    ASSERT_TRUE(drawn) << c.what;
    ASSERT_EQ(Submissions().size(), 3u) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Submissions()[size_t(i)].polygon, &m.polygons[size_t(i)]) << c.what;
      EXPECT_EQ(Submissions()[size_t(i)].mode, c.modes[i]) << c.what << " polygon " << i;
      EXPECT_FALSE(Submissions()[size_t(i)].clip) << c.what;
    }
    // Flag 0x10 takes the animated texture's colours; the others keep the mesh's records.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.polygons[2].colours[k], glow.colorPointers[k]) << c.what;
    if (c.tinted) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(m.polygons[0].colours[k]->packed, 0x80FF0000u);
    }
  }
  // Culled as a whole: nothing is submitted.
  Submissions().clear();
  Matrix4 behind;
  behind.at(2, 3) = -5000;
  EXPECT_FALSE(mesh.Draw(behind));
  EXPECT_FALSE(mesh.DrawTinted(behind, 0xFFFFFFFF));
  EXPECT_TRUE(Submissions().empty());
  RecordSubmissions(false);
  // Without level 0 nothing draws.
  Mesh empty;
  EXPECT_FALSE(empty.Draw(Placed(kIdentity)));
  EXPECT_FALSE(empty.DrawTinted(Placed(kIdentity), 0));
}

TEST_F(MeshTest, DrawShadesFromTheViewVectorInTheObjectsOwnSpace) {
  WriteSquares("slab", 1);
  Relog();
  Mesh mesh;
  mesh.Load("slab", 0, false);
  const MeshPolygon& p = mesh.lods[0]->polygons[0];
  ASSERT_NE(p.plane, nullptr);
  SetAmbientColor(0x808080);  // base 40, factors 1
  SetWorldViewMatrix(Matrix4{});
  SetViewVector(0, -100, 0);
  // Turning the object half over about x turns the world's vector the other way in its space.
  const struct {
    const float (*rows)[3];
    float objectVectorY;
  } cases[] = {{kIdentity, -100}, {kFlipX, 100}};
  for (const auto& c : cases) {
    ASSERT_TRUE(mesh.Draw(Placed(c.rows)));
    const float dot = p.plane->ny * c.objectVectorY;
    const float expected = std::clamp(40 + (dot + p.planeOffset + 200) * 256.0f / 200.0f, 0.0f, 255.0f);
    EXPECT_NEAR(p.colours[0]->r, expected, 0.01f) << c.objectVectorY;
    EXPECT_NEAR(p.colours[3]->b, expected, 0.01f) << c.objectVectorY;
  }
  SetAmbientColor(0);
  SetViewVector(0, 0, 1);
}

TEST_F(MeshTest, VertexTableHidesFacesTurnedAwayAndSphereMapsTheRest) {
  ModelBuilder b;
  b.Square(0, 0, 0, 100);
  b.Add({{-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, {-50, 0, -50}});  // the same square, turned over
  b.Write("glass");
  Relog();
  Mesh mesh;
  mesh.Load("glass", 0, false);
  mesh.BuildVertexTable();
  MeshModel& m = *mesh.lods[0];
  // The face turned up (normal y below 0: y grows downward) stays; the other is hidden.
  const int up = m.polygons[0].plane->ny < 0 ? 0 : 1;
  EXPECT_FALSE(m.polygons[size_t(up)].flags & kPolyHidden);
  EXPECT_TRUE(m.polygons[size_t(1 - up)].flags & kPolyHidden);
  ASSERT_EQ(m.vertexTableCount, 4);  // one record per corner of the kept face
  for (const VertexRecord& r : m.vertexTable) {
    EXPECT_EQ(r.uv.size(), 1u);
    EXPECT_NEAR(r.normal[1], -1, 1e-5);
  }
  // The view turns the up normal (0, -1, 0); u = (nx + 1) / 2, v = 1 - (ny + 1) / 2.
  const struct {
    const char* what;
    const float (*rows)[3];
    float scale;
    bool glide;
    float u, v;
  } cases[] = {
      {"straight", kIdentity, 1, false, 0.5f, 1.0f},
      {"scaled view", kIdentity, 3, false, 0.5f, 1.0f},
      {"quarter about z", kQuarterZ, 1, false, 1.0f, 0.5f},
      {"quarter about x", kQuarterX, 1, false, 0.5f, 0.5f},
      // The Glide back end scales texture coordinates itself: the pipeline's stay 0..1.
      {"under Glide", kQuarterZ, 1, true, 1.0f, 0.5f},
  };
  const int savedGlide = UseGlide;
  RecordSubmissions(true);
  for (const auto& c : cases) {
    UseGlide = c.glide;
    ASSERT_TRUE(mesh.Draw(Placed(c.rows, c.scale))) << c.what;
    const MeshPolygon& p = m.polygons[size_t(up)];
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(p.uv[k * 2], c.u, 1e-4) << c.what;
      EXPECT_NEAR(p.uv[k * 2 + 1], c.v, 1e-4) << c.what;
    }
  }
  UseGlide = savedGlide;
  // The hidden face is never handed to the pipeline.
  for (const SubmittedPolygon& s : Submissions()) EXPECT_EQ(s.polygon, &m.polygons[size_t(up)]);
  RecordSubmissions(false);
}

TEST_F(MeshTest, WorldMeshServesFlagsPointsAndHighlights) {
  ModelBuilder b;
  b.Square(0, 0, 0, 100);
  b.Square(500, 0, 0, 100);
  b.Triangle(1000.4f, -20.6f, 0, 30, 150);  // reference point 0
  b.Triangle(-300, 10, 200, 30, 151);        // reference point 1
  b.Write("metro");
  WriteSquares("skydome", 1);
  Relog();
  // Before a map is loaded there is nothing to visit or read.
  FreeWorldMeshes();
  int visited = 0;
  ForEachWorldPolygonFlags([&](uint32_t&) { ++visited; });
  EXPECT_EQ(visited, 0);
  int points[4][3] = {};
  EXPECT_EQ(GetWorldReferencePoints(points, 4), 0);
  ASSERT_TRUE(LoadWorldMeshes("metro"));
  MeshModel& m = *WorldModel();
  // The console's polygon groups: flags are read and written back.
  m.polygons[1].flags |= 0x200;
  ForEachWorldPolygonFlags([&](uint32_t& f) {
    ++visited;
    if (f & 0x200) f |= kPolyHidden;
  });
  EXPECT_EQ(visited, 4);
  EXPECT_TRUE(m.polygons[1].flags & kPolyHidden);
  EXPECT_FALSE(m.polygons[0].flags & kPolyHidden);
  // Reference points rounded to whole units, at most as many as asked for.
  ASSERT_EQ(GetWorldReferencePoints(points, 4), 2);
  EXPECT_EQ(points[0][0], 1010);  // centroid x 1000.4 + 10
  EXPECT_EQ(points[0][1], -21);
  EXPECT_EQ(points[1][0], -290);
  EXPECT_EQ(points[1][2], 210);
  EXPECT_EQ(GetWorldReferencePoints(points, 1), 1);
  EXPECT_EQ(GetWorldReferencePoints(points, 0), 0);
  // Highlights: a polygon by its index, with the given mode; other indexes are ignored.
  RecordSubmissions(true);
  Submissions().clear();
  SubmitHighlightPolygon(2, 1);
  SubmitHighlightPolygon(4, 1);
  SubmitHighlightPolygon(0xFFFFFFFFu, 1);
  ASSERT_EQ(Submissions().size(), 1u);
  EXPECT_EQ(Submissions()[0].polygon, &m.polygons[2]);
  EXPECT_EQ(Submissions()[0].mode, 1);
  RecordSubmissions(false);
  // An environment texture that the table lacks is none.
  SetEnvironmentTexture("noenv");
  EXPECT_EQ(EnvironmentTexture(), -1);
  FreeWorldMeshes();
}

// The console's wire-frame view: the edges of the polygons the solid world draw takes, as lines
// in one line state, and no polygon; the solid draw makes no line. Both count what they drew.
TEST_F(MeshTest, WireFrameWorldDrawsTheSolidDrawsPolygonsAsEdges) {
  ModelBuilder b;
  b.Square(0, -200, 1000, 100);
  b.Square(300, -200, 1000, 100);
  const int hidden = b.Square(-300, -200, 1000, 100);
  b.Square(0, -200, -1000, 100);  // behind the camera
  b.Write("wired");
  WriteSquares("skydome", 1);
  Relog();
  ASSERT_TRUE(LoadWorldMeshes("wired"));
  WorldModel()->polygons[size_t(hidden)].flags |= kPolyHidden;
  InitRenderLists();
  SetRenderClipRect(0, 0, 639, 479);
  SetFarDistance(100000);
  SetWorldViewMatrix(Matrix4{});
  rendertest::RecordingBackend backend;
  auto lines = [&backend] {
    int n = 0;
    for (const rendertest::Call& c : backend.calls) n += c.op == "line";
    return n;
  };
  struct Case {
    int wireFrame;
    int lines;  // two squares in view, four edges each
    bool fans;
  } cases[] = {{1, 8, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wireFrame);
    backend.calls.clear();
    BeginRenderLists();
    EXPECT_EQ(DrawWorldMesh(c.wireFrame), 2);
    FlushRenderLists();
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(backend.Fans().empty(), !c.fans);
    if (c.wireFrame) {
      ASSERT_FALSE(backend.calls.empty());
      EXPECT_EQ(backend.calls.front().op + std::to_string(backend.calls.front().value), "linestate1");
      EXPECT_EQ(backend.calls.back().op + std::to_string(backend.calls.back().value), "linestate0");
    }
  }
  FreeRenderLists();
  FreeWorldMeshes();
  EXPECT_EQ(DrawWorldMesh(1), 0) << "no world loaded";
}
