// The arming screen through the mouse: the pod buttons it builds, the move buttons, the drop
// rules as one table, and a long random run of drags in which no unit is lost or made.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/two_state_button.h"
#include "pexal/campaign/vehicle_sellect_button.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign_screen.h"
#include "pexal/gadget_message_box.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/description_window.h"
#include "pexal/screens/inventory_select.h"

namespace {

// Fixture for tests that work the arming screen by mouse and then read the player's lists and
// slots. Fill those lists and slots before Open(), because building the screen reads the slots and
// may change them. After a click or drag, Frame(300) lets the double-click time run out so that
// the next press counts as a new one.
class Arming : public pexaltest::CampaignScreen {
 protected:
  static Player& P() { return ThePlayer(); }
  InventorySelect* Open() {
    Root().GoToScreen(QuarnRoot::kArming);
    auto* screen = static_cast<InventorySelect*>(Root().FindChild("inventoryselect"));
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value; on
    // a miss the caller gets null.
    EXPECT_NE(screen, nullptr);
    Frame(300);  // the lines lose their icons and pass the double-click time
    return screen;
  }
  void Close() {
    // Leaving the state gives up the screen, and the reap then frees what is marked for
    // destruction, so that a test can open a fresh screen in the same run.
    Root().GoToScreen(14);
    Gadget::ReapDestroyed();
  }
  // The usual hangar: the warehouse, the Raven and tank lists and three manned slots (0 the
  // player's own, 1 full, 2 locked); the others empty.
  static void Stock() {
    // Eight is two loads of four. A drop that is taken leaves 4 here and a refused one leaves 8,
    // so the two outcomes cannot be confused.
    Put(P().Storage(), "M_QUAD", 8);
    // This module moves one unit at a time: from 2 here and 2 with the Ravens, one drag to the
    // warehouse gives 3 and 1.
    Put(P().Storage(), "M_PULSE", 2);
    Put(P().Storage(), "E_POD_MK2", 1);
    Put(P().Storage(), "E_HTANK", 1);
    Put(P().Storage(), "E_RAVEN", 1);
    // The one pilot in the warehouse. Cases that need a spare pilot use her, and taking her out
    // leaves nobody to man a new pod.
    PutPilot(P().Storage(), "Ada Stone");
    Put(P().Ravens(), "E_RAVEN", 3);
    Put(P().Ravens(), "M_PULSE", 2);
    Put(P().HoverTanks(), "E_HTANK", 1);
    ManSlot(0, PodInventoryList::STATE_MUST_HAVE, "Player");
    ManSlot(1, PodInventoryList::STATE_FULL, "Cy Moor");
    ManSlot(2, PodInventoryList::STATE_LOCKED, "Di Vale");
    // Slot 3 is thus the first empty one, so a new pod is expected as Pod3.
    for (int i = 3; i < 8; ++i) P().Slot(i).SetState(PodInventoryList::STATE_EMPTY);
  }
  // The screen point of a drop target by name: "floor", a button or a list box.
  static void PointOf(InventorySelect* s, const std::string& target, int* x, int* y) {
    // The floor has no gadget to look up, so it is a fixed point on the hangar picture.
    if (target == "floor") {
      *x = 420;
      *y = 200;
      return;
    }
    Gadget* g = s->FindChild(target.c_str());
    // A failed ASSERT leaves this function but not its caller, which goes on with the coordinates
    // it had set before the call.
    ASSERT_NE(g, nullptr) << target;
    *x = CentreX(g);
    *y = CentreY(g);
  }
  // Drags the warehouse's or the right list's line of the item, or the walker of pod button i,
  // onto the target.
  void DragTo(InventorySelect* s, const std::string& from, const char* what, const std::string& target) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // "W" and "R" name the two list boxes and need an item in what. Any other source is taken as a
    // target name such as "Pod1", and what is then ignored and may be null.
    if (from == "W" || from == "R") {
      Gadget* line = Line(from == "W" ? s->GetWarehouseBox() : s->GetRightBox(), what);
      ASSERT_NE(line, nullptr) << what;
      x0 = CentreX(line);
      y0 = CentreY(line);
    } else {
      PointOf(s, from, &x0, &y0);
    }
    PointOf(s, target, &x1, &y1);
    Drag(x0, y0, x1, y1);
    Frame(300);
  }
  // Adds the slot's pilot and walker to the units in its module list, since the slot holds those
  // two apart from the list. A pilot is matched by name and a walker by its type. With "E_POD_MK1"
  // a slot manned by ManSlot gives 0 from the list and 1 from its walker.
  static int SlotUnits(int i, const char* what) {
    PodInventoryList& slot = P().Slot(i);
    int n = Units(slot, what);
    if (slot.GetPilot() && std::strcmp(slot.GetPilot()->GetName(), what) == 0) ++n;
    if (slot.GetPod() && std::strcmp(slot.GetPod()->GetEType(), what) == 0) n += slot.GetPod()->GetQuantity();
    return n;
  }
  // Must be read before DismissMessages(), which destroys the box holding the text.
  std::string MessageText() {
    auto* box = static_cast<GadgetMessageBox*>(Root().FindChild("msgbox"));
    return box ? box->GetText() : "";
  }
  // Boxes can stack, so this goes on until none is found. Each box is reaped before the next
  // search, so that the search does not meet it again. A box left standing would take the mouse
  // events meant for the screen.
  void DismissMessages() {
    while (Gadget* box = Root().FindChild("msgbox")) {
      box->Destroy();
      Gadget::ReapDestroyed();
    }
  }
};

// Gives each slot a different shortage and checks what building the screen makes of it. Slots are
// served in rising order from one shared warehouse, so what an earlier slot takes or gives back
// decides what a later one finds.
TEST_F(Arming, BuildingMansSlotsFromTheWarehouseAndEmptiesThoseNobodyCanMan) {
  // One pilot for several slots without one: slot 1 gets her, and slots 2 and 5 find nobody.
  PutPilot(P().Storage(), "Ada Stone");
  Put(P().Storage(), "E_POD_MK1", 1);
  Put(P().Storage(), "M_PULSE", 1);
  // 0: manned; 1: no pilot, one in the warehouse; 2: no pilot left, a module aboard;
  // 3: locked, manned, no walker (one in the warehouse); 4: a model the price list lacks;
  // 5: a unique walker nobody can man; 6: empty; 7: none.
  ManSlot(0, PodInventoryList::STATE_MUST_HAVE, "Player");
  ManSlot(1, PodInventoryList::STATE_FULL, "x");
  // ManSlot seats a pilot along with the walker, so the pilot is taken out again to leave a walker
  // with nobody in it.
  P().Slot(1).SetPilot(nullptr);
  ManSlot(2, PodInventoryList::STATE_FULL, "x");
  P().Slot(2).SetPilot(nullptr);
  Put(P().Slot(2), "M_QUAD", 4);
  P().Slot(3).SetState(PodInventoryList::STATE_LOCKED);
  P().Slot(3).SetPilot(NewPilot("Di Vale"));
  P().Slot(4).SetState(PodInventoryList::STATE_FULL);
  P().Slot(4).SetModel(9);
  P().Slot(4).SetPilot(NewPilot("Ed Hart"));
  ManSlot(5, PodInventoryList::STATE_FULL, "x");
  P().Slot(5).SetPilot(nullptr);
  P().Slot(5).GetPod()->SetUnique(true);
  P().Slot(6).SetState(PodInventoryList::STATE_EMPTY);
  InventorySelect* s = Open();
  const bool buttons[8] = {true, true, false, true, false, false, false, false};
  for (int i = 0; i < 8; ++i) {
    // The button is looked up by index and by name, and both must agree; a slot without a button
    // must be missing from both.
    EXPECT_EQ(s->GetPodButton(i) != nullptr, buttons[i]) << "slot " << i;
    EXPECT_EQ(s->FindChild(("Pod" + std::to_string(i)).c_str()) != nullptr, buttons[i]) << "slot " << i;
  }
  EXPECT_STREQ(P().Slot(1).GetPilot()->GetName(), "Ada Stone");
  EXPECT_EQ(P().Slot(2).GetState(), PodInventoryList::STATE_EMPTY);
  EXPECT_EQ(P().Slot(2).GetPod(), nullptr);
  EXPECT_EQ(P().Slot(2).Count(), 0);
  // The warehouse began with no M_QUAD, so these 4 are the whole load of slot 2, put back when the
  // slot was emptied.
  EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 4);
  // Slot 3's walker came from the warehouse; slot 2's went there.
  EXPECT_STREQ(P().Slot(3).GetPod()->GetEType(), "E_POD_MK1");
  // One in stock at the start, plus one from slot 2, less one for slot 3, leaves 1.
  EXPECT_EQ(Units(P().Storage(), "E_POD_MK1"), 1);
  EXPECT_EQ(P().Slot(4).GetPod(), nullptr);
  // Slot 5 lacks a pilot just as slot 2 did, but its walker is unique, so the slot keeps both
  // walker and state and merely gets no button.
  EXPECT_NE(P().Slot(5).GetPod(), nullptr);
  EXPECT_EQ(P().Slot(5).GetState(), PodInventoryList::STATE_FULL);
  // The pod buttons lie in front of everything, off; the Raven list is on the right.
  EXPECT_EQ(s->FirstChild()->GetName(), std::string("Pod3"));
  EXPECT_FALSE(s->GetPodButton(0)->GetState());
  // The Raven list is chosen even though this test put nothing in it.
  EXPECT_EQ(s->GetRightList(), &P().Ravens());
  EXPECT_TRUE(static_cast<TwoStateButton*>(s->FindChild("RavenSelect"))->GetState());
}

TEST_F(Arming, TheBuiltScreenIsSavedAsAFrame) {
  Stock();
  InventorySelect* s = Open();
  // Open() has already run frames, so the whole screen is marked dirty to have all of it drawn
  // again for the picture.
  app->AddDirtyRect(Root().GetRect());
  Frame();
  ASSERT_TRUE(pexaltest::SaveScreen(screen, (dir.path().parent_path() / "ArmingScreen.png").string()));
  // The warehouse lines are drawn (yellow names on the box's blue), the hangar behind.
  const Gadget* line = Line(s->GetWarehouseBox(), "M_QUAD");
  ASSERT_NE(line, nullptr);
  // Counts the pixels of the line's rectangle that match yellow as the screen stores it. The limit
  // of 10 below is loose on purpose: it shows that text was drawn without tying the test to the
  // shapes of the letters.
  int yellow = 0;
  for (int y = line->GetRect().top; y < line->GetRect().bottom; ++y)
    for (int x = line->GetRect().left; x < line->GetRect().right; ++x)
      yellow += pexaltest::ScreenRgb(screen, x, y) == pexaltest::OnScreen(screen, 255, 255, 0);
  EXPECT_GT(yellow, 10);
  EXPECT_TRUE(s->GetPodButton(0)->IsShown());
}

// With 5 units and a load of 4, the first MoveRight leaves 1 behind and the second takes that last
// one, so both a line that stays and a line that goes are covered.
TEST_F(Arming, MoveButtonsReselectTheSamePositionOrTheLast) {
  Put(P().Storage(), "M_PULSE", 1);
  Put(P().Storage(), "M_REPAIR", 1);
  Put(P().Storage(), "M_QUAD", 5);
  InventorySelect* s = Open();
  ListBox* box = s->GetWarehouseBox();
  ASSERT_EQ(box->GetCount(), 3);
  ClickOn(Line(box, "M_QUAD"));
  // The position is remembered, not assumed, so the test does not depend on how the box orders its
  // lines.
  const int at = box->GetSelectedIndex();
  Frame(300);
  ClickOn(s->FindChild("MoveRight"));  // four of five: the line stays and is selected again
  EXPECT_EQ(Units(P().Ravens(), "M_QUAD"), 4);
  EXPECT_EQ(box->GetSelectedIndex(), at);
  ClickOn(s->FindChild("MoveRight"));  // the rest: the line goes
  EXPECT_EQ(Units(P().Ravens(), "M_QUAD"), 5);
  EXPECT_EQ(box->GetCount(), 2);
  // Two lines are left, at 0 and 1. A selection at 0 or 1 keeps its position, now on the following
  // line if there was one; a selection at 2 falls back to 1.
  EXPECT_EQ(box->GetSelectedIndex(), at < 2 ? at : 1);
  // Nothing selected on the right: MoveLeft moves nothing.
  ClickOn(s->FindChild("MoveLeft"));
  EXPECT_EQ(Units(P().Ravens(), "M_QUAD"), 5);
  Frame(300);
  ClickOn(Line(s->GetRightBox(), "M_QUAD"));
  Frame(300);
  ClickOn(s->FindChild("MoveLeft"));
  // One load of four goes back and the fifth unit stays with the Ravens.
  EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 4);
  EXPECT_EQ(s->GetHeld(), nullptr);
}

TEST_F(Arming, TheLastTankOutHidesTankSelectAndATankInShowsIt) {
  // Exactly one tank, so that a single move empties the list and must hide the button.
  Put(P().HoverTanks(), "E_HTANK", 1);
  InventorySelect* s = Open();
  auto* tanks = static_cast<VehicleSellectButton*>(s->FindChild("TankSelect"));
  ASSERT_TRUE(tanks->IsShown());
  ClickOn(tanks);
  Frame(300);
  EXPECT_EQ(s->GetRightList(), &P().HoverTanks());
  EXPECT_TRUE(tanks->GetState());
  // The selection buttons act as a choice of one: a second click does not switch the chosen one
  // off.
  ClickOn(tanks);  // already on: stays on
  EXPECT_TRUE(tanks->GetState());
  Frame(300);
  ClickOn(Line(s->GetRightBox(), "E_HTANK"));
  Frame(300);
  ClickOn(s->FindChild("MoveLeft"));
  EXPECT_FALSE(tanks->IsShown());
  // The list on show has just become empty and its button is gone, so the right side falls back to
  // the Ravens.
  EXPECT_EQ(s->GetRightList(), &P().Ravens());
  EXPECT_TRUE(static_cast<TwoStateButton*>(s->FindChild("RavenSelect"))->GetState());
  Frame(300);
  ClickOn(Line(s->GetWarehouseBox(), "E_HTANK"));
  Frame(300);
  // The Ravens are on the right at this point, yet the tank goes to the tank list and the right
  // side turns to it: the kind of vehicle decides, not the list on show.
  ClickOn(s->FindChild("MoveRight"));
  EXPECT_TRUE(tanks->IsShown());
  EXPECT_EQ(s->GetRightList(), &P().HoverTanks());
  EXPECT_EQ(Units(P().HoverTanks(), "E_HTANK"), 1);
}

TEST_F(Arming, OtherButtonsOnTheSelectionButtonsAndLinesDescribeWithoutSelecting) {
  Stock();
  InventorySelect* s = Open();
  struct Case {
    const char* button;  // a button, or a warehouse line's item
    const char* described;
  };
  for (const Case& c : {Case{"Pod1", "QuarnPod Mk.1"}, Case{"RavenSelect", "Raven"}, Case{"TankSelect", "HoverTank"},
                        Case{"Ada Stone", "Ada Stone"}}) {
    Gadget* g = s->FindChild(c.button);
    // A pilot's name belongs to no child of the screen, so the lookup fails and the warehouse line
    // is used instead.
    if (!g) g = Line(s->GetWarehouseBox(), c.button);
    ASSERT_NE(g, nullptr) << c.button;
    // The 2 presses a mouse button other than the left one, which asks for a description where a
    // left click would select.
    ClickOn(g, 2);
    Frame();
    auto* window = static_cast<DescriptionWindow*>(s->FindChild("ItemDesc"));
    ASSERT_NE(window, nullptr) << c.button;
    EXPECT_STREQ(window->GetItem()->GetName(), c.described);
    // The window opens at the same place for each of the four sources, wherever the click was.
    EXPECT_EQ(window->GetRect().left, 250);
    EXPECT_EQ(window->GetRect().top, 200);
    EXPECT_EQ(s->FirstChild(), window);
    Click(700, 580);  // anywhere: the window goes, nothing else happens
    Frame();
    EXPECT_EQ(s->FindChild("ItemDesc"), nullptr);
    // From here on the checks repeat the state Open() left: Ravens on the right, RavenSelect on,
    // the others off. A right click that also selected would show up here.
    EXPECT_EQ(s->GetRightList(), &P().Ravens()) << c.button;
    EXPECT_TRUE(static_cast<TwoStateButton*>(s->FindChild("RavenSelect"))->GetState()) << c.button;
    EXPECT_FALSE(static_cast<TwoStateButton*>(s->FindChild("TankSelect"))->GetState()) << c.button;
    EXPECT_FALSE(s->GetPodButton(1)->GetState()) << c.button;
    EXPECT_EQ(Root().CurrentState(), QuarnRoot::kArming);
  }
}

// A module whose ID counts past the price list's rows has no description to show.
TEST_F(Arming, AModuleWithoutARowOpensNoDescription) {
  Stock();
  // The ID is counted from the length of the list, so it stays past the last row when rows are
  // added.
  Module stray(P().PriceList().Count() + 21, 2, "Stray", "M_STRAY", 10, false, false, 1, 1, 1);
  P().Storage().Add(&stray);
  InventorySelect* s = Open();
  Gadget* line = Line(s->GetWarehouseBox(), "M_STRAY");
  // The line is still built and can be clicked; what is missing is the description.
  ASSERT_NE(line, nullptr);
  ClickOn(line, 2);
  Frame();
  EXPECT_EQ(s->FindChild("ItemDesc"), nullptr);
}

// The drop rules: what is held, where it came from, where it is let go, the can-arm right and
// the slots' states; what every list and slot holds afterwards.
struct DropCase {
  const char* name;
  std::function<void()> setup;  // after Stock()
  // "NO", "SELF" or "YES", handed to CanArm(). The cases show the effect: no pod may be armed, the
  // player's own Pod0, or others as well. The case names call them 0, 1 and 2.
  const char* canArm;
  const char* from;  // "W", "R" or a pod button
  // The item of the line to drag; null when from is a pod button.
  const char* what;
  const char* target;
  std::function<void(InventorySelect*)> check;
  // Compared exactly with the box's text, so a case that expects a box must give its whole
  // wording.
  const char* message = "";
};

// Each row is one drag on a freshly stocked hangar and is independent of the others. The row's own
// check comes first, followed by what must hold after any drop: the tank count unchanged, nothing
// in hand, the expected message and the cursor back to mode 0.
TEST_F(Arming, DropRules) {
  auto none = [] {};
  const std::vector<DropCase> cases = {
      {"module on the floor", none, "YES", "W", "M_QUAD", "floor",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 8); }},
      {"module on RavenSelect", none, "YES", "W", "M_QUAD", "RavenSelect",
       [](InventorySelect*) {
         EXPECT_EQ(Units(P().Ravens(), "M_QUAD"), 4);
         EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 4);
       }},
      {"module on TankSelect", none, "YES", "W", "M_QUAD", "TankSelect",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 8); }},
      {"module on a pod, can arm 2", none, "YES", "W", "M_QUAD", "Pod1",
       [](InventorySelect* s) {
         // A successful drop also turns the right side to the slot that took the module, and its
         // button replaces RavenSelect as the one that is on.
         EXPECT_EQ(SlotUnits(1, "M_QUAD"), 4);
         EXPECT_EQ(s->GetRightList(), &P().Slot(1));
         EXPECT_TRUE(s->GetPodButton(1)->GetState());
         EXPECT_FALSE(static_cast<TwoStateButton*>(s->FindChild("RavenSelect"))->GetState());
       }},
      {"module on another pod, can arm 1", none, "SELF", "W", "M_QUAD", "Pod1",
       [](InventorySelect*) {
         EXPECT_EQ(SlotUnits(1, "M_QUAD"), 0);
         EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 8);
       }},
      {"module on Pod0, can arm 1", none, "SELF", "W", "M_QUAD", "Pod0",
       [](InventorySelect*) { EXPECT_EQ(SlotUnits(0, "M_QUAD"), 4); }},
      {"module on Pod0, can arm 0", none, "NO", "W", "M_QUAD", "Pod0",
       [](InventorySelect*) {
         EXPECT_EQ(SlotUnits(0, "M_QUAD"), 0);
         EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 8);
       }},
      {"module on a locked slot's pod", none, "YES", "W", "M_QUAD", "Pod2",
       [](InventorySelect*) { EXPECT_EQ(SlotUnits(2, "M_QUAD"), 4); }},
      {"module on a slot already holding its full amount", [] { Put(P().Slot(1), "M_QUAD", 4); }, "YES", "W",
       "M_QUAD", "Pod1",
       [](InventorySelect*) {
         EXPECT_EQ(SlotUnits(1, "M_QUAD"), 4);
         EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 8);
       },
       "This pod already carries a Quad Shot."},
      {"module a slot already holds, short of its amount, returns whole", [] { Put(P().Slot(1), "M_QUAD", 3); }, "YES",
       "W", "M_QUAD", "Pod1",
       [](InventorySelect*) {
         // The slot is not topped up from 3 to 4. A module it already carries is refused as a
         // whole, and the dragged 4 rejoin the other 4 in the warehouse.
         EXPECT_EQ(SlotUnits(1, "M_QUAD"), 3);
         EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 8);
       },
       "This pod already carries a Quad Shot."},
      {"defence refused by a slot goes to the warehouse", [] { Put(P().Storage(), "M_BULWARK", 2); }, "YES", "W",
       "M_BULWARK", "Pod1",
       [](InventorySelect*) {
         EXPECT_EQ(SlotUnits(1, "M_BULWARK"), 0);
         EXPECT_EQ(Units(P().Storage(), "M_BULWARK"), 2);
       },
       "A Bulwark cannot be fitted to a pod."},
      {"module on the right list", none, "YES", "W", "M_QUAD", "Inventory",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Ravens(), "M_QUAD"), 4); }},
      {"module from the right list to the warehouse", none, "YES", "R", "M_PULSE", "WareHouse",
       [](InventorySelect*) {
         EXPECT_EQ(Units(P().Ravens(), "M_PULSE"), 1);
         EXPECT_EQ(Units(P().Storage(), "M_PULSE"), 3);
       }},
      {"module from the right list on the floor", none, "YES", "R", "M_PULSE", "floor",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Ravens(), "M_PULSE"), 2); }},
      {"pilot on a pod swaps pilots", none, "YES", "W", "Ada Stone", "Pod1",
       [](InventorySelect*) {
         // The pilot who was aboard goes to the warehouse as the new one leaves it, so nobody is
         // lost.
         EXPECT_STREQ(P().Slot(1).GetPilot()->GetName(), "Ada Stone");
         EXPECT_EQ(Units(P().Storage(), "Cy Moor"), 1);
         EXPECT_EQ(Units(P().Storage(), "Ada Stone"), 0);
       }},
      {"pilot on the player's own pod", [] { P().Slot(0).LockPilot(); }, "YES", "W", "Ada Stone", "Pod0",
       [](InventorySelect*) {
         EXPECT_STREQ(P().Slot(0).GetPilot()->GetName(), "Player");
         EXPECT_EQ(Units(P().Storage(), "Ada Stone"), 1);
       },
       "This is your pod.  Do not presume to send some one else in your place."},
      {"pilot on a pod whose pilot stays", [] { P().Slot(1).LockPilot(); }, "YES", "W", "Ada Stone", "Pod1",
       [](InventorySelect*) {
         EXPECT_STREQ(P().Slot(1).GetPilot()->GetName(), "Cy Moor");
         EXPECT_EQ(Units(P().Storage(), "Ada Stone"), 1);
       },
       "Cy Moor has chosen to remain in their pod."},
      {"pilot on the right list of Ravens", none, "YES", "W", "Ada Stone", "Inventory",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Storage(), "Ada Stone"), 1); }},
      {"walker on the floor makes a pod in the first empty slot", none, "YES", "W", "E_POD_MK2", "floor",
       [](InventorySelect* s) {
         // The new pod takes slot 3, the first empty one, and is manned from the warehouse at
         // once; its model follows the walker dropped, here 2 for the Mk2.
         EXPECT_NE(s->GetPodButton(3), nullptr);
         EXPECT_EQ(P().Slot(3).GetState(), PodInventoryList::STATE_FULL);
         EXPECT_EQ(P().Slot(3).GetModel(), 2);
         EXPECT_STREQ(P().Slot(3).GetPilot()->GetName(), "Ada Stone");
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK2"), 0);
       }},
      {"walker on the floor without a pilot", [] { delete P().Storage().Take("Ada Stone", 1); }, "YES", "W",
       "E_POD_MK2", "floor",
       [](InventorySelect* s) {
         // A pod needs a pilot from the warehouse, and the setup took out the one there was, so
         // the walker goes back.
         EXPECT_EQ(s->GetPodButton(3), nullptr);
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK2"), 1);
       }},
      {"walker on the floor with no empty slot",
       [] {
         // STATE_NONE is not STATE_EMPTY: such a slot cannot take a new pod, so the search for an
         // empty slot finds nothing.
         for (int i = 3; i < 8; ++i) P().Slot(i).SetState(PodInventoryList::STATE_NONE);
       },
       "YES", "W", "E_POD_MK2", "floor",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Storage(), "E_POD_MK2"), 1); }},
      {"another vehicle on the floor goes back", [] { Put(P().Storage(), "E_DROPSHIP", 1); }, "YES", "W",
       "E_DROPSHIP", "floor",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Storage(), "E_DROPSHIP"), 1); }},
      {"walker on a full slot's pod exchanges walkers", none, "YES", "W", "E_POD_MK2", "Pod1",
       [](InventorySelect*) {
         // The slot's old Mk1 walker goes to the warehouse, and the slot's model must follow the
         // new walker.
         EXPECT_STREQ(P().Slot(1).GetPod()->GetEType(), "E_POD_MK2");
         EXPECT_EQ(P().Slot(1).GetModel(), 2);
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK1"), 1);
       }},
      {"walker on a locked slot's pod goes back", none, "YES", "W", "E_POD_MK2", "Pod2",
       [](InventorySelect*) {
         // A locked slot takes modules, as an earlier case shows, but keeps its walker.
         EXPECT_STREQ(P().Slot(2).GetPod()->GetEType(), "E_POD_MK1");
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK2"), 1);
       }},
      {"tank on the floor", none, "YES", "W", "E_HTANK", "floor",
       [](InventorySelect* s) {
         // One tank in the list and one from the warehouse make 2. Dropped on the floor, a vehicle
         // finds its own list, and the right side turns to it.
         EXPECT_EQ(Units(P().HoverTanks(), "E_HTANK"), 2);
         EXPECT_EQ(s->GetRightList(), &P().HoverTanks());
         EXPECT_TRUE(static_cast<TwoStateButton*>(s->FindChild("TankSelect"))->GetState());
       }},
      {"tank on RavenSelect is refused", none, "YES", "W", "E_HTANK", "RavenSelect",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Storage(), "E_HTANK"), 1); }},
      {"raven on RavenSelect", none, "YES", "W", "E_RAVEN", "RavenSelect",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Ravens(), "E_RAVEN"), 4); }},
      {"raven on the floor", none, "YES", "W", "E_RAVEN", "floor",
       [](InventorySelect*) { EXPECT_EQ(Units(P().Ravens(), "E_RAVEN"), 4); }},
      {"walker of a pod on the warehouse unloads its slot", [] { Put(P().Slot(1), "M_QUAD", 2); }, "YES", "Pod1",
       nullptr, "WareHouse",
       [](InventorySelect* s) {
         EXPECT_EQ(s->GetPodButton(1), nullptr);
         EXPECT_EQ(P().Slot(1).GetState(), PodInventoryList::STATE_EMPTY);
         EXPECT_EQ(P().Slot(1).GetPod(), nullptr);
         EXPECT_EQ(P().Slot(1).GetPilot(), nullptr);
         // The 2 aboard join the 8 in stock. Modules, pilot and walker are all stored, and only
         // then is the slot empty and its button gone.
         EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 10);
         EXPECT_EQ(Units(P().Storage(), "Cy Moor"), 1);
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK1"), 1);
         EXPECT_EQ(s->GetHeld(), nullptr);
       }},
      {"unloading a slot whose pilot is locked stores the pilot too", [] { P().Slot(1).LockPilot(); }, "YES", "Pod1",
       nullptr, "WareHouse",
       [](InventorySelect*) {
         // LockPilot() keeps a pilot from being swapped, but does not hold the pilot in a slot
         // that is unloaded.
         EXPECT_EQ(P().Slot(1).GetPilot(), nullptr);
         EXPECT_EQ(Units(P().Storage(), "Cy Moor"), 1);
       }},
      {"a slot with a locked module is not unloaded",
       [] {
         Put(P().Slot(1), "M_QUAD", 2);
         // One locked module stops the whole unloading: the other parts stay aboard too, and the
         // walker returns to its slot.
         P().Slot(1).GetAt(0)->SetLocked(true);
       },
       "YES", "Pod1", nullptr, "WareHouse",
       [](InventorySelect* s) {
         EXPECT_NE(s->GetPodButton(1), nullptr);
         EXPECT_EQ(SlotUnits(1, "M_QUAD"), 2);
         EXPECT_EQ(SlotUnits(1, "E_POD_MK1"), 1);
         EXPECT_EQ(s->GetHeld(), nullptr);
       }},
      {"walker of a pod on the floor stays", none, "YES", "Pod1", nullptr, "floor",
       [](InventorySelect* s) {
         EXPECT_NE(s->GetPodButton(1), nullptr);
         EXPECT_EQ(SlotUnits(1, "E_POD_MK1"), 1);
         EXPECT_EQ(s->GetHeld(), nullptr);
       }},
      {"walker of a pod on another pod stays", none, "YES", "Pod1", nullptr, "Pod0",
       [](InventorySelect*) {
         EXPECT_EQ(SlotUnits(1, "E_POD_MK1"), 1);
         EXPECT_EQ(SlotUnits(0, "E_POD_MK1"), 1);
       }},
      {"walker of a pod on the right list stays", none, "YES", "Pod1", nullptr, "Inventory",
       [](InventorySelect*) { EXPECT_EQ(SlotUnits(1, "E_POD_MK1"), 1); }},
      {"no drag from a must-have slot", none, "YES", "Pod0", nullptr, "WareHouse",
       [](InventorySelect* s) {
         EXPECT_NE(s->GetPodButton(0), nullptr);
         // Stock() puts no Mk1 walker in the warehouse, so 0 shows that none was dragged out.
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK1"), 0);
       }},
      {"no drag from a locked slot", none, "YES", "Pod2", nullptr, "WareHouse",
       [](InventorySelect* s) {
         EXPECT_NE(s->GetPodButton(2), nullptr);
         EXPECT_EQ(Units(P().Storage(), "E_POD_MK1"), 0);
       }},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    P().Reset();
    // Cleared after the reset so that the counts in the checks come from Stock() and the row's
    // setup alone.
    P().Storage().Clear();
    Stock();
    // Runs after Stock(), whose items it changes, and before Open(), so that the screen is built
    // from the final state.
    c.setup();
    CanArm(c.canArm);
    InventorySelect* s = Open();
    const int32_t tanks = P().GetTanks();
    DragTo(s, c.from, c.what, c.target);
    c.check(s);
    EXPECT_EQ(P().GetTanks(), tanks);  // no drop counts a vehicle away
    EXPECT_EQ(s->GetHeld(), nullptr);
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_EQ(QUARN_APP::QuarnApp()->GetCursorMode(), 0);
    DismissMessages();
    Close();
  }
}

// Every unit of every kind, summed over the warehouse, the Raven and tank lists and the slots.
std::map<std::string, int> Census() {
  std::map<std::string, int> units;
  Player& p = ThePlayer();
  auto count = [&](const ModuleList& list) {
    for (int i = 0; i < list.Count(); ++i) {
      const InventoryItem* e = list.GetAt(i);
      // Pilots are told apart by name and everything else is summed by type, so a unit that moves
      // between lists leaves the total as it was.
      units[e->GetType() == InventoryItem::PILOT ? e->GetName() : e->GetEType()] += e->GetQuantity();
    }
  };
  count(p.Storage());
  count(p.Ravens());
  count(p.HoverTanks());
  for (int i = 0; i < Player::SLOT_COUNT; ++i) {
    count(p.Slot(i));
    // A slot's pilot and walker are not in its module list and must be added here, or seating a
    // pilot would look like losing one.
    if (p.Slot(i).GetPilot()) ++units[p.Slot(i).GetPilot()->GetName()];
    if (p.Slot(i).GetPod()) units[p.Slot(i).GetPod()->GetEType()] += p.Slot(i).GetPod()->GetQuantity();
  }
  return units;
}

// Drags at random between lists, pods, the floor and buttons that take no drops, with the can-arm
// right changing along the way. The census taken after each drop must equal the one taken before
// the first.
TEST_F(Arming, AThousandRandomDragsNeitherLoseNorMakeAUnit) {
  Stock();
  Put(P().Storage(), "M_BULWARK", 3);
  Put(P().Storage(), "M_ZERO", 2);
  Put(P().Storage(), "E_POD_MK1", 1);
  PutPilot(P().Storage(), "Bo Reed");
  Put(P().Slot(1), "M_QUAD", 4);  // a full slot holding the module
  Put(P().Slot(2), "M_REPAIR", 1);
  P().Slot(2).GetAt(0)->SetLocked(true);
  InventorySelect* s = Open();
  const std::map<std::string, int> before = Census();
  // A fixed seed makes a failing step repeatable. The standard fixes this generator's output, and
  // plain remainders are used because library distributions may differ between platforms.
  std::mt19937 random(20261213);
  const char* targets[] = {"floor", "RavenSelect", "TankSelect", "Inventory", "WareHouse", "Pod0", "Pod1",
                           "Pod2",  "Pod3",        "Pod4",       "MoveRight", "Back"};
  const char* arms[] = {"NO", "SELF", "YES"};
  int drops = 0;
  for (int step = 0; step < 1000; ++step) {
    // Holds at step 0 too, so the right is set before the first drag, then changes at 97, 194 and
    // so on up to 970.
    if (step % 97 == 0) CanArm(arms[random() % 3]);
    // A click now and then changes the right side.
    if (random() % 5 == 0) {
      const char* pick[] = {"RavenSelect", "TankSelect", "Pod0", "Pod1", "Pod2", "Pod3"};
      // Pod3 may not exist yet and TankSelect may be hidden, so the button is checked before it is
      // clicked.
      if (Gadget* g = s->FindChild(pick[random() % 6]); g && g->IsShown()) ClickOn(g);
      Frame(300);
    }
    // The source: a visible line of either box, or a pod button.
    int x0 = -1, y0 = -1;
    const int kind = int(random() % 3);
    if (kind < 2) {
      ListBox* box = kind == 0 ? s->GetWarehouseBox() : s->GetRightBox();
      // An empty box has no line to drag, and the remainder below would divide by zero.
      if (box->GetCount() == 0) continue;
      Gadget* line = box->GetItem(int(random() % unsigned(box->GetCount())));
      // Lines scrolled out of the box still have a rectangle; pressing there would hit whatever
      // else lies at that point.
      if (CentreY(line) >= box->GetRect().bottom - 2 || CentreY(line) < box->GetRect().top) continue;
      x0 = CentreX(line) - 30;
      y0 = CentreY(line);
    } else {
      Gadget* pod = s->GetPodButton(int(random() % 8));
      if (!pod) continue;
      x0 = CentreX(pod);
      y0 = CentreY(pod);
    }
    const std::string target = targets[random() % (sizeof targets / sizeof targets[0])];
    int x1 = 0, y1 = 0;
    // The floor has no gadget of its own, so the screen stands in for it in the check for a hidden
    // target.
    Gadget* t = target == "floor" ? s : s->FindChild(target.c_str());
    if (!t || !t->IsShown()) continue;
    PointOf(s, target, &x1, &y1);
    Drag(x0, y0, x1, y1);
    Frame(300);
    DismissMessages();
    ++drops;
    // Checked before the census, which does not count an item in hand: one still held would
    // otherwise look like a lost unit.
    ASSERT_EQ(s->GetHeld(), nullptr) << "step " << step << " to " << target;
    const std::map<std::string, int> now = Census();
    ASSERT_EQ(now, before) << "step " << step << " to " << target;
    // "Back" is among the targets: letting go of a drag over it must not work as a click and leave
    // the screen.
    ASSERT_EQ(Root().CurrentState(), QuarnRoot::kArming);
  }
  // Steps without a usable source or target are skipped, so this makes sure that enough real drags
  // were made for the result to mean something.
  EXPECT_GT(drops, 500);
}

}  // namespace
