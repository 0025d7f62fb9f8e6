#include "pexal/campaign/module_container.h"

// Not built yet: the item line and the list box come with the arming and shop screens.
Gadget* MakeItemLine(InventoryItem*, int, int) { return nullptr; }
void ForgetLineItem(Gadget*) {}
void AddLineToBox(Gadget*, Gadget*, ItemLineOrder) {}
void RemoveLineFromBox(Gadget*, Gadget*) {}
void ClearBox(Gadget*) {}
