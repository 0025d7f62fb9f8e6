// Everything the player owns, buys, sells or fits between missions: a module, a walker chassis
// or vehicle entry (Pod) or a pilot. Items are plain data with a small set of virtual
// operations; the lists that hold them (ModuleList) merge, split and clone them.
#pragma once
#include <cstdint>

class Gadget;

class InventoryItem {
 public:
  enum ItemType : int32_t { NONE = 0, MODULE = 1, POD = 2, PILOT = 3, MAX = 8 };
  enum : int32_t { ITEM_FILTER_NONE = 0, ITEM_FILTER_MAX = 256 };

  InventoryItem(const InventoryItem&) = delete;
  InventoryItem& operator=(const InventoryItem&) = delete;
  // Clears the display gadget's link back to this item, then destroys that gadget.
  virtual ~InventoryItem();

  virtual bool IsEmpty() const { return false; }
  // Stock moves from other into this item; count 0 (or above the other's stock) moves it all.
  virtual int32_t TakeFrom(InventoryItem* other, int32_t count);
  // Stock moves from this item into other, counted the same way.
  virtual int32_t GiveTo(InventoryItem* other, int32_t count);
  virtual int32_t GetQuantity() const { return 1; }
  virtual void SetQuantity(int32_t) {}
  virtual void Validate() const;

  // A new copy of the same kind, not shown by any gadget; null for a type outside 1..3.
  static InventoryItem* Clone(const InventoryItem* item);

  const char* GetName() const { return m_Name; }
  const char* GetEType() const { return m_EType; }
  int32_t GetType() const { return m_type; }
  int32_t GetId() const { return m_id; }
  int32_t GetPrice() const { return m_price; }
  int32_t GetFilter() const { return m_ItemFilterType; }
  bool IsLocked() const { return m_Locked; }
  void SetLocked(bool locked) { m_Locked = locked; }
  bool IsUnique() const { return m_Unique; }
  void SetUnique(bool unique) { m_Unique = unique; }
  void SetPrice(int32_t price) { m_price = price; }

  // The gadget that shows the item (not owned).
  Gadget* GetGadget() const { return m_gadget; }
  void SetGadget(Gadget* gadget) { m_gadget = gadget; }
  // Called by the gadget that goes away first.
  void ReleaseGadget() { m_gadget = nullptr; }

 protected:
  InventoryItem(int32_t type, int32_t id, int32_t filter, const char* name, const char* etype,
                int32_t price, bool locked, bool unique);
  // The copy's gadget link stays empty.
  explicit InventoryItem(const InventoryItem* other);

 private:
  bool m_amEmpty = false;
  int32_t m_type;
  int32_t m_id;
  char* m_Name;
  char* m_EType;
  int32_t m_price;
  bool m_Locked;
  int32_t m_ItemFilterType;
  bool m_Unique;
  Gadget* m_gadget = nullptr;
};
