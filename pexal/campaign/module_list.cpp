/*
 * Keeps a vector of owned items and, while m_container is set, mirrors the unfiltered ones as
 * lines in a list box. Add merges stock into a matching entry or appends a clone; Take splits
 * stock off an entry and drops the entry once it is used up. Both touch the lines only while the
 * list is shown. ShowIn makes the lines and Hide destroys them, while the entries live on. The
 * derived lists change what is accepted, what may be taken and the line order by overriding
 * virtual functions.
 */
#include "pexal/campaign/module_list.h"

#include <cstring>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module_container.h"

ModuleList::~ModuleList() {
  // The list box may outlive the list: its lines go first, then the entries.
  for (InventoryItem* item : m_items) {
    if (m_container) WithdrawItem(item);
    delete item;
  }
  m_items.clear();
  m_container = nullptr;
}

bool ModuleList::Accepts(const InventoryItem*) const { return true; }
bool ModuleList::CanTake(const InventoryItem*) const { return true; }

InventoryItem* ModuleList::GetAt(int index) const {
  return (index >= 0 && index < Count()) ? m_items[static_cast<size_t>(index)] : nullptr;
}

// IDs are compared only within one type, so items of different types that share an ID stay
// separate entries.
InventoryItem* ModuleList::FindMatch(const InventoryItem* item) const {
  for (InventoryItem* entry : m_items) {
    if (entry->GetType() != item->GetType()) continue;
    // Every pilot has ID 0: pilots are told apart by name.
    if (item->GetType() == InventoryItem::PILOT ? std::strcmp(entry->GetName(), item->GetName()) == 0
                                                : entry->GetId() == item->GetId())
      return entry;
  }
  return nullptr;
}

// The quantity is set before the line is made, so the line is built from the final stock. The
// answer is the list's own entry, which the caller must not delete.
InventoryItem* ModuleList::AppendCopy(const InventoryItem* item, int32_t quantity) {
  InventoryItem* copy = InventoryItem::Clone(item);
  copy->SetQuantity(quantity);
  m_items.push_back(copy);
  if (m_container && IsFilterShown(copy->GetFilter())) ShowItem(copy, EntryOrder());
  return copy;
}

int32_t ModuleList::Add(InventoryItem* item) {
  DV_ASSERT(item);
  if (!Accepts(item)) return 0;
  if (InventoryItem* entry = FindMatch(item)) {
    if (item->GetType() == InventoryItem::PILOT) {
      DebugPrintf("--> Error, duplicate names! '%s' - '%s'\n", entry->GetName(), item->GetName());
      return 0;
    }
    // An item without stock has nothing to merge.
    const int32_t moved = item->IsEmpty() ? 0 : entry->TakeFrom(item, 0);
    if (m_container) UpdateItem(entry);
    return moved;
  }
  return AppendCopy(item, item->GetQuantity())->GetQuantity();
}

// With a stock of 5, a count of 2 leaves the entry at 3 and updates its line; a count of 0 or 5
// empties the entry and it is removed. A pilot skips the stock step and leaves the list whole.
InventoryItem* ModuleList::Take(const char* name, int32_t count) {
  DV_ASSERT(name);
  for (int i = 0; i < Count(); ++i) {
    InventoryItem* entry = m_items[static_cast<size_t>(i)];
    if (std::strcmp(entry->GetName(), name) != 0 || entry->IsLocked() || !CanTake(entry)) continue;
    InventoryItem* result = InventoryItem::Clone(entry);
    result->SetQuantity(0);
    if (entry->GetType() != InventoryItem::PILOT) {
      // An entry without stock gives nothing and leaves the list.
      if (!entry->IsEmpty()) entry->GiveTo(result, count);
      if (!entry->IsEmpty()) {
        if (m_container) UpdateItem(entry);
        return result;
      }
    }
    // The erase shifts the later entries down, so the loop must not go on with i after this.
    RemoveAt(i);
    return result;
  }
  return nullptr;
}

void ModuleList::Clear() {
  while (Count() > 0) RemoveAt(Count() - 1);
}

void ModuleList::RemoveAt(int index) {
  InventoryItem* entry = GetAt(index);
  if (!entry) return;
  m_items.erase(m_items.begin() + index);
  // The line leaves the list box before the delete destroys it, or the box would keep a dangling
  // pointer.
  if (m_container && entry->GetGadget()) m_container->RemoveItem(entry->GetGadget());
  delete entry;  // destroys its line
}

SimpleList::CompareFunc ModuleList::EntryOrder() const { return &ModuleContainer::CompareByFilter; }
SimpleList::CompareFunc RavenList::EntryOrder() const { return &ModuleContainer::CompareVehiclesFirst; }
SimpleList::CompareFunc HoverTankList::EntryOrder() const { return &ModuleContainer::CompareVehiclesFirst; }

// Needs m_container to be set. A line the item already has is used again instead of making a
// second one.
void ModuleList::ShowItem(InventoryItem* item, SimpleList::CompareFunc order) {
  Gadget* line = item->GetGadget();
  if (!line) line = new ModuleContainer("Item", item);
  line->SetSize(m_itemWidth, m_itemHeight);
  m_container->AddItem(line, order);
}

void ModuleList::WithdrawItem(InventoryItem* item) {
  Gadget* line = item->GetGadget();
  if (!line) return;
  // Both links are cut before Destroy: the item lets go of the line here and ForgetItem clears the
  // line's pointer, since the list's destructor deletes the item right afterwards.
  item->ReleaseGadget();
  // A line taken out of its list box belongs to nothing: it goes.
  m_container->RemoveItem(line);
  if (line->IsA(ModuleContainer::ClassName())) static_cast<ModuleContainer*>(line)->ForgetItem();
  line->Destroy();
}

void ModuleList::UpdateItem(InventoryItem* item) {
  if (Gadget* line = item->GetGadget()) {
    UpdateMemo memo(line);
    line->HandleMemo(&memo);
  }
}

void ModuleList::ShowIn(ListBox* container) {
  if (!container) DV_AssertFailed("myList", __FILE__, __LINE__);
  // Hide must run before m_container changes, because WithdrawItem takes the lines out of the box
  // stored there.
  if (m_container) Hide();
  container->Clear();
  m_container = container;
  for (InventoryItem* item : m_items)
    if (IsFilterShown(item->GetFilter())) ShowItem(item, EntryOrder());
}

void ModuleList::Hide() {
  if (!m_container) return;
  for (InventoryItem* item : m_items) WithdrawItem(item);
  m_container = nullptr;
}

// A list that is not shown just keeps the new mask; the next ShowIn applies it.
void ModuleList::Reshow() {
  if (ListBox* container = m_container) ShowIn(container);
}

void ModuleList::SetItemSize(int32_t width) {
  m_itemWidth = width;
  if (width == 295) m_itemHeight = 38;
  if (width == 139) m_itemHeight = 20;
  for (InventoryItem* item : m_items)
    if (Gadget* line = item->GetGadget()) line->SetSize(m_itemWidth, m_itemHeight);
}

void ModuleList::HideFilter(uint32_t bits) {
  m_hiddenFilters |= bits;
  Reshow();
}

void ModuleList::ShowFilter(uint32_t bits) {
  // With 6 hidden, showing 2 leaves 4 hidden. The 0xFF keeps only the low eight bits of the mask.
  m_hiddenFilters = (m_hiddenFilters & ~bits) & 0xFFu;
  Reshow();
}

void ModuleList::ShowAllFilters() {
  m_hiddenFilters = 0;
  Reshow();
}

bool RavenList::Accepts(const InventoryItem* item) const {
  return item->GetType() == InventoryItem::MODULE || std::strcmp(item->GetEType(), "E_RAVEN") == 0;
}

// The stock before the hand-out decides: at 2 the Raven entry may be taken, at 1 Take passes over
// it and looks further.
bool RavenList::CanTake(const InventoryItem* entry) const {
  return !(std::strcmp(entry->GetEType(), "E_RAVEN") == 0 && entry->GetQuantity() <= 1);
}

bool HoverTankList::Accepts(const InventoryItem* item) const {
  return std::strcmp(item->GetEType(), "E_HTANK") == 0;
}
