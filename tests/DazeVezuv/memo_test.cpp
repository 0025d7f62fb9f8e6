// Memos: kinds told apart by class-name pointer or equal text, fields in their order, and the
// one-level trip to the parent.
#include <gtest/gtest.h>

#include <string>

#include "DazeVezuv/gadget_memo.h"
#include "app_harness.h"

namespace {

using Memos = dvtest::Screen;

// A gadget for memos to name; gadgets are only ever deleted through Destroy and the reap.
struct Sender {
  Gadget* g = new Gadget("sender");
  ~Sender() {
    g->Destroy();
    Gadget::ReapDestroyed();
  }
};

// A parent that answers every memo and notes its kind; optionally destroys the sender.
class Listener : public Gadget {
 public:
  Listener() : Gadget("listener") {}
  intptr_t HandleMemo(GadgetMemo* memo) override {
    seen.push_back(memo->GetClassName());
    if (destroySender) memo->GetGadget()->Destroy();
    return 7;
  }
  std::vector<std::string> seen;
  bool destroySender = false;
};

TEST(Memo, KindsMatchTheirOwnNameByPointerOrEqualTextOnly) {
  Sender s;
  Gadget* sender = s.g;
  const std::string clickCopy = "ClickMemo", baseCopy = "GadgetMemo";
  ClickMemo click(sender, 3);
  GadgetMemo base(sender);
  struct Case {
    const GadgetMemo* memo;
    const char* name;
    bool expected;
  } cases[] = {
      {&click, ClickMemo::ClassName(), true},      {&click, clickCopy.c_str(), true},
      {&click, GadgetMemo::ClassName(), false},    {&click, baseCopy.c_str(), false},
      {&click, DblClickMemo::ClassName(), false},  {&base, baseCopy.c_str(), true},
      {&base, GadgetMemo::ClassName(), true},      {&base, ClickMemo::ClassName(), false},
      {&click, "clickmemo", false},                {&click, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.memo->IsA(c.name), c.expected) << c.memo->GetClassName() << " / " << (c.name ? c.name : "null");
  EXPECT_EQ(click.GetClassName(), ClickMemo::ClassName());
}

TEST(Memo, MouseMemosTakeXYButtonAndKeepTheirFields) {
  Sender s;
  Gadget* sender = s.g;
  const MouseDownMemo down(sender, 11, 22, 4);
  EXPECT_EQ(down.GetButton(), 4);
  EXPECT_EQ(down.GetX(), 11);
  EXPECT_EQ(down.GetY(), 22);
  const MouseUpMemo up(sender, 1, 2, 1);
  EXPECT_EQ(up.GetButton(), 1);
  EXPECT_EQ(up.GetY(), 2);
  const MouseMoveMemo move(sender, 5, 6, 1);
  EXPECT_EQ(move.GetButtons(), 1);
  EXPECT_EQ(move.GetGadget(), sender);
  const TabSelectMemo tab(sender, 2, "Sound");
  EXPECT_EQ(tab.GetIndex(), 2);
  EXPECT_STREQ(tab.GetTabName(), "Sound");
  std::string text = "800x600";
  const ComboSelectMemo combo(sender, text.c_str());
  text = "changed";
  EXPECT_STREQ(combo.GetText(), "800x600");  // its own copy
}

TEST_F(Memos, AMemoTravelsOneLevelAndAParentlessSenderDropsIt) {
  auto* listener = new Listener;
  auto* middle = new Gadget("middle");
  auto* sender = new Gadget("sender");
  Root().AddLastChild(listener);
  listener->AddLastChild(middle);
  middle->AddLastChild(sender);
  ClickMemo click(sender, 1);
  EXPECT_EQ(sender->NotifyParent(&click), 0);  // the middle gadget does not pass it on
  EXPECT_TRUE(listener->seen.empty());
  EXPECT_EQ(middle->NotifyParent(&click), 7);
  EXPECT_EQ(listener->seen, std::vector<std::string>{"ClickMemo"});

  Sender orphan;
  EXPECT_EQ(orphan.g->NotifyParent(&click), 0);
}

TEST_F(Memos, AHandlerMayDestroyTheSender) {
  auto* listener = new Listener;
  auto* sender = new dvtest::Probe("sender");
  Root().AddLastChild(listener);
  listener->AddLastChild(sender);
  listener->destroySender = true;
  MouseEnterMemo memo(sender);
  EXPECT_EQ(sender->NotifyParent(&memo), 7);
  EXPECT_STREQ(memo.GetGadget()->GetName(), "sender");  // still alive until the reap
  EXPECT_EQ(sender->Parent(), nullptr);
  Gadget::ReapDestroyed();
  EXPECT_EQ(dvtest::Log().back(), "delete sender");
}

}  // namespace
