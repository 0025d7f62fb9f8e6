/*
 * Holds the data common to owned items and copies them by kind. Each item has its own duplicates
 * of both strings and frees them itself. The item and its display gadget point at each other, so
 * whichever goes first has to cut the link.
 */
#include "pexal/campaign/inventory_item.h"

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gadget.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/pod.h"

InventoryItem::InventoryItem(int32_t type, int32_t id, int32_t filter, const char* name, const char* etype,
                             int32_t price, bool locked, bool unique)
    : m_type(type),
      m_id(id),
      m_Name(DupString(name)),
      m_EType(DupString(etype)),
      m_price(price),
      m_Locked(locked),
      m_ItemFilterType(filter),
      m_Unique(unique) {}

InventoryItem::InventoryItem(const InventoryItem* other)
    : InventoryItem(other->m_type, other->m_id, other->m_ItemFilterType, other->m_Name, other->m_EType,
                    other->m_price, other->m_Locked, other->m_Unique) {
  // Copied separately because the delegated constructor takes no such argument.
  m_amEmpty = other->m_amEmpty;
}

InventoryItem::~InventoryItem() {
  if (Gadget* gadget = m_gadget) {
    // Cleared before Destroy, so a ModuleContainer being destroyed no longer finds itself as this
    // item's gadget.
    m_gadget = nullptr;
    if (gadget->IsA(ModuleContainer::ClassName())) static_cast<ModuleContainer*>(gadget)->ForgetItem();
    gadget->Destroy();
  }
  delete[] m_Name;
  delete[] m_EType;
}

// The base has no stock to move, so both directions report 0; Module overrides them.
int32_t InventoryItem::TakeFrom(InventoryItem*, int32_t) { return 0; }
int32_t InventoryItem::GiveTo(InventoryItem*, int32_t) { return 0; }

void InventoryItem::Validate() const {
  DV_ASSERT(m_type > NONE && m_type < MAX);
  DV_ASSERT(m_ItemFilterType > ITEM_FILTER_NONE && m_ItemFilterType < ITEM_FILTER_MAX);
  DV_ASSERT(m_Name);
  DV_ASSERT(m_EType);
}

// The cast relies on m_type alone, so the type given at construction must match the real class.
InventoryItem* InventoryItem::Clone(const InventoryItem* item) {
  DV_ASSERT(item);
  switch (item->m_type) {
    case MODULE: return new Module(static_cast<const Module*>(item));
    case POD: return new Pod(static_cast<const Pod*>(item));
    case PILOT: return new PilotItem(static_cast<const PilotItem*>(item));
    default: break;
  }
  DV_ASSERT(item->m_type != NONE);
  DV_AssertFailed("Unknown item type", __FILE__, __LINE__);
}
