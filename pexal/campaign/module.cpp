/*
 * Adds a stock count to the basic item and moves stock in either direction through MoveStock,
 * whose first argument is the source.
 */
#include "pexal/campaign/module.h"

#include "DazeVezuv/dv_assert.h"
#include "pexal/campaign/stock.h"

Module::Module(int32_t id, int32_t filter, const char* name, const char* etype, int32_t price, bool locked,
               bool unique, int32_t weight, int32_t quantity, int32_t normalAmount)
    : InventoryItem(MODULE, id, filter, name, etype, price, locked, unique),
      m_weight(weight),
      m_quantity(quantity),
      m_normalAmount(normalAmount) {
  // Runs once the base constructor has set the type, filter and strings that Validate asserts on.
  Validate();
}

Module::Module(const Module* other)
    : InventoryItem(other),
      m_weight(other->m_weight),
      m_quantity(other->m_quantity),
      m_normalAmount(other->m_normalAmount) {
  Validate();
}

int32_t Module::TakeFrom(InventoryItem* other, int32_t count) {
  // Here other is the source, so its stock must be positive; GiveTo demands the same of this
  // module.
  if (!(other->GetQuantity() > 0)) DV_AssertFailed("mod_stuff.m_quantity > 0", __FILE__, __LINE__);
  return MoveStock(other, this, count);
}

int32_t Module::GiveTo(InventoryItem* other, int32_t count) {
  DV_ASSERT(m_quantity > 0);
  return MoveStock(this, other, count);
}
