// The simple list: stacking, selection memos, removal, scrolling and visibility, the bar tests;
// and the frame's drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DazeVezuv/frame.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/simple_list.h"
#include "app_harness.h"

namespace dvtest {
namespace {

// A list item that notes the memos it is sent, and whether it was still in its list then.
class Item : public Gadget {
 public:
  Item(const char* name, int w = 50, int h = 10) : Gadget(name) { SetSize(w, h); }
  // Writes one line per memo, such as "item1 ListItemSelectMemo 0,10", so a test can compare the
  // whole exchange in order. The position is added only for a select memo, the one type cast here.
  intptr_t HandleMemo(GadgetMemo* memo) override {
    std::string line = std::string(GetName()) + " " + memo->GetClassName();
    if (memo->IsA(ListItemSelectMemo::ClassName())) {
      auto* m = static_cast<ListItemSelectMemo*>(memo);
      line += " " + std::to_string(m->GetX()) + "," + std::to_string(m->GetY());
    }
    // A memo sent after the item has left its list would carry this suffix, so an expected line
    // without it also checks the order of removal.
    if (!Parent()) line += " unlinked";
    Log().push_back(line);
    return 0;
  }
};

// The list's parent: notes what the list reports.
class Owner : public Gadget {
 public:
  Owner() : Gadget("owner") {}
  // Items and owner write to the same log, which shows who was told first. Only a ClickMemo line
  // ends in its value; a double click's line stops at the sender's name.
  intptr_t HandleMemo(GadgetMemo* memo) override {
    std::string line = std::string("owner ") + memo->GetClassName() + " from " + memo->GetGadget()->GetName();
    if (memo->IsA(ClickMemo::ClassName())) line += " " + std::to_string(static_cast<ClickMemo*>(memo)->GetValue());
    Log().push_back(line);
    return 1;
  }
};

class Lists : public Screen {
 protected:
  Owner* owner = nullptr;
  SimpleList* list = nullptr;
  // In order of creation, which matches the list's own order only after Fill. Entries are plain
  // pointers, so a test must drop one whose item the list has destroyed.
  std::vector<Item*> items;

  // A list of height 30 under the owner holding n items of 50 x 10.
  void Fill(int n) {
    owner = new Owner;
    Root().AddLastChild(owner);
    list = new SimpleList("list", 60, 30);
    list->Show(true);
    owner->AddLastChild(list);
    for (int i = 0; i < n; ++i) {
      items.push_back(new Item(("item" + std::to_string(i)).c_str()));
      EXPECT_EQ(list->Insert(items.back()), i);
    }
    // Drops whatever building the list logged, so each test sees only the memos it causes.
    Log().clear();
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (Item* item : items) shown.push_back(item->GetFlag(Gadget::F_SHOWN));
    return shown;
  }
};

TEST_F(Lists, ItemsStackAndOnlyThoseInsideAreShown) {
  Fill(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items[size_t(i)]->GetY(), 10 * i);
  EXPECT_EQ(list->GetCount(), 5);
  // Items 0 to 2 cover 0..30, the full height. Item 3 starts at 30, exactly on the bottom edge,
  // and already counts as outside.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(list->ItemAt(4), items[4]);
  EXPECT_EQ(list->ItemAt(5), nullptr);  // one past the end
  EXPECT_EQ(list->ItemAt(-1), nullptr);
  EXPECT_EQ(list->ContentHeight(), 50);
  EXPECT_EQ(list->ContentWidth(), 50);

  struct Case {
    int offset;
    std::vector<bool> shown;
  } cases[] = {
      {15, {false, true, true, true, true}},   // item 1 overlaps the top edge
      {19, {false, true, true, true, true}},   // by one pixel
      {21, {false, false, true, true, true}},  // wholly above
      {-21, {true, false, false, false, false}},
  };
  // Each offset is absolute, not added to the last one. At 15, item 1 lies at -5..5 and item 4 at
  // 25..35, so both are partly visible; at -21, item 0 lies at 21..31 and item 1 starts below the
  // list.
  for (const Case& c : cases) {
    list->ScrollY(c.offset);
    EXPECT_EQ(Shown(), c.shown) << c.offset;
    EXPECT_EQ(items[0]->GetY(), -c.offset);
  }
  list->ScrollX(7);
  EXPECT_EQ(items[3]->GetX(), -7);
}

TEST_F(Lists, TheBarsAreNeededFromAnExactFillOn) {
  Fill(2);
  EXPECT_FALSE(list->NeedsVBar());
  list->Insert(new Item("third"));
  EXPECT_TRUE(list->NeedsVBar());  // 30 of 30: the test is >=
  EXPECT_FALSE(list->NeedsHBar());
  // 60 is exactly the list's width, so the horizontal test includes equality too.
  list->Insert(new Item("wide", 60, 10));
  EXPECT_TRUE(list->NeedsHBar());
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->FirstChild(), nullptr);
  EXPECT_FALSE(list->NeedsHBar());
}

TEST_F(Lists, SelectingTellsTheItemsAndReportsAClick) {
  Fill(3);
  list->Select(1);
  list->Select(1);  // again: unselect, select, another click
  list->Select(-1);
  list->Select(-1);  // nothing selected: nothing happens
  // The item hears of the selection before the owner does, and 0,10 is item 1's place in the list.
  // Unselecting sends nothing to the owner.
  const std::vector<std::string> expected = {
      "item1 ListItemSelectMemo 0,10",   "owner ClickMemo from list 1", "item1 ListItemUnSelectMemo",
      "item1 ListItemSelectMemo 0,10",   "owner ClickMemo from list 1", "item1 ListItemUnSelectMemo",
  };
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  // -1 is accepted as "none", but an index equal to the count fails the assertion.
  EXPECT_DEATH(list->Select(3), "selIndex < m_ListCount");
}

TEST_F(Lists, RemovingTheSelectedItemUnselectsItBeforeItLeaves) {
  Fill(3);
  list->Select(2);
  Log().clear();
  list->Remove(2, true);
  EXPECT_EQ(Log(), std::vector<std::string>{"item2 ListItemUnSelectMemo"});  // still linked then
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  EXPECT_EQ(list->GetSelectedItem(), nullptr);
  EXPECT_EQ(list->GetCount(), 2);
  // The item was removed with true, so its pointer must not be used again.
  items.pop_back();
  list->Remove(0, false);  // kept: the caller owns it now
  EXPECT_EQ(items[0]->Parent(), nullptr);
  EXPECT_EQ(items[1]->GetY(), 10);  // the rest keep their place until the next layout
  list->Layout();
  EXPECT_EQ(items[1]->GetY(), 0);
  EXPECT_DEATH(list->Remove(1, true), "remIndex < m_ListCount");
  // The kept item has no parent after its removal, so it is handed to the root.
  Root().AddLastChild(items[0]);
}

TEST_F(Lists, ClicksInsideItemsSelectThemAndOtherMemosPassUp) {
  Fill(3);
  auto* inner = new Item("inner", 5, 5);
  items[2]->AddLastChild(inner);
  inner->SetPosition(3, 4);
  // The click comes from a child of item 2, so the list has to find the item around it. The item
  // receives 3,4, the child's position within it, and the owner's memo carries 1 although the
  // selected index is 2.
  ClickMemo click(inner, 1);
  EXPECT_EQ(list->HandleMemo(&click), 1);
  DblClickMemo dbl(items[0], 1);
  EXPECT_EQ(list->HandleMemo(&dbl), 1);
  // A memo of another type reaches the owner with its first sender, item 1, whereas clicks are
  // reported as from the list. The result is 0 even though the owner returns 1.
  MouseEnterMemo other(items[1]);
  EXPECT_EQ(list->HandleMemo(&other), 0);
  const std::vector<std::string> expected = {
      "item2 ListItemSelectMemo 3,4",      "owner ClickMemo from list 1",
      "item2 ListItemUnSelectMemo",        "item0 ListItemSelectMemo 0,0",
      "owner DblClickMemo from list",      "owner MouseEnterMemo from item1",
  };
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(list->GetSelectedIndex(), 0);
}

TEST_F(Lists, SortedInsertsAndTheOffsetThatShowsTheSelection) {
  Fill(0);
  // The sign of the comparison gives the order: negative when the new item belongs before the
  // child.
  auto byName = [](Gadget* item, Gadget* child) { return std::string(item->GetName()).compare(child->GetName()); };
  for (const char* name : {"c", "a", "d", "b"}) items.push_back(new Item(name));
  for (Item* item : items) list->InsertSorted(item, byName);
  std::string order;
  for (Gadget* g = list->FirstChild(); g; g = g->NextSibling()) order += g->GetName() + std::to_string(g->GetY()) + " ";
  EXPECT_EQ(order, "a0 b10 c20 d30 ");
  EXPECT_EQ(list->OffsetToShowSelected(), 0);  // nothing selected
  // Indexes follow the sorted order, so 3 is "d" although items[3] is "b". The result is the
  // distance the item must move: -10 lifts d to 20..30, and a positive result moves it down.
  list->Select(3);                              // d: 30..40 in a list of 30
  EXPECT_EQ(list->OffsetToShowSelected(), -10);
  list->ScrollY(35);  // d at -5
  EXPECT_EQ(list->OffsetToShowSelected(), 5);
  list->Select(1);  // b at -25
  EXPECT_EQ(list->OffsetToShowSelected(), 25);
}

class Frames : public Screen {
 protected:
  // The checks compare exact colours, which a lower depth could round.
  int ScreenBits() const override { return 32; }
};

TEST_F(Frames, TheBorderIsTheOutlineOfTheWholeFrame) {
  // The leading :: names the gadget class; plain Frame() below is the fixture's call that runs a
  // frame.
  auto* frame = new ::Frame("frame");
  frame->SetLocalRect(GadRect(10, 20, 50, 40));
  frame->SetBackColor(GadColor{0, 0, 200});
  frame->SetBorderColor(GadColor{255, 0, 0});
  frame->Show(true);
  Root().AddLastChild(frame);
  Frame();
  // Right and bottom edges are exclusive: the rectangle 10,20..50,40 ends at pixel 49,39.
  EXPECT_EQ(Rgb(10, 20), 0x0000C8u);  // border off: only the fill
  EXPECT_EQ(Rgb(49, 39), 0x0000C8u);
  EXPECT_EQ(Rgb(50, 40), 0u);
  Gadget::NextFrame();  // a change in a later tick
  frame->SetBorder(true);
  Frame();
  // The four corners, then a point on the top edge and one on the left. The pixel at 11,21 keeps
  // the fill, so the border is one pixel thick.
  for (auto [x, y] : {std::pair{10, 20}, {49, 20}, {10, 39}, {49, 39}, {30, 20}, {10, 30}})
    EXPECT_EQ(Rgb(x, y), 0xFF0000u) << x << "," << y;
  EXPECT_EQ(Rgb(11, 21), 0x0000C8u);
  EXPECT_EQ(Rgb(50, 30), 0u);
  EXPECT_TRUE(frame->IsA(::Frame::ClassName()));
}

}  // namespace
}  // namespace dvtest
