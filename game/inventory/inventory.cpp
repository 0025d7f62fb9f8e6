/*
 * Keeps item counts in one map and moves them between the mission's text files. Reading goes from
 * ReadStartFile to ReadStartLine, a state machine that fills the map and sets up pods. Both
 * writers set out_ and resultsMode, then run a range query whose MSG_INRANGE messages reach
 * HandleMessage, which passes each object to Salvage or Census; the map is printed after that.
 * CreateInventory must come first, as the calls that need an inventory do nothing while it is
 * null. The extra lines in invLines live outside the Inventory object and outlast it.
 */
#include "game/inventory/inventory.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "common/saturate.h"
#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/messages/game_messages.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/perf/perf_counters.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/config/text_line_reader.h"
#include "inc/config/token_line.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "platform/win32/path.h"

bool HaveScriptEndGame = false;
int32_t ScriptPrimaryEndGame = 0;
uint32_t ScriptSecondaryEndGame = 0;

namespace {

Inventory* inventory = nullptr;
std::vector<std::string> invLines;
constexpr size_t kMaxInvLines = 2048;

// Pairs by position with pod->pilot: trait kTraits[i] is copied to and from pilot[i], so this
// order must match the PILOT_ indexes.
constexpr int kTraits[7] = {PT_BRAVERY, PT_GUNNERY, PT_KILLS, PT_EVADE, PT_SORTIES, PT_WAGES, PT_PRICE};

intptr_t InventoryHandler(void* object, const ObjectMessage& message) {
  return static_cast<Inventory*>(object)->HandleMessage(message);
}

bool StartsWith(const char* line, const char* key) { return std::strncmp(line, key, std::strlen(key)) == 0; }

// LF line ends become CR LF.
std::string WithCrLf(const std::string& text) {
  // Expects bare LF: text already holding CR LF would come out as CR CR LF.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes through a temporary file and a rename so a failed write never leaves half a file.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so the file is closed before the rename, and because buffered bytes may
  // fail to be written only at that point.
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Copies the AI's current traits into the pilot record, the reverse of what a PILOT= line does. A
// pod without an AI keeps its record.
void RefreshPilotFromAi(PodObject* pod) {
  if (!pod->ai) return;
  for (int i = 0; i < 7; ++i) pod->pilot[i] = pod->ai->GetPersonality(kTraits[i]);
}

// A number of the start file as atoi reads it, held to the int32 range instead of overflowing.
int32_t StartFileNumber(const char* text) { return quarn::Saturate32(std::strtoll(text, nullptr, 10)); }

// The start file's splitter: blanks stay inside tokens (pilot names hold them).
class StartFileTokens : public TokenLine {
 public:
  StartFileTokens() { separator = ','; }
};

}  // namespace

Inventory::Inventory() { handle = AllocHandle(MSG_INVENTORY, this); }

Inventory::~Inventory() {
  if (handle >= 0) FreeHandle(handle);
}

// Packs kind into bits 0-9, subtype into bits 10-19 and team from bit 20 up. Kind 5, subtype 2,
// team 1 gives 5 + 2048 + 1048576 = 1050629. The writers unpack team with key >> 20 and kind with
// key & 0x3FF, so a change of layout must reach them too.
uint32_t Inventory::Key(int32_t kind, int32_t team, int32_t subtype) {
  return (static_cast<uint32_t>(kind) & 0x3FF) | (static_cast<uint32_t>(subtype) & 0x3FF) << 10 |
         static_cast<uint32_t>(team) << 20;
}

// Returns the new total. Outside multiplayer three module kinds are stored under tower kinds, so
// look them up as towers. An existing entry keeps its first flag; only its quantity changes, held
// to the int32 range.
int32_t Inventory::AddItem(int32_t kind, int32_t team, int32_t quantity, int32_t subtype, int32_t flag) {
  if (!Multiplayer) {
    if (kind == M_TSHIELD) kind = E_SHIELDTOWER;
    else if (kind == M_LEECH) kind = E_LEECHTOWER;
    else if (kind == M_MEGATOWER) kind = E_MEGATOWER;
  }
  auto [it, inserted] = entries.try_emplace(Key(kind, team, subtype), InventoryEntry{quantity, flag});
  if (!inserted) it->second.quantity = quarn::AddSaturated(it->second.quantity, quantity);
  return it->second.quantity;
}

InventoryEntry* Inventory::Find(int32_t kind, int32_t team, int32_t subtype) {
  auto it = entries.find(Key(kind, team, subtype));
  return it == entries.end() ? nullptr : &it->second;
}

// Removing more than is held is allowed: 3 minus 5 gives -2, which is below 1, so the entry is
// erased.
void Inventory::Remove(int32_t kind, int32_t team, int32_t quantity, int32_t subtype) {
  auto it = entries.find(Key(kind, team, subtype));
  if (it == entries.end()) return;
  it->second.quantity = quarn::SubSaturated(it->second.quantity, quantity);
  if (it->second.quantity < 1) entries.erase(it);
}

// readState is 0 outside any block, 1 inside a pod slot and 2 inside the raven block. Block
// markers must match the whole line.
void Inventory::ReadStartLine(char* line) {
  const std::string whole = line;
  StartFileTokens tokens;
  if (readState == 0) {
    if (whole == "POD_SLOT_BEGIN") readState = 1;
    else if (whole == "RAVEN_BEGIN") readState = 2;
    return;  // RAVENS=, TANKS=, ... and every other line are ignored
  }
  if (readState == 2) {
    if (whole == "RAVEN_END") {
      readState = 0;
      return;
    }
    // The fields are kind name, quantity and flag. A line with another field count or an unknown
    // name is skipped.
    if (tokens.Split(line) == 3) {
      const int32_t kind = NameToKind(tokens.Get(0));
      if (kind != NULLTYPE)
        AddItem(kind, LocalTeamIndex, StartFileNumber(tokens.Get(1)), 0, StartFileNumber(tokens.Get(2)) != 0);
    }
    return;
  }
  if (whole == "POD_SLOT_END") {
    current = nullptr;
    readState = 0;
    return;
  }
  if (StartsWith(line, "PILOT=")) {
    std::string rest = whole.substr(6);
    StartFileTokens pilot;
    std::vector<char> buffer(rest.begin(), rest.end());
    buffer.push_back('\0');
    const bool wasFirst = firstLine;
    // Cleared before the field count is checked, so a malformed first PILOT= line still uses up
    // the player's turn. ReadStartFile does not set it again.
    firstLine = 0;
    if (pilot.Split(buffer.data()) != 9) return;
    PodObject* pod = nullptr;
    if (wasFirst) {
      pod = GetPlayerPod();
      if (pod) pod->podName = pilot.Get(0);
    } else {
      // Later pilots go to the pod that already bears their name, ignoring case.
      for (PodObject* p = GetFirstPod(); p && !pod; p = GetNextPod(p)) {
        if (strcasecmp(p->podName.c_str(), pilot.Get(0)) == 0) pod = p;
      }
      // Failing that, the first pod named "random" or "full" takes the pilot. Renaming it stops
      // the next unmatched pilot from claiming the same pod.
      for (PodObject* p = GetFirstPod(); p && !pod; p = GetNextPod(p)) {
        if (strcasecmp(p->podName.c_str(), "random") == 0 || strcasecmp(p->podName.c_str(), "full") == 0) {
          pod = p;
          pod->podName = pilot.Get(0);
        }
      }
    }
    // Set even when null, so the lines after an unmatched pilot are ignored instead of changing
    // the previous pod.
    current = pod;
    if (!pod) return;
    pod->name = pod->podName.c_str();
    // The module lines that follow only add, so the bays must be emptied first.
    for (int i = 0; i < kBayCount; ++i) pod->RemoveModule(i);
    // The file gives price first; the walker keeps it last.
    const int order[7] = {PILOT_PRICE, PILOT_BRAVERY, PILOT_GUNNERY, PILOT_KILLS, PILOT_EVADE, PILOT_SORTIES, PILOT_WAGES};
    // In "Name,500,3,..." the 500 goes to PILOT_PRICE and the 3 to PILOT_BRAVERY. The ninth field
    // must be present but is not read.
    for (int i = 0; i < 7; ++i) pod->pilot[order[i]] = StartFileNumber(pilot.Get(1 + i));
    pod->pilotFlag = 1;
    if (pod->ai) {
      for (int i = 0; i < 7; ++i) pod->ai->SetPersonality(kTraits[i], pod->pilot[i]);
    }
    return;
  }
  if (StartsWith(line, "UNIQUE=")) {
    if (current) current->unique = line[7] == '1';
    return;
  }
  // '1' is character 49, so it gives kind 192; '4' gives 195. This ties the file format to the
  // numbering of the model kinds.
  if (StartsWith(line, "MODEL=")) {
    // Only '1'..'4' name a walker model.
    if (current && line[6] >= '1' && line[6] <= '4') current->modelKind = line[6] + 143;
    return;
  }
  // Any other two-field line in a pod slot is tried as a module name; its second field is not
  // used.
  if (tokens.Split(line) == 2) {
    const int32_t kind = NameToKind(tokens.Get(0));
    if (kind != NULLTYPE && current) SendToObject(current->handle, MSG_ADDMOD, kind, 0);
  }
}

bool Inventory::ReadStartFile(const char* name) {
  std::string file = std::string(name) + ".CFG";
  readState = 0;
  current = nullptr;
  TextLineReader reader;
  if (!reader.Open(file.c_str())) return true;  // a missing file reads as empty
  while (const char* text = reader.NextLine()) {
    char line[TextLineReader::kLineSize];
    std::snprintf(line, sizeof line, "%s", text);
    ReadStartLine(line);
  }
  // A file that ends without POD_SLOT_END must not leave a pod pointer behind.
  current = nullptr;
  return true;
}

// Adds one object to the entries. Loose modules count whatever their team; the other kinds count
// only when they belong to the local team.
void Inventory::Salvage(GameObject* o) {
  const int32_t team = LocalTeamIndex;
  switch (o->kind) {
    case E_MODULE:
      AddItem(o->subKind, team, 1, 0, 0);
      break;
    case E_RAVEN: case E_HTANK: case E_BASED: case E_TOWER:
      if (o->TeamIndex() == team) AddItem(o->kind, team, 1, 0, 0);
      break;
    case E_QUARNPOD: {
      if (o->TeamIndex() != team) break;
      PodObject* pod = FindPodById(o->id);
      if (!pod) break;
      for (const ModuleInfo& bay : pod->bays) {
        if (bay.kind != NULLTYPE) AddItem(bay.kind, team, 1, 0, 0);
      }
      // A unique pod yields its modules, but neither its model nor a pilot line.
      if (pod->unique) break;
      AddItem(pod->modelKind, team, 1, 0, 0);
      if (!out_) break;
      RefreshPilotFromAi(pod);
      char line[600];
      // Same field order as a PILOT= line, with 0 as the ninth field.
      std::snprintf(line, sizeof line, "ADD_PILOT_TO_SALVAGE=%s,%d,%d,%d,%d,%d,%d,%d,%d\n", pod->podName.c_str(),
                    pod->pilot[PILOT_PRICE], pod->pilot[PILOT_BRAVERY], pod->pilot[PILOT_GUNNERY],
                    pod->pilot[PILOT_KILLS], pod->pilot[PILOT_EVADE], pod->pilot[PILOT_SORTIES],
                    pod->pilot[PILOT_WAGES], 0);
      *out_ += line;
      break;
    }
    default:
      break;
  }
}

// Leaves the entries alone, so inventory files can be written repeatedly. Pods are sent
// MSG_INVFILE while InvFileBeingWritten gives them the text to add to.
void Inventory::Census(GameObject* o) {
  if (o->TeamIndex() != LocalTeamIndex) return;
  if (o->kind == E_RAVEN) ++transports;
  else if (o->kind == E_HTANK) ++tanks;
  else if (o->kind == E_QUARNPOD) SendToObject(o->handle, MSG_INVFILE);
}

intptr_t Inventory::HandleMessage(const ObjectMessage& message) {
  if (message.code != MSG_INRANGE) return 0;
  GameObject* object = message.pointerArg<GameObject>(1);
  if (!object) return 0;
  if (resultsMode) Salvage(object);
  else Census(object);
  return 0;
}

bool Inventory::WriteResults(const char* name) {
  if (resultsWritten) return true;
  // Set before any work, so a failed write is not tried again either.
  resultsWritten = true;
  std::remove(platform::HostPath((std::string(name) + ".CFG").c_str()).c_str());
  resultsMode = 1;
  std::string text;
  out_ = &text;
  char line[128];
  if (HaveScriptEndGame) {
    std::snprintf(line, sizeof line, "PRIMARY_END_GAME=%d\n", ScriptPrimaryEndGame);
    text += line;
    std::snprintf(line, sizeof line, "SECONDARY_END_GAME=%lu\n", static_cast<unsigned long>(ScriptSecondaryEndGame));
    text += line;
  }
  if (!Multiplayer) text += PerfBlockText();
  // Must run before the entries are listed, because Salvage adds to them. Its pilot lines go
  // straight into text, ahead of ADD_SALVAGE_BEGIN.
  QueryObjectsInRange(handle, Vec3i{}, 0, 0x7BFF, -1);
  text += "ADD_SALVAGE_BEGIN\n";
  // Within a team the keys sort by subtype, then kind. The subtype is not printed, so a kind held
  // under two subtypes gives two lines.
  for (const auto& [key, entry] : entries) {
    if (static_cast<int32_t>(key >> 20) != LocalTeamIndex) continue;
    std::snprintf(line, sizeof line, "%s,%d\n", KindToName(static_cast<int32_t>(key & 0x3FF)), entry.quantity);
    text += line;
  }
  text += "ADD_SALVAGE_END\n";
  text += "END_GAMESOUT.CFG\n";
  out_ = nullptr;
  resultsMode = 0;
  if (!WriteWhole(platform::HostPath("GamesOut.cfg"), WithCrLf(text))) {
    LogPrint("Could not write GamesOut.cfg.\n");
    return false;
  }
  return true;
}

bool Inventory::WriteInvFile(const char* arg) {
  if (!arg) return false;
  // A name with a directory part could write anywhere.
  if (std::strchr(arg, '/') || std::strchr(arg, '\\')) return false;
  // The name splits at its first digit: "m07" gives prefix "m" and number 7, hence "mbr7.txt" for
  // the events but "m07.vkx" for the script. A name with no digit, or with number 0, is refused.
  const char* digit = arg;
  while (*digit && !std::isdigit(static_cast<unsigned char>(*digit))) ++digit;
  if (!*digit) return false;
  const long number = std::strtol(digit, nullptr, 10);
  if (number == 0) return false;
  const std::string prefix(arg, digit);
  resultsMode = 0;
  transports = tanks = 0;  // each file counts from zero
  std::string text = "EVENTSFILE=" + prefix + "br" + std::to_string(number) + ".txt\n";
  text += "SCRIPTFILE=" + std::string(arg) + ".vkx\n";
  char line[400];
  for (const std::string& extra : invLines) text += extra + "\n";
  out_ = &text;
  invText_ = &text;
  QueryObjectsInRange(handle, Vec3i{}, 0, 0x4900, -1);
  invText_ = nullptr;
  out_ = nullptr;
  text += "RAVEN_BEGIN\nUSER\n";
  for (const auto& [key, entry] : entries) {
    if (static_cast<int32_t>(key >> 20) != LocalTeamIndex) continue;
    std::snprintf(line, sizeof line, "%s,%d\n", KindToName(static_cast<int32_t>(key & 0x3FF)), entry.quantity);
    text += line;
  }
  text += "RAVEN_END\n\n";
  std::snprintf(line, sizeof line, "RAVENS=%d\nTANKS=%d\n", transports, tanks);
  text += line;
  if (!WriteWhole(platform::HostPath(std::string(arg) + ".inv"), text)) return false;
  DisplayMessage("Produced inv file.");
  return true;
}

Inventory* TheInventory() { return inventory; }

std::string* InvFileBeingWritten() { return inventory ? inventory->invText() : nullptr; }

void CreateInventory() {
  // Pointers obtained earlier from TheInventory go stale here.
  delete inventory;
  RegisterMessageHandler(MSG_INVENTORY, InventoryHandler);
  inventory = new Inventory;
}

void FreeInventory() {
  delete inventory;
  inventory = nullptr;
}

// Lines past the 2048th are dropped. The writer adds the line end, so text should come without
// one.
void AddInvFileLine(const char* text) {
  if (!text || !*text || invLines.size() >= kMaxInvLines) return;
  invLines.emplace_back(text);
}

// Matches the part before the first comma without regard to case, then stores KindToName's
// spelling followed by the untouched rest, such as ",3". An unknown name adds nothing.
void AddModuleLineByName(const char* text) {
  if (!text) return;
  const char* comma = std::strchr(text, ',');
  std::string head = comma ? std::string(text, comma) : std::string(text);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Relies on the numbering of kinds: only those from M_LONGSHOT through M_FLARES can match.
  for (int32_t kind = M_LONGSHOT; kind <= M_FLARES; ++kind) {
    std::string name = KindToName(kind);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == head) {
      AddInvFileLine((std::string(KindToName(kind)) + (comma ? comma : "")).c_str());
      return;
    }
  }
}

void ClearInvFileLines() { invLines.clear(); }

void InventoryAddItems(int32_t kind, int32_t team, int32_t count) {
  if (inventory) inventory->AddItem(kind, team, count, 0, 0);
}

void WriteInvFile(const char* name) {
  if (inventory) inventory->WriteInvFile(name);
}

void ReadInventoryStartFile(const char* name) {
  if (inventory) inventory->ReadStartFile(name);
}

void WriteMissionResults(const char* name) {
  if (inventory) inventory->WriteResults(name);
}
