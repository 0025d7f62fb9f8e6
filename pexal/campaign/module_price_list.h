// The catalogue of everything that can be bought, stored or fitted: one template item per row
// of "Modules.dat", with the row's description and alternate number. An item's ID counts the
// rows from 1, so in a whole table the entry of ID n stands at position n - 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pexal/campaign/module_list.h"

class ModulePriceList : public ModuleList {
 public:
  // Reads the table through the archive library; false when it cannot be read.
  bool Load(const char* fileName);
  // Reads the rows of a table text; rows with an unknown type letter are refused.
  void Parse(const char* text, size_t size);

  // The ID of the first entry of that kind string (case-sensitive), or -1.
  int32_t Find(const char* etype) const;
  // The entry whose ID is id, or null.
  InventoryItem* GetById(int32_t id) const;

  // By position, as the entries; empty, 0 or -1 outside.
  const char* GetDescription(int index) const;
  int32_t GetAlternate(int index) const;
  int32_t GetPrice(int index) const;

 private:
  std::vector<std::string> m_descriptions;
  std::vector<int32_t> m_alternates;
};
