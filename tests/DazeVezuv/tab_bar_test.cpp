// The tab bar through the application's event path, in the test font (every character 6 pixels
// wide, lines 10 high, so a fitted bar is 12 high and H = 12): hits on labels only, press and
// release on the same tab, the first tab selected without a memo, the arrows shown as the
// scroll offset needs them, the scroll steps, and the tabs drawn in their colours.
#include <gtest/gtest.h>

#include <string>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/tab_bar.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

constexpr GadColor kTab{0, 255, 0}, kSelected{0, 127, 0}, kBack{12, 25, 5};

class Owner : public Gadget {
 public:
  Owner() : Gadget("owner") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    if (memo->IsA(TabSelectMemo::ClassName())) {
      auto* m = static_cast<TabSelectMemo*>(memo);
      Log().push_back("select " + std::to_string(m->GetIndex()) + " " + m->GetTabName());
      bars.push_back(m->GetTabBar());
    }
    return 1;
  }
  std::vector<TabBar*> bars;
};

class TabBars : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  void MakeFiles() override { WriteTestFont(dir.file("helv15.fnt")); }
  void SetUp() override {
    WidgetScreen::SetUp();
    owner = new Owner;
    Root().AddLastChild(owner);
  }
  // A fitted bar at (20, 40), width w, with the labels.
  TabBar* Add(int w, std::vector<const char*> labels) {
    auto* bar = new TabBar("tabbar");
    bar->SetLocalRect(GadRect(20, 40, 20 + w, 60));
    bar->SetTabColors(kTab, kSelected);
    bar->SetBackColor(kBack);
    bar->SetTabs(int(labels.size()), labels.data());
    bar->FitHeight();
    bar->Show(true);
    owner->AddLastChild(bar);
    return bar;
  }
  static uint32_t Of(const GadColor& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
  Owner* owner = nullptr;
};

TEST_F(TabBars, SetTabsSelectsTheFirstTabWithoutAMemoAndNoTabsSelectNothing) {
  TabBar* bar = Add(300, {"Video", "Joystick"});
  EXPECT_EQ(bar->GetSelected(), 0);
  EXPECT_EQ(bar->Height(), 12);
  EXPECT_STREQ(bar->GetTabLabel(1), "Joystick");
  EXPECT_TRUE(Log().empty());
  bar->SetTabs(0, nullptr);
  EXPECT_EQ(bar->GetSelected(), -1);
  bar->SelectTab(0);  // out of range now: ignored
  EXPECT_EQ(bar->GetSelected(), -1);
  Frame();  // draws with no tabs
  bar->AddTab("Sound");
  EXPECT_EQ(bar->GetList()->GetTabCount(), 1);
}

TEST_F(TabBars, OnlyTheLabelBetweenTheSlantsIsHit) {
  TabBar* bar = Add(300, {"Video", "Joystick"});
  TabList* list = bar->GetList();
  // "Video" is 30 wide: its label spans 12..42; "Joystick" (48) starts at 42, label 54..102.
  struct Case {
    int x, tab;
  } cases[] = {{0, -1}, {11, -1}, {12, 0}, {42, 0}, {43, -1}, {53, -1}, {54, 1}, {102, 1}, {103, -1}, {500, -1}};
  for (const Case& c : cases) EXPECT_EQ(list->TabAt(c.x), c.tab) << c.x;
  EXPECT_EQ(list->TabLeft(1), 42);
  EXPECT_EQ(list->TabWidth(1), 48 + 24);
  EXPECT_EQ(list->TotalWidth(), 12 + 42 + 60);
}

TEST_F(TabBars, APressAndAReleaseOnTheSameTabSelectIt) {
  TabBar* bar = Add(300, {"Video", "Joystick"});
  const int y = 45;
  struct Case {
    const char* name;
    int downX, upX;
    int selected;
    std::vector<std::string> log;
  } cases[] = {
      {"press one release another", 20 + 60, 20 + 20, 0, {}},
      {"release on the same tab", 20 + 60, 20 + 70, 1, {"select 1 Joystick"}},
      {"already selected tab again", 20 + 60, 20 + 60, 1, {"select 1 Joystick"}},
      {"the slant", 20 + 48, 20 + 48, 1, {}},
      {"back to the first", 20 + 15, 20 + 15, 0, {"select 0 Video"}},
  };
  for (const Case& c : cases) {
    Log().clear();
    Mouse('m', c.downX, y, 0);
    Mouse('d', c.downX, y);
    Mouse('m', c.upX, y);
    Mouse('u', c.upX, y);
    EXPECT_EQ(bar->GetSelected(), c.selected) << c.name;
    EXPECT_EQ(Log(), c.log) << c.name;
    EXPECT_EQ(bar->GetList()->GetPressed(), -1) << c.name;
  }
  ASSERT_FALSE(owner->bars.empty());
  EXPECT_EQ(owner->bars.back(), bar);
}

TEST_F(TabBars, TheArrowsShowAsTheOffsetNeedsThem) {
  // Narrow labels: no arrows, the list fills the bar.
  TabBar* wide = Add(300, {"Video", "Joystick"});
  EXPECT_FALSE(wide->GetLeftButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_FALSE(wide->GetRightButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_EQ(wide->GetList()->Width(), 300);
  wide->Destroy();

  // Ten labels of 6 characters: 12 + 10 x 48 = 492 in a bar of 200.
  std::vector<const char*> labels(10, "Tabtab");
  TabBar* bar = Add(200, labels);
  TabList* list = bar->GetList();
  EXPECT_FALSE(bar->GetLeftButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_TRUE(bar->GetRightButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_EQ(list->Width(), 200 - 12);
  // The right arrow scrolls by a quarter of the list's width; the left arrow then shows.
  Mouse('m', 20 + 195, 45, 0);
  Mouse('d', 20 + 195, 45);
  Mouse('u', 20 + 195, 45);
  EXPECT_EQ(list->GetOffset(), 188 / 4);
  EXPECT_TRUE(bar->GetLeftButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_EQ(list->Left(), 20 + 12);
  EXPECT_EQ(list->Width(), 200 - 24);
  // Scrolling left from 47 steps by 176 / 4 to 3, below H: it snaps to 0.
  list->ScrollLeft();
  EXPECT_EQ(list->GetOffset(), 0);
  // Scrolling right stops at total - 4/5 of the width.
  for (int i = 0; i < 20; ++i) list->ScrollRight();
  EXPECT_EQ(list->GetOffset(), 492 - (4 * 176) / 5);
}

TEST_F(TabBars, SelectingATabOutOfViewScrollsItInAndAddingTabsLaysTheBarOut) {
  TabBar* bar = Add(200, {"Video"});
  EXPECT_FALSE(bar->GetRightButton()->GetFlag(Gadget::F_SHOWN));
  for (int i = 0; i < 6; ++i) bar->AddTab("Joystick");
  EXPECT_TRUE(bar->GetRightButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_TRUE(Log().empty());
  bar->SelectTab(6);
  TabList* list = bar->GetList();
  EXPECT_EQ(bar->GetSelected(), 6);
  EXPECT_GT(list->GetOffset(), 0);
  EXPECT_TRUE(bar->GetLeftButton()->GetFlag(Gadget::F_SHOWN));
  EXPECT_TRUE(Log().empty());  // no memo
}

TEST_F(TabBars, TabsAreDrawnInTheirColoursAndTheSelectedOneOpensOntoTheBaseLine) {
  Add(300, {"Video", "Joystick"});
  Frame();
  // Label blocks start at 2 rows into the text line, which is centred: (12 - 10) / 2 = 1.
  const int labelY = 40 + 1 + 4;
  EXPECT_EQ(Rgb(20 + 12 + 1, labelY), Of(kSelected));  // "Video", selected
  EXPECT_EQ(Rgb(20 + 54 + 1, labelY), Of(kTab));       // "Joystick"
  EXPECT_EQ(Rgb(20 + 12 + 5, labelY), Of(kBack));      // the gap between two letters
  // The base line runs in the selected-tab colour except under the selected tab.
  EXPECT_EQ(Rgb(20 + 200, 40 + 11), Of(kSelected));
  EXPECT_EQ(Rgb(20 + 20, 40 + 11), Of(kBack));
  // The tops of the labels.
  EXPECT_EQ(Rgb(20 + 20, 40), Of(kSelected));
  EXPECT_EQ(Rgb(20 + 80, 40), Of(kTab));
}

}  // namespace
}  // namespace dvtest
