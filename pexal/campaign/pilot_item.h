// A pilot: always one, with six statistics in the order of the pilot record; kind "M_PILOT".
#pragma once
#include "pexal/campaign/inventory_item.h"

class PilotItem : public InventoryItem {
 public:
  enum : int32_t { FILTER = 64, STAT_COUNT = 6 };

  PilotItem(int32_t id, int32_t filter, const char* name, int32_t price, bool locked, bool unique,
            int32_t stat1, int32_t stat2, int32_t stat3, int32_t stat4, int32_t stat5, int32_t stat6);
  explicit PilotItem(const PilotItem* other);

  // Statistic 1..6; 0 outside.
  int32_t GetStat(int index) const;

 private:
  int32_t m_stats[STAT_COUNT];
};
