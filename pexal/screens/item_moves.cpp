/*
 * Helpers that size a move, put a held stack into a list, find the gadget under a release and
 * clamp money. They keep no state between calls; MoveCount reads the player's price list, while
 * the others work only on their arguments and the gadget tree.
 */
#include "pexal/screens/item_moves.h"

#include <cstdint>
#include <limits>

#include "DazeVezuv/gadget.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign/module_list.h"
#include "pexal/campaign/player.h"

int32_t MoveCount(const InventoryItem* item) {
  if (item->GetType() != InventoryItem::MODULE) return 1;
  // Ids start at 1 and the list at 0, so id 5 reads index 4. The entry's type is tested before the
  // cast to Module.
  const InventoryItem* entry = ThePlayer().PriceList().GetAt(item->GetId() - 1);
  if (!entry || entry->GetType() != InventoryItem::MODULE) return 1;
  const int32_t amount = static_cast<const Module*>(entry)->GetNormalAmount();
  // Taking 0 would hand out the whole stock.
  return amount > 0 ? amount : 1;
}

int32_t AddUnits(ModuleList& list, InventoryItem* held) {
  // Read before Add, which may lower it: 10 held and 4 accepted leave 6.
  const int32_t before = held->GetQuantity();
  const int32_t moved = list.Add(held);
  const int32_t left = before - moved;
  // A merge takes the units out of the held item, a new entry copies them: either way the held
  // item now keeps what did not go in.
  if (left > 0) held->SetQuantity(left);
  return left > 0 ? left : 0;
}

Gadget* DropTargetOf(const GadgetMemo* memo, int x, int y) {
  const Gadget* sender = memo->GetGadget();
  Gadget* root = Gadget::GetRootGadget();
  if (!root || !sender) return nullptr;
  return root->GadgetAt(x + sender->Left(), y + sender->Top());
}

Gadget* ListBoxOrTop(Gadget* g) {
  if (!g) return nullptr;
  for (Gadget* p = g; p; p = p->Parent())
    if (p->IsA(ListBox::ClassName())) return p;
  while (g->Parent()) g = g->Parent();
  return g;
}

void Reselect(ListBox* box, int index) {
  const int count = box->GetCount();
  // With 5 items left, index 5 becomes 4; an empty box gets -1.
  box->Select(index < count ? index : count - 1);
}

int32_t SaturatedAdd(int32_t money, int32_t delta) {
  // The sum needs 64 bits, because signed 32-bit overflow is undefined and could not be tested
  // afterwards.
  const int64_t sum = int64_t(money) + int64_t(delta);
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}
