// The mission's inventory as the console reaches it.
#pragma once
#include <cstdint>

// Adds count items of a kind to a team's inventory.
void InventoryAddItems(int32_t kind, int32_t team, int32_t count);
// Writes the ".inv" file named after the given name.
void WriteInvFile(const char* name);
