// The mission events file: every command and section read into the model, the time strings,
// the edge cases of the token order, and every error stopping the program with its line.
#include "pexal/map_events.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace {

// Binary mode puts the bytes on disk exactly as given, so a test can tell "\r\n" from "\n" and
// leave out the last line feed. The ASSERT returns only from this helper; the calling test records
// the failure and runs on.
void WriteFile(const char* name, const std::string& bytes) {
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The text as an extended regular expression matching itself.
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each character special to a regular expression gets a backslash: "Colon(:)" becomes
    // "Colon\(:\)". Unescaped, the brackets would form a group and the message would not match its
    // own text.
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}

// A scratch directory with the sounds and the map the files name.
class MapEventsTest : public ::testing::Test {
 protected:
  // As a member it is built before SetUp writes the first file and destroyed only after TearDown
  // has run.
  testsupport::TempDir dir_{true};
  void SetUp() override {
    // SOUNDFILE, MAPFILE and the debriefing's WIN line stop the program when their file is
    // missing, so the files must exist. These few bytes are enough, as loading an events file does
    // not need playable sound or a readable picture.
    WriteFile("brief.wav", "RIFF");
    WriteFile("win.wav", "RIFF");
    WriteFile("lose.wav", "RIFF");
    WriteFile("map.bmp", "BM");
    // The two calls report success differently, Init with 1 and LogCurrentDir with 0. The files
    // above are written first so that they are there when the directory is listed.
    ASSERT_EQ(QPKAPI::Init(4, 4), 1);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }
  void TearDown() override { QPKAPI::Init(4, 4); }

  // Loads the text as an events file (the directory is logged again to list it).
  void Load(MapEvents& events, const std::string& text) {
    // The same name is overwritten on each call, so one test can load several texts in turn. The
    // file has to be written before the directory is logged below, or the listing would not show
    // it to the loader.
    WriteFile("events.txt", text);
    ASSERT_EQ(QPKAPI::Init(4, 4), 1);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
    ASSERT_TRUE(events.Load("events.txt"));
  }
  // The one command of a file holding one event with the given line.
  MapEventCommand Command(const std::string& line, const std::string& more = "") {
    // The model dies on return and the command goes out as a copy. Callers read its texts
    // afterwards, so this relies on a copied MapEventCommand holding its own strings rather than
    // pointing into the model.
    MapEvents events;
    // The extra text stands ahead of the event. It is how callers supply the path that a TRACK
    // line must name, since an unknown path stops the program.
    Load(events, more + "EVENT 0:01\n" + line + "\nENDEVENT\n");
    MapEvent* e = events.FirstEvent();
    EXPECT_NE(e, nullptr);
    // ASSERT macros cannot be used in a function that returns a value, so the EXPECT above only
    // records the failure. This check then keeps a missing event or command from being
    // dereferenced and hands back a default command.
    if (!e || !e->FirstCommand()) return MapEventCommand{};
    return *e->FirstCommand();
  }
};

TEST_F(MapEventsTest, ReadsEverySection) {
  MapEvents events;
  // The text mixes what the reader must accept: section words in either case, comments at the
  // margin and indented, coordinates parted by a comma or a blank, and events out of time order.
  Load(events,
       "; a mission briefing\n"
       "  ; an indented comment\n"
       "// a slash comment\n"
       "\n"
       "SOUNDFILE brief.wav\n"
       "MAPFILE map.bmp\n"
       "BRIEFINGTEXT\n"
       "\"First page,\\n line two.\"\n"
       "\" Joined.\"\n"
       "ENDTEXT\n"
       "briefingtext\n"
       "\"Second page\"\n"
       "endtext\n"
       "NEWPATH road\n"
       "10, 20\n"
       "  ; a comment inside a path\n"
       "30 40\n"
       "ENDPATH\n"
       "EVENT 0:05\n"
       "NEXTPAGE\n"
       "UNKNOWNWORD ignored\n"
       "ENDEVENT\n"
       "EVENT :02.5 for 1:00\n"
       "ADD QUARNPOD p1 AT 5 6 ANGLE 90 COLOR 255 0 10\n"
       "ENDEVENT\n"
       "DEBRIEFING\n"
       "WIN win.wav\n"
       "PAGE 0:00 FOR 0:04\n"
       "\"Well done,\\nsoldier.\"\n"
       "PAGE 0:04 FOR 0:03.5\n"
       "\"Next\"\n"
       "END\n"
       "LOSE lose.wav\n"
       "PAGE 0:00 FOR 0:02\n"
       "END\n"
       "ENDDEBRIEFING\n");
  EXPECT_STREQ(events.GetSoundFile(), "brief.wav");
  EXPECT_STREQ(events.GetMapFile(), "map.bmp");
  ASSERT_EQ(events.GetNumPages(), 2);
  // The file holds a backslash and an n, which the reader turns into a line feed. The two quoted
  // lines are joined with nothing between them; the blank before "Joined." comes from inside its
  // own quotes.
  EXPECT_STREQ(events.GetPageText(0), "First page,\n line two. Joined.");
  EXPECT_STREQ(events.GetPageText(1), "Second page");
  // An index past the last page gives an empty string, whereas the debriefing getters below give
  // null.
  EXPECT_STREQ(events.GetPageText(2), "");

  // The path was written as "road", so this lookup also shows that case is ignored in labels.
  const MapPath* road = events.FindPath("ROAD");
  ASSERT_NE(road, nullptr);
  // The comment line between the two points is skipped and does not count as a point.
  ASSERT_EQ(road->GetNumPoints(), 2);
  EXPECT_EQ(road->GetPoint(0).x, 10);
  EXPECT_EQ(road->GetPoint(1).y, 40);
  // Past the last point the path answers (-1, -1) instead of failing.
  EXPECT_EQ(road->GetPoint(2).x, -1);
  EXPECT_EQ(road->GetPoint(2).y, -1);
  EXPECT_EQ(events.FindPath("lane"), nullptr);

  // Sorted by start time; the unknown command word added nothing.
  MapEvent* e = events.FirstEvent();
  ASSERT_NE(e, nullptr);
  // This event stands second in the file. With nothing before the colon the minutes count as 0, so
  // ":02.5" is 2500 ms; "1:00" after "for" gives the 60000 ms below.
  EXPECT_EQ(e->GetStartTime(), 2500);
  EXPECT_EQ(e->GetDuration(), 60000);
  // FirstEvent and NextEvent share a position kept in the model, so the walk must begin with
  // FirstEvent, and a second walk over the same model would disturb this one.
  e = events.NextEvent();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetStartTime(), 5000);
  // An event without FOR has a duration of 0.
  EXPECT_EQ(e->GetDuration(), 0);
  EXPECT_EQ(e->GetNumCommands(), 1);
  EXPECT_EQ(e->FirstCommand()->type, MapEventCommand::NEXTPAGE);
  EXPECT_EQ(e->NextCommand(), nullptr);
  // Asked twice on purpose: once past the end, the walk stays there and does not start over.
  EXPECT_EQ(events.NextEvent(), nullptr);
  EXPECT_EQ(events.NextEvent(), nullptr);

  // The blocks keep the order of the file, here WIN as 0 and LOSE as 1.
  ASSERT_EQ(events.GetNumDebriefData(), 2);
  const DebriefData* win = events.GetDebriefData(0);
  EXPECT_STREQ(win->GetWaveFile(), "win.wav");
  ASSERT_EQ(win->GetNumPages(), 2);
  EXPECT_EQ(win->GetPage(0)->GetDuration(), 4000);
  EXPECT_STREQ(win->GetPage(0)->GetText(), "Well done,\nsoldier.");
  EXPECT_EQ(win->GetPage(1)->GetStartTime(), 4000);
  EXPECT_EQ(win->GetPage(1)->GetDuration(), 3500);
  EXPECT_EQ(win->GetPage(2), nullptr);
  // A page closed without any quoted line is still a page, and its text is empty rather than null.
  EXPECT_STREQ(events.GetDebriefData(1)->GetPage(0)->GetText(), "");
  EXPECT_EQ(events.GetDebriefData(2), nullptr);
  EXPECT_EQ(events.GetDebriefData(-1), nullptr);
}

TEST_F(MapEventsTest, EmptyFileAndLastLineWithoutLineFeed) {
  MapEvents empty;
  Load(empty, "");
  EXPECT_EQ(empty.FirstEvent(), nullptr);
  EXPECT_EQ(empty.GetNumPages(), 0);
  // Without a SOUNDFILE line the name is an empty string, so it can be read without a null check.
  EXPECT_STREQ(empty.GetSoundFile(), "");

  // The last line is read: the event closes and the text page is complete.
  MapEvents events;
  // Every line but the last ends in "\r\n", so a carriage return left on a word would keep ENDTEXT
  // or EVENT from being recognised.
  Load(events, "BRIEFINGTEXT\r\n\"a\"\r\nENDTEXT\r\nEVENT 0:01\r\nNEXTPAGE\r\nENDEVENT");
  EXPECT_EQ(events.GetNumPages(), 1);
  ASSERT_NE(events.FirstEvent(), nullptr);
  EXPECT_EQ(events.FirstEvent()->GetNumCommands(), 1);
}

TEST_F(MapEventsTest, TimeStrings) {
  MapEvents events;
  // A time is minutes * 60000 plus the seconds in ms: "2:03.25" is 120000 + 3250 = 123250. The
  // sign belongs to the minutes alone, so "-1:30" is -60000 + 30000 = -30000. A part that is no
  // number counts as 0, fractions of a ms are cut off (0.9 becomes 0), and results beyond the int
  // range stop at INT_MAX or INT_MIN instead of wrapping.
  struct Case {
    const char* text;
    int ms;
  } cases[] = {
      {"0:05", 5000},      {":07.5", 7500},   {"1:00", 60000},        {"2:03.25", 123250},
      {"0:02.5", 2500},    {"", 0},           {"x:4", 4000},          {"1:x", 60000},
      {"-1:30", -30000},   {"0:00.0009", 0},  {"99999999:00", INT_MAX}, {"-99999999:00", INT_MIN},
      {"0:99999999999999999999", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(events.ParseTime(c.text), c.ms) << c.text;
  // Null, like the empty string in the table, is time 0 and does not raise the missing colon
  // error.
  EXPECT_EQ(events.ParseTime(nullptr), 0);
}

TEST_F(MapEventsTest, TimeWordsAreCutAt31Characters) {
  MapEvents events;
  // The colon stands at character 32, so the word the parser sees has none.
  const std::string longWord = std::string(31, '0').append(":05");
  EXPECT_EXIT(Load(events, "EVENT " + longWord + "\n"), ::testing::ExitedWithCode(1),
              Literal("Colon(:) missing in time string on line: '1'"));
  // Within 31 characters it is read.
  Load(events, "EVENT " + std::string(27, '0') + "1:05\nENDEVENT\n");
  EXPECT_EQ(events.FirstEvent()->GetStartTime(), 65000);
}

TEST_F(MapEventsTest, AddForms) {
  MapEventCommand at = Command("ADD TOWER t1 AT 12, 34 ANGLE 45 COLOR 1 2 300");
  EXPECT_EQ(at.type, MapEventCommand::ADD);
  EXPECT_STREQ(at.GetIcon(), "TOWER");
  EXPECT_STREQ(at.GetName(), "t1");
  // ADD packs its numbers into the rectangle: left and top are the position, bottom is the angle,
  // and right stays 0.
  EXPECT_EQ(at.rect, GadRect(12, 34, 0, 45));
  EXPECT_EQ(at.color.r, 1);
  // 300 is held at 255; cutting it to a byte would have given 44.
  EXPECT_EQ(at.color.b, 255);
  // Parts the line does not have are null, not empty strings.
  EXPECT_EQ(at.GetOtherName(), nullptr);
  EXPECT_EQ(at.GetText(), nullptr);
  EXPECT_FALSE(at.leader);

  const std::string road = "NEWPATH road\n1 1\nENDPATH\n";
  MapEventCommand track = Command("ADD HOVERTANK h1 TRACK road PAN ANGLE 0", road);
  EXPECT_STREQ(track.GetOtherName(), "road");
  // For TRACK the flag tells PAN (1) from NOPAN (0), and the word is read in either case, as the
  // two lines further down show.
  EXPECT_EQ(track.flag, 1);
  EXPECT_EQ(track.rect, GadRect(0, 0, 0, 0));
  EXPECT_EQ(Command("ADD HOVERTANK h1 TRACK road NOPAN ANGLE 0", road).flag, 0);
  EXPECT_EQ(Command("ADD HOVERTANK h1 TRACK road nopan ANGLE 0", road).flag, 0);

  MapEventCommand leader = Command("ADD AIRCRAFT a2 LEADER a1 10 -20 ANGLE 180");
  EXPECT_TRUE(leader.leader);
  EXPECT_STREQ(leader.GetOtherName(), "a1");
  // The two numbers after the leader's name are stored with their signs turned: 10 -20 becomes
  // left -10, top 20. Code that uses them must expect this, unlike the position after AT, which is
  // kept as written.
  EXPECT_EQ(leader.rect.left, -10);
  EXPECT_EQ(leader.rect.top, 20);
  EXPECT_EQ(leader.rect.bottom, 180);
  // A leader at (0, 0) is still a leader.
  EXPECT_TRUE(Command("ADD AIRCRAFT a2 LEADER a1 0 0 ANGLE 0").leader);

  // The quoted text directly after the angle: its first word is taken for the colour word.
  MapEventCommand direct = Command("ADD TEXT x1 AT 1 2 ANGLE 0 \"Hello big world\"");
  EXPECT_STREQ(direct.GetText(), "big world");
  // The "-" is used up in the place of the colour word, so the quoted text after it arrives whole.
  MapEventCommand filler = Command("ADD TEXT x1 AT 1 2 ANGLE 0 - \"Hello big world\"");
  EXPECT_STREQ(filler.GetText(), "Hello big world");
  // With a real COLOR the three numbers are read first and the text follows. It ends at the
  // closing quote, so "rest" is dropped.
  MapEventCommand colored = Command("ADD WAYPOINT w1 AT 1 2 ANGLE 0 COLOR 9 8 7 \"Alpha\" rest");
  EXPECT_STREQ(colored.GetText(), "Alpha");
  EXPECT_EQ(colored.color.g, 8);
}

TEST_F(MapEventsTest, OtherCommands) {
  // One row per line form, with every field the command should carry. Fields a command does not
  // use must keep their defaults, so a value leaking into the wrong field fails the row.
  struct Case {
    const char* line;
    int type;
    // Its meaning depends on the command. ZOOM keeps its target in left and top, or -1, -1 when it
    // names a symbol; HIGHLIGHT adds the starting and final radius as right and bottom; BLINKON
    // keeps its two optional numbers in left and top, with 666 and 333 standing in for those left
    // out.
    GadRect rect;
    const char* icon;
    // For FOLLOW the name is the word after WITH and the first word goes to other, so "FOLLOW lead
    // WITH wing" gives wing and lead. TRACK does it the other way round, with the symbol first and
    // the path after WITH.
    const char* name;
    const char* other;
    int scale;
    // Tells a ZOOM without AT, whose scale stays 0, from one that states a scale. A percent sign
    // after the number is optional and ignored.
    bool hasScale;
    // Set for a TRACK without NOPAN and for a DELETE with EXPLODE; 0 in the other rows.
    int flag;
  } cases[] = {
      {"ZOOM TO 100 200 AT 150%", MapEventCommand::ZOOM, {100, 200, 0, 0}, nullptr, nullptr, nullptr, 150, true, 0},
      {"zoom to 100, 200 at 50", MapEventCommand::ZOOM, {100, 200, 0, 0}, nullptr, nullptr, nullptr, 50, true, 0},
      {"ZOOM TO tank1 AT 40", MapEventCommand::ZOOM, {-1, -1, 0, 0}, nullptr, "tank1", nullptr, 40, true, 0},
      {"ZOOM TO 5 6", MapEventCommand::ZOOM, {5, 6, 0, 0}, nullptr, nullptr, nullptr, 0, false, 0},
      {"PLAY \"boom.wav\"", MapEventCommand::PLAY, {0, 0, 0, 0}, "boom.wav", nullptr, nullptr, 0, false, 0},
      {"TRACK t1 WITH road", MapEventCommand::TRACK, {0, 0, 0, 0}, nullptr, "t1", "road", 0, false, 1},
      {"TRACK t1 with road NOPAN", MapEventCommand::TRACK, {0, 0, 0, 0}, nullptr, "t1", "road", 0, false, 0},
      {"HIGHLIGHT h1 30 40 RADIUS 60 20 COLOR 255 255 0", MapEventCommand::HIGHLIGHT, {30, 40, 60, 20}, nullptr,
       "h1", nullptr, 0, false, 0},
      {"HIGHLIGHT h1 ON t1 RADIUS 9 3 COLOR 1 1 1", MapEventCommand::HIGHLIGHT, {0, 0, 9, 3}, nullptr, "h1", "t1",
       0, false, 0},
      {"DELETE t1", MapEventCommand::DELETE, {0, 0, 0, 0}, nullptr, "t1", nullptr, 0, false, 0},
      {"DELETE t1 EXPLODE", MapEventCommand::DELETE, {0, 0, 0, 0}, nullptr, "t1", nullptr, 0, false, 1},
      {"NEXTPAGE", MapEventCommand::NEXTPAGE, {0, 0, 0, 0}, nullptr, nullptr, nullptr, 0, false, 0},
      {"FOLLOW lead WITH wing", MapEventCommand::FOLLOW, {0, 0, 0, 0}, nullptr, "wing", "lead", 0, false, 0},
      {"BREAKOFF wing", MapEventCommand::BREAKOFF, {0, 0, 0, 0}, nullptr, "wing", nullptr, 0, false, 0},
      {"BLINKON t1", MapEventCommand::BLINKON, {666, 333, 0, 0}, nullptr, "t1", nullptr, 0, false, 0},
      {"BLINKON t1 100", MapEventCommand::BLINKON, {100, 333, 0, 0}, nullptr, "t1", nullptr, 0, false, 0},
      {"BLINKON t1 100 50", MapEventCommand::BLINKON, {100, 50, 0, 0}, nullptr, "t1", nullptr, 0, false, 0},
      {"BLINKOFF t1", MapEventCommand::BLINKOFF, {0, 0, 0, 0}, nullptr, "t1", nullptr, 0, false, 0},
      {"SETFONT MEDIUM", MapEventCommand::SETFONT, {0, 0, 0, 0}, nullptr, nullptr, "MEDIUM", 0, false, 0},
  };
  // Only the TRACK rows need the path, but it is put before every row so that all go through the
  // same call.
  const std::string road = "NEWPATH road\n1 1\nENDPATH\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const MapEventCommand cmd = Command(c.line, road);
    EXPECT_EQ(cmd.type, c.type);
    EXPECT_EQ(cmd.rect, c.rect);
    // A null expectation accepts only null, so an empty string does not pass for an absent name,
    // and strcmp never sees a null pointer.
    auto same = [](const char* got, const char* want) { return want ? got && std::strcmp(got, want) == 0 : !got; };
    EXPECT_TRUE(same(cmd.GetIcon(), c.icon));
    EXPECT_TRUE(same(cmd.GetName(), c.name)) << (cmd.GetName() ? cmd.GetName() : "(null)");
    EXPECT_TRUE(same(cmd.GetOtherName(), c.other));
    EXPECT_EQ(cmd.scale, c.scale);
    EXPECT_EQ(cmd.hasScale, c.hasScale);
    EXPECT_EQ(cmd.flag, c.flag);
  }
}

TEST_F(MapEventsTest, DuplicatePathsFailOnlyWhenLookedUp) {
  MapEvents events;
  // "a" and "A" are the same label because case is ignored. Loading accepts both, and looking up
  // "b" still works beside them.
  Load(events, "NEWPATH a\n1 1\nENDPATH\nNEWPATH A\n2 2\nENDPATH\nNEWPATH b\n3 3\nENDPATH\n");
  EXPECT_NE(events.FindPath("b"), nullptr);
  EXPECT_EXIT(events.FindPath("a"), ::testing::ExitedWithCode(1),
              Literal("Found more than one path with the same label: 'a'"));
}

TEST_F(MapEventsTest, MissingFileIsFatal) {
  MapEvents events;
  // Load does not return false for a missing file, it ends the process. EXPECT_EXIT runs the
  // statement in a child process, so the test itself survives.
  EXPECT_EXIT(events.Load("absent.txt"), ::testing::ExitedWithCode(1),
              Literal("Couldn't open Events file: 'absent.txt'"));
}

// Every error of the file stops the program with its message and the line it stands on
// (comment and blank lines counted).
TEST_F(MapEventsTest, ErrorsNameTheirLine) {
  const std::string head = "; comment\n\n";  // the faulty line is line 3 unless said otherwise
  const std::string ev = head + "EVENT 0:01\n";  // event lines start at line 4
  const std::string db = head + "DEBRIEFING\nWIN win.wav\n";  // page lines start at line 5
  struct Case {
    // Most texts break off right after the faulty line, without ENDEVENT or END, since the program
    // should stop there and read no further.
    std::string file;
    // Compared literally, spelling and the quotes around the line number included, so a change to
    // the loader's wording has to be made here too.
    std::string message;
  } cases[] = {
      {head + "FOO\n", "Unrecognized section name on line: 3"},
      {head + "SOUNDFILE\n", "SoundFile missing at line: 3"},
      {head + "SOUNDFILE nope.wav\n", "Acutal SoundFile missing at line: 3"},
      {head + "MAPFILE\n", "MapFile missing at line: 3"},
      {head + "MAPFILE nope.bmp\n", "Acutal MapFile missing at line: 3"},
      {head + "NEWPATH\n", "Path name missing at line: 3"},
      {head + "NEWPATH p\n1 2\n5\n", "Path point without y coord at line: 5"},
      {head + "EVENT\n", "Start time missing at line: 3"},
      {head + "EVENT 0:01 for\n", "Duration time missing at line: 3"},
      {head + "EVENT 5\n", "Colon(:) missing in time string on line: '3'"},
      {head + "EVENT 0:01 FOR 5\n", "Colon(:) missing in time string on line: '3'"},
      {ev + "ZOOM\n", "Error in Zoom command at line: '4'"},
      {ev + "ZOOM AT 1 2\n", "Error in Zoom command (Missing 'to') at line: '4'"},
      {ev + "ZOOM TO\n", "Error in Zoom command (No destination) at line: '4'"},
      {ev + "ZOOM TO 5\n", "Error in Zoom command (No y coord) at line: '4'"},
      {ev + "ZOOM TO 5 6 BY 50\n", "Error in Zoom command at line: '4'"},
      {ev + "ZOOM TO 5 6 AT\n", "Error in Zoom command (No scale value) at line: '4'"},
      {ev + "ZOOM TO 5 6 AT %\n", "Error in Zoom command (No scale value) at line: '4'"},
      {ev + "ADD\n", "Error in Add command (No icon) at line: '4'"},
      {ev + "ADD TOWER\n", "Error in Add command (No name) at line: '4'"},
      {ev + "ADD TOWER t\n", "Error in Add command (no AT, TRACK or LEADER) at line: '4'"},
      {ev + "ADD TOWER t NEAR 1 2\n", "Error in Add command (no AT, TRACK or LEADER) at line: '4'"},
      {ev + "ADD TOWER t AT\n", "Error in Add command (No x coord) at line: '4'"},
      {ev + "ADD TOWER t AT 1\n", "Error in Add command (No y coord) at line: '4'"},
      {ev + "ADD TOWER t LEADER\n", "Error in Add command (no leader specified) at line: '4'"},
      {ev + "ADD TOWER t LEADER l 1\n", "Error in Add command (No y coord) at line: '4'"},
      {ev + "ADD TOWER t TRACK\n", "Error in Add command (no path) at line: '4'"},
      {ev + "ADD TOWER t TRACK p ANGLE 0\n", "Error in Add command (no ANGLE) at line: '4'"},
      {ev + "ADD TOWER t AT 1 2\n", "Error in Add command (no ANGLE) at line: '4'"},
      {ev + "ADD TOWER t AT 1 2 HEADING 0\n", "Error in Add command (no ANGLE) at line: '4'"},
      {ev + "ADD TOWER t AT 1 2 ANGLE\n", "Error in Add command (No stated angle) at line: '4'"},
      {ev + "ADD TOWER t AT 1 2 ANGLE 0 COLOR\n", "Error in Add command (No red value in color) at line: '4'"},
      {ev + "ADD TOWER t AT 1 2 ANGLE 0 COLOR 1\n", "Error in Add command (No green value in color) at line: '4'"},
      {ev + "ADD TOWER t AT 1 2 ANGLE 0 COLOR 1 2\n", "Error in Add command (No blue value in color) at line: '4'"},
      {ev + "ADD TEXT t AT 1 2 ANGLE 0 COLOR 1 2 3\n", "Error, no text for text symbol at line: '4'"},
      {ev + "ADD WAYPOINT t AT 1 2 ANGLE 0\n", "Error, no text for text symbol at line: '4'"},
      {ev + "TRACK\n", "Error in Track command (No symbol referenced) at line: '4'"},
      {ev + "TRACK t\n", "Error in Track command at line: '4'"},
      {ev + "TRACK t ON p\n", "Error in Track command (No WITH) at line: '4'"},
      {ev + "TRACK t WITH\n", "Error in Track command (No path referenced) at line: '4'"},
      {ev + "FOLLOW\n", "Error in Follow command (No symbol referenced) at line: '4'"},
      {ev + "FOLLOW l\n", "Error in Follow command (No WITH) at line: '4'"},
      {ev + "FOLLOW l BY f\n", "Error in Follow command (No WITH) at line: '4'"},
      {ev + "FOLLOW l WITH\n", "Error in (No WITH)  command (No path referenced) at line: '4'"},
      {ev + "BREAKOFF\n", "Error in Follow command (No symbol referenced) at line: '4'"},
      {ev + "BLINKOFF\n", "Error in Follow command (No symbol referenced) at line: '4'"},
      {ev + "PLAY\n", "Error in Play command at line: '4'"},
      {ev + "DELETE\n", "Error in Delete command (No name) at line: '4'"},
      {ev + "BLINKON\n", "Error in Blink command (No name) at line: '4'"},
      {ev + "SETFONT\n", "Error in Blink command (No name) at line: '4'"},
      {ev + "HIGHLIGHT\n", "Error in Highlight command (No name) at line: '4'"},
      {ev + "HIGHLIGHT h ON\n", "Error in Highlight command (No dest object name) at line: '4'"},
      {ev + "HIGHLIGHT h\n", "Error in Highlight command (No x coord) at line: '4'"},
      {ev + "HIGHLIGHT h 1\n", "Error in Highlight command (No y coord) at line: '4'"},
      {ev + "HIGHLIGHT h 1 2\n", "Error in Highlight command (No radius specified) at line: '4'"},
      {ev + "HIGHLIGHT h 1 2 SIZE 3 4\n", "Error in Highlight command (No radius specified) at line: '4'"},
      {ev + "HIGHLIGHT h 1 2 RADIUS\n", "Error in Highlight command (No starting radius) at line: '4'"},
      {ev + "HIGHLIGHT h 1 2 RADIUS 9\n", "Error in Highlight command (No final radius) at line: '4'"},
      {ev + "HIGHLIGHT h 1 2 RADIUS 9 3\n", "Error in Highlight command (No color specified) at line: '4'"},
      {ev + "HIGHLIGHT h 1 2 RADIUS 9 3 COLOR 1\n", "Error in Add command (No green value in color) at line: '4'"},
      {ev + "TRACK t WITH nowhere\nENDEVENT\n", "Track command names no known path 'nowhere' at line: '4'"},
      {ev + "ADD QUARNPOD q TRACK nowhere PAN ANGLE 0\n", "Add command names no known path 'nowhere' at line: '4'"},
      {head + "DEBRIEFING\nWIN\n", "No sound file for Debriefing Text on line: '4'"},
      {head + "DEBRIEFING\nWIN nope.wav\n", "Acutal Debriefing SoundFile missing at line: 4"},
      {db + "PAGE 0:00 FOR 0:00\nEND\n", "No Duration on last page of debriefing text on line: '6'"},
      {db + "\"only one quote\n", "No closing quote in text on line: '5'"},
      {db + "\"text before a page\"\n", "No PAGE before text in debriefing text on line: '5'"},
      {db + "END\n", "No PAGE before END of debriefing text on line: '5'"},
      {db + "TEXT\n", "No PAGE command in debriefing text on line: '5'"},
      {db + "PAGE\n", "No Start time in debriefing text on line: '5'"},
      {db + "PAGE 0:00\n", "No FOR in debriefing text on line: '5'"},
      {db + "PAGE 0:00 TO 0:01\n", "No FOR in debriefing text on line: '5'"},
      {db + "PAGE 0:00 FOR\n", "No Duration in debriefing text on line: '5'"},
      {db + "PAGE 0 FOR 0:01\n", "Colon(:) missing in time string on line: '5'"},
      // The page of one block is not the page of the next.
      {db + "PAGE 0:00 FOR 0:01\nEND\nLOSE lose.wav\n\"text\"\n",
       "No PAGE before text in debriefing text on line: '8'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MapEvents events;
    // Each load runs in its own child process, so one row's exit does not keep the following rows
    // from running. The message has to appear somewhere in what the child writes to stderr.
    EXPECT_EXIT(Load(events, c.file), ::testing::ExitedWithCode(1), Literal(c.message));
  }
}

TEST_F(MapEventsTest, LongLinesContinueAsNextLine) {
  // 300 characters: the first 255 are one line, the rest the next (and counted as one).
  MapEvents events;
  const std::string longComment = ";" + std::string(254, 'x') + "FOO\n";
  EXPECT_EXIT(Load(events, longComment), ::testing::ExitedWithCode(1),
              Literal("Unrecognized section name on line: 2"));
}

TEST_F(MapEventsTest, DumpWritesTheDebriefingBlocks) {
  MapEvents events;
  Load(events, "DEBRIEFING\nWIN win.wav\nPAGE 0:01 FOR 0:02\n\"Hi\"\nEND\nENDDEBRIEFING\n");
  ::testing::internal::CaptureStderr();
  // The debug output is switched on just for the dump and off again straight after, so that the
  // setting does not reach later tests in the same process.
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  events.DumpDebriefData();
  unsetenv("QUARN_DEBUG_OUTPUT");
  const std::string out = ::testing::internal::GetCapturedStderr();
  // Searched for rather than compared whole, so other debug lines may surround the block. Times
  // are written in ms: 0:01 and 0:02 appear as 1000 and 2000.
  EXPECT_NE(out.find("DebriefData[0] = \n  WaveFile: win.wav\n  Page[0]: StartTime: 1000, Duration: 2000\n    \"Hi\"\n"),
            std::string::npos)
      << out;
}

}  // namespace
