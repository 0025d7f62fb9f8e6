// Dynamic lights: the pool, the fade after release, the choice of the nearest lights, their
// reach and the light they add to vertices and to polygons in the pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "obj3d/dynamic_lights.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "recording_backend.h"

using rendertest::RecordingBackend;
using rendertest::TestPolygon;

namespace {

class LightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDynamicLights();
    View.detail = 0;
    SetLightSpace(Matrix4{});
  }
  void TearDown() override { FreeDynamicLights(); }
};

}  // namespace

TEST_F(LightTest, ReleasedLightFadesOverFourTicksAndReturnsToThePool) {
  const int32_t at[3] = {0, 0, 0};
  DynLight* red = AddDynamicLight(at, 1, 100, 1);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->red, 256);
  red->Release();
  for (int expected : {216, 176, 136}) {
    TickDynamicLights();
    EXPECT_EQ(red->red, expected);
    EXPECT_EQ(red->green, 0);
    EXPECT_EQ(LiveDynamicLights(), 1);
  }
  TickDynamicLights();
  EXPECT_EQ(LiveDynamicLights(), 0);
}

TEST_F(LightTest, TypesPickTheirColoursAndThePoolHoldsAHundred) {
  const int32_t at[3] = {0, 0, 0};
  struct Case {
    int type, red, green, blue, tint;
  } cases[] = {{1, 256, 0, 0, 0}, {3, 40, 40, 256, 0}, {7, 256, 256, 256, 0}, {0, 256, 128, 0, 1}, {9, 256, 128, 0, 1}};
  for (const Case& c : cases) {
    const DynLight* l = AddDynamicLight(at, c.type, 10, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->red, c.red);
    EXPECT_EQ(l->green, c.green);
    EXPECT_EQ(l->blue, c.blue);
    EXPECT_EQ(l->tint, c.tint);
  }
  for (int i = 5; i < kDynamicLightPool; ++i) ASSERT_NE(AddDynamicLight(at, 1, 10, 1), nullptr);
  EXPECT_EQ(AddDynamicLight(at, 1, 10, 1), nullptr);
}

TEST_F(LightTest, TheNearestLightsAreChosenAndHiddenOwnersSkipped) {
  int32_t positions[10][3];
  int32_t hidden = 1;
  for (int i = 0; i < 10; ++i) {
    // Distances 900, 800, .. 0 from the camera, in shuffled order of creation.
    const int d = ((i * 7) % 10) * 100;
    positions[i][0] = d, positions[i][1] = 0, positions[i][2] = 0;
    AddDynamicLight(positions[i], 1, 10, 1, d == 0 ? &hidden : nullptr);
  }
  auto chosenDistances = [] {
    const DynLight* out[8];
    const int n = ChosenLights(out, 8);
    std::multiset<int> d;
    for (int i = 0; i < n; ++i) d.insert(int(out[i]->x));
    return d;
  };
  EXPECT_EQ(GatherLightsNearCamera(Vec3{0, 0, 0}), 8);
  EXPECT_EQ(chosenDistances(), (std::multiset<int>{100, 200, 300, 400, 500, 600, 700, 800}));
  View.detail = 1;
  EXPECT_EQ(GatherLightsNearCamera(Vec3{0, 0, 0}), 4);
  EXPECT_EQ(chosenDistances(), (std::multiset<int>{100, 200, 300, 400}));
  hidden = 0;
  EXPECT_EQ(GatherLightsNearCamera(Vec3{1000, 0, 0}), 4);
  EXPECT_EQ(chosenDistances(), (std::multiset<int>{900, 800, 700, 600}));
}

TEST_F(LightTest, ReachFacingAndVertexLight) {
  const int32_t at[3] = {0, 0, 0};
  DynLight* l = AddDynamicLight(at, 7, 250, 100);  // radius 1000
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(GatherLightsNearCamera(Vec3{0, 0, 0}), 1);
  const Vec3 up{0, -1, 0};
  // Reach: squared radius plus the polygon's reach against the squared distance.
  EXPECT_EQ(LightsAtPoint(Vec3{0, 500, 0}, up, 0), 1);
  EXPECT_EQ(LightsAtPoint(Vec3{0, 1100, 0}, up, 0), 0);
  EXPECT_EQ(LightsAtPoint(Vec3{0, 1100, 0}, up, 300000), 1);
  // A surface turned away from the light is not lit.
  EXPECT_EQ(LightsAtPoint(Vec3{0, 500, 0}, Vec3{0, 1, 0}, 0), 0);
  // Vertex light: more near the light, nothing beyond its radius, channels capped at 255.
  ASSERT_EQ(LightsAtPoint(Vec3{0, 100, 0}, up, 0), 1);
  uint32_t nearColour = 0xFF101010u, farColour = 0xFF101010u, outside = 0xFF101010u, bright = 0xFFF0F0F0u;
  uint32_t specular = 0;
  EXPECT_TRUE(LightVertexPacked(Vec3{0, 100, 0}, &nearColour, &specular));
  EXPECT_TRUE(LightVertexPacked(Vec3{0, 950, 0}, &farColour, &specular));
  EXPECT_FALSE(LightVertexPacked(Vec3{0, 1000, 0}, &outside, &specular));
  EXPECT_TRUE(LightVertexPacked(Vec3{0, 100, 0}, &bright, &specular));
  EXPECT_GT(nearColour & 0xFF, farColour & 0xFF);
  EXPECT_GT(farColour & 0xFF, 0x10u);
  EXPECT_EQ(nearColour >> 24, 0xFFu);
  EXPECT_EQ(outside, 0xFF101010u);
  EXPECT_EQ(bright, 0xFFFFFFFFu);
  EXPECT_EQ(specular, 0u);  // white lights do not tint
}

TEST_F(LightTest, TintingLightAddsASpecularColour) {
  const int32_t at[3] = {0, 0, 0};
  AddDynamicLight(at, 0, 250, 100000);
  GatherLightsNearCamera(Vec3{0, 0, 0});
  ASSERT_EQ(LightsAtPoint(Vec3{0, 100, 0}, Vec3{0, -1, 0}, 0), 1);
  uint32_t colour = 0xFF000000u, specular = 0;
  ColorRGBA record;
  record.SetPacked(0xFF000000u);
  EXPECT_TRUE(LightVertexPacked(Vec3{0, 100, 0}, &colour, &specular));
  EXPECT_TRUE(LightVertexFloat(Vec3{0, 100, 0}, record));
  EXPECT_EQ(colour & 0xFF, 0u);  // no blue in orange
  EXPECT_GT(specular & 0xFF0000, 0u);
  EXPECT_EQ(record.packed & 0xFFFFFF, colour & 0xFFFFFF);
}

namespace {

class LitPipelineTest : public LightTest {
 protected:
  void SetUp() override {
    LightTest::SetUp();
    InitRenderLists();
    SetRenderClipRect(0, 0, 639, 479);
    SetFarDistance(100000);
    SetWorldViewMatrix(Matrix4{});
    SetObjectMatrix(Matrix4{});
    SetViewOrigin(0, 0, 0);
    SetRenderOption(1);
  }
  void TearDown() override {
    SetLighting(false);
    FreeRenderLists();
    LightTest::TearDown();
  }
  RecordingBackend backend;
};

}  // namespace

TEST_F(LitPipelineTest, LitPolygonsAreSubdividedFirstThenLitPerVertex) {
  const int32_t at[3] = {0, 0, 4000};
  AddDynamicLight(at, 7, 2000, 1000000);  // radius 8000
  // A big square facing the camera around the light.
  TestPolygon big({{-2000, -2000, 5000}, {2000, -2000, 5000}, {2000, 2000, 5000}, {-2000, 2000, 5000}}, 1, 0,
                  0xFF202020u);
  big.FacePlane({0, 0, -1});
  View.detail = 0;
  BeginRenderLists();
  SetLighting(true);
  EXPECT_TRUE(SubmitPolygon(&big.polygon, 0));
  // Drawn at once, split into many triangles, brighter than its own colour.
  ASSERT_EQ(backend.calls.size(), 2u) << backend.Trace();
  EXPECT_EQ(backend.calls[1].op, "indexed");
  EXPECT_GT(backend.calls[1].value, 6);
  for (const D3DTLVERTEX& v : backend.calls[1].vertices) EXPECT_GT(v.color & 0xFF, 0x20u);
  // At detail level 2 the lit counter starts at 100: lit per vertex, queued.
  backend.calls.clear();
  View.detail = 2;
  BeginRenderLists();
  SetLighting(true);
  EXPECT_TRUE(SubmitPolygon(&big.polygon, 0));
  EXPECT_EQ(RenderListCount(kListOpaque), 1);
  FlushRenderLists();
  ASSERT_EQ(backend.Fans().size(), 1u);
  for (const D3DTLVERTEX& v : backend.Fans()[0]->vertices) EXPECT_GT(v.color & 0xFF, 0x20u);
  int list = 0, lit = 0;
  GetRenderStats(&list, &lit);
  EXPECT_EQ(lit, 1);
  // Without a plane a polygon is never lit.
  backend.calls.clear();
  big.polygon.plane = nullptr;
  SubmitPolygon(&big.polygon, 0);
  FlushRenderLists();
  for (const D3DTLVERTEX& v : backend.Fans()[0]->vertices) EXPECT_EQ(v.color, 0xFF202020u);
}

// A lit wall receding from the camera is cut into smaller triangles; each new corner carries the
// texture coordinate of its point on the wall (perspective-correct), not the half of its edge's
// ends on the screen, or the texture bends at the cuts (zig-zag window rows, a seam across).
TEST_F(LitPipelineTest, SubdividedCornersKeepTheTextureInPerspective) {
  const int32_t at[3] = {0, 0, 2000};
  AddDynamicLight(at, 7, 2000, 1000000);
  // A wall to the right, from depth 300 to 8300; u runs along it, v up it.
  TestPolygon wall({{100, -100, 300}, {100, -100, 8300}, {100, 100, 8300}, {100, 100, 300}}, 1, 0, 0xFF202020u);
  wall.uv = {0, 0, 1, 0, 1, 1, 0, 1};
  wall.polygon.uv = wall.uv.data();
  wall.FacePlane({-1, 0, 0});
  View.detail = 0;
  BeginRenderLists();
  SetLighting(true);
  ASSERT_TRUE(SubmitPolygon(&wall.polygon, 0));
  ASSERT_EQ(backend.calls.size(), 2u) << backend.Trace();
  ASSERT_EQ(backend.calls[1].op, "indexed");
  const std::vector<D3DTLVERTEX>& corners = backend.calls[1].vertices;
  ASSERT_GT(corners.size(), 8u);
  for (const D3DTLVERTEX& v : corners) {
    const float z = 2 / v.rhw;
    const float y = (v.sy - View.centreY) / (v.rhw * View.halfHeight);
    EXPECT_NEAR(v.tu, (z - 300) / 8000, 1e-3f) << "at depth " << z;
    EXPECT_NEAR(v.tv, (y + 100) / 200, 1e-3f) << "at depth " << z;
  }
}
