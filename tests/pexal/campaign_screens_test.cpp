// The mission control hub and the load and save screen over the global player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_screen.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/load_save.h"
#include "pexal/screens/mission_control.h"
#include "qpkapilib/qpkapi.h"

namespace {

namespace fs = std::filesystem;

class CampaignScreens : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    const char* game = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(game, nullptr);
    for (const char* name : {"Modules.dat", "names.txt", "TERALL50.QPK", "TERALL51.QPK"})
      fs::copy_file(fs::path(game) / name, name);
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
    // The archive was set up afresh: the player logs its mission library again.
    ThePlayer().SetClan(Player::CLAN_NONE);
    ThePlayer().SetClan(Player::CLAN_TERALL);
  }

  // A click as the button reports it to its screen.
  void Click(Gadget* screen, const char* name) {
    Gadget* sender = screen->FindChild(name);
    ASSERT_NE(sender, nullptr) << name;
    ClickMemo memo(sender, 1);
    EXPECT_EQ(screen->HandleMemo(&memo), 1);
  }
  Gadget* Screen(const char* name) { return Root().FindChild(name); }
  // The screen's pixels over the hub's shop button.
  std::vector<uint32_t> ShopPixels() {
    std::vector<uint32_t> pixels;
    for (int y = 222; y < 268; ++y)
      for (int x = 293; x < 349; ++x) pixels.push_back(pexaltest::ScreenRgb(screen, x, y));
    return pixels;
  }
};

TEST_F(CampaignScreens, HubButtonsAndTheShopRight) {
  testsupport::WriteFile("noshop.inv", "CAN_SHOP=NO\r\n");
  ASSERT_TRUE(ThePlayer().LoadScript("./noshop.inv"));
  Root().GoToScreen(QuarnRoot::kMissionControl);
  Gadget* hub = Screen("MissionControl");
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(hub->IsA(MissionControl::ClassName()));
  const struct {
    const char* name;
    GadRect rect;
    const char* help;
  } buttons[] = {{"quit", {0, 92, 90, 333}, "Exit"},
                 {"launch1", {383, 56, 512, 136}, "Launch Mission 1"},
                 {"launch2", {383, 135, 512, 214}, "Launch Mission 2"},
                 {"briefing1", {363, 232, 510, 288}, "Goto Briefing for Mission 1"},
                 {"briefing2", {363, 288, 510, 344}, "Goto Briefing for Mission 2"},
                 {"options", {669, 88, 748, 139}, "Options"},
                 {"shop", {293, 222, 349, 268}, "Buy/Sell"},
                 {"disk", {278, 273, 337, 324}, "Load/Save"}};
  for (const auto& b : buttons) {
    auto* button = static_cast<ButtonGadget*>(hub->FindChild(b.name));
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->GetRect().left, b.rect.left) << b.name;
    EXPECT_EQ(button->GetRect().bottom, b.rect.bottom) << b.name;
    EXPECT_STREQ(button->GetHelpText(), b.help);
  }
  // No CAN_SHOP: the shop button is disabled, looks it, and a click on it leads nowhere.
  Gadget* shop = hub->FindChild("shop");
  EXPECT_FALSE(shop->IsEnabled());
  Frame();
  const std::vector<uint32_t> disabled = ShopPixels();
  Root().MouseDown(300, 230, 1);
  Root().MouseUp(300, 230, 1);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);

  testsupport::WriteFile("shop.inv", "CAN_SHOP=YES\r\n");
  ASSERT_TRUE(ThePlayer().LoadScript("./shop.inv"));
  Click(hub, "disk");
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kLoadSave);
  Gadget::ReapDestroyed();
  Root().GoToScreen(QuarnRoot::kMissionControl);
  EXPECT_TRUE(Screen("MissionControl")->FindChild("shop")->IsEnabled());
  app->AddDirtyRect(Root().GetRect());
  Frame();
  const std::vector<uint32_t> enabled = ShopPixels();
  size_t differ = 0;
  for (size_t i = 0; i < enabled.size(); ++i) differ += enabled[i] != disabled[i];
  EXPECT_GT(differ, enabled.size() / 2) << "the disabled shop looks like the enabled one";
  // Greyed: no pixel of the disabled look is far from grey.
  for (uint32_t p : disabled) {
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 24) << std::hex << p;
  }
}

TEST_F(CampaignScreens, BriefingsLoadTheirMissionFirst) {
  for (int mission : {1, 2}) {
    Root().GoToScreen(QuarnRoot::kMissionControl);
    Click(Screen("MissionControl"), mission == 1 ? "briefing1" : "briefing2");
    EXPECT_EQ(Root().CurrentState(), QuarnRoot::kBriefing);
    EXPECT_EQ(ThePlayer().GetMission(), 49 + mission);
    const std::string events = "terallbr5" + std::to_string(mission - 1) + ".txt";
    ASSERT_NE(ThePlayer().GetEventsFile(), nullptr);
    EXPECT_EQ(ThePlayer().GetEventsFile(), events);
    EXPECT_NE(ThePlayer().Slot(1).GetPod(), nullptr);
    Gadget::ReapDestroyed();
  }
}

TEST_F(CampaignScreens, LoadAndSave) {
  // From the main screen: nothing saved yet, no saving offered, exit goes back.
  Root().GoToScreen(QuarnRoot::kMainScreen);
  Root().GoToScreen(QuarnRoot::kLoadSave);
  auto* screen = static_cast<LoadSave*>(Screen("LoadSave"));
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->FindChild("save")->IsShown());
  EXPECT_EQ(screen->GetList()->GetCount(), 0);
  Click(screen, "save");
  EXPECT_FALSE(fs::exists("save0.sav"));
  Click(screen, "exit");
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  Gadget::ReapDestroyed();

  // From the hub: two saves, listed aligned with their files; a pick loads.
  Root().GoToScreen(QuarnRoot::kMissionControl);
  Click(Screen("MissionControl"), "briefing1");
  Gadget::ReapDestroyed();
  Root().GoToScreen(QuarnRoot::kMissionControl);
  Root().GoToScreen(QuarnRoot::kLoadSave);
  screen = static_cast<LoadSave*>(Screen("LoadSave"));
  ASSERT_TRUE(screen->FindChild("save")->IsShown());
  Click(screen, "save");
  ThePlayer().SetMoney(1);
  Click(screen, "save");
  ASSERT_TRUE(fs::exists("save0.sav"));
  ASSERT_TRUE(fs::exists("save1.sav"));
  ListBox* list = screen->GetList();
  ASSERT_EQ(list->GetCount(), 2);
  const auto& names = ThePlayer().SavedGameNames();
  const auto& descriptions = ThePlayer().SavedGameDescriptions();
  ASSERT_EQ(names.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(descriptions[static_cast<size_t>(i)], "Commander - Mission 50");
    EXPECT_STREQ(static_cast<ButtonGadget*>(list->GetItem(i))->GetCaption(), "Commander - Mission 50");
  }
  const int first = names[0] == "save0.sav" ? 0 : 1;
  EXPECT_STREQ(screen->GetStatusText(), "Saved: Commander - Mission 50");
  list->Select(first);
  Click(screen, "filelist");
  EXPECT_EQ(ThePlayer().GetMoney(), 20000);
  EXPECT_STREQ(screen->GetStatusText(), "Loaded: Commander - Mission 50") << "the load shows";
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kLoadSave);
  Click(screen, "exit");
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);
}

// The load and save screen covers the screen it was entered from: entered from the hub (whose
// buttons and help tags would show through a screen without its picture) or from the main
// screen, its frame is the same but for the save button.
TEST_F(CampaignScreens, TheLoadAndSaveFrameShowsNothingOfTheScreenUnderIt) {
  testsupport::WriteFile("game.cfg", "FULLSCREEN 0\r\n");  // no first-run box on the main screen
  std::vector<uint32_t> frames[2];
  for (int from : {QuarnRoot::kMissionControl, QuarnRoot::kMainScreen}) {
    Root().GoToScreen(from);
    Frame();
    Root().GoToScreen(QuarnRoot::kLoadSave);
    app->AddDirtyRect(Root().GetRect());
    Frame();
    frames[from == QuarnRoot::kMainScreen] = pexaltest::ScreenPixels(screen);
    if (from == QuarnRoot::kMissionControl) {
      ASSERT_TRUE(pexaltest::SaveScreen(screen, (fs::current_path().parent_path() / "LoadSaveFromHub.png").string()));
    }
    Gadget::ReapDestroyed();
  }
  int differing = 0, left = 800, top = 600, right = -1, bottom = -1;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool saveButton = x >= 571 && x < 571 + 153 && y >= 106 && y < 106 + 31;
      if (saveButton || frames[0][size_t(y) * 800 + x] == frames[1][size_t(y) * 800 + x]) continue;
      ++differing;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  EXPECT_EQ(differing, 0) << "between (" << left << ", " << top << ") and (" << right << ", " << bottom << ")";
}

}  // namespace
