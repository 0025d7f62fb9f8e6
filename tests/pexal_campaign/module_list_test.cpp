#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "campaign_test_items.h"
#include "pexal/campaign/module_list.h"
#include "pexal/campaign/pod_inventory_list.h"

namespace {

using campaigntest::MakeModule;
using campaigntest::MakePilot;
using campaigntest::MakePod;

// The debugger output of a call, captured from stderr.
template <typename F>
std::string DebugOutputOf(F&& call) {
  ::setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  call();
  std::string printed = ::testing::internal::GetCapturedStderr();
  ::unsetenv("QUARN_DEBUG_OUTPUT");
  return printed;
}

TEST(ModuleList, AddMergesTheWholeStockIntoTheEntryOfTheSameId) {
  ModuleList list;
  auto three = MakeModule(5, 3);
  auto five = MakeModule(5, 5);
  EXPECT_EQ(list.Add(three.get()), 3);
  EXPECT_EQ(three->GetQuantity(), 3);  // a new entry is a copy; the item keeps its stock
  EXPECT_EQ(list.Add(five.get()), 5);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetAt(0)->GetQuantity(), 8);
  EXPECT_EQ(five->GetQuantity(), 0);  // merged: the item is left empty
  EXPECT_NE(list.GetAt(0), three.get());

  auto other = MakeModule(6, 2);
  EXPECT_EQ(list.Add(other.get()), 2);
  EXPECT_EQ(list.Count(), 2);
  // An empty item merges nothing (and does not stop the program).
  EXPECT_EQ(list.Add(five.get()), 0);
  EXPECT_EQ(list.GetAt(0)->GetQuantity(), 8);
  // The same ID of another type is another entry.
  auto pod = MakePod("E_POD_MK1", 1, 5, "Walker");
  list.Add(pod.get());
  EXPECT_EQ(list.Count(), 3);
}

TEST(ModuleList, TakeHandsOutStockByName) {
  struct Case {
    int stock, count;
    int handed;   // quantity of the item handed out
    int left;     // entries left in the list
  };
  const Case cases[] = {{5, 2, 2, 1}, {5, 0, 5, 0}, {5, 5, 5, 0}, {5, 9, 5, 0}};
  for (const Case& c : cases) {
    ModuleList list;
    auto m = MakeModule(5, c.stock, 2, "Pulse");
    list.Add(m.get());
    std::unique_ptr<InventoryItem> out(list.Take("Pulse", c.count));
    ASSERT_TRUE(out) << c.count;
    EXPECT_EQ(out->GetQuantity(), c.handed) << c.count;
    EXPECT_EQ(out->GetId(), 5);
    EXPECT_EQ(list.Count(), c.left) << c.count;
    if (c.left) {
      EXPECT_EQ(list.GetAt(0)->GetQuantity(), c.stock - c.handed);
    }
  }
  ModuleList list;
  auto m = MakeModule(5, 2, 2, "Pulse");
  list.Add(m.get());
  EXPECT_EQ(list.Take("pulse", 1), nullptr);  // names are compared with case
  EXPECT_EQ(list.Take("Laser", 1), nullptr);
}

TEST(ModuleList, LockedEntriesAreNeverHandedOut) {
  ModuleList list;
  auto locked = MakeModule(5, 4, 2, "Pulse", 4, true);
  auto free = MakeModule(6, 4, 2, "Pulse");
  list.Add(locked.get());
  EXPECT_EQ(list.Take("Pulse", 0), nullptr);
  list.Add(free.get());
  std::unique_ptr<InventoryItem> out(list.Take("Pulse", 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetId(), 6);  // the first entry of that name that may go
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetAt(0)->GetQuantity(), 4);
  auto pilot = MakePilot("Ulvos C.", true);
  list.Add(pilot.get());
  EXPECT_EQ(list.Take("Ulvos C.", 0), nullptr);
}

TEST(ModuleList, PilotsMergeByName) {
  ModuleList list;
  auto a = MakePilot("Garek Q.");
  auto b = MakePilot("Velos B.");
  auto again = MakePilot("Garek Q.");
  EXPECT_EQ(list.Add(a.get()), 1);
  EXPECT_EQ(list.Add(b.get()), 1);  // every pilot has ID 0: another name joins
  std::string printed = DebugOutputOf([&] { EXPECT_EQ(list.Add(again.get()), 0); });
  EXPECT_EQ(printed, "--> Error, duplicate names! 'Garek Q.' - 'Garek Q.'\n");
  EXPECT_EQ(list.Count(), 2);

  // A pilot taken out is the entry itself: the list holds it no more.
  std::unique_ptr<InventoryItem> out(list.Take("Garek Q.", 5));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetType(), InventoryItem::PILOT);
  EXPECT_EQ(out->GetQuantity(), 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Add(out.get()), 1);
}

TEST(ModuleList, RavenAndHoverTankLists) {
  RavenList ravens;
  auto raven = MakePod("E_RAVEN", 1);
  auto tank = MakePod("E_HTANK", 2, 61, "Hover tank");
  auto module = MakeModule(3, 2, 2, "Raven");
  EXPECT_EQ(ravens.Add(tank.get()), 0);
  EXPECT_EQ(ravens.Add(raven.get()), 1);
  EXPECT_EQ(ravens.Add(module.get()), 2);
  // The last Raven stays; the module of the same name after it may go.
  std::unique_ptr<InventoryItem> out(ravens.Take("Raven", 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetType(), InventoryItem::MODULE);
  auto more = MakePod("E_RAVEN", 2);
  ravens.Add(more.get());
  std::unique_ptr<InventoryItem> one(ravens.Take("Raven", 1));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->GetQuantity(), 1);
  EXPECT_EQ(ravens.GetAt(0)->GetQuantity(), 2);
  EXPECT_FALSE(ravens.IsFixed());

  HoverTankList tanks;
  EXPECT_EQ(tanks.Add(raven.get()), 0);
  EXPECT_EQ(tanks.Add(module.get()), 0);
  EXPECT_EQ(tanks.Add(tank.get()), 2);
  std::unique_ptr<InventoryItem> all(tanks.Take("Hover tank", 0));
  ASSERT_TRUE(all);
  EXPECT_EQ(tanks.Count(), 0);
}

TEST(ModuleList, HiddenFiltersUseOneBitTest) {
  ModuleList list;
  EXPECT_TRUE(list.IsFilterShown(1));
  list.HideFilter(129);  // "Defences" off
  struct Case {
    int filter;
    bool shown;
  };
  const Case cases[] = {{1, false}, {128, false}, {2, true}, {4, true}, {32, true}, {64, true}};
  for (const Case& c : cases) EXPECT_EQ(list.IsFilterShown(c.filter), c.shown) << c.filter;
  list.ShowFilter(1);
  EXPECT_TRUE(list.IsFilterShown(1));
  EXPECT_FALSE(list.IsFilterShown(128));
  list.HideFilter(0x300);
  list.ShowFilter(2);  // clearing also drops every bit above the low eight
  EXPECT_EQ(list.GetHiddenFilters(), 128u);
  list.ShowAllFilters();
  EXPECT_EQ(list.GetHiddenFilters(), 0u);
}

TEST(ModuleList, ItemSizes) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{295, 38}, {139, 20}, {200, 20}, {180, 20}, {295, 38}, {181, 38}};
  ModuleList list;
  EXPECT_EQ(list.GetItemWidth(), 180);
  EXPECT_EQ(list.GetItemHeight(), 32);
  for (const Case& c : cases) {
    list.SetItemSize(c.width);
    EXPECT_EQ(list.GetItemWidth(), c.width);
    EXPECT_EQ(list.GetItemHeight(), c.height) << c.width;
  }
}

TEST(PodInventoryList, HoldsAtMostTenModulesOfDistinctIdsAndNoDefences) {
  PodInventoryList slot;
  for (int id = 1; id <= 10; ++id) {
    auto m = MakeModule(id, 1);
    EXPECT_EQ(slot.Add(m.get()), 1) << id;
  }
  auto eleventh = MakeModule(11, 1);
  EXPECT_FALSE(slot.Accepts(eleventh.get()));
  EXPECT_EQ(slot.Add(eleventh.get()), 0);
  EXPECT_EQ(slot.Count(), 10);

  PodInventoryList other;
  auto defence = MakeModule(20, 1, 128);
  auto defence1 = MakeModule(21, 1, 1);
  auto pilot = MakePilot("Fenos A.");
  auto pod = MakePod("E_POD_MK2", 1);
  EXPECT_EQ(other.Add(defence.get()), 0);
  EXPECT_EQ(other.Add(defence1.get()), 1);
  EXPECT_EQ(other.Add(pilot.get()), 0);
  EXPECT_EQ(other.Add(pod.get()), 0);
  EXPECT_EQ(other.Count(), 1);
  auto repeated = MakeModule(21, 1, 1);
  EXPECT_FALSE(other.Accepts(repeated.get()));
}

TEST(PodInventoryList, TopsUpToTheNormalAmount) {
  PodInventoryList slot;
  auto seven = MakeModule(5, 7, 2, "Pulse", 4);
  EXPECT_EQ(slot.Add(seven.get()), 4);  // a copy holding at most the normal amount
  EXPECT_EQ(seven->GetQuantity(), 7);   // the caller's item keeps its quantity
  ASSERT_EQ(slot.Count(), 1);
  EXPECT_EQ(slot.GetAt(0)->GetQuantity(), 4);
  EXPECT_EQ(slot.Add(seven.get()), 0);  // full: nothing moves
  EXPECT_EQ(seven->GetQuantity(), 7);

  std::unique_ptr<InventoryItem> two(slot.Take("Pulse", 3));
  EXPECT_EQ(slot.GetAt(0)->GetQuantity(), 1);
  auto one = MakeModule(5, 1, 2, "Pulse", 4);
  EXPECT_EQ(slot.Add(one.get()), 1);  // tops up with what the item has
  EXPECT_EQ(one->GetQuantity(), 0);
  EXPECT_EQ(slot.Add(seven.get()), 2);  // the rest of the difference
  EXPECT_EQ(seven->GetQuantity(), 5);
  EXPECT_EQ(slot.GetAt(0)->GetQuantity(), 4);
  EXPECT_EQ(slot.Count(), 1);
}

TEST(PodInventoryList, PilotAndWalker) {
  PodInventoryList slot;
  EXPECT_EQ(slot.GetModel(), 1);
  EXPECT_EQ(slot.GetState(), PodInventoryList::STATE_NONE);
  EXPECT_EQ(slot.TakePilot(), nullptr);
  EXPECT_EQ(slot.TakePod(), nullptr);

  slot.LockPilot();
  auto pilot = MakePilot("Halen M.");
  slot.SetPilot(pilot.release());
  EXPECT_TRUE(slot.GetPilot()->IsLocked());  // the slot's lock goes to the item
  EXPECT_EQ(slot.TakePilot(), nullptr);
  slot.UnlockPilot();
  EXPECT_FALSE(slot.GetPilot()->IsLocked());

  // Taken out, the pilot belongs to the caller and the slot forgets it: no double delete.
  std::unique_ptr<PilotItem> taken(slot.TakePilot());
  ASSERT_TRUE(taken);
  EXPECT_EQ(slot.GetPilot(), nullptr);
  EXPECT_EQ(slot.TakePilot(), nullptr);

  slot.SetPod(MakePod("E_POD_MK3", 1).release());
  slot.LockPod();
  EXPECT_TRUE(slot.GetPod()->IsLocked());
  EXPECT_EQ(slot.TakePod(), nullptr);
  slot.UnlockPod();
  std::unique_ptr<Pod> pod(slot.TakePod());
  ASSERT_TRUE(pod);
  EXPECT_EQ(slot.GetPod(), nullptr);

  // A replaced pilot is released by the slot.
  slot.SetPilot(MakePilot("A").release());
  slot.SetPilot(MakePilot("B").release());
  EXPECT_STREQ(slot.GetPilot()->GetName(), "B");
}

TEST(PodInventoryList, TakenItemsOutliveTheSlot) {
  std::unique_ptr<PilotItem> pilot;
  std::unique_ptr<Pod> pod;
  {
    PodInventoryList slot;
    slot.SetPilot(MakePilot("Sabek T.").release());
    slot.SetPod(MakePod("E_POD_MK1", 1).release());
    pilot.reset(slot.TakePilot());
    pod.reset(slot.TakePod());
  }
  EXPECT_STREQ(pilot->GetName(), "Sabek T.");
  EXPECT_EQ(pod->GetModel(), 1);
}

}  // namespace
