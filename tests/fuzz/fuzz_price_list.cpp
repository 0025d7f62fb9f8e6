// fuzz-libs: pexal_campaign
// The price list's reading of a module table: any bytes as the text of "Modules.dat".
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module_price_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ModulePriceList list;
  list.Parse(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < list.Count(); ++i) {
    const InventoryItem* item = list.GetAt(i);
    const int32_t filter = item->GetFilter();
    // Only the letters of the table make entries, and every entry is found by its ID.
    if (filter != 1 && filter != 2 && filter != 4 && filter != 8 && filter != 16 && filter != 32 && filter != 128)
      __builtin_trap();
    if (list.GetById(item->GetId()) == nullptr) __builtin_trap();
    (void)std::strlen(list.GetDescription(i));
    (void)list.GetAlternate(i);
  }
  if (list.GetDescription(list.Count())[0] != '\0') __builtin_trap();
  return 0;
}
