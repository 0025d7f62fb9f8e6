// The skirmish set-up screen on the memory DC: the story template, "skirmish.dat" read into
// combo boxes (natural order, duplicates, unfinished blocks, the fatal entry before any box),
// the story flow placing the boxes, "skirmish.cfg" byte for byte, and the launch and back buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DazeVezuv/font_type.h"
#include "pexal/quarn_screen.h"
#include "pexal/screen_frame.h"
#include "DazeVezuv/button_gadget.h"
#include "pexal/screens/skirm_combo.h"
#include "pexal/screens/skirmish.h"

namespace {

namespace fs = std::filesystem;

// The eleven sentences as the player reads them.
const char* const kSentences[] = {
    "It's #0 in #1 . * ",
    "I'm piloting a #2 #7 quarnpod, in command of #3 group of pilots. * ",
    "In addition to my 'Pod, our squad has #9 #12 quarnpod(s). * ",
    "Our QuarnPods are armed #4 . * ",
    "Our power grid in this area is #5 . * ",
    "We are supported by #10 , #11 , and #13 #8 turrets. * ",
    "We anticipate encountering a #14 force of #6 strength in this area. * ",
    "From our intelligence reports, the enemy units here are #16 . * ",
    "The enemy QuarnPods will probably be armed #17 . * ",
    "The enemy's power grid in this area is #18 . * ",
    ("Intelligence also tells us that the enemy forces have the following support units: #19 , #20 , and "
     "#21 #15 turrets. "),
};

// A data file of count blocks named BOX0.., each with entries "1 word<n>" and "2 other".
std::string Blocks(int count) {
  // Blocks(1) gives "NEW_COMBO BOX0", "1 word0", "2 other" and "END_COMBO", each on its own line.
  // Every block is closed, so the screen lists as many boxes as count says; 22 fills the slots #0
  // to #21 of the story.
  std::string s;
  for (int i = 0; i < count; ++i)
    s += "NEW_COMBO BOX" + std::to_string(i) + "\n1 word" + std::to_string(i) + "\n2 other\nEND_COMBO\n";
  return s;
}

// Fixture that drives the screen as the program would: Enter writes the data file and moves the
// root to the screen, Frame draws it, and Click sends mouse events through GameApp. A test may
// call Enter more than once; each call replaces the data file and builds the screen again.
class SkirmishTest : public pexaltest::QuarnScreen {
 protected:
  // The screen on the root with the given "skirmish.dat" as a loose file of the current directory.
  Skirmish* Enter(const std::string& data) {
    // The file has to be on disk before the current directory is logged below, because the library
    // remembers the size it saw then.
    testsupport::WriteFile(Skirmish::kDataFile, data);
    // Logged anew, as the archive library keeps the sizes of what it logged.
    QPKAPI::Init(10, 1);
    // The game archives are optional: without QUARN_GAME_DIR the loop is skipped and the test goes
    // on with what the current directory offers.
    if (const char* game = std::getenv("QUARN_GAME_DIR"))
      for (const char* lib : {"fonts.qpk", "over.qpk"}) QPKAPI::LogLib((std::string(game) + "/" + lib).c_str());
    EXPECT_GE(QPKAPI::LogCurrentDir(), 0);
    // Passing through the main screen first removes a skirmish screen left by an earlier Enter, so
    // the next step makes a new one that reads the new data.
    Root().GoToScreen(QuarnRoot::kMainScreen);
    Root().GoToScreen(QuarnRoot::kSkirmish);
    // A missing child comes back as null and passes through the cast unchanged, so callers check
    // the result before using it.
    return static_cast<Skirmish*>(Root().FindChild("skirmish"));
  }
  // Returns the entries in the order the box lists them, each cut to its visible text, so one
  // comparison covers both the sorting and the cutting.
  static std::vector<std::string> Shown(const SkirmCombo* box) {
    std::vector<std::string> texts;
    for (const std::string& key : box->GetItems()) texts.push_back(box->ItemText(key));
    return texts;
  }
  // Sends one event by kind: 'd' presses, 'u' releases, 'm' moves. Another letter sends nothing.
  static void Mouse(char kind, int x, int y) {
    GFX_event e{};
    e.x = x;
    e.y = y;
    e.message = 1;
    if (kind == 'd') GameApp::OnMouseDown(&e);
    if (kind == 'u') GameApp::OnMouseUp(&e);
    if (kind == 'm') GameApp::OnMouseMove(&e);
  }
  // The move comes first so that the pointer has arrived at the button before the press and the
  // release.
  static void Click(int x, int y) {
    Mouse('m', x, y);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  // Offsets from the corners checked in the story test: launch spans 325 to 475 and 544 to 564, so
  // (400, 554) is its middle. For back only the corner is known there, hence a point just 10
  // pixels inside it.
  static constexpr int kLaunchX = 325 + 75, kLaunchY = 544 + 10, kBackX = 690 + 10, kBackY = 544 + 10;
};

TEST_F(SkirmishTest, AComboShowsTheTextAfterTheFirstBlankAndAnswersItsClasses) {
  auto* combo = new SkirmCombo("box", true);
  Root().AddLastChild(combo);  // the tree owns it
  SkirmCombo& box = *combo;
  // Only the first blank cuts: "3 three squads" keeps the blank between its last two words. A key
  // with no blank is shown whole, a leading blank is dropped, and "7 " leaves nothing to show.
  struct Case {
    const char* key;
    const char* shown;
  } cases[] = {{"3 three squads", "three squads"}, {"3", "3"}, {"", ""}, {" lead", "lead"}, {"7 ", ""}};
  for (const Case& c : cases) EXPECT_EQ(box.ItemText(c.key), c.shown) << c.key;
  EXPECT_TRUE(box.IsA(SkirmCombo::ClassName()));
  EXPECT_TRUE(box.IsA(ComboBox::ClassName()));
  EXPECT_TRUE(box.IsA(ButtonGadget::ClassName()));
  EXPECT_STREQ(box.GetClassName(), "SkirmCombo");
}

TEST_F(SkirmishTest, TheStoryIsTheElevenSentencesAndTheScreenHasItsButtons) {
  Skirmish* screen = Enter(Blocks(22));
  ASSERT_NE(screen, nullptr);
  // The sentences join without a separator, since each one already ends in a blank.
  std::string story;
  for (const char* s : kSentences) story += s;
  EXPECT_EQ(screen->GetTemplate(), story);
  EXPECT_TRUE(screen->IsA(Skirmish::ClassName()));
  EXPECT_TRUE(screen->IsA(StaticBitmap::ClassName()));
  EXPECT_EQ(screen->GetRect(), GadRect(0, 0, 800, 600));
  Gadget* launch = screen->FindChild("launch");
  ASSERT_NE(launch, nullptr);
  // The four numbers are left, top, right and bottom, so the button is 150 wide and 20 high.
  EXPECT_EQ(launch->GetRect(), GadRect(325, 544, 475, 564));
  ASSERT_NE(screen->FindChild("back"), nullptr);
  EXPECT_EQ(screen->FindChild("back")->GetRect().left, 690);
  EXPECT_EQ(screen->FindChild("back")->GetRect().top, 544);
}

TEST_F(SkirmishTest, TheDataFileMakesOneBoxPerFinishedBlock) {
  // The boxes, shown and selections lists run in parallel, one element per finished block. In the
  // first case 10, 9, 2 are read and listed as 2, 9, 10, where plain string order would put "10
  // ten" first; the selection stays the first entry read, "10 ten". A block's name ends at the
  // blank, so "NEW_COMBO C x" is box C. In lower case "end_combo" is just an entry, and "new_combo
  // B" after the block is a stray line.
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> boxes;               // mCombos, in order
    std::vector<std::vector<std::string>> shown;  // each box's entries as listed
    std::vector<std::string> selections;
    int children;  // boxes among the screen's children (unfinished blocks too)
  } cases[] = {
      {"natural order", "NEW_COMBO N\n10 ten\n9 nine\n2 two\nEND_COMBO\n", {"N"}, {{"two", "nine", "ten"}}, {"10 ten"}, 1},
      {"duplicates collapse", "NEW_COMBO D\n1 one\n1 one\n2 two\n1 one\nEND_COMBO\n", {"D"}, {{"one", "two"}}, {"1 one"}, 1},
      {"CR LF lines", "NEW_COMBO C x\r\n2 b\r\n1 a\r\nEND_COMBO\r\n", {"C"}, {{"a", "b"}}, {"2 b"}, 1},
      {"a last block without END_COMBO", "NEW_COMBO A\n1 a\nEND_COMBO\nNEW_COMBO B\n1 b\n", {"A"}, {{"a"}}, {"1 a"}, 2},
      {"lines between blocks ignored", "NEW_COMBO A\n1 a\nEND_COMBO\nstray line\n; note\n\nEND_COMBO\nNEW_COMBO B\n2 b\nEND_COMBO\n",
       {"A", "B"}, {{"a"}, {"b"}}, {"1 a", "2 b"}, 2},
      {"keys are case-sensitive", "NEW_COMBO A\n1 a\nend_combo\nEND_COMBO\nnew_combo B\n", {"A"}, {{"a", "end_combo"}}, {"1 a"}, 1},
      {"an empty block", "NEW_COMBO E\nEND_COMBO\n", {"E"}, {{}}, {""}, 1},
      {"no file lines", "", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Skirmish* screen = Enter(c.data);
    ASSERT_NE(screen, nullptr);
    const auto& combos = screen->GetCombos();
    // The sizes must agree before the loop, which uses one index for the boxes and the three
    // expected lists.
    ASSERT_EQ(combos.size(), c.boxes.size());
    for (size_t i = 0; i < combos.size(); ++i) {
      EXPECT_STREQ(combos[i]->GetName(), c.boxes[i].c_str());
      EXPECT_EQ(Shown(combos[i]), c.shown[i]);
      EXPECT_EQ(combos[i]->GetSelection(), c.selections[i]);
      EXPECT_FALSE(combos[i]->IsShown());
    }
    int children = 0;
    // Adding the result of IsA counts the matching children. The buttons are children too and add
    // nothing.
    for (Gadget* g = screen->FirstChild(); g; g = g->NextSibling()) children += g->IsA(SkirmCombo::ClassName());
    EXPECT_EQ(children, c.children);
    Frame();  // an unfinished block's box stays hidden and is destroyed with the screen
    // The frame shows the listed boxes, so only now does a hidden one prove something. In the case
    // without the last END_COMBO, box B is a child of the screen but not in GetCombos.
    for (Gadget* g = screen->FirstChild(); g; g = g->NextSibling()) {
      if (g->IsA(SkirmCombo::ClassName()) && std::find(combos.begin(), combos.end(), g) == combos.end()) {
        EXPECT_FALSE(g->IsShown());
      }
    }
  }
}

TEST_F(SkirmishTest, ANewBoxHasTheLookOfTheStory) {
  Skirmish* screen = Enter("NEW_COMBO PLAYER_CLAN\n1 Amber\n22 Cobalt Blue\nEND_COMBO\n");
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->GetCombos().size(), 1u);
  SkirmCombo* box = screen->GetCombos()[0];
  EXPECT_EQ(screen->LastChild(), box);
  EXPECT_EQ(box->GetBevelWidth(), 1);
  EXPECT_EQ(box->GetTextAlignment(), 1);
  const GadColor text = box->GetTextColor(), face = box->GetFaceColor();
  // All six channels go into one comparison, so a failure prints both colours at once: text 0,
  // 255, 0 on a face of 0, 127, 0.
  EXPECT_EQ(std::vector<int>({text.r, text.g, text.b, face.r, face.g, face.b}), std::vector<int>({0, 255, 0, 0, 127, 0}));
  // The boxes use the 17 font while the story around them is measured with helv22.fnt, so the two
  // heights differ.
  EXPECT_EQ(box->GetFontType().GetFont(), FontType::FontTypeByName("helv17.fnt").GetFont());
  // Sized to its entries, still at the place it was made.
  EXPECT_EQ(box->GetLocalRect().left, 30);
  EXPECT_EQ(box->GetLocalRect().top, 30);
  // The fitted width depends on the font, so the test only rules out 100 instead of naming a
  // value.
  EXPECT_NE(box->Width(), 100);
}

TEST_F(SkirmishTest, TheCountOfBoxesGoesToTheDebugOutput) {
  // The count is written while the screen loads, so the variable and the capture must both be in
  // place before Enter.
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  Enter(Blocks(22) + "NEW_COMBO LAST\n1 x\n");
  const std::string out = ::testing::internal::GetCapturedStderr();
  unsetenv("QUARN_DEBUG_OUTPUT");
  // The data holds 23 blocks, but LAST has no END_COMBO and is not counted.
  EXPECT_NE(out.find("# of comboboxes loaded: 22\n"), std::string::npos) << out;
}

TEST_F(SkirmishTest, AnEntryBeforeAnyBoxIsFatal) {
  // EXPECT_EXIT runs Enter in a child process, so the exit does not end the test program and the
  // root here is left as it was. The three inputs are a plain entry, an END_COMBO with nothing
  // open, and a stray line after a blank one. The same lines are ignored once a first block has
  // been closed.
  for (const char* data : {"1 one\nNEW_COMBO A\nEND_COMBO\n", "END_COMBO\n", "\nstray\nNEW_COMBO A\n"}) {
    EXPECT_EXIT(Enter(data), ::testing::ExitedWithCode(1),
                "Got comboline without having a combobox to add data to\\.")
        << data;
  }
  // Blank lines before the first box are no entries.
  Skirmish* screen = Enter("\n\r\nNEW_COMBO A\n1 a\nEND_COMBO\n");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetCombos().size(), 1u);
}

// The flow as the story is read: the boxes hidden until the first drawing, then each at its slot
// of the text (three pixels above the line), wrapped at 60 pixels from the right edge.
TEST_F(SkirmishTest, TheFirstDrawingPlacesTheBoxesInTheStory) {
  Skirmish* screen = Enter(Blocks(22));
  ASSERT_NE(screen, nullptr);
  const auto& combos = screen->GetCombos();
  ASSERT_EQ(combos.size(), 22u);
  // All boxes still stand where they were made, so the positions checked later can only come from
  // the drawing.
  for (const SkirmCombo* box : combos) {
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(box->GetLocalRect().left, 30);
  }
  Frame();

  // The same walk, by the font's own widths.
  const FontType font = FontType::FontTypeByName("helv22.fnt");
  // TextHeight takes no font and measures the one in use, so UseFont must succeed first.
  ASSERT_TRUE(Gadget::UseFont(font));
  const int h = Gadget::TextHeight(), space = font.TextWidth(" ");  // the text height, as drawn
  struct Place {
    int x, y;
  };
  // A slot the walk never reaches keeps -1 and then fails the comparison with its box.
  std::vector<Place> expected(22, Place{-1, -1});
  std::vector<int> lineTops;
  int x = 30, y = 30, paragraphs = 0, wraps = 0;
  for (const char* sentence : kSentences) {
    std::string s = sentence;
    // A word counts only when a blank follows it. Every sentence ends in a blank, so no last word
    // is lost.
    for (size_t start = 0, end; (end = s.find(' ', start)) != std::string::npos; start = end + 1) {
      const std::string word = s.substr(start, end - start);
      if (word == "*") {
        // A star ends a paragraph and drops 15 pixels beyond the text height, against 5 for a
        // wrapped line.
        y += h + 15;
        x = 30;
        ++paragraphs;
        continue;
      }
      const bool slot = word[0] == '#';
      // For "#12" the number after the sign is the index into GetCombos, so the order of blocks in
      // the data file decides which slot a box gets.
      const int w = slot ? combos[size_t(std::stoi(word.substr(1)))]->Width() : font.TextWidth(word.c_str());
      // The check comes before placing: at x = 700 a word 50 wide would end at 750, past 740, and
      // starts the next line. One that ends exactly at 740 stays.
      if (x + w > 800 - 60) {
        y += h + 5;
        x = 30;
        ++wraps;
      }
      if (slot) {
        expected[size_t(std::stoi(word.substr(1)))] = Place{x, y - 3};
        // No blank is added after a box, so the full stop or comma that follows stands right
        // against it.
        x += w;
      } else {
        x += w + space;
      }
    }
  }
  // Eleven sentences but ten stars: the last one has none.
  EXPECT_EQ(paragraphs, 10);
  EXPECT_GT(wraps, 0);  // the last sentence is longer than a line
  for (size_t i = 0; i < 22; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(combos[i]->IsShown());
    EXPECT_EQ(combos[i]->GetLocalRect().left, expected[i].x);
    EXPECT_EQ(combos[i]->GetLocalRect().top, expected[i].y);
    EXPECT_LE(combos[i]->GetLocalRect().right, 740);
  }
  // Story text in green at the first word.
  bool green = false;
  // Scans the first ten columns of the first line and stops at one match. OnScreen gives the green
  // as 16 bits keep it, so the comparison is exact.
  for (int yy = 30; yy < 30 + h && !green; ++yy)
    for (int xx = 30; xx < 40 && !green; ++xx) green = pexaltest::ScreenRgb(QuarnScreen::screen, xx, yy) == pexaltest::OnScreen(QuarnScreen::screen, 0, 255, 0);
  EXPECT_TRUE(green);
  pexaltest::SaveScreen(QuarnScreen::screen, (dir.path().parent_path() / "Skirmish.png").string());
  // A second frame keeps the boxes where they are.
  Frame();
  EXPECT_EQ(combos[21]->GetLocalRect().left, expected[21].x);
}

TEST_F(SkirmishTest, AShortDataFileLeavesTheMissingSlotsEmpty) {
  // Boxes exist for #0 to #4 only; slots #5 to #21 have none. Drawing twice covers both the
  // placing and a later frame.
  Skirmish* screen = Enter(Blocks(5));
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->GetCombos().size(), 5u);
  Frame();
  Frame();
  for (const SkirmCombo* box : screen->GetCombos()) EXPECT_TRUE(box->IsShown());
}

TEST_F(SkirmishTest, TheConfigHoldsEachBoxAndTheCodeOfItsChoice) {
  Skirmish* screen = Enter(
      "NEW_COMBO DATE\n2 noon\n1 dawn\nEND_COMBO\n"
      "NEW_COMBO SIZE\n3\n10\nEND_COMBO\n"
      "NEW_COMBO EMPTY\nEND_COMBO\n"
      "NEW_COMBO PLAYER_CLAN\n7 Cobalt Blue\nEND_COMBO\n");
  ASSERT_NE(screen, nullptr);
  // DATE gives 2 because "2 noon" was read first, though "1 dawn" is listed first. "3" has no
  // blank and is its own code, and a box without entries still gets its line: name, blank, no
  // code.
  EXPECT_EQ(screen->ConfigText(), "DATE 2\r\nSIZE 3\r\nEMPTY \r\nPLAYER_CLAN 7\r\n");
  // A choice is named by its whole key, code included, not by the text shown.
  screen->GetCombos()[0]->SetSelection("1 dawn", false);
  screen->GetCombos()[1]->SetSelection("10", false);
  ASSERT_TRUE(screen->WriteConfig(Skirmish::kConfigFile));
  EXPECT_EQ(testsupport::ReadFile(Skirmish::kConfigFile), "DATE 1\r\nSIZE 10\r\nEMPTY \r\nPLAYER_CLAN 7\r\n");
  // The text passes through this temporary file, and a successful write must not leave it behind.
  EXPECT_FALSE(fs::exists("skirmish.cfg.tmp"));
}

TEST_F(SkirmishTest, LaunchWritesTheConfigAndBackOnlyReturns) {
  Skirmish* screen = Enter("NEW_COMBO A\n1 a\nEND_COMBO\n");
  ASSERT_NE(screen, nullptr);
  Frame();
  Click(kBackX, kBackY);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  EXPECT_FALSE(fs::exists(Skirmish::kConfigFile));
  // The screen is gone from the root, so the second Enter below starts with a new one.
  EXPECT_EQ(Root().FindChild("skirmish"), nullptr);

  ASSERT_NE(Enter("NEW_COMBO A\n1 a\nEND_COMBO\n"), nullptr);
  Frame();
  Click(kLaunchX, kLaunchY);
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  EXPECT_EQ(testsupport::ReadFile(Skirmish::kConfigFile), "A 1\r\n");
}

TEST_F(SkirmishTest, AFailedWriteKeepsTheOldConfigSaysSoAndStillReturns) {
  testsupport::WriteFile(Skirmish::kConfigFile, "OLD 1\n");
  // A directory under the temporary file's name cannot be opened for writing, so the write fails
  // before the old config is touched.
  fs::create_directory("skirmish.cfg.tmp");
  ASSERT_NE(Enter("NEW_COMBO A\n1 a\nEND_COMBO\n"), nullptr);
  Frame();
  // Set only after Enter, so the captured output comes from the click and not from the loading.
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  Click(kLaunchX, kLaunchY);
  const std::string out = ::testing::internal::GetCapturedStderr();
  unsetenv("QUARN_DEBUG_OUTPUT");
  EXPECT_NE(out.find("skirmish.cfg was not written"), std::string::npos) << out;
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMainScreen);
  EXPECT_EQ(testsupport::ReadFile(Skirmish::kConfigFile), "OLD 1\n");
}

}  // namespace
