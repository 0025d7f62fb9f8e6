// The list box through the application's event path: bars created, kept and removed as the
// content needs them, the layout of the list area and the bars, the bar ranges (one step past
// the end), following the end, scrolling by the bars and by lines and pages, clicks reported
// from the list box, and the memos it passes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/scroll_bar.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

// The list box's parent: notes each memo with its sender and the list box's selection then.
class Owner : public Gadget {
 public:
  Owner() : Gadget("owner") {
    SetLocalRect(GadRect(0, 0, 640, 480));
    Show(true);
  }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    std::string line = std::string(memo->GetClassName()) + " from " + memo->GetGadget()->GetName();
    if (box) line += " selected " + std::to_string(box->GetSelectedIndex());
    Log().push_back(line);
    return 1;
  }
  ListBox* box = nullptr;
};

class ListBoxes : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }
  void SetUp() override {
    WidgetScreen::SetUp();
    owner = new Owner;
    Root().AddLastChild(owner);
  }
  // A list box at (50, 50) under the owner.
  ListBox* Make(int w = 100, int h = 40) {
    auto* box = new ListBox("box", w, h);
    box->MoveTo(50, 50);
    box->Show(true);
    owner->AddLastChild(box);
    owner->box = box;
    return box;
  }
  // A row: a captioned button, so that a click on it selects it.
  static ButtonGadget* Row(const char* name, int w = 80, int h = 10) {
    auto* row = new ButtonGadget(name, name);
    row->SetSize(w, h);
    return row;
  }
  static void Fill(ListBox* box, int n, int w = 80, int h = 10) {
    for (int i = 0; i < n; ++i) box->AddItem(Row(("row" + std::to_string(i)).c_str(), w, h));
  }
  static std::vector<int> Ys(ListBox* box) {
    std::vector<int> ys;
    for (int i = 0; i < box->GetCount(); ++i) ys.push_back(box->GetItem(i)->GetY());
    return ys;
  }
  Owner* owner = nullptr;
};

TEST_F(ListBoxes, TheVerticalBarComesWhenTheContentFillsTheAreaAndGoesWithIt) {
  ListBox* box = Make();
  EXPECT_EQ(box->GetList()->GetLocalRect(), GadRect(0, 0, 100, 40));
  Fill(box, 3);
  EXPECT_EQ(box->GetVBar(), nullptr);
  box->AddItem(Row("row3"));  // 40 of 40: the test is >=
  ScrollBar* bar = box->GetVBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(box->FindChild("VBar"), bar);
  EXPECT_EQ(bar->GetLocalRect(), GadRect(85, 0, 100, 40));
  EXPECT_EQ(box->GetList()->GetLocalRect(), GadRect(0, 0, 85, 40));
  EXPECT_TRUE(bar->IsEnabled());
  EXPECT_EQ(box->GetHBar(), nullptr);
  box->RemoveAt(3, true);
  EXPECT_EQ(box->GetVBar(), nullptr);
  EXPECT_TRUE(bar->GetFlag(Gadget::F_DESTROYING));
  EXPECT_EQ(box->GetList()->GetLocalRect(), GadRect(0, 0, 100, 40));

  // Wide rows bring the horizontal bar along the bottom; with both, each leaves the other room.
  ListBox* wide = Make(100, 60);
  wide->AddItem(Row("wide", 120, 10));
  ASSERT_NE(wide->GetHBar(), nullptr);
  EXPECT_EQ(wide->GetHBar()->GetLocalRect(), GadRect(0, 45, 100, 60));
  EXPECT_EQ(wide->GetList()->GetLocalRect(), GadRect(0, 0, 100, 45));
  Fill(wide, 5, 120, 10);
  ASSERT_NE(wide->GetVBar(), nullptr);
  EXPECT_EQ(wide->GetVBar()->GetLocalRect(), GadRect(85, 0, 100, 45));
  EXPECT_EQ(wide->GetHBar()->GetLocalRect(), GadRect(0, 45, 85, 60));
  EXPECT_EQ(wide->GetList()->GetLocalRect(), GadRect(0, 0, 85, 45));
  EXPECT_EQ(wide->GetClientWidth(), 100 - 15 - 1);
  EXPECT_EQ(wide->GetClientHeight(), 60 - 15 - 1);
  wide->SetSize(200, 100);  // the layout follows the size
  EXPECT_EQ(wide->GetVBar(), nullptr);
  EXPECT_EQ(wide->GetHBar(), nullptr);
  EXPECT_EQ(wide->GetList()->GetLocalRect(), GadRect(0, 0, 200, 100));
}

TEST_F(ListBoxes, AKeptBarStaysDisabledAtTheTopWhileTheListFits) {
  ListBox* box = Make();
  box->SetVBarMode(true);
  ScrollBar* bar = box->GetVBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_EQ(box->GetList()->GetLocalRect(), GadRect(0, 0, 85, 40));
  Fill(box, 6);
  EXPECT_EQ(box->GetVBar(), bar);
  EXPECT_TRUE(bar->IsEnabled());
  bar->SetValue(20);
  for (int i = 0; i < 3; ++i) box->RemoveAt(0, true);
  EXPECT_EQ(box->GetVBar(), bar);  // kept, not destroyed
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_EQ(Ys(box), (std::vector<int>{0, 10, 20}));
  box->SetVBarMode(false);
  EXPECT_EQ(box->GetVBar(), nullptr);
  EXPECT_EQ(box->GetList()->GetLocalRect(), GadRect(0, 0, 100, 40));
}

TEST_F(ListBoxes, TheBarRangeEndsOneStepPastTheContent) {
  struct Case {
    int content, area, step;
    int max;
  } cases[] = {
      {100, 40, 15, 75},  // 15 x (60 / 15 + 1)
      {40, 40, 1, 1},     // an exact fit needs the bar and may scroll one line
      {100, 40, 1, 61},
      {55, 40, 10, 20},
  };
  for (const Case& c : cases) {
    ListBox* box = Make(100, c.area);
    box->SetVStep(c.step);
    box->AddItem(Row("tall", 80, c.content));
    ScrollBar* bar = box->GetVBar();
    ASSERT_NE(bar, nullptr) << c.content;
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), c.max) << c.content << " " << c.step;
    EXPECT_EQ(bar->GetPage(), c.area);
    EXPECT_EQ(bar->GetStep(), c.step);
    box->Destroy();
  }
  ListBox* box = Make();
  box->SetVStep(10);
  box->SetVStep(0);  // refused: the step divides
  EXPECT_EQ(box->GetVStep(), 10);
  box->SetHStep(0);
  EXPECT_EQ(box->GetHStep(), 1);
  Fill(box, 10);
  box->PageDown();
  box->PageDown();
  box->PageDown();
  EXPECT_EQ(box->GetScrollY(), 70);  // 100 - 40 + one step: past the end
  EXPECT_EQ(box->GetItem(9)->GetY(), 20);
}

TEST_F(ListBoxes, FollowingTheEndKeepsTheLastItemInViewOnlyWhenAtTheEnd) {
  ListBox* box = Make();
  box->SetFollowEnd(true);
  box->SetVStep(10);
  Fill(box, 4);  // the bar comes: straight to the end
  EXPECT_EQ(box->GetScrollY(), 10);
  box->AddItem(Row("row4"));
  EXPECT_EQ(box->GetScrollY(), 20);
  EXPECT_EQ(box->GetItem(4)->GetY(), 20);  // the last item in view
  box->LineUp();
  EXPECT_EQ(box->GetScrollY(), 10);
  box->AddItem(Row("row5"));
  EXPECT_EQ(box->GetScrollY(), 10);  // not at the end: the view stays
  EXPECT_EQ(box->GetVBar()->GetMax(), 30);

  ListBox* plain = Make();
  plain->SetVStep(10);
  Fill(plain, 6);
  EXPECT_EQ(plain->GetScrollY(), 0);  // without following, the top stays
}

TEST_F(ListBoxes, LinesAndPagesMoveTheBarOrWithoutOneTheOffset) {
  struct Case {
    const char* name;
    void (ListBox::*op)();
    int rows;  // 8 rows of 10 in 40: a bar with max 50
    int start;
    int scroll;
  } cases[] = {
      {"line down", &ListBox::LineDown, 8, 0, 10},
      {"page down", &ListBox::PageDown, 8, 0, 40},
      {"page down held at max", &ListBox::PageDown, 8, 30, 50},
      {"line up held at 0", &ListBox::LineUp, 8, 0, 0},
      {"page up", &ListBox::PageUp, 8, 50, 10},
      {"line down, no bar: the box's step", &ListBox::LineDown, 2, 0, 10},
      {"page down, no bar: the area's height", &ListBox::PageDown, 2, 0, 40},
  };
  for (const Case& c : cases) {
    ListBox* box = Make();
    box->SetVStep(10);
    Fill(box, c.rows);
    if (box->GetVBar()) box->GetVBar()->SetValue(c.start);
    (box->*c.op)();
    EXPECT_EQ(box->GetScrollY(), c.scroll) << c.name;
    EXPECT_EQ(box->GetItem(0)->GetY(), -c.scroll) << c.name;
    if (box->GetVBar()) {
      EXPECT_EQ(box->GetVBar()->GetValue(), c.scroll) << c.name;
    }
    box->Destroy();
  }
  ListBox* wide = Make(100, 60);
  wide->SetBarBevels(1, 1, 1);
  wide->AddItem(Row("wide", 250, 10));
  wide->LineRight();
  wide->PageRight();
  EXPECT_EQ(wide->GetScrollX(), 101);
  EXPECT_EQ(wide->GetItem(0)->GetX(), -101);
  wide->PageLeft();
  wide->LineLeft();
  EXPECT_EQ(wide->GetScrollX(), 0);
  ListBox* box = Make();
  Fill(box, 8);
  box->ScrollBy(7);
  EXPECT_EQ(box->GetScrollY(), 7);
}

TEST_F(ListBoxes, TheBarsScrollTheListAndAClickReachesTheParentFromTheListBox) {
  ListBox* box = Make();
  box->SetVStep(10);
  Fill(box, 8);
  Frame();
  Mouse('m', 50 + 90, 50 + 35, 0);  // the bar's "Down" arrow
  Mouse('d', 50 + 90, 50 + 35);
  Mouse('u', 50 + 90, 50 + 35);
  EXPECT_EQ(box->GetScrollY(), 10);
  EXPECT_EQ(Ys(box)[1], 0);
  Log().clear();
  Mouse('m', 60, 55, 0);  // row1, now at the top
  Mouse('d', 60, 55);
  Mouse('u', 60, 55);
  EXPECT_EQ(box->GetSelectedIndex(), 1);
  EXPECT_EQ(box->GetSelectedItem(), box->GetItem(1));
  const std::vector<std::string> clicks = {"ClickMemo from box selected 1"};
  std::vector<std::string> seen;
  for (const std::string& line : Log())
    if (line.rfind("ClickMemo", 0) == 0) seen.push_back(line);
  EXPECT_EQ(seen, clicks);  // from the list box, the selection already taken

  // Memos the list box does not know reach the parent, but it answers them as not handled.
  Log().clear();
  UpdateMemo update(box->GetItem(0));
  EXPECT_EQ(box->HandleMemo(&update), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"UpdateMemo from row0 selected 1"}));
  DblClickMemo dbl(box->GetItem(2), 1);
  Log().clear();
  EXPECT_EQ(box->GetList()->HandleMemo(&dbl), 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"DblClickMemo from box selected 2"}));
}

TEST_F(ListBoxes, RemovalsKeepTheSelectionAndIgnoreStrangers) {
  ListBox* box = Make();
  Fill(box, 4);
  box->Select(2);
  EXPECT_EQ(box->GetSelectedIndex(), 2);
  Gadget* chosen = box->GetItem(2);
  box->RemoveAt(0, true);
  EXPECT_EQ(box->GetSelectedIndex(), 1);  // the same item, one place up
  EXPECT_EQ(box->GetSelectedItem(), chosen);
  Gadget* stranger = Row("stranger");
  box->DeleteItem(stranger);  // not in the list: nothing
  box->RemoveItem(stranger);
  EXPECT_EQ(box->GetCount(), 3);
  Gadget* kept = box->GetItem(0);
  box->RemoveItem(kept);  // taken out, not destroyed
  EXPECT_FALSE(kept->GetFlag(Gadget::F_DESTROYING));
  EXPECT_EQ(kept->Parent(), nullptr);
  EXPECT_EQ(box->IndexOf(kept), -1);
  box->DeleteItem(chosen);
  EXPECT_TRUE(chosen->GetFlag(Gadget::F_DESTROYING));
  EXPECT_EQ(box->GetSelectedIndex(), -1);
  box->InsertItem(0, kept);
  EXPECT_EQ(box->GetItem(0), kept);
  box->SetVStep(10);
  Fill(box, 6);
  box->PageDown();
  box->Clear();
  EXPECT_EQ(box->GetCount(), 0);
  EXPECT_EQ(box->GetVBar(), nullptr);
  EXPECT_EQ(box->GetScrollY(), 0);
  stranger->Destroy();

  // Sorted insertion by the caller's order.
  ListBox* sorted = Make();
  auto byName = [](Gadget* item, Gadget* child) { return std::string(item->GetName()).compare(child->GetName()); };
  sorted->AddItem(Row("b"), byName);
  sorted->AddItem(Row("c"), byName);
  EXPECT_EQ(sorted->AddItem(Row("a"), byName), 0);
  EXPECT_STREQ(sorted->GetItem(2)->GetName(), "c");
}

TEST_F(ListBoxes, SettingsReachTheBars) {
  ListBox* box = Make();
  Fill(box, 8);
  box->SetVStep(10);
  box->GetVBar()->SetValue(20);
  box->SetBackColor(GadColor{10, 20, 30});
  box->SetForeColor(GadColor{200, 0, 0});
  auto* up = static_cast<ButtonGadget*>(box->GetVBar()->GetChild("Up"));
  EXPECT_EQ(up->GetFaceColor().b, 30);
  EXPECT_EQ(up->GetTextColor().r, 200);
  EXPECT_EQ(up->GetBevelWidth(), 2);  // the list box's bevels: 2, 1, 2
  EXPECT_EQ(static_cast<ButtonGadget*>(box->GetVBar()->GetChild("Thumb"))->GetBevelWidth(), 1);
  ScrollBar* old = box->GetVBar();
  box->SetVBarWidth(18);  // the rows, 80 wide, still fit
  ASSERT_NE(box->GetVBar(), nullptr);
  EXPECT_NE(box->GetVBar(), old);
  EXPECT_EQ(box->GetVBar()->GetLocalRect(), GadRect(82, 0, 100, 40));
  EXPECT_EQ(box->GetList()->GetLocalRect(), GadRect(0, 0, 82, 40));
  EXPECT_EQ(box->GetHBar(), nullptr);
  EXPECT_EQ(box->GetVBar()->GetValue(), 20);  // the view stays
  EXPECT_EQ(box->GetScrollY(), 20);
  EXPECT_EQ(static_cast<ButtonGadget*>(box->GetVBar()->GetChild("Up"))->GetFaceColor().b, 30);
  box->SetBarsAllowed(false, true);
  EXPECT_EQ(box->GetVBar(), nullptr);

  EXPECT_TRUE(box->IsA(ListBox::ClassName()));
  const char copy[] = "ListBox";
  EXPECT_FALSE(box->IsA(copy));
  EXPECT_TRUE(box->GetList()->IsA(SimpleList::ClassName()));
  EXPECT_STREQ(box->GetList()->GetName(), "ListArea");
  auto* unsized = new ListBox("unsized");
  EXPECT_EQ(unsized->GetCount(), 0);
  EXPECT_EQ(unsized->GetList()->Parent(), unsized);
  unsized->Destroy();
}

}  // namespace
}  // namespace dvtest
