// The stock move shared by the item kinds that count (modules and vehicles).
#pragma once
#include <cstdint>

class InventoryItem;

// Moves count units (0, or more than from holds: all of them) from one item to the other and
// answers how many moved. The giver must hold stock. The receiver takes no more than lets its
// stock reach INT32_MAX; the rest stays with the giver.
int32_t MoveStock(InventoryItem* from, InventoryItem* to, int32_t count);
