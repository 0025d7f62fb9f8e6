// A clan inventory script whose first pod slot builds the default storage (50 copies of every
// price-list entry and 10 pilots), read by Player::LoadScript; reported as a ratio to reading
// the same file's lines with the line reader alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/GFX/bench_ratio.h"
#include "common/modules_table.h"
#include "pexal/campaign/player.h"
#include "pexal/line_reader.h"
#include "qpkapilib/qpkapi.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// A scratch directory with a price list of the mission program's size, the names file and the
// script, logged for the archive library.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  char templ[] = "/tmp/load_script_bench.XXXXXX";
  if (!mkdtemp(templ) || chdir(templ) != 0) std::abort();
  std::string table = FormatModulesHeader();
  const char letters[] = "DEXPST";
  for (int id = 1; id <= 67; ++id) {
    ModulesRow row;
    row.id = id;
    row.name = "Item " + std::to_string(id);
    row.etype = id == 61 ? "E_POD_MK1" : "M_ITEM" + std::to_string(id);
    row.normalAmount = 1 + id % 4;
    row.price = 10 * id;
    row.type = id > 60 ? 'V' : letters[id % 6];
    row.description = row.name;
    table += FormatModulesRow(row);
  }
  WriteFile("Modules.dat", table + FormatModulesEnd());
  std::string names = "names\n";
  for (int i = 0; i < 100; ++i) names += "Name" + std::to_string(i) + "\n";
  WriteFile("names.txt", names);
  WriteFile("bench.inv",
            "NAME=Bench\r\nSET_MONEY=1000\r\nPOD_SLOT_BEGIN\r\nLOCKED\r\nMODEL=1\r\nM_ITEM2,0\r\nM_ITEM3,0\r\n"
            "POD_SLOT_END\r\nPOD_SLOT_BEGIN\r\nFULL\r\nMODEL=1\r\nM_ITEM2,0\r\nPOD_SLOT_END\r\n");
  QPKAPI::Init(4, 1);
  QPKAPI::LogCurrentDir();
}

double LineReaderNs() {
  return gfxbench::NanosPerCall([] {
    LineReader reader("bench.inv");
    char line[256];
    int n = 0;
    while (reader.ReadLine(line, sizeof line)) ++n;
    benchmark::DoNotOptimize(n);
  });
}

void BM_LoadScriptDefaultStorage(benchmark::State& state) {
  Prepare();
  const double baseline = LineReaderNs();
  Player player;
  player.LoadPriceList();
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    player.LoadScript("bench.inv");
    benchmark::DoNotOptimize(player.Storage().Count());
  }
  timer.Report(state, "line_reader", baseline);
}
BENCHMARK(BM_LoadScriptDefaultStorage)->Unit(benchmark::kMicrosecond);

}  // namespace
