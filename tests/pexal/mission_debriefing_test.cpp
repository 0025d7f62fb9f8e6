// The mission debriefing over the global player: the result and the events file's debriefing
// blocks on the fake clock with a recording narration sound, the transport and its lamps, the
// salvage taken or left, the performance block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/static_bitmap.h"
#include "DazeVezuv/static_text_gadget.h"
#include "common/audio.h"
#include "pexal/campaign/player.h"
#include "pexal/line_reader.h"
#include "pexal/quarn_screen.h"
#include "pexal/screens/mission_debriefing.h"
#include "pexal/screens/narration_sound.h"
#include "pexal/screens/perf_line.h"
#include "platform/sound/ail.h"
#include "platform/win32/systime.h"
#include "qpkapilib/qpkapi.h"

namespace {

namespace fs = std::filesystem;

// Answers like the sound module on the test's clock: a sample of `length` ms plays from its start
// position to its end (the end itself still counts as playing); every call is recorded.
class RecordingSound : public NarrationSound {
 public:
  SoundHandle Play(const char* name, int, int, int, int msPosition) override {
    plays.push_back(std::string(name) + "@" + std::to_string(msPosition));
    current = ++lastHandle;
    startedAt = timeGetTime();
    from = msPosition;
    stopped = false;
    return current;
  }
  int32_t Stop(SoundHandle handle) override {
    ++stops;
    if (handle == current) stopped = true;
    return 0;
  }
  bool IsPlaying(SoundHandle handle) override {
    return handle != 0 && handle == current && !stopped && int(timeGetTime() - startedAt) <= length - from;
  }
  int32_t Length(SoundHandle) override { return length; }

  std::vector<std::string> plays;
  int stops = 0;
  int length = 10000;

 private:
  SoundHandle lastHandle = 0, current = 0;
  uint32_t startedAt = 0;
  int from = 0;
  bool stopped = false;
};

const char kEvents[] =
    "; debriefing blocks 0 to 4\n"
    "DEBRIEFING\n"
    "WIN n0.wav\nPAGE 0:00 FOR 0:02\n\"win page 0\"\nPAGE 0:02 FOR 0:03\n\"win page 1\"\nEND\n"
    "LOSE n1.wav\nPAGE 0:00 FOR 0:04\n\"loss page 0\"\nEND\n"
    "S0 n2.wav\nPAGE 0:00 FOR 0:01\n\"secondary 2\"\nEND\n"
    "S1 n3.wav\nPAGE 0:00 FOR 0:01\n\"secondary 3\"\nEND\n"
    "S2 n4.wav\nPAGE 0:00 FOR 0:01\n\"secondary 4\"\nPAGE 0:01 FOR 0:01\n\"secondary 4 page 1\"\nEND\n"
    "ENDDEBRIEFING\n";

class Debriefing : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    const char* game = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(game, nullptr);
    for (const char* name : {"Modules.dat", "names.txt"}) fs::copy_file(fs::path(game) / name, name);
    testsupport::WriteFile("events.txt", kEvents);
    testsupport::WriteFile("empty.txt", "DEBRIEFING\nENDDEBRIEFING\n");
    for (int i = 0; i < 5; ++i) testsupport::WriteFile("n" + std::to_string(i) + ".wav", "RIFF");
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
    Player& player = ThePlayer();
    player.SetGamePath("");
    player.Salvage().Clear();
    UseEvents("events.txt");
    SetNarrationSound(&sound);
    app->SetSoundOn(true);
  }
  void TearDown() override {
    SetNarrationSound(nullptr);
    QuarnScreen::TearDown();
  }

  static void UseEvents(const char* file) {
    testsupport::WriteFile("events.inv", std::string("EVENTSFILE=") + file + "\r\n");
    ASSERT_TRUE(ThePlayer().LoadScript("./events.inv"));
  }
  // The result file as the mission program writes it, with extra lines before its end.
  static void Result(int primary, unsigned secondary, const std::string& more = "") {
    testsupport::WriteFile("GamesOut.cfg", "PRIMARY_END_GAME=" + std::to_string(primary) + "\r\nSECONDARY_END_GAME=" +
                                               std::to_string(secondary) + "\r\n" + more + "END_GAMESOUT.CFG\r\n");
  }
  MissionDebriefing* Open() {
    Root().GoToScreen(QuarnRoot::kDebriefing);
    auto* screen = static_cast<MissionDebriefing*>(Root().FindChild("missiondebriefing"));
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  void Close() {
    Root().GoToScreen(14);
    Gadget::ReapDestroyed();
  }
  void Step(MissionDebriefing* s, uint32_t ms) {
    clock.Advance(ms);
    s->Tick(ms);
  }
  static std::string Text(MissionDebriefing* s) {
    const char* text = static_cast<StaticTextGadget*>(s->FindChild("debriefingtext"))->GetText();
    return text ? text : "";
  }
  static void Click(MissionDebriefing* s, const char* name) {
    ClickMemo memo(s->FindChild(name), 1);
    EXPECT_EQ(s->HandleMemo(&memo), 0);
  }
  static bool Lit(MissionDebriefing* s, const char* lamp) { return s->FindChild(lamp)->IsShown(); }
  // Steps in ms until the replay has no page left (at most a minute); the texts seen in order.
  std::vector<std::string> PlayToEnd(MissionDebriefing* s, uint32_t ms = 50) {
    std::vector<std::string> seen{Text(s)};
    for (int i = 0; i < 60000 / int(ms) && s->GetCurrentPage(); ++i) {
      Step(s, ms);
      if (Text(s) != seen.back()) seen.push_back(Text(s));
    }
    EXPECT_EQ(s->GetCurrentPage(), nullptr) << "the replay ended";
    return seen;
  }

  RecordingSound sound;
};

TEST_F(Debriefing, PrimaryResultPicksTheHeaderAndTheBlock) {
  MissionDebriefing::ForgetPlayingReport();
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  const struct {
    int primary;
    bool success;
    const char* text;
  } cases[] = {{1, true, "Mission Successful\n\nwin page 0"},
               {0, false, "Mission Failure\n\nloss page 0"},
               {2, false, "Mission Failure\n\nloss page 0"},
               {-1, false, "Mission Failure\n\nloss page 0"},
               {-1, false, "Mission Failure\n\nloss page 0"},
               {7, false, "Mission Failure\n\nloss page 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.primary);
    Result(c.primary, 0);
    MissionDebriefing* s = Open();
    EXPECT_EQ(s->IsSuccess(), c.success);
    EXPECT_EQ(Text(s), c.text);
    EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_NONE);
    Close();
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  unsetenv("QUARN_DEBUG_OUTPUT");
  const std::string line = "If you got this message, it's a really bad thing.  Got GAME_STATE_PLAYING back from "
                           "GetGameEndState().\n";
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.rfind("mission_debriefing.cpp(", first), std::string::npos) << "source file and line: " << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once per run";
}

TEST_F(Debriefing, SecondaryBitsPlayTheirBlocksInOrderAfterTheMainBlock) {
  Result(1, 5);
  MissionDebriefing* s = Open();
  const std::vector<std::string> texts = PlayToEnd(s);
  EXPECT_EQ(texts, (std::vector<std::string>{"Mission Successful\n\nwin page 0", "win page 1", "secondary 2",
                                              "secondary 4", "secondary 4 page 1"}));
  EXPECT_EQ(sound.plays, (std::vector<std::string>{"n0.wav@0", "n2.wav@0", "n4.wav@0"}));
  Close();

  sound.plays.clear();
  Result(1, 0);
  s = Open();
  EXPECT_EQ(PlayToEnd(s), (std::vector<std::string>{"Mission Successful\n\nwin page 0", "win page 1"}));
  EXPECT_EQ(sound.plays, std::vector<std::string>{"n0.wav@0"});
  // Nothing more happens; the last text stays.
  Step(s, 20000);
  EXPECT_EQ(Text(s), "win page 1");
}

TEST_F(Debriefing, AOnePageBlockEndsAtItsStartPlusItsDuration) {
  Result(0, 0);
  MissionDebriefing* s = Open();
  Step(s, 16);  // settles at once: playing, page clock 16
  ASSERT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_PLAYING);
  uint32_t before = 0;
  while (s->GetCurrentPage()) {
    before = s->GetPageClock();
    Step(s, 7);
  }
  EXPECT_GE(before, 4000u);
  EXPECT_LT(before, 4007u);
  EXPECT_EQ(Text(s), "Mission Failure\n\nloss page 0");
}

TEST_F(Debriefing, PauseAndPlayResumeWhereTheNarrationWasHeard) {
  Result(1, 0);
  MissionDebriefing* s = Open();
  Step(s, 20);
  ASSERT_EQ(sound.plays, std::vector<std::string>{"n0.wav@0"});
  for (int i = 0; i < 30; ++i) Step(s, 100);  // 3 s of the 10 s narration
  Click(s, "stop");
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_PAUSED);
  EXPECT_EQ(s->GetNarrationPlayed(), 3000);
  const uint32_t pageClock = s->GetPageClock();
  Step(s, 500);
  EXPECT_EQ(s->GetPageClock(), pageClock) << "the pages stand still while paused";
  Click(s, "play");
  EXPECT_EQ(sound.plays.back(), "n0.wav@3000");
  // Play while it plays: from the last pause again, the time heard since not counted.
  Step(s, 2000);
  Click(s, "play");
  EXPECT_EQ(sound.plays.back(), "n0.wav@3000");
  EXPECT_EQ(s->GetNarrationPlayed(), 3000);
  // Run out without a pause, then play: from the last pause again.
  Step(s, 8000);
  Click(s, "play");
  EXPECT_EQ(sound.plays.back(), "n0.wav@3000");
  // Paused exactly at the end: play plays nothing.
  Step(s, 7000);
  Click(s, "load");
  EXPECT_EQ(s->GetNarrationPlayed(), 10000);
  const size_t plays = sound.plays.size();
  Click(s, "play");
  EXPECT_EQ(sound.plays.size(), plays);
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_PLAYING);
  // Save pauses too, and leaves the screen where it is.
  Click(s, "save");
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_PAUSED);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kDebriefing);
}

TEST_F(Debriefing, NeverPausedNarrationPlaysFromTheStartAgain) {
  Result(1, 0);
  MissionDebriefing* s = Open();
  Step(s, 20);
  Step(s, 2000);
  Click(s, "play");
  EXPECT_EQ(sound.plays, (std::vector<std::string>{"n0.wav@0", "n0.wav@0"}));
  EXPECT_EQ(sound.stops, 1) << "the playing narration was stopped first";
}

TEST_F(Debriefing, RewindShowsItsLampForHalfASecondThenThePlayLampBlinks) {
  Result(1, 5);
  MissionDebriefing* s = Open();
  Step(s, 20);
  EXPECT_TRUE(Lit(s, "ledplay"));
  for (int i = 0; i < 25; ++i) Step(s, 100);  // into page 1
  ASSERT_EQ(Text(s), "win page 1");
  Click(s, "beg");
  EXPECT_EQ(Text(s), "Mission Successful\n\nwin page 0");
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_REWINDING);
  EXPECT_EQ(sound.plays.back(), "n0.wav@0");
  EXPECT_TRUE(Lit(s, "ledbeg"));
  EXPECT_FALSE(Lit(s, "ledplay"));
  Step(s, 499);
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_REWINDING);
  EXPECT_EQ(s->GetPageClock(), 0u) << "the page clock stands while rewinding";
  Step(s, 1);
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_PLAYING);
  EXPECT_FALSE(Lit(s, "ledbeg"));
  EXPECT_TRUE(Lit(s, "ledplay"));
  // Lit for more than 666 ms, dark for more than 333, in 1 ms steps.
  std::vector<int> changes;
  bool lit = true;
  for (int ms = 1; ms <= 2100; ++ms) {
    Step(s, 1);
    if (Lit(s, "ledplay") != lit) {
      lit = !lit;
      changes.push_back(ms);
    }
  }
  EXPECT_EQ(changes, (std::vector<int>{666, 1000, 1667, 2001}));
  // A pause lights its own lamp alone.
  Click(s, "stop");
  EXPECT_TRUE(Lit(s, "ledstop"));
  EXPECT_FALSE(Lit(s, "ledplay"));
  EXPECT_FALSE(Lit(s, "ledbeg"));
}

TEST_F(Debriefing, SlowFramesKeepTheReplayFromStarting) {
  Result(1, 0);
  MissionDebriefing* s = Open();
  for (int i = 0; i < 8; ++i) Step(s, 300);
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_NONE);
  EXPECT_TRUE(sound.plays.empty());
  Step(s, 299);  // the mean of the last five falls below 300
  EXPECT_EQ(s->GetReplayState(), MissionDebriefing::REPLAY_PLAYING);
  EXPECT_EQ(sound.plays, std::vector<std::string>{"n0.wav@0"});
}

TEST_F(Debriefing, SoundOffPlaysNothingButThePagesStillTurn) {
  app->SetSoundOn(false);
  Result(1, 0);
  MissionDebriefing* s = Open();
  EXPECT_EQ(PlayToEnd(s), (std::vector<std::string>{"Mission Successful\n\nwin page 0", "win page 1"}));
  Click(s, "stop");
  Click(s, "play");
  EXPECT_TRUE(sound.plays.empty());
  EXPECT_EQ(sound.stops, 0);
}

TEST_F(Debriefing, MissingBlocksSayWhichConditionHasNoData) {
  UseEvents("empty.txt");
  for (int primary : {1, 0}) {
    Result(primary, 1);
    MissionDebriefing* s = Open();
    EXPECT_EQ(Text(s), primary ? "Mission Successful\n\nNo debriefing data for the Winning condition.\n"
                               : "Mission Failure\n\nNo debriefing data for the Losing condition.\n");
    Step(s, 20);
    Step(s, 5000);
    Click(s, "beg");
    Step(s, 600);
    EXPECT_EQ(Text(s), primary ? "Mission Successful\n\nNo debriefing data for the Winning condition.\n"
                               : "Mission Failure\n\nNo debriefing data for the Losing condition.\n");
    EXPECT_TRUE(sound.plays.empty());
    Close();
  }
}

TEST_F(Debriefing, AnUnreadableEventsFileIsFatal) {
  UseEvents("missing.txt");
  Result(1, 0);
  EXPECT_EXIT(Open(), ::testing::ExitedWithCode(1), "Couldn't open Events file|Error reading MapEvents file!");
}

// Salvage in the result: replay leaves it in the salvage (where the next result adds to it),
// exit moves it into storage; the screen never leaves the list on a dead list box.
// Replay puts the forces back as they were at the launch: the salvage of the mission played goes
// and the next result brings its own; exit stores the salvage.
TEST_F(Debriefing, ReplayPutsTheLaunchsForcesBackAndExitStoresTheSalvage) {
  const std::string salvage = "ADD_SALVAGE_BEGIN\r\nM_PULSE,2\r\nADD_SALVAGE_END\r\n";
  Player& player = ThePlayer();
  auto stock = [](ModuleList& list, const char* etype) {
    int n = 0;
    for (int i = 0; i < list.Count(); ++i)
      if (std::string(list.GetAt(i)->GetEType()) == etype) n += list.GetAt(i)->GetQuantity();
    return n;
  };
  player.SetMoney(1234);
  player.KeepLaunchState();  // as the launch does
  Result(1, 0, salvage);
  MissionDebriefing* s = Open();
  const int once = stock(player.Salvage(), "M_PULSE");
  ASSERT_GT(once, 0);
  auto* box = static_cast<ListBox*>(s->FindChild("salvage"));
  EXPECT_EQ(player.Salvage().GetContainer(), box);
  EXPECT_EQ(box->GetCount(), player.Salvage().Count());
  EXPECT_EQ(player.Salvage().GetItemWidth(), box->GetClientWidth());
  const int stored = stock(player.Storage(), "M_PULSE");
  player.SetMoney(99);
  Click(s, "replay");
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kBriefing);
  EXPECT_EQ(player.Salvage().GetContainer(), nullptr);
  EXPECT_EQ(player.Salvage().Count(), 0);
  EXPECT_EQ(stock(player.Storage(), "M_PULSE"), stored);
  EXPECT_EQ(player.GetMoney(), 1234);
  Gadget::ReapDestroyed();

  s = Open();
  EXPECT_EQ(stock(player.Salvage(), "M_PULSE"), once) << "only the replayed mission's salvage";
  Click(s, "exit");
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);
  EXPECT_EQ(player.Salvage().Count(), 0);
  EXPECT_EQ(stock(player.Storage(), "M_PULSE"), stored + once);
  Gadget::ReapDestroyed();

  // Leaving by any other road withdraws the list from the dead box.
  Result(1, 0, salvage);
  Open();
  EXPECT_NE(player.Salvage().GetContainer(), nullptr);
  Close();
  EXPECT_EQ(player.Salvage().GetContainer(), nullptr);
  player.Salvage().Clear();
}

TEST_F(Debriefing, PerformanceValuesFillTheTable) {
  Result(1, 0,
         "PERF_START\r\n"
         "NO_DESTROYED_QUARNPODS_PLAYER 3\r\n"
         "no_destroyed_quarnpods_squad=7\r\n"
         "Pct_Hit_By_Player 45\r\n"
         "damage_taken_by_squad\r\n"
         "some_other_key 99\r\n"
         "\r\n"
         "shots_fired_by_squad 120 extra\r\n"
         "PERF_END\r\n"
         "damage_taken_by_player 5\r\n");
  MissionDebriefing* s = Open();
  const PerfValues& v = s->GetPerfValues();
  EXPECT_EQ(v.player[0], "3");
  EXPECT_EQ(v.squad[0], "7");
  EXPECT_EQ(v.player[6], "45");
  EXPECT_EQ(v.squad[5], "120");
  EXPECT_EQ(v.squad[8], "") << "a key without a value";
  EXPECT_EQ(v.player[8], "") << "after PERF_END";
  auto* table = static_cast<ListBox*>(s->FindChild("performance"));
  ASSERT_EQ(table->GetCount(), 10);
  auto cell = [&](int row, size_t column) {
    auto* line = static_cast<PerfLine*>(table->GetItem(row));
    const char* text = line->GetCell(column)->label->GetText();
    return std::string(text ? text : "");
  };
  EXPECT_STREQ(table->GetItem(0)->GetName(), "head");
  EXPECT_EQ(cell(0, 1), "You");
  EXPECT_EQ(cell(0, 2), "Squad");
  const char* labels[] = {"QuarnPods Destroyed:", "Tanks Destroyed:", "Base Defences Destroyed:", "Towers Destroyed:",
                          "Towers Dropped:",      "Shots Fired:",     "% Hit:",                   "Damage Inflicted:",
                          "Damage Taken:"};
  for (int row = 0; row < 9; ++row) {
    EXPECT_STREQ(table->GetItem(row + 1)->GetName(), "testline");
    EXPECT_EQ(cell(row + 1, 0), labels[row]);
    EXPECT_EQ(cell(row + 1, 1), v.player[size_t(row)]);
    EXPECT_EQ(cell(row + 1, 2), v.squad[size_t(row)]);
    EXPECT_EQ(table->GetItem(row + 1)->Width(), table->GetClientWidth());
  }
  Close();

  // No result file at all: the table is there with empty values.
  fs::remove("GamesOut.cfg");
  s = Open();
  for (int row = 0; row < 9; ++row) EXPECT_TRUE(s->GetPerfValues().player[size_t(row)].empty());
  EXPECT_EQ(static_cast<ListBox*>(s->FindChild("performance"))->GetCount(), 10);
}

// The narration through the sound module itself (SDL's dummy driver, mixed by hand): the demo
// mission's win narration from its library plays from the start, a pause stops it, and play
// starts it again at the position heard.
TEST_F(Debriefing, TheNarrationPlaysThroughTheSoundModule) {
  const char* game = std::getenv("QUARN_GAME_DIR");
  ASSERT_GE(QPKAPI::LogLib((std::string(game) + "/TERALL50.QPK").c_str()), 0);
  UseEvents("terallbr50.txt");
  SetNarrationSound(nullptr);
  platform::sound::SetManualMixing(true);
  SetAudioConfig(true, false, 22050, 16, 2);
  ASSERT_TRUE(AudioStartup(true, false, true));
  Result(1, 0);
  MissionDebriefing* s = Open();
  Step(s, 20);
  auto playing = [] {
    SoundHandle found = 0;
    for (SoundHandle h : PlayingHandles)
      if (IsSoundPlaying(h)) found = h;
    return found;
  };
  const SoundHandle first = playing();
  ASSERT_NE(first, 0);
  EXPECT_EQ(GetSoundLength(first), 6000) << "db50win.wav";
  Step(s, 1500);
  Click(s, "stop");
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(s->GetNarrationPlayed(), 1500);
  Click(s, "play");
  const SoundHandle again = playing();
  ASSERT_NE(again, 0);
  EXPECT_NEAR(GetSoundPosition(again), 1500, 20);
  Close();
  AudioShutdown();
  platform::sound::SetManualMixing(false);
}

// Class names: the screen and the table row answer their own name and their bases' by
// pointer; an equal string in another array is a match only at the gadget level.
TEST_F(Debriefing, ClassNames) {
  Result(1, 0);
  MissionDebriefing* s = Open();
  const char copied[] = "MissionDebriefing";
  const char gadget[] = "Gadget";
  EXPECT_STREQ(s->GetClassName(), "MissionDebriefing");
  EXPECT_TRUE(s->IsA(MissionDebriefing::ClassName()));
  EXPECT_TRUE(s->IsA(StaticBitmap::ClassName()));
  EXPECT_FALSE(s->IsA(copied));
  EXPECT_TRUE(s->IsA(gadget));
  auto* row = static_cast<ListBox*>(s->FindChild("performance"))->GetItem(1);
  const char perfLine[] = "PerfLine";
  EXPECT_STREQ(row->GetClassName(), "PerfLine");
  EXPECT_TRUE(row->IsA(PerfLine::ClassName()));
  EXPECT_FALSE(row->IsA(perfLine));
  EXPECT_FALSE(row->IsA(MissionDebriefing::ClassName()));
}

// The block reader alone: every key of the table, lines cut at 127 characters.
TEST(PerfBlock, EveryKeyLandsInItsCell) {
  testsupport::TempDir dir(true);
  const char* keys[] = {"no_destroyed_quarnpods_player", "no_destroyed_tanks_player", "no_destroyed_base_defences_player",
                        "no_destroyed_towers_player", "no_destroyed_quarnpods_squad", "no_destroyed_tanks_squad",
                        "no_destroyed_base_defences_squad", "no_destroyed_towers_squad", "shots_fired_by_player",
                        "shots_fired_by_squad", "pct_hit_by_player", "pct_hit_by_squad",
                        "no_of_towers_dropped_by_player", "no_of_towers_dropped_by_squad", "damage_inflicted_by_player",
                        "damage_inflicted_by_squad", "damage_taken_by_player", "damage_taken_by_squad"};
  const int rows[] = {0, 1, 2, 3, 0, 1, 2, 3, 5, 5, 6, 6, 4, 4, 7, 7, 8, 8};
  std::string text = "ignored 1\nperf_start\n";
  for (int i = 0; i < 18; ++i) text += std::string(keys[i]) + " " + std::to_string(100 + i) + "\n";
  text += std::string(200, 'x') + " 5\n";  // comes in pieces, none a key
  text += "PERF_END\n";
  testsupport::WriteFile("perf.txt", text);
  LineReader reader("./perf.txt");
  PerfValues v;
  ReadPerfBlock(reader, &v);
  for (int i = 0; i < 18; ++i) {
    const bool squad = std::string(keys[i]).find("squad") != std::string::npos;
    EXPECT_EQ((squad ? v.squad : v.player)[size_t(rows[i])], std::to_string(100 + i)) << keys[i];
  }
}

}  // namespace
