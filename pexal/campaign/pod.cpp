/*
 * Keeps a countable stock of vehicles and routes both transfer directions through MoveStock, with
 * giver and receiver swapped, so the clamping of counts lives in one place.
 */
#include "pexal/campaign/pod.h"

#include <cstring>

#include "DazeVezuv/dv_assert.h"
#include "pexal/campaign/stock.h"

Pod::Pod(int32_t id, int32_t filter, const char* name, const char* etype, int32_t price, bool locked, bool unique,
         int32_t quantity)
    : InventoryItem(POD, id, filter, name, etype, price, locked, unique), m_quantity(quantity) {
  Validate();
}

Pod::Pod(const Pod* other) : InventoryItem(other), m_quantity(other->m_quantity) { Validate(); }

int32_t Pod::TakeFrom(InventoryItem* other, int32_t count) {
  // MoveStock requires a giver with stock, so an empty one is reported here.
  if (!(other->GetQuantity() > 0)) DV_AssertFailed("pod_stuff.m_quantity > 0", __FILE__, __LINE__);
  return MoveStock(other, this, count);
}

int32_t Pod::GiveTo(InventoryItem* other, int32_t count) {
  DV_ASSERT(m_quantity > 0);
  return MoveStock(this, other, count);
}

int32_t Pod::GetModel() const {
  const char* etype = GetEType();
  // The prefix test runs first, so index 8 is at worst the terminator; "E_POD_MK3" gives 3.
  if (std::strncmp(etype, "E_POD_MK", 8) != 0 || etype[8] < '0' || etype[8] > '9') return 0;
  return etype[8] - '0';
}
