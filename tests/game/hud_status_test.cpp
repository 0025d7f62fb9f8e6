// The status panel: the remap base table, the gauges and the two-value bar as tables of
// entries, and the panel itself on a recording back end (placement, the picture copied through
// the remap inside one paint bracket and cut to the texture, the draw colour).
#include <gtest/gtest.h>

#include <utility>

#include <cstdint>
#include <vector>

#include "game/hud/status_hud.h"
#include "qpkapilib/qpkapi.h"
#include "tests/game/pods_test_support.h"
#include "tests/gfont/recording_overlay.h"
#include "tests/test_support.h"
#include "tools/imagegen/image_writers.h"

namespace {

std::vector<int> Entries(const uint8_t* table, int first, int count) {
  return std::vector<int>(table + first, table + first + count);
}

TEST(StatusRemap, BaseTableDarkensEveryGaugeRange) {
  uint8_t table[256];
  BuildStatusBaseTable(table);
  const struct {
    int first, last, value;  // value -1: identity
  } ranges[] = {
      {0, 15, -1},     {16, 31, 31},    {32, 47, 47},    {48, 63, 63},    {64, 79, 79},
      {80, 87, 87},    {88, 95, 95},    {96, 103, 103},  {104, 111, 111}, {112, 119, 119},
      {120, 127, 127}, {128, 135, 135}, {136, 143, 143}, {144, 159, 159}, {160, 175, 175},
      {176, 255, -1},
  };
  for (const auto& r : ranges)
    for (int i = r.first; i <= r.last; ++i) EXPECT_EQ(table[i], r.value < 0 ? i : r.value) << "entry " << i;
}

// Entries base..base+n-1 after a fill over the base table, as offsets from base.
TEST(StatusRemap, GaugeFillTable) {
  const struct {
    int n, percent;
    bool solid;
    std::vector<int> offsets;
  } cases[] = {
      // Marker: 0 % lights base + 1 with the dark colour; 100 % the last segment fully.
      {16, 0, false, {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {16, 100, false, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
      {16, 50, false, {15, 15, 15, 15, 15, 15, 15, 15, 7, 0, 0, 0, 0, 0, 0, 0}},  // c = 119
      {16, -30, false, {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {16, 180, false, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
      // Solid: every lit segment takes the level colour.
      {16, 0, true, {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {16, 1, true, {15, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // level at least 1
      {16, 50, true, {15, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0}},
      {16, 100, true, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
      {8, 0, true, {7, 0, 0, 0, 0, 0, 0, 0}},
      {8, 50, true, {7, 3, 3, 3, 3, 0, 0, 0}},  // c = 27: d = 3, level = 3
      {8, 100, true, {7, 7, 7, 7, 7, 7, 7, 7}},
      {8, 1000, true, {7, 7, 7, 7, 7, 7, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " percent " << c.percent << (c.solid ? " solid" : " marker"));
    const int base = c.n == 16 ? 32 : 104;
    uint8_t table[256];
    BuildStatusBaseTable(table);
    uint8_t before[256];
    std::copy(table, table + 256, before);
    FillGauge(table, base, c.n, c.percent, c.solid);
    std::vector<int> expected;
    for (int o : c.offsets) expected.push_back(base + o);
    EXPECT_EQ(Entries(table, base, c.n), expected);
    // Nothing outside the gauge changes.
    EXPECT_EQ(Entries(table, 0, base), Entries(before, 0, base));
    EXPECT_EQ(Entries(table, base + c.n, 256 - base - c.n), Entries(before, base + c.n, 256 - base - c.n));
  }
}

// Entries 161..175 of the two-value bar. Values beyond 0..100 (they may come from the network)
// are clamped instead of writing past the bar.
TEST(StatusRemap, TwoValueBarTable) {
  const struct {
    int a, b;
    std::vector<int> entries;
  } cases[] = {
      {100, 50, {254, 254, 254, 254, 254, 254, 254, 252, 253, 253, 253, 253, 253, 253, 253}},
      {50, 100, {14, 14, 14, 14, 14, 14, 14, 254, 254, 254, 254, 254, 254, 254, 254}},
      {0, 0, {254, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160}},
      {40, 40, {254, 254, 254, 254, 254, 254, 160, 160, 160, 160, 160, 160, 160, 160, 160}},
      {100, 0, {252, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253}},
      {300, -1, {252, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253}},
      {-50, 300, {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 254}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b);
    uint8_t table[256];
    BuildStatusBaseTable(table);
    uint8_t before[256];
    std::copy(table, table + 256, before);
    FillTwoValueBar(table, c.a, c.b);
    EXPECT_EQ(Entries(table, 161, 15), c.entries);
    EXPECT_EQ(Entries(table, 0, 161), Entries(before, 0, 161));
    EXPECT_EQ(Entries(table, 176, 80), Entries(before, 176, 80));
  }
}

TEST(StatusRemap, WholeTableFromGauges) {
  StatusGauges g;
  g.towerPower[2] = 100;
  g.power = 50;
  g.barA = 100;
  g.barB = 50;
  g.groupA[1] = 100;
  g.groupB[3] = 50;
  uint8_t table[256];
  BuildStatusRemap(g, table);
  EXPECT_EQ(table[17], 16);   // team 0 at 0 %
  EXPECT_EQ(table[63], 63);   // team 2 full
  EXPECT_EQ(table[152], 151); // power solid at level 7
  EXPECT_EQ(table[168], 252); // the bar's edge
  EXPECT_EQ(table[111], 111); // hull gauge 1 (base 104) full
  EXPECT_EQ(table[129], 131); // shield gauge 3 (base 128) at level 3
  EXPECT_EQ(table[89], 88);   // hull gauge 0 empty
  EXPECT_EQ(table[200], 200);
}

class StatusPanelTest : public ::testing::Test {
 protected:
  // A picture whose pixel in column x has index x mod 256 (every gauge entry appears).
  static Picture Columns(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.pixels[size_t(y) * w + x] = uint8_t(x);
    for (int i = 0; i < 768; ++i) p.palette[i] = uint8_t((i * 4) & 0xFC);
    return p;
  }
  // The picture as a loose file of the working directory, which the file search then lists.
  void Install(const char* name, const Picture& picture) {
    testsupport::WriteFile(dir.file(name), WritePcx(picture));
    QPKAPI::Init(4, 4);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }
  void TearDown() override { QPKAPI::Init(4, 4); }
  testsupport::TempDir dir{true};
};

TEST_F(StatusPanelTest, PlacedAtBottomCentreAndPaintedThroughTheRemap) {
  Install("status.pcx", Columns(256, 40));
  hudtest::RecordingOverlay overlay;
  StatusHud panel;
  panel.Init(30);
  ASSERT_TRUE(panel.created);
  EXPECT_EQ(panel.x, 320 - 128);
  EXPECT_EQ(panel.y, 479 - 40);
  EXPECT_EQ(panel.textureWidth, 256);
  EXPECT_EQ(panel.textureHeight, 256);
  EXPECT_EQ(panel.height, 40);
  EXPECT_EQ(panel.refreshPeriod, 30);
  EXPECT_TRUE(panel.NeedsUpdate());

  overlay.calls.clear();
  panel.Update();
  EXPECT_EQ(overlay.Calls(), "lock 0, unlock 0");
  const hudtest::Texture& t = overlay.textures[0];
  EXPECT_EQ(t.locked, 0);
  // No walker: every gauge at 0 %.
  uint8_t table[256];
  BuildStatusRemap(StatusGauges{}, table);
  for (int y : {0, 39})
    for (int x = 0; x < 256; ++x) ASSERT_EQ(t.memory[size_t(y) * t.pitch + x], table[x]) << x << "," << y;
  // Rows below the picture keep what the texture was made with.
  EXPECT_EQ(t.memory[size_t(40) * t.pitch + 5], 40);

  overlay.calls.clear();
  panel.Draw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, 0xF0FFFFFFu);  // texture mode 0
  EXPECT_FLOAT_EQ(overlay.polygon[2].sy - overlay.polygon[0].sy, 40.0f);
  overlay.textureMode = 6;
  panel.Draw();
  EXPECT_EQ(overlay.polygon[0].color, 0x1FFFFFFFu);
}

// At every screen size the panel stands on the bottom edge, centred, as at 640 x 480 (scaled,
// it floated above the bottom at 800 x 600 and 1024 x 768).
TEST_F(StatusPanelTest, AtEveryScreenSizeItStandsOnTheBottomEdge) {
  Install("status.pcx", Columns(256, 40));
  hudtest::RecordingOverlay overlay;
  StatusHud panel;
  panel.Init(30);
  ASSERT_TRUE(panel.created);
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
    panel.Layout(w, h);
    EXPECT_EQ(panel.x, w / 2 - 128) << w;
    EXPECT_EQ(panel.y + 40, h - 1) << w;
  }
}

TEST_F(StatusPanelTest, LargePictureIsCutToThePanel) {
  Install("status.pcx", Columns(300, 280));
  hudtest::RecordingOverlay overlay;
  StatusHud panel;
  panel.Init(30);
  ASSERT_TRUE(panel.created);
  EXPECT_EQ(panel.x, 320 - 150);
  panel.Update();
  const hudtest::Texture& t = overlay.textures[0];
  uint8_t table[256];
  BuildStatusRemap(StatusGauges{}, table);
  EXPECT_EQ(t.memory[size_t(255) * t.pitch + 255], table[255]);
  EXPECT_EQ(t.memory[size_t(255) * t.pitch], table[0]);
}

TEST_F(StatusPanelTest, NoPaintingOutsideAPaintBracket) {
  Install("status.pcx", Columns(64, 16));
  hudtest::RecordingOverlay overlay;
  overlay.failLock = true;
  StatusHud panel;
  panel.Init(30);
  ASSERT_TRUE(panel.created);
  const std::vector<uint8_t> before = overlay.textures[0].memory;
  panel.Update();
  EXPECT_EQ(overlay.textures[0].memory, before);
}

TEST_F(StatusPanelTest, MissingPictureLeavesThePanelUncreated) {
  Install("modlist.pcx", Columns(8, 8));
  hudtest::RecordingOverlay overlay;
  StatusHud panel;
  panel.Init(30);
  EXPECT_FALSE(panel.created);
  panel.Update();
  panel.Draw();
  EXPECT_EQ(overlay.Calls(), "");
}

}  // namespace

namespace {

class StatusGaugesTest : public PodTest {};

// The player walker's values reach their gauges; without a walker every gauge shows 0 %.
TEST_F(StatusGaugesTest, PlayerWalkerFeedsTheGauges) {
  const StatusGauges none = ReadStatusGauges();
  EXPECT_EQ(none.power, 0);
  EXPECT_EQ(none.groupA[0], 0);
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  PodPower& p = pod->power;
  p.capacitorMax = 200;
  p.capacitor = 50;
  p.energyMax = 400;
  p.energy = 300;
  p.spare = 100;
  p.hullMax = 1000;
  p.shieldMax = 500;
  for (int q = 0; q < 4; ++q) {
    p.hull[q] = 100 * (q + 1);
    p.shield[q] = 500 - 100 * q;
  }
  const StatusGauges g = ReadStatusGauges();
  EXPECT_EQ(g.power, 25);
  EXPECT_EQ(g.barA, 75);
  EXPECT_EQ(g.barB, 25);
  EXPECT_EQ(std::vector<int>(g.groupA, g.groupA + 4), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(std::vector<int>(g.groupB, g.groupB + 4), (std::vector<int>{100, 80, 60, 40}));
  EXPECT_EQ(std::vector<int>(g.towerPower, g.towerPower + 4), (std::vector<int>{0, 0, 0, 0}));
}

// The demo's "status.pcx" from the built archives: placed on the screen and painted.
TEST_F(StatusGaugesTest, DemoPictureLoads) {
  hudtest::RecordingOverlay overlay;
  StatusHud panel;
  panel.Init(30);
  ASSERT_TRUE(panel.created);
  EXPECT_EQ(panel.y + panel.height, 479);
  ASSERT_TRUE(panel.NeedsUpdate());
  panel.Update();
  EXPECT_EQ(overlay.textures[0].locked, 0);
}

}  // namespace
