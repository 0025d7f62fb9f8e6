// Walker labels and the waypoint marker in the mission: each walker's label box and its label
// entity from entry to leaving, the waypoint's panel, marker entity and chevron, the HUD frame
// that repaints them and the object pass that draws them at their entities, on the demo
// content's textures and recording renderers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/hud/hud_frame.h"
#include "game/hud/hud_icons.h"
#include "game/hud/hud_interface.h"
#include "game/hud/info_box.h"
#include "game/hud/target_marker.h"
#include "game/hud/waypoint_marker.h"
#include "game/hud/world_labels.h"
#include "game/messages/follow_camera.h"
#include "game/world/entity_manager.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/world_effects.h"
#include "gfont/hud_font.h"
#include "inc/math/matrix4.h"
#include "inc/render_globals.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"
#include "tests/game/hud_overlay_slot.h"
#include "tests/game/pods_test_support.h"
#include "tests/gfont/panel_fixture.h"
#include "tests/gfont/recording_overlay.h"

namespace pods_labels_test {

// The effects of a kind in the pool's active list.
int CountEffects(int32_t kind) {
  int n = 0;
  for (Effect* e = Entities()->effects.head; e; e = e->poolNext) n += e->kind == kind;
  return n;
}

// The mission world with the panels' textures bound to a recording overlay, loaded again as
// mission load does once the texture databases are open; the camera at the origin looking
// along +z on a 640 x 480 screen.
class WalkerLabelTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    CloseTextureDatabases();
    ResetTextureDatabase();
    ASSERT_TRUE(LoadTextureDatabase("game"));
    LoadHudFonts();
    for (int i = 0; i < kInfoBoxSlots; ++i) infoSlots[i] = OverlaySlot(("info1" + std::to_string(i)).c_str(), kInfoBoxSize);
    wpointSlot = OverlaySlot("wpoint", kWaypointMarkerSize);
    PodLabelLift = 0;
    PodSystemShutdown();
    PodSystemInit();
    savedWidth = ScreenWidth;
    savedHeight = ScreenHeight;
    ScreenWidth = 640;
    ScreenHeight = 480;
    SetHudScreenSize(640, 480);
    SetWorldViewMatrix(Matrix4{});
    Prefs.huddisplay = 1;
  }
  void TearDown() override {
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
    PodTest::TearDown();
  }
  int OverlaySlot(const char* name, int size) { return BindToOverlay(overlay, name, size); }
  std::set<int> Colours(int slot) const {
    const hudtest::Texture& t = overlay.textures.at(size_t(slot));
    return std::set<int>(t.memory.begin(), t.memory.end());
  }
  bool Drew(int slot) const {
    for (const std::string& c : overlay.calls)
      if (c == "texture " + std::to_string(slot)) return true;
    return false;
  }

  hudtest::RendererChoice choice{0, 0};
  hudtest::RecordingOverlay overlay;
  int infoSlots[kInfoBoxSlots] = {};
  int wpointSlot = -1;
  int savedWidth = 640, savedHeight = 480;
};

TEST_F(WalkerLabelTest, MissionLoadLiftsTheLabelsAndMakesTheWaypointPanel) {
  EXPECT_EQ(PodLabelLift, 960);
  const WaypointMarker& marker = TheWaypointMarker();
  ASSERT_TRUE(marker.created);
  EXPECT_EQ(marker.textureId, wpointSlot);
  Vec3i at;
  EXPECT_FALSE(GetWaypointMarkerPoint(&at)) << "no waypoint yet";
}

TEST_F(WalkerLabelTest, AWalkerEntersWithItsLabelAndLeavesWithoutIt) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(CountEffects(E_WAYPOINT), 1) << "the local walker's entry makes the waypoint's marker entity";
  PodObject* robot = MakeRobot(2, "Rover");
  ASSERT_NE(robot, nullptr);
  EXPECT_EQ(CountEffects(E_WAYPOINT), 1) << "only the local walker has one";
  EXPECT_EQ(CountEffects(E_INFO), 2);

  // The box takes a slot with its texture and the name; the entity floats 960 above the walker
  // and carries the slot.
  InfoBox& box = robot->infoBox;
  ASSERT_TRUE(box.created);
  EXPECT_EQ(box.slot, 1);
  EXPECT_EQ(box.textureId, infoSlots[1]);
  EXPECT_EQ(box.label, "Rover");
  EXPECT_EQ(box.objectId, robot->id);
  ASSERT_NE(robot->labelEntity, nullptr);
  EXPECT_EQ(robot->labelEntity->kind, E_INFO);
  EXPECT_EQ(robot->labelEntity->value, 1);
  EXPECT_EQ(robot->labelEntity->position, (Vec3i{5000, -960, 5000}));

  // The entity follows the walker each tick.
  robot->position = Vec3i{7000, -300, 9000};
  robot->Tick();
  EXPECT_EQ(robot->labelEntity->position, (Vec3i{7000, -1260, 9000}));

  // Leaving frees the slot and ends the entity.
  const int slot = box.slot;
  RemovePod(robot);
  EXPECT_FALSE(InfoBoxSlots()[slot]);
  UpdateEntities();
  EXPECT_EQ(CountEffects(E_INFO), 1);
  // A walker without a name is labelled "noname".
  PodObject* unnamed = MakeRobot(2, "");
  EXPECT_EQ(unnamed->infoBox.label, "noname");
  EXPECT_EQ(unnamed->infoBox.slot, slot) << "the freed slot is taken again";
}

TEST_F(WalkerLabelTest, TheWaypointShowsItsNumberMarkerAndChevron) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  WaypointMarker& panel = TheWaypointMarker();
  SetWaypoint(1000, -200, 20000, 2);
  EXPECT_EQ(panel.waypointNumber, 3);
  Vec3i at;
  ASSERT_TRUE(GetWaypointMarkerPoint(&at));
  EXPECT_EQ(at, (Vec3i{1000, -680, 20000}));
  Effect* entity = nullptr;
  for (Effect* e = Entities()->effects.head; e; e = e->poolNext)
    if (e->kind == E_WAYPOINT) entity = e;
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->position, at);
  const ScreenMarker& chevron = WaypointChevron();
  EXPECT_TRUE(chevron.linked());
  EXPECT_EQ(chevron.point(), &entity->position);

  // Cleared: the chevron and the panel leave the screen; set again, the same chevron returns.
  SetWaypoint(0, 0, 0, -1);
  EXPECT_FALSE(GetWaypointMarkerPoint(&at));
  EXPECT_EQ(chevron.point(), nullptr);
  SetWaypoint(0, 0, 5000, 0);
  EXPECT_EQ(chevron.point(), &entity->position);
  int linked = 0;
  for (ScreenMarker* m = ScreenMarker::Head(); m; m = m->next()) linked += m == &chevron;
  EXPECT_EQ(linked, 1);

  // The local walker's path reports its points: each becomes the waypoint; the end clears it.
  // Another walker's reports change nothing.
  PodObject* robot = MakeRobot();
  SendToId(robot->id, MSG_NEXTDEST, 100, 0, 100, 7);
  ASSERT_TRUE(GetActiveWaypoint(&at));
  EXPECT_EQ(at, (Vec3i{0, 0, 5000}));
  SendToId(player->id, MSG_NEXTDEST, 3000, -100, 40000, 4);
  ASSERT_TRUE(GetActiveWaypoint(&at));
  EXPECT_EQ(at, (Vec3i{3000, -100, 40000}));
  EXPECT_EQ(panel.waypointNumber, 5);
  SendToId(player->id, MSG_COMPLETE);
  EXPECT_FALSE(GetActiveWaypoint(&at));
}

// Records what the object pass draws: the texture slot of each screen polygon and the centre of
// the polygon on the screen.
class SpriteRecorder final : public RenderBackend {
 public:
  struct Sprite {
    int32_t slot;
    float x, y;
  };
  SpriteRecorder() : previous_(ActiveRenderBackend()) { SetRenderBackend(this); }
  ~SpriteRecorder() override { SetRenderBackend(&previous_); }
  void SelectTexture(int32_t) override {}
  void DrawFan(int, D3DTLVERTEX*) override {}
  void DrawIndexed(D3DTLVERTEX*, int, const uint16_t*, int) override {}
  void DrawPoints(int, D3DTLVERTEX*) override {}
  void DrawLine(float, float, float, float, uint32_t) override {}
  void AlphaState(int) override {}
  void DepthMode(int) override {}
  void ColorKey(int) override {}
  void Filter(int) override {}
  int FogFlag() override { return 0; }
  void SetFogFlag(int) override {}
  void FogState(int) override {}
  void LineState(int) override {}
  int TextureMode() override { return 0; }
  void SetTextureSlot(int slot) override { slot_ = slot; }
  void DrawPolygon(int count, D3DTLVERTEX* v) override {
    float x = 0, y = 0;
    for (int i = 0; i < count; ++i) x += v[i].sx / float(count), y += v[i].sy / float(count);
    sprites.push_back(Sprite{slot_, x, y});
  }

  // The polygon drawn with the panel's texture, or null.
  const Sprite* Of(const HudPanel& panel) const {
    for (const Sprite& s : sprites)
      if (s.slot == panel.textureId) return &s;
    return nullptr;
  }
  std::vector<Sprite> sprites;

 private:
  RenderBackend& previous_;
  int32_t slot_ = -1;
};

TEST_F(WalkerLabelTest, TheHudFrameRepaintsTheLabelsAndTheMarker) {
  PodObject* player = MakePlayer();
  player->position = Vec3i{0, 0, 0};
  PodObject* ahead = MakeRobot(2, "Rover");
  ahead->position = Vec3i{0, 0, 20000};
  SetWaypoint(0, 0, 25000, 0);
  DrawHudPanels(true);

  // The box is painted with its distance band (tens of feet) and its team's colour.
  EXPECT_EQ(ahead->label.redraws, 1);
  EXPECT_EQ(ahead->infoBox.distance, 20000 / 960);
  EXPECT_EQ(ahead->infoBox.colour, 2);
  EXPECT_TRUE(Colours(ahead->infoBox.textureId).count(3)) << "text in colour team + 1";
  EXPECT_EQ(TheWaypointMarker().distance, 25000 / 960);

  // Whatever the frame shows (the follow camera's view leaves the world's panels out), the
  // labels are kept current while the HUD is on.
  FollowCameraOn = 1;
  ahead->position = Vec3i{0, 0, 40000};
  DrawHudPanels(false);
  EXPECT_EQ(ahead->label.redraws, 2);
  EXPECT_EQ(ahead->infoBox.distance, 40000 / 960);
  FollowCameraOn = 0;
}

// The labels and the waypoint marker are drawn with the objects at their entities, whatever the
// HUD shows: with the HUD off, with the follow camera on, after the game is over.
TEST_F(WalkerLabelTest, TheObjectPassDrawsLabelsAndMarkerAtTheirEntities) {
  SetRenderClipRect(0, 0, 639, 479);
  PodObject* player = MakePlayer();
  player->position = Vec3i{0, 0, 0};
  PodObject* ahead = MakeRobot(2, "Rover");
  PodObject* behind = MakeRobot(3, "Lurker");
  PodObject* far = MakeRobot(3, "Faraway");
  ahead->labelEntity->SetPosition(Vec3i{0, -960, 20000});
  behind->labelEntity->SetPosition(Vec3i{0, -960, -20000});
  far->labelEntity->SetPosition(Vec3i{0, -960, 31000});  // beyond the labels' depth
  // The local walker's own label, seen from behind it as the follow camera sees it.
  player->labelEntity->SetPosition(Vec3i{2000, -960, 6000});
  SetWaypoint(0, 0, 25000, 0);

  struct Case {
    const char* what;
    int huddisplay, follow, gameOver;
  };
  for (const Case& c : {Case{"the HUD on", 1, 0, 0}, Case{"the HUD off", 0, 0, 0},
                        Case{"the follow camera", 1, 1, 0}, Case{"the game over", 1, 0, 5000}}) {
    SCOPED_TRACE(c.what);
    Prefs.huddisplay = c.huddisplay;
    FollowCameraOn = c.follow;
    GameOverTime = c.gameOver;
    SpriteRecorder recorder;
    DrawEntities();
    const SpriteRecorder::Sprite* label = recorder.Of(ahead->infoBox);
    ASSERT_NE(label, nullptr) << "the label ahead is drawn";
    // Centred on its entity: straight ahead, above the middle (up is -y in the world).
    EXPECT_NEAR(label->x, 320, 1);
    EXPECT_NEAR(label->y, 240 - 2 * 960.0 / 20000 * 240, 1);
    EXPECT_EQ(recorder.Of(behind->infoBox), nullptr) << "behind the camera";
    EXPECT_EQ(recorder.Of(far->infoBox), nullptr) << "beyond the labels' depth";
    const SpriteRecorder::Sprite* own = recorder.Of(player->infoBox);
    ASSERT_NE(own, nullptr) << "the local walker's own label";
    EXPECT_NEAR(own->x, 320 + 2 * 2000.0 / 6000 * 320, 1);
    const SpriteRecorder::Sprite* marker = recorder.Of(TheWaypointMarker());
    ASSERT_NE(marker, nullptr) << "the waypoint marker";
    EXPECT_NEAR(marker->y, 240 - 2 * 480.0 / 25000 * 240, 1);
  }
  FollowCameraOn = 0;
  GameOverTime = 0;

  // A dead walker's label and a cleared waypoint's marker are not drawn.
  ahead->alive = 0;
  SetWaypoint(0, 0, 0, -1);
  SpriteRecorder recorder;
  DrawEntities();
  EXPECT_EQ(recorder.Of(ahead->infoBox), nullptr);
  EXPECT_EQ(recorder.Of(TheWaypointMarker()), nullptr);
  EXPECT_NE(recorder.Of(player->infoBox), nullptr);
}

}  // namespace pods_labels_test
