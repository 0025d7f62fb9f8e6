// Every collection of items in the campaign: the market, the storage, the salvage, the Raven and
// hover-tank lists, the pod slots and the price list. A list owns its items, merges equal items
// into one stock, hands out stock by name and can be shown in a list box, where each shown
// entry gets an "Item" line.
#pragma once
#include <cstdint>
#include <vector>

#include "DazeVezuv/simple_list.h"

class ListBox;
class InventoryItem;

class ModuleList {
 public:
  ModuleList() = default;
  ModuleList(const ModuleList&) = delete;
  ModuleList& operator=(const ModuleList&) = delete;
  // Withdraws from the list box and deletes every entry (and with it the entry's line).
  virtual ~ModuleList();

  // Puts the item's stock into the list: merged into the entry of the same type and ID (the
  // item is left empty), or as a new copy at the end (the item keeps its stock). The caller
  // keeps its item. Answers the units added, 0 when refused.
  virtual int32_t Add(InventoryItem* item);
  // Hands out count units (0: all) of the first entry of that name (case-sensitive) that is
  // not locked and may be given out, as a new item the caller owns; null when none matches.
  virtual InventoryItem* Take(const char* name, int32_t count);
  // Every entry leaves the list and is deleted.
  void Clear();
  virtual void ShowIn(ListBox* container);
  virtual void Hide();
  virtual bool Accepts(const InventoryItem* item) const;
  virtual bool CanTake(const InventoryItem* entry) const;

  // 295 wide lines are 38 high, 139 wide ones 20; another width keeps the height.
  void SetItemSize(int32_t width);
  int32_t GetItemWidth() const { return m_itemWidth; }
  int32_t GetItemHeight() const { return m_itemHeight; }

  // The hidden-filter mask: entries with a filter bit in it are not shown.
  void HideFilter(uint32_t bits);
  void ShowFilter(uint32_t bits);
  void ShowAllFilters();
  uint32_t GetHiddenFilters() const { return m_hiddenFilters; }
  // The one test of every list kind, in ShowIn and in Add alike.
  bool IsFilterShown(int32_t filter) const { return (static_cast<uint32_t>(filter) & m_hiddenFilters) == 0; }

  int Count() const { return static_cast<int>(m_items.size()); }
  // Entry by position; null outside.
  InventoryItem* GetAt(int index) const;
  ListBox* GetContainer() const { return m_container; }

 protected:
  // The line order of the list's entries in the list box.
  virtual SimpleList::CompareFunc EntryOrder() const;
  // Puts the entry's line (made when missing) into the list box.
  void ShowItem(InventoryItem* item, SimpleList::CompareFunc order);
  // Takes the entry's line out of the list box and destroys it.
  void WithdrawItem(InventoryItem* item);
  // Tells the entry's line that its stock changed.
  static void UpdateItem(InventoryItem* item);
  // The entry leaves the list and is deleted.
  void RemoveAt(int index);
  // The entry of the same type and ID (pilots: of the same name), or null.
  InventoryItem* FindMatch(const InventoryItem* item) const;
  // Appends a copy of the item, holding quantity units; shows it when the filter allows.
  InventoryItem* AppendCopy(const InventoryItem* item, int32_t quantity);

  std::vector<InventoryItem*> m_items;

 private:
  void Reshow();

  int32_t m_itemWidth = 180;
  int32_t m_itemHeight = 32;
  ListBox* m_container = nullptr;
  uint32_t m_hiddenFilters = 0;
};

// The Raven list: modules and the "E_RAVEN" entry, which is never given out while it counts one
// Raven or none.
class RavenList : public ModuleList {
 public:
  bool Accepts(const InventoryItem* item) const override;
  bool CanTake(const InventoryItem* entry) const override;
  bool IsFixed() const { return m_fixed; }
  void SetFixed(bool fixed) { m_fixed = fixed; }

 protected:
  SimpleList::CompareFunc EntryOrder() const override;

 private:
  bool m_fixed = false;
};

// The hover-tank list: only "E_HTANK" entries.
class HoverTankList : public ModuleList {
 public:
  bool Accepts(const InventoryItem* item) const override;

 protected:
  SimpleList::CompareFunc EntryOrder() const override;
};
