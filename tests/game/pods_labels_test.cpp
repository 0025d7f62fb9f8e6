// Walker labels and the waypoint marker in the mission: each walker's label box and its label
// entity from entry to leaving, the waypoint's panel, marker entity and chevron, and the HUD
// frame's pass that repaints and draws them at their entities, on the demo content's textures
// and a recording renderer.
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
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/world_effects.h"
#include "gfont/hud_font.h"
#include "inc/math/matrix4.h"
#include "inc/render_globals.h"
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

TEST_F(WalkerLabelTest, TheHudFrameRepaintsAndDrawsLabelsAndMarkerAtTheirEntities) {
  PodObject* player = MakePlayer();
  player->position = Vec3i{0, 0, 0};
  PodObject* ahead = MakeRobot(2, "Rover");
  PodObject* behind = MakeRobot(3, "Lurker");
  ahead->position = Vec3i{0, 0, 20000};
  behind->position = Vec3i{0, 0, -20000};
  ahead->labelEntity->SetPosition(Vec3i{0, -960, 20000});
  behind->labelEntity->SetPosition(Vec3i{0, -960, -20000});
  SetWaypoint(0, 0, 30000, 0);
  overlay.calls.clear();
  DrawHudPanels(true);

  // The box ahead is painted with its distance band (tens of feet) and its team's colour, and
  // drawn centred on its entity; the one behind the camera is painted but not drawn.
  EXPECT_EQ(ahead->label.redraws, 1);
  EXPECT_EQ(ahead->infoBox.distance, 20000 / 960);
  EXPECT_EQ(ahead->infoBox.colour, 2);
  EXPECT_TRUE(Colours(ahead->infoBox.textureId).count(3)) << "text in colour team + 1";
  float sx = 0, sy = 0;
  ASSERT_TRUE(WorldPointOnScreen(ahead->labelEntity->position, &sx, &sy));
  EXPECT_NEAR(sx, 320, 1);
  EXPECT_LT(sy, 240) << "above the middle: the label floats over the walker";
  EXPECT_EQ(ahead->infoBox.x, int(sx) - 32);
  EXPECT_EQ(ahead->infoBox.y, int(sy) - 32);
  EXPECT_TRUE(Drew(ahead->infoBox.textureId));
  EXPECT_FALSE(Drew(behind->infoBox.textureId));
  EXPECT_FALSE(Drew(player->infoBox.textureId)) << "the local walker's own label is left out";

  // The marker panel shows the waypoint's distance and stands at its marker entity.
  const WaypointMarker& marker = TheWaypointMarker();
  EXPECT_EQ(marker.distance, 30000 / 960);
  EXPECT_TRUE(Drew(wpointSlot));
  ASSERT_TRUE(WorldPointOnScreen(Vec3i{0, -480, 30000}, &sx, &sy));
  EXPECT_EQ(marker.x, int(sx) - 16);

  // Without the HUD nothing of it is drawn.
  Prefs.huddisplay = 0;
  overlay.calls.clear();
  DrawHudPanels(true);
  EXPECT_FALSE(Drew(ahead->infoBox.textureId));
  EXPECT_FALSE(Drew(wpointSlot));
}

}  // namespace pods_labels_test
