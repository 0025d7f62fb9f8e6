/*
 * Builds the module table as text and writes it to disk. ListedKinds fixes the row order,
 * ModuleTypeLetter decides which kinds get a row and under which letter, and ModuleInfo supplies
 * price and weight. The text is complete before a file is opened.
 */
#include "game/console/modules_file.h"

#include <cstdio>
#include <vector>

#include "common/modules_table.h"
#include "game/kinds/kind_descriptions.h"
#include "game/kinds/module_info.h"
#include "inc/kinds/kind_names.h"
#include "platform/win32/path.h"

namespace {

// The kinds listed, in row order.
std::vector<int32_t> ListedKinds() {
  std::vector<int32_t> kinds;
  // Takes in both end kinds and everything numbered between them, so a kind added inside the range
  // is listed without a change here.
  for (int32_t k = M_LONGSHOT; k <= M_FLARES; ++k) kinds.push_back(k);
  const int32_t units[] = {E_RAVEN, E_HTANK, E_HTANK2, E_BASED, E_MONOD, E_DUALD, E_AIRD,
                           E_TRANSPORT, E_HFREIGHT, E_AFREIGHT, E_DROPSHIP, E_TOWER,
                           E_MEGATOWER, E_LEECHTOWER, E_SHIELDTOWER, E_POD_MK1, E_POD_MK2,
                           E_POD_MK3, E_POD_MK4, E_JAMMER};
  kinds.insert(kinds.end(), std::begin(units), std::end(units));
  return kinds;
}

// Groups are searched in order and the first match wins, so a kind belongs in one group only.
struct LetterGroup {
  char letter;
  std::vector<int32_t> kinds;
};

// Module kinds by type letter; kinds of no group and outside the V and P ranges get no row.
const LetterGroup kLetterGroups[] = {
    {'P', {M_RESERVE, M_TOWERREPAIR, M_TOWERHARDEN, M_DESCRAMBLER, M_INSTANTTOWER}},
    {'S', {M_LONGSHOT, M_JUMPJET, M_ROCKETFUEL, M_BLESSING, M_RETRIBUTION, M_CRATE, M_ALLMIGHTY}},
    {'D', {M_REPAIR, M_STEALTH, M_RECON, M_MINES, M_PHAY, M_MINESWEEP, M_AUTOREPAIR,
           M_ARMOREDHULL, M_MINEMORTAR, M_CLOAK, M_HSHIELD}},
    {'X', {M_ROCKEYE, M_MORTAR, M_GRENADES, M_CLUSTER, M_ROLLERS, M_DETONATOR, M_BOMB,
           M_TROCKET, M_CMORTAR, M_FLARES}},
    {'E', {M_PULSE, M_TRISHOT, M_SPREADSHOT, M_MASSDRIVER, M_SHIELDP, M_SDISRUPT, M_REFLECT,
           M_EXPLOSIVE, M_PLASMA, M_PROTON, M_GAUSS, M_HWCAPACITOR, M_CONTAINER, M_MEGACELL}},
};

}  // namespace

char ModuleTypeLetter(int32_t kind) {
  // These tests rest on the numeric order of the kind constants, so renumbering kinds can change
  // their letters. The V test comes first and takes the kinds from E_DEF_PULSE to M_RAPIDFIRE out
  // before the groups are searched.
  if (kind < E_TOWER || kind > M_FLARES || (kind >= E_DEF_PULSE && kind <= M_RAPIDFIRE)) return 'V';
  if (kind >= E_TOWER && kind <= E_SHIELDTOWER) return 'P';
  for (const LetterGroup& g : kLetterGroups)
    for (int32_t k : g.kinds)
      if (k == kind) return g.letter;
  return 0;
}

std::string BuildModulesText() {
  std::string text = FormatModulesHeader();
  int number = 1;
  for (int32_t kind : ListedKinds()) {
    char letter = ModuleTypeLetter(kind);
    if (!letter) continue;
    ModuleInfo info(kind);
    ModulesRow row;
    // Counts written rows, not listed kinds: if the third kind is skipped, the fourth gets id 3
    // and the ids have no gap.
    row.id = number++;
    row.name = KindName(kind);
    row.etype = KindToName(kind);
    row.normalAmount = 1;
    row.price = info.cost;
    row.type = letter;
    row.alternate = 1;
    row.weight = info.weight;
    row.fullName = row.name;
    row.description = row.name;
    text += FormatModulesRow(row);
  }
  text += FormatModulesEnd() + "\r\n";
  return text;
}

bool WriteModulesFile() {
  const std::string path = platform::HostPath("modules.dat");
  const std::string temp = path + ".tmp";
  const std::string text = BuildModulesText();
  // Binary mode keeps the CR LF line ends exactly as built.
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a short write; it can also fail
  // itself when the last buffered bytes are flushed.
  ok = std::fclose(f) == 0 && ok;
  // The real name is touched only once the whole text is written and closed.
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}
