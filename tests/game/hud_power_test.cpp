// The power and team maps: the territory bands, the grid cells the server sets, the power scan
// over a stand-in tower power field (whole at first, then two rows an update), the draw colours
// by map_display, the team roster, the walker dots and the recon picture of the ground grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/ai/ground_grid.h"
#include "game/hud/hud_interface.h"
#include "game/hud/power_hud.h"
#include "game/pods/pod_manager.h"
#include "game/towers/team_power.h"
#include "inc/config/preferences.h"
#include "inc/math/random.h"
#include "inc/startup/mission_state.h"
#include "tests/game/block_font.h"
#include "tests/game/installed_ground_test.h"
#include "tests/game/pods_test_support.h"
#include "tests/gfont/recording_overlay.h"

namespace {

constexpr int kMapFont = 7;

TEST(PowerMapBands, BandHeightsByBitCount) {
  const std::vector<std::vector<int>> expected = {{}, {12}, {6, 6}, {3, 4, 5}, {2, 3, 3, 4}, {}};
  for (int bits = 0; bits <= 5; ++bits) EXPECT_EQ(TerritoryBandHeights(bits), expected[size_t(bits)]) << bits;
}

// The stand-in tower power: each call counted, the value from the point's pixel.
int calls = 0;
int teamAsked = -1;
int offset = 0;
int32_t PixelOf(int32_t v) { return (v + 98304) / 1536; }
// Power / 8 per pixel: negative left of column 64, positive right of it, saturating at 63.
int Level(int c, int r) { return (c - 64) * 2 + r % 3 + offset; }
int32_t FakePower(int32_t x, int32_t z, int32_t team) {
  ++calls;
  teamAsked = team;
  return Level(PixelOf(x), PixelOf(z)) * 8;
}
// The field a whole scan leaves: negative power as a checker on odd rows and columns.
uint8_t Expected(int c, int r) {
  const int p = Level(c, r);
  if (p < 0) return (c & 1) && (r & 1) ? uint8_t(std::min(-p, 63)) : 0;
  return uint8_t(std::min(p, 63));
}

class PowerMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs = Prefs;
    savedMultiplayer = Multiplayer;
    savedTeam = LocalTeamIndex;
    Multiplayer = 1;  // no random territory
    LocalTeamIndex = 1;
    ASSERT_TRUE(SetHudFontImage(kMapFont, hudtest::BlockFont(1)));
    calls = 0;
    offset = 0;
    for (int i = 0; i < kPowerPanelCount; ++i) {
      panels[i].powerSource = FakePower;
      panels[i].Init(60, i);
      ASSERT_TRUE(panels[i].created);
    }
  }
  void TearDown() override {
    Prefs = savedPrefs;
    Multiplayer = savedMultiplayer;
    LocalTeamIndex = savedTeam;
  }
  int Pixel(const PowerHud& p, int x, int y) const {
    const hudtest::Texture& t = overlay.textures.at(size_t(p.textureId));
    return t.memory.at(size_t(y) * size_t(t.pitch) + size_t(x));
  }
  int Count(const PowerHud& p, int colour, int rows = kPowerMapSize) const {
    int n = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < kPowerMapSize; ++x) n += Pixel(p, x, y) == colour;
    return n;
  }
  size_t Locks() const {
    size_t n = 0;
    for (const std::string& call : overlay.calls) n += call.rfind("lock ", 0) == 0;
    return n;
  }

  hudtest::RecordingOverlay overlay;
  PowerHud panels[kPowerPanelCount];
  Preferences savedPrefs;
  int savedMultiplayer = 0, savedTeam = 0;
};

TEST_F(PowerMapTest, PlacedInTheLowerRightWithTheTeamPalette) {
  const PowerHud& red = panels[2];
  EXPECT_EQ(red.x, 502);
  EXPECT_EQ(red.y, 342);
  EXPECT_EQ(red.textureWidth, 128);
  // Entry i of the ramp is 4i in the channels of the type: type 2 lights red only.
  EXPECT_EQ(red.palette[10 * 3], 40);
  EXPECT_EQ(red.palette[10 * 3 + 1], 0);
  EXPECT_EQ(panels[0].palette[63 * 3 + 2], 252);
  EXPECT_EQ(panels[1].palette[63 * 3 + 1], 0);
  const uint8_t teamColours[4][3] = {{255, 60, 255}, {255, 60, 60}, {60, 255, 60}, {160, 160, 255}};
  for (int t = 0; t < 4; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(red.palette[(240 + t) * 3 + c], teamColours[t][c]);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(red.palette[251 * 3 + c], 255);
}

TEST_F(PowerMapTest, TerritoryCellsInBandsFromTheTop) {
  Prefs.map_display = 2;
  PowerHud& base = panels[0];
  base.SetCell(0, 0, 0b0101);
  base.SetCell(8, 8, 0b1111);
  base.SetCell(3, 2, 0b0010);
  base.SetCell(5, 6, 0b1011);
  ASSERT_TRUE(base.NeedsUpdate());
  base.Update();
  // Column 5 of each cell (x = 1 + 14 c + 5), rows from just above the cell to just below it.
  struct Case {
    int c, r;
    std::vector<int> colours;  // rows 14 r .. 14 r + 13
  } cases[] = {
      {0, 0, {0, 240, 240, 240, 240, 240, 240, 242, 242, 242, 242, 242, 242, 0}},
      {8, 8, {0, 240, 240, 241, 241, 241, 242, 242, 242, 243, 243, 243, 243, 0}},
      {3, 2, {0, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 0}},
      {5, 6, {0, 240, 240, 240, 241, 241, 241, 241, 243, 243, 243, 243, 243, 0}},
      {1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int y = 14 * c.r; y < 14 * c.r + 14; ++y) got.push_back(Pixel(base, 1 + 14 * c.c + 5, y));
    EXPECT_EQ(got, c.colours) << c.c << "," << c.r;
  }
  // 12 pixels wide, a gap of two between cells.
  EXPECT_EQ(Pixel(base, 12, 3), 240);
  EXPECT_EQ(Pixel(base, 13, 3), 0);
  EXPECT_EQ(Pixel(base, 0, 3), 0);
  // The title in white at the top, outlined in black.
  EXPECT_GT(Count(base, 251, 10), 0);
  // Drawn again only when asked.
  const size_t locks = Locks();
  base.Update();
  EXPECT_EQ(Locks(), locks);
}

TEST_F(PowerMapTest, CellsOutsideTheGridAreIgnored) {
  PowerHud& base = panels[0];
  const std::pair<int, int> outside[] = {{9, 0}, {0, -1}, {-1, 0}, {0, 9}, {100, 100}};
  for (auto [c, r] : outside) {
    base.dirty = false;
    base.SetCell(c, r, 15);
    EXPECT_FALSE(base.dirty) << c << "," << r;
  }
  for (uint8_t cell : base.grid) EXPECT_EQ(cell, 0);
  base.SetCell(8, 8, 3);
  EXPECT_TRUE(base.dirty);
  EXPECT_TRUE(base.forceRedraw);
  EXPECT_EQ(base.grid[80], 3);
}

TEST_F(PowerMapTest, RandomTerritoryInSinglePlayer) {
  Multiplayer = 0;
  const uint8_t kByRoll[16] = {0, 1, 2, 4, 8, 3, 7, 15, 0, 0, 0, 0, 0, 0, 0, 0};
  quarn::srand(99);
  std::vector<int> expected;
  for (int i = 0; i < 81; ++i) expected.push_back(kByRoll[quarn::rand() % 16]);
  quarn::srand(99);
  panels[0].Init(60, 0);
  EXPECT_EQ(std::vector<int>(panels[0].grid, panels[0].grid + 81), expected);
}

TEST_F(PowerMapTest, FirstScanWholeThenTwoRowsAnUpdate) {
  Prefs.map_display = 6;
  LocalTeamIndex = 1;
  SetTeamPower(-1);
  PowerHud& red = panels[2];
  red.Update();
  EXPECT_EQ(calls, 128 * 128);
  EXPECT_EQ(teamAsked, 1);
  EXPECT_FALSE(red.scanning);
  ASSERT_NE(red.field, nullptr);
  int total = 0;
  for (int r = 0; r < 128; ++r) {
    for (int c = 0; c < 128; ++c) {
      // No moving line is left after row 0.
      ASSERT_EQ(red.field[r * 128 + c], Expected(c, r)) << c << "," << r;
      if (Level(c, r) > 0) total += Expected(c, r);
    }
  }
  EXPECT_EQ(red.powerTotal, total);
  EXPECT_EQ(TeamPower(), total);  // the player's team is red
  // The panel shows the field with the label "Red Team" in red at the top.
  EXPECT_EQ(Pixel(red, 127, 127), Expected(127, 127));
  EXPECT_GT(Count(red, 241, 9), 0);

  // The next scan, started by a redraw, takes two rows an update from the bottom, the row
  // after them filled with 63.
  const std::vector<uint8_t> old(red.field.get(), red.field.get() + 128 * 128);
  offset = 5;
  calls = 0;
  red.Invalidate();
  red.Update();
  EXPECT_EQ(calls, 256);
  EXPECT_TRUE(red.scanning);
  for (int c = 0; c < 128; ++c) {
    ASSERT_EQ(red.field[127 * 128 + c], Expected(c, 127));
    ASSERT_EQ(red.field[125 * 128 + c], 63);
    ASSERT_EQ(red.field[124 * 128 + c], old[124 * 128 + c]) << "not yet rescanned";
  }
  int updates = 1;
  while (red.scanning && updates < 100) {
    red.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 64);
  EXPECT_EQ(calls, 128 * 128);
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c) ASSERT_EQ(red.field[r * 128 + c], Expected(c, r)) << c << "," << r;

  // Another team's map does not hand its total over; the base map never asks for power.
  const int kept = TeamPower();
  panels[3].Update();
  EXPECT_NE(panels[3].powerTotal, 0);
  EXPECT_EQ(TeamPower(), kept);
  calls = 0;
  panels[0].Update();
  EXPECT_EQ(calls, 0);
}

// Without a stand-in the scan asks the tower list; with no towers listed the field is empty.
TEST_F(PowerMapTest, TheTowerListIsTheDefaultPowerSource) {
  Prefs.map_display = 4;
  PowerHud plain;
  plain.Init(60, 1);
  ASSERT_NE(plain.powerSource, nullptr);
  plain.Update();
  ASSERT_NE(plain.field, nullptr);
  for (int i = 0; i < 128 * 128; ++i) ASSERT_EQ(plain.field[size_t(i)], 0) << i;
  EXPECT_EQ(plain.powerTotal, 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(PowerMapTest, DrawColoursByMapDisplay) {
  const struct {
    int display;
    uint32_t base;
  } cases[] = {{-1, 0xFF202020u}, {0, 0x7FFFFFFFu}, {1, 0x7FFFFFFFu}, {2, 0xFFA0A0A0u},
               {3, 0xFF202020u},  {4, 0xFF202020u}, {6, 0xFF202020u}, {9, 0xFF202020u}};
  for (const auto& c : cases) {
    Prefs.map_display = c.display;
    panels[0].Draw();
    ASSERT_EQ(overlay.polygon.size(), 4u);
    EXPECT_EQ(overlay.polygon[0].color, c.base) << c.display;
    panels[2].Draw();
    EXPECT_EQ(overlay.polygon[0].color, 0xFFFFFFFFu) << c.display;
  }
}

// The frame's calls reach the mission's five maps; a map shows only once it has been painted.
TEST_F(PowerMapTest, TheFrameCallsReachTheMissionMaps) {
  Prefs.map_display = 6;
  for (int i = 0; i < kPowerPanelCount; ++i) PowerHudInit(60, i);
  PowerHudInit(60, 5);  // no such map
  overlay.calls.clear();
  PowerHudDraw(2);
  EXPECT_EQ(overlay.polygon.size(), 0u);
  ThePowerHud(2).powerSource = FakePower;
  PowerHudInvalidate(2);
  PowerHudUpdate(2);
  EXPECT_EQ(calls, 128 * 128);
  PowerHudDraw(2);
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, 0xFFFFFFFFu);
  PowerHudSetCell(4, 5, 9);
  EXPECT_EQ(ThePowerHud(0).grid[5 * 9 + 4], 9);
  PowerHudLayout(1280, 960);
  EXPECT_EQ(ThePowerHud(3).x, 1004);
  EXPECT_EQ(ThePowerHud(3).y, 684);
}

TEST_F(PowerMapTest, OtherDisplaysLeaveThePanelsAlone) {
  for (int display : {3, 9, -1}) {
    Prefs.map_display = display;
    overlay.calls.clear();
    for (PowerHud& p : panels) p.Update();
    EXPECT_EQ(Locks(), 0u) << display;
    EXPECT_EQ(calls, 0) << display;
  }
}

// The walkers on the maps, with the demo walker models.
class PowerMapWalkerTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    ASSERT_TRUE(SetHudFontImage(kMapFont, hudtest::BlockFont(1)));
    savedMultiplayer = Multiplayer;
    Multiplayer = 1;
    for (int i = 0; i < kPowerPanelCount; ++i) {
      panels[i].powerSource = [](int32_t, int32_t, int32_t) { return 0; };
      panels[i].Init(60, i);
    }
    Multiplayer = savedMultiplayer;
  }
  int Pixel(const PowerHud& p, int x, int y) const {
    const hudtest::Texture& t = overlay.textures.at(size_t(p.textureId));
    return t.memory.at(size_t(y) * size_t(t.pitch) + size_t(x));
  }
  std::vector<int> Plus(const PowerHud& p, int x, int y) const {
    return {Pixel(p, x, y), Pixel(p, x - 1, y), Pixel(p, x + 1, y), Pixel(p, x, y - 1), Pixel(p, x, y + 1)};
  }

  hudtest::RecordingOverlay overlay;
  PowerHud panels[kPowerPanelCount];
  int savedMultiplayer = 0;
};

TEST_F(PowerMapWalkerTest, RosterInTeamQuadrants) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  player->team = 1;
  for (int i = 0; i < 7; ++i) MakeRobot(2);
  for (int i = 0; i < 9; ++i) MakeRobot(3);
  Prefs.map_display = 1;
  PowerHud& base = panels[0];
  base.Update();
  // Team 1 (one walker) at (0, 64) with 10 rows a line; team 2 (seven) at (64, 0) 9 apart;
  // team 3 (nine, eight shown) at (64, 64) 8 apart. The block font's glyphs fill rows 1..7.
  EXPECT_EQ(Pixel(base, 0, 65), 241);
  EXPECT_EQ(Pixel(base, 0, 1), 1);  // no team 0 walker: the clear colour
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Pixel(base, 64, 1 + 9 * k), 242) << k;
  EXPECT_EQ(Pixel(base, 64, 1 + 9 * 7), 1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Pixel(base, 64, 65 + 8 * k), 243) << k;
  // The player's label is bold: drawn again one pixel to the right.
  const int width = 2 * int(player->podName.size()) - 1;
  EXPECT_EQ(Pixel(base, width, 65), 241);
  EXPECT_EQ(Pixel(base, 64 + 5, 1), 1);  // "bot" is 5 pixels wide and not bold
}

TEST_F(PowerMapWalkerTest, WalkerDotsOnTheMapScale) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  player->team = 1;
  player->position = Vec3i{0, 0, 0};
  PodObject* robot = MakeRobot(2);
  robot->position = Vec3i{30000, 0, -20000};  // cells 295, 229
  Prefs.map_display = 0;
  PowerHud& base = panels[0];
  struct Case {
    int team;
    uint32_t flags;
    bool robotShown;
  } cases[] = {{1, 0, false}, {1, 0x80000000u, true}, {4, 0, true}};
  for (const Case& c : cases) {
    LocalTeamIndex = c.team;
    player->statusFlags = static_cast<int32_t>(c.flags);
    base.Invalidate();
    base.Update();
    EXPECT_EQ(Plus(base, 64, 64), std::vector<int>(5, 251));
    EXPECT_EQ(Plus(base, 83, 50) == std::vector<int>(5, 242), c.robotShown) << c.team << " " << c.flags;
  }
  player->statusFlags = 0;
  LocalTeamIndex = 1;
}

// A walker's move repaints every map that shows it, though the first map to see it resets the
// walker's mark.
TEST_F(PowerMapWalkerTest, AMoveRepaintsBaseAndOverlay) {
  PodObject* player = MakePlayer();
  player->position = Vec3i{0, 0, 0};
  Prefs.map_display = 6;
  panels[0].Update();
  panels[2].Update();
  const auto locks = [&] {
    size_t n = 0;
    for (const std::string& call : overlay.calls) n += call.rfind("lock ", 0) == 0;
    return n;
  };
  size_t before = locks();
  panels[0].Update();
  panels[2].Update();
  EXPECT_EQ(locks(), before);  // nothing moved
  player->position = Vec3i{3072, 0, 0};
  before = locks();
  panels[0].Update();
  panels[2].Update();
  EXPECT_EQ(locks(), before + 2);
  EXPECT_EQ(Pixel(panels[2], 66, 64), 251);  // cell 260: two cells a pixel from cell 128
}

// The recon picture: every second cell of the middle half of the height grid, x across and z
// down like the power field over it, high ground bright.
class PowerMapReconTest : public InstalledGroundTest {};

TEST_F(PowerMapReconTest, HighGroundWhereTheGridHasIt) {
  // One raised floor; the cells no polygon covers hold 0, the grid's top.
  builder_.Floor(0, -40000, 20000, -20000, -5000);
  BuildGroundHash(&builder_.Build());
  hudtest::RecordingOverlay overlay;
  ASSERT_TRUE(SetHudFontImage(kMapFont, hudtest::BlockFont(1)));
  const Preferences saved = Prefs;
  Prefs.map_display = 0;
  PowerHud base;
  base.Init(60, 0);
  base.Update();
  Prefs = saved;
  ASSERT_NE(base.reconImage, nullptr);
  auto shade = [&](int x, int y) { return base.reconImage[size_t(y) * 128 + size_t(x)]; };
  // x 0..20000 is cells 256..282, pixels 64..77; z -40000..-20000 cells 203..229, pixels 37..50.
  EXPECT_EQ(shade(70, 44), 63);
  EXPECT_EQ(shade(44, 70), 1);  // not transposed
  EXPECT_EQ(shade(20, 100), 1);
  int bright = 0;
  for (int i = 0; i < 128 * 128; ++i) bright += base.reconImage[size_t(i)] == 63;
  EXPECT_NEAR(bright, 14 * 14, 40);
}

}  // namespace
