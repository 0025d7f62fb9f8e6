// The mission list: the clan's mission libraries of the archive layer listed in order, the
// layout from the list font, a pick preparing the player from the mission's own library, and
// Cancel back to the hub.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/player.h"
#include "pexal/launch_screen.h"
#include "pexal/quarn_screen.h"
#include "qpkapilib/qpkapi.h"
#include "tools/qpkpack/qpk_writer.h"

namespace {

// Opens the mission list over small libraries packed into the test's own directory and checks what
// it lists, where its parts stand, and what a pick and Cancel lead to. The fixture writes the
// libraries, logs the directory, and only then may a test enter the screen, with the clan set
// first because the list is filled for the player's clan. Clicks go straight to the application's
// mouse handlers, and results are read from the list, the player and the root's state. The number
// parsing at the end needs no screen.
class MissionList : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    // Chosen for the edges: an upper-case name that must be listed in lower case, 50 and 51 just
    // past the last number listed, and one library of another clan.
    for (const char* lib : {"disc1.qpk", "disc2.qpk", "disc7.qpk", "DISC49.QPK", "disc50.qpk", "disc51.qpk",
                            "knight4.qpk"})
      Pack(lib, "note.txt", "x");
    Pack("liber3.qpk", "liber3.inv", "SET_MONEY=3333\r\nEVENTSFILE=liber3.txt\r\n");
    // The briefing that follows a pick plays the mission's events file.
    testsupport::WriteFile("liber3.txt", "EVENT 0:01\nNEXTPAGE\nENDEVENT\n");
    // Comes after all the files are written, so the directory is logged with them in place.
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  }
  void TearDown() override {
    ThePlayer().SetClan(Player::CLAN_NONE);  // the mission library is unlogged before the archive goes
    QuarnScreen::TearDown();
  }

  // A library with one member.
  void Pack(const std::string& library, const std::string& member, const std::string& bytes) {
    // The member exists as a loose file only until it is packed. Once removed, liber3.inv can be
    // read from the library alone, which the pick test relies on.
    testsupport::WriteFile(member, bytes);
    std::string error;
    ASSERT_TRUE(qpkpack::WriteQpk(library, {{member, member}}, &error)) << error;
    std::remove(member.c_str());
  }

  // The clan must be set before the screen changes, since entering fills the list. Gives null when
  // the root has no "launch" child.
  Launch* Enter(int clan) {
    ThePlayer().SetClan(clan);
    Root().GoToScreen(QuarnRoot::kMissionList);
    return static_cast<Launch*>(Root().FindChild("launch"));
  }
  static std::vector<std::string> Entries(const Launch* screen) {
    std::vector<std::string> names;
    ListBox* list = screen->GetList();
    for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetItem(i)->GetName());
    return names;
  }
  static void Click(int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    GameApp::OnMouseMove(&e);
    GameApp::OnMouseDown(&e);
    GameApp::OnMouseUp(&e);
  }
};

using Names = std::vector<std::string>;

TEST_F(MissionList, TheClansLibrariesBelowFiftyAreListedInOrder) {
  Launch* screen = Enter(Player::CLAN_DISC);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Entries(screen), (Names{"disc1", "disc2", "disc7", "disc49"}));
  auto* first = static_cast<ButtonGadget*>(screen->GetList()->GetItem(0));
  EXPECT_STREQ(first->GetCaption(), "disc1");
  // Two fills leave one entry per library; a name listed already is not added again.
  screen->FillScriptList();
  screen->FillScriptList();
  // Counts as disc2: case is ignored and the extension cut off before comparing.
  screen->AddEntry("DISC2.qpk");
  EXPECT_EQ(Entries(screen), (Names{"disc1", "disc2", "disc7", "disc49"}));
  screen->AddEntry("extra.QPK");
  // Only a qpk extension is cut off, so the ".2" stays part of the name.
  screen->AddEntry("v1.2");
  EXPECT_EQ(Entries(screen), (Names{"disc1", "disc2", "disc7", "disc49", "extra", "v1.2"}));
  // Another clan, another list; no clan lists nothing.
  Root().GoToScreen(14);
  EXPECT_EQ(Entries(Enter(Player::CLAN_KNIGHT)), Names{"knight4"});
  Root().GoToScreen(14);
  EXPECT_EQ(Entries(Enter(Player::CLAN_TERALL)), Names{});
}

TEST_F(MissionList, ComingBackRefillsTheSameScreen) {
  Launch* screen = Enter(Player::CLAN_DISC);
  // Emptied by hand, so that entries seen later can only come from a new fill.
  screen->GetList()->Clear();
  Root().GoToScreen(QuarnRoot::kMainScreen);
  EXPECT_EQ(Entries(screen), Names{});
  EXPECT_EQ(Enter(Player::CLAN_KNIGHT), screen);
  EXPECT_EQ(Entries(screen), Names{"knight4"}) << "filled again for the player's clan now";
}

TEST_F(MissionList, LayoutFollowsTheListFont) {
  Launch* launch = Enter(Player::CLAN_DISC);
  EXPECT_STREQ(launch->GetClassName(), "Launch");
  ASSERT_EQ(FontType(7).LineHeight(), 17);  // B = 22
  EXPECT_EQ(launch->GetRect(), GadRect(0, 0, 800, 600));
  ListBox* list = launch->GetList();
  EXPECT_STREQ(list->GetName(), "scriptList");
  // The button is 22 high and ends 2 above the bottom, 576 to 598; the list stops 3 above it, at
  // 573.
  EXPECT_EQ(list->GetRect(), GadRect(0, 0, 800, 573));
  Gadget* cancel = launch->FindChild("cancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->GetRect(), GadRect(0, 576, 800, 598));
  EXPECT_STREQ(static_cast<ButtonGadget*>(cancel)->GetCaption(), "Cancel");
  Gadget* item = list->GetItem(0);
  EXPECT_EQ(item->Width(), 800 - list->GetVBarWidth());
  EXPECT_EQ(item->Height(), 20);
  // The screen itself is grey where neither the list nor the button draws.
  Frame();
  const GFX_DC* rec = GFX_recordOf(screen);
  uint16_t v = 0;
  // Row 574 lies in the gap between the list's end at 573 and the button's top at 576. A pixel
  // takes two bytes.
  std::memcpy(&v, rec->surface + size_t(574) * size_t(rec->bytesPerLine) + size_t(400) * 2, 2);
  // Five bits red, six green, five blue, scaled to 0..255. One step is about 8, or 4 for green,
  // hence the tolerances: red 15 gives 123.
  const int r = (v >> 11) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63, b = (v & 31) * 255 / 31;
  EXPECT_NEAR(r, 127, 8);
  EXPECT_NEAR(g, 127, 4);
  EXPECT_NEAR(b, 127, 8);
}

TEST_F(MissionList, APickPreparesThePlayerFromTheMissionsLibraryBeforeTheBriefing) {
  Launch* screen = Enter(Player::CLAN_LIBER);
  ASSERT_EQ(Entries(screen), Names{"liber3"});
  // Set to values a fresh campaign does not have, so 1 and 3333 below cannot be left over.
  ThePlayer().SetRank(9);
  ThePlayer().SetMoney(0);
  Frame();
  // Inside the first row, which is 20 high from the top of the screen.
  Click(100, 10);
  EXPECT_EQ(ThePlayer().GetMission(), 3);
  EXPECT_EQ(ThePlayer().GetRank(), 1) << "a fresh campaign state";
  EXPECT_EQ(ThePlayer().GetMoney(), 3333) << "liber3.inv was read from liber3.qpk";
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kBriefing);
  EXPECT_FALSE(screen->IsShown()) << "kept, hidden";
}

TEST_F(MissionList, CancelGoesBackToTheHubAndEmptiesTheList) {
  Launch* screen = Enter(Player::CLAN_DISC);
  Frame();
  Click(400, 585);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);
  EXPECT_EQ(screen->GetList()->GetCount(), 0);
  EXPECT_FALSE(screen->IsTickEnabled());
}

// Text without a digit gives 1, and a leading zero is skipped: "x07" is 7.
TEST(MissionNumber, FromTheFirstDigitOn) {
  const struct {
    const char* entry;
    int32_t number;
  } cases[] = {{"knight12", 12}, {"liber3", 3}, {"terall", 1}, {"", 1}, {"x07", 7}, {"disc49", 49}};
  for (const auto& c : cases) EXPECT_EQ(Launch::MissionNumber(c.entry), c.number) << c.entry;
}

}  // namespace
