// The HUD of one frame: which panels are drawn, in which order, for the HUD switch, the frame
// without the world, an observing player and the map choice; panel points on another screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/hud_frame.h"
#include "game/hud/hud_interface.h"
#include "game/pods/pod_manager.h"
#include "gfont/hud_font.h"
#include "gfont/recording_overlay.h"
#include "inc/config/preferences.h"
#include "inc/render_globals.h"
#include "qpkapilib/qpkapi.h"
#include "tests/game/block_font.h"

namespace {

// The texture slot of each panel drawn, in drawing order.
std::vector<int> DrawnSlots(const hudtest::RecordingOverlay& overlay) {
  std::vector<int> slots;
  int slot = -1;
  for (const std::string& c : overlay.calls) {
    if (c.rfind("texture ", 0) == 0) slot = std::stoi(c.substr(8));
    if (c.rfind("polygon", 0) == 0) slots.push_back(slot);
  }
  return slots;
}

class HudFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QPKAPI::Init(1, 1);  // no pictures: the panels draw without them, the status panel not at all
    for (int f = 0; f < 10; ++f) SetHudFontImage(f, hudtest::BlockFont(5));
    MessageHudInit(0);  // slot 0
    RadarHudInit(8);    // slot 1
    ModsHudInit(0);     // slot 2
    StatusHudInit(30);  // no picture: never created
    for (int i = 0; i < 5; ++i) PowerHudInit(60, i);  // slots 3..7
    savedMap = Prefs.map_display;
    savedTeam = LocalTeamIndex;
    savedHud = Prefs.huddisplay;
  }
  void TearDown() override {
    LocalTeamIndex = savedTeam;
    Prefs.huddisplay = savedHud;
    Prefs.map_display = savedMap;
  }
  hudtest::RecordingOverlay overlay;
  int savedTeam = 0, savedHud = 0, savedMap = 0;
};

TEST_F(HudFrameTest, PanelsDrawnByTheSwitches) {
  const struct {
    const char* name;
    int huddisplay, team;
    bool withWorld;
    std::vector<int> slots;
  } cases[] = {
      {"the whole HUD", 1, 0, true, {0, 1, 2, 3}},
      {"an observer sees no module list", 1, 4, true, {0, 1, 3}},
      {"HUD switched off", 0, 0, true, {0}},
      {"a frame without the world", 1, 0, false, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs.huddisplay = c.huddisplay;
    Prefs.map_display = 2;
    for (int i = 0; i < 5; ++i) PowerHudInvalidate(i);
    LocalTeamIndex = c.team;
    overlay.calls.clear();
    DrawHudPanels(c.withWorld);
    EXPECT_EQ(DrawnSlots(overlay), c.slots);
    // The overlay state brackets everything.
    ASSERT_FALSE(overlay.calls.empty());
    EXPECT_EQ(overlay.calls.front(), "z 0");
    EXPECT_EQ(overlay.calls.back(), "key 0");
  }
}

// The map corner by the map_display choice: the base map, then the team overlays over it.
TEST_F(HudFrameTest, MapPanesByTheMapChoice) {
  LocalTeamIndex = 0;
  Prefs.huddisplay = 1;
  const struct {
    int mapDisplay;
    std::vector<int> slots;
  } cases[] = {
      {0, {0, 1, 2, 3}},          {2, {0, 1, 2, 3}},          {4, {0, 1, 2, 3, 4, 5, 6, 7}},
      {5, {0, 1, 2, 3, 4}},       {6, {0, 1, 2, 3, 5}},       {8, {0, 1, 2, 3, 7}},
      {9, {0, 1, 2}},             {-1, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapDisplay);
    Prefs.map_display = c.mapDisplay;
    for (int i = 0; i < 5; ++i) PowerHudInvalidate(i);
    overlay.calls.clear();
    DrawHudPanels(true);
    EXPECT_EQ(DrawnSlots(overlay), c.slots);
  }
}

// A point of a panel's 640 x 480 layout on another screen moves with its panel.
TEST_F(HudFrameTest, PanelPointsFollowTheirPanelsOnAnotherScreen) {
  const int savedWidth = ScreenWidth, savedHeight = ScreenHeight;
  ScreenWidth = 800;
  ScreenHeight = 600;
  LayoutHudPanels(800, 600);
  int x = 0, y = 0;
  HudPanelToScreen(2, 36, 272, &x, &y);  // the radar: designed at (10, 342), now at (12, 427)
  EXPECT_EQ(x, 38);
  EXPECT_EQ(y, 357);
  HudPanelToScreen(9, 36, 272, &x, &y);  // no such panel: the point as given
  EXPECT_EQ(x, 36);
  EXPECT_EQ(y, 272);
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  LayoutHudPanels(640, 480);
  HudPanelToScreen(2, 36, 272, &x, &y);
  EXPECT_EQ(x, 36);
  EXPECT_EQ(y, 272);
}

TEST(HudMapView, AModulePageShowsThePlanner) {
  EXPECT_EQ(HudMapView(false, 2), 2);
  EXPECT_EQ(HudMapView(false, 6), 6);
  EXPECT_EQ(HudMapView(true, 6), 3);
}

}  // namespace
