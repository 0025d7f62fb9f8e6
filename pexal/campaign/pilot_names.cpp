/*
 * Builds pilot names from the lines of a text file and checks them against existing pilots.
 * MakePilotName loads the file once, then for each try draws a line number from the bag, adds a
 * random initial and asks the taken callback. PilotNameLine finds the line by walking the text in
 * pieces from its start. The first free name ends the loop.
 */
#include "pexal/campaign/pilot_names.h"

#include <cstdlib>
#include <cstring>

#include "pexal/campaign/module_list.h"
#include "pexal/campaign/name_bag.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/pod_inventory_list.h"
#include "pexal/campaign/rand.h"
#include "qpkapilib/qpkapi.h"

namespace {

// The next line piece: up to and with its '\n', or kPilotNameLineMax characters; a zero byte
// ends the data. False at the end.
bool NextPiece(const char* data, size_t size, size_t* pos, const char** start, size_t* length) {
  if (*pos >= size || data[*pos] == '\0') return false;
  *start = data + *pos;
  size_t n = 0;
  // A line longer than 127 characters counts as several pieces: one of 200 gives 127 and then 73,
  // which moves the numbers of the lines after it by one.
  while (*pos < size && data[*pos] != '\0' && n < static_cast<size_t>(kPilotNameLineMax)) {
    ++n;
    if (data[(*pos)++] == '\n') break;
  }
  *length = n;
  return true;
}

bool HasPilotNamed(const ModuleList& list, const std::string& name) {
  for (int i = 0; i < list.Count(); ++i) {
    const InventoryItem* entry = list.GetAt(i);
    if (entry->GetType() == InventoryItem::PILOT && name == entry->GetName()) return true;
  }
  return false;
}

}  // namespace

bool PilotNameLine(const char* data, size_t size, int32_t line, std::string* name) {
  size_t pos = 0;
  const char* start = nullptr;
  size_t length = 0;
  const char* lastStart = nullptr;
  size_t lastLength = 0;
  for (int32_t count = 0; NextPiece(data, size, &pos, &start, &length); ++count) {
    lastStart = start;
    lastLength = length;
    if (count == line) break;
  }
  if (!lastStart) return false;
  size_t end = 0;
  while (end < lastLength && lastStart[end] != '\r' && lastStart[end] != '\n') ++end;
  name->assign(lastStart, end);
  return true;
}

bool IsPilotNameTaken(const std::string& name, const ModuleList& market, const ModuleList& storage,
                      const PodInventoryList* const slots[8]) {
  if (HasPilotNamed(market, name) || HasPilotNamed(storage, name)) return true;
  for (int i = 1; i < 8; ++i) {
    const PilotItem* pilot = slots[i] ? slots[i]->GetPilot() : nullptr;
    if (pilot && name == pilot->GetName()) return true;
  }
  return false;
}

std::string MakePilotName(NameBag& bag, const std::function<bool(const std::string&)>& taken,
                          std::string* reason) {
  if (reason) reason->clear();
  int size = 0;
  char* data = static_cast<char*>(QPKAPI::FLOAD(kPilotNamesFile, &size));
  if (!data) {
    if (reason) *reason = "MakePilotName: names.txt cannot be read, no pilot is made";
    return std::string();
  }
  std::string result;
  std::string line;
  for (int attempt = 0; attempt < kPilotNameTries; ++attempt) {
    // The bag's indices start at 0; the added 1 skips the first line of the file.
    const int32_t index = bag.Draw() + 1;
    const char initial = static_cast<char>('A' + Rand() % 25);
    if (!PilotNameLine(data, size > 0 ? static_cast<size_t>(size) : 0, index, &line)) {
      if (reason) *reason = "MakePilotName: names.txt holds no names, no pilot is made";
      break;
    }
    std::string name = line + ' ' + initial + '.';
    if (!taken(name)) {
      result = name;
      break;
    }
  }
  // A built name has at least a blank, an initial and a full stop, so an empty result means
  // failure. A reason set in the loop is kept.
  if (result.empty() && reason && reason->empty())
    *reason = "MakePilotName: every name drawn in 2500 tries is taken, no pilot is made";
  std::free(data);
  return result;
}
