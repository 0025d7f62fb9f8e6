// Inventory manager: not built yet (nothing is kept and no file is written).
#include "game/inventory/inventory_seam.h"

void InventoryAddItems(int32_t, int32_t, int32_t) {}
void WriteInvFile(const char*) {}
