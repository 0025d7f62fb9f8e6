/*
 * Checks how campaign inventory items hold stock, pass it on, get cloned and stop on broken input.
 * The items come from the campaigntest factories and are held by unique_ptr, while the gadgets
 * attached to them are raw pointers. Destroying an item marks its gadget for destruction, and
 * Gadget::ReapDestroyed then clears the marked ones, so a gadget that must outlive its item has to
 * be released first. Transfers return the amount moved, and the tests compare both stocks with it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "DazeVezuv/gadget.h"
#include "campaign_test_items.h"
#include "pexal/campaign/inventory_item.h"

namespace {

using campaigntest::MakeModule;
using campaigntest::MakePilot;
using campaigntest::MakePod;

TEST(InventoryItem, TakeAndGiveMoveStockByCount) {
  // In the 2000000000 case the receiver has room for 2147483647 - 2000000000 = 147483647, so that
  // much moves although all was asked for. At INT32_MAX - 1 one of three fits.
  struct Case {
    int stock, count, held, moved;
  };
  // Count 0 means all; a count above the stock moves the stock. The receiver's stock stops at
  // INT32_MAX and what does not fit stays with the giver.
  const Case cases[] = {{5, 0, 10, 5},
                        {5, 2, 10, 2},
                        {5, 5, 10, 5},
                        {5, 6, 10, 5},
                        {1, 9, 10, 1},
                        {1, 0, 10, 1},
                        {2000000000, 0, 2000000000, 147483647},
                        {5, 3, INT32_MAX - 1, 1},
                        {5, 0, INT32_MAX, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stock << " " << c.count << " " << c.held);
    auto giver = MakeModule(3, c.stock);
    auto taker = MakeModule(3, c.held);
    EXPECT_EQ(taker->TakeFrom(giver.get(), c.count), c.moved);
    EXPECT_EQ(giver->GetQuantity(), c.stock - c.moved);
    EXPECT_EQ(taker->GetQuantity(), c.held + c.moved);

    // The same table from the giver's side: GiveTo must move what TakeFrom does, here with pods.
    auto pod = MakePod("E_RAVEN", c.stock);
    auto other = MakePod("E_RAVEN", c.held);
    EXPECT_EQ(pod->GiveTo(other.get(), c.count), c.moved);
    EXPECT_EQ(pod->GetQuantity(), c.stock - c.moved);
    EXPECT_EQ(other->GetQuantity(), c.held + c.moved);
  }
}

TEST(InventoryItem, EmptinessFollowsTheStock) {
  auto m = MakeModule(1, 1);
  auto into = MakeModule(1, 0);
  EXPECT_FALSE(m->IsEmpty());
  EXPECT_TRUE(into->IsEmpty());
  m->GiveTo(into.get(), 0);
  EXPECT_TRUE(m->IsEmpty());
  EXPECT_FALSE(into->IsEmpty());
}

TEST(InventoryItem, APilotIsAlwaysOneAndMovesNothing) {
  auto pilot = MakePilot("Garek Q.");
  auto other = MakePilot("Velos B.");
  EXPECT_EQ(pilot->GetQuantity(), 1);
  // Neither call has an effect: a pilot can be neither emptied nor multiplied.
  pilot->SetQuantity(0);
  pilot->SetQuantity(7);
  EXPECT_EQ(pilot->GetQuantity(), 1);
  EXPECT_FALSE(pilot->IsEmpty());
  EXPECT_EQ(pilot->TakeFrom(other.get(), 0), 0);
  EXPECT_EQ(pilot->GiveTo(other.get(), 1), 0);
  EXPECT_STREQ(pilot->GetEType(), "M_PILOT");
  EXPECT_EQ(pilot->GetType(), InventoryItem::PILOT);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pilot->GetStat(i), i);
  // Stats are numbered from 1 to 6; a number outside that range gives 0.
  EXPECT_EQ(pilot->GetStat(0), 0);
  EXPECT_EQ(pilot->GetStat(7), 0);
}

TEST(InventoryItem, ClonesAreOfTheSameKindAndShownByNoGadget) {
  Gadget* line = new Gadget("Item");
  auto module = MakeModule(9, 3, 4, "Mortar", 6, true);
  auto pod = MakePod("E_POD_MK3", 2, 40, "Walker");
  auto pilot = MakePilot("Tamos K.");
  for (InventoryItem* item : {static_cast<InventoryItem*>(module.get()), static_cast<InventoryItem*>(pod.get()),
                              static_cast<InventoryItem*>(pilot.get())}) {
    item->SetGadget(line);
    std::unique_ptr<InventoryItem> copy(InventoryItem::Clone(item));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetGadget(), nullptr);
    EXPECT_EQ(copy->GetType(), item->GetType());
    EXPECT_EQ(copy->GetId(), item->GetId());
    EXPECT_EQ(copy->GetFilter(), item->GetFilter());
    EXPECT_EQ(copy->GetPrice(), item->GetPrice());
    EXPECT_EQ(copy->IsLocked(), item->IsLocked());
    EXPECT_EQ(copy->GetQuantity(), item->GetQuantity());
    EXPECT_STREQ(copy->GetName(), item->GetName());
    EXPECT_NE(copy->GetName(), item->GetName());  // its own string
    EXPECT_STREQ(copy->GetEType(), item->GetEType());
    // One gadget serves the three items in turn; without the release, each item's destructor would
    // destroy it too.
    item->ReleaseGadget();
  }
  line->Destroy();
  Gadget::ReapDestroyed();
  std::unique_ptr<InventoryItem> m(InventoryItem::Clone(module.get()));
  // The cast is valid only because Clone keeps the kind, which the loop above checks through
  // GetType.
  EXPECT_EQ(static_cast<Module*>(m.get())->GetWeight(), 7);
  EXPECT_EQ(static_cast<Module*>(m.get())->GetNormalAmount(), 6);
  std::unique_ptr<InventoryItem> p(InventoryItem::Clone(pilot.get()));
  EXPECT_EQ(static_cast<PilotItem*>(p.get())->GetStat(6), 6);
}

TEST(InventoryItem, DestroyingAnItemDestroysItsGadget) {
  auto* line = new Gadget("Item");
  auto module = MakeModule(1, 1);
  module->SetGadget(line);
  module.reset();
  // Must be read before the reap: until then the gadget is only flagged, and afterwards the
  // pointer may not be used.
  EXPECT_TRUE(line->GetFlag(Gadget::F_DESTROYING));
  Gadget::ReapDestroyed();
  EXPECT_FALSE(Gadget::HasDestroyed());
}

TEST(InventoryItem, PodModelIsTheDigitOfTheKindString) {
  EXPECT_EQ(MakePod("E_POD_MK3", 1)->GetModel(), 3);
  EXPECT_EQ(MakePod("E_POD_MK1", 1)->GetModel(), 1);
  // A kind string without a digit gives model 0 instead of failing.
  EXPECT_EQ(MakePod("E_RAVEN", 1)->GetModel(), 0);
  EXPECT_EQ(MakePod("E_POD_MK", 1)->GetModel(), 0);
}

using InventoryItemDeathTest = ::testing::Test;

// EXPECT_DEATH runs its statement in a child process, so the items here are unchanged afterwards.
// The text is a pattern matched against the child's error output.
TEST_F(InventoryItemDeathTest, BrokenItemsStopWithTheFailedCheck) {
  EXPECT_DEATH(Module(1, 0, "x", "M_X", 1, false, false, 1, 1, 1), "m_ItemFilterType > ITEM_FILTER_NONE");
  EXPECT_DEATH(Module(1, 256, "x", "M_X", 1, false, false, 1, 1, 1), "m_ItemFilterType < ITEM_FILTER_MAX");
  EXPECT_DEATH(Module(1, 2, nullptr, "M_X", 1, false, false, 1, 1, 1), "m_Name");
  EXPECT_DEATH(Pod(1, 32, "x", nullptr, 1, false, false, 1), "m_EType");
  auto empty = MakeModule(1, 0);
  auto into = MakeModule(1, 0);
  // An empty giver is fatal, while a full receiver merely gets 0 moved.
  EXPECT_DEATH(into->TakeFrom(empty.get(), 0), "mod_stuff.m_quantity > 0");
  EXPECT_DEATH(empty->GiveTo(into.get(), 0), "m_quantity > 0");
}

}  // namespace
