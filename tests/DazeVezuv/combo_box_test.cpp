// The combo box: natural order, the selection and its memos as entries come and go, the pop-up
// list (nine rows, then a scroll bar; upwards near the bottom, never above the top), choosing an
// entry with the mouse, and the caption cut to fit its field. The test font makes every
// character 6 pixels wide and lines 10 high.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DazeVezuv/combo_box.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/pop_up.h"
#include "DazeVezuv/scroll_bar.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

constexpr GadColor kFace{0, 127, 0}, kText{0, 255, 0};

TEST(NaturalCompare, NumbersCompareByValueAndSortBeforeText) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Level 2", "Level 10", -1}, {"007", "07", 1},  {"07", "7", 1},   {"-5", "3", -1},    {"-12", "-3", -1},
      {"-12", "-1", -1},           {"10", "abc", -1}, {"a5", "a 5", -1}, {"abc", "abc", 0}, {"", "", 0},
      {"", "a", -1},               {"abc", "abd", -1}, {"x 2", "x  10", -1}, {"2x", "2y", -1}, {"9", "10", -1},
      {"-", "a", -1},              {"1-2", "1-10", 1} /* the dash reads as a minus sign */, {"v10.2", "v10.10", -1},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(NaturalCompare(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(NaturalCompare(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
  }
  EXPECT_TRUE(NaturalLess("Level 2", "Level 10"));
  EXPECT_FALSE(NaturalLess("7", "7"));
}

class Owner : public Gadget {
 public:
  Owner() : Gadget("owner") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    if (memo->IsA(ComboSelectMemo::ClassName()))
      Log().push_back(std::string("select ") + static_cast<ComboSelectMemo*>(memo)->GetText());
    if (memo->IsA(ClickMemo::ClassName()))
      Log().push_back("click " + std::to_string(static_cast<ClickMemo*>(memo)->GetValue()));
    return 1;
  }
};

class ComboBoxes : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  // A font of its own: the font cache lives as long as the process, and other tests count it.
  void MakeFiles() override { WriteTestFont(dir.file("listfont.fnt")); }
  void SetUp() override {
    WidgetScreen::SetUp();
    owner = new Owner;
    Root().AddLastChild(owner);
  }
  void TearDown() override {
    for (ComboBox* c : combos) c->Destroy();
    WidgetScreen::TearDown();
  }
  ComboBox* Add(int x, int y, int w, int h) {
    auto* combo = new ComboBox("combo", false);
    combo->SetFont("listfont.fnt");
    combo->SetFaceColor(kFace);
    combo->SetTextColor(kText);
    combo->SetTextAlignment(0);
    combo->SetLocalRect(GadRect(x, y, x + w, y + h));
    combo->Show(true);
    owner->AddLastChild(combo);
    combos.push_back(combo);
    return combo;
  }
  static void Click(int x, int y) {
    Mouse('m', x, y, 0);
    Mouse('d', x, y);
    Mouse('u', x, y);
  }
  static void Fill(ComboBox* combo, int n) {
    for (int i = 1; i <= n; ++i) combo->AddItem((i < 10 ? "Row 0" : "Row ") + std::to_string(i));
  }
  static uint32_t Of(const GadColor& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
  Owner* owner = nullptr;
  std::vector<ComboBox*> combos;
};

TEST_F(ComboBoxes, TheSelectionFollowsTheEntriesAsTheyComeAndGo) {
  ComboBox* combo = Add(20, 40, 150, 20);
  EXPECT_EQ(combo->GetSelection(), "");
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string selection;
    std::string caption;
    std::vector<std::string> log;
  } steps[] = {
      {"first add selects", [&] { combo->AddItem("Level 10"); }, "Level 10", "Level 10", {"select Level 10"}},
      {"later adds do not", [&] { combo->AddItem("Level 2"); }, "Level 10", "Level 10", {}},
      {"a key added twice stays once", [&] { combo->AddItem("Level 2"); }, "Level 10", "Level 10", {}},
      {"an absent key changes nothing", [&] { combo->SetSelection("Level 3", true); }, "Level 10", "Level 10", {}},
      {"without notice", [&] { combo->SetSelection("Level 2", false); }, "Level 2", "Level 2", {}},
      {"the same entry with notice", [&] { combo->SetSelection("Level 2", true); }, "Level 2", "Level 2",
       {"select Level 2"}},
      {"removing another key", [&] { combo->RemoveItem("Level 10"); }, "Level 2", "Level 2", {}},
      {"removing an absent key", [&] { combo->RemoveItem("Level 10"); }, "Level 2", "Level 2", {}},
      {"removing the selected key selects the first",
       [&] {
         combo->AddItem("Level 30");
         combo->AddItem("Level 4");
         combo->RemoveItem("Level 2");
       },
       "Level 4", "Level 4", {"select Level 4"}},
      {"removing the last keys", [&] {
         combo->RemoveItem("Level 30");
         combo->RemoveItem("Level 4");
       },
       "", "Level 4", {}},
      {"the next add selects again", [&] { combo->AddItem("x"); }, "x", "x", {"select x"}},
      {"clear", [&] { combo->Clear(); }, "", "", {}},
  };
  for (Step& s : steps) {
    Log().clear();
    s.act();
    EXPECT_EQ(combo->GetSelection(), s.selection) << s.name;
    EXPECT_STREQ(combo->GetCaption(), s.caption.c_str()) << s.name;
    EXPECT_EQ(Log(), s.log) << s.name;
  }
  combo->AddItem("Level 10");
  combo->AddItem("Level 9");
  combo->AddItem("Level 10");
  EXPECT_EQ(std::vector<std::string>(combo->GetItems().begin(), combo->GetItems().end()),
            (std::vector<std::string>{"Level 9", "Level 10"}));
}

TEST_F(ComboBoxes, ThePopUpShowsNineRowsThenScrollsWithNarrowerRows) {
  struct Case {
    int entries;
    bool bar;
    int rowWidth;
  } cases[] = {{9, false, 142}, {12, true, 131}};
  for (const Case& c : cases) {
    ComboBox* combo = Add(20, 40, 150, 20);
    Fill(combo, c.entries);
    Click(30, 45);
    PopUp* pop = combo->GetPopUp();
    ASSERT_NE(pop, nullptr) << c.entries;
    EXPECT_EQ(Root().FirstChild(), pop);
    // As wide as the box (the rows' text would need 62).
    EXPECT_EQ(pop->GetRect(), GadRect(20, 60, 20 + 150, 60 + 9 * 11 + 4)) << c.entries;
    auto* list = static_cast<ListBox*>(pop->FirstChild());
    ASSERT_TRUE(list->IsA(ListBox::ClassName()));
    EXPECT_EQ(list->GetCount(), c.entries);
    EXPECT_EQ(list->GetItem(0)->Width(), c.rowWidth) << c.entries;
    EXPECT_EQ(list->GetItem(0)->Height(), 11);
    EXPECT_EQ(list->GetVBar() != nullptr && list->GetVBar()->GetFlag(Gadget::F_SHOWN), c.bar) << c.entries;
    EXPECT_STREQ(list->GetItem(2)->GetName(), "Row 03");
    // A release outside closes the list and keeps the selection.
    Log().clear();
    Mouse('d', 500, 400);
    Mouse('u', 500, 400);
    EXPECT_EQ(combo->GetPopUp(), nullptr);
    EXPECT_EQ(combo->GetSelection(), "Row 01");
    EXPECT_TRUE(Log().empty());
    combo->Destroy();
    combos.pop_back();
  }
}

TEST_F(ComboBoxes, ChoosingARowSelectsItTellsTheParentAndCloses) {
  ComboBox* combo = Add(20, 40, 150, 20);
  Fill(combo, 12);
  Click(30, 45);
  ASSERT_NE(combo->GetPopUp(), nullptr);
  Log().clear();
  Click(30, 61 + 2 * 11 + 5);  // the third row
  EXPECT_EQ(combo->GetSelection(), "Row 03");
  EXPECT_STREQ(combo->GetCaption(), "Row 03");
  EXPECT_EQ(Log(), (std::vector<std::string>{"select Row 03", "click 1"}));
  EXPECT_EQ(combo->GetPopUp(), nullptr);
  Gadget::ReapDestroyed();
  EXPECT_EQ(app->GadgetAt(300, 300), owner);  // the mouse is free again
}

TEST_F(ComboBoxes, NearTheBottomTheListOpensUpwardsButNeverAboveTheTop) {
  struct Case {
    const char* name;
    int y, h;
    GadRect rect;
  } cases[] = {
      // The list is cut at the root's bottom edge (480 - 470 = 10 high) and shown above.
      {"near the bottom", 450, 20, GadRect(20, 450 - 12, 20 + 150, 450)},
      // A box reaching the bottom: the list would start above the top; it starts at 0.
      {"tall box", 5, 470, GadRect(20, 0, 20 + 150, 7)},
  };
  for (const Case& c : cases) {
    ComboBox* combo = Add(20, c.y, 150, c.h);
    Fill(combo, 12);
    Click(30, c.y + 5);
    ASSERT_NE(combo->GetPopUp(), nullptr) << c.name;
    EXPECT_EQ(combo->GetPopUp()->GetRect(), c.rect) << c.name;
    combo->Destroy();
    combos.pop_back();
    Gadget::ReapDestroyed();
  }
}

TEST_F(ComboBoxes, ACaptionTooWideForTheFieldIsCutWithDots) {
  // The field is 100 - 20 wide, its text inside 4-pixel margins: 72 pixels. Seven letters and
  // "..." (10 cells of 6) fit below 72, one fewer than the most that would; 13 letters (78
  // pixels) fit the field but would run under the arrow, so they are cut too.
  for (const char* caption : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLM"}) {
    SCOPED_TRACE(caption);
    ComboBox* combo = Add(20, 40, 100, 20);
    combo->AddItem(caption);
    Mouse('m', 300, 300, 0);
    Frame();
    // Cells start at 20 + 4, blocks at rows 7..12 of the box.
    const int y = 40 + 9;
    for (int cell = 0; cell < 10; ++cell) EXPECT_EQ(Rgb(20 + 4 + 6 * cell + 1, y), Of(kText)) << cell;
    for (int x = 20 + 4 + 6 * 10; x < 20 + 80 - 1; ++x) EXPECT_EQ(Rgb(x, y), Of(kFace)) << x;  // to the bevel
    // The arrow: the face colour beside a down-pointing triangle in the text colour.
    EXPECT_EQ(Rgb(20 + 80 + 10, 40 + 12), Of(kText));
    EXPECT_EQ(Rgb(20 + 80 + 3, 40 + 12), Of(kFace));
    combo->Destroy();
    combos.pop_back();
  }
}

TEST_F(ComboBoxes, ThePreferredSizeMeasuresTheWidestKey) {
  ComboBox* combo = Add(20, 40, 10, 10);
  combo->SizeToContent();
  EXPECT_EQ(combo->Width(), 6 + 4 + 19);  // "W" without keys
  EXPECT_EQ(combo->Height(), 10 + 4 + 2);
  combo->AddItem("twelve chars");
  combo->SizeToContent();
  EXPECT_EQ(combo->Width(), 72 + 4 + 19);
}

}  // namespace
}  // namespace dvtest
