/*
 * Fills the catalogue from a table: Load fetches the text, and Parse turns each row with a known
 * type letter into a Pod or a Module and adds it through ModuleList::Add. Descriptions and
 * alternates sit in two vectors parallel to the entries, so one position serves all three. That
 * holds only while no entry is taken out, since the base class does not touch these vectors.
 */
#include "pexal/campaign/module_price_list.h"

#include <cstdlib>
#include <cstring>

#include "DazeVezuv/dv_assert.h"
#include "common/modules_table.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign/pod.h"
#include "qpkapilib/qpkapi.h"

namespace {

// What a type letter makes: a walker or vehicle (V), else a module of the letter's filter.
struct TypeLetter {
  char letter;
  int32_t filter;
};
// The module filters are single bits, so a hide mask can combine them: 1 | 4 hides the D and X
// rows.
const TypeLetter kTypeLetters[] = {
    {'V', Pod::FILTER}, {'D', 1}, {'E', 2}, {'X', 4}, {'P', 8}, {'S', 16}, {'T', 128},
};

const TypeLetter* FindLetter(char letter) {
  for (const TypeLetter& t : kTypeLetters)
    if (t.letter == letter) return &t;
  return nullptr;
}

}  // namespace

bool ModulePriceList::Load(const char* fileName) {
  DV_ASSERT(fileName);
  int size = 0;
  void* data = QPKAPI::FLOAD(fileName, &size);
  if (!data) return false;
  Parse(static_cast<const char*>(data), size > 0 ? static_cast<size_t>(size) : 0);
  std::free(data);
  return true;
}

void ModulePriceList::Parse(const char* text, size_t size) {
  ModulesTableReader reader(text, size);
  ModulesRow row;
  while (reader.Next(&row)) {
    const TypeLetter* type = FindLetter(row.type);
    if (!type) continue;  // a letter outside the table names no class: the row is refused
    InventoryItem* item;
    if (type->letter == 'V') {
      item = new Pod(row.id, type->filter, row.name.c_str(), row.etype.c_str(), row.price, false, false, 1);
    } else {
      item = new Module(row.id, type->filter, row.name.c_str(), row.etype.c_str(), row.price, false, false,
                        row.weight, row.normalAmount, row.normalAmount);
    }
    // Add clones the template or merges its stock, so the template is deleted either way. Count
    // shows which of the two happened; the answer of Add counts units and could not tell.
    const int before = Count();
    Add(item);
    delete item;
    // A row merged into an earlier entry keeps that entry's description: the sequences stay
    // in step with the entries.
    if (Count() > before) {
      m_descriptions.push_back(row.description);
      m_alternates.push_back(row.alternate);
    }
  }
}

int32_t ModulePriceList::Find(const char* etype) const {
  if (!etype) return -1;
  for (const InventoryItem* entry : m_items)
    if (std::strcmp(entry->GetEType(), etype) == 0) return entry->GetId();
  return -1;
}

InventoryItem* ModulePriceList::GetById(int32_t id) const {
  // ID 5 is tried at position 4 first. If a refused row moved it to position 3, the ID at position
  // 4 does not match and the scan finds it.
  InventoryItem* atPlace = GetAt(id - 1);
  if (atPlace && atPlace->GetId() == id) return atPlace;
  for (InventoryItem* entry : m_items)
    if (entry->GetId() == id) return entry;
  return nullptr;
}

const char* ModulePriceList::GetDescription(int index) const {
  return (index >= 0 && index < static_cast<int>(m_descriptions.size()))
             ? m_descriptions[static_cast<size_t>(index)].c_str()
             : "";
}

int32_t ModulePriceList::GetAlternate(int index) const {
  return (index >= 0 && index < static_cast<int>(m_alternates.size())) ? m_alternates[static_cast<size_t>(index)]
                                                                        : 0;
}

int32_t ModulePriceList::GetPrice(int index) const {
  const InventoryItem* entry = GetAt(index);
  return entry ? entry->GetPrice() : -1;
}
