// The default storage of a new campaign: 50 copies of every price-list entry added one by one
// (each adding up into its entry), then 10 pilots. Reported as a ratio to a plain loop that
// adds the same quantities into an array by position.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/GFX/bench_ratio.h"
#include "common/modules_table.h"
#include "pexal/campaign/inventory_item.h"
#include "pexal/campaign/module_list.h"
#include "pexal/campaign/module_price_list.h"
#include "pexal/campaign/pilot_item.h"

// The graphics library's process entry comes in with the framework; never called here.
int ProgramMain(int, char**) { return 1; }

namespace {

constexpr int kCopies = 50;
constexpr int kPilots = 10;

// A price list of the size the mission program writes: 60 modules and 7 vehicles.
const ModulePriceList& PriceList() {
  static ModulePriceList* list = [] {
    std::string text = FormatModulesHeader();
    const char letters[] = "DEXPST";
    for (int id = 1; id <= 67; ++id) {
      ModulesRow row;
      row.id = id;
      row.name = "Item " + std::to_string(id);
      row.etype = "M_ITEM" + std::to_string(id);
      row.normalAmount = 1 + id % 4;
      row.price = 10 * id;
      row.type = id > 60 ? 'V' : letters[id % 6];
      row.weight = id % 9;
      row.description = row.name;
      text += FormatModulesRow(row);
    }
    text += FormatModulesEnd();
    auto* made = new ModulePriceList;
    made->Parse(text.data(), text.size());
    return made;
  }();
  return *list;
}

void FillStorage(const ModulePriceList& prices, ModuleList& storage) {
  for (int i = 0; i < prices.Count(); ++i) {
    for (int copy = 0; copy < kCopies; ++copy) {
      std::unique_ptr<InventoryItem> item(InventoryItem::Clone(prices.GetAt(i)));
      storage.Add(item.get());
    }
  }
  for (int p = 0; p < kPilots; ++p) {
    PilotItem pilot(0, PilotItem::FILTER, ("Pilot " + std::to_string(p)).c_str(), 500, false, false, 20, 30, 40, 50,
                    60, 70);
    storage.Add(&pilot);
  }
}

double PlainLoopNs() {
  const ModulePriceList& prices = PriceList();
  std::vector<int> quantities(static_cast<size_t>(prices.Count()) + kPilots);
  return gfxbench::NanosPerCall([&] {
    std::fill(quantities.begin(), quantities.end(), 0);
    for (int i = 0; i < prices.Count(); ++i)
      for (int copy = 0; copy < kCopies; ++copy) quantities[static_cast<size_t>(i)] += prices.GetAt(i)->GetQuantity();
    for (int p = 0; p < kPilots; ++p) quantities[static_cast<size_t>(prices.Count() + p)] = 1;
    benchmark::DoNotOptimize(quantities.data());
    benchmark::ClobberMemory();
  });
}

void BM_DefaultStorageAdds(benchmark::State& state) {
  const ModulePriceList& prices = PriceList();
  const double baseline = PlainLoopNs();
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    ModuleList storage;
    FillStorage(prices, storage);
    benchmark::DoNotOptimize(storage.Count());
  }
  timer.Report(state, "plain_loop", baseline);
  state.counters["entries"] = prices.Count() + kPilots;
}
BENCHMARK(BM_DefaultStorageAdds)->Unit(benchmark::kMicrosecond);

}  // namespace
