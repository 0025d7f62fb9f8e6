// The mission briefing screen through the harness, on the injected clock and with the sound
// system mixed by hand: the automatic start, the transport and its lamps, the narration paused
// and resumed, the replay after the end, the events and their commands, and a saved frame
// against a stored reference.
#include "pexal/mission_briefing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/paging_text_gadget.h"
#include "common/audio.h"
#include "pexal/briefing_fixture.h"
#include "pexal/campaign/player.h"
#include "pexal/map_events.h"
#include "pexal/miss_brief_desc.h"
#include "pexal/symbol.h"
#include "pexal/symbol_container.h"
#include "pexal/zoom_pan_bitmap.h"
#include "platform/sound/ail.h"
#include "platform/win32/present.h"

namespace fs = std::filesystem;

namespace {

// Two events at 0:00 (run on successive ticks), a path, a page turn and a zoom onto a symbol.
constexpr const char* kEvents =
    "SOUNDFILE narr.wav\n"
    "MAPFILE tmap.bmp\n"
    "BRIEFINGTEXT\n\"Page one\"\nENDTEXT\n"
    "BRIEFINGTEXT\n\"Page two\"\nENDTEXT\n"
    "NEWPATH p\n300 200\nENDPATH\n"
    "EVENT 0:00\n"
    "ADD TOWER t1 AT 100 100 ANGLE 0 COLOR 255 0 0\n"
    "ADD QUARNPOD q1 AT 100 200 ANGLE 0 COLOR 0 255 0\n"
    "ENDEVENT\n"
    "EVENT 0:00\nADD DEFENSE d1 AT 200 100 ANGLE 0 COLOR 255 0 0\nENDEVENT\n"
    "EVENT 0:01 for 0:02\nTRACK q1 WITH p NOPAN\nNEXTPAGE\nENDEVENT\n"
    "EVENT 0:04\nZOOM TO t1 AT 50\nENDEVENT\n";

class Briefing : public pexaltest::BriefingFixture {
 protected:
  void SetUp() override {
    BriefingFixture::SetUp();
    Symbol::SetTextSize(0);
  }
  void TearDown() override {
    if (soundStarted_) {
      app->SetSoundOn(false);
      Root().GoToScreen(14);
      Gadget::ReapDestroyed();
      AudioShutdown();
      platform::sound::SetManualMixing(false);
    }
    BriefingFixture::TearDown();
  }

  // The sound system, mixed only when the test says so.
  void StartSound() {
    platform::sound::SetManualMixing(true);
    SetAudioConfig(true, false, 22050, 16, 2);
    ASSERT_TRUE(AudioStartup(true, false, true));
    app->SetSoundOn(true);
    soundStarted_ = true;
  }
  // Plays ms of sound.
  void Mix(int ms) { platform::sound::MixFrames(nullptr, ms * 22050 / 1000); }

  // The briefing entered from the state given, on the events text (with a narration of
  // narrationMs and a 600 x 400 map).
  MissionBriefing* Enter(int from, const std::string& events = kEvents, int narrationMs = 6000) {
    testsupport::WriteFile("brief.txt", events);
    WriteWav("narr.wav", narrationMs);
    WriteBmp("tmap.bmp", 600, 400, [](int x, int y) { return uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x30; });
    if (!logged_) LogFiles();  // once: the listing is read then, the files may change later
    logged_ = true;
    ThePlayer().ParsePlayerScript("EVENTSFILE=brief.txt", Player::ST_KEYS);
    Root().GoToScreen(from);
    Root().GoToScreen(QuarnRoot::kBriefing);
    Gadget::ReapDestroyed();
    return static_cast<MissionBriefing*>(Root().FindChild("missionbriefing"));
  }
  void Click(MissionBriefing* b, const char* name) {
    Gadget* button = b->FindChild(name);
    ASSERT_NE(button, nullptr) << name;
    ClickMemo memo(button, 1);
    EXPECT_EQ(b->HandleMemo(&memo), 0);
  }
  static bool Shown(MissionBriefing* b, const char* lamp) { return b->FindChild(lamp)->IsShown(); }
  // Ticks the screen alone (not the map), n times ms.
  static void TickScreen(MissionBriefing* b, int n, uint32_t ms) {
    for (int i = 0; i < n; ++i) b->Tick(ms);
  }

  bool soundStarted_ = false;
  bool logged_ = false;
};

TEST_F(Briefing, TheTreeOfTheScreen) {
  MissionBriefing* b = Enter(14);
  ASSERT_NE(b, nullptr);
  const char copy[] = "MISSIONBRIEFING";
  EXPECT_FALSE(b->IsA(copy));
  EXPECT_TRUE(b->IsA(MissionBriefing::ClassName()));
  EXPECT_TRUE(b->IsA(StaticBitmap::ClassName()));
  struct Child {
    const char* name;
    int x, y;
    bool shown;
  } children[] = {{"beg", 93, 498, true},     {"stop", 189, 498, true},   {"play", 237, 498, true},
                  {"load", 450, 13, true},    {"save", 524, 13, true},    {"options", 598, 13, true},
                  {"exit", 672, 13, true},    {"launch", 451, 496, true}, {"arm", 451, 436, true},
                  {"missbrief", 31, 69, true}, {"map", 437, 69, true},    {"ledbeg", 122, 546, false},
                  {"ledstop", 196, 546, true}, {"ledplay", 265, 546, false}};
  std::vector<std::string> order;
  for (Gadget* g = b->FirstChild(); g; g = g->NextSibling()) order.push_back(g->GetName());
  ASSERT_EQ(order.size(), std::size(children));
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(children[i].name);
    EXPECT_EQ(order[i], children[i].name);
    Gadget* g = b->FindChild(children[i].name);
    EXPECT_EQ(g->GetX(), children[i].x);
    EXPECT_EQ(g->GetY(), children[i].y);
    EXPECT_EQ(g->IsShown(), children[i].shown) << "the stop lamp: entered from elsewhere than the hub";
    EXPECT_GT(g->Width(), 0) << "sized from its picture";
  }
  EXPECT_EQ(b->GetMap()->GetImageWidth(), 600) << "the events' map";
  EXPECT_EQ(b->GetText()->GetNumPages(), 2);
  EXPECT_STREQ(b->GetText()->GetText(), "Page one");
}

// Entering from mission control: nothing moves until the mean of the last (non-zero) ticks is
// below 300 ms; one 16 ms tick is enough, 300 ms ticks never are.
TEST_F(Briefing, TheShowStartsByItselfOnceTheFrameRateHasSettled) {
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl);
  EXPECT_TRUE(b->IsAutoStart());
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kNone);
  for (int i = 0; i < 12; ++i) Frame(300);
  EXPECT_FALSE(b->IsStarted());
  EXPECT_EQ(b->GetAverageFrameTime(), 300);
  EXPECT_EQ(b->GetMap()->FirstChild(), nullptr) << "nothing on the map";
  // Slower ticks leave the ring one by one: 300, 300, 300, 300 and 16 average 243.
  Frame(16);
  EXPECT_TRUE(b->IsStarted());
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kPlaying);
  EXPECT_TRUE(Shown(b, "ledplay"));

  MissionBriefing* fresh = Enter(QuarnRoot::kMissionList);
  Frame(16);
  EXPECT_TRUE(fresh->IsStarted());
  EXPECT_EQ(fresh->GetAverageFrameTime(), 16);
}

TEST_F(Briefing, EventsDueTogetherRunOnSuccessiveTicks) {
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl);
  Frame(16);
  EXPECT_NE(b->FindSymbol("t1"), nullptr);
  EXPECT_NE(b->FindSymbol("q1"), nullptr);
  EXPECT_EQ(b->FindSymbol("d1"), nullptr) << "the second event of 0:00 waits a tick";
  Frame(16);
  EXPECT_NE(b->FindSymbol("d1"), nullptr);
  // The track and the page turn at 0:01, the zoom onto t1 (no time: at once) at 0:04.
  while (b->GetPlaybackTime() < 1100) Frame(50);
  EXPECT_STREQ(b->GetText()->GetText(), "Page two");
  int x = 0, y = 0;
  b->FindSymbol("q1")->GetPosition(&x, &y);
  EXPECT_GT(x, 100);
  while (b->GetPlaybackTime() < 4100) Frame(100);
  EXPECT_EQ(b->GetMap()->GetCenterX(), 100);
  EXPECT_EQ(b->GetMap()->GetCenterY(), 100);
  EXPECT_EQ(b->GetMap()->GetScale(), 500);
  EXPECT_FALSE(b->GetMap()->IsSymbolPanningAllowed());
  b->FindSymbol("q1")->GetPosition(&x, &y);
  EXPECT_EQ(x, 300) << "the track of 2 s is done";
  EXPECT_EQ(b->GetCurrentEvent(), nullptr);
}

TEST_F(Briefing, FromTheOptionsNothingPlaysUntilPlay) {
  MissionBriefing* b = Enter(QuarnRoot::kOptions);
  EXPECT_FALSE(b->IsAutoStart());
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kStopped);
  EXPECT_TRUE(Shown(b, "ledstop"));
  for (int i = 0; i < 10; ++i) Frame(16);
  EXPECT_EQ(b->GetPlaybackTime(), 0u);
  EXPECT_EQ(b->GetMap()->FirstChild(), nullptr);
  Click(b, "play");
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kPlaying);
  EXPECT_FALSE(Shown(b, "ledstop"));
  EXPECT_TRUE(Shown(b, "ledplay"));
  Frame(16);
  EXPECT_NE(b->FindSymbol("t1"), nullptr);
}

// Without sound (no narration), stop and play continue the show where it stood.
TEST_F(Briefing, StopAndPlayContinueWithoutSound) {
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl);
  while (b->GetPlaybackTime() < 1500) Frame(50);
  SymbolContainer* q1 = b->FindSymbol("q1");
  int x = 0, y = 0, x2 = 0;
  Click(b, "stop");
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kStopped);
  q1->GetPosition(&x, &y);
  const uint32_t at = b->GetPlaybackTime();
  for (int i = 0; i < 10; ++i) Frame(50);
  q1->GetPosition(&x2, &y);
  EXPECT_EQ(x2, x) << "the map is paused";
  EXPECT_EQ(b->GetPlaybackTime(), at);
  Click(b, "play");
  EXPECT_EQ(b->FindSymbol("q1"), q1) << "symbols keep their state";
  Frame(50);
  q1->GetPosition(&x2, &y);
  EXPECT_GT(x2, x);
  EXPECT_EQ(b->GetPlaybackTime(), at + 50);
}

// With sound: the narration is paused where it was heard and played on from there; after it
// has ended the show stops, and play starts it again from the beginning with a clean map.
TEST_F(Briefing, TheNarrationPausesResumesAndEndsTheShow) {
  StartSound();
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl, kEvents, 3000);
  Frame(16);
  ASSERT_TRUE(b->IsStarted());
  ASSERT_NE(b->GetNarrationHandle(), 0);
  EXPECT_EQ(b->GetNarrationLength(), 3000);
  EXPECT_TRUE(IsSoundPlaying(b->GetNarrationHandle()));
  for (int i = 0; i < 20; ++i) {
    Frame(50);
    Mix(50);
  }
  Click(b, "stop");
  EXPECT_FALSE(IsSoundPlaying(b->GetNarrationHandle()));
  EXPECT_NEAR(b->GetNarrationPosition(), 1000, 20);
  SymbolContainer* q1 = b->FindSymbol("q1");
  Frame(500);
  Click(b, "play");
  EXPECT_EQ(b->FindSymbol("q1"), q1);
  EXPECT_TRUE(IsSoundPlaying(b->GetNarrationHandle()));
  EXPECT_NEAR(GetSoundPosition(b->GetNarrationHandle()), 1000, 20) << "played on from where it was heard";
  // To the end of the narration: the show stops by itself.
  for (int i = 0; i < 50 && b->GetTransportState() == MissionBriefing::kPlaying; ++i) {
    Frame(50);
    Mix(50);
  }
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kStopped);
  EXPECT_EQ(b->GetNarrationPosition(), 0);
  EXPECT_EQ(b->GetNarrationLength(), 0);
  EXPECT_STREQ(b->GetText()->GetText(), "Page two");
  Click(b, "play");
  EXPECT_STREQ(b->GetText()->GetText(), "Page one");
  EXPECT_EQ(b->GetPlaybackTime(), 0u);
  EXPECT_TRUE(IsSoundPlaying(b->GetNarrationHandle()));
  Frame(16);
  Gadget::ReapDestroyed();
  ASSERT_NE(b->FindSymbol("q1"), nullptr);
  int x = 0, y = 0;
  b->FindSymbol("q1")->GetPosition(&x, &y);
  EXPECT_EQ(x, 100) << "a clean map: the pod made again where it starts";
}

// A show whose narration cannot be played plays on to its last event.
TEST_F(Briefing, AShowWithoutItsNarrationPlaysToTheEnd) {
  StartSound();
  std::string events = kEvents;
  events.erase(0, std::string("SOUNDFILE narr.wav\n").size());
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl, events);
  while (b->GetPlaybackTime() < 5000) Frame(100);
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kPlaying);
  EXPECT_EQ(b->GetCurrentEvent(), nullptr);
}

TEST_F(Briefing, BackShowsItsLampForHalfASecondThenThePlayLampBlinks) {
  MissionBriefing* b = Enter(QuarnRoot::kOptions);
  Click(b, "play");
  TickScreen(b, 100, 16);
  Click(b, "beg");
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kRewinding);
  EXPECT_TRUE(Shown(b, "ledbeg"));
  EXPECT_FALSE(Shown(b, "ledplay"));
  EXPECT_FALSE(Shown(b, "ledstop"));
  EXPECT_EQ(b->GetPlaybackTime(), 0u);
  EXPECT_STREQ(b->GetText()->GetText(), "Page one");
  TickScreen(b, 499, 1);
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kRewinding);
  TickScreen(b, 1, 1);
  EXPECT_EQ(b->GetTransportState(), MissionBriefing::kPlaying);
  EXPECT_FALSE(Shown(b, "ledbeg"));
  // Lit for 667 ms (the tick that switched to playing counts), dark until more than 333 ms
  // have passed, lit again.
  struct Step {
    int ms;
    bool lit;
  } steps[] = {{665, true}, {1, false}, {333, false}, {1, true}, {666, true}, {1, false}};
  for (const Step& s : steps) {
    TickScreen(b, s.ms, 1);
    EXPECT_EQ(Shown(b, "ledplay"), s.lit) << s.ms;
  }
  Click(b, "stop");
  EXPECT_TRUE(Shown(b, "ledstop"));
  EXPECT_FALSE(Shown(b, "ledplay"));
}

TEST_F(Briefing, TheScreenButtonsLeadOn) {
  struct Case {
    const char* button;
    int state;
  } cases[] = {{"options", QuarnRoot::kOptions},  {"load", QuarnRoot::kLoadSave},
               {"save", QuarnRoot::kLoadSave},    {"exit", QuarnRoot::kMissionControl},
               {"arm", QuarnRoot::kArming}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    MissionBriefing* b = Enter(QuarnRoot::kMissionControl);
    Frame(16);
    Click(b, c.button);
    EXPECT_EQ(Root().CurrentState(), c.state);
    EXPECT_EQ(Root().PreviousState(), QuarnRoot::kBriefing);
    Gadget::ReapDestroyed();
  }
}

TEST_F(Briefing, BrokenEventsStopTheProgram) {
  EXPECT_EXIT(Enter(QuarnRoot::kOptions, "EVENT 5\n"), ::testing::ExitedWithCode(1),
              "Colon\\(:\\) missing in time string on line: '1'");
  EXPECT_EXIT(
      {
        MissionBriefing* b = Enter(QuarnRoot::kOptions, "BRIEFINGTEXT\n\"x\"\nENDTEXT\n");
        Click(b, "play");
      },
      ::testing::ExitedWithCode(1), "Error, no events in MapEvents file!");
}

// Unknown icons add nothing, a circle that would not shrink is not drawn, a follower whose
// leader is not on the map has none, a zoom without AT keeps the scale.
TEST_F(Briefing, CommandsWithoutTheirSubjects) {
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl,
                             "EVENT 0:00\n"
                             "ADD TANK x AT 1 1 ANGLE 0\n"
                             "ADD QUARNPOD f LEADER nobody 5 5 ANGLE 0\n"
                             "HIGHLIGHT h 10 10 RADIUS 5 9 COLOR 1 1 1\n"
                             "HIGHLIGHT g ON nobody RADIUS 9 5 COLOR 1 1 1\n"
                             "DELETE nobody EXPLODE\n"
                             "ZOOM TO 50 60\n"
                             "ENDEVENT\n");
  Frame(16);
  EXPECT_EQ(b->FindSymbol("x"), nullptr);
  ASSERT_NE(b->FindSymbol("f"), nullptr);
  EXPECT_EQ(static_cast<MobileSymbol*>(b->FindSymbol("f")->GetSymbol())->GetLeader(), nullptr);
  int x = -1, y = -1;
  b->FindSymbol("f")->GetPosition(&x, &y);
  EXPECT_EQ(x, 5) << "placed where the line says";
  EXPECT_EQ(b->FindSymbol("h"), nullptr);
  ASSERT_NE(b->FindSymbol("g"), nullptr);
  b->FindSymbol("g")->GetPosition(&x, &y);
  EXPECT_EQ(x, 0) << "no destination: the map's corner";
  EXPECT_EQ(b->GetMap()->GetCenterX(), 50);
  EXPECT_EQ(b->GetMap()->GetScale(), 1000);
}

// The description pages with a sound per page: a page turn stops the sound, remembering how
// far it was heard, and plays the new page's sound from there when it is long enough.
TEST_F(Briefing, DescriptionPagesPlayTheirSoundsFromWhereTheLastWasHeard) {
  StartSound();
  WriteWav("long.wav", 2000);
  WriteWav("short.wav", 300);
  LogFiles();
  auto* desc = new MISS_BRIEF_DESC("desc", 1);
  Root().AddLastChild(desc);
  desc->AddPageSlots(3);
  EXPECT_EQ(desc->GetCapacity(), 4);
  ASSERT_TRUE(desc->AddPage("one", "long.wav"));
  ASSERT_TRUE(desc->AddPage("two"));
  ASSERT_TRUE(desc->AddPage("three", "long.wav"));
  ASSERT_TRUE(desc->AddPage("four", "short.wav"));
  EXPECT_STREQ(desc->GetPageSound(0), "long.wav");
  EXPECT_EQ(desc->GetPageSound(1), nullptr);
  desc->FirstPage();
  ASSERT_NE(desc->GetSoundHandle(), 0);
  EXPECT_TRUE(IsSoundPlaying(desc->GetSoundHandle()));
  Mix(500);
  ::testing::internal::CaptureStderr();
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  desc->NextPage();
  unsetenv("QUARN_DEBUG_OUTPUT");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("StopSound: mBriefPos = 500\n"), std::string::npos);
  EXPECT_STREQ(desc->GetText(), "two");
  EXPECT_FALSE(IsSoundPlaying(desc->GetSoundHandle())) << "a page without a sound";
  desc->NextPage();
  EXPECT_TRUE(IsSoundPlaying(desc->GetSoundHandle()));
  EXPECT_NEAR(GetSoundPosition(desc->GetSoundHandle()), 500, 5);
  Mix(100);
  desc->LastPage();  // heard to 600: beyond the short sound, which stays silent
  EXPECT_STREQ(desc->GetText(), "four");
  EXPECT_NEAR(desc->GetBriefPos(), 600, 5);
  EXPECT_FALSE(IsSoundPlaying(desc->GetSoundHandle()));
  desc->PrevPage();
  EXPECT_STREQ(desc->GetText(), "three");
  EXPECT_TRUE(desc->IsA(MISS_BRIEF_DESC::ClassName()));
  EXPECT_TRUE(desc->IsA(PagingTextGadget::ClassName()));
  EXPECT_DEATH(MISS_BRIEF_DESC("", 1), "gadgetname && strlen\\( gadgetname \\) > 0");
  EXPECT_DEATH(MISS_BRIEF_DESC("d", 0), "numpages > 0");
}

// A saved frame of the briefing two and a half seconds into the show (symbols moving on the
// zoomed map, the page turned) against the stored reference. Renew it on purpose with
//   QUARN_RENEW_REFERENCE=1 ctest --test-dir build -R BriefingFrameMatchesTheReference
// which writes tests/pexal/reference/briefing_frame.png from the run.
TEST_F(Briefing, BriefingFrameMatchesTheReference) {
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  MissionBriefing* b = Enter(QuarnRoot::kMissionControl,
                             std::string(kEvents) +
                                 "EVENT 0:01.5 for 0:01\nZOOM TO 150 150 AT 60\nHIGHLIGHT ring ON d1 RADIUS 40 12 "
                                 "COLOR 255 255 0\nADD TEXT label AT 200 60 ANGLE 0 - \"Objective\"\n"
                                 "ADD WAYPOINT w AT 250 250 ANGLE 0 COLOR 0 255 255 \"Alpha\"\nBLINKON t1\nENDEVENT\n");
  while (b->GetPlaybackTime() < 2500) Frame(50);
  ASSERT_EQ(b->GetPlaybackTime(), 2500u);
  Root().Invalidate();
  Frame(0);
  std::vector<uint32_t> frame;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) frame.push_back(Rgb(x, y));
  // The map and the symbols are there: the map area is not flat.
  int mapColours = 0;
  for (int x = 437; x < 758; x += 7) mapColours += Rgb(x, 200) != Rgb(437, 200);
  EXPECT_GT(mapColours, 20);
  EXPECT_GT(Count(437, 69, 758, 365, 0x00FF00), 0) << "the green pod";
  const fs::path reference = fs::path(source) / "tests/pexal/reference/briefing_frame.png";
  ASSERT_TRUE(platform::WritePng("briefing.png", frame.data(), 800, 600, 800 * 4));
  if (std::getenv("QUARN_RENEW_REFERENCE")) {
    fs::create_directories(reference.parent_path());
    fs::copy_file("briefing.png", reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference renewed: " << reference;
  }
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng(reference.string(), &expected, &w, &h)) << reference;
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  // A little tolerance, as for the other reference frames: a pixel or two of a line may fall
  // otherwise under another build's floating point.
  int differing = 0;
  for (size_t i = 0; i < frame.size(); ++i) differing += (frame[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
  EXPECT_LE(differing, int(frame.size()) / 500) << differing << " pixels differ";
}

}  // namespace
