// The front end's application: its options, start-up, cursor, and the mission launch with a
// stand-in mission program (and the built one) waited for through the idle ticks.
#include <strings.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DazeVezuv/gad_bitmap.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "common/audio.h"
#include "DazeVezuv/gadget_memo.h"
#include "pexal/campaign/player.h"
#include "pexal/mission_briefing.h"
#include "pexal/game_config.h"
#include "pexal/quarn_root.h"
#include "pexal/smacker.h"
#include "pexal/quarn_screen.h"
#include "pexal/front_end_fixture.h"
#include "pexal/quarn_test_app.h"
#include "platform/rerado/config.h"
#include "platform/sound/ail.h"
#include "platform/win32/clock.h"
#include "platform/win32/display.h"
#include "platform/win32/message.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// ---- Options ----

struct OptionCase {
  std::vector<std::string> args;
  int errors;
  bool sound;
  const char* path;  // null: the current directory
  const char* exe;
  bool windowed;
};

const OptionCase kOptions[] = {
    {{}, 0, true, nullptr, "quarn2.fun", false},
    {{"/NS"}, 0, false, nullptr, "quarn2.fun", false},
    {{"/nosound"}, 0, false, nullptr, "quarn2.fun", false},
    {{"/GP=C:\\games"}, 0, true, "C:\\games", "quarn2.fun", false},
    {{"/gamepath=D:\\g"}, 0, true, "D:\\g", "quarn2.fun", false},
    {{"/GP"}, 1, true, nullptr, "quarn2.fun", false},
    {{"/GE=other.fun"}, 0, true, nullptr, "other.fun", false},
    {{"/GAMEEXE"}, 1, true, nullptr, "quarn2.fun", false},
    {{"/W/NS/GE=a.fun/GP=d"}, 0, false, "d", "a.fun", true},
    {{"/GP=one", "/GP=two"}, 0, true, "two", "quarn2.fun", false},
    {{"/WINDOW", "/F"}, 0, true, nullptr, "quarn2.fun", false},
    {{"mission"}, 1, true, nullptr, "quarn2.fun", false},
    {{"/bogus"}, 1, true, nullptr, "quarn2.fun", false},
};

TEST(QuarnAppOptions, OptionsTable) {
  const std::string here = fs::current_path().string();
  for (const OptionCase& c : kOptions) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    pexaltest::QuarnTestApp app;
    EXPECT_STREQ(app.GetAppName(), "Halvenmarch II");
    EXPECT_EQ(app.GetWidth(), 800);
    EXPECT_EQ(app.GetHeight(), 600);
    std::vector<std::string> words = {"pexal.fun"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.ParseCommandLine(int(argv.size()), argv.data()), c.errors == 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.OptionErrors(), c.errors);
    EXPECT_EQ(app.IsSoundOn(), c.sound);
    EXPECT_EQ(std::string(app.GetGamePath()), c.path ? std::string(c.path) : here);
    EXPECT_STREQ(app.GetGameExe(), c.exe);
    EXPECT_EQ(app.GetStartWindowed(), c.windowed);
    app.SetSoundOn(false);
  }
}

// ---- Cursor ----

class Cursor : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    const char* gameDir = std::getenv("QUARN_GAME_DIR");
    if (!gameDir) GTEST_SKIP() << "QUARN_GAME_DIR not set";
    fs::copy_file(fs::path(gameDir) / "DefCursor.bmp", "DefCursor.bmp");
    fs::copy_file(fs::path(gameDir) / "DefCursor.bmp", "drag.bmp");
    QPKAPI::Init(10, 1);
    QPKAPI::LogCurrentDir();
    app->SetCursorVisible(true);
  }
  GadRect DirtyAfterFrame(int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    GameApp::OnMouseMove(&e);
    Frame();
    Frame();  // the second frame's dirty area is the cursor's alone
    const GFX_region* r = app->DirtyArea();
    return r ? GadRect(r->left, r->top, r->right, r->bottom) : GadRect(0, 0, 0, 0);
  }
};

TEST_F(Cursor, TheImageSitsAtTheTipOrCentredWhileDraggingAndItsSurroundIsRedrawn) {
  Root().GoToScreen(14);
  // No image: the framework's arrow, 16 pixels from the mouse.
  EXPECT_EQ(DirtyAfterFrame(100, 200), GadRect(100, 200, 116, 216));
  app->SetDefaultCursor("DefCursor.bmp");
  GadBitmap probe("DefCursor.bmp", false);
  const int w = probe.Width(), h = probe.Height();
  ASSERT_GT(w, 0);
  EXPECT_EQ(DirtyAfterFrame(100, 200), GadRect(100 - 2 - 16, 200 - 2 - 16, 100 - 2 + w + 16, 200 - 2 + h + 16));
  // Dragging without a drag image keeps the default cursor, centred.
  app->SetCursorMode(1);
  EXPECT_EQ(DirtyAfterFrame(100, 200),
            GadRect(100 - w / 2 - 16, 200 - h / 2 - 16, 100 + w / 2 + 16, 200 + h / 2 + 16));
  app->SetCursorMode(7);  // ignored
  EXPECT_EQ(app->GetCursorMode(), 1);
  app->SetDragImage("drag.bmp");
  app->SetCursorMode(0);  // back to normal: the drag image is gone
  app->SetCursorMode(1);
  EXPECT_EQ(app->GetCursorMode(), 1);
  app->SetDefaultCursor(nullptr);
  // Neither image: the arrow again, in any mode.
  EXPECT_EQ(DirtyAfterFrame(50, 60), GadRect(50, 60, 66, 76));
}

// ---- Start-up and launch, on the framework's own display ----

class FrontEnd : public pexaltest::FrontEndFixture {
 protected:
  static bool SoundRunning() {
    void* digital = nullptr;
    AIL_quick_handles(&digital);
    return digital != nullptr;
  }

  // What the debriefing the front end comes back to needs: its fonts and pictures among the
  // libraries logged at start-up, and an events file named by the player.
  static void PrepareDebriefing() {
    const char* game = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(game, nullptr);
    for (const char* name : {"fonts.qpk", "hub.qpk"})
      if (!fs::exists(name)) fs::copy_file(fs::path(game) / name, name);
    testsupport::WriteFile("events.txt", "DEBRIEFING\nENDDEBRIEFING\n");
    testsupport::WriteFile("events.inv", "EVENTSFILE=events.txt\r\n");
    ASSERT_TRUE(ThePlayer().LoadScript("./events.inv"));
  }

  void CopyStandIn(const std::string& name = "quarn2.fun") {
    fs::copy_file(STANDIN_PATH, name);
    fs::permissions(name, fs::perms::owner_all, fs::perm_options::add);
  }

  // One turn of the 40 ms idle loop.
  void IdleTick() {
    clock.Advance(40);
    GameApp::OnGameLogic();
  }

  // Idles until graphics are shown again (at most n ticks); the number of ticks taken.
  int IdleUntilShown(int n) {
    int ticks = 0;
    while (!app->IsGraphicsShown() && ticks < n) {
      IdleTick();
      ++ticks;
    }
    return ticks;
  }

  // A launch as the framework runs it: the loop has ended and graphics are suspended.
  void Launch(const char* script) {
    app->LaunchGame(script);
    EXPECT_FALSE(app->IsGraphicsShown());
    EXPECT_EQ(app->GetRoot(), nullptr);
    app->SuspendGraphics();
  }

  std::vector<std::string> Runs() {
    std::vector<std::string> lines;
    std::ifstream in(dir.file("runs.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(FrontEnd, StartUpLogsTheLibrariesStartsSoundThenTheFirstMovie) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  if (!gameDir) GTEST_SKIP() << "QUARN_GAME_DIR not set";
  testsupport::CopyGameFiles(gameDir, fs::current_path());
  testsupport::WriteFile("loose.txt", "loose");
  Start();
  // The libraries of the game directory in the order they were logged (the walk goes through
  // the library slots in order), each under the name it was logged with; then the loose files.
  std::vector<std::string> logged;
  for (QPKAPI::FileIterator it = QPKAPI::FileIterator::First(); it.GetName(false); ++it) {
    if (it.mCurLogLib < 0) continue;
    int size = 0;
    FILE* member = QPKAPI::FOPEN(it.GetName(false), &size);
    if (!member) continue;
    if (const LoggedLib* lib = QPKAPI::FindLibByHandle(member))
      if (logged.empty() || logged.back() != lib->LibName) logged.push_back(lib->LibName);
    QPKAPI::FCLOSE(member);
  }
  // Expected: every library the game directory holds (names match in any case), in the
  // front end's order.
  std::vector<std::string> expected;
  for (const char* name : {"fonts.qpk", "over.qpk", "over2.qpk", "clana.qpk", "hub.qpk", "missions.qpk", "game.qpk"})
    for (const fs::directory_entry& e : fs::directory_iterator(gameDir))
      if (strcasecmp(e.path().filename().c_str(), name) == 0) expected.push_back(name);
  EXPECT_GE(expected.size(), 3u);
  EXPECT_EQ(logged, expected);
  int size = 0;
  FILE* loose = QPKAPI::FOPEN("loose.txt", &size);
  ASSERT_NE(loose, nullptr);
  QPKAPI::FCLOSE(loose);
  // The first movie is on: the root's state 1 with the software cursor off.
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Root()->CurrentState(), 1);
  Gadget* movie = Root()->FindChild("smackerplayer");
  ASSERT_NE(movie, nullptr);
  EXPECT_FALSE(static_cast<Smacker*>(movie)->IsDone());
  EXPECT_FALSE(app->GetFlag(GameApp::F_SOFTWARE_CURSOR));
  // The sound module was started before the movie, which holds the device while it plays and
  // hands it back when it goes.
  EXPECT_TRUE(app->IsSoundOn());
  EXPECT_FALSE(SoundRunning());
  Root()->GoToScreen(14);
  Gadget::ReapDestroyed();
  EXPECT_TRUE(SoundRunning());
  app->SetSoundOn(false);
  AudioShutdown();
}

TEST_F(FrontEnd, AFailedDeviceSurveyIsShownAndStartUpGoesOn) {
  platform::rerado::FailNextCall(platform::rerado::ReradoCall::Enumerate, DDERR_GENERIC);
  ::testing::internal::CaptureStderr();
  Start({"/NS"});
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Rerado3d device.\nGeneric failure.\n"), std::string::npos) << shown;
  EXPECT_EQ(Root()->CurrentState(), 1);
}

TEST_F(FrontEnd, TheMultiplayerMarkerIsWrittenAndTheFrontEndQuits) {
  Start({"/NS"});
  app->WriteMpGo();
  EXPECT_EQ(testsupport::ReadFile("mp.go"), "yes\r\n");
  EXPECT_TRUE(app->GetFlag(GameApp::F_QUIT));
  EXPECT_FALSE(app->IsGraphicsShown());
  app->SuspendGraphics();
}

TEST_F(FrontEnd, WithoutSoundNothingIsStarted) {
  Start({"/NS"});
  EXPECT_FALSE(app->IsSoundOn());
  EXPECT_FALSE(SoundRunning());
  EXPECT_EQ(Root()->CurrentState(), 1);
}

struct CfgCase {
  const char* name;
  const char* cfg;  // null: no game.cfg
  const char* arguments;
};

const CfgCase kCfg[] = {
    {"no file", nullptr, "script m1.cfg"},
    {"RERADO3D 0", "RERADO3D 0\nFULLSCREEN 1\n", "script m1.cfg GLIDE"},
    {"FULLSCREEN 0", "FULLSCREEN 0\r\nRERADO3D 1\r\n", "script m1.cfg WINDOW"},
    {"both", "rerado3d 0\nOther 0\nfullscreen 0\n", "script m1.cfg GLIDE WINDOW"},
    {"both, in the file's order", "FULLSCREEN 0\nRERADO3D 0\n", "script m1.cfg WINDOW GLIDE"},
    {"keys without values", "RERADO3D\nFULLSCREEN \n\n", "script m1.cfg"},
    {"leading digits", "RERADO3D 0x1\nFULLSCREEN 10abc\n", "script m1.cfg GLIDE"},
    {"tabs and words", "\tRERADO3D\tno\n", "script m1.cfg GLIDE"},
};

TEST_F(FrontEnd, GameCfgTable) {
  CopyStandIn();
  fs::create_directory("work");
  Start({"/NS", "/GP=work"});
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  // game.cfg as the options screen writes it: "FullScreen 1" always, Rerado3D from the device.
  GameConfig glide;
  glide.rerado3D = false;
  const std::string written = GameCfgText(GameConfig()), writtenGlide = GameCfgText(glide);
  std::vector<CfgCase> cases(std::begin(kCfg), std::end(kCfg));
  cases.push_back({"written by the options", written.c_str(), "script m1.cfg"});
  cases.push_back({"written by the options for Glide", writtenGlide.c_str(), "script m1.cfg GLIDE"});
  for (const CfgCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("game.cfg");
    if (c.cfg) testsupport::WriteFile("game.cfg", c.cfg);
    fs::remove(dir.file("runs.log"));
    ::testing::internal::CaptureStderr();
    Launch("m1.cfg");
    const std::string debug = ::testing::internal::GetCapturedStderr();
    WaitForExit();
    EXPECT_EQ(IdleUntilShown(10), 3);
    app->ResumeGraphics();
    // The command line as written, with no trailing blank, and as the program received it.
    EXPECT_NE(debug.find("Working Directory: work\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(std::string("CmdLine : \"quarn2.fun\" ") + c.arguments + "\n"), std::string::npos) << debug;
    std::string received = c.arguments;
    for (char& ch : received)
      if (ch == ' ') ch = '|';
    EXPECT_EQ(Runs(), std::vector<std::string>{"game " + received + " @" + dir.file("work")});
  }
  unsetenv("QUARN_DEBUG_OUTPUT");
}

// Whatever the script's name holds, the mission program receives it as one argument after
// "script": blanks add no arguments ("host" and "port" would steer the program), quotes and
// backslashes come through as they are.
TEST_F(FrontEnd, TheScriptNameIsOneArgument) {
  CopyStandIn();
  Start({"/NS"});
  for (const char* script : {"x.vkx host H port P", "tab\there", "", "a\"b", "say \"hi\\\" there\\", "dir\\",
                             "dir\\ x\\\\", "C:\\games\\m.vkx"}) {
    SCOPED_TRACE(script);
    fs::remove(dir.file("runs.log"));
    Launch(script);
    WaitForExit();
    EXPECT_EQ(IdleUntilShown(10), 3);
    app->ResumeGraphics();
    EXPECT_EQ(Runs(), std::vector<std::string>{"game script|" + std::string(script) + " @" + dir.path().string()});
  }
}

TEST_F(FrontEnd, AQuickMissionIsNoticedOnTheThirdIdleTickAndTheDebriefingFollows) {
  CopyStandIn();
  PrepareDebriefing();
  Start();
  EXPECT_TRUE(app->IsSoundOn());
  Root()->GoToScreen(14);  // no movie holds the sound device
  Gadget::ReapDestroyed();
  ASSERT_TRUE(SoundRunning());
  const int rootsBefore = app->rootsMade;
  app->SetResumeScreen(19);
  Launch("quick.cfg");
  EXPECT_FALSE(app->IsSoundOn()) << "released while the mission runs";
  EXPECT_FALSE(SoundRunning());
  EXPECT_EQ(app->GetLaunchDelay(), 2);
  WaitForExit();
  IdleTick();
  IdleTick();
  EXPECT_FALSE(app->IsGraphicsShown()) << "the first two idle ticks are swallowed";
  EXPECT_EQ(app->GetLaunchDelay(), 0);
  EXPECT_TRUE(Gadget::HasDestroyed()) << "the old screens are deleted from the third tick on";
  IdleTick();
  EXPECT_TRUE(app->IsGraphicsShown());
  EXPECT_FALSE(Gadget::HasDestroyed());
  EXPECT_FALSE(app->IsGameRunning());
  app->ResumeGraphics();
  // A new root, at the debriefing, with no previous state; sound and cursor are back.
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(app->rootsMade, rootsBefore + 1);
  EXPECT_EQ(Root()->CurrentState(), 19);
  EXPECT_EQ(Root()->PreviousState(), 0);
  ASSERT_NE(Root()->FindChild("missiondebriefing"), nullptr);
  EXPECT_TRUE(app->IsSoundOn());
  EXPECT_TRUE(SoundRunning());
  EXPECT_EQ(Runs(), std::vector<std::string>{"game script|quick.cfg @" + dir.path().string()});
  app->SetSoundOn(false);
  AudioShutdown();
}

TEST_F(FrontEnd, AMissionStillRunningKeepsTheFrontEndWaitingAndSoundOffStaysOff) {
  CopyStandIn();
  PrepareDebriefing();
  testsupport::WriteFile(dir.file("game.plan"), "stay\n");
  Start({"/NS"});
  app->SetResumeScreen(19);
  Launch("long.cfg");
  for (int i = 0; i < 10; ++i) IdleTick();
  EXPECT_FALSE(app->IsGraphicsShown());
  EXPECT_TRUE(app->IsGameRunning());
  testsupport::WriteFile(dir.file("release"), "");
  WaitForExit();
  EXPECT_EQ(IdleUntilShown(5), 1);
  app->ResumeGraphics();
  EXPECT_EQ(Root()->CurrentState(), 19);
  EXPECT_FALSE(app->IsSoundOn());
  EXPECT_FALSE(SoundRunning());
}

TEST_F(FrontEnd, AMissingMissionProgramIsFatal) {
  Start({"/NS", "/GE=missing.fun"});
  EXPECT_EXIT(app->LaunchGame("m.cfg"), ::testing::ExitedWithCode(1), " Unable to find missing.fun");
  EXPECT_TRUE(app->IsGraphicsShown()) << "nothing was released";
}

// The built mission program, run in a copy of the game directory with the demo mission.
TEST_F(FrontEnd, TheBuiltMissionProgramIsWaitedForTheSameWay) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  if (!gameDir) GTEST_SKIP() << "QUARN_GAME_DIR not set";
  testsupport::CopyGameFiles(gameDir, fs::current_path());
  fs::remove("GamesOut.cfg");
  testsupport::WriteFile("game.cfg", "FULLSCREEN 0\n");
  PrepareDebriefing();
  Start({"/NS"});
  app->SetResumeScreen(19);
  setenv("QUARN_MAX_FRAMES", "20", 1);
  Launch("default");
  unsetenv("QUARN_MAX_FRAMES");
  WaitForExit();
  EXPECT_EQ(IdleUntilShown(10), 3);
  app->ResumeGraphics();
  EXPECT_EQ(Root()->CurrentState(), 19);
  EXPECT_TRUE(fs::exists("GamesOut.cfg")) << "the mission program ended normally and left its result";
}

}  // namespace

namespace {

// The hub's launch buttons: the mission's inventory script is read from its library, the start
// file is written into the game path and the old result removed, and the mission program sees
// the script; after it the front end comes back at the debriefing.
TEST_F(FrontEnd, TheHubLaunchesTheMissionWithItsStartFile) {
  const char* game = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(game, nullptr);
  for (const char* name : {"Modules.dat", "names.txt", "TERALL50.QPK", "TERALL51.QPK", "fonts.qpk", "hub.qpk"})
    fs::copy_file(fs::path(game) / name, name);
  CopyStandIn();
  Start({"/NS"});
  for (int mission : {50, 51}) {
    SCOPED_TRACE(mission);
    const std::string number = std::to_string(mission);
    ThePlayer().SetClan(Player::CLAN_NONE);
    ThePlayer().SetClan(Player::CLAN_TERALL);
    fs::remove(dir.file("runs.log"));
    testsupport::WriteFile("GamesOut.cfg", "PRIMARY_END_GAME=1\r\nEND_GAMESOUT.CFG\r\n");
    Root()->GoToScreen(QuarnRoot::kMissionControl);
    Gadget* hub = Root()->FindChild("MissionControl");
    ASSERT_NE(hub, nullptr);
    ClickMemo click(hub->FindChild(mission == 50 ? "launch1" : "launch2"), 1);
    hub->HandleMemo(&click);
    EXPECT_FALSE(app->IsGraphicsShown());
    app->SuspendGraphics();
    const std::string start = testsupport::ReadFile("terall" + number + ".cfg");
    EXPECT_NE(start.find("POD_SLOT_BEGIN\r\nPILOT=Player,"), std::string::npos) << start;
    EXPECT_NE(start.find("RAVEN_BEGIN\r\n"), std::string::npos) << start;
    EXPECT_NE(start.find("TANKS=1\r\n"), std::string::npos) << start;
    EXPECT_FALSE(fs::exists("GamesOut.cfg"));
    EXPECT_EQ(ThePlayer().GetPrimaryEndGame(), -1);
    WaitForExit();
    EXPECT_EQ(IdleUntilShown(10), 3);
    app->ResumeGraphics();
    EXPECT_EQ(Root()->CurrentState(), QuarnRoot::kDebriefing);
    EXPECT_EQ(Runs(), std::vector<std::string>{"game script|terall" + number + ".vkx @" + dir.path().string()});
  }
}

// The briefing's launch: the demo briefing of mission 50 plays a moment, then launch writes the
// start file, the mission program is started with the script and waited for, and the
// debriefing follows.
TEST_F(FrontEnd, TheBriefingLaunchesTheMission) {
  const char* game = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(game, nullptr);
  for (const char* name : {"Modules.dat", "names.txt", "TERALL50.QPK", "TERALL51.QPK", "fonts.qpk", "hub.qpk"})
    fs::copy_file(fs::path(game) / name, name);
  CopyStandIn();
  Start({"/NS"});
  ThePlayer().SetClan(Player::CLAN_NONE);
  ThePlayer().SetClan(Player::CLAN_TERALL);
  Root()->GoToScreen(QuarnRoot::kMissionControl);
  Gadget* hub = Root()->FindChild("MissionControl");
  ASSERT_NE(hub, nullptr);
  ClickMemo brief(hub->FindChild("briefing1"), 1);
  hub->HandleMemo(&brief);
  Gadget::ReapDestroyed();
  auto* briefing = static_cast<MissionBriefing*>(Root()->FindChild("missionbriefing"));
  ASSERT_NE(briefing, nullptr);
  for (int i = 0; i < 20; ++i) {
    clock.Advance(50);
    GameApp::OnGameLogic();
  }
  EXPECT_EQ(briefing->GetTransportState(), MissionBriefing::kPlaying);
  EXPECT_NE(briefing->FindSymbol("lead"), nullptr) << "the demo show runs";
  ClickMemo launch(briefing->FindChild("launch"), 1);
  briefing->HandleMemo(&launch);
  EXPECT_FALSE(app->IsGraphicsShown());
  EXPECT_EQ(app->GetResumeScreen(), QuarnRoot::kDebriefing);
  app->SuspendGraphics();
  const std::string start = testsupport::ReadFile("terall50.cfg");
  EXPECT_NE(start.find("POD_SLOT_BEGIN\r\nPILOT=Player,"), std::string::npos) << start;
  WaitForExit();
  EXPECT_EQ(IdleUntilShown(10), 3);
  app->ResumeGraphics();
  EXPECT_EQ(Root()->CurrentState(), QuarnRoot::kDebriefing);
  EXPECT_EQ(Runs(), std::vector<std::string>{"game script|terall50.vkx @" + dir.path().string()});
}

}  // namespace
