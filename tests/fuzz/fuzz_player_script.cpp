// fuzz-libs: pexal_campaign
// The player script reader: the first byte picks how the rest is read (a clan inventory
// script, a saved game or the mission result under its waiting name); then the same bytes as a
// saved game are listed, which reads their description. It works in a scratch folder of its
// own, emptied after each input of all it wrote (start files take their names from the input),
// so give the fuzzer absolute corpus and artifact paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/modules_table.h"
#include "pexal/campaign/player.h"
#include "platform/win32/clock.h"
#include "qpkapilib/qpkapi.h"
#include "tests/test_support.h"

namespace {

void WriteFile(const char* name, const std::string& bytes) {
  if (FILE* f = std::fopen(name, "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

ModulesRow Row(int id, const char* etype, char type, int amount) {
  ModulesRow r;
  r.id = id;
  r.name = etype;
  r.etype = etype;
  r.normalAmount = amount;
  r.price = 100 * id;
  r.type = type;
  r.fullName = etype;
  r.description = etype;
  return r;
}

constexpr const char* kKept[] = {"Modules.dat", "names.txt"};

// The price list and the names, once, in the scratch folder where the archive finds them.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  static testsupport::TempDir dir(true);
  std::string table = FormatModulesHeader();
  for (const ModulesRow& r : {Row(1, "M_PULSE", 'E', 4), Row(2, "D_SHIELD", 'T', 1), Row(3, "E_POD_MK1", 'V', 1),
                              Row(4, "E_RAVEN", 'V', 1), Row(5, "E_HTANK", 'V', 1)})
    table += FormatModulesRow(r);
  WriteFile(kKept[0], table + FormatModulesEnd() + "\r\n");
  WriteFile(kKept[1], "names\nAda\nBo\nCy\n");
  QPKAPI::Init(4, 1);
  QPKAPI::LogCurrentDir();
}

// Everything the input made in the scratch folder goes: all but the price list and the names.
void Sweep() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name != kKept[0] && name != kKept[1]) std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Prepare();
  platform::FakeClock clock;  // the result file's waits pass at once
  platform::ScopedClock scoped(&clock);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const char* const kNames[] = {"./fuzz.inv", "./fuzz.sav", "GAMESOUT.CFG"};
  static const char* const kFiles[] = {"fuzz.inv", "fuzz.sav", "GamesOut.cfg"};
  const int pick = data[0] % 3;
  WriteFile(kFiles[pick], text);
  {
    Player player;
    player.LoadScript(kNames[pick]);
    for (int s = 0; s < Player::SLOT_COUNT; ++s)
      if (player.Slot(s).Count() > PodInventoryList::MAX_MODULES) __builtin_trap();
    player.WriteMissionConfig();
    player.SavePlayer("out.sav", "fuzz");
    WriteFile("fuzz.sav", text);
    player.ListSavedGames();
    if (player.SavedGameNames().size() != player.SavedGameDescriptions().size()) __builtin_trap();
  }
  Sweep();
  return 0;
}
