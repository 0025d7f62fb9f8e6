#include "pexal/campaign/stock.h"

#include "pexal/campaign/inventory_item.h"

int32_t MoveStock(InventoryItem* from, InventoryItem* to, int32_t count) {
  const int32_t stock = from->GetQuantity();
  const int32_t moved = (count != 0 && count <= stock) ? count : stock;
  from->SetQuantity(stock - moved);
  to->SetQuantity(to->GetQuantity() + moved);
  return moved;
}
