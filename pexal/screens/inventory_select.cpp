/*
 * Moves items between the warehouse list, the list on the right and the walker slots. The right
 * side shows the ravens, the hover tanks or one slot's load, and the vehicle buttons switch it. A
 * move takes units into m_held with a note of their origin, and a Put, Drop or Return method then
 * hands them on and clears it. Units taken from a list belong to the screen while held, but a
 * walker dragged from its slot still belongs to the slot. Buttons, double clicks and drags arrive
 * as memos in HandleMemo; whatever is held must be returned before the lists are let go.
 */
#include "pexal/screens/inventory_select.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/list_box.h"
#include "DazeVezuv/two_state_button.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/player.h"
#include "pexal/campaign/pod.h"
#include "pexal/campaign/vehicle_sellect_button.h"
#include "pexal/gadget_message_box.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/description_window.h"
#include "pexal/screens/item_moves.h"

namespace {

constexpr const char* kWarehouseName = "WareHouse";
constexpr const char* kRightName = "Inventory";
constexpr const char* kTank = "E_HTANK";
constexpr const char* kRaven = "E_RAVEN";
// The model number follows this prefix: BuildPodButtons forms "E_POD_MK3" for model 3 to find the
// walker in the price list.
constexpr const char* kWalkerPrefix = "E_POD_MK";
constexpr int kDescX = 250, kDescY = 200;

struct FilterButton {
  const char* name;
  const char* icon;  // "ibh<icon>" up, "ib<icon>" down
  int y;
  uint32_t bits;
};
// A button may stand for several filter bits: "Defences" hides or shows 1 and 128 together, as the
// mask 129.
constexpr FilterButton kFilters[InventorySelect::FILTER_COUNT] = {
    {"Explosives", "ExpMod", 20, 4}, {"Defences", "DefMod", 54, 1 | 128}, {"Power", "PowMod", 88, 8},
    {"FilterPods", "PodMod", 122, 32}, {"Pilots", "PilMod", 156, 64},   {"Energy", "EnrMod", 190, 2},
    {"Basic", "BasMod", 224, 16},
};
constexpr int kFilterX = 180;

struct PodPlace {
  int x, y;
};
// The index is the slot number, so a slot's button stands in the same place whenever it is
// rebuilt.
constexpr PodPlace kPodPlaces[InventorySelect::MAX_PODS_LOADING] = {
    {80, 399}, {193, 435}, {566, 438}, {663, 390}, {163, 331}, {270, 361}, {477, 371}, {572, 329}};

// The cast relies on the application's root being a QuarnRoot.
QuarnRoot* Root() { return static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot()); }

void SetCursorMode(int mode) {
  if (QuarnApp* app = QUARN_APP::QuarnApp()) app->SetCursorMode(mode);
}

bool IsKind(const InventoryItem* item, const char* etype) { return std::strcmp(item->GetEType(), etype) == 0; }
bool IsVehicle(const InventoryItem* item) { return item->GetType() == InventoryItem::POD; }
bool IsWalker(const InventoryItem* item) {
  return IsVehicle(item) && std::strncmp(item->GetEType(), kWalkerPrefix, std::strlen(kWalkerPrefix)) == 0;
}

ButtonGadget* AddButton(Gadget* parent, ButtonGadget* button, int x, int y) {
  parent->AddLastChild(button);
  button->SetPosition(x, y);
  button->Show(true);
  return button;
}

ListBox* MakeBox(Gadget* parent, const char* name, int x) {
  auto* box = new ListBox(name, 157, 234);
  parent->AddLastChild(box);
  box->SetPosition(x, 22);
  box->SetSize(157, 234);
  box->SetVBarMode(true);
  box->SetBackColor(GadColor{100, 100, 210});
  box->SetForeColor(GadColor{0, 0, 110});
  box->SetVStep(20);
  box->Show(true);
  return box;
}

// The line's item, or null when the gadget is not a line or its item is gone.
const InventoryItem* LineItem(const Gadget* g) {
  if (!g || !g->IsA(ModuleContainer::ClassName())) return nullptr;
  return static_cast<const ModuleContainer*>(g)->GetItem();
}

}  // namespace

InventorySelect::InventorySelect(const char* name, const char*, bool transparent)
    : StaticBitmap(name, "Hanger.jpg", transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Player& player = ThePlayer();
  // The price list is loaded before BuildPodButtons, which looks walkers up in it. That method
  // also takes from and adds to the warehouse, so m_warehouse must be set by then, and the list
  // boxes must exist before the lists are shown in them.
  player.LoadPriceList();
  ModuleList* const m_StorageList = &player.Storage();  // named as the assertion reports it
  DV_ASSERT(m_StorageList);
  m_warehouse = m_StorageList;
  BuildGadgets();
  BuildPodButtons();
  // The ravens are shown first, matching the raven button that BuildGadgets switched on.
  m_right = &player.Ravens();
  m_heldOrigin = FROM_NOWHERE;
  m_held = nullptr;
  m_warehouse->SetItemSize(ITEM_WIDTH);
  m_warehouse->ShowIn(m_warehouseBox);
  m_right->SetItemSize(ITEM_WIDTH);
  m_right->ShowIn(m_rightBox);
  Show(true);
}

InventorySelect::~InventorySelect() {
  // ReturnHeld needs both list pointers, and Leave clears them, so the order cannot be turned
  // round.
  if (m_held) ReturnHeld();
  Leave();
}

// The lists belong to the player, so they are hidden and forgotten here, not deleted. Clearing the
// pointers makes a second call harmless.
void InventorySelect::Leave() {
  if (m_warehouse) m_warehouse->Hide();
  if (m_right) m_right->Hide();
  m_warehouse = m_right = nullptr;
}

void InventorySelect::BuildGadgets() {
  m_back = AddButton(this, new ButtonGadget("Back", nullptr, "exit_up.jpg", "exit_dn.jpg", "exit_up.jpg", "exit_up.jpg"), 590, 568);
  m_moveRight = AddButton(this, new ButtonGadget("MoveRight", nullptr, "Load_up.jpg", "Load_dn.jpg", "Load_up.jpg", "Load_up.jpg"), 271, 3);
  m_moveLeft = AddButton(this, new ButtonGadget("MoveLeft", nullptr, "unload_up.jpg", "unload_dn.jpg", "unload_up.jpg", "unload_up.jpg"), 472, 3);
  for (int i = 0; i < FILTER_COUNT; ++i) {
    // "ExpMod" gives "ibhExpMod.bmp" for the button up and "ibExpMod.bmp" for the button down.
    const std::string up = std::string("ibh") + kFilters[i].icon + ".bmp", down = std::string("ib") + kFilters[i].icon + ".bmp";
    auto* toggle = new TwoStateButton(kFilters[i].name, nullptr, up.c_str(), down.c_str(), up.c_str(), up.c_str());
    AddButton(this, toggle, kFilterX, kFilters[i].y);
    toggle->SetTransparent(true);
    m_filters[i] = toggle;
  }
  m_ravenButton = new VehicleSellectButton("RavenSelect", nullptr, "ArmingRaven.bmp", "ArmingRaven.bmp", "ArmingRaven.bmp", "ArmingRaven.bmp");
  AddButton(this, m_ravenButton, 222, 92);
  m_tankButton = new VehicleSellectButton("TankSelect", nullptr, "ArmingTank.bmp", "ArmingTank.bmp", "ArmingTank.bmp", "ArmingTank.bmp");
  AddButton(this, m_tankButton, 304, 358);
  m_tankButton->SetTransparent(true);
  // The tank button shows only while there are tanks to list; PutInRightList and PutInWarehouse
  // change this when the first tank arrives or the last one leaves.
  m_tankButton->Show(ThePlayer().HoverTanks().Count() > 0);
  m_warehouseBox = MakeBox(this, kWarehouseName, 22);
  m_rightBox = MakeBox(this, kRightName, 595);
  // An unpressed filter button means that its kinds are shown, so the screen opens with no filter
  // set by these buttons.
  for (TwoStateButton* toggle : m_filters) toggle->SetState(false);
  m_tankButton->SetState(false);
  m_ravenButton->SetState(true);
}

// Returns the slot's button, making it if there is none. Slot 3 gets the name "Pod3" and the
// picture "ArmingPod4.bmp"; HandleMemo and Drop recognise the buttons by the "Pod" prefix.
VehicleSellectButton* InventorySelect::MakePodButton(int slot) {
  if (m_podButtons[slot]) return m_podButtons[slot];
  char name[16], picture[32];
  std::snprintf(name, sizeof name, "Pod%d", slot);
  std::snprintf(picture, sizeof picture, "ArmingPod%d.bmp", slot + 1);
  auto* button = new VehicleSellectButton(name, nullptr, picture, picture, picture, picture);
  AddFirstChild(button);
  button->SetPosition(kPodPlaces[slot].x, kPodPlaces[slot].y);
  button->SetState(false);
  button->Show(true);
  m_podButtons[slot] = button;
  return button;
}

void InventorySelect::RemovePodButton(int slot) {
  if (!m_podButtons[slot]) return;
  m_podButtons[slot]->Unlink();
  m_podButtons[slot]->Destroy();
  // The null lets MakePodButton build a new button later and keeps PodIndexOf from comparing with
  // a destroyed one.
  m_podButtons[slot] = nullptr;
}

// Brings the slots into a state the screen can show. A manned slot ends with a pilot, a walker and
// a button; a slot without a place for a walker loses its button and hands its walker to the
// warehouse.
void InventorySelect::BuildPodButtons() {
  Player& player = ThePlayer();
  for (int i = 0; i < MAX_PODS_LOADING; ++i) {
    PodInventoryList& slot = player.Slot(i);
    switch (slot.GetState()) {
      case PodInventoryList::STATE_NONE:
      case PodInventoryList::STATE_EMPTY:
        RemovePodButton(i);
        // A walker left in a slot without a walker's place goes to the warehouse, not away.
        if (Pod* pod = slot.GetPod()) AddUnits(*m_warehouse, pod);
        player.SetSlotPod(i, nullptr);
        break;
      case PodInventoryList::STATE_LOCKED:
      case PodInventoryList::STATE_FULL:
      case PodInventoryList::STATE_MUST_HAVE: {
        // An unmanned slot is given a pilot from the warehouse before it is judged. One without a
        // pilot even then is unloaded, and it also gives up its walker and becomes empty unless
        // the walker is unique.
        if (!slot.GetPilot())
          if (InventoryItem* pilot = TakeWarehousePilot()) slot.SetPilot(static_cast<PilotItem*>(pilot));
        if (!slot.GetPilot()) {
          // Nobody can man the walker: its load goes to the warehouse.
          RemovePodButton(i);
          for (int m = 0; m < slot.Count(); ++m) AddUnits(*m_warehouse, slot.GetAt(m));
          slot.Clear();
          if (Pod* pod = slot.GetPod(); !pod || !pod->IsUnique()) {
            slot.SetState(PodInventoryList::STATE_EMPTY);
            if (pod) AddUnits(*m_warehouse, pod);
            player.SetSlotPod(i, nullptr);
          }
          break;
        }
        if (!slot.GetPod()) {
          // A slot that has a model but no walker gets one of that model. A walker in the
          // warehouse is used first; otherwise a copy of the price list entry is made.
          char kind[24];
          std::snprintf(kind, sizeof kind, "%s%d", kWalkerPrefix, static_cast<int>(slot.GetModel()));
          const InventoryItem* entry = player.PriceList().GetById(player.PriceList().Find(kind));
          // A model the price list does not know gets no walker and no button.
          if (!entry || entry->GetType() != InventoryItem::POD) {
            RemovePodButton(i);
            break;
          }
          InventoryItem* walker = m_warehouse->Take(entry->GetName(), 1);
          // Take goes by name, so the type is checked before the cast to Pod further down; an item
          // of another type goes back to the warehouse.
          if (walker && walker->GetType() != InventoryItem::POD) {
            AddUnits(*m_warehouse, walker);
            delete walker;
            walker = nullptr;
          }
          if (!walker) {
            walker = InventoryItem::Clone(entry);
            // The slot needs a single walker, whatever quantity the copied price list entry
            // carries.
            walker->SetQuantity(1);
          }
          player.SetSlotPod(i, static_cast<Pod*>(walker));
        }
        MakePodButton(i);
        break;
      }
      default: DV_ASSERT(0);
    }
  }
}

InventoryItem* InventorySelect::TakeWarehousePilot() {
  for (int i = 0; i < m_warehouse->Count(); ++i) {
    const InventoryItem* entry = m_warehouse->GetAt(i);
    if (entry->GetType() != InventoryItem::PILOT) continue;
    // The name is copied because taking the last unit may remove the entry that owns it.
    const std::string name = entry->GetName();
    if (InventoryItem* pilot = m_warehouse->Take(name.c_str(), 1)) return pilot;
  }
  return nullptr;
}

InventoryItem* InventorySelect::TakeSelected(ModuleList* list) {
  // Any list other than the warehouse is taken to be the one on the right, so callers must pass
  // m_warehouse or m_right.
  ListBox* box = list == m_warehouse ? m_warehouseBox : m_rightBox;
  const InventoryItem* item = LineItem(box->GetSelectedItem());
  if (!item) return nullptr;
  const std::string name = item->GetName();
  return list->Take(name.c_str(), MoveCount(item));
}

// Accepts null, so the result of a Take can be passed straight in and m_held tested afterwards;
// origin and source are then reset as well. The old m_held is overwritten without being deleted,
// so it must be empty or already handed on.
void InventorySelect::Hold(InventoryItem* item, int32_t origin, ModuleList* from) {
  m_held = item;
  m_heldOrigin = item ? origin : FROM_NOWHERE;
  m_heldFrom = item ? from : nullptr;
  if (item) item->Validate();
}

// Forgets the item without deleting it. The caller has deleted it first or given it to a slot, or
// the slot still owns it.
void InventorySelect::ClearHeld() {
  m_held = nullptr;
  m_heldOrigin = FROM_NOWHERE;
  m_heldFrom = nullptr;
}

void InventorySelect::LetGo() {
  // The walker never left its slot.
  ClearHeld();
}

void InventorySelect::PutInWarehouse() {
  if (!m_held) return;
  m_held->Validate();
  // The held tank has already left its list, so a count of 0 means that it was the last one. The
  // right side must then change to the ravens before the button that leads to the empty list
  // disappears.
  if (IsKind(m_held, kTank) && ThePlayer().HoverTanks().Count() == 0) {
    ShowRavens();
    m_tankButton->Show(false);
  }
  AddUnits(*m_warehouse, m_held);
  m_warehouseBox->Invalidate();
  delete m_held;
  ClearHeld();
}

void InventorySelect::PutInRightList() {
  if (!m_held) return;
  m_held->Validate();
  // The tank may be the first one in its list, whose button is hidden until now.
  if (IsKind(m_held, kTank)) m_tankButton->Show(true);
  // A refused item goes to the warehouse, wherever it came from. The reason is told first, while
  // the item still exists to be named.
  if (!m_right->Accepts(m_held)) {
    TellPodRefusal();
    PutInWarehouse();
    return;
  }
  const int32_t left = AddUnits(*m_right, m_held);
  m_rightBox->Invalidate();
  if (left > 0) {
    // What the list could not take (a slot already holding its full amount) goes back to the
    // list it came from; the warehouse takes anything.
    if (m_heldFrom && m_heldFrom != m_right && m_heldFrom != m_warehouse && AddUnits(*m_heldFrom, m_held) == 0) {
      delete m_held;
      ClearHeld();
      return;
    }
    PutInWarehouse();
    return;
  }
  delete m_held;
  ClearHeld();
}

// Undoes a move. A walker from a slot is just let go, an item from the right goes back to the list
// it was taken from even if another is shown now, and the rest goes to the warehouse. Whatever its
// own list no longer takes ends in the warehouse too.
void InventorySelect::ReturnHeld() {
  if (!m_held) return;
  m_held->Validate();
  if (m_heldOrigin >= FROM_POD) {
    LetGo();
  } else if (m_heldOrigin == FROM_RIGHT && m_heldFrom && m_heldFrom != m_right) {
    // The right side changed while the item was held: it goes back to its own list.
    if (AddUnits(*m_heldFrom, m_held) == 0) {
      delete m_held;
      ClearHeld();
    } else {
      PutInWarehouse();
    }
  } else if (m_heldOrigin == FROM_RIGHT) {
    PutInRightList();
  } else {
    PutInWarehouse();
  }
}

void InventorySelect::ShowRight(ModuleList* list) {
  // Both lists use the same box, so the old one is hidden before the new one is shown there.
  m_right->Hide();
  m_right = list;
  m_right->SetItemSize(ITEM_WIDTH);
  m_right->ShowIn(m_rightBox);
  m_rightBox->Invalidate();
}

void InventorySelect::ShowVehicles(ModuleList* list, VehicleSellectButton* on, VehicleSellectButton* off) {
  ShowRight(list);
  for (VehicleSellectButton* pod : m_podButtons)
    if (pod) pod->SetState(false);
  off->SetState(false);
  on->SetState(true);
}

void InventorySelect::ShowRavens() { ShowVehicles(&ThePlayer().Ravens(), m_ravenButton, m_tankButton); }
void InventorySelect::ShowTanks() { ShowVehicles(&ThePlayer().HoverTanks(), m_tankButton, m_ravenButton); }

// Acts as if the player had clicked the button. The state is set first because HandleMemo changes
// the right side only for a button that is already on; value 1 selects, while other values ask for
// a description.
void InventorySelect::SwitchTo(VehicleSellectButton* button) {
  button->SetState(true);
  ClickMemo memo(button, 1);
  HandleMemo(&memo);
}

// Leaves the slot's own button alone: HandleMemo calls this only when that button is on.
void InventorySelect::SelectPod(int slot) {
  m_ravenButton->SetState(false);
  m_tankButton->SetState(false);
  for (int i = 0; i < MAX_PODS_LOADING; ++i)
    if (m_podButtons[i] && i != slot) m_podButtons[i]->SetState(false);
  ShowRight(&ThePlayer().Slot(slot));
}

// Compares addresses, not names. The null test matters because a slot without a button holds null
// and would otherwise match a null argument.
int InventorySelect::PodIndexOf(const Gadget* button) const {
  for (int i = 0; i < MAX_PODS_LOADING; ++i)
    if (button && m_podButtons[i] == button) return i;
  return -1;
}

// Gives -1 while the ravens or the tanks are on the right, which tells callers that no pilot or
// pod rule applies.
int InventorySelect::RightSlot() const {
  for (int i = 0; i < MAX_PODS_LOADING; ++i)
    if (m_right == &ThePlayer().Slot(i)) return i;
  return -1;
}

// Returns MAX_PODS_LOADING when no slot is free. A slot in STATE_NONE does not count as free.
int InventorySelect::FindEmptySlot() const {
  for (int i = 0; i < MAX_PODS_LOADING; ++i)
    if (ThePlayer().Slot(i).GetState() == PodInventoryList::STATE_EMPTY) return i;
  return MAX_PODS_LOADING;
}

// Puts a held walker into the first empty slot. It needs a walker, a slot and a pilot, and the
// pilot is taken last, so that a failure leaves nothing but the held item to give back.
void InventorySelect::PlaceNewPod() {
  if (!m_held) return;
  m_held->Validate();
  if (!IsWalker(m_held)) {
    // Only walkers stand in the hangar; anything else goes back, never away.
    ReturnHeld();
    return;
  }
  const int i = FindEmptySlot();
  if (i == MAX_PODS_LOADING) {
    ReturnHeld();
    return;
  }
  InventoryItem* pilot = TakeWarehousePilot();
  if (!pilot) {
    ReturnHeld();
    return;
  }
  MakePodButton(i);
  Player& player = ThePlayer();
  PodInventoryList& slot = player.Slot(i);
  slot.SetPilot(static_cast<PilotItem*>(pilot));
  slot.SetState(PodInventoryList::STATE_FULL);
  auto* walker = static_cast<Pod*>(m_held);
  // The model is stored with the slot as well, because BuildPodButtons uses it to find a walker if
  // the slot has none.
  slot.SetModel(walker->GetModel());
  player.SetSlotPod(i, walker);
  // The slot owns the walker now, so it is forgotten here and not deleted.
  ClearHeld();
}

void InventorySelect::UnloadPod(int index) {
  Player& player = ThePlayer();
  PodInventoryList& slot = player.Slot(index);
  // A locked module cannot leave: the walker stays in its slot with its whole load.
  for (int m = 0; m < slot.Count(); ++m)
    if (slot.GetAt(m)->IsLocked()) {
      LetGo();
      return;
    }
  // The walker stays reachable through the slot. m_held has to be free because the pilot passes
  // through it on the way to the warehouse.
  ClearHeld();
  if (slot.GetPilot()) {
    // A locked pilot goes to the warehouse too: an emptied slot keeps nobody.
    slot.UnlockPilot();
    if (PilotItem* pilot = slot.TakePilot()) {
      Hold(pilot, FROM_WAREHOUSE, m_warehouse);
      PutInWarehouse();
    }
  }
  // The slot's list is taken off the right side before it is emptied, and the raven button is
  // switched on to match the new list.
  if (m_right == &slot) {
    ShowRight(&player.Ravens());
    m_ravenButton->SetState(true);
    if (m_podButtons[index]) m_podButtons[index]->SetState(false);
  }
  for (int m = 0; m < slot.Count(); ++m) AddUnits(*m_warehouse, slot.GetAt(m));
  slot.Clear();
  m_warehouseBox->Invalidate();
  // From here FindEmptySlot can offer the slot to another walker.
  slot.SetState(PodInventoryList::STATE_EMPTY);
  if (Pod* walker = slot.GetPod()) {
    walker->SetLocked(false);
    AddUnits(*m_warehouse, walker);
  }
  player.SetSlotPod(index, nullptr);
  RemovePodButton(index);
}

// Puts the held pilot into the slot and leaves the previous one, if any, in m_held. False means
// that the slot's pilot cannot be taken out, and the new one is then still held. In each case the
// callers go on to PutInWarehouse, which does nothing when m_held is empty.
bool InventorySelect::SwapPilot(int slotIndex) {
  PodInventoryList& slot = ThePlayer().Slot(slotIndex);
  if (!slot.GetPilot()) {
    slot.SetPilot(static_cast<PilotItem*>(m_held));
    ClearHeld();
    return true;
  }
  PilotItem* out = slot.TakePilot();
  if (!out) return false;
  slot.SetPilot(static_cast<PilotItem*>(m_held));
  Hold(out, FROM_WAREHOUSE, m_warehouse);
  return true;
}

// Speaks up only for a module refused by a walker slot. The order of the tests chooses the text: a
// defence module is named as unfit even if the pod is also full, and the duplicate text is what
// remains after the other two.
void InventorySelect::TellPodRefusal() {
  const int i = RightSlot();
  if (i < 0 || m_held->GetType() != InventoryItem::MODULE) return;
  const PodInventoryList& slot = ThePlayer().Slot(i);
  char text[160];
  if (m_held->GetFilter() == PodInventoryList::DEFENCE_FILTER) {
    std::snprintf(text, sizeof text, "A %s cannot be fitted to a pod.", m_held->GetName());
  } else if (slot.Count() >= PodInventoryList::MAX_MODULES) {
    std::snprintf(text, sizeof text, "This pod carries no more than %d modules.", int(PodInventoryList::MAX_MODULES));
  } else {
    std::snprintf(text, sizeof text, "This pod already carries a %s.", m_held->GetName());
  }
  ShowMessageBox(text, 0);
}

void InventorySelect::Refuse() {
  if (m_heldOrigin < FROM_POD)
    ReturnHeld();
  else
    LetGo();
}

// Handles a drop on a slot's button by item type: a pilot changes places with the slot's pilot, a
// module joins the load, and a walker from the warehouse replaces the one standing there. Drop has
// made sure that something is held and that the index is valid.
void InventorySelect::DropOnPod(int i) {
  DV_ASSERT(i >= 0 && i < MAX_PODS_LOADING);
  Player& player = ThePlayer();
  PodInventoryList& slot = player.Slot(i);
  const int32_t state = slot.GetState();
  switch (m_held->GetType()) {
    case InventoryItem::PILOT:
      // SwapPilot fails only when the slot has a pilot, so the name used in the message is there.
      if (!SwapPilot(i)) {
        char text[160];
        if (i == 0)
          std::snprintf(text, sizeof text, "This is your pod.  Do not presume to send some one else in your place.");
        else
          std::snprintf(text, sizeof text, "%s has chosen to remain in their pod.", slot.GetPilot()->GetName());
        ShowMessageBox(text, 0);
      }
      PutInWarehouse();
      return;
    case InventoryItem::MODULE:
      DV_ASSERT(state == PodInventoryList::STATE_LOCKED || state == PodInventoryList::STATE_FULL ||
                state == PodInventoryList::STATE_MUST_HAVE);
      // Selecting the pod makes its load the right-hand list, which is where PutInRightList then
      // adds the module.
      SwitchTo(m_podButtons[i]);
      PutInRightList();
      return;
    default: break;
  }
  // A walker dragged from one slot to another does not move; it stays in its own.
  if (m_heldOrigin >= FROM_POD) {
    LetGo();
    return;
  }
  if (state == PodInventoryList::STATE_LOCKED || !IsWalker(m_held)) {
    ReturnHeld();
    return;
  }
  DV_ASSERT(state == PodInventoryList::STATE_FULL || state == PodInventoryList::STATE_MUST_HAVE);
  // TakePod may give nothing, and then the held walker goes back and the slot is unchanged.
  Pod* out = slot.TakePod();
  if (!out) {
    ReturnHeld();
    return;
  }
  auto* walker = static_cast<Pod*>(m_held);
  slot.SetModel(walker->GetModel());
  player.SetSlotPod(i, walker);
  // The replaced walker takes over m_held with the warehouse as its origin, so ReturnHeld stores
  // it there.
  Hold(out, FROM_WAREHOUSE, m_warehouse);
  ReturnHeld();
}

// Decides by the gadget under the point what becomes of the held item. Places that are not known,
// or that the player may not arm, end in ReturnHeld, so an item is not lost by a bad drop. The
// point must be in the root gadget's coordinates.
void InventorySelect::Drop(int x, int y) {
  if (!m_held) return;
  m_held->Validate();
  Gadget* root = GetRootGadget();
  Gadget* target = root ? root->GadgetAt(x, y) : nullptr;
  if (!target) {
    ReturnHeld();
    return;
  }
  const char* name = target->GetName();
  const bool vehicle = IsVehicle(m_held);
  const int32_t canArm = ThePlayer().CanArm();
  // On the hangar floor a tank or raven goes to its own list, while another vehicle from a list
  // looks for an empty slot.
  if (target == this) {
    if (IsKind(m_held, kTank)) {
      SwitchTo(m_tankButton);
      PutInRightList();
    } else if (IsKind(m_held, kRaven)) {
      SwitchTo(m_ravenButton);
      PutInRightList();
    } else if (vehicle && m_heldOrigin < FROM_POD) {
      PlaceNewPod();
    } else {
      ReturnHeld();
    }
  } else if (std::strcmp(name, "RavenSelect") == 0) {
    if (ThePlayer().Ravens().Accepts(m_held)) {
      SwitchTo(m_ravenButton);
      PutInRightList();
    } else {
      Refuse();
    }
  } else if (std::strcmp(name, "TankSelect") == 0) {
    if (IsKind(m_held, kTank)) {
      SwitchTo(m_tankButton);
      PutInRightList();
    } else {
      Refuse();
    }
  } else if (std::strncmp(name, "Pod", 3) == 0 && PodIndexOf(target) >= 0 &&
             (canArm == Player::ARM_YES || (canArm == Player::ARM_SELF && std::strncmp(name, "Pod0", 4) == 0))) {
    // With ARM_SELF only "Pod0" gets here; a drop on another pod's button falls to the branch
    // below.
    DropOnPod(PodIndexOf(target));
  } else {
    Gadget* box = ListBoxOrTop(target);
    const char* boxName = box ? box->GetName() : "";
    if (std::strcmp(boxName, kRightName) == 0) {
      if (m_held->GetType() == InventoryItem::PILOT) {
        const int slot = RightSlot();
        // The pilot left over, whether replaced, refused or dropped beside a vehicle list, goes to
        // the warehouse on the next line.
        if (slot >= 0) SwapPilot(slot);
        PutInWarehouse();
      } else if (!vehicle) {
        PutInRightList();
      } else if (m_right->Accepts(m_held)) {
        PutInRightList();
      } else if (m_heldOrigin < FROM_POD) {
        PutInWarehouse();
      } else {
        LetGo();
      }
    } else if (std::strcmp(boxName, kWarehouseName) == 0) {
      if (vehicle && !IsKind(m_held, kTank) && !IsKind(m_held, kRaven)) {
        // A walker dragged from a slot is the slot's own object, so comparing pointers finds which
        // slot to unload. One that came from the warehouse matches none and is returned.
        int slot = -1;
        for (int i = 0; i < MAX_PODS_LOADING && slot < 0; ++i)
          if (ThePlayer().GetSlotPod(i) == m_held) slot = i;
        if (slot >= 0)
          UnloadPod(slot);
        else
          ReturnHeld();
      } else {
        PutInWarehouse();
      }
    } else {
      ReturnHeld();
    }
  }
}

void InventorySelect::Describe(const InventoryItem* item) { OpenDescription(this, item, kDescX, kDescY); }

void InventorySelect::MoveAcross(bool right) {
  if (m_held) return;
  ListBox* box = right ? m_warehouseBox : m_rightBox;
  ModuleList* from = right ? m_warehouse : m_right;
  // The index is read before the units are taken, since the last unit takes its line with it;
  // Reselect uses it to choose a line again afterwards.
  const int index = box->GetSelectedIndex();
  Hold(TakeSelected(from), right ? FROM_WAREHOUSE : FROM_RIGHT, from);
  if (!m_held) return;
  if (right) {
    // A tank or raven needs its own list on the right before it is added, or the list shown there
    // might refuse it.
    if (IsKind(m_held, kTank)) SwitchTo(m_tankButton);
    else if (IsKind(m_held, kRaven)) SwitchTo(m_ravenButton);
    PutInRightList();
  } else {
    PutInWarehouse();
  }
  Reselect(box, index);
}

// Returns 1 for a memo that was dealt with, even if nothing could be moved, and 0 otherwise. The
// memo kinds follow in turn: double clicks, clicks, releases, moves and requests for a
// description.
intptr_t InventorySelect::HandleMemo(GadgetMemo* memo) {
  Gadget* sender = memo->GetGadget();
  if (memo->IsA(DblClickMemo::ClassName())) {
    // A double click during a drag is ignored, because Hold would overwrite the item in hand.
    if (m_held || !sender) return 0;
    if (StrICmp(sender->GetName(), kWarehouseName) == 0) {
      Hold(TakeSelected(m_warehouse), FROM_WAREHOUSE, m_warehouse);
      if (!m_held) return 1;
      if (IsKind(m_held, kTank)) SwitchTo(m_tankButton);
      else if (IsKind(m_held, kRaven)) SwitchTo(m_ravenButton);
      PutInRightList();
      return 1;
    }
    if (StrICmp(sender->GetName(), kRightName) == 0) {
      Hold(TakeSelected(m_right), FROM_RIGHT, m_right);
      if (m_held) PutInWarehouse();
      return 1;
    }
    return 0;
  }
  if (memo->IsA(ClickMemo::ClassName())) {
    if (!sender) return 0;
    const char* name = sender->GetName();
    const int32_t value = static_cast<ClickMemo*>(memo)->GetValue();
    if (StrICmp(name, "Back") == 0) {
      if (m_held) ReturnHeld();
      // The filters act on the player's own storage list, so they are lifted before leaving.
      // GoToScreen comes last because it tears this screen down.
      m_warehouse->ShowAllFilters();
      Root()->GoToScreen(QuarnRoot::kBriefing);
      return 1;
    }
    if (StrICmp(name, "MoveRight") == 0 || StrICmp(name, "MoveLeft") == 0) {
      MoveAcross(StrICmp(name, "MoveRight") == 0);
      return 1;
    }
    for (int i = 0; i < FILTER_COUNT; ++i) {
      if (sender != m_filters[i]) continue;
      // The button has changed its state before the memo arrives: pressed now means hide.
      if (m_filters[i]->GetState())
        m_warehouse->HideFilter(kFilters[i].bits);
      else
        m_warehouse->ShowFilter(kFilters[i].bits);
      return 1;
    }
    for (VehicleSellectButton* button : {m_ravenButton, m_tankButton}) {
      if (sender != button || std::strcmp(name, button->GetName()) != 0) continue;
      const bool raven = button == m_ravenButton;
      if (value == 1) {
        // A click on the button already in use has switched it off. It is put back on, and the
        // list stays as it is.
        if (!button->GetState()) button->SetState(true);
        else if (raven) ShowRavens();
        else ShowTanks();
      } else {
        // Another button only asks for the description: the click's toggle is undone.
        button->SetState(!button->GetState());
        const ModulePriceList& prices = ThePlayer().PriceList();
        Describe(prices.GetById(prices.Find(raven ? kRaven : kTank)));
      }
      return 1;
    }
    if (std::strncmp(name, "Pod", 3) == 0) {
      const int i = PodIndexOf(sender);
      // The name has the prefix but the gadget is no slot button, so the click is swallowed.
      if (i < 0) return 1;
      if (value == 1) {
        if (m_podButtons[i]->GetState())
          SelectPod(i);
        else
          m_podButtons[i]->SetState(true);
      } else {
        m_podButtons[i]->SetState(!m_podButtons[i]->GetState());
        Describe(ThePlayer().GetSlotPod(i));
      }
      return 1;
    }
    return 0;
  }
  if (memo->IsA(MouseUpMemo::ClassName())) {
    if (m_held && sender) {
      const auto* up = static_cast<const MouseUpMemo*>(memo);
      // The memo's point is relative to its sender. With the sender at (80, 399), a release at
      // (10, 5) becomes (90, 404), the point Drop looks up from the root.
      Drop(up->GetX() + sender->Left(), up->GetY() + sender->Top());
    }
    // Ends the drag cursor even if nothing was held.
    SetCursorMode(0);
    return 1;
  }
  if (memo->IsA(MouseMoveMemo::ClassName())) {
    if (sender && sender->IsA(ModuleContainer::ClassName()) && static_cast<ModuleContainer*>(sender)->IsDragging()) {
      const InventoryItem* item = LineItem(sender);
      // Once something is held, the further moves of the same drag take nothing more.
      if (m_held || !item || !sender->Parent()) return 1;
      // The line is a grandchild of its list box, and the box's name tells which list the item
      // comes from.
      const Gadget* box = sender->Parent()->Parent();
      // Name and count are saved first because Take may destroy both the item and its line.
      const std::string itemName = item->GetName();
      const int32_t count = MoveCount(item);
      if (box && std::strcmp(box->GetName(), kWarehouseName) == 0) {
        Hold(m_warehouse->Take(itemName.c_str(), count), FROM_WAREHOUSE, m_warehouse);
        if (m_held) m_warehouseBox->Invalidate();
      } else if (box && std::strcmp(box->GetName(), kRightName) == 0) {
        Hold(m_right->Take(itemName.c_str(), count), FROM_RIGHT, m_right);
        if (m_held) m_rightBox->Invalidate();
      }
      // The last unit took its line away: the release comes to the screen instead.
      if (m_held && sender->GetFlag(Gadget::F_DESTROYING)) GameApp::AppChecked()->SetMouseOwner(this);
      return 1;
    }
    const auto* move = static_cast<const MouseMoveMemo*>(memo);
    if (sender && std::strncmp(sender->GetName(), "Pod", 3) == 0 && move->GetButtons() != 0 && !m_held) {
      const int i = PodIndexOf(sender);
      if (i < 0) return 1;
      const int32_t state = ThePlayer().Slot(i).GetState();
      Pod* walker = ThePlayer().GetSlotPod(i);
      // Walkers in a locked or required slot cannot be picked up, nor can one that is not there.
      if (state == PodInventoryList::STATE_LOCKED || state == PodInventoryList::STATE_MUST_HAVE || !walker) return 1;
      if (QuarnApp* app = QUARN_APP::QuarnApp()) app->SetDragImage("ibPodMod.bmp");
      SetCursorMode(1);
      // The slot keeps the walker during the drag. The origin, FROM_POD + 2 for slot 2, marks that
      // it must not be deleted, and there is no source list to return it to.
      Hold(walker, FROM_POD + i, nullptr);
      return 1;
    }
    return 0;
  }
  if (memo->IsA(DescribeMemo::ClassName())) {
    // If the line's item is gone, OpenDescription gets null and opens nothing.
    Describe(LineItem(sender));
    return 0;
  }
  return 0;
}

void InventorySelect::MouseUp(int x, int y, int button) {
  // A release handled through a memo has already emptied m_held, so the same drop is not made
  // twice.
  StaticBitmap::MouseUp(x, y, button);
  // A release on the hangar floor, or one whose line went away during the drag.
  if (m_held) Drop(x + Left(), y + Top());
  SetCursorMode(0);
}
