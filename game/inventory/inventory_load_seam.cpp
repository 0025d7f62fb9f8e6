// The inventory manager is not built yet: no start file is read.
#include "game/inventory/inventory_load_seam.h"

void CreateInventory() {}
void ReadInventoryStartFile(const char*) {}
