// The front end used with a real mouse and keyboard: each journey runs the installed programs in a
// copy of the game directory on a real X server, windowed and full screen, and xdotool moves the
// pointer onto a choice in one motion and clicks at once, or types a key, as a person does. The
// screen changes are read from the debug output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "real_display.h"
#include "rerado/real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// One thing the user waits for or does.
struct Step {
  enum Kind { kSee, kClick, kKey, kMissionKey, kDrag, kMissionFire } kind;
  std::string text;  // kSee: the debug line; kKey, kMissionKey: the keys
  int x = 0, y = 0;  // kClick, kDrag: the point of the 800 x 600 screen
  int toX = 0, toY = 0;  // kDrag: where the button is let go
};
Step See(const std::string& line) { return {Step::kSee, line}; }
Step Click(int x, int y) { return {Step::kClick, "", x, y}; }
// The left button pressed at a point, the pointer carried to another in a few motions and the
// button let go there.
Step Drag(int x, int y, int toX, int toY) { return {Step::kDrag, "", x, y, toX, toY}; }
Step Key(const std::string& keys) { return {Step::kKey, keys}; }
// The mission program's window comes; the keys are typed into it (none: the mission plays to
// its end); then the front end's window comes back.
Step MissionKey(const std::string& keys) { return {Step::kMissionKey, keys}; }
// The mission program's window comes; once the walker stands the keys are typed (the enemy
// marked, a weapon selected) and Space is held until the mission has written its result, which
// must be a victory by the player's own kills and shots, with the module in the salvage (the
// walker carried it to the end). Then the front end's window comes back.
Step MissionFire(const std::string& keys, const std::string& salvaged) {
  return {Step::kMissionFire, keys + "|" + salvaged};
}

// Past both intro movies, skipped with the space bar, to the main screen.
std::vector<Step> ToTheMainScreen() {
  return {See("GoToScreen 1\n"), Key("space"), See("GoToScreen 2\n"), Key("space"), See("GoToScreen 4\n")};
}

// A file a journey leaves in the game directory, and how it starts.
struct FileAfter {
  const char* name;
  const char* start;
};

struct Journey {
  const char* name;
  bool withGameCfg;      // the options were set up before
  bool viaLaunch;        // full screen: started by launch
  std::vector<Step> steps;
  std::vector<FileAfter> files;
  // game.cfg must then hold the options screen's 18 lines, and the mission program must start
  // with it and end well.
  bool missionWithGameCfg = false;
  // A further look at the game directory afterwards.
  std::function<void(const fs::path&)> after = nullptr;
  // Played in a window only: a long journey whose full-screen road the shorter ones show.
  bool windowedOnly = false;
};

// The money a saved game holds.
long SavedMoney(const fs::path& file) {
  const std::string text = testsupport::ReadFile(file.string());
  const size_t at = text.find("SET_MONEY=");
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + 10);
}

// The pilots a saved game holds in the storage.
int StoredPilots(const fs::path& file) {
  const std::string text = testsupport::ReadFile(file.string());
  int n = 0;
  for (size_t at = text.find("ADD_PILOT_TO_STORAGE="); at != std::string::npos;
       at = text.find("ADD_PILOT_TO_STORAGE=", at + 1))
    ++n;
  return n;
}

// The lines of a saved game's blocks between the two keys: all blocks in order, or only the
// block of that index.
std::vector<std::string> SavedBlock(const fs::path& file, const std::string& begin, const std::string& end,
                                    int only = -1) {
  const std::string text = testsupport::ReadFile(file.string());
  std::vector<std::string> lines;
  bool inside = false;
  int index = -1;
  for (size_t at = 0; at < text.size();) {
    size_t eol = text.find("\r\n", at);
    if (eol == std::string::npos) eol = text.size();
    const std::string line = text.substr(at, eol - at);
    if (line == begin) index += 1;
    if (line == begin || line == end) inside = line == begin && (only < 0 || index == only);
    else if (inside) lines.push_back(line);
    at = eol + 2;
  }
  return lines;
}

// The units of the module with the price-list ID in a saved game's storage (0 when none).
long StoredUnits(const fs::path& file, const std::string& id) {
  for (const std::string& line : SavedBlock(file, "SET_STORAGE_BEGIN", "SET_STORAGE_END"))
    if (line.rfind(id + ",", 0) == 0) return std::atol(line.c_str() + id.size() + 1);
  return 0;
}

// The points of the screens, in the 800 x 600 screen.
constexpr int kOkX = 35 + 288 + 20, kOkY = 140 + 203 + 10;  // the first-run box's OK
constexpr int kCampaignX = 256 + 161, kCampaignY = 172 + 206;
constexpr int kExitX = 120, kExitY = 470;
constexpr int kMainOptionsX = 629, kMainOptionsY = 500;  // the main screen's Options
constexpr int kOnlineX = 93, kOnlineY = 183;
constexpr int kBriefingX = 363 + 73, kBriefingY = 232 + 28;  // the hub's "Goto Briefing" of mission 1
constexpr int kLaunchX = 451 + 153, kLaunchY = 496 + 30;     // the briefing's launch
constexpr int kHubLaunchX = 440, kHubLaunchY = 90;           // the hub's "Launch Mission 1"
constexpr int kDebriefingExitX = 737, kDebriefingExitY = 33;
constexpr int kDiskX = 307, kDiskY = 298;  // the hub's disk: the load and save screen
constexpr int kSaveX = 640, kSaveY = 120;
constexpr int kOptionsBackX = 690 + 45, kOptionsBackY = 544 + 20;
constexpr int kCardsX = 150, kCardsY = 117;  // the video panel's card box
constexpr int kSoftwareCardY = 170;  // the third 18-pixel line of its list, "Software Rasteriser"
constexpr int kDriversY = 167;       // the video panel's driver box, below the card box
constexpr int kDisplayDriverY = 202;  // the second line of its list: "Primary display" after "Glide 3.0"
constexpr int kLoadSaveExitX = 640, kLoadSaveExitY = 200;
constexpr int kBriefingExitX = 672 + 35, kBriefingExitY = 13 + 20;
constexpr int kShopX = 293 + 28, kShopY = 222 + 23;               // the hub's "Buy/Sell"
constexpr int kFirstMarketLineX = 24 + 150, kFirstMarketLineY = 73 + 19;
constexpr int kFirstMarketPilotY = 73 + 5 * 38 + 19;  // after the demo market's five modules
constexpr int kStorageX = 464 + 150, kStorageY = 73 + 300;
constexpr int kBuyX = 356 + 50, kBuyY = 138 + 20;
constexpr int kShopBackX = 21 + 50, kShopBackY = 16 + 20;
constexpr int kSecondMarketLineY = 73 + 38 + 19;  // the demo market's Gauss Cannon
constexpr int kArmX = 451 + 49, kArmY = 436 + 30;       // the briefing's arm button
constexpr int kPod1X = 114, kPod1Y = 427;               // the hangar's walker 1
constexpr int kArmingSecondLineX = 80, kArmingSecondLineY = 50;  // the warehouse's second line
constexpr int kArmingLoadX = 366, kArmingLoadY = 18;
constexpr int kArmingBackX = 690, kArmingBackY = 583;
constexpr int kReplayX = 648, kReplayY = 32;            // the debriefing's replay
constexpr int kBriefingSaveX = 524 + 35, kBriefingSaveY = 13 + 20;
constexpr int kBriefing2X = 363 + 73, kBriefing2Y = 288 + 28;  // the hub's briefing of mission 2
constexpr int kSkirmishX = 627 + 56, kSkirmishY = 218 + 58;          // the main screen's Skirmish
constexpr int kSkirmishLaunchX = 325 + 75, kSkirmishLaunchY = 544 + 10;  // the set-up's Launch

std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

const std::vector<Journey>& Journeys() {
  static const std::vector<Journey> all = {
      // Escape closes the first-run box and nothing more: the main screen then takes the click
      // on its Options (the OK of the box leads there too, below); Escape there ends.
      {"EscapeClosesTheFirstRunBoxAndTheMainScreenGoesOn", false, false,
       Then(ToTheMainScreen(), {Key("Escape"), Click(kMainOptionsX, kMainOptionsY), See("GoToScreen 17\n"),
                                Key("Escape")}),
       {}},
      // A new user: the first-run box, the options as they come (a device and a resolution
      // shown without any pick), the software card chosen from its list, "back"; the main
      // screen then shows no box (its Exit takes the click) and game.cfg holds what the panel
      // showed: a device, a mode and the card's settings, the greyed ones included.
      {"TheFirstRunOptionsAreSavedAndTheMainScreenFollows", false, true,
       Then(ToTheMainScreen(), {Click(kOkX, kOkY), See("GoToScreen 17\n"), Click(kCardsX, kCardsY),
                                Click(kCardsX, kSoftwareCardY), Click(kOptionsBackX, kOptionsBackY),
                                See("GoToScreen 4\n"), Click(kExitX, kExitY)}),
       {{"game.cfg", "AutoHeadTracking 0\r\nHiresTextures 0\r\nFog 1\r\n8bitTextures 0\r\nDynamicLighting 0\r\n"
                     "SkyDome 1\r\n"}},
       true,
       [](const fs::path& dir) {
         const std::string cfg = testsupport::ReadFile((dir / "game.cfg").string());
         EXPECT_NE(cfg.find("\r\nFilter 0\r\n"), std::string::npos) << cfg;
         EXPECT_NE(cfg.find("\r\nVideoCard Software Rasteriser\r\n"), std::string::npos) << cfg;
         // The Glide entry, whatever other 3D devices the list offers.
         EXPECT_NE(cfg.find("\r\nRerado3D 0\r\n"), std::string::npos) << cfg;
         const size_t device = cfg.find("\r\nDevice "), mode = cfg.find("\r\nMode ");
         ASSERT_NE(device, std::string::npos) << cfg;
         ASSERT_NE(mode, std::string::npos) << cfg;
         EXPECT_GE(std::atoi(cfg.c_str() + device + 9), 0) << cfg;
         const int m = std::atoi(cfg.c_str() + mode + 7);
         EXPECT_TRUE(m >= 0 && m <= 3) << cfg;
       }},
      // A player choosing the display's Rerado3D device instead of the Glide entry a first run
      // shows: game.cfg then sends the mission program down the Rerado3D path on that device.
      {"TheDisplaysRerado3DDeviceCanBeChosen", false, false,
       Then(ToTheMainScreen(), {Click(kOkX, kOkY), See("GoToScreen 17\n"), Click(kCardsX, kDriversY),
                                Click(kCardsX, kDisplayDriverY), Click(kCardsX, kCardsY),
                                Click(kCardsX, kSoftwareCardY), Click(kOptionsBackX, kOptionsBackY),
                                See("GoToScreen 4\n"), Click(kExitX, kExitY)}),
       {},
       true,
       [](const fs::path& dir) {
         const std::string cfg = testsupport::ReadFile((dir / "game.cfg").string());
         EXPECT_NE(cfg.find("\r\nRerado3D 1\r\n"), std::string::npos) << cfg;
         EXPECT_NE(cfg.find("\r\nDevice 0\r\n"), std::string::npos) << cfg;
         EXPECT_NE(cfg.find("\r\nVideoCard Software Rasteriser\r\n"), std::string::npos) << cfg;
       },
       true},
      {"CampaignOpensTheHubAndEscEnds", true, false,
       Then(ToTheMainScreen(), {Click(kCampaignX, kCampaignY), See("GoToScreen 5\n"), Key("Escape")}), {}},
      {"EscOnTheMainScreenEndsLaunchToo", true, true, Then(ToTheMainScreen(), {Key("Escape")}), {}},
      {"ExitOnTheMainScreenEnds", true, true, Then(ToTheMainScreen(), {Click(kExitX, kExitY)}), {}},
      {"OnlineLeavesTheMultiplayerMarker", true, false, Then(ToTheMainScreen(), {Click(kOnlineX, kOnlineY)}),
       {{"mp.go", "yes\r\n"}}},
      // The main road: the briefing of mission 1 and its launch; the mission plays in its own
      // window, where the raider destroys the idle walker (a defeat), and the front end comes
      // back at the debriefing.
      {"TheBriefingLaunchesTheMissionAndTheDebriefingFollows", true, false,
       Then(ToTheMainScreen(),
            {Click(kCampaignX, kCampaignY), See("GoToScreen 5\n"), Click(kBriefingX, kBriefingY), See("GoToScreen 12\n"),
             Click(kLaunchX, kLaunchY), See("CmdLine : \"quarn2.fun\" script terall50.vkx"), MissionKey(""),
             See("GoToScreen 19\n"), Key("Escape")}),
       {{"GamesOut.cfg", "PRIMARY_END_GAME=0\r\n"}}},
      // The real loop: the hub's launch, Shift-Q in the mission (a defeat), the debriefing's
      // exit, the hub's disk and Save.
      {"ShiftQEndsTheMissionAndTheSalvageIsSaved", true, false,
       Then(ToTheMainScreen(),
            {Click(kCampaignX, kCampaignY), See("GoToScreen 5\n"), Click(kHubLaunchX, kHubLaunchY),
             See("CmdLine : \"quarn2.fun\" script terall50.vkx"), MissionKey("shift+q"), See("GoToScreen 19\n"),
             Click(kDebriefingExitX, kDebriefingExitY), See("GoToScreen 5\n"), Click(kDiskX, kDiskY),
             See("GoToScreen 9\n"), Click(kSaveX, kSaveY), Key("Escape")}),
       {{"GamesOut.cfg", "PRIMARY_END_GAME=-1\r\n"}, {"save0.sav", ""}}},
      // Between missions: the briefing of mission 1 and back, a save, the first market line
      // bought in the shop and the market's first pilot dragged into the storage (the drag
      // takes the pilot's line away under the pointer), a second save that holds less money
      // and one pilot more in the storage.
      {"TheShopBuysAndTheNextSaveHoldsLessMoney", true, false,
       Then(ToTheMainScreen(),
            {Click(kCampaignX, kCampaignY), See("GoToScreen 5\n"), Click(kBriefingX, kBriefingY), See("GoToScreen 12\n"),
             Click(kBriefingExitX, kBriefingExitY), See("GoToScreen 5\n"), Click(kDiskX, kDiskY), See("GoToScreen 9\n"),
             Click(kSaveX, kSaveY), Click(kLoadSaveExitX, kLoadSaveExitY), See("GoToScreen 5\n"), Click(kShopX, kShopY),
             See("GoToScreen 7\n"), Click(kFirstMarketLineX, kFirstMarketLineY), Click(kBuyX, kBuyY),
             Drag(kFirstMarketLineX, kFirstMarketPilotY, kStorageX, kStorageY), Click(kShopBackX, kShopBackY), See("GoToScreen 5\n"), Click(kDiskX, kDiskY), See("GoToScreen 9\n"),
             Click(kSaveX, kSaveY), Key("Escape")}),
       {{"save0.sav", ""}, {"save1.sav", ""}},
       false,
       [](const fs::path& dir) {
         const long first = SavedMoney(dir / "save0.sav"), second = SavedMoney(dir / "save1.sav");
         EXPECT_GT(first, 0);
         EXPECT_GT(second, 0);
         EXPECT_LT(second, first);
         EXPECT_EQ(StoredPilots(dir / "save1.sav"), StoredPilots(dir / "save0.sav") + 1);
       }},
      // The campaign as a player plays it: mission 1's briefing opens the shop; the Gauss Cannon
      // is bought and, on the arming screen, loaded onto the player's walker 1; the launched
      // walker carries it (bay 3) and the player fires it at the raider until it falls. Replay
      // gives the same forces again (saved from the briefing: the money and the walker's cannon
      // as at the launch); launched again and won, the salvage goes into the storage (saved at
      // the hub), and mission 2 starts with that money and storage and adds its own money.
      {"WhatIsBoughtAndWonCarriesOn", true, false,
       Then(ToTheMainScreen(),
            {Click(kCampaignX, kCampaignY), See("GoToScreen 5\n"), Click(kBriefingX, kBriefingY), See("GoToScreen 12\n"),
             Click(kBriefingExitX, kBriefingExitY), See("GoToScreen 5\n"), Click(kShopX, kShopY), See("GoToScreen 7\n"),
             Click(kFirstMarketLineX, kSecondMarketLineY), Click(kBuyX, kBuyY), Click(kShopBackX, kShopBackY),
             See("GoToScreen 5\n"), Click(kBriefingX, kBriefingY), See("GoToScreen 12\n"), Click(kArmX, kArmY),
             See("GoToScreen 8\n"), Click(kPod1X, kPod1Y), Click(kArmingSecondLineX, kArmingSecondLineY),
             Click(kArmingLoadX, kArmingLoadY), Click(kArmingBackX, kArmingBackY), See("GoToScreen 12\n"),
             Click(kLaunchX, kLaunchY), See("CmdLine : \"quarn2.fun\" script terall50.vkx"), MissionFire("e 3", "M_GAUSS"),
             See("GoToScreen 19\n"), Click(kReplayX, kReplayY), See("GoToScreen 12\n"),
             Click(kBriefingSaveX, kBriefingSaveY), See("GoToScreen 9\n"), Click(kSaveX, kSaveY),
             Click(kLoadSaveExitX, kLoadSaveExitY), See("GoToScreen 12\n"), Click(kLaunchX, kLaunchY),
             See("CmdLine : \"quarn2.fun\" script terall50.vkx"), MissionFire("e 3", "M_GAUSS"), See("GoToScreen 19\n"),
             Click(kDebriefingExitX, kDebriefingExitY), See("GoToScreen 5\n"), Click(kDiskX, kDiskY), See("GoToScreen 9\n"),
             Click(kSaveX, kSaveY), Click(kLoadSaveExitX, kLoadSaveExitY), See("GoToScreen 5\n"),
             Click(kBriefing2X, kBriefing2Y), See("GoToScreen 12\n"), Click(kBriefingSaveX, kBriefingSaveY),
             See("GoToScreen 9\n"), Click(kSaveX, kSaveY), Key("Escape")}),
       {{"save0.sav", ""}, {"save1.sav", ""}, {"save2.sav", ""}},
       false,
       [](const fs::path& dir) {
         // The replay's forces: the money after the purchase, the cannon on walker 1 (its
         // price-list ID found by the price the market asks for it).
         const long money = SavedMoney(dir / "save0.sav");
         EXPECT_EQ(money, 20000 - 1500);
         std::string gauss;
         for (const std::string& line : SavedBlock(dir / "save0.sav", "SET_MARKET_BEGIN", "SET_MARKET_END"))
           if (line.size() > 5 && line.compare(line.size() - 5, 5, ",1500") == 0) gauss = line.substr(0, line.find(','));
         ASSERT_FALSE(gauss.empty()) << testsupport::ReadFile((dir / "save0.sav").string());
         const std::vector<std::string> walker1 = SavedBlock(dir / "save0.sav", "POD_SLOT_BEGIN", "POD_SLOT_END", 0);
         EXPECT_NE(std::find(walker1.begin(), walker1.end(), gauss + ",0"), walker1.end())
             << "the cannon is on walker 1\n" << testsupport::ReadFile((dir / "save0.sav").string());
         // After the victory the salvage is stored; mission 2 keeps it and the money and adds
         // its own 25000.
         EXPECT_EQ(SavedMoney(dir / "save1.sav"), money);
         EXPECT_GE(StoredUnits(dir / "save1.sav", gauss), 1);
         EXPECT_EQ(SavedMoney(dir / "save2.sav"), money + 25000);
         EXPECT_GE(StoredUnits(dir / "save2.sav", gauss), 1);
       },
       true},
      // The skirmish set-up as it comes: Launch writes the first choice of every box.
      {"SkirmishLaunchWritesTheSetUp", true, false,
       Then(ToTheMainScreen(), {Click(kSkirmishX, kSkirmishY), See("GoToScreen 18\n"),
                                See("# of comboboxes loaded: 22\n"), Click(kSkirmishLaunchX, kSkirmishLaunchY),
                                See("GoToScreen 4\n"), Click(kExitX, kExitY)}),
       {{"skirmish.cfg", "DATE 1\r\nPLACE 1\r\nPLAYER_CLAN 1\r\nGROUP_SIZE 1\r\n"}}},
  };
  return all;
}

struct Case {
  const Journey* journey;
  bool windowed;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.journey->name << (c.windowed ? " windowed" : " full screen"); }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.journey->name) + (info.param.windowed ? "_Windowed" : "_FullScreen");
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Journey& j : Journeys())
    for (bool windowed : {true, false})
      if (windowed || !j.windowedOnly) cases.push_back({&j, windowed});
  return cases;
}

class RealInput : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const std::string missing = testsupport::RealDisplayMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir_.path())) << "QUARN_GAME_DIR is not set";
    fs::remove(dir_.path() / "GamesOut.cfg");
  }

  testsupport::TempDir dir_;
};

TEST_P(RealInput, Journey) {
  const Journey& j = *GetParam().journey;
  const bool windowed = GetParam().windowed;
  if (j.withGameCfg)
    testsupport::WriteFile(dir_.file("game.cfg"), windowed ? "FULLSCREEN 0\r\n" : "RESOLUTION=800x600\r\n");
  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  const std::string command = windowed ? "pexal.fun /W" : j.viaLaunch ? "launch" : "pexal.fun";
  testsupport::RealRun run(display, dir_.path().string(), "", command);
  testsupport::WindowPlace window = display.Window("Halvenmarch II");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  size_t seen = 0;  // the debug output up to the last line waited for
  for (const Step& step : j.steps) {
    switch (step.kind) {
      case Step::kSee: {
        ASSERT_TRUE(run.Shows(step.text, 120, seen)) << "not seen: " << step.text << run.Errors()
                                                     << "\nGamesOut.cfg: " << testsupport::ReadFile(dir_.file("GamesOut.cfg"));
        seen = run.Errors().find(step.text, seen) + step.text.size();
        break;
      }
      case Step::kClick:
        // A person looks at the screen that came before aiming (a screen's first tick may
        // still bring a box over it).
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Where the window is now: it is made small and placed when the display starts.
        window = display.Window("Halvenmarch II");
        display.MoveTo(window, step.x, step.y, 800, 600);
        display.Click();
        break;
      case Step::kDrag:
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        window = display.Window("Halvenmarch II");
        display.MoveTo(window, step.x, step.y, 800, 600);
        display.Tool("mousedown 1");
        for (int i = 1; i <= 4; ++i)
          display.MoveTo(window, step.x + (step.toX - step.x) * i / 4, step.y + (step.toY - step.y) * i / 4, 800, 600);
        display.Tool("mouseup 1");
        break;
      case Step::kKey:
        // As before a click: the screen that came is looked at before typing.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_TRUE(display.KeyInto("Halvenmarch II", step.text)) << "no window took the keys\n" << run.Errors();
        break;
      case Step::kMissionFire: {
        const std::string keys = step.text.substr(0, step.text.find('|'));
        const std::string salvaged = step.text.substr(step.text.find('|') + 1);
        // The front end read the result before; the mission writes the new one at its end.
        fs::remove(dir_.path() / "GamesOut.cfg");
        const testsupport::WindowPlace mission = display.Window("Halvenmarch 2", 120);
        ASSERT_FALSE(mission.id.empty()) << "the mission's window did not come\n" << run.Errors();
        ASSERT_TRUE(display.FocusOn("Halvenmarch 2")) << "the mission's window took no focus\n" << run.Errors();
        ASSERT_GT(testsupport::WaitUntilStanding(display, display.Window("Halvenmarch 2"), dir_.path() / "mission_look.png"), 0)
            << "the walker never stood\n" << run.Errors();
        ASSERT_TRUE(display.KeyInto("Halvenmarch 2", keys)) << "no window took the keys\n" << run.Errors();
        display.Tool("keydown space");
        // The mission's clock follows its frames: on a machine busy with other work the raider
        // falls later (past 90 s was seen with two test suites running at once). Both fights and
        // the rest of the journey stay within the test's 600 s.
        const bool ended = testsupport::WaitForText(dir_.file("GamesOut.cfg"), "END_GAMESOUT.CFG", 240);
        display.Tool("keyup space");
        ASSERT_TRUE(ended) << "the mission did not end\n" << run.Errors();
        const std::string result = testsupport::ReadFile(dir_.file("GamesOut.cfg"));
        EXPECT_EQ(result.rfind("PRIMARY_END_GAME=1\r\n", 0), 0u) << result;
        EXPECT_GE(testsupport::ResultValue(result, "no_destroyed_quarnpods_player"), 1) << result;
        EXPECT_GT(testsupport::ResultValue(result, "shots_fired_by_player"), 0) << result;
        EXPECT_NE(result.find("\n" + salvaged + ","), std::string::npos) << result;
        window = display.Window("Halvenmarch II", 120, window.id);
        ASSERT_FALSE(window.id.empty()) << "the front end did not come back\n" << run.Errors();
        break;
      }
      case Step::kMissionKey: {
        const testsupport::WindowPlace mission = display.Window("Halvenmarch 2", 120);
        ASSERT_FALSE(mission.id.empty()) << "the mission's window did not come\n" << run.Errors();
        // Without a window manager the front end's window, which had the focus, was hidden: the
        // mission's window takes the focus itself, or its keys would go nowhere.
        EXPECT_TRUE(display.TakesFocus("Halvenmarch 2", 30)) << "the mission's window did not take the focus\n"
                                                              << run.Errors();
        // The mission's window has the focus (a desktop's window manager gives it; the mission
        // pauses while it is not the active window). A person waits for the mission to play (its
        // window comes while it still loads) and looks at it a moment before typing.
        ASSERT_TRUE(display.FocusOn("Halvenmarch 2")) << "the mission's window took no focus\n" << run.Errors();
        if (!step.text.empty()) {
          ASSERT_TRUE(testsupport::WaitUntilDrawing(display, display.Window("Halvenmarch 2"),
                                                    (dir_.path() / "mission_look.png").string()))
              << "the mission never drew\n" << run.Errors();
          ASSERT_TRUE(display.KeyInto("Halvenmarch 2", step.text)) << "no window took the keys\n" << run.Errors();
        }
        // Back in the front end, whose window is made anew (the one from before may linger).
        window = display.Window("Halvenmarch II", 120, window.id);
        ASSERT_FALSE(window.id.empty()) << "the front end did not come back\n" << run.Errors();
        break;
      }
    }
  }
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
  for (const FileAfter& f : j.files) {
    ASSERT_TRUE(fs::exists(dir_.file(f.name))) << f.name << "\n" << run.Errors();
    const std::string text = testsupport::ReadFile(dir_.file(f.name));
    EXPECT_EQ(text.rfind(f.start, 0), 0u) << f.name << ": " << text;
  }
  if (j.missionWithGameCfg) {
    const std::string cfg = testsupport::ReadFile(dir_.file("game.cfg"));
    std::string keys;
    size_t lines = 0;
    for (size_t at = 0; at < cfg.size(); ++lines) {
      const size_t end = cfg.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << "every line ends in CR LF:\n" << cfg;
      keys += cfg.substr(at, cfg.find(' ', at) - at) + ",";
      at = end + 2;
    }
    EXPECT_EQ(keys,
              "AutoHeadTracking,HiresTextures,Fog,8bitTextures,DynamicLighting,SkyDome,Rerado3D,Filter,Glow,"
              "DetailMap,FullScreen,ChipSet,Device,Mode,JoyMode,Joy_ZTwist,Joy_TurnRev,VideoCard,");
    EXPECT_EQ(lines, 18u);
    // The mission program starts with these settings (headless, a few frames) and ends well.
    const std::string err = dir_.file("mission.txt");
    const std::string command = "cd '" + dir_.path().string() +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=60 "
                                "timeout -s KILL 120 ./quarn2.fun script default 2>'" + err + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadFile(err);
  }
  if (j.after) j.after(dir_.path());
}

INSTANTIATE_TEST_SUITE_P(BothModes, RealInput, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
