// The target panel on a recording renderer: the award total and the tenths texts as tables, the
// panel's place and single-player line, the network summary and award views over "mpscore.pcx"
// with values right-aligned and labels cut at the right edge, the award queue on the injected
// wall clock, and the player walker's values reaching the panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "block_font.h"
#include "game/hud/hud_interface.h"
#include "game/hud/target_hud.h"
#include "gfont/hud_font.h"
#include "gfont/recording_overlay.h"
#include "inc/startup/mission_state.h"
#include "platform/win32/clock.h"
#include "qpkapilib/qpkapi.h"
#include "tests/game/pods_test_support.h"
#include "tests/test_support.h"
#include "tools/imagegen/image_writers.h"
#include "tools/imagegen/pictures.h"

namespace {

constexpr int kFont = 9;         // the panel's font: blocks 3 wide, 4 pixels a glyph, 3 a space
constexpr int kGlyphAdvance = 4;

// The x of the last lit pixel of a text drawn from x 0 in the panel's font.
int LastPixel(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  int advance = 0;
  for (size_t i = 0; i <= end; ++i) advance += text[i] == ' ' ? 3 : kGlyphAdvance;
  return advance - 2;
}
constexpr int kValueColour = 16, kBrightColour = 18;

TEST(ScoreEntry, TotalMultipliesRateCreditsPointsThenDivides) {
  const struct {
    int points, rate, credits, total;
  } cases[] = {
      {100, 10, 10, 100},   // rate 1.0 x credits 1.0
      {7, 15, 10, 10},      // 1050 / 100: the fraction is dropped at the end only
      {3, 3, 3, 0},         // 27 / 100
      {250, 12, 5, 150},
      {0, 25, 40, 0},
      {200000, 250, 250, 125000000},  // the product passes 2^31 before the division
  };
  for (const auto& c : cases) {
    ScoreEntry e;
    e.Assign(c.points, c.rate, "x", c.credits);
    EXPECT_EQ(e.Total(), c.total) << c.points << " " << c.rate << " " << c.credits;
  }
  ScoreEntry unnamed;
  unnamed.Assign(1, 2, nullptr, 3);
  EXPECT_EQ(unnamed.name, "");
}

TEST(TenthsText, WholeDotTenth) {
  const struct {
    long tenths;
    const char* text;
  } cases[] = {{123, "12.3"}, {5, "0.5"}, {0, "0.0"}, {10, "1.0"}, {2550, "255.0"}, {-5, "-0.5"}, {-123, "-12.3"}};
  for (const auto& c : cases) EXPECT_EQ(TenthsText(c.tenths), c.text) << c.tenths;
}

class TargetPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QPKAPI::Init(4, 4);
    ASSERT_TRUE(SetHudFontImage(kFont, hudtest::BlockFont(3)));
    Multiplayer = 0;
  }
  void TearDown() override {
    Multiplayer = 0;
    QPKAPI::Init(4, 4);
  }
  // The demo's "mpscore.pcx" as a loose file: summary backing 40 (rule 42) on top, award
  // backing 44 (rule 46) below.
  void InstallPicture(int width = 128, int height = 128) {
    QPKAPI::Init(4, 4);
    Picture p;
    ASSERT_TRUE(MakePicture("hudmpscore", 0, width, height, &p));
    testsupport::WriteFile(dir.file("mpscore.pcx"), WritePcx(p));
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }
  void InitPanel() {
    panel.Init(30);
    ASSERT_TRUE(panel.created);
  }
  void Paint() {
    panel.Update();
    ASSERT_EQ(overlay.textures.at(panel.textureId).locked, 0);
  }
  int Pixel(int x, int y) const {
    const hudtest::Texture& t = overlay.textures.at(panel.textureId);
    return t.memory.at(static_cast<size_t>(y) * t.pitch + x);
  }
  // The leftmost / rightmost x of a colour in the middle row of the text line at y, within
  // [fromX, toX]; -1 when none.
  int Leftmost(int y, int colour, int fromX = 0, int toX = 127) const {
    for (int x = fromX; x <= toX; ++x)
      if (Pixel(x, y + 3) == colour) return x;
    return -1;
  }
  int Rightmost(int y, int colour, int fromX = 0, int toX = 127) const {
    for (int x = toX; x >= fromX; --x)
      if (Pixel(x, y + 3) == colour) return x;
    return -1;
  }
  // FNV-1a of the panel's pixels.
  uint32_t Checksum() const {
    uint32_t h = 2166136261u;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) h = (h ^ uint32_t(Pixel(x, y))) * 16777619u;
    return h;
  }
  static ScoreEntry Award(int points, int rate, const char* name, int credits) {
    ScoreEntry e;
    e.Assign(points, rate, name, credits);
    return e;
  }

  testsupport::TempDir dir{true};
  hudtest::RecordingOverlay overlay;
  platform::FakeClock clock{1000000};
  platform::ScopedClock scopedClock{&clock};
  TargetHud panel;
};

TEST_F(TargetPanelTest, SinglePlayerShowsOnlyTheWeightLine) {
  InstallPicture();  // not loaded outside network play
  InitPanel();
  EXPECT_EQ(panel.x, 500);
  EXPECT_EQ(panel.y, 150);
  EXPECT_EQ(panel.textureWidth, 128);
  EXPECT_EQ(panel.textureHeight, 128);
  EXPECT_EQ(panel.refreshPeriod, 30);
  EXPECT_FALSE(panel.hasBackground);
  const auto entry = [&](int i) {
    return std::to_string(panel.palette[i * 3]) + "," + std::to_string(panel.palette[i * 3 + 1]) + "," +
           std::to_string(panel.palette[i * 3 + 2]);
  };
  EXPECT_EQ(entry(5), "0,5,0");
  EXPECT_EQ(entry(18), "255,255,255");
  EXPECT_EQ(entry(249), "90,90,90");
  EXPECT_EQ(entry(250), "255,255,0");

  // An award queued in single-player is not shown, nor is a last bonus.
  panel.AddScore(Award(5, 10, "Stuff", 10));
  panel.lastBonus = 77;
  ASSERT_TRUE(panel.NeedsUpdate());
  Paint();
  EXPECT_EQ(Leftmost(0, kBrightColour), 4);
  EXPECT_EQ(Rightmost(0, kBrightColour), 4 + LastPixel("Weight:   0"));
  for (int y = 8; y < 128; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;

  overlay.calls.clear();
  panel.Draw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, 0x7FFFFFFFu);
}

TEST_F(TargetPanelTest, SummaryOverTheUpperHalfOfThePicture) {
  InstallPicture();
  Multiplayer = 1;
  InitPanel();
  ASSERT_TRUE(panel.hasBackground);
  Paint();
  // The picture's upper half from panel row 20: the rule column at x 60 and the backing.
  EXPECT_EQ(Pixel(60, 30), 42);
  EXPECT_EQ(Pixel(30, 20), 41);  // its top frame
  EXPECT_EQ(Pixel(30, 30), 40);
  EXPECT_EQ(Pixel(30, 10 + 8), 0);  // above the picture
  // Values end at x 55 (last pixel 54), labels start at 66.
  for (int y : {21, 33, 45}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(Rightmost(y, kValueColour, 0, 60), 54);
    EXPECT_EQ(Leftmost(y, kValueColour, 60), 66);
  }
  // No walker: territory "0", threat and credits "0.0", points a minute and score "0".
  EXPECT_EQ(Leftmost(21, kValueColour, 0, 60), 55 - 1 * kGlyphAdvance + 1);
  EXPECT_EQ(Leftmost(33, kValueColour, 0, 60), 55 - 3 * kGlyphAdvance + 1);
  EXPECT_EQ(Leftmost(59, kBrightColour, 0, 60), 55 - 1 * kGlyphAdvance + 1);
  EXPECT_EQ(Leftmost(71, kBrightColour, 60), 66);
  EXPECT_EQ(Rightmost(10, kBrightColour), 4 + LastPixel("Bounty:    0"));
  EXPECT_EQ(Checksum(), 2855353633u);
}

TEST_F(TargetPanelTest, AwardsShowOneAfterAnotherOnTheWallClock) {
  InstallPicture();
  Multiplayer = 1;
  InitPanel();
  // Three awards at once: totals 10 * 15 * 100 / 100 = 150, 40 and 3.
  panel.AddScore(Award(100, 15, "First", 10));
  panel.AddScore(Award(20, 20, "Second", 10));
  panel.AddScore(Award(3, 10, "Third", 10));
  EXPECT_EQ(panel.bonusTimer, 15);
  EXPECT_EQ(panel.bonusQueue.size(), 3u);
  const struct {
    int second;  // wall-clock seconds after the awards came
    const char* front;
    int timer, lastBonus;
  } timeline[] = {
      {0, "First", 15, -1},   {1, "First", 14, -1},   {15, "First", 0, -1},  {16, "Second", 15, 150},
      {16, "Second", 15, 150},  // the same second again: no change
      {31, "Second", 0, 150}, {32, "Third", 15, 40},  {48, "", -1, 3},       {60, "", -1, 3},
  };
  for (const auto& t : timeline) {
    SCOPED_TRACE(t.second);
    clock.Advance(uint64_t(1000000 + t.second * 1000) - clock.NowMs());
    Paint();
    EXPECT_EQ(panel.bonusQueue.empty() ? "" : panel.bonusQueue.front().name, t.front);
    EXPECT_EQ(panel.bonusTimer, t.timer);
    EXPECT_EQ(panel.lastBonus, t.lastBonus);
  }
  // After the last award the summary is back, and the status line carries the last bonus.
  Paint();
  EXPECT_EQ(Pixel(60, 30), 42);
  EXPECT_EQ(Rightmost(0, kBrightColour), 4 + LastPixel("Weight:   0  Last Bonus:    3"));
}

TEST_F(TargetPanelTest, AwardViewOverTheLowerHalfWithItsNameCut) {
  InstallPicture();
  Multiplayer = 1;
  InitPanel();
  panel.AddScore(Award(12, 123, "An award with a very long name indeed", 5));
  Paint();
  EXPECT_EQ(Pixel(60, 30), 46);  // the lower half's rule column
  EXPECT_EQ(Pixel(30, 30), 44);
  // Rate 123 is "12.3" (4 glyphs), credits 5 "0.5" (3 glyphs), right-aligned at 55.
  EXPECT_EQ(Leftmost(47, kValueColour, 0, 60), 55 - 4 * kGlyphAdvance + 1);
  EXPECT_EQ(Leftmost(59, kValueColour, 0, 60), 55 - 3 * kGlyphAdvance + 1);
  // The name from x 66 is cut to the 62 pixels left: "An award with a " is 59 wide, one more
  // letter would make it 63.
  EXPECT_EQ(Leftmost(47, kValueColour, 60), 66);
  EXPECT_EQ(Rightmost(47, kValueColour, 60), 66 + LastPixel("An award with a"));
  // Total 123 * 5 * 12 / 100 = 73 in the bright colour.
  EXPECT_EQ(Leftmost(73, kBrightColour, 0, 60), 55 - 2 * kGlyphAdvance + 1);
  EXPECT_EQ(Checksum(), 1713671721u);
}

TEST_F(TargetPanelTest, WithoutThePictureTheTextsStand) {
  const struct {
    bool install;
    int width, height;
  } cases[] = {{false, 0, 0}, {true, 64, 128}, {true, 128, 100}};  // missing, too narrow, too short
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    if (c.install) InstallPicture(c.width, c.height);
    Multiplayer = 1;
    InitPanel();
    EXPECT_FALSE(panel.hasBackground);
    Paint();
    EXPECT_EQ(Pixel(60, 30), 0);
    EXPECT_EQ(Rightmost(21, kValueColour, 0, 60), 54);
    EXPECT_EQ(Leftmost(71, kBrightColour, 60), 66);
  }
}

TEST_F(TargetPanelTest, TheNetworkAwardIsQueuedWithCreditsOfOne) {
  TargetHud& global = TheTargetHud();
  global.bonusQueue.clear();
  TargetHudAddScore(7, 15, "Stuff");
  ASSERT_EQ(global.bonusQueue.size(), 1u);
  EXPECT_EQ(global.bonusQueue.back().name, "Stuff");
  EXPECT_EQ(global.bonusQueue.back().credits, 10);
  EXPECT_EQ(global.bonusQueue.back().Total(), 7 * 15 / 10);
  EXPECT_EQ(global.bonusTimer, 15);
  global.bonusQueue.clear();
  global.bonusTimer = -1;
}

class TargetValuesTest : public PodTest {};

TEST_F(TargetValuesTest, ThePlayerWalkerFeedsThePanel) {
  EXPECT_EQ(ReadTargetHudValues().weight, 0);
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  pod->totalWeight = 42;
  SetPlayerScoreValues(900, 7, 123, 5);
  pod->label.value = 250;  // the bounty, as the walker's label box shows it
  const TargetHudValues v = ReadTargetHudValues();
  EXPECT_EQ(v.weight, 42);
  EXPECT_EQ(v.score, 900);
  EXPECT_EQ(v.territory, 7);
  EXPECT_EQ(v.threat, 123);
  EXPECT_EQ(v.credits, 5);
  EXPECT_EQ(v.bounty, 250);
  EXPECT_EQ(PointsPerMinute(v), 123L * 5 * 7 * 6 / 10);
}

// The demo's "mpscore.pcx" from the built archives becomes the network panel's background.
TEST_F(TargetValuesTest, DemoPictureLoadsInNetworkPlay) {
  hudtest::RecordingOverlay overlay;
  Multiplayer = 1;
  TargetHud panel;
  panel.Init(30);
  ASSERT_TRUE(panel.created);
  EXPECT_TRUE(panel.hasBackground);
  panel.Update();
  EXPECT_EQ(overlay.textures.at(panel.textureId).locked, 0);
}

}  // namespace
