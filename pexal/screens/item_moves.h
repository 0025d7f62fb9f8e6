// What the arming screen and the module shop share when they move items between lists: how many
// units one move takes, putting a held item into a list with the rest kept, and finding the list
// box under a release.
#pragma once
#include <cstdint>

class Gadget;
class GadgetMemo;
class InventoryItem;
class ListBox;
class ModuleList;

// Units one move takes: 1 for a vehicle or a pilot, else the normal amount of the item's
// price-list entry; 1 when that entry is missing or names no amount.
int32_t MoveCount(const InventoryItem* item);

// Puts the held item's stock into the list; answers the units left over (0: all went in). The
// held item keeps exactly those units, so nothing is lost when the list takes only part or none.
int32_t AddUnits(ModuleList& list, InventoryItem* held);

// The gadget under the release the memo reports (its point plus the sender's screen position),
// as the root finds it; null when there is none.
Gadget* DropTargetOf(const GadgetMemo* memo, int x, int y);

// From the gadget up through its parents, the first list box, else the top of the tree; null for
// a null gadget.
Gadget* ListBoxOrTop(Gadget* g);

// Selects the index again, or the last item when the index is past the end.
void Reselect(ListBox* box, int index);

// Adds to the money without leaving the 32-bit range.
int32_t SaturatedAdd(int32_t money, int32_t delta);
