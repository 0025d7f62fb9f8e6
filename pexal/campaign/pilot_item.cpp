/*
 * Stores a pilot's six statistics beside the common item data and hands them out by a number
 * counted from 1.
 */
#include "pexal/campaign/pilot_item.h"

PilotItem::PilotItem(int32_t id, int32_t filter, const char* name, int32_t price, bool locked, bool unique,
                     int32_t stat1, int32_t stat2, int32_t stat3, int32_t stat4, int32_t stat5, int32_t stat6)
    : InventoryItem(PILOT, id, filter, name, "M_PILOT", price, locked, unique),
      m_stats{stat1, stat2, stat3, stat4, stat5, stat6} {
  Validate();
}

PilotItem::PilotItem(const PilotItem* other) : InventoryItem(other) {
  for (int i = 0; i < STAT_COUNT; ++i) m_stats[i] = other->m_stats[i];
  Validate();
}

int32_t PilotItem::GetStat(int index) const {
  // Statistic 1 is m_stats[0] and statistic 6 is m_stats[5].
  return (index >= 1 && index <= STAT_COUNT) ? m_stats[index - 1] : 0;
}
