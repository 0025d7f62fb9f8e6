// The inventory manager, as mission load calls it.
#pragma once

void CreateInventory();
void ReadInventoryStartFile(const char* name);
