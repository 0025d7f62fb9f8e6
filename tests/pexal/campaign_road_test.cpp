// The campaign's road through the front end with a stand-in mission program: the main screen's
// Campaign, the hub, the briefing and its arming screen, the launch, the mission's end, the
// debriefing with its blocks, salvage and performance table, the way back to the hub with the
// salvage stored, and a save that loads into the same player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/static_text_gadget.h"
#include "GFX/driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/ellipse.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_root.h"
#include "pexal/front_end_fixture.h"
#include "pexal/quarn_test_app.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/pod.h"
#include "pexal/campaign/vehicle_sellect_button.h"
#include "pexal/screens/inventory_select.h"
#include "pexal/screens/load_save.h"
#include "pexal/screens/mission_control.h"
#include "pexal/screens/mission_debriefing.h"
#include "pexal/screens/perf_line.h"
#include "platform/win32/clock.h"
#include "platform/win32/display.h"
#include "platform/win32/message.h"
#include "platform/win32/present.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The events file of the road: blocks 0 to 4, each with one page, the narration from the
// mission's library.
const char kEvents[] =
    "DEBRIEFING\n"
    "WIN db50win.wav\nPAGE 0:00 FOR 0:02\n\"Block zero: the field is ours.\"\nEND\n"
    "LOSE db50lose.wav\nPAGE 0:00 FOR 0:02\n\"Block one.\"\nEND\n"
    "S0 db50sec.wav\nPAGE 0:00 FOR 0:01\n\"Block two: the wingman came home.\"\nEND\n"
    "S1 db50sec.wav\nPAGE 0:00 FOR 0:01\n\"Block three.\"\nEND\n"
    "S2 db50sec.wav\nPAGE 0:00 FOR 0:01\n\"Block four: no tower was lost.\"\nEND\n"
    "ENDDEBRIEFING\n";

// Eighteen performance keys in the order the mission program writes them, each its own value.
const char* const kPerfKeys[] = {
    "no_destroyed_quarnpods_player", "no_destroyed_tanks_player", "no_destroyed_base_defences_player",
    "no_destroyed_towers_player", "no_destroyed_quarnpods_squad", "no_destroyed_tanks_squad",
    "no_destroyed_base_defences_squad", "no_destroyed_towers_squad", "shots_fired_by_player", "shots_fired_by_squad",
    "pct_hit_by_player", "pct_hit_by_squad", "no_of_towers_dropped_by_player", "no_of_towers_dropped_by_squad",
    "damage_inflicted_by_player", "damage_inflicted_by_squad", "damage_taken_by_player", "damage_taken_by_squad"};
const int kPerfRows[] = {0, 1, 2, 3, 0, 1, 2, 3, 5, 5, 6, 6, 4, 4, 7, 7, 8, 8};

std::string PerfValue(int i) { return std::to_string(11 * (i + 1)); }

// The result file in the mission program's order: results, PERF, the pilot line, the salvage
// block, the end line; CR LF as a text-mode writer ends the lines.
std::string ResultFile() {
  std::string t = "PRIMARY_END_GAME=1\nSECONDARY_END_GAME=5\nPERF_START\n";
  for (int i = 0; i < 18; ++i) t += std::string(kPerfKeys[i]) + " " + PerfValue(i) + "\n";
  t += "PERF_END\n";
  t += "ADD_PILOT_TO_SALVAGE=Rook Vale,650,40,41,42,43,44,45,0\n";
  t += "ADD_SALVAGE_BEGIN\nM_PULSE,2\nM_REPAIR,1\nADD_SALVAGE_END\n";
  t += "END_GAMESOUT.CFG\n";
  std::string crlf;
  for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

int Stock(ModuleList& list, const char* name) {
  int n = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (std::strcmp(list.GetAt(i)->GetName(), name) == 0 || std::strcmp(list.GetAt(i)->GetEType(), name) == 0)
      n += list.GetAt(i)->GetQuantity();
  return n;
}

class CampaignRoad : public pexaltest::FrontEndFixture {
 protected:
  void Start() { FrontEndFixture::Start({"/NS"}); }
  Gadget* Screen(const char* name) { return Root()->FindChild(name); }
  void Click(Gadget* screen, const char* name) {
    Gadget* sender = screen->FindChild(name);
    ASSERT_NE(sender, nullptr) << name;
    ClickMemo memo(sender, 1);
    screen->HandleMemo(&memo);
  }
  static void Mouse(char kind, int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    if (kind == 'd') GameApp::OnMouseDown(&e);
    if (kind == 'u') GameApp::OnMouseUp(&e);
    if (kind == 'm') GameApp::OnMouseMove(&e);
  }
  void Frame(uint32_t ms = 40) {
    clock.Advance(ms);
    GameApp::OnGameLogic();
    if (app->IsGraphicsShown() && app->GetRoot()) GameApp::OnDraw();
  }
  // The built game directory copied here, the mission program replaced by the stand-in when
  // asked; no first-run box.
  static void CopyGame(bool standIn) {
    const char* game = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(game, nullptr);
    testsupport::CopyGameFiles(game, fs::current_path(), standIn ? "quarn2.fun" : "");
    if (standIn) {
      fs::copy_file(STANDIN_PATH, "quarn2.fun");
      fs::permissions("quarn2.fun", fs::perms::owner_all, fs::perm_options::add);
    }
    testsupport::WriteFile("game.cfg", "FULLSCREEN 0\n");
  }
  // The built game directory with the stand-in, the road's events file (a loose file wins over
  // the library's) and a won result for each of the runs; the front end started and Campaign
  // clicked on the main screen: the hub.
  void ToTheHub(int runs) {
    CopyGame(true);
    testsupport::WriteFile("terallbr50.txt", kEvents);
    testsupport::WriteFile("result.cfg", ResultFile());
    std::string plan;
    for (int i = 0; i < runs; ++i) plan += "result=result.cfg\n";  // the stand-in takes a line a run
    testsupport::WriteFile("game.plan", plan);
    Start();
    Root()->GoToScreen(QuarnRoot::kMainScreen);
    Click(Screen("mainscreen"), "singleplay");
  }
  // After the launch: waits for the mission program, idles until the front end is back and
  // answers the program's exit code (from its process record, before the front end reaps it).
  int ComeBack() {
    EXPECT_FALSE(app->IsGraphicsShown());
    app->SuspendGraphics();
    WaitForExit();
    int code = -1;
    {
      std::ifstream in("/proc/" + std::to_string(app->GameProcessId()) + "/stat");
      std::string line;
      std::getline(in, line);
      const size_t space = line.find_last_of(' ');
      if (space != std::string::npos) code = std::atoi(line.c_str() + space + 1) >> 8;
    }
    for (int i = 0; i < 10 && !app->IsGraphicsShown(); ++i) {
      clock.Advance(40);
      GameApp::OnGameLogic();
    }
    EXPECT_TRUE(app->IsGraphicsShown());
    if (!app->IsGraphicsShown()) return code;
    app->ResumeGraphics();
    GM_st().quit = false;  // the main loop would be entered again here
    return code;
  }
  // The whole frame as drawn on the display's DC, read back through the graphics library and
  // saved beside the test's directory under the name.
  std::vector<uint32_t> SavedFrame(const char* name) {
    app->AddDirtyRect(Root()->GetRect());
    Frame();
    std::vector<uint32_t> pixels(800 * 600);
    GFX_pixelFormat format{};
    GFX_getPixelFormat(gm.dc, &format);
    GFX_makeCurrentDC(gm.dc);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        int r = 0, g = 0, b = 0;
        GFX_unpackColor(&format, uint32_t(GFX_getPixelCoord(x, y)), &r, &g, &b);
        pixels[size_t(y) * 800 + size_t(x)] = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      }
    EXPECT_TRUE(platform::WritePng((dir.path().parent_path() / name).string(), pixels.data(), 800, 600, 800 * 4));
    return pixels;
  }
  // Light pixels (text) inside the gadget's screen rectangle.
  static int LightPixels(const std::vector<uint32_t>& pixels, const Gadget* g) {
    int n = 0;
    for (int y = g->GetRect().top; y < g->GetRect().bottom; ++y)
      for (int x = g->GetRect().left; x < g->GetRect().right; ++x) n += (pixels[size_t(y) * 800 + size_t(x)] & 0xE0E0E0) == 0xE0E0E0;
    return n;
  }
};

TEST_F(CampaignRoad, FromCampaignThroughTheMissionAndTheDebriefingToASavedGame) {
  // Campaign on the main screen, then the hub.
  ToTheHub(1);
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kMissionControl);
  Player& player = ThePlayer();
  // The briefing of mission 1, its arm button, and a module dragged from the warehouse onto the
  // player's own walker "Pod0"; back at the briefing, its launch.
  Click(Screen("MissionControl"), "briefing1");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kBriefing);
  Click(Screen("missionbriefing"), "arm");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kArming);
  Frame(300);  // the lines settle (icons gone, past the double-click time)
  auto* arming = static_cast<InventorySelect*>(Screen("inventoryselect"));
  ASSERT_NE(arming, nullptr);
  const int repairs = Stock(player.Storage(), "M_REPAIR");
  EXPECT_EQ(Stock(player.Slot(0), "M_REPAIR"), 0);
  Gadget* line = nullptr;
  for (int i = 0; i < arming->GetWarehouseBox()->GetCount() && !line; ++i) {
    auto* item = static_cast<ModuleContainer*>(arming->GetWarehouseBox()->GetItem(i));
    if (item->GetItem() && std::strcmp(item->GetItem()->GetEType(), "M_REPAIR") == 0) line = item;
  }
  ASSERT_NE(line, nullptr);
  Gadget* pod0 = arming->GetPodButton(0);
  ASSERT_NE(pod0, nullptr);
  const GadRect from = line->GetRect(), to = pod0->GetRect();
  Mouse('m', from.left + 20, (from.top + from.bottom) / 2);
  Mouse('d', from.left + 20, (from.top + from.bottom) / 2);
  Mouse('m', from.left + 30, (from.top + from.bottom) / 2 + 8);
  Mouse('m', (to.left + to.right) / 2, (to.top + to.bottom) / 2);
  Mouse('u', (to.left + to.right) / 2, (to.top + to.bottom) / 2);
  Frame();
  EXPECT_EQ(Stock(player.Slot(0), "M_REPAIR"), 1);
  EXPECT_EQ(Stock(player.Storage(), "M_REPAIR"), repairs - 1);
  Click(arming, "Back");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kBriefing);
  Frame();

  // Launch: the stand-in takes the start file, which carries the armed walker, and leaves the
  // result.
  Click(Screen("missionbriefing"), "launch");
  EXPECT_EQ(ComeBack(), 0);
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kDebriefing);
  const std::string start = testsupport::ReadFile("start.seen");
  EXPECT_NE(start.find("POD_SLOT_BEGIN\r\nPILOT="), std::string::npos) << start;
  EXPECT_NE(start.find("M_REPAIR"), std::string::npos) << start;
  EXPECT_FALSE(fs::exists("terall50.cfg")) << "the mission program took its start file";

  // The debriefing: the win, then blocks 2 and 4 of the secondary result 5.
  auto* debrief = static_cast<MissionDebriefing*>(Screen("missiondebriefing"));
  ASSERT_NE(debrief, nullptr);
  auto* text = static_cast<StaticTextGadget*>(debrief->FindChild("debriefingtext"));
  std::vector<std::string> texts{text->GetText()};
  for (int i = 0; i < 200; ++i) {
    Frame();
    if (texts.back() != text->GetText()) texts.push_back(text->GetText());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Mission Successful\n\nBlock zero: the field is ours.",
                                              "Block two: the wingman came home.", "Block four: no tower was lost."}));
  // The salvage: the two modules and the pilot.
  auto* salvageBox = static_cast<ListBox*>(debrief->FindChild("salvage"));
  EXPECT_EQ(salvageBox->GetCount(), 3);
  EXPECT_EQ(Stock(player.Salvage(), "Rook Vale"), 1);
  // All eighteen values, each in its row and column.
  auto* table = static_cast<ListBox*>(debrief->FindChild("performance"));
  ASSERT_EQ(table->GetCount(), 10);
  for (int i = 0; i < 18; ++i) {
    auto* row = static_cast<PerfLine*>(table->GetItem(kPerfRows[i] + 1));
    const bool squad = std::strstr(kPerfKeys[i], "squad") != nullptr;
    EXPECT_STREQ(row->GetCell(squad ? 2 : 1)->label->GetText(), PerfValue(i).c_str()) << kPerfKeys[i];
  }
  // The frame: each value row has light text on its black columns.
  const std::vector<uint32_t> pixels = SavedFrame("CampaignRoadDebriefing.png");
  for (int row = 1; row < 10; ++row) EXPECT_GT(LightPixels(pixels, table->GetItem(row)), 20) << "row " << row;

  // Exit: the salvage goes into storage and the hub comes.
  const int pulses = Stock(player.Storage(), "M_PULSE");
  Click(debrief, "exit");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kMissionControl);
  EXPECT_EQ(player.Salvage().Count(), 0);
  EXPECT_GT(Stock(player.Storage(), "M_PULSE"), pulses);
  EXPECT_EQ(Stock(player.Storage(), "Rook Vale"), 1);
  Frame();

  // Save from the hub's disk; load that save: the same player, saved again byte for byte.
  Click(Screen("MissionControl"), "disk");
  Frame();
  auto* loadSave = static_cast<LoadSave*>(Screen("LoadSave"));
  ASSERT_NE(loadSave, nullptr);
  Click(loadSave, "save");
  ASSERT_TRUE(fs::exists("save0.sav"));
  const std::string saved = testsupport::ReadFile("save0.sav");
  EXPECT_NE(saved.find("Rook Vale"), std::string::npos) << "the stored salvage pilot is saved";
  const int money = player.GetMoney();
  const int storageEntries = player.Storage().Count();
  player.SetMoney(1);
  player.Storage().Clear();
  Click(loadSave, "exit");
  Frame();
  Click(Screen("MissionControl"), "disk");
  Frame();
  loadSave = static_cast<LoadSave*>(Screen("LoadSave"));
  ASSERT_EQ(loadSave->GetList()->GetCount(), 1);
  loadSave->GetList()->Select(0);
  Click(loadSave, "filelist");
  EXPECT_EQ(player.GetMoney(), money);
  EXPECT_EQ(player.Storage().Count(), storageEntries);
  EXPECT_EQ(Stock(player.Storage(), "Rook Vale"), 1);
  ASSERT_TRUE(player.SavePlayer("again.sav", player.SavedGameDescriptions()[0].c_str()));
  EXPECT_EQ(testsupport::ReadFile("again.sav"), saved);
}

}  // namespace

namespace {

// The real loop, headless, in a copy of the game directory: the built mission program plays the
// demo clan's mission 1 and is ended with Shift-Q from the script handed to it through
// QUARN_CHILD_INPUT; it writes its result, and the debriefing shows what that file says. Then
// exit to the hub and save.
TEST_F(CampaignRoad, TheBuiltMissionProgramEndedWithShiftQLeadsToItsDebriefing) {
  CopyGame(false);
  fs::remove("GamesOut.cfg");
  testsupport::WriteFile("mission.txt", "100 keydown 0x10\n110 key 0x51\n120 keyup 0x10\n");
  setenv("QUARN_CHILD_INPUT", (dir.path() / "mission.txt").c_str(), 1);
  Start();
  Root()->GoToScreen(QuarnRoot::kMainScreen);
  Click(Screen("mainscreen"), "singleplay");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kMissionControl);
  Click(Screen("MissionControl"), "launch1");
  const int code = ComeBack();
  unsetenv("QUARN_CHILD_INPUT");
  EXPECT_EQ(code, 0) << "the mission program ends well";
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kDebriefing);

  // What the file says: quit while playing is no win; the eighteen values as written.
  const std::string result = testsupport::ReadFile("GamesOut.cfg");
  ASSERT_NE(result.find("END_GAMESOUT.CFG\r\n"), std::string::npos) << result;
  auto* debrief = static_cast<MissionDebriefing*>(Screen("missiondebriefing"));
  ASSERT_NE(debrief, nullptr);
  const bool won = result.find("PRIMARY_END_GAME=1\r\n") != std::string::npos;
  const std::string header = won ? "Mission Successful\n\n" : "Mission Failure\n\n";
  const std::string text = static_cast<StaticTextGadget*>(debrief->FindChild("debriefingtext"))->GetText();
  EXPECT_EQ(text.compare(0, header.size(), header), 0) << text;
  EXPECT_GT(text.size(), header.size()) << "the block's first page follows the header";
  auto* table = static_cast<ListBox*>(debrief->FindChild("performance"));
  ASSERT_EQ(table->GetCount(), 10);
  for (int i = 0; i < 18; ++i) {
    const std::string key = std::string(kPerfKeys[i]) + " ";
    const size_t at = result.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    const std::string value = result.substr(at + key.size(), result.find('\r', at) - at - key.size());
    auto* row = static_cast<PerfLine*>(table->GetItem(kPerfRows[i] + 1));
    const bool squad = std::strstr(kPerfKeys[i], "squad") != nullptr;
    EXPECT_EQ(std::string(row->GetCell(squad ? 2 : 1)->label->GetText()), value) << key;
  }
  const std::vector<uint32_t> pixels = SavedFrame("RealLoopDebriefing.png");
  EXPECT_GT(LightPixels(pixels, debrief->FindChild("debriefingtext")), 100) << "the header is drawn";
  for (int row = 0; row < 10; ++row) EXPECT_GT(LightPixels(pixels, table->GetItem(row)), 20) << "row " << row;

  // Exit to the hub, then save.
  Click(debrief, "exit");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kMissionControl);
  Frame();
  Click(Screen("MissionControl"), "disk");
  Frame();
  Click(Screen("LoadSave"), "save");
  EXPECT_TRUE(fs::exists("save0.sav"));
}

}  // namespace

namespace {

// The player's campaign state carries on: what is bought between missions is still there at the
// next briefing and launch; a replay plays the mission again with the forces it was launched with
// (not the victory's emptied slots, nor its salvage); after a victory the next mission keeps the
// money and the storage with the salvage in it, and adds what its own script gives.
TEST_F(CampaignRoad, WhatIsBoughtAndWonCarriesOnAndAReplayHasTheLaunchsForces) {
  ToTheHub(2);
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kMissionControl);
  Player& player = ThePlayer();

  // The briefing loads mission 1; the player buys the Mk.2 walker and fits a repair kit.
  Click(Screen("MissionControl"), "briefing1");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kBriefing);
  std::unique_ptr<InventoryItem> pod;
  for (int i = 0; i < player.Market().Count() && !pod; ++i)
    if (std::strcmp(player.Market().GetAt(i)->GetEType(), "E_POD_MK2") == 0)
      pod.reset(player.Market().Take(player.Market().GetAt(i)->GetName(), 1));
  ASSERT_NE(pod, nullptr);
  player.Storage().Add(pod.get());
  player.SetMoney(player.GetMoney() - 2500);
  std::unique_ptr<InventoryItem> repair;
  for (int i = 0; i < player.Storage().Count() && !repair; ++i)
    if (std::strcmp(player.Storage().GetAt(i)->GetEType(), "M_REPAIR") == 0)
      repair.reset(player.Storage().Take(player.Storage().GetAt(i)->GetName(), 1));
  ASSERT_NE(repair, nullptr);
  ASSERT_GT(player.Slot(0).Add(repair.get()), 0);
  const int money = player.GetMoney();
  const int slotModules = player.Slot(0).Count();
  const std::string pilot1 = player.Slot(1).GetPilot()->GetName();

  // Out to the hub and into the briefing again: nothing is thrown away.
  Click(Screen("missionbriefing"), "exit");
  Click(Screen("MissionControl"), "briefing1");
  EXPECT_EQ(player.GetMoney(), money);
  EXPECT_EQ(Stock(player.Storage(), "E_POD_MK2"), 1);
  EXPECT_EQ(Stock(player.Slot(0), "M_REPAIR"), 1);
  EXPECT_EQ(player.Slot(1).GetPilot()->GetName(), pilot1);

  // The hub's launch starts the mission with the fitted walker; it is won.
  Click(Screen("missionbriefing"), "exit");
  Click(Screen("MissionControl"), "launch1");
  EXPECT_EQ(ComeBack(), 0);
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kDebriefing);
  const std::string start = testsupport::ReadFile("start.seen");
  EXPECT_NE(start.find("M_REPAIR"), std::string::npos) << start;
  EXPECT_EQ(player.Slot(0).GetPod(), nullptr) << "the victory's result empties the slots";

  // Replay: the forces as at the launch, no salvage.
  Click(Screen("missiondebriefing"), "replay");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kBriefing);
  EXPECT_EQ(player.GetMoney(), money);
  ASSERT_NE(player.Slot(0).GetPod(), nullptr);
  EXPECT_EQ(player.Slot(0).Count(), slotModules);
  EXPECT_EQ(Stock(player.Slot(0), "M_REPAIR"), 1);
  ASSERT_NE(player.Slot(1).GetPilot(), nullptr);
  EXPECT_EQ(player.Slot(1).GetPilot()->GetName(), pilot1);
  EXPECT_EQ(player.Salvage().Count(), 0);
  EXPECT_EQ(Stock(player.Storage(), "E_POD_MK2"), 1);

  // Launched again from the briefing and won: the salvage goes home with the exit.
  Click(Screen("missionbriefing"), "launch");
  EXPECT_EQ(ComeBack(), 0);
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kDebriefing);
  EXPECT_EQ(testsupport::ReadFile("start.seen"), start) << "the replay launches the same forces";
  const int pulses = Stock(player.Storage(), "M_PULSE");
  Click(Screen("missiondebriefing"), "exit");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kMissionControl);

  // The next mission: its script's money and goods added to what the player has.
  Click(Screen("MissionControl"), "briefing2");
  ASSERT_EQ(Root()->CurrentState(), QuarnRoot::kBriefing);
  EXPECT_EQ(player.GetMission(), 51);
  EXPECT_EQ(player.GetMoney(), money + 25000);
  EXPECT_EQ(Stock(player.Storage(), "E_POD_MK2"), 1);
  EXPECT_EQ(Stock(player.Storage(), "Rook Vale"), 1);
  EXPECT_GE(Stock(player.Storage(), "M_PULSE"), pulses + 2);
  ASSERT_NE(player.Slot(0).GetPod(), nullptr);
  EXPECT_STREQ(player.Slot(0).GetPod()->GetEType(), "E_POD_MK3");
  // And it stays the player's too.
  player.SetMoney(7);
  Click(Screen("missionbriefing"), "exit");
  Click(Screen("MissionControl"), "briefing2");
  EXPECT_EQ(player.GetMoney(), 7);
}

}  // namespace
