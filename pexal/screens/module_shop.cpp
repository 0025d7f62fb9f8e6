/*
 * Trades items between the market and the player's storage. Buttons, double clicks and drags all
 * work in two steps: a take removes units from one list, settles the price at once and leaves them
 * in m_held with their origin; Land then puts them in a list, undoes the price where needed and
 * ends the hold. One item at most is held, so a new take has to wait until m_held is null.
 * Category buttons filter both lists alike, and market lines are locked by the money at hand.
 * Before the screen goes, a held item is returned and both lists leave their boxes, in that order.
 */
#include "pexal/screens/module_shop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/static_text_gadget.h"
#include "DazeVezuv/two_state_button.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/player.h"
#include "pexal/gadget_message_box.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/description_window.h"
#include "pexal/screens/item_moves.h"

namespace {

// A nonzero category is a bit mask and makes the button a toggle; "Defences" has 1 | 128, so one
// button switches two categories. The toggles go into m_categories in table order, and HandleMemo
// counts through the table in the same way to find them again.
struct ShopButton {
  const char* name;
  const char* picture;  // up, hover and disabled; the down picture adds " push"
  int x, y;
  uint32_t category;  // 0: a plain button
};
// The buttons in the order they are made; "Sell" comes after the categories.
constexpr ShopButton kButtons[] = {
    {"Back", "exit", 21, 16, 0},          {"Buy", "buy", 356, 138, 0},          {"Explosives", "explosive", 23, 519, 4},
    {"Defences", "defense", 241, 519, 1 | 128}, {"Power", "tower", 350, 519, 8}, {"Pods", "unit", 677, 519, 32},
    {"Pilots", "pilot", 568, 519, 64},    {"Energy", "energy", 132, 519, 2},     {"Basic", "basic", 459, 519, 16},
    {"Sell", "sell", 356, 262, 0},
};
// The double click, drag and drop code recognises the two boxes by these names.
constexpr const char* kMarketName = "WareHouse";
constexpr const char* kStorageName = "Inventory";
constexpr int kMoneyRight = 780, kMoneyTop = 25, kMoneyHeight = 25;
constexpr const char* kMoneyFont = "helv22b.fnt";

QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

void SetCursorMode(int mode) {
  if (QuarnApp* app = QUARN_APP::QuarnApp()) app->SetCursorMode(mode);
}

ListBox* MakeBox(Gadget* parent, const char* name, int x, int y) {
  auto* box = new ListBox(name, 311, ModuleShop::BOX_HEIGHT);
  parent->AddLastChild(box);
  box->SetPosition(x, y);
  box->SetSize(311, ModuleShop::BOX_HEIGHT);
  box->SetVBarMode(true);
  box->SetBackColor(GadColor{100, 100, 210});
  box->SetForeColor(GadColor{0, 0, 110});
  box->SetVStep(38);
  box->Show(true);
  return box;
}

// The gadget as an item line, or null when it is none.
ModuleContainer* AsLine(Gadget* g) {
  return g && g->IsA(ModuleContainer::ClassName()) ? static_cast<ModuleContainer*>(g) : nullptr;
}

// The market merges pilots by name, so a second pilot of one name would be lost there.
void RefusePilot(const char* name) {
  char text[160];
  std::snprintf(text, sizeof text, "The market already has a pilot named %s.", name);
  ShowMessageBox(text, 0);
}

}  // namespace

// The background argument is not used; the picture is fixed.
ModuleShop::ModuleShop(const char* name, const char*, bool transparent) : StaticBitmap(name, "supplies.bmp", transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Player& player = ThePlayer();
  m_market = &player.Market();
  m_storage = &player.Storage();

  int category = 0;
  for (const ShopButton& b : kButtons) {
    // The picture "buy" gives "buy.bmp" and "buy push.bmp".
    const std::string up = std::string(b.picture) + ".bmp", down = std::string(b.picture) + " push.bmp";
    ButtonGadget* button = nullptr;
    if (b.category) {
      auto* toggle = new TwoStateButton(b.name, nullptr, up.c_str(), down.c_str(), up.c_str(), up.c_str());
      m_categories[category++] = toggle;
      button = toggle;
    } else {
      button = new ButtonGadget(b.name, nullptr, up.c_str(), down.c_str(), up.c_str(), up.c_str());
    }
    AddLastChild(button);
    button->SetPosition(b.x, b.y);
    button->Show(true);
    if (StrICmp(b.name, "Back") == 0) m_back = button;
    if (StrICmp(b.name, "Buy") == 0) m_buy = button;
    if (StrICmp(b.name, "Sell") == 0) m_sell = button;
  }
  // All toggles start pressed, which fits lists without filters; Leave shows every category again
  // for the next visit.
  for (TwoStateButton* toggle : m_categories) toggle->SetState(true);

  m_money = new StaticTextGadget("ModuleName", "");
  m_money->SetColorRGB(100, 255, 100);
  m_money->SetFont(kMoneyFont);
  AddLastChild(m_money);
  m_money->Show(true);
  ShowMoney();

  m_marketBox = MakeBox(this, kMarketName, 24, 73);
  m_storageBox = MakeBox(this, kStorageName, 464, 73);

  player.LoadPriceList();
  m_market->SetItemSize(ITEM_WIDTH);
  m_storage->SetItemSize(ITEM_WIDTH);
  m_market->ShowIn(m_marketBox);
  m_storage->ShowIn(m_storageBox);
  // Adding 0 leaves the amount as it is but sets the locks for the first time, which needs the
  // prices loaded and the market box made.
  ChangeMoney(0);
  Show(true);
}

ModuleShop::~ModuleShop() {
  // Whatever way the screen goes, nothing held is lost and no list keeps a dead box.
  if (m_held) ReturnHeld();
  Leave();
}

// Anything held must be returned before this, because Land needs both lists. Clearing the pointers
// makes the second call, from the destructor after "Back", do nothing, and UpdateLocks and
// TakeSelected check for null.
void ModuleShop::Leave() {
  for (ModuleList* list : {m_market, m_storage}) {
    if (!list) continue;
    list->ShowAllFilters();
    list->Hide();
  }
  m_market = m_storage = nullptr;
}

void ModuleShop::ShowMoney() {
  char text[24];
  std::snprintf(text, sizeof text, "$%d", static_cast<int>(ThePlayer().GetMoney()));
  m_money->SetText(text);
  // The amount is right-aligned: a text 90 wide gets a width of 95 and starts at 685, so its right
  // edge stays at 780 however many digits it has.
  const int width = FontType::FontTypeByName(kMoneyFont).TextWidth(text) + 5;
  m_money->SetSize(width, kMoneyHeight);
  m_money->SetPosition(kMoneyRight - width, kMoneyTop);
  m_money->Invalidate();
}

void ModuleShop::ChangeMoney(int32_t delta) {
  Player& player = ThePlayer();
  // The saturating sum stops at the limit of the range where a plain one would overflow.
  player.SetMoney(SaturatedAdd(player.GetMoney(), delta));
  ShowMoney();
  UpdateLocks();
}

// An entry is locked when the money is below its price, so with exactly 500 an item for 500 stays
// open. This has to run after each change of money and after new entries arrive in the market.
void ModuleShop::UpdateLocks() {
  if (!m_market) return;
  const int32_t money = ThePlayer().GetMoney();
  for (int i = 0; i < m_market->Count(); ++i) {
    InventoryItem* entry = m_market->GetAt(i);
    const bool locked = money < entry->GetPrice();
    if (locked == entry->IsLocked()) continue;
    entry->SetLocked(locked);
    if (Gadget* line = entry->GetGadget()) line->Invalidate();
  }
  m_marketBox->Invalidate();
}

ListBox* ModuleShop::BoxOf(const ModuleList* list) const { return list == m_market ? m_marketBox : m_storageBox; }

InventoryItem* ModuleShop::TakeSelected(ModuleList* list) {
  if (!list) return nullptr;
  ModuleContainer* line = AsLine(BoxOf(list)->GetSelectedItem());
  if (!line || !line->GetItem()) return nullptr;
  const InventoryItem* item = line->GetItem();
  // The name is copied because the take may remove the very item it belongs to.
  const std::string name = item->GetName();
  return list->Take(name.c_str(), MoveCount(item));
}

// Names are compared exactly, including case, and other item types are never refused here.
bool ModuleShop::MarketRefusesPilot(const InventoryItem* item) const {
  if (item->GetType() != InventoryItem::PILOT || !m_market) return false;
  for (int i = 0; i < m_market->Count(); ++i) {
    const InventoryItem* entry = m_market->GetAt(i);
    if (entry->GetType() == InventoryItem::PILOT && std::strcmp(entry->GetName(), item->GetName()) == 0) return true;
  }
  return false;
}

// The argument of Land names the side to land on, not where the item came from.
void ModuleShop::PutInStorage() {
  if (m_held) Land(FROM_STORAGE);
}

void ModuleShop::PutInMarket() {
  if (!m_held) return;
  // Sales by button or double click are checked before the take, but a drag takes the pilot first,
  // so this is where a dragged one is caught. A pilot going back to the market he came from is not
  // checked.
  if (m_heldOrigin == FROM_STORAGE && MarketRefusesPilot(m_held)) {
    RefusePilot(m_held->GetName());
    // The sale does not happen: the pilot goes back to the storage and the credit with it.
    PutInStorage();
    return;
  }
  Land(FROM_MARKET);
}

// Settles whatever is held, so m_held and m_heldOrigin must both be set. Buying for 300 out of
// 1000 leaves 700 at the take; if the storage accepts the item, that stands. If the item is
// dropped back on the market, or the storage takes none of it, 300 is added again. For an item
// from the storage the signs are reversed.
void ModuleShop::Land(int32_t side) {
  ModuleList* to = side == FROM_MARKET ? m_market : m_storage;
  ModuleList* home = m_heldOrigin == FROM_MARKET ? m_market : m_storage;
  // The take paid (from the market) or credited (from the storage) the price; a way back
  // home, or a move of which nothing lands, undoes that.
  const int32_t refund = m_heldOrigin == FROM_MARKET ? m_held->GetPrice() : -m_held->GetPrice();
  // Quantity and price are read before AddUnits gets the item, so the comparison and the refund
  // rest on what was taken.
  const int32_t units = m_held->GetQuantity();
  int32_t left = AddUnits(*to, m_held);
  BoxOf(to)->Invalidate();
  if (to == home || left == units) ChangeMoney(refund);
  if (left > 0 && to != home) {
    // Units the list would not take (a stock at its limit, a pilot's name taken) stay where
    // they were.
    left = AddUnits(*home, m_held);
    BoxOf(home)->Invalidate();
  }
  if (left > 0) DebugPrintf("--> Error, %d units of '%s' found no list\n", left, m_held->GetName());
  // The held object ends here, so a list must not keep a pointer to it.
  delete m_held;
  m_held = nullptr;
  m_heldOrigin = FROM_NOWHERE;
  // New market lines get their locks too.
  UpdateLocks();
}

// Landing on the side of origin counts as a way home, so the price is undone as well.
void ModuleShop::ReturnHeld() {
  if (m_heldOrigin == FROM_MARKET) PutInMarket();
  else if (m_heldOrigin == FROM_STORAGE) PutInStorage();
}

// Sets the origin and moves the money, but leaves it to the caller to store the result in m_held,
// which has to happen before anything lands. Null means nothing was taken and nothing paid.
InventoryItem* ModuleShop::TakeAndPay(ModuleList* list) {
  if (list == m_storage) {
    // Checked before the take, so a refused sale moves nothing.
    ModuleContainer* line = AsLine(m_storageBox->GetSelectedItem());
    if (line && line->GetItem() && MarketRefusesPilot(line->GetItem())) {
      RefusePilot(line->GetItem()->GetName());
      return nullptr;
    }
  }
  InventoryItem* item = TakeSelected(list);
  if (!item) return nullptr;
  ChangeMoney(list == m_market ? -item->GetPrice() : item->GetPrice());
  m_heldOrigin = list == m_market ? FROM_MARKET : FROM_STORAGE;
  return item;
}

void ModuleShop::Buy() {
  if (m_held) return;
  // The index is noted before the take, since the selected line may vanish with its last unit;
  // Reselect then works from the old place.
  const int index = m_marketBox->GetSelectedIndex();
  m_held = TakeAndPay(m_market);
  if (m_held) PutInStorage();
  Reselect(m_marketBox, index);
}

void ModuleShop::Sell() {
  if (m_held) return;
  const int index = m_storageBox->GetSelectedIndex();
  m_held = TakeAndPay(m_storage);
  if (m_held) PutInMarket();
  Reselect(m_storageBox, index);
}

void ModuleShop::OnDoubleClick(GadgetMemo* memo) {
  const Gadget* sender = memo->GetGadget();
  if (!sender || m_held) return;
  if (StrICmp(sender->GetName(), kMarketName) == 0) {
    m_held = TakeAndPay(m_market);
    if (m_held) PutInStorage();
  } else if (StrICmp(sender->GetName(), kStorageName) == 0) {
    m_held = TakeAndPay(m_storage);
    if (m_held) PutInMarket();
  }
}

intptr_t ModuleShop::HandleMemo(GadgetMemo* memo) {
  Gadget* sender = memo->GetGadget();
  if (memo->IsA(DblClickMemo::ClassName())) {
    OnDoubleClick(memo);
    return 0;
  }
  if (memo->IsA(DescribeMemo::ClassName())) {
    ModuleContainer* line = AsLine(sender);
    if (!line || !line->GetItem()) return 0;
    // While a description is open the storage box has another height. The click memo sent by the
    // description window sets the normal one again.
    if (OpenDescription(this, line->GetItem(), -1, -1)) {
      m_storageBox->Invalidate();
      m_storageBox->SetSize(311, BOX_HEIGHT_DESCRIBING);
    }
    return 0;
  }
  if (memo->IsA(ClickMemo::ClassName())) {
    if (!sender) return 1;
    if (sender->IsA(DescriptionWindow::ClassName())) {
      m_storageBox->SetSize(311, BOX_HEIGHT);
      m_storageBox->Invalidate();
      return 1;
    }
    const char* name = sender->GetName();
    if (StrICmp(name, "Back") == 0) {
      // The order matters: returning the item needs the lists that Leave lets go.
      if (m_held) ReturnHeld();
      Leave();
      Root()->GoToScreen(QuarnRoot::kMissionControl);
    } else if (StrICmp(name, "Buy") == 0) {
      Buy();
    } else if (StrICmp(name, "Sell") == 0) {
      Sell();
    } else {
      // Here c counts the category buttons alone, so it has to advance for each of them, matching
      // or not. "Defences" is entry 3 of the table but toggle 1, because "Back" and "Buy" are
      // skipped.
      for (int i = 0, c = 0; i < int(sizeof kButtons / sizeof kButtons[0]); ++i) {
        if (!kButtons[i].category) continue;
        TwoStateButton* toggle = m_categories[c++];
        if (toggle != sender || !m_market) continue;
        for (ModuleList* list : {m_market, m_storage}) {
          if (toggle->GetState())
            list->ShowFilter(kButtons[i].category);
          else
            list->HideFilter(kButtons[i].category);
        }
        UpdateLocks();
      }
    }
    return 1;
  }
  if (memo->IsA(MouseMoveMemo::ClassName())) {
    ModuleContainer* line = AsLine(sender);
    if (!line || !line->IsDragging()) return 0;
    // Once something is held, further moves of the same drag are used up here, so one drag takes
    // one lot.
    if (m_held || !line->GetItem() || !line->Parent() || !m_market) return 1;
    // The line's grandparent is the list box, and its name tells which list the drag began in.
    const Gadget* box = line->Parent()->Parent();
    const std::string name = line->GetItem()->GetName();
    const int32_t count = MoveCount(line->GetItem());
    if (box && std::strcmp(box->GetName(), kMarketName) == 0) {
      if ((m_held = m_market->Take(name.c_str(), count))) {
        m_heldOrigin = FROM_MARKET;
        // The drag does its own take and payment, with the same signs as TakeAndPay: money goes
        // down for the market and up for the storage.
        ChangeMoney(-m_held->GetPrice());
        m_marketBox->Invalidate();
      }
    } else if (box && std::strcmp(box->GetName(), kStorageName) == 0) {
      if ((m_held = m_storage->Take(name.c_str(), count))) {
        m_heldOrigin = FROM_STORAGE;
        ChangeMoney(m_held->GetPrice());
        m_storageBox->Invalidate();
      }
    }
    // The last unit took its line away: the release comes to the screen instead.
    if (m_held && line->GetFlag(Gadget::F_DESTROYING)) GameApp::AppChecked()->SetMouseOwner(this);
    return 1;
  }
  if (memo->IsA(MouseUpMemo::ClassName())) {
    const auto* up = static_cast<const MouseUpMemo*>(memo);
    DropAt(DropTargetOf(memo, up->GetX(), up->GetY()));
    return 1;
  }
  return 0;
}

// A drop on the box the item came from cancels the move, and so does a drop outside both boxes.
// The cursor is reset even if nothing was held.
void ModuleShop::DropAt(Gadget* under) {
  if (m_held) {
    Gadget* target = ListBoxOrTop(under);
    if (target && std::strcmp(target->GetName(), kStorageName) == 0)
      PutInStorage();
    else if (target && std::strcmp(target->GetName(), kMarketName) == 0)
      PutInMarket();
    else
      ReturnHeld();
  }
  SetCursorMode(0);
}

void ModuleShop::MouseUp(int x, int y, int button) {
  StaticBitmap::MouseUp(x, y, button);
  // The release of a drag whose line went away with its last unit comes here: it lands where
  // it is let go like any other. A release over no box puts the item back.
  Gadget* root = Gadget::GetRootGadget();
  // The position is relative to this screen, so its own offset is added before the root is asked
  // which gadget lies there. Without a root the target is null.
  DropAt(root ? root->GadgetAt(x + Left(), y + Top()) : nullptr);
}
