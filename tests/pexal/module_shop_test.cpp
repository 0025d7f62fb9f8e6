// The module shop through the mouse: locks against the money, buying and selling by the buttons,
// by double clicks and by dragging, the category buttons, the description window and the way out.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/static_text_gadget.h"
#include "DazeVezuv/two_state_button.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign_screen.h"
#include "pexal/gadget_message_box.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/description_window.h"
#include "pexal/screens/module_shop.h"

namespace {

class Shop : public pexaltest::CampaignScreen {
 protected:
  ModuleShop* Open() {
    Root().GoToScreen(QuarnRoot::kModuleShop);
    auto* shop = static_cast<ModuleShop*>(Root().FindChild("ModuleShop"));
    EXPECT_NE(shop, nullptr);
    Frame(300);  // the lines' clocks pass the double-click time
    return shop;
  }
  static Player& P() { return ThePlayer(); }
  static bool Locked(const char* what) {
    for (int i = 0; i < P().Market().Count(); ++i)
      if (std::strcmp(P().Market().GetAt(i)->GetEType(), what) == 0) return P().Market().GetAt(i)->IsLocked();
    ADD_FAILURE() << what << " is not in the market";
    return false;
  }
  void Select(ListBox* box, const char* what) {
    Gadget* line = Line(box, what);
    ASSERT_NE(line, nullptr) << what;
    ClickOn(line);
    Frame(300);
  }
  void Press(ModuleShop* shop, const char* button) {
    ClickOn(shop->FindChild(button));
    Frame(300);
  }
};

TEST_F(Shop, MarketLinesAboveTheMoneyAreLockedAndAPriceEqualToTheMoneyStaysOpen) {
  Put(P().Market(), "M_QUAD", 8);         // 50
  Put(P().Market(), "M_PULSE", 3);        // 10
  Put(P().Market(), "M_RETRIBUTION", 1);  // 0
  struct Case {
    int money;
    bool quad, pulse, free;
  };
  for (const Case& c : {Case{0, true, true, false}, Case{10, true, false, false}, Case{49, true, false, false},
                        Case{50, false, false, false}, Case{-5, true, true, true}}) {
    P().SetMoney(c.money);
    ModuleShop* shop = Open();
    EXPECT_EQ(Locked("M_QUAD"), c.quad) << c.money;
    EXPECT_EQ(Locked("M_PULSE"), c.pulse) << c.money;
    EXPECT_EQ(Locked("M_RETRIBUTION"), c.free) << c.money;
    EXPECT_STREQ(static_cast<StaticTextGadget*>(shop->FindChild("ModuleName"))->GetText(),
                 ("$" + std::to_string(c.money)).c_str());
    // The money stands right-aligned at x 780.
    EXPECT_EQ(shop->FindChild("ModuleName")->GetRect().right, 780);
    Root().GoToScreen(QuarnRoot::kMissionControl);
    Gadget::ReapDestroyed();
  }
}

// The saved frame: a locked line is drawn dim, an open one bright, the money in green.
TEST_F(Shop, TheShopIsSavedAsAFrameWithLockedLinesDim) {
  Put(P().Market(), "M_QUAD", 8);
  Put(P().Market(), "M_PULSE", 3);
  Put(P().Storage(), "M_REPAIR", 2);
  P().SetMoney(10);
  ModuleShop* shop = Open();
  app->AddDirtyRect(Root().GetRect());
  Frame();
  ASSERT_TRUE(pexaltest::SaveScreen(screen, (dir.path().parent_path() / "ModuleShop.png").string()));
  auto count = [&](const Gadget* g, uint32_t colour) {
    int n = 0;
    for (int y = g->GetRect().top; y < g->GetRect().bottom; ++y)
      for (int x = g->GetRect().left; x < g->GetRect().right; ++x) n += pexaltest::ScreenRgb(screen, x, y) == colour;
    return n;
  };
  const uint32_t bright = pexaltest::OnScreen(screen, 255, 255, 0), dim = pexaltest::OnScreen(screen, 95, 95, 0);
  const Gadget* quad = Line(shop->GetMarketBox(), "M_QUAD");
  const Gadget* pulse = Line(shop->GetMarketBox(), "M_PULSE");
  EXPECT_GT(count(quad, dim), 10);
  EXPECT_EQ(count(quad, bright), 0);
  EXPECT_GT(count(pulse, bright), 10);
  EXPECT_GT(count(shop->FindChild("ModuleName"), pexaltest::OnScreen(screen, 100, 255, 100)), 10);
}

TEST_F(Shop, ALockedLineCannotBeBought) {
  Put(P().Market(), "M_QUAD", 8);
  P().SetMoney(49);
  ModuleShop* shop = Open();
  Select(shop->GetMarketBox(), "M_QUAD");
  Press(shop, "Buy");
  EXPECT_EQ(Units(P().Market(), "M_QUAD"), 8);
  EXPECT_EQ(Units(P().Storage(), "M_QUAD"), 0);
  EXPECT_EQ(P().GetMoney(), 49);
}

// Buy, Sell and double clicks move the normal amount, or the rest when less is left, a vehicle
// or a pilot one at a time, a row with no normal amount one unit; one price each way.
TEST_F(Shop, BuyAndSellMoveTheNormalAmountOrTheRestForOnePrice) {
  Put(P().Market(), "M_QUAD", 6);
  Put(P().Market(), "M_ZERO", 3);
  Put(P().Market(), "E_POD_MK2", 2);
  PutPilot(P().Market(), "Ada Stone");
  P().SetMoney(1000);
  ModuleShop* shop = Open();
  struct Step {
    const char* what;
    const char* how;  // "Buy", "Sell", "dblMarket", "dblStorage"
    int market, storage, money;
  };
  const Step steps[] = {
      {"M_QUAD", "Buy", 2, 4, 950},          {"M_QUAD", "Buy", 0, 6, 900},
      {"M_QUAD", "Sell", 4, 2, 950},         {"M_QUAD", "dblStorage", 6, 0, 1000},
      {"M_ZERO", "Buy", 2, 1, 970},          {"M_ZERO", "dblMarket", 1, 2, 940},
      {"E_POD_MK2", "dblMarket", 1, 1, 930}, {"Ada Stone", "Buy", 0, 1, 830},
      {"Ada Stone", "Sell", 1, 0, 930},
  };
  for (const Step& s : steps) {
    const bool fromMarket = !std::strcmp(s.how, "Buy") || !std::strcmp(s.how, "dblMarket");
    ListBox* box = fromMarket ? shop->GetMarketBox() : shop->GetStorageBox();
    Gadget* line = Line(box, s.what);
    ASSERT_NE(line, nullptr) << s.what << " " << s.how;
    if (!std::strcmp(s.how, "Buy") || !std::strcmp(s.how, "Sell")) {
      Select(box, s.what);
      Press(shop, s.how);
    } else {
      ClickOn(line);
      ClickOn(line);  // the second release within the double-click time
      Frame(300);
    }
    EXPECT_EQ(Units(P().Market(), s.what), s.market) << s.what << " " << s.how;
    EXPECT_EQ(Units(P().Storage(), s.what), s.storage) << s.what << " " << s.how;
    EXPECT_EQ(P().GetMoney(), s.money) << s.what << " " << s.how;
    EXPECT_EQ(shop->GetHeld(), nullptr);
  }
}

TEST_F(Shop, AfterABuyTheSamePositionOrTheLastLineIsSelected) {
  Put(P().Market(), "M_PULSE", 1);
  Put(P().Market(), "M_QUAD", 4);
  P().SetMoney(1000);
  ModuleShop* shop = Open();
  Select(shop->GetMarketBox(), "M_QUAD");
  const int last = shop->GetMarketBox()->GetSelectedIndex();
  ASSERT_EQ(last, 1);
  Press(shop, "Buy");  // the line goes: the last one is selected
  EXPECT_EQ(shop->GetMarketBox()->GetCount(), 1);
  EXPECT_EQ(shop->GetMarketBox()->GetSelectedIndex(), 0);
}

TEST_F(Shop, DragsChargeOnTheWayOutAndADropOutsideBothBoxesReturnsWithTheMoneyAsBefore) {
  Put(P().Market(), "M_QUAD", 8);
  Put(P().Storage(), "M_PULSE", 3);
  P().SetMoney(500);
  ModuleShop* shop = Open();
  struct Case {
    const char* what;
    bool fromMarket;
    int toX, toY;  // where it is let go
    int market, storage, money;
  };
  const Case cases[] = {
      {"M_QUAD", true, 400, 560, 8, 0, 500},    // the category bar: back to the market
      {"M_QUAD", true, 20, 480, 8, 0, 500},     // empty background
      {"M_QUAD", true, 620, 300, 4, 4, 450},    // the storage box: bought
      {"M_PULSE", false, 100, 300, 1, 2, 460},  // the market box: sold
      {"M_PULSE", false, 790, 590, 1, 2, 460},  // nowhere: back with the credit taken back
  };
  for (const Case& c : cases) {
    Gadget* line = Line(c.fromMarket ? shop->GetMarketBox() : shop->GetStorageBox(), c.what);
    ASSERT_NE(line, nullptr) << c.what;
    Drag(CentreX(line), CentreY(line), c.toX, c.toY);
    Frame(300);
    EXPECT_EQ(Units(P().Market(), c.what), c.market) << c.what << " to " << c.toX << "," << c.toY;
    EXPECT_EQ(Units(P().Storage(), c.what), c.storage) << c.what << " to " << c.toX << "," << c.toY;
    EXPECT_EQ(P().GetMoney(), c.money) << c.what << " to " << c.toX << "," << c.toY;
    EXPECT_EQ(shop->GetHeld(), nullptr);
    EXPECT_EQ(QUARN_APP::QuarnApp()->GetCursorMode(), 0);
  }
}

// A drag that takes a line's last unit (a pilot, a vehicle, the rest of a module) takes the
// line away under the pointer: it still lands where it is let go. Only a release over no box,
// or over the box it came from, puts it back.
TEST_F(Shop, DraggingTheLastUnitAwayLandsWhereItIsLetGo) {
  struct Case {
    const char* what;
    bool fromMarket;
    int toX, toY;
    int market, storage, money;
  };
  const Case cases[] = {
      {"Ada Stone", true, 620, 300, 0, 1, 900},     // bought
      {"Ada Stone", false, 100, 300, 1, 0, 1000},   // sold again
      {"E_POD_MK2", true, 620, 300, 0, 1, 990},     // a vehicle bought
      {"M_QUAD", true, 620, 300, 0, 4, 940},        // a module's last four bought
      {"M_QUAD", false, 790, 590, 0, 4, 940},       // over no box: back
      {"M_QUAD", false, 620, 300, 0, 4, 940},       // over its own box: back
  };
  PutPilot(P().Market(), "Ada Stone");
  Put(P().Market(), "E_POD_MK2", 1);
  Put(P().Market(), "M_QUAD", 4);
  P().SetMoney(1000);
  ModuleShop* shop = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " to " + std::to_string(c.toX) + "," + std::to_string(c.toY));
    Gadget* line = Line(c.fromMarket ? shop->GetMarketBox() : shop->GetStorageBox(), c.what);
    ASSERT_NE(line, nullptr);
    Drag(CentreX(line), CentreY(line), c.toX, c.toY);
    Frame(300);
    EXPECT_EQ(Units(P().Market(), c.what), c.market);
    EXPECT_EQ(Units(P().Storage(), c.what), c.storage);
    EXPECT_EQ(P().GetMoney(), c.money);
    EXPECT_EQ(shop->GetHeld(), nullptr);
    EXPECT_EQ(QUARN_APP::QuarnApp()->GetCursorMode(), 0);
  }
}

TEST_F(Shop, SellingAPilotWhoseNameTheMarketHoldsIsRefused) {
  PutPilot(P().Storage(), "Ada Stone");
  PutPilot(P().Market(), "Ada Stone");
  P().SetMoney(1000);
  ModuleShop* shop = Open();
  Select(shop->GetStorageBox(), "Ada Stone");
  Press(shop, "Sell");
  EXPECT_EQ(Units(P().Storage(), "Ada Stone"), 1);
  EXPECT_EQ(Units(P().Market(), "Ada Stone"), 1);
  EXPECT_EQ(P().GetMoney(), 1000);
  auto* box = static_cast<GadgetMessageBox*>(Root().FindChild("msgbox"));
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetText(), "The market already has a pilot named Ada Stone.");
}

TEST_F(Shop, NewMarketLinesAreLockedAboveNegativeMoneyAndMoneySaturates) {
  Put(P().Storage(), "M_PULSE", 1);
  P().SetMoney(-100);
  ModuleShop* shop = Open();
  Select(shop->GetStorageBox(), "M_PULSE");
  Press(shop, "Sell");
  EXPECT_EQ(P().GetMoney(), -90);
  EXPECT_TRUE(Locked("M_PULSE"));

  Put(P().Storage(), "M_QUAD", 4);
  P().SetMoney(INT32_MAX - 5);
  shop->ChangeMoney(0);
  Frame();
  Select(shop->GetStorageBox(), "M_QUAD");
  Press(shop, "Sell");
  EXPECT_EQ(P().GetMoney(), INT32_MAX);
  shop->ChangeMoney(INT32_MIN);
  shop->ChangeMoney(INT32_MIN);
  EXPECT_EQ(P().GetMoney(), INT32_MIN);
}

TEST_F(Shop, CategoryButtonsHideInBothBoxesAndDefencesHidesBothBits) {
  Put(P().Market(), "M_REPAIR", 2);   // 1
  Put(P().Market(), "M_BULWARK", 2);  // 128
  Put(P().Market(), "M_PULSE", 2);    // 2
  Put(P().Storage(), "M_REPAIR", 1);
  Put(P().Storage(), "M_BULWARK", 1);
  Put(P().Storage(), "M_ROCKEYE", 1);  // 4
  P().SetMoney(1000);
  ModuleShop* shop = Open();
  Press(shop, "Defences");
  EXPECT_FALSE(static_cast<TwoStateButton*>(shop->FindChild("Defences"))->GetState());
  EXPECT_EQ(shop->GetMarketBox()->GetCount(), 1);
  EXPECT_NE(Line(shop->GetMarketBox(), "M_PULSE"), nullptr);
  EXPECT_EQ(shop->GetStorageBox()->GetCount(), 1);
  EXPECT_NE(Line(shop->GetStorageBox(), "M_ROCKEYE"), nullptr);
  Press(shop, "Explosives");
  EXPECT_EQ(shop->GetStorageBox()->GetCount(), 0);
  Press(shop, "Defences");
  EXPECT_EQ(shop->GetMarketBox()->GetCount(), 3);
  EXPECT_EQ(shop->GetStorageBox()->GetCount(), 2);
}

TEST_F(Shop, ADescriptionShrinksTheStorageBoxAndItsCloseRestoresIt) {
  Put(P().Market(), "M_QUAD", 4);
  ModuleShop* shop = Open();
  ClickOn(Line(shop->GetMarketBox(), "M_QUAD"), 2);  // the right button asks for the description
  Frame();
  auto* window = static_cast<DescriptionWindow*>(shop->FindChild("ItemDesc"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(shop->FirstChild(), window);
  EXPECT_EQ(window->GetRect().left, 469);
  EXPECT_EQ(window->GetRect().top, 240);
  EXPECT_EQ(shop->GetStorageBox()->Height(), 160);
  Click(30, 580);  // anywhere
  Frame();
  EXPECT_EQ(shop->FindChild("ItemDesc"), nullptr);
  EXPECT_EQ(shop->GetStorageBox()->Height(), 380);
}

// A module whose ID counts past the price list's rows has no description: a right click on it
// opens nothing and leaves the storage box as it was.
TEST_F(Shop, AModuleWithoutARowOpensNoDescription) {
  const int32_t id = P().PriceList().Count() + 21;
  Module stray(id, 2, "Stray", "M_STRAY", 10, false, false, 1, 1, 1);
  P().Storage().Add(&stray);
  P().Market().Add(&stray);
  ModuleShop* shop = Open();
  for (ListBox* box : {shop->GetStorageBox(), shop->GetMarketBox()}) {
    ClickOn(Line(box, "M_STRAY"), 2);
    Frame();
    EXPECT_EQ(shop->FindChild("ItemDesc"), nullptr) << box->GetName();
    EXPECT_EQ(shop->GetStorageBox()->Height(), 380) << box->GetName();
  }
}

// A stock stops at 2,147,483,647 units: the units of a move that the other side cannot take
// stay where they were, and a move of which nothing lands costs nothing.
TEST_F(Shop, UnitsPastTheStockLimitStayWhereTheyWere) {
  struct Case {
    const char* button;
    int32_t market, storage;  // before; M_QUAD moves four at a time for 50
    int32_t marketAfter, storageAfter, moneyAfter;
  };
  const Case cases[] = {
      {"Sell", INT32_MAX - 1, 8, INT32_MAX, 7, 1050},
      {"Sell", INT32_MAX, 8, INT32_MAX, 8, 1000},
      {"Buy", 8, INT32_MAX - 1, 7, INT32_MAX, 950},
      {"Buy", 8, INT32_MAX, 8, INT32_MAX, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.market) + " " + std::to_string(c.storage));
    P().Market().Clear();
    P().Storage().Clear();
    Put(P().Market(), "M_QUAD", c.market);
    Put(P().Storage(), "M_QUAD", c.storage);
    P().SetMoney(1000);
    ModuleShop* shop = Open();
    Select(std::strcmp(c.button, "Sell") == 0 ? shop->GetStorageBox() : shop->GetMarketBox(), "M_QUAD");
    Press(shop, c.button);
    EXPECT_EQ(Units(P().Market(), "M_QUAD"), c.marketAfter);
    EXPECT_EQ(Units(P().Storage(), "M_QUAD"), c.storageAfter);
    EXPECT_EQ(P().GetMoney(), c.moneyAfter);
    EXPECT_EQ(shop->GetHeld(), nullptr);
    Press(shop, "Back");
  }
}

TEST_F(Shop, BackLeavesBothListsUnfilteredAndDetached) {
  Put(P().Market(), "M_QUAD", 4);
  Put(P().Storage(), "M_PULSE", 4);
  ModuleShop* shop = Open();
  Press(shop, "Energy");
  ASSERT_NE(P().Market().GetHiddenFilters(), 0u);
  Press(shop, "Back");
  EXPECT_EQ(Root().CurrentState(), QuarnRoot::kMissionControl);
  for (ModuleList* list : {&P().Market(), &P().Storage()}) {
    EXPECT_EQ(list->GetHiddenFilters(), 0u);
    EXPECT_EQ(list->GetContainer(), nullptr);
  }
}

TEST_F(Shop, LeavingWhileAnItemIsHeldReturnsItFirst) {
  Put(P().Market(), "M_QUAD", 4);
  P().SetMoney(100);
  ModuleShop* shop = Open();
  Gadget* line = Line(shop->GetMarketBox(), "M_QUAD");
  Mouse('m', CentreX(line), CentreY(line));
  Mouse('d', CentreX(line), CentreY(line));
  Mouse('m', CentreX(line) + 10, CentreY(line) + 10);
  ASSERT_NE(shop->GetHeld(), nullptr);
  EXPECT_EQ(P().GetMoney(), 50);
  Root().GoToScreen(QuarnRoot::kMissionControl);
  Gadget::ReapDestroyed();
  EXPECT_EQ(Units(P().Market(), "M_QUAD"), 4);
  EXPECT_EQ(P().GetMoney(), 100);
  EXPECT_EQ(P().Market().GetContainer(), nullptr);
}

}  // namespace
