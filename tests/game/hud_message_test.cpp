// The message panel painted on a recording renderer: the message ring, the typed line, page
// mode, the 40 menu rows with their keys and highlight, and the menus reaching the panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/hud/command_menu.h"
#include "game/hud/message_hud.h"
#include "game/messages/game_messages.h"
#include "gfont/hud_font.h"
#include "block_font.h"
#include "gfont/recording_overlay.h"
#include "obj3d/image_file.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace {

constexpr int kBlockFont = 9;  // the panel's own font number
constexpr int kThinFont = 8;

class MessagePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QPKAPI::Init(2, 1);  // nothing logged: no "menu.pcx"
    ASSERT_TRUE(SetHudFontImage(kBlockFont, hudtest::BlockFont(5)));
    ASSERT_TRUE(SetHudFontImage(kThinFont, hudtest::BlockFont(1)));
    panel.Init(0);
    ASSERT_TRUE(panel.created);
  }
  void TearDown() override { QPKAPI::Init(2, 1); }

  int Pixel(int x, int y) const {
    const hudtest::Texture& t = overlay.textures.at(panel.textureId);
    return t.memory.at(static_cast<size_t>(y) * t.pitch + x);
  }
  // The rightmost x of a colour in row y (-1 when the row has none).
  int RightmostIn(int y, int colour, int fromX = 0, int toX = 255) const {
    int found = -1;
    for (int x = fromX; x <= toX; ++x)
      if (Pixel(x, y) == colour) found = x;
    return found;
  }
  bool RowHas(int y, int colour) const { return RightmostIn(y, colour) >= 0; }
  void Paint() {
    EXPECT_TRUE(panel.NeedsUpdate());
    panel.Update();
  }

  hudtest::RecordingOverlay overlay;
  MessageHud panel;
};

}  // namespace

TEST_F(MessagePanelTest, TheRingKeepsTheLast24AndShowsTheNewestAtTheBottom) {
  EXPECT_FALSE(panel.HasBackground());
  // Message i is (i % 20) + 1 glyphs long, so each shown line tells which message it is.
  for (int i = 0; i < 25; ++i) panel.AddLine(std::string(i % 20 + 1, 'A').c_str());
  EXPECT_EQ(panel.head, 1);
  EXPECT_EQ(std::strlen(panel.messages[0]), 5u);  // the 25th took the oldest slot
  Paint();
  // Without a menu line or title the messages stop below the title bar (y >= 11): 20 lines.
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const int message = 24 - k;
    EXPECT_EQ(RightmostIn(244 - 12 * k + 4, 14), 6 * (message % 20 + 1) - 2);
  }
  for (int y = 0; y < 11; ++y) EXPECT_FALSE(RowHas(y, 14)) << y;
}

TEST_F(MessagePanelTest, LinesAreCutTo99CharactersAndTo256Pixels) {
  struct Case {
    int font;
    size_t length;
    size_t kept;
  } cases[] = {
      {kBlockFont, 150, 42},  // 42 glyphs are 251 pixels, 43 would be 257
      {kBlockFont, 42, 42},
      {kThinFont, 150, 99},   // 99 thin glyphs fit: the 99-character limit cuts
      {kThinFont, 100, 99},
      {kThinFont, 99, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.font) + " " + std::to_string(c.length));
    panel.SetFontNumber(c.font);
    const std::string text(c.length, 'A');
    panel.AddLine(text.c_str());
    EXPECT_EQ(std::strlen(panel.messages[(panel.head + 23) % 24]), c.kept);
    EXPECT_EQ(panel.SetTypedLine(text.c_str()), c.kept < c.length);
    EXPECT_EQ(std::strlen(panel.typedLine), c.kept);
    panel.SetLine(text.c_str(), 5);
    EXPECT_EQ(std::strlen(panel.pageLines[5]), c.kept);
  }
}

TEST_F(MessagePanelTest, TheTypedLineTakesTheBottomRowAndPushesTheMessagesUp) {
  panel.AddLine("AAA");
  EXPECT_EQ(panel.SetTypedLine("AA"), false);
  EXPECT_TRUE(panel.typedShown);
  Paint();
  EXPECT_EQ(RightmostIn(248, 250), 10);  // the typed colour without the picture
  EXPECT_EQ(RightmostIn(248, 14), -1);
  EXPECT_EQ(RightmostIn(236, 14), 16);
  // Null hides it again.
  EXPECT_FALSE(panel.SetTypedLine(nullptr));
  EXPECT_FALSE(panel.typedShown);
  Paint();
  EXPECT_EQ(RightmostIn(248, 14), 16);
  EXPECT_FALSE(RowHas(248, 250));
}

TEST_F(MessagePanelTest, PageModeShowsTheFixedLinesUntilAnotherCallEndsIt) {
  panel.AddLine("AAAA");
  panel.SetLine("A", 0);
  panel.SetLine("AA", 20);  // y 4
  panel.SetLine("AAA", 23);  // y -32: wholly above the panel, cut away
  EXPECT_TRUE(panel.pageMode);
  Paint();
  EXPECT_EQ(RightmostIn(248, 253), 4);
  EXPECT_EQ(RightmostIn(8, 253), 10);
  EXPECT_FALSE(RowHas(248, 14));  // no messages in page mode
  EXPECT_FALSE(RowHas(0, 253));

  // Line 24, a negative line and a null text each end page mode; only the first repaints.
  struct Case {
    const char* text;
    int n;
  } cases[] = {{"A", 24}, {"A", -1}, {nullptr, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    panel.SetLine("A", 1);
    ASSERT_TRUE(panel.NeedsUpdate());
    panel.SetLine(c.text, c.n);
    EXPECT_FALSE(panel.pageMode);
    EXPECT_TRUE(panel.NeedsUpdate());
    panel.SetLine(c.text, c.n);
    EXPECT_FALSE(panel.NeedsUpdate());
  }
  panel.Update();
  EXPECT_EQ(RightmostIn(248, 14), 22);
  EXPECT_FALSE(RowHas(248, 253));
}

TEST_F(MessagePanelTest, FortyMenuRowsInTwoColumnsWithKeysHighlightAndTheirOwnSpace) {
  panel.ClearMenu("AAAA");
  EXPECT_TRUE(panel.menuOpen);
  for (int i = 0; i < 25; ++i) {
    // Rows 1, 5 and 22 are too wide for a column.
    const char* text = i == 1 || i == 5 || i == 22 ? "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" : "AA";
    panel.SetMenuItem(i == 8 ? 13 : 0, text, i, "AAAA", i != 3);
  }
  panel.SetMenuItem(0, "A", 40, "AAAA", true);   // no such row
  panel.SetMenuItem(0, "A", -1, "AAAA", true);
  panel.SetHighlight(2);
  for (int i = 0; i < 24; ++i) panel.AddLine("A");
  Paint();
  EXPECT_EQ(panel.menuLines[0].key, 'A');
  EXPECT_EQ(panel.menuLines[24].key, 'A' + 24);

  EXPECT_EQ(RightmostIn(4, 8), 30 + 22);  // the title at (30, 0)
  // Rows 21..25 stand in the right column at 9, 20, 31, 42, 53.
  for (int i = 20; i < 25; ++i) {
    SCOPED_TRACE(i);
    const int y = 9 + 11 * (i - 20) + 4;
    EXPECT_EQ(RightmostIn(y, 10, 128), 128 + 30 + (i == 22 ? 16 * 6 - 2 : 10));
    EXPECT_TRUE(RightmostIn(y, 9, 128) >= 128);
  }
  EXPECT_EQ(RightmostIn(9 + 4, 10, 0, 127), 30 + 10);        // row 0
  EXPECT_EQ(RightmostIn(9 + 22 + 4, 11, 0, 127), 30 + 10);   // row 2, highlighted
  EXPECT_EQ(RightmostIn(9 + 22 + 4, 10, 0, 127), -1);
  EXPECT_EQ(RightmostIn(9 + 33 + 4, 12, 0, 127), 30 + 10);   // row 3 cannot be chosen: no key label
  EXPECT_EQ(RightmostIn(9 + 33 + 4, 9, 0, 127), -1);
  EXPECT_GE(RightmostIn(9 + 88 + 4, 9, 0, 29), 0);           // row 8's "ENT"
  // A wide text is cut to what fits its column (16 glyphs end at x 124) where the right column
  // has a row beside it (row 1 beside row 21; row 22 at the panel's edge), else it runs on over
  // the empty right column whole (row 5).
  EXPECT_EQ(RightmostIn(9 + 11 + 4, 10, 0, 127), 30 + 16 * 6 - 2);
  EXPECT_EQ(RightmostIn(9 + 55 + 4, 10), 30 + 30 * 6 - 2);
  // Messages stay below the lowest menu row (the left column's 20th, at 218): 244 and 232 only.
  EXPECT_TRUE(RowHas(248, 14));
  EXPECT_TRUE(RowHas(236, 14));
  for (int y = 0; y < 230; ++y) EXPECT_FALSE(RowHas(y, 14)) << y;
  EXPECT_EQ(panel.MenuBottom(), 230);

  // A new page clears the rows; the messages rise to just below the title bar.
  panel.ClearMenu("AAAA");
  Paint();
  EXPECT_EQ(panel.MenuBottom(), 11);
  EXPECT_FALSE(RowHas(13, 10));
  EXPECT_TRUE(RowHas(20, 14));
  EXPECT_FALSE(RowHas(8, 14));
}

TEST_F(MessagePanelTest, TheMenuPictureGivesThePaletteTheTitleBarAndTheLineBackgrounds) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(dir, nullptr);
  ASSERT_GE(QPKAPI::LogLib((std::string(dir) + "/GAME.QPK").c_str()), 0);
  ImageFile picture("menu.pcx", false);
  ASSERT_NE(picture.pixels, nullptr) << "the demo's menu.pcx is not built";
  panel.Init(0);
  ASSERT_TRUE(panel.HasBackground());
  uint8_t palette[768];
  picture.GetPalette(palette);
  EXPECT_EQ(std::memcmp(panel.palette, palette, 768), 0);

  panel.ClearMenu(nullptr);
  panel.SetMenuItem(0, "A", 0, nullptr, true);
  panel.SetTypedLine("AAA");
  panel.SetLine("A", -1);
  Paint();
  const int w = picture.width;
  for (int y = 0; y < 9; ++y)
    EXPECT_EQ(Pixel(127, y), picture.pixels[static_cast<size_t>(y) * w + 127]) << y;
  for (int y = 9; y < 19; ++y)
    EXPECT_EQ(Pixel(127, y), picture.pixels[static_cast<size_t>(y + 1) * w + 127]) << y;
  EXPECT_EQ(RightmostIn(248, 13), 16);  // the typed colour with the picture
}

// The demo campaign's missions speak to the player through the message panel: every line their
// scripts show fits the panel whole in its own font (an objective cut at the panel's edge told
// the player half of it), and no script shows a line at every tick (a counter pushed the
// player's own messages out of the panel within seconds).
TEST_F(MessagePanelTest, TheCampaignMissionsLinesFitThePanelAndNoneComesEveryTick) {
  const char* game = std::getenv("QUARN_GAME_DIR");
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(game, nullptr);
  ASSERT_NE(source, nullptr);
  ASSERT_GE(QPKAPI::LogLib((std::string(game) + "/GAME.QPK").c_str()), 0);
  LoadHudFonts();
  panel.Init(0);
  for (const char* script : {"content/terall50/terall50.vks", "content/terall51/terall51.vks"}) {
    SCOPED_TRACE(script);
    const std::string text = testsupport::ReadFile(std::string(source) + "/" + script);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("istick"), std::string::npos) << "a handler runs at every tick";
    for (size_t at = text.find("pushs \""); at != std::string::npos; at = text.find("pushs \"", at + 1)) {
      const size_t from = at + 7, to = text.find('"', from);
      const std::string line = text.substr(from, to - from);
      if (line.find(' ') == std::string::npos) continue;  // a name, not a line to show
      panel.AddLine(line.c_str());
      EXPECT_EQ(std::string(panel.messages[(panel.head + 23) % 24]), line) << "cut in the panel";
    }
  }
}

TEST(MessagePanelCalls, TheGameAndTheMenusReachTheMissionPanel) {
  MessageHud& panel = TheMessageHud();
  DisplayMessage("first\nsecond");
  EXPECT_STREQ(panel.messages[(panel.head + 23) % 24], "second");
  EXPECT_STREQ(panel.messages[(panel.head + 22) % 24], "first");

  CommandMenuBuildCommands();
  EXPECT_TRUE(panel.menuOpen);
  EXPECT_EQ(panel.menuTitle, "Commands");
  EXPECT_EQ(panel.menuLines[0].text, "Module Request");
  EXPECT_EQ(panel.menuLines[0].key, 'M');
  EXPECT_EQ(panel.menuLines[8].text, "Request Tower");
  EXPECT_EQ(panel.menuLines[8].key, 13);
  EXPECT_TRUE(panel.menuLines[10].used);
  EXPECT_FALSE(panel.menuLines[11].used);

  // The radio page is a module page: its cursor row is highlighted; the page's rows replace the
  // old ones.
  EXPECT_EQ(CommandMenuHandleKey('c'), 1);
  EXPECT_EQ(panel.menuTitle, "Radio Menu");
  EXPECT_EQ(panel.highlight, 0);
  EXPECT_FALSE(panel.menuLines[10].used);

  DisplayTypedLine("/pwd secret");
  EXPECT_STREQ(panel.typedLine, "/pwd s*****");
  DisplayTypedLine(nullptr);
  EXPECT_FALSE(panel.typedShown);
  CommandMenuClosePage();
}
