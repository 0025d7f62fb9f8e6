// The "Item" line that shows one inventory item in an item list's list box, and the list-box
// calls the item lists make with it. The item line and its list box are not built yet: no line
// is made, so a shown list shows no lines and the calls on lines do nothing.
#pragma once

class Gadget;
class InventoryItem;

// The two sort orders of the lines: by category then name, or vehicles and pilots first.
enum class ItemLineOrder { ByFilter, VehiclesFirst };

// A new line named "Item" of the given size, linked to the item; null while not built.
Gadget* MakeItemLine(InventoryItem* item, int width, int height);
// Clears the line's link to its item (the item is going away first).
void ForgetLineItem(Gadget* line);
// Adds the line to the list box in the order given.
void AddLineToBox(Gadget* box, Gadget* line, ItemLineOrder order);
// Takes the line out of the list box without destroying it.
void RemoveLineFromBox(Gadget* box, Gadget* line);
// Empties the list box.
void ClearBox(Gadget* box);
