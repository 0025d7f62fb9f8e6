// The help icons, the drop beacons, the waypoint marker and the info boxes, on the demo
// content's textures and pictures and a recording renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ai/ground_grid.h"
#include "game/hud/drop_beacon.h"
#include "game/hud/hud_icons.h"
#include "game/hud/hud_interface.h"
#include "game/hud/info_box.h"
#include "game/hud/waypoint_marker.h"
#include "game/world/world_effects.h"
#include "gfont/hud_font.h"
#include "obj3d/texture_table.h"
#include "tests/game/hud_overlay_slot.h"
#include "tests/game/pods_test_support.h"
#include "tests/gfont/panel_fixture.h"
#include "tests/gfont/recording_overlay.h"
#include "tests/obj3d/recording_backend.h"

namespace {

// The values fit 128 + 2 x remaining: 63 ticks give 254 and 1 tick gives 130. At 64 the sum would
// be 256 and is held at 255. At zero or below the icon stays at half brightness, 128.
TEST(HudIconsTest, BrightnessFadesOverTheLast64Ticks) {
  const std::pair<int, int> cases[] = {{600, 255}, {64, 255}, {63, 254}, {62, 252}, {1, 130},
                                       {0, 128},   {-1, 128}, {-500, 128}};
  for (auto [remaining, brightness] : cases) EXPECT_EQ(HudIconBrightness(remaining), brightness) << remaining;
}

TEST(HudIconsTest, DistanceTextInTensOfFeet) {
  // The number is printed as it is and a fixed "0 ft" is put after it, not multiplied by ten, so
  // zero reads "00 ft".
  const std::pair<int, const char*> cases[] = {{12, "120 ft"}, {0, "00 ft"}, {-3, "-30 ft"}, {4096, "40960 ft"}};
  for (auto [tens, text] : cases) {
    char out[32];
    FormatTensOfFeet(out, sizeof out, tens);
    EXPECT_STREQ(out, text);
  }
}

// The mission world with the demo texture databases.
class HudItemsTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    // The icon state is shared by the whole program, so a mask left by another test would draw
    // icons here.
    HudIcons() = HudIconState{};
    // The table afresh, with the databases the HUD items use, whatever ran before.
    CloseTextureDatabases();
    ResetTextureDatabase();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
    // half-filled texture table.
    ASSERT_TRUE(LoadTextureDatabase("game"));
    ASSERT_TRUE(LoadTextureDatabase("help"));
  }
  void TearDown() override {
    HudIcons() = HudIconState{};
    PodTest::TearDown();
  }
  // The id of a texture whose bind answers a slot of the recording overlay.
  int OverlaySlot(const char* name, int size) { return BindToOverlay(overlay, name, size); }
  // Collects the distinct pixel values in a rectangle whose corners both count: (0, 0, 1, 1) reads
  // four pixels. Rows are stepped by the texture's pitch, which need not equal its width.
  std::set<int> Colours(int slot, int x1, int y1, int x2, int y2) const {
    const hudtest::Texture& t = overlay.textures.at(size_t(slot));
    std::set<int> found;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) found.insert(t.memory[size_t(y) * size_t(t.pitch) + size_t(x)]);
    return found;
  }

  // Members are built in the order declared and destroyed in reverse, so the choice is in place
  // for the whole life of the overlay.
  hudtest::RendererChoice choice{0, 0};
  hudtest::RecordingOverlay overlay;
};

TEST_F(HudItemsTest, IconsFindTheirTexturesAndPlaces) {
  LoadHudIcons();
  // The order matters: a name's index is the icon's bit in the mask, so bit 3 is "HUDquick".
  const char* names[kHudIconCount] = {"HUDbatt", "HUDhull", "HUDquant", "HUDquick", "HUDradar", "HUDshld", "HUDtpi", "HUDweap"};
  std::set<int> ids;
  for (int i = 0; i < kHudIconCount; ++i) {
    const HudIcon& icon = HudIconTable()[i];
    EXPECT_EQ(icon.bit, i);
    EXPECT_STREQ(icon.texture, names[i]);
    // Fatal, because the id indexes TextureTable on the next line and a missing texture would give
    // -1.
    ASSERT_GE(icon.textureId, 0) << names[i];
    EXPECT_EQ(strncasecmp(TextureTable[icon.textureId].name, names[i], 16), 0);
    ids.insert(icon.textureId);
    // At 640 x 480 a panel position is the screen position.
    EXPECT_EQ(icon.screenX, icon.x);
    EXPECT_EQ(icon.screenY, icon.y);
  }
  // Eight different ids, so no two icons ended up sharing one texture.
  EXPECT_EQ(ids.size(), size_t(kHudIconCount));
  EXPECT_EQ(HudTextureId("HUDnone"), -1);
}

TEST_F(HudItemsTest, ShownIconsFadeAndStop) {
  LoadHudIcons();
  rendertest::RecordingBackend recorder;
  DrawHudIcons();
  EXPECT_TRUE(recorder.calls.empty());  // none shown

  GameClock = 1000;
  ShowHudIcons(1 << 3, 600);
  // Bit 3 alone is 8, and the end is the clock plus the duration: 1000 + 600 = 1600.
  EXPECT_EQ(HudIcons().mask, 8u);
  EXPECT_EQ(HudIcons().endTick, 1600);
  const HudIcon& quick = HudIconTable()[3];
  const struct {
    int now;
    uint32_t brightness;
  } frames[] = {{1000, 255}, {1536, 255}, {1537, 254}, {1538, 252}, {1599, 130}, {1600, 128}, {1601, 128}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.now);
    GameClock = f.now;
    recorder.calls.clear();
    DrawHudIcons();
    const std::vector<const rendertest::Call*> fans = recorder.Fans();
    ASSERT_EQ(fans.size(), 1u);
    const D3DTLVERTEX* v = fans[0]->vertices.data();
    // Multiplying by 0x10101 copies the brightness into red, green and blue under full alpha: 254
    // becomes 0xFFFEFEFE.
    EXPECT_EQ(v[0].color, 0xFF000000u + f.brightness * 0x10101u);
    EXPECT_FLOAT_EQ(v[0].sx, float(quick.screenX));
    EXPECT_FLOAT_EQ(v[0].sy, float(quick.screenY));
    // Vertex 2 is the corner opposite vertex 0.
    EXPECT_FLOAT_EQ(v[2].sx, float(quick.screenX + 127));
    EXPECT_FLOAT_EQ(v[2].sy, float(quick.screenY + 127));
  }
  // Past the end the mask was cleared by the last draw.
  EXPECT_EQ(HudIcons().mask, 0u);
  recorder.calls.clear();
  DrawHudIcons();
  EXPECT_TRUE(recorder.Fans().empty());

  // More icons join the shown ones; the end is the last call's.
  GameClock = 2000;
  ShowHudIcons(1 << 0, 100);
  ShowHudIcons((1 << 4) | (1 << 7), 50);
  EXPECT_EQ(HudIcons().mask, 0x91u);
  // The second call ends at 2000 + 50, earlier than the 2100 of the first, and still replaces it.
  // The masks are or-ed instead: 0x01, 0x10 and 0x80 make 0x91.
  EXPECT_EQ(HudIcons().endTick, 2050);
  recorder.calls.clear();
  DrawHudIcons();
  EXPECT_EQ(recorder.Fans().size(), 3u);
}

TEST_F(HudItemsTest, DropBeaconPairFollowsTheDropPointAndExpires) {
  DropBeacon beacon;
  // Heights are measured from the ground at the point, and smaller y is higher, so the upper
  // effect floats 400 above the ground and the lower one 80.
  const int h = GroundHeightAt(1000, 2000);
  beacon.Create(E_MARKER4, 1000, 2000);
  ASSERT_NE(beacon.upper, nullptr);
  ASSERT_NE(beacon.lower, nullptr);
  EXPECT_EQ(beacon.upper->kind, E_MARKER4);
  EXPECT_EQ(beacon.lower->kind, E_DROP);
  EXPECT_EQ(beacon.upper->position, (Vec3i{1000, h - 400, 2000}));
  EXPECT_EQ(beacon.lower->position, (Vec3i{1000, h - 80, 2000}));
  EXPECT_EQ(beacon.upper->endAge, kForever);
  EXPECT_EQ(beacon.lower->endAge, kForever);

  const int h2 = GroundHeightAt(-3000, 500);
  beacon.SetPosition(-3000, 500);
  EXPECT_EQ(beacon.upper->position, (Vec3i{-3000, h2 - 400, 500}));
  EXPECT_EQ(beacon.lower->position, (Vec3i{-3000, h2 - 80, 500}));

  // Copies are needed because ExpireIn clears the beacon's own pointers while the effects are
  // still to be checked.
  Effect* upper = beacon.upper;
  Effect* lower = beacon.lower;
  beacon.Expire();
  // The end is counted from each effect's own age, not from the game clock.
  EXPECT_EQ(upper->endAge, upper->age + 120);
  EXPECT_EQ(lower->endAge, lower->age + 120);
  EXPECT_EQ(beacon.upper, upper);  // still kept

  // A second call may bring the end forward, here from 120 ticks to 5. Unlike Expire, it also lets
  // go of both effects.
  beacon.ExpireIn(5);
  EXPECT_EQ(upper->endAge, upper->age + 5);
  EXPECT_EQ(beacon.upper, nullptr);
  EXPECT_EQ(beacon.lower, nullptr);
}

TEST_F(HudItemsTest, DropBeaconNeedsNoMarkerNear) {
  const struct {
    int kind, dx;
    bool made;
  } cases[] = {{E_MARKER1, 0, false},   {E_MARKER3, 700, false}, {E_MARKER2, 900, true},
               {E_MARKER4, 0, true},  // the beacon's own kind does not count
               {E_DROP, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Without this the blocking marker of one case would still stand in the next.
    ClearEntities();
    const int h = GroundHeightAt(0, 0);
    ASSERT_NE(SpawnEffect(c.kind, c.dx, h, 0, 0, 0), nullptr);
    DropBeacon beacon;
    beacon.Create(E_MARKER4, 0, 0);
    // The beacon is made as a pair or not at all.
    EXPECT_EQ(beacon.upper != nullptr, c.made);
    EXPECT_EQ(beacon.lower != nullptr, c.made);
  }
}

TEST_F(HudItemsTest, DropBeaconLeavesAnEffectReusedAfterItsEndAlone) {
  DropBeacon beacon;
  beacon.Create(E_MARKER4, 0, 0);
  ASSERT_NE(beacon.upper, nullptr);
  ClearEntities();  // both went back to the pool
  // The new effect has the same kind as the beacon's upper one, so kind alone cannot tell the
  // beacon that its effect is gone.
  Effect* other = SpawnEffect(E_MARKER4, 5000, -7, 5000, 0, 0);
  ASSERT_NE(other, nullptr);
  beacon.SetPosition(100, 100);
  beacon.Expire();
  EXPECT_EQ(other->position, (Vec3i{5000, -7, 5000}));
  EXPECT_EQ(other->endAge, kForever);
  EXPECT_EQ(beacon.upper, nullptr);
  EXPECT_EQ(beacon.lower, nullptr);
}

TEST_F(HudItemsTest, WaypointMarkerShowsDistanceAndNumberOverItsPicture) {
  LoadHudFonts();
  // The texture is bound before Init, which has to come up with this same slot.
  const int slot = OverlaySlot("wpoint", kWaypointMarkerSize);
  WaypointMarker& marker = TheWaypointMarker();
  marker.Init(4);
  ASSERT_TRUE(marker.created);
  EXPECT_EQ(marker.textureId, slot);
  EXPECT_EQ(marker.textureWidth, 32);
  EXPECT_EQ(marker.width, 32);
  EXPECT_EQ(marker.x, 0);
  EXPECT_EQ(marker.imageWidth, 32);
  // The palette is the texture's: text colour 1 is bright.
  EXPECT_GT(marker.palette[3] + marker.palette[4] + marker.palette[5], 600);
  marker.distance = 12;
  marker.waypointNumber = 3;
  ASSERT_TRUE(marker.NeedsUpdate());
  marker.Update();
  // The ring of the picture at the edge, the texts in colour 1 across the middle.
  EXPECT_EQ(Colours(slot, 0, 0, 1, 1), (std::set<int>{0}));
  EXPECT_TRUE(Colours(slot, 0, 15, 3, 16).count(2));
  // Only the middle of the picture is searched, away from the ring at the edge.
  const std::set<int> text = Colours(slot, 4, 14, 27, 31);
  EXPECT_TRUE(text.count(1));
  overlay.calls.clear();
  marker.Draw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, kMarkerPanelColour);
}

TEST_F(HudItemsTest, ThirtyTwoInfoBoxSlotsThenNone) {
  LoadHudFonts();
  int slots[kInfoBoxSlots];
  // The slot number is appended to "info1", so slot 0 uses "info10" and slot 31 uses "info131".
  for (int i = 0; i < kInfoBoxSlots; ++i) slots[i] = OverlaySlot(("info1" + std::to_string(i)).c_str(), kInfoBoxSize);
  std::vector<std::unique_ptr<InfoBox>> boxes;
  for (int i = 0; i < kInfoBoxSlots; ++i) {
    boxes.push_back(std::make_unique<InfoBox>());
    ASSERT_TRUE(boxes.back()->Init(8, 100 + i, "box")) << i;
    EXPECT_EQ(boxes.back()->slot, i);
    EXPECT_EQ(boxes.back()->textureId, slots[i]);
    EXPECT_TRUE(InfoBoxSlots()[i]);
  }
  // The 33rd is not made.
  InfoBox extra;
  EXPECT_FALSE(extra.Init(8, 500, "extra"));
  EXPECT_FALSE(extra.created);
  EXPECT_EQ(extra.slot, -1);
  // A freed slot is taken again, with its own texture; a box going away frees its slot.
  boxes[5]->FreeSlot();
  EXPECT_FALSE(InfoBoxSlots()[5]);
  // A null label is accepted and stored as the text "null".
  ASSERT_TRUE(extra.Init(8, 500, nullptr));
  EXPECT_EQ(extra.slot, 5);
  EXPECT_EQ(extra.textureId, slots[5]);
  EXPECT_EQ(extra.label, "null");
  boxes[20].reset();
  EXPECT_FALSE(InfoBoxSlots()[20]);
  boxes.clear();
  // This box outlives the loop below, so its slot must be given back by hand before all are
  // checked to be free.
  extra.FreeSlot();
  for (int i = 0; i < kInfoBoxSlots; ++i) EXPECT_FALSE(InfoBoxSlots()[i]) << i;
}

TEST_F(HudItemsTest, InfoBoxPaintsOnlyWhileItsObjectLives) {
  LoadHudFonts();
  OverlaySlot("info10", kInfoBoxSize);
  // The walker's own box holds slot 0, so each box made below gets slot 1 and its texture
  // "info11".
  const int slot = OverlaySlot("info11", kInfoBoxSize);
  PodObject* pod = MakeRobot(2, "Rover");
  ASSERT_NE(pod, nullptr);
  ASSERT_EQ(pod->infoBox.slot, 0) << "the walker's own label box";
  const struct {
    int multiplayer, colour;
  } cases[] = {{0, 2}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiplayer);
    Multiplayer = c.multiplayer;
    // Declared inside the loop so that its destructor frees slot 1 before the next case asks for
    // it.
    InfoBox box;
    ASSERT_TRUE(box.Init(0, pod->id, "Rover"));
    ASSERT_EQ(box.textureId, slot);
    box.colour = c.colour;
    box.distance = 12;
    box.Update();
    // Cleared, then the label and the distance in colour + 1.
    EXPECT_EQ(Colours(slot, 0, 0, 63, 63), (std::set<int>{0, c.colour + 1}));
    EXPECT_TRUE(Colours(slot, 0, 4, 63, 12).count(c.colour + 1));
    EXPECT_TRUE(Colours(slot, 0, 15, 63, 23).count(c.colour + 1));
    overlay.calls.clear();
    box.Draw();
    EXPECT_EQ(overlay.polygon.at(0).color, kMarkerPanelColour);
  }
  Multiplayer = 0;
  {
    // Texts wider than the box are cut to 60 pixels around its middle.
    InfoBox box;
    ASSERT_TRUE(box.Init(0, pod->id, "Rover of the far northern hills and the valleys beyond"));
    box.distance = 123456789;
    box.Update();
    // The box is 64 pixels wide, so a 60-pixel cut leaves columns 0, 1, 62 and 63 empty and text
    // in 2 to 61.
    EXPECT_EQ(Colours(slot, 0, 0, 1, 63), (std::set<int>{0}));
    EXPECT_EQ(Colours(slot, 62, 0, 63, 63), (std::set<int>{0}));
    EXPECT_TRUE(Colours(slot, 2, 4, 61, 12).count(1));
    EXPECT_TRUE(Colours(slot, 2, 15, 61, 23).count(1));
  }
  // Without its object the box is not repainted at all.
  InfoBox box;
  // Init does not need the object to exist; it is Update that looks for it and leaves the overlay
  // untouched.
  ASSERT_TRUE(box.Init(0, 4242, "gone"));
  overlay.calls.clear();
  box.Update();
  EXPECT_EQ(overlay.Calls(), "");
}

}  // namespace
