#include "pexal/campaign/stock.h"

#include <algorithm>
#include <cstdint>

#include "pexal/campaign/inventory_item.h"

int32_t MoveStock(InventoryItem* from, InventoryItem* to, int32_t count) {
  const int32_t stock = from->GetQuantity();
  int32_t moved = (count != 0 && count <= stock) ? count : stock;
  // A stock never passes the int32 range: what does not fit stays with the giver.
  moved = static_cast<int32_t>(std::min<int64_t>(moved, int64_t{INT32_MAX} - to->GetQuantity()));
  from->SetQuantity(stock - moved);
  to->SetQuantity(to->GetQuantity() + moved);
  return moved;
}
