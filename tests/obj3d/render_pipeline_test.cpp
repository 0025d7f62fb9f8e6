// The polygon pipeline and the render lists, fed synthetic polygons and checked through a
// back end that records every drawing and state call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "obj3d/anim_texture.h"
#include "obj3d/dynamic_lights.h"
#include "obj3d/star_field.h"
#include "obj3d/line_objects.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "recording_backend.h"

using rendertest::RecordingBackend;
using rendertest::TestPolygon;

namespace {

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRenderLists();
    SetRenderClipRect(0, 0, 639, 479);
    SetFarDistance(100000);
    View.detail = 0;
    View.lighting = false;
    View.textureOffset = 0;
    SetWorldViewMatrix(Matrix4{});
    SetObjectMatrix(Matrix4{});
    BeginRenderLists();
  }
  void TearDown() override { FreeRenderLists(); }

  // A triangle facing the camera at depth z around (x, y).
  static TestPolygon Triangle(float x, float y, float z, int32_t texture = 1, int32_t flags = 0) {
    return TestPolygon({{x - 10, y - 10, z}, {x + 10, y - 10, z}, {x, y + 10, z}}, texture, flags);
  }

  RecordingBackend backend;
};

}  // namespace

TEST_F(PipelineTest, OutcodesFollowThePyramidBetweenNearAndFar) {
  struct Case {
    float x, y, z;
    uint32_t code;
  } cases[] = {
      {0, 0, 1000, 0},
      {0, 0, 9.9f, kOutNear},          // nothing else is tested behind the near plane
      {5000, 5000, 5, kOutNear},
      {0, 0, 100001, kOutFar},
      {500, 0, 1000, kOutRight},       // exactly on x = z/2
      {-500, 0, 1000, kOutLeft},
      {0, 500, 1000, kOutBottom},
      {0, -500, 1000, kOutTop},
      {499.9f, -499.9f, 1000, 0},
      {150000, 150000, 200000, kOutFar | kOutRight | kOutBottom},
  };
  for (const Case& c : cases) EXPECT_EQ(OutcodeOf(c.x, c.y, c.z), c.code) << c.x << "," << c.y << "," << c.z;
}

TEST_F(PipelineTest, TriangleBehindTheNearPlaneBecomesAQuad) {
  TestPolygon t({{0, 0, 5}, {100, 100, 1000}, {-100, 100, 1000}});
  ASSERT_TRUE(SubmitPolygon(&t.polygon, 0));
  FlushRenderLists();
  const auto fans = backend.Fans();
  ASSERT_EQ(fans.size(), 1u);
  ASSERT_EQ(fans[0]->value, 4);
  int onNearPlane = 0;
  for (const D3DTLVERTEX& v : fans[0]->vertices) {
    if (std::fabs(v.rhw - 0.2f) < 1e-6f) {  // w = 2 / near
      ++onNearPlane;
      EXPECT_FLOAT_EQ(v.sz, 1.0f);
    }
  }
  EXPECT_EQ(onNearPlane, 2);
}

TEST_F(PipelineTest, PolygonWhollyOutsideOnePlaneIsRejectedBeforeClipping) {
  TestPolygon right({{600, 0, 1000}, {700, 0, 1000}, {650, 50, 1000}});
  TestPolygon behind({{0, 0, 5}, {10, 0, 5}, {0, 10, 2}});
  TestPolygon beyond({{0, 0, 200000}, {10, 0, 200000}, {0, 10, 200000}});
  for (TestPolygon* p : {&right, &behind, &beyond}) EXPECT_FALSE(SubmitPolygon(&p->polygon, 0));
  EXPECT_EQ(RenderListCount(kListOpaque), 0);
}

TEST_F(PipelineTest, CornerOnTheRightPlaneProjectsToTheRectangleEdge) {
  TestPolygon t({{500, 0, 1000}, {0, -100, 1000}, {0, 100, 1000}});
  ASSERT_TRUE(SubmitPolygon(&t.polygon, 0));
  FlushRenderLists();
  const auto fans = backend.Fans();
  ASSERT_EQ(fans.size(), 1u);
  ASSERT_EQ(fans[0]->value, 3);  // on the edge is inside: nothing was cut
  EXPECT_NEAR(fans[0]->vertices[0].sx, 639.9f, 1e-3f);
}

TEST_F(PipelineTest, ScreenClippingCutsAtTheEdgesAndInterpolates) {
  // Wider than the view at depth 1000: cut at both side edges.
  TestPolygon t({{-900, -100, 1000}, {900, -100, 1000}, {0, 400, 1000}}, 1, 0, 0xFF808080u);
  t.uv = {0, 0, 1, 0, 0.5f, 1};
  ASSERT_TRUE(SubmitPolygon(&t.polygon, 0));
  FlushRenderLists();
  const auto fans = backend.Fans();
  ASSERT_EQ(fans.size(), 1u);
  for (const D3DTLVERTEX& v : fans[0]->vertices) {
    EXPECT_GE(v.sx, 0.0f);
    EXPECT_LE(v.sx, 639.9f + 1e-3f);
    EXPECT_GE(v.sy, 0.0f);
    EXPECT_LE(v.sy, 479.9f + 1e-3f);
    EXPECT_EQ(v.color, 0xFF808080u);  // one colour: copied, not interpolated
    EXPECT_GE(v.tu, -1e-4f);
    EXPECT_LE(v.tu, 1 + 1e-4f);
  }
  EXPECT_GT(fans[0]->value, 3);
}

TEST_F(PipelineTest, QuadsAndOctagonsAreFannedOnTheClippingPath) {
  // Triangle (0, 2, 3) of this quad lies wholly right of the view: only (0, 1, 2) is drawn.
  TestPolygon half({{600, 0, 1000}, {0, 0, 1000}, {700, 100, 1000}, {800, 0, 1000}});
  EXPECT_TRUE(SubmitPolygon(&half.polygon, 0));
  EXPECT_EQ(RenderListCount(kListOpaque), 1);
  TestPolygon both({{-600, 0, 1000}, {0, -100, 1000}, {600, 0, 1000}, {0, 100, 1000}});
  EXPECT_TRUE(SubmitPolygon(&both.polygon, 0));
  EXPECT_EQ(RenderListCount(kListOpaque), 3);
  // An octagon across the left edge: all six triangles of its fan are drawn.
  std::vector<Vec3> ring;
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * float(i) / 8;
    ring.push_back({-450 + 200 * std::cos(a), 200 * std::sin(a), 1000});
  }
  TestPolygon octagon(ring);
  EXPECT_TRUE(SubmitPolygon(&octagon.polygon, 0));
  EXPECT_EQ(RenderListCount(kListOpaque), 3 + 6);
  // Wholly inside, it is one polygon of eight corners.
  for (Vec3& p : ring) p.x += 450;
  TestPolygon inside(ring);
  EXPECT_TRUE(SubmitPolygon(&inside.polygon, 0));
  FlushRenderLists();
  EXPECT_EQ(backend.Fans().back()->value, 8);
}

TEST_F(PipelineTest, BackFacingAndHiddenPolygonsAreRejected) {
  TestPolygon front = Triangle(0, 0, 1000);
  front.FacePlane({0, 0, -1});  // towards the camera at the origin
  TestPolygon back = Triangle(0, 0, 1000);
  back.FacePlane({0, 0, 1});
  TestPolygon hidden = Triangle(0, 0, 1000, 1, kPolyHidden);
  EXPECT_TRUE(SubmitPolygon(&front.polygon, 0));
  EXPECT_FALSE(SubmitPolygon(&back.polygon, 0));
  EXPECT_FALSE(SubmitPolygonNoClip(&back.polygon, 0));
  EXPECT_FALSE(SubmitPolygon(&hidden.polygon, 0));
  // The camera in the object's space decides: moved behind the plane, the front is culled.
  Matrix4 m;
  m.at(2, 3) = -2000;  // object space is 2000 further away: the camera sits at z = 2000 in it
  SetObjectMatrix(m);
  EXPECT_FALSE(SubmitPolygon(&front.polygon, 0));
}

TEST_F(PipelineTest, VertexRingWrapStartsANewGeneration) {
  std::vector<TestPolygon> polys;
  polys.reserve(667);
  for (int i = 0; i < 667; ++i) polys.push_back(Triangle(0, 0, 1000 + float(i)));
  RestartVertexRing();
  const int32_t generation = View.generation;
  for (int i = 0; i < 666; ++i) SubmitPolygon(&polys[size_t(i)].polygon, 0);
  EXPECT_EQ(View.generation, generation);
  EXPECT_EQ(VertexRingIndex(), 1998);
  // Shared vertices are transformed once per generation.
  SubmitPolygon(&polys[0].polygon, 0);
  EXPECT_EQ(VertexRingIndex(), 1998);
  SubmitPolygon(&polys[666].polygon, 0);  // takes 1998, 1999 and wraps to 0
  EXPECT_EQ(View.generation, generation + 1);
  EXPECT_EQ(VertexRingIndex(), 1);
  SubmitPolygon(&polys[0].polygon, 0);  // transformed before the wrap: again
  EXPECT_EQ(VertexRingIndex(), 4);
}

TEST_F(PipelineTest, ListsFlushInTheirOrderWithTheirStates) {
  TestPolygon background = Triangle(0, 0, 1000, 50);
  TestPolygon opaque = Triangle(0, 0, 1000, 10);
  TestPolygon keyed = Triangle(0, 0, 1000, 40, kPolyColourKey);
  TestPolygon translucent = Triangle(0, 0, 1000, 20);
  TestPolygon untextured = Triangle(0, 0, 1000, 30);
  TestPolygon additive = Triangle(0, 0, 1000, 60, kPolyAdditive);
  SubmitPolygon(&additive.polygon, 2);
  SubmitPolygon(&untextured.polygon, 1);
  SubmitPolygon(&translucent.polygon, 2);
  SubmitPolygon(&keyed.polygon, 0);
  SubmitPolygon(&opaque.polygon, 0);
  SubmitPolygon(&background.polygon, 5);
  EXPECT_EQ(backend.calls.size(), 0u);  // queued, not drawn
  FlushRenderLists();
  EXPECT_EQ(backend.Trace(),
            "fogflag0 fog0 depth2 texture50 fan3 fogflag1 fog1 depth1 "
            "texture10 fan3 "
            "key1 texture40 fan3 key0 "
            "alpha1 texture20 fan3 alpha0 "
            "texture-1 fan3 "
            "alpha1 depth0 texture60 fan3 alpha0 depth1");
  // Fog stays off after the background when it was not wanted.
  backend.calls.clear();
  backend.fogFlag = 0;
  SubmitPolygon(&background.polygon, 5);
  FlushRenderLists();
  EXPECT_EQ(backend.Trace(), "fogflag0 fog0 depth2 texture50 fan3 fogflag0 depth1");
}

TEST_F(PipelineTest, TextureSortSkipsRepeatedSelections) {
  std::vector<TestPolygon> polys;
  for (int t : {5, 3, 9, 3}) polys.push_back(Triangle(0, 0, 1000, t));
  TestPolygon unfiltered = Triangle(0, 0, 1000, 7, kPolyNoFilter);
  for (TestPolygon& p : polys) SubmitPolygon(&p.polygon, 0);
  SubmitPolygon(&unfiltered.polygon, 2);
  FlushRenderLists();
  EXPECT_EQ(backend.Trace(), "texture3 fan3 fan3 texture5 fan3 texture9 fan3 alpha1 texture7 filter0 fan3 filter1 alpha0");
}

// Within one texture the opaque list draws the nearer polygons first, so that the farther ones
// behind them fail the depth test before they are shaded; the textures stay grouped.
TEST_F(PipelineTest, OpaqueListDrawsATexturesPolygonsNearestFirst) {
  struct Case {
    int32_t texture;
    float z;
  } cases[] = {{5, 1000}, {3, 2000}, {5, 300}, {3, 500}, {5, 4000}};
  std::vector<TestPolygon> polys;
  for (const Case& c : cases) polys.push_back(Triangle(0, 0, c.z, c.texture));
  for (TestPolygon& p : polys) SubmitPolygon(&p.polygon, 0);
  FlushRenderLists();
  EXPECT_EQ(backend.Trace(), "texture3 fan3 fan3 texture5 fan3 fan3 fan3");
  const auto fans = backend.Fans();
  ASSERT_EQ(fans.size(), 5u);
  const float expected[] = {500, 2000, 300, 1000, 4000};
  for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(fans[i]->vertices[0].rhw, 2.0f / expected[i]) << i;
}

TEST_F(PipelineTest, TranslucentListInTextureModeSixTestsDepthAndFixesAlpha) {
  backend.textureMode = 6;
  TestPolygon t = Triangle(0, 0, 1000, 4);
  SubmitPolygon(&t.polygon, 2);
  FlushRenderLists();
  EXPECT_EQ(backend.Trace(), "alpha1 depth1 texture4 fan3 alpha0");
  for (const D3DTLVERTEX& v : backend.Fans()[0]->vertices) EXPECT_EQ(v.color >> 24, 0x12u);
}

TEST_F(PipelineTest, VisibilityPassSortsNearestFirst) {
  std::vector<TestPolygon> polys;
  for (float z : {1000.0f, 500.0f, 2000.0f}) polys.push_back(Triangle(0, 0, z));
  for (TestPolygon& p : polys) SubmitPolygon(&p.polygon, 3);
  FlushRenderLists(3);
  const auto fans = backend.Fans();
  ASSERT_EQ(fans.size(), 3u);
  EXPECT_FLOAT_EQ(fans[0]->vertices[0].rhw, 2.0f / 500);
  EXPECT_FLOAT_EQ(fans[1]->vertices[0].rhw, 2.0f / 1000);
  EXPECT_FLOAT_EQ(fans[2]->vertices[0].rhw, 2.0f / 2000);
}

TEST_F(PipelineTest, FullListDrawsItselfWithItsOwnKind) {
  std::vector<TestPolygon> polys;
  for (int i = 0; i < 401; ++i) polys.push_back(Triangle(0, 0, 1000 + float(i), 400 - i));
  for (int i = 0; i < 400; ++i) SubmitPolygon(&polys[size_t(i)].polygon, 0);
  EXPECT_EQ(RenderListCount(kListOpaque), 0);
  ASSERT_EQ(backend.Fans().size(), 400u);
  // Drawn as kind 0: sorted by texture, not by depth.
  EXPECT_EQ(backend.calls.front().op + std::to_string(backend.calls.front().value), "texture1");
  SubmitPolygon(&polys[400].polygon, 0);
  EXPECT_EQ(RenderListCount(kListOpaque), 1);
  FlushRenderLists(3);
  EXPECT_EQ(backend.Fans().size(), 401u);
}

TEST_F(PipelineTest, FullVertexStorageFlushesBeforeTheNextPolygon) {
  // List 1 keeps 100 entries and 600 vertices: six polygons of 100 corners fill it.
  TestPolygon p = Triangle(0, 0, 1000);
  std::vector<D3DTLVERTEX> corners(100);
  for (int i = 0; i < 7; ++i) QueuePolygon(p.polygon, 1, corners.data(), 100, false);
  EXPECT_EQ(backend.Fans().size(), 6u);
  EXPECT_EQ(RenderListCount(kListUntextured), 1);
  FlushRenderLists();
  EXPECT_EQ(backend.Fans().size(), 7u);
  for (const auto* f : backend.Fans()) EXPECT_EQ(f->value, 100);
}

TEST_F(PipelineTest, DetailLevelFollowsTheFrameRateAndSetsTheSpriteBudget) {
  struct Case {
    int fps, level, limit, threshold;
  } cases[] = {
      {60, 0, 400000, 2048}, {23, 0, 400000, 2048}, {22, 1, 200000, 1024}, {18, 1, 200000, 1024},
      {17, 2, 100000, 512},  {12, 2, 100000, 512},  {11, 3, 500000, 256},  {8, 3, 500000, 256},
      {7, 4, 20000, 128},    {0, 4, 20000, 128},
  };
  for (const Case& c : cases) {
    SetDetailFromFrameRate(c.fps);
    BeginRenderLists();
    int32_t limit = 0, threshold = 0;
    float total = -1;
    SpriteBudget(&limit, &threshold, &total);
    EXPECT_EQ(View.detail, c.level) << c.fps;
    EXPECT_EQ(limit, c.limit) << c.fps;
    EXPECT_EQ(threshold, c.threshold) << c.fps;
    EXPECT_EQ(total, 0.0f);
  }
}

TEST_F(PipelineTest, FarDistanceKeepsItsFloorAndViewRectangleItsFraction) {
  SetFarDistance(1000, true);
  EXPECT_EQ(FarDistance(), 4000.0f);
  SetFarDistance(6000, false);
  EXPECT_EQ(FarDistance(), 10000.0f);
  SetFarDistance(-20000, false);
  EXPECT_EQ(FarDistance(), 4000.0f);
  SetViewPercent(50);  // of 640 x 480
  EXPECT_EQ(View.x0, 160.0f);
  EXPECT_EQ(View.y0, 120.0f);
  EXPECT_FLOAT_EQ(View.x1, 479.9f);
  EXPECT_FLOAT_EQ(View.y1, 359.9f);
}

// An empty or inverted view is refused where it is set, with a message naming it; the view
// stays, and a polygon that needs clipping is still drawn.
TEST_F(PipelineTest, EmptyOrInvertedViewsAreRefusedWhereTheyAreSet) {
  SetViewPercent(50);
  struct Case {
    const char* name;
    bool (*set)();
    const char* message;
  };
  const Case cases[] = {
      {"0 percent", [] { return SetViewPercent(0); }, "view of 0 percent of 640x480"},
      {"-20 percent", [] { return SetViewPercent(-20); }, "view of -20 percent"},
      {"too large", [] { return SetViewPercent(INT32_MAX); }, "too large"},
      {"inverted", [] { return SetRenderClipRect(400, 300, 100, 350); }, "rectangle (400,300)-(100,350)"},
      {"upside down", [] { return SetRenderClipRect(0, 10, 639, 9); }, "rectangle (0,10)-(639,9)"},
      {"zero client", [] { return SetRenderClipRect(0, 0, -1, -1); }, "rectangle (0,0)-(-1,-1)"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.set()) << c.name;
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(View.x0, 160.0f) << c.name;
    EXPECT_EQ(View.y0, 120.0f) << c.name;
    EXPECT_FLOAT_EQ(View.x1, 479.9f) << c.name;
    EXPECT_FLOAT_EQ(View.y1, 359.9f) << c.name;
  }
  EXPECT_TRUE(SetRenderClipRect(5, 5, 5, 5));  // one pixel is a view
  EXPECT_TRUE(SetViewPercent(1));
  TestPolygon t({{-900, -100, 1000}, {900, -100, 1000}, {0, 400, 1000}});
  ASSERT_TRUE(SubmitPolygon(&t.polygon, 0));
  FlushRenderLists();
  EXPECT_EQ(backend.Fans().size(), 1u);
}

TEST_F(PipelineTest, ProjectToScreenPinsPointsOutsideTheView) {
  struct Case {
    Vec3 p;
    float x, y;
  } cases[] = {
      {{0, 0, 1000}, 319.95f, 239.95f},
      {{0, -600, 1000}, 320, 0},    // above
      {{0, 600, 1000}, 320, 480},   // below
      {{-600, 0, 1000}, 0, 240},    // left
      {{500, 0, 1000}, 640, 240},   // at x = z/2
      {{-600, 600, 1000}, 0, 240},  // the later test wins
      {{10, 0, 50}, 640, 240},      // too near: by the side of x
      {{-10, 0, 50}, 0, 240},
  };
  for (const Case& c : cases) {
    float x = -1, y = -1;
    ProjectToScreen(c.p, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-3f) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_NEAR(y, c.y, 1e-3f) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
}

TEST_F(PipelineTest, ProjectPointTakesTheObjectMatrixAndRefusesPointsOutsideTheView) {
  Matrix4 m;  // the object 1000 ahead and 100 to the right
  m.at(0, 3) = 100;
  m.at(2, 3) = 1000;
  SetObjectMatrix(m);
  struct Case {
    Vec3 p;
    bool projected;
    float x, y;
  } cases[] = {
      {{-100, 0, 0}, true, 319.95f, 239.95f},  // straight ahead
      {{100, 0, 0}, true, 319.95f + 0.2f * 319.95f * 2, 239.95f},
      {{0, 0, -920}, false, 0, 0},             // view depth 80: nearer than 100
      {{-100, 0, -900}, true, 319.95f, 239.95f},  // depth 100 is near enough
      {{0, 0, -900}, false, 0, 0},                // 100 to the side at depth 100: beyond z/2
      {{400, 0, 0}, false, 0, 0},              // x = z/2
      {{-100, -499, 0}, true, 319.95f, 239.95f - 0.998f * 239.95f},
  };
  for (const Case& c : cases) {
    float x = -7, y = -7;
    EXPECT_EQ(ProjectPoint(c.p, &x, &y), c.projected) << c.p.x << "," << c.p.y << "," << c.p.z;
    if (c.projected) {
      EXPECT_NEAR(x, c.x, 1e-2f) << c.p.x << "," << c.p.y << "," << c.p.z;
      EXPECT_NEAR(y, c.y, 1e-2f) << c.p.x << "," << c.p.y << "," << c.p.z;
    } else {
      EXPECT_EQ(x, -7);  // nothing written
    }
  }
}

TEST_F(PipelineTest, BoxVisibilityClassifiesAndReportsTheNearestDepth) {
  float nearest = 1e9f;
  EXPECT_EQ(BoxVisibility(-10.0f, -10.0f, 1000.0f, 10.0f, 10.0f, 1100.0f, &nearest), 1);
  EXPECT_EQ(nearest, 1000.0f);
  EXPECT_EQ(BoxVisibility(-10.0f, -10.0f, -100.0f, 10.0f, 10.0f, 1100.0f, &nearest), 2);
  EXPECT_EQ(nearest, -100.0f);
  EXPECT_EQ(BoxVisibility(2000, -10, 1000, 2100, 10, 1100, &nearest), 0);
}

TEST_F(PipelineTest, LinesAndDebugDrawsGoThroughThePipeline) {
  EXPECT_TRUE(Draw3DLine({0, 0, 1000}, {100, 0, 1000}, 0xFF00FF00u, 0));
  EXPECT_FALSE(Draw3DLine({0, 0, -1000}, {0, 0, 5}, 0xFF00FF00u, 0));  // wholly behind the near plane
  EXPECT_EQ(backend.Trace(), "linestate1 line2 linestate0 linestate1 linestate0");
  backend.calls.clear();
  const Vec3 square[4] = {{-10, -10, 1000}, {10, -10, 1000}, {10, 10, 1000}, {-10, 10, 1000}};
  EXPECT_TRUE(DrawColoredPolygon3D(4, square, 0xFF0000FFu));
  FlushRenderLists();
  ASSERT_EQ(backend.Fans().size(), 1u);
  EXPECT_EQ(backend.Fans()[0]->vertices[0].color, 0xFF0000FFu);
  // A line object of lifetime 0 is drawn once.
  backend.calls.clear();
  const int32_t a[3] = {0, 0, 1000}, b[3] = {50, 0, 1000};
  const int32_t before = LineObjectCount();
  ASSERT_TRUE(AddLineObject(a, b, 0xFFFFFFFF, 0, 0));
  DrawLineObjects();
  EXPECT_EQ(backend.Trace(), "linestate1 line2 linestate0");
  EXPECT_EQ(LineObjectCount(), before);
  DrawLineObjects();
  EXPECT_EQ(backend.Trace(), "linestate1 line2 linestate0");
}

// A line is cut where it leaves the view, at its true projection: an end above, beside or behind
// the camera has no screen point of its own (a rain streak near the camera must not be drawn from
// the top edge's middle).
TEST_F(PipelineTest, LinesAreClippedToTheViewBeforeTheyAreDrawn) {
  struct Case {
    const char* name;
    Vec3 from, to;
    bool drawn;
    float ax, ay, bx, by;
  } cases[] = {
      {"inside", {0, 0, 1000}, {100, 0, 1000}, true, 319.95f, 239.95f, 383.95f, 239.95f},
      {"upper end above the view", {60, -100, 150}, {60, -50, 150}, true, 575.91f, 0, 575.91f, 79.98f},
      {"one end behind the camera", {50, 0, -100}, {50, 0, 200}, true, 639.9f, 239.95f, 479.93f, 239.95f},
      {"crossing the whole view", {-1000, 0, 1000}, {1000, 0, 1000}, true, 0, 239.95f, 639.9f, 239.95f},
      {"wholly beside the view", {2000, 0, 1000}, {2100, 0, 1000}, false, 0, 0, 0, 0},
      {"wholly above the view", {0, -900, 1000}, {0, -700, 1000}, false, 0, 0, 0, 0},
      {"wholly behind the camera", {0, 0, -1000}, {0, 0, 5}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    backend.calls.clear();
    EXPECT_EQ(Draw3DLine(c.from, c.to, 0xFF00FF00u, 0), c.drawn) << c.name;
    std::vector<const rendertest::Call*> lines;
    for (const rendertest::Call& call : backend.calls)
      if (call.op == "line") lines.push_back(&call);
    ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    const std::vector<D3DTLVERTEX>& v = lines[0]->vertices;
    EXPECT_NEAR(v[0].sx, c.ax, 0.02f) << c.name;
    EXPECT_NEAR(v[0].sy, c.ay, 0.02f) << c.name;
    EXPECT_NEAR(v[1].sx, c.bx, 0.02f) << c.name;
    EXPECT_NEAR(v[1].sy, c.by, 0.02f) << c.name;
  }
}

// An untextured polygon draws without a texture, from the lists and lit at once, also under a
// walker team's texture offset (which would otherwise turn it into some picture of the table).
TEST_F(PipelineTest, UntexturedPolygonsSelectNoTextureUnderAnOffset) {
  TestPolygon plain = Triangle(0, 0, 1000, kNoTexture);
  TestPolygon textured = Triangle(100, 0, 1000, 5);
  View.textureOffset = 2;
  ASSERT_TRUE(SubmitPolygon(&plain.polygon, 0));
  ASSERT_TRUE(SubmitPolygon(&textured.polygon, 0));
  FlushRenderLists();
  View.textureOffset = 0;
  std::vector<int> selected;
  for (const rendertest::Call& c : backend.calls)
    if (c.op == "texture") selected.push_back(c.value);
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<int>{kNoTexture, 7}));
}

TEST_F(PipelineTest, CornerThatIsNoNumberStopsTheProgram) {
  const float nan = std::nanf("");
  TestPolygon t({{0, 0, 1000}, {nan, 0, 1000}, {0, 10, 1000}});
  EXPECT_EXIT(SubmitPolygon(&t.polygon, 0), ::testing::ExitedWithCode(1), "SHUTDOWN: Invalid poly in pipeline.");
}

TEST_F(PipelineTest, SpritesFaceTheCameraAndKeepToTheBudget) {
  AnimTexture t;
  t.Setup(12, 64, 64, 64, 64, 0, 1, 1, 0xFF808080u);
  t.SetFrame(0, 1, 0);
  // Mode 0 at depth 1000: half extents size x w = 50 x 0.002 ... scaled to 0.1 units.
  EXPECT_TRUE(DrawSprite3D(t, Vec3{0, 0, 1000}, 50000, 0));
  ASSERT_EQ(backend.Fans().size(), 1u);
  const auto& quad = backend.Fans()[0]->vertices;
  EXPECT_NEAR(quad[1].sx - quad[0].sx, 2 * 50000 * 0.002f, 1e-3f);
  EXPECT_FLOAT_EQ(quad[0].rhw, 0.002f);
  EXPECT_EQ(backend.Trace(), "texture12 alpha1 fan4 alpha0");
  // Behind the near plane or beyond 30000 in mode 3: dropped.
  EXPECT_FALSE(DrawSprite3D(t, Vec3{0, 0, 5}, 50000, 0));
  EXPECT_FALSE(DrawSprite3D(t, Vec3{0, 0, 40000}, 100, 3));
  // Screen-sized modes ignore the depth; mode 3 and 5 draw unfiltered.
  backend.calls.clear();
  EXPECT_TRUE(DrawSprite3D(t, Vec3{0, 0, 20000}, 40, 3));
  EXPECT_EQ(backend.Trace(), "alpha1 filter0 fan4 filter1 alpha0");
  EXPECT_NEAR(backend.Fans()[0]->vertices[1].sx - backend.Fans()[0]->vertices[0].sx, 40.0f, 1e-3f);
  // Detail 4: budget 20000, threshold 128. Big sprites are dropped once the area is spent.
  SetDetailFromFrameRate(5);
  BeginRenderLists();
  int drawn = 0;
  // At depth 1024, w = 1/512: size 51200 gives d = 100, d^2 = 10000.
  for (int i = 0; i < 10; ++i) drawn += DrawSprite3D(t, Vec3{0, 0, 1024}, 51200, 0) ? 1 : 0;
  EXPECT_EQ(drawn, 3);  // totals 0, 10000, 20000 admit; above 20000 they stop
  EXPECT_TRUE(DrawSprite3D(t, Vec3{0, 0, 1024}, 5120, 0));  // d^2 = 100, under the threshold
}

TEST_F(PipelineTest, ShadingLightsFacesTowardsTheViewVector) {
  SetAmbientColor(0x808080);  // factors 1.0
  SetViewVector(0, -100, 0);
  TestPolygon up = Triangle(0, 10, 1000);  // corner 0 at y = 0: plane offset 0
  ColorRGBA own[3];
  ColorRGBA* ptrs[3] = {&own[0], &own[1], &own[2]};
  up.polygon.colours = ptrs;
  up.FacePlane({0, -1, 0});
  ShadePolygon(up.polygon, Vec3{0, -100, 0});
  // m = (100 + plane offset 0 + 200) x 256 / 200 = 384; base 40 + 384 is capped at 255.
  EXPECT_EQ(own[0].packed & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(own[2].packed, own[0].packed);
  up.FacePlane({0, 1, 0});
  ShadePolygon(up.polygon, Vec3{0, -100, 0});
  // m = (-100 + 200) x 1.28 = 128: 40 + 128 = 168.
  EXPECT_EQ(own[1].packed & 0xFF, 168u);
  TestPolygon translucent = Triangle(0, 0, 1000, 1, kPolyTranslucent);
  translucent.FacePlane({0, -1, 0});
  ShadePolygon(translucent.polygon, Vec3{0, -100, 0});
  EXPECT_EQ(translucent.colourRecord->packed, 0xFF808080u);
}

TEST_F(PipelineTest, StarsLieHighAboveAndAreDrawnWithoutDepth) {
  InitStars();
  for (int i = 0; i < kStarCount; ++i) {
    const Star& s = Stars()[i];
    EXPECT_LE(s.direction.y, -60000.0f);
    const uint32_t grey = s.colour & 0xFF;
    EXPECT_GE(grey, 30u);
    EXPECT_LT(grey, 158u);
    EXPECT_EQ((s.colour >> 8) & 0xFF, grey);
  }
  // Looking straight up, some stars are in view.
  Matrix4 up;  // view z = -y (up), view y = z
  up.at(1, 1) = 0, up.at(1, 2) = 1;
  up.at(2, 1) = -1, up.at(2, 2) = 0;
  SetObjectMatrix(up);
  DrawStars();
  ASSERT_EQ(backend.calls.size(), 3u);
  EXPECT_EQ(backend.calls[0].op + std::to_string(backend.calls[0].value), "depth0");
  EXPECT_EQ(backend.calls[1].op, "points");
  EXPECT_GT(backend.calls[1].value, 0);
  EXPECT_EQ(backend.calls[2].op + std::to_string(backend.calls[2].value), "depth1");
}

TEST_F(PipelineTest, FirstSelectionOfAFrameIsAlwaysMade) {
  // Something else may have bound a texture since the last frame: "none" is selected too.
  TestPolygon plain = Triangle(0, 0, 1000);
  SubmitPolygon(&plain.polygon, 1);
  FlushRenderLists();
  EXPECT_EQ(backend.Trace(), "texture-1 fan3");
}
