// Small item factories for the campaign tests.
#pragma once
#include <memory>

#include "pexal/campaign/module.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/pod.h"

namespace campaigntest {

inline std::unique_ptr<Module> MakeModule(int id, int quantity, int filter = 2, const char* name = "Pulse",
                                          int normalAmount = 4, bool locked = false) {
  // The constructor takes the filter second and the quantity near the end, unlike this factory;
  // both are int, so a swap would still compile.
  return std::make_unique<Module>(id, filter, name, "M_PULSE", 100, locked, false, 7, quantity, normalAmount);
}

inline std::unique_ptr<Pod> MakePod(const char* etype, int quantity, int id = 60, const char* name = "Raven") {
  return std::make_unique<Pod>(id, Pod::FILTER, name, etype, 900, false, false, quantity);
}

inline std::unique_ptr<PilotItem> MakePilot(const char* name, bool locked = false) {
  // The last six arguments are the stats, each equal to its number, so a test can expect
  // GetStat(i) == i.
  return std::make_unique<PilotItem>(0, PilotItem::FILTER, name, 550, locked, false, 1, 2, 3, 4, 5, 6);
}

}  // namespace campaigntest
