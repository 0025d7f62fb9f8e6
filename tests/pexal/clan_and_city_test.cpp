// The clan selection (descriptions under the mouse, a pick sets the clan, loads its inventory
// and reaches the hub) and the city panel with its CITYTEAM.DAT reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/static_text_gadget.h"
#include "pexal/campaign/player.h"
#include "pexal/choose_clan.h"
#include "pexal/quarn_screen.h"
#include "pexal/select_city.h"
#include "qpkapilib/qpkapi.h"

namespace {

// Drives the clan and city screens through GameApp's mouse callbacks, so that a test goes the way
// a user's input goes, and reads back the text that the clan screen shows.
class ClanScreen : public pexaltest::QuarnScreen {
 protected:
  // The event is zeroed first, so a plain move carries no button bits in its message.
  static void Move(int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    GameApp::OnMouseMove(&e);
  }
  // The pointer is moved to the spot before the press, as a real mouse would be, so hover handling
  // runs before the click. Press and release share one event with button 1.
  static void Click(int x, int y) {
    Move(x, y);
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    GameApp::OnMouseDown(&e);
    GameApp::OnMouseUp(&e);
  }
  // Works only while the clan screen exists, since the lookup of "chooseclan" is used unchecked.
  // Null text becomes "", because EXPECT_STREQ treats a null pointer and an empty string as
  // different.
  const char* Description() {
    auto* text = static_cast<StaticTextGadget*>(Root().FindChild("chooseclan")->FindChild("clandesc"));
    const char* shown = text->GetText();
    return shown ? shown : "";
  }
};

struct ClanCase {
  const char* button;
  int x, y;  // of the button's top-left corner
  int clan;
  const char* title;
};
// The order matters: the hover test walks the list to its end at green and then jumps back to the
// first entry, blue.
const ClanCase kClans[] = {
    {"blue", 44, 27, 0, "Terran Alliance"},
    {"red", 44, 125, 1, "Knights of Iron"},
    {"black", 44, 264, 2, "Disciples of Apocalypse"},
    {"green", 44, 410, 3, "Eden Liberators"},
};

TEST_F(ClanScreen, TheLayoutAndTheDescriptions) {
  Root().GoToScreen(QuarnRoot::kChooseClan);
  Gadget* screen = Root().FindChild("chooseclan");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->IsA(ChooseClan::ClassName()));
  EXPECT_STREQ(screen->GetClassName(), "CHOOSECLAN");
  EXPECT_EQ(screen->GetRect(), GadRect(0, 0, 800, 600));
  Gadget* text = screen->FindChild("clandesc");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetRect(), GadRect(244, 28, 726, 458));
  for (const ClanCase& c : kClans) {
    SCOPED_TRACE(c.button);
    Gadget* button = screen->FindChild(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetX(), c.x);
    EXPECT_EQ(button->GetY(), c.y);
    EXPECT_GT(button->Width(), 0) << "sized by its pictures";
    // The clan's name, an empty line, and one paragraph indented by four blanks.
    const std::string d = ChooseClan::Description(c.clan);
    EXPECT_EQ(d.substr(0, d.find('\n')), c.title);
    EXPECT_EQ(d.substr(d.find('\n'), 6), "\n\n    ");
    // The search starts behind the two newlines checked above. For "Eden Liberators", 15
    // characters long, they sit at 15 and 16, so it starts at 17 and must find no further line
    // break.
    EXPECT_EQ(d.find('\n', d.find('\n') + 2), std::string::npos);
    // The whole text fits the description area in its font.
    auto* area = static_cast<StaticTextGadget*>(text);
    // The live text gadget measures the wrapped height itself, so each description has to be set
    // before TextHeight is asked for.
    area->SetText(d.c_str());
    EXPECT_LE(area->TextHeight(), area->Height());
  }
  // Clans run from 0 to 3, so 4 is the first number past the end and yields null rather than a
  // text.
  EXPECT_EQ(ChooseClan::Description(4), nullptr);
}

TEST_F(ClanScreen, TheMouseOverAClanShowsItsDescriptionAndLeavingClearsIt) {
  Root().GoToScreen(QuarnRoot::kChooseClan);
  Frame();
  EXPECT_STREQ(Description(), "");
  for (const ClanCase& c : kClans) {
    // Twenty pixels in from the top-left corner lands on the button; for blue that is (64, 47).
    Move(c.x + 20, c.y + 20);
    EXPECT_STREQ(Description(), ChooseClan::Description(c.clan)) << c.button;
  }
  // From green straight to blue: the leave clears, the enter sets the new one.
  Move(kClans[0].x + 5, kClans[0].y + 5);
  EXPECT_STREQ(Description(), ChooseClan::Description(0));
  Move(400, 550);  // the background
  EXPECT_STREQ(Description(), "");
  Frame();
}

TEST_F(ClanScreen, EachClanIsSetLoadsItsInventoryAndReachesTheHub) {
  for (const ClanCase& c : kClans) {
    const std::string word = Player::ClanWord(c.clan);
    // Each clan's file sets a different amount, 1000 to 1003, so the money afterwards tells which
    // file was loaded. The 1 in the file name matches the mission set below.
    testsupport::WriteFile(word + "1.inv", "SET_MONEY=" + std::to_string(1000 + c.clan) + "\r\n");
  }
  ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  for (const ClanCase& c : kClans) {
    SCOPED_TRACE(c.button);
    // Clan and money are reset in each round, so that values left by the round before can't
    // satisfy the checks.
    ThePlayer().SetClan(Player::CLAN_NONE);
    ThePlayer().SetMission(1);
    ThePlayer().SetMoney(0);
    Root().GoToScreen(QuarnRoot::kChooseClan);
    Frame();
    Click(c.x + 20, c.y + 20);
    EXPECT_EQ(ThePlayer().GetClan(), c.clan);
    EXPECT_EQ(ThePlayer().GetMoney(), 1000 + c.clan) << "the clan's inventory was loaded";
    EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);
    // The hub is entered by way of kToMissionControl, which therefore remains as the previous
    // state.
    EXPECT_EQ(Root().PreviousState(), QuarnRoot::kToMissionControl);
    ASSERT_NE(Root().FindChild("MissionControl"), nullptr);
    Frame();
  }
  // A click from anything else keeps the clan but still loads and goes on.
  ThePlayer().SetClan(Player::CLAN_KNIGHT);
  ThePlayer().SetMoney(0);
  Root().GoToScreen(QuarnRoot::kChooseClan);
  Gadget* screen = Root().FindChild("chooseclan");
  // The memo names the description text as its sender, not a clan button. HandleMemo returns 0 for
  // it, yet the inventory of the clan already set is loaded: 1000 + 1 for the Knights.
  ClickMemo memo(screen->FindChild("clandesc"), 1);
  EXPECT_EQ(screen->HandleMemo(&memo), 0);
  EXPECT_EQ(ThePlayer().GetClan(), Player::CLAN_KNIGHT);
  EXPECT_EQ(ThePlayer().GetMoney(), 1001);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);
}

struct CityCase {
  const char* what;
  std::string file;  // CITYTEAM.DAT's bytes
  std::vector<std::string> names;
};

std::vector<CityCase> CityCases() {
  std::string sixty;
  std::vector<std::string> fifty;
  for (int i = 1; i <= 60; ++i) {
    sixty += "CITY Town" + std::to_string(i) + "\n";
    if (i <= 50) fifty.push_back("Town" + std::to_string(i));
  }
  // In the long-line case "CITY Alpha" and 69 blanks make exactly 79 characters, so the next piece
  // starts at "CITY Beta" and counts as a line of its own. Of the 100 x's, 74 fit behind "CITY "
  // in the first piece; the remaining 26 form a piece without the keyword and add no name.
  return {
      {"60 lines keep the first 50", sixty, fifty},
      {"CITY alone", "CITY\nCITY   \n", {}},
      {"lower case", "city Paris\nCity Rome\n", {}},
      {"separators", "CITY=Paris\nCITY = Rome\nCITY Oslo\n  CITY   Bern\n", {"Paris", "Rome", "Oslo", "Bern"}},
      {"a name with a blank keeps its first word", "CITY New York\n", {"New"}},
      {"a long line is read in pieces of 79",
       "CITY Alpha" + std::string(69, ' ') + "CITY Beta\n" + "CITY " + std::string(100, 'x') + "\n",
       {"Alpha", "Beta", std::string(74, 'x')}},
      {"other lines and empty lines", "\n\nTEAM Red\n# CITY Lima\nCITY Oslo\n", {"Oslo"}},
      {"CR LF line ends", "CITY Paris\r\nCITY=Rome\r\n", {"Paris", "Rome"}},
      {"a last line without its end", "CITY Oslo\nCITY Bern", {"Oslo", "Bern"}},
  };
}

TEST(CityList, ReaderCases) {
  for (const CityCase& c : CityCases()) {
    SCOPED_TRACE(c.what);
    // The stream reads straight from the case's string, which must outlive it. Mode "r" never
    // writes, which makes the const_cast harmless.
    FILE* f = fmemopen(const_cast<char*>(c.file.data()), c.file.size(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(SelectCity::ReadCityNames(f), c.names);
    std::fclose(f);
  }
}

TEST_F(ClanScreen, TheCityPanelReadsCityteamDatOfTheCurrentDirectory) {
  // No file: one entry says so.
  auto* none = new SelectCity("selectcity");
  // This panel is made before any city file is written, so it has to fall back to the single
  // placeholder entry.
  EXPECT_EQ(none->Names(), std::vector<std::string>{"No City Data Found"});
  none->Destroy();
  // The file is found whatever the case of its name.
  testsupport::WriteFile("citYteam.dat", "CITY Oslo\nCITY=Bern\n");
  Root().GoToScreen(QuarnRoot::kSelectCity);
  auto* city = static_cast<SelectCity*>(Root().FindChild("selectcity"));
  ASSERT_NE(city, nullptr);
  EXPECT_STREQ(city->GetClassName(), "SELECT_CITY");
  EXPECT_EQ(city->GetRect(), GadRect(150, 150, 500, 325));
  ASSERT_EQ(city->GetCount(), 2);
  EXPECT_STREQ(city->GetCity(1), "Bern");
  // Indexes count from 0, so with two cities 2 is already out of range and gives null.
  EXPECT_EQ(city->GetCity(2), nullptr);
  // Mouse presses reach the panel and do nothing.
  GFX_event e{};
  e.x = 300;
  e.y = 200;
  e.message = 1;
  GameApp::OnMouseDown(&e);
  GameApp::OnMouseUp(&e);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kSelectCity);
}

TEST_F(ClanScreen, TheCityPanelIsOutlinedInBlack) {
  Root().GoToScreen(QuarnRoot::kSelectCity);
  auto* city = static_cast<SelectCity*>(Root().FindChild("selectcity"));
  ASSERT_NE(city, nullptr);
  GFX_makeCurrentDC(screen);
  GFX_setViewport(0, 0, 800, 600);
  GFX_setClipRect(0, 0, 800, 600);
  // White under the panel makes both the black outline and any pixel left untouched recognisable.
  // Viewport and clip rectangle are opened to the full screen first, or the fill could miss parts
  // of it.
  GFX_setColorRGB(255, 255, 255);
  GFX_fillRectClipped(0, 0, 800, 600);
  city->RedrawNow();
  EXPECT_TRUE(city->GetFlag(Gadget::F_DRAWN));
  const GFX_DC* rec = GFX_recordOf(screen);
  // Reads one 16-bit pixel: rows are bytesPerLine apart and each pixel takes two bytes, so x = 150
  // lies 300 bytes into its row. Copying with memcpy avoids an unaligned or wrongly typed read.
  auto pixel = [rec](int x, int y) {
    uint16_t v = 0;
    std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 2, 2);
    return v;
  };
  // Right and bottom of the rectangle are exclusive: for (150, 150, 500, 325) the last column is
  // 499 and the last row 324. The four corners are checked, plus a point on the top and on the
  // left edge.
  for (const GadPoint p : {GadPoint{150, 150}, GadPoint{499, 150}, GadPoint{150, 324}, GadPoint{499, 324},
                           GadPoint{300, 150}, GadPoint{150, 200}})
    EXPECT_EQ(pixel(p.x, p.y), 0) << p.x << "," << p.y;
  // One pixel inside the corner is still white, so the outline is one pixel thick there and the
  // panel doesn't fill its background. The next two points lie just outside and show that nothing
  // spills over.
  EXPECT_EQ(pixel(151, 151), 0xFFFF);
  EXPECT_EQ(pixel(149, 150), 0xFFFF);
  EXPECT_EQ(pixel(500, 325), 0xFFFF);
}

}  // namespace
