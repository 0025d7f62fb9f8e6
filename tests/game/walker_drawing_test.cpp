// What the mission's walkers and screen burst hand to the renderer: the walker models' bound
// textures and glass table, the team tint of their draw, the jump poses, and the burst cells'
// effect frames on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/kinds/kind_descriptions.h"
#include "game/messages/screen_burst.h"
#include "game/pods/jump_pose.h"
#include "inc/render_globals.h"
#include "obj3d/anim_texture.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/sprite_material.h"
#include "tests/game/pods_test_support.h"
#include "tests/obj3d/recording_backend.h"

namespace {

class WalkerDrawingTest : public PodTest {};

}  // namespace

TEST_F(WalkerDrawingTest, ModelsCarryTheGlassAndShieldTexturesAndTheGlassTable) {
  const struct {
    int32_t kind;
    bool glassTable;
  } cases[] = {{E_POD_MK1, true}, {E_POD_MK2, true}, {E_POD_MK3, true}, {E_POD_MK4, false}};
  for (const auto& c : cases) {
    PodObject* pod = MakeRobot(2, "bot", c.kind);
    ASSERT_NE(pod, nullptr);
    const HierObject& m = pod->model;
    ASSERT_EQ(m.partCount, 22);
    AnimTexture* sky = m.parts[8].mesh->animSlots[0];
    AnimTexture* shield = m.parts[17].mesh->animSlots[0];
    ASSERT_NE(sky, nullptr) << c.kind;
    ASSERT_NE(shield, nullptr) << c.kind;
    EXPECT_EQ(sky->name, "ssky");
    EXPECT_EQ(sky->colors[0].packed, 0xff909090u);
    EXPECT_EQ(sky->frameCount, 4);  // SSKY, SSKY1 .. SSKY3 in the demo databases
    EXPECT_EQ(shield->name, "1shield");
    EXPECT_EQ(shield->colors[0].packed, 0xff303030u);
    EXPECT_EQ(!m.parts[8].mesh->lods[0]->vertexTable.empty(), c.glassTable) << c.kind;
  }
}

TEST_F(WalkerDrawingTest, DrawnWalkersTakeTheirTeamsTexturesAndTheGlassNone) {
  InitRenderLists();
  const struct {
    int32_t team, kind, offset;
  } cases[] = {{1, E_POD_MK2, 1}, {3, E_POD_MK1, 3}, {2, E_POD_MK4, 0}, {0, E_POD_MK3, 0}};
  RecordSubmissions(true);
  PodObject* previous = nullptr;
  for (const auto& c : cases) {
    if (previous) previous->visible = 0;  // one walker in view at a time
    PodObject* pod = MakeRobot(c.team, "bot", c.kind);
    ASSERT_NE(pod, nullptr);
    previous = pod;
    pod->visible = 1;
    // The camera 3000 behind the walker, looking at it.
    Matrix4 view;
    view.at(0, 3) = float(-pod->position.x);
    view.at(1, 3) = float(-pod->position.y);
    view.at(2, 3) = float(-pod->position.z + 3000);
    SetWorldViewMatrix(view);
    pod->UpdateRenderPosition();
    pod->model.UpdateTransforms(pod->renderTransform);
    Submissions().clear();
    DrawAllPods();
    ASSERT_FALSE(Submissions().empty()) << c.team;
    const auto& glass = pod->model.parts[8].mesh->lods[0]->polygons;
    for (const SubmittedPolygon& s : Submissions()) {
      const bool isGlass = s.polygon >= glass.data() && s.polygon < glass.data() + glass.size();
      EXPECT_EQ(s.textureOffset, isGlass ? 0 : c.offset) << "team " << c.team << " kind " << c.kind;
    }
  }
  RecordSubmissions(false);
  SetWorldViewMatrix(Matrix4{});
  FreeRenderLists();
}

TEST_F(WalkerDrawingTest, AirborneWalkerTakesTheJumpPoseOfItsFrame) {
  PodObject* pod = MakeRobot();
  ASSERT_NE(pod, nullptr);
  const JumpPoseTables& t = JumpPoses();
  // The angle tables are six times their first values once a walker exists.
  EXPECT_FLOAT_EQ(t.lower[11], 480.0f);
  const float bodyRest = pod->model.parts[1].rest[1];
  for (const int32_t frame : {5, 20, 40, 53}) {
    pod->airborne = 1;
    pod->jumpFrame = frame;
    pod->jumpPose = 2;  // held: the frame stays where it is
    pod->Animate(1);
    for (const int32_t part : {5, 2}) EXPECT_EQ(pod->model.parts[part].angles[0], int32_t(std::lround(t.upper[frame]))) << frame;
    for (const int32_t part : {6, 3}) EXPECT_EQ(pod->model.parts[part].angles[0], int32_t(std::lround(t.lower[frame]))) << frame;
    for (const int32_t part : {7, 4}) EXPECT_EQ(pod->model.parts[part].angles[0], int32_t(std::lround(t.foot[frame]))) << frame;
    EXPECT_FLOAT_EQ(pod->model.parts[1].offset[1], bodyRest - 22 * t.lift[frame]) << frame;
  }
}

TEST_F(WalkerDrawingTest, BurstCellsDrawTheirEffectFramesOnTheScreen) {
  rendertest::RecordingBackend backend;
  // A kind without a material, and a frame past a one-frame material's end, end the cell.
  EXPECT_FALSE(DrawEffectFrame(9999, 0, 320, 240, 100));
  EXPECT_FALSE(DrawEffectFrame(E_BURST, 1, 320, 240, 100));
  backend.calls.clear();
  ASSERT_TRUE(DrawEffectFrame(E_BURST, 0, 106, 80, 213));
  const auto fans = backend.Fans();
  ASSERT_EQ(fans.size(), 1u);
  const auto& v = fans[0]->vertices;
  ASSERT_EQ(v.size(), 4u);
  const float sx = float(ScreenWidth) / 640, sy = float(ScreenHeight) / 480;
  EXPECT_FLOAT_EQ(v[0].sx, (106 - 106.5f) * sx);
  EXPECT_FLOAT_EQ(v[0].sy, (80 - 106.5f) * sy);
  EXPECT_FLOAT_EQ(v[2].sx, (106 + 106.5f) * sx);
  EXPECT_FLOAT_EQ(v[2].sy, (80 + 106.5f) * sy);
  // Drawn blended over the frame, without depth.
  EXPECT_NE(backend.Trace().find("alpha1 depth0 fan4 depth1 alpha0"), std::string::npos) << backend.Trace();
  // A running burst draws a square per cell and frees the cells whose effect ended.
  ScreenBurst burst;
  ASSERT_TRUE(burst.Start(0, 100, 1));
  burst.Step();
  backend.calls.clear();
  burst.Draw();
  EXPECT_EQ(backend.Fans().size(), size_t(ScreenBurst::kCells));
  for (int i = 0; i < 4; ++i) burst.Step();  // step 4: frame 2, past the one frame
  burst.Draw();
  for (const BurstCell& cell : burst.cells) EXPECT_EQ(cell.effectKind, 0);
}

// Every effect draws its own picture from the demo's databases: a name the table lacks would look
// up as the table's first picture (the logo) and stand in the world as a wrong billboard.
TEST_F(WalkerDrawingTest, EveryEffectFindsItsOwnPicture) {
  int materials = 0;
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    const SpriteMaterial* m = EffectMaterial(kind);
    if (!m) continue;
    ++materials;
    EXPECT_TRUE(m->found) << KindName(kind) << ": " << m->texture.name;
    if (m->found) {
      EXPECT_STRCASEEQ(TextureTable[m->texture.baseId].name, m->texture.name.c_str()) << KindName(kind);
    }
  }
  EXPECT_GE(materials, 20);
}

// A material whose picture is missing draws nothing, in the world or on the screen, and says so
// once on the debug output when it is made.
TEST_F(WalkerDrawingTest, AMaterialWithoutItsPictureDrawsNothingAndSaysSoOnce) {
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  const SpriteMaterial* missing = CreateSpriteMaterial("nosuchfx", 64, 64, 64, 64, 1);
  const SpriteMaterial* present = CreateSpriteMaterial("burst01", 64, 64, 64, 64, 1);
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("QUARN_DEBUG_OUTPUT");
  EXPECT_EQ(said, "Effect picture 'nosuchfx' is missing: its effects are not drawn.\n");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->found);
  EXPECT_TRUE(present->found);
  rendertest::RecordingBackend backend;
  SetRenderClipRect(0, 0, 639, 479);
  SetWorldViewMatrix(Matrix4{});
  DrawSpriteAt(missing, 0, 0, 2000, 100, 0xFFFFFFFFu, 3);  // 100 pixels across, straight ahead
  EXPECT_TRUE(backend.Fans().empty()) << backend.Trace();
  DrawSpriteAt(present, 0, 0, 2000, 100, 0xFFFFFFFFu, 3);
  EXPECT_EQ(backend.Fans().size(), 1u) << backend.Trace();
}
