// The HUD of one frame: which panels are drawn, in which order, for the HUD switch, the frame
// without the world and an observing player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/config/preferences.h"
#include "game/hud/hud_frame.h"
#include "game/hud/hud_seam.h"
#include "game/pods/pod_manager.h"
#include "gfont/hud_font.h"
#include "gfont/recording_overlay.h"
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
    savedTeam = LocalTeamIndex;
    savedHud = Prefs.huddisplay;
  }
  void TearDown() override {
    LocalTeamIndex = savedTeam;
    Prefs.huddisplay = savedHud;
  }
  hudtest::RecordingOverlay overlay;
  int savedTeam = 0, savedHud = 0;
};

TEST_F(HudFrameTest, PanelsDrawnByTheSwitches) {
  const struct {
    const char* name;
    int huddisplay, team;
    bool withWorld;
    std::vector<int> slots;
  } cases[] = {
      {"the whole HUD", 1, 0, true, {0, 1, 2}},
      {"an observer sees no module list", 1, 4, true, {0, 1}},
      {"HUD switched off", 0, 0, true, {0}},
      {"a frame without the world", 1, 0, false, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs.huddisplay = c.huddisplay;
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

TEST(HudMapView, AModulePageShowsThePlanner) {
  EXPECT_EQ(HudMapView(false, 2), 2);
  EXPECT_EQ(HudMapView(false, 6), 6);
  EXPECT_EQ(HudMapView(true, 6), 3);
}

}  // namespace
