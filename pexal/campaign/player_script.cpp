// The player script: the reader of clan inventory scripts, saved games and mission results, the
// saved-game writer and the mission start file.
#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DazeVezuv/debug_printf.h"
#include "common/plain_file_name.h"
#include "common/saturate.h"
#include "DazeVezuv/dv_assert.h"
#include "pexal/campaign/player.h"
#include "pexal/campaign/pod.h"
#include "pexal/campaign/rand.h"
#include "pexal/string_tokenizer.h"
#include "platform/win32/clock.h"
#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {

// Matched without regard to case in LoadScript; a script of this name is read from the game path
// with retries, while other scripts are loaded once under the name given.
constexpr const char* kResultName = "GAMESOUT.CFG";
constexpr const char* kResultMarker = "END_GAMESOUT.CFG";
// Name, price, six stats and the unique flag. PilotRecord writes this order and ReadPilotRecord
// reads it, so the two must change together.
constexpr int kPilotFields = 9;
constexpr int kDefaultCopies = 50;
constexpr int kDefaultPilots = 10;
constexpr const char* kRavenKind = "E_RAVEN";
constexpr const char* kTankKind = "E_HTANK";

// Decimal with the leading-digits rule: an optional sign, then digits; text gives 0. Saturates.
long long ParseNumber(const char* s) {
  if (!s) return 0;
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = (*s++ == '-');
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    // Clamping after each digit keeps the next multiplication far inside long long, however long
    // the digit run is. "99999999999" gives 2147483647, and with a minus sign -2147483647.
    if (v > INT_MAX) v = INT_MAX;
  }
  return negative ? -v : v;
}
// The cast loses nothing, since ParseNumber stays within plus or minus INT_MAX. Null and text
// without leading digits give 0, and "12ab" gives 12.
int32_t ParseInt(const char* s) { return static_cast<int32_t>(ParseNumber(s)); }

bool StartsWith(const char* line, const char* keyword) { return std::strncmp(line, keyword, std::strlen(keyword)) == 0; }

// Complete when it ends in the marker and a line end (CR LF or LF).
bool ResultComplete(const char* data, size_t size) {
  // The end is walked back over one LF and an optional CR, then the marker must stand directly
  // before it. Empty data, or data that stops right after the marker without a line end, counts as
  // incomplete.
  const size_t marker = std::strlen(kResultMarker);
  size_t end = size;
  if (end > 0 && data[end - 1] == '\n') --end;
  else return false;
  if (end > 0 && data[end - 1] == '\r') --end;
  // The length test comes first, so that data shorter than the marker never makes the start offset
  // wrap below zero.
  return end >= marker && std::memcmp(data + end - marker, kResultMarker, marker) == 0;
}

// One comma-separated line that ReadPilotRecord can turn back into an equal pilot; used for saved
// games and for the mission start file.
std::string PilotRecord(const PilotItem* p) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s,%d,%d,%d,%d,%d,%d,%d,%d", p->GetName(), p->GetPrice(), p->GetStat(1),
                p->GetStat(2), p->GetStat(3), p->GetStat(4), p->GetStat(5), p->GetStat(6), p->IsUnique() ? 1 : 0);
  return buf;
}

// For short pieces of text: a result longer than 511 characters is cut. SaveText joins the
// player's name and the file names with + instead, so they are not bounded by this buffer.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// The key table of state 0, in one place.
enum class Key {
  FDescName, EventsFile, ScriptFile, Name, PlayerPilot, SetMoney, ChangeMoney, Mission, Rank, Clan, CanShop,
  CanArm, AddPilotsToMarket, AddPilotToMarket, AddPilotsToStorage, AddPilotToStorage, AddPilotToSalvage,
  KillPilotMarket, KillPilotStorage, Tanks, MaxTanks, Ravens, ClearPilotsFromMarket, SetMarketBegin,
  AddMarketBegin, SetStorageBegin, AddStorageBegin, SetSalvageBegin, AddSalvageBegin, PodSlotBegin, RavenBegin,
  PrimaryEndGame, SecondaryEndGame
};
struct KeyEntry {
  const char* name;
  Key key;
};
// A new key needs an enum value, a row here and a case in ParsePlayerScript. Without the row
// FindKey returns null and the line is ignored without a log entry.
constexpr KeyEntry kKeys[] = {
    {"FDESCNAME", Key::FDescName},
    {"EVENTSFILE", Key::EventsFile},
    {"SCRIPTFILE", Key::ScriptFile},
    {"NAME", Key::Name},
    {"PLAYERPILOT", Key::PlayerPilot},
    {"SET_MONEY", Key::SetMoney},
    {"CHANGE_MONEY", Key::ChangeMoney},
    {"MISSION", Key::Mission},
    {"RANK", Key::Rank},
    {"CLAN", Key::Clan},
    {"CAN_SHOP", Key::CanShop},
    {"CAN_ARM", Key::CanArm},
    {"ADD_PILOTS_TO_MARKET", Key::AddPilotsToMarket},
    {"ADD_PILOT_TO_MARKET", Key::AddPilotToMarket},
    {"ADD_PILOTS_TO_STORAGE", Key::AddPilotsToStorage},
    {"ADD_PILOT_TO_STORAGE", Key::AddPilotToStorage},
    {"ADD_PILOT_TO_SALVAGE", Key::AddPilotToSalvage},
    {"KILL_PILOT_MARKET", Key::KillPilotMarket},
    {"KILL_PILOT_STORAGE", Key::KillPilotStorage},
    {"TANKS", Key::Tanks},
    {"MAX_TANKS", Key::MaxTanks},
    {"RAVENS", Key::Ravens},
    {"CLEAR_PILOTS_FROM_MARKET", Key::ClearPilotsFromMarket},
    {"SET_MARKET_BEGIN", Key::SetMarketBegin},
    {"ADD_MARKET_BEGIN", Key::AddMarketBegin},
    {"SET_STORAGE_BEGIN", Key::SetStorageBegin},
    {"ADD_STORAGE_BEGIN", Key::AddStorageBegin},
    {"SET_SALVAGE_BEGIN", Key::SetSalvageBegin},
    {"ADD_SALVAGE_BEGIN", Key::AddSalvageBegin},
    {"POD_SLOT_BEGIN", Key::PodSlotBegin},
    {"RAVEN_BEGIN", Key::RavenBegin},
    {"PRIMARY_END_GAME", Key::PrimaryEndGame},
    {"SECONDARY_END_GAME", Key::SecondaryEndGame},
};

// The whole key must match, case included, so "TANKS" is not taken for "MAX_TANKS". Block lines in
// HandleBlockLine are matched by prefix instead.
const KeyEntry* FindKey(const std::string& key) {
  for (const KeyEntry& e : kKeys)
    if (key == e.name) return &e;
  return nullptr;
}

// Every pilot of the list taken out and deleted; with a name, only the pilot of that name.
void KillPilots(ModuleList& list, const char* name) {
  // Runs from the end so that taking an entry out does not shift those still to be visited.
  for (int i = list.Count() - 1; i >= 0; --i) {
    InventoryItem* e = list.GetAt(i);
    if (e->GetType() != InventoryItem::PILOT) continue;
    if (name && std::strcmp(e->GetName(), name) != 0) continue;
    e->SetLocked(false);
    delete list.Take(e->GetName(), 0);
  }
}

// The first entry of the kind string in the list, or null.
InventoryItem* FindKind(ModuleList& list, const char* etype) {
  for (int i = 0; i < list.Count(); ++i)
    if (std::strcmp(list.GetAt(i)->GetEType(), etype) == 0) return list.GetAt(i);
  return nullptr;
}

}  // namespace

// --- helpers -------------------------------------------------------------------------------

InventoryItem* Player::ItemForField(const char* field) {
  // A field that begins with a digit is an ID, counted from 1: "12" is the entry at index 11.
  // Anything else is looked up as a kind string. An unknown field is logged and gives null. The
  // result still belongs to the price list, so callers clone it before giving anything away.
  if (!field || !*field) return nullptr;
  if (*field >= '0' && *field <= '9') {
    const long long id = ParseNumber(field);
    InventoryItem* entry = (id >= 1 && id <= m_priceList.Count()) ? m_priceList.GetAt(static_cast<int>(id - 1)) : nullptr;
    if (!entry) LogDebug(Format("Bad ID In script. - %s", field).c_str());
    return entry;
  }
  const int32_t id = m_priceList.Find(field);
  InventoryItem* entry = id < 0 ? nullptr : m_priceList.GetById(id);
  if (!entry) LogDebug(Format("Bad EType In script. - %s", field).c_str());
  return entry;
}

// Splits on commas alone, so a name may contain spaces. Fewer than nine fields give null and extra
// ones are ignored; the pilot is unique only if the last field is exactly 1. The caller owns the
// new pilot.
PilotItem* Player::ReadPilotRecord(const char* text) {
  StringTokenizer fields(text, ",");
  if (fields.Count() < kPilotFields) return nullptr;
  int32_t v[kPilotFields];
  for (int i = 1; i < kPilotFields; ++i) v[i] = ParseInt(fields.GetToken(i));
  return new PilotItem(0, PilotItem::FILTER, fields.GetToken(0), v[1], false, v[8] == 1, v[2], v[3], v[4], v[5],
                       v[6], v[7]);
}

// Makes an ordinary, non-unique pilot that the caller owns, or null when no name is left. For
// non-negative Rand() values the stats lie in 20 to 99 and the price in 500 to 699. The name, the
// stats from last to first and then the price are drawn in this order, so reordering them changes
// which pilot a given random sequence yields.
PilotItem* Player::NewRandomPilot() {
  const std::string name = MakePilotName();
  if (name.empty()) return nullptr;
  int32_t stats[PilotItem::STAT_COUNT];
  for (int i = PilotItem::STAT_COUNT - 1; i >= 0; --i) stats[i] = 20 + Rand() % 80;
  const int32_t price = 500 + Rand() % 200;
  return new PilotItem(0, PilotItem::FILTER, name.c_str(), price, false, false, stats[0], stats[1], stats[2],
                       stats[3], stats[4], stats[5]);
}

// The quantity added is the entry's own stock times the count: an entry of 100 units with count 50
// adds 5000. The product is formed in 64 bits and saturated. The list keeps its own copy, so the
// clone is freed here.
void Player::AddCopies(ModuleList& list, const InventoryItem* entry, int32_t count) {
  if (count <= 0) return;
  // All copies in one step: the list merges equal stock anyway, and a script may ask for
  // billions of them. Without stock a copy adds nothing past the first.
  std::unique_ptr<InventoryItem> copies(InventoryItem::Clone(entry));
  if (!copies->IsEmpty()) copies->SetQuantity(quarn::Saturate32(int64_t{entry->GetQuantity()} * count));
  list.Add(copies.get());
}

// Moves units of one kind from the storage into the given list. It returns the quantity that
// really came out, not the one asked for, and 0 when the storage has none, which the RAVENS key
// uses to choose its fallback.
int32_t Player::TakeVehicles(const char* etype, int32_t count, ModuleList& into) {
  InventoryItem* entry = FindKind(*m_storage, etype);
  if (!entry) return 0;
  std::unique_ptr<InventoryItem> taken(m_storage->Take(entry->GetName(), count));
  if (!taken) return 0;
  const int32_t quantity = taken->GetQuantity();
  into.Add(taken.get());
  return quantity;
}

// Model 3 means kind "E_POD_MK3". One from the storage is preferred; otherwise the price-list
// entry is cloned. The caller owns the result and must handle null, which is logged as an unknown
// kind.
Pod* Player::TakeOrMakePod(int32_t model, bool makeLocked) {
  const std::string kind = Format("E_POD_MK%d", model);
  if (InventoryItem* stored = FindKind(*m_storage, kind.c_str())) {
    if (InventoryItem* one = m_storage->Take(stored->GetName(), 1)) return static_cast<Pod*>(one);
  }
  const int32_t id = m_priceList.Find(kind.c_str());
  InventoryItem* entry = id < 0 ? nullptr : m_priceList.GetById(id);
  if (!entry || entry->GetType() != InventoryItem::POD) {
    LogDebug(Format("Bad EType In script. - %s", kind.c_str()).c_str());
    return nullptr;
  }
  Pod* pod = static_cast<Pod*>(InventoryItem::Clone(entry));
  if (makeLocked) {
    // A pod made from nothing is marked unique. Unique pods are not counted into the storage when
    // saving and not put back there by CompleteSlots, so repeated loading does not add stock.
    pod->SetUnique(true);
    pod->SetLocked(true);
  }
  return pod;
}

// Empties the market as well as the storage; the salvage, the vehicle lists and the slots stay as
// they are.
void Player::ClearInventory() {
  m_market = std::make_unique<ModuleList>();
  m_storage = std::make_unique<ModuleList>();
}

// The stock for scripts that fill slots or the Raven before giving any storage: 50 copies of each
// price-list entry and up to ten random pilots, fewer when the names run out. The flag set at the
// end keeps it from being built again during the same load.
void Player::BuildDefaultStorage() {
  ClearInventory();
  for (int i = 0; i < m_priceList.Count(); ++i) AddCopies(*m_storage, m_priceList.GetAt(i), kDefaultCopies);
  for (int i = 0; i < kDefaultPilots; ++i) {
    std::unique_ptr<PilotItem> pilot(NewRandomPilot());
    if (!pilot) break;
    m_storage->Add(pilot.get());  // the list keeps a copy; the caller keeps its item
  }
  m_inventoryReplaced = true;
}

// --- reader --------------------------------------------------------------------------------

bool Player::LoadScript(const char* fname) {
  DV_ASSERT(fname);
  if (!fname) return false;
  // Cleared for each load, so the choice between default and scripted storage depends on this
  // script alone.
  m_inventoryReplaced = false;
  LoadPriceList();

  char* data = nullptr;
  int size = 0;
  if (platform::SameNameNoCase(fname, kResultName)) {
    // Written by the mission program into the game path: read from disk, waiting for its end.
    const std::string path = m_gamePath.empty() ? std::string("./") + fname : GamePathFile(fname);
    // The mission program may still be writing, so a missing or unfinished file is tried again.
    // Ten tries with a pause of 2000 ms after each failure block the caller for about 20 seconds
    // at worst.
    for (int attempt = 0; attempt < RESULT_TRIES && !data; ++attempt) {
      data = static_cast<char*>(QPKAPI::FLOAD(path.c_str(), &size));
      if (!data) {
        DebugPrintf("QPKAPI::FLOAD failed!\n");
      } else if (!ResultComplete(data, static_cast<size_t>(size))) {
        std::free(data);
        data = nullptr;
        DebugPrintf("QPKAPI::FLOAD not fully read in!\n");
      }
      if (!data) platform::GetClock().SleepMs(RESULT_RETRY_MS);
    }
  } else {
    data = static_cast<char*>(QPKAPI::FLOAD(fname, &size));
  }
  if (!data) {
    DebugPrintf("QPKAPI::FLOAD completely failed!\n");
    return false;
  }
  // Copied with its explicit size, so the loaded buffer need not end in a null byte, and then
  // released with free.
  const std::string text(data, static_cast<size_t>(size));
  std::free(data);

  StringTokenizer lines(text.c_str(), "\r\n");
  int state = ST_KEYS;
  // Slot blocks carry no number: the first POD_SLOT_BEGIN fills slot 0, the next slot 1 and so on.
  // The index therefore restarts with each script.
  m_podIndex = -1;
  for (int i = 0; i < lines.Count(); ++i) {
    const char* line = lines.GetToken(i);
    // Tested before the line is handled, so even a block holding nothing but its end line triggers
    // the default stock. It must exist by then, because slot and Raven lines take their items out
    // of the storage.
    if ((state == ST_POD_SLOT || state == ST_RAVEN) && !m_inventoryReplaced) BuildDefaultStorage();
    // A storage or salvage block, even an empty one, counts as the script's own inventory and
    // suppresses the default stock for later slot blocks. A market block does not.
    if (state == ST_STORAGE_SET || state == ST_STORAGE_ADD || state == ST_SALVAGE) m_inventoryReplaced = true;
    if (state == ST_KEYS) {
      state = ParsePlayerScript(line, state);
      if (state == ST_POD_SLOT) {
        // A ninth block is logged and the reader stays in the key state. The lines of that block
        // are then looked up as keys, not applied to slot 7 a second time.
        if (m_podIndex + 1 >= SLOT_COUNT) {
          LogDebug("Too many player pods in script.");
          m_podIndex = SLOT_COUNT - 1;
          state = ST_KEYS;
        } else {
          ++m_podIndex;
        }
      }
    } else {
      state = HandleBlockLine(line, state);
    }
  }
  // Runs after the last line, because missing pilots and pods are filled from the storage, which
  // later lines may still change.
  CompleteSlots();
  return true;
}

// Handles one KEY=VALUE line and returns the state for the next line: a block opener switches to
// its block, other keys leave the state alone. Changes take effect at once, so the order of lines
// in a script matters.
int Player::ParsePlayerScript(const char* line, int state) {
  const char* eq = std::strchr(line, '=');
  // Cut at the first '=', so a value may contain further ones. Without '=' the value is null; with
  // nothing after it the value is an empty string.
  const std::string key = eq ? std::string(line, static_cast<size_t>(eq - line)) : std::string(line);
  const char* value = eq ? eq + 1 : nullptr;
  const bool hasValue = value && *value;
  const KeyEntry* entry = FindKey(key);
  if (!entry) return state;
  switch (entry->key) {
    case Key::FDescName: break;
    case Key::EventsFile:
    case Key::ScriptFile:
      if (!hasValue) break;
      // The start file is written beside the mission program and its name goes onto that
      // program's command line: a name reaching another folder or splitting is refused.
      if (!IsPlainFileName(value)) {
        LogDebug(Format("Bad file name in script. - %s", line).c_str());
      } else if (entry->key == Key::EventsFile) {
        m_eventsFile = value, m_hasEventsFile = true;
      } else {
        m_scriptFile = value, m_hasScriptFile = true;
      }
      break;
    case Key::Name: m_name = value ? value : ""; break;
    case Key::PlayerPilot:
      // A record that cannot be read keeps the former player pilot.
      if (PilotItem* pilot = ReadPilotRecord(value)) m_playerPilot.reset(pilot);
      else LogDebug(Format("Bad pilot in script. - %s", line).c_str());
      break;
    case Key::SetMoney: m_money = ParseInt(value); break;
    case Key::ChangeMoney: m_money = quarn::AddSaturated(m_money, ParseInt(value)); break;
    case Key::Mission:
      // A loaded game's own mission: no victory is pending any more.
      m_wonMission = -1;
      SetMission(ParseInt(value));
      break;
    case Key::Rank: m_rank = ParseInt(value); break;
    case Key::Clan: SetClan(ParseInt(value)); break;
    case Key::CanShop: m_canShop = value && std::strcmp(value, "YES") == 0; break;
    case Key::CanArm:
      // Only the exact words "YES" and "SELF" grant anything; a missing value or another word
      // means ARM_NO.
      m_canArm = !value ? ARM_NO : std::strcmp(value, "YES") == 0 ? ARM_YES : std::strcmp(value, "SELF") == 0 ? ARM_SELF : ARM_NO;
      break;
    case Key::AddPilotsToMarket:
    case Key::AddPilotsToStorage: {
      ModuleList& list = entry->key == Key::AddPilotsToMarket ? *m_market : *m_storage;
      for (int32_t n = 0; n < ParseInt(value); ++n) {
        std::unique_ptr<PilotItem> pilot(NewRandomPilot());
        if (!pilot) break;  // the names ran out
        list.Add(pilot.get());
      }
      break;
    }
    case Key::AddPilotToMarket:
    case Key::AddPilotToStorage:
    case Key::AddPilotToSalvage: {
      // Salvage is accepted only after a reported victory, so PRIMARY_END_GAME=1 must come earlier
      // in the script.
      if (entry->key == Key::AddPilotToSalvage && m_primaryEndGame != 1) break;
      std::unique_ptr<PilotItem> pilot(ReadPilotRecord(value));
      if (!pilot) break;
      if (entry->key == Key::AddPilotToSalvage) {
        // Compared by name: the player's own pilot is not also collected as salvage.
        if (!m_playerPilot || std::strcmp(pilot->GetName(), m_playerPilot->GetName()) != 0) m_salvage->Add(pilot.get());
      } else {
        (entry->key == Key::AddPilotToMarket ? *m_market : *m_storage).Add(pilot.get());
      }
      break;
    }
    case Key::KillPilotMarket:
      // The check matters because KillPilots takes a null name to mean all pilots, which a line
      // without '=' would otherwise pass.
      if (hasValue) KillPilots(*m_market, value);
      break;
    case Key::KillPilotStorage:
      if (hasValue) KillPilots(*m_storage, value);
      break;
    case Key::Tanks: {
      const int32_t n = ParseInt(value);
      // The counter grows by what the storage could supply, so asking for 5 with 3 in stock adds
      // at most 3.
      if (n > 0) m_tanks = quarn::AddSaturated(m_tanks, TakeVehicles(kTankKind, n, *m_tankList));
      break;
    }
    case Key::MaxTanks: m_maxTanks = ParseInt(value); break;
    case Key::Ravens: {
      const int32_t n = ParseInt(value);
      // A zero must stop here, since saved games write RAVENS=0 when there is none. Going on would
      // reach the purchase below and charge the player.
      if (n <= 0) break;
      const int32_t taken = TakeVehicles(kRavenKind, n, *m_ravenList);
      if (taken > 0) {
        m_ravens = quarn::AddSaturated(m_ravens, taken);
      } else {
        // With none in the storage, a clone of the price-list entry joins the list and its price
        // is taken from the money, saturating rather than wrapping.
        const int32_t id = m_priceList.Find(kRavenKind);
        if (InventoryItem* e = id < 0 ? nullptr : m_priceList.GetById(id)) {
          std::unique_ptr<InventoryItem> pod(InventoryItem::Clone(e));
          m_ravenList->Add(pod.get());
          m_money = quarn::SubSaturated(m_money, e->GetPrice());
        } else {
          LogDebug(Format("Bad EType In script. - %s", kRavenKind).c_str());
        }
      }
      break;
    }
    case Key::ClearPilotsFromMarket: KillPilots(*m_market, nullptr); break;
    // The SET form starts from an empty list while the ADD form keeps what is there; the lines
    // inside are then read alike. The same holds for storage and salvage.
    case Key::SetMarketBegin: m_market = std::make_unique<ModuleList>(); return ST_MARKET;
    case Key::AddMarketBegin: return ST_MARKET;
    case Key::SetStorageBegin: m_storage = std::make_unique<ModuleList>(); return ST_STORAGE_SET;
    case Key::AddStorageBegin: return ST_STORAGE_ADD;
    case Key::SetSalvageBegin:
      // Without a victory the reader stays in the key state, so the block's lines and its end line
      // match no key and are passed over.
      if (m_primaryEndGame != 1) break;
      m_salvage = std::make_unique<ModuleList>();
      return ST_SALVAGE;
    case Key::AddSalvageBegin:
      if (m_primaryEndGame != 1) break;
      return ST_SALVAGE;
    case Key::PodSlotBegin: return ST_POD_SLOT;
    // The list is replaced here, so RAVENS must come after the block or its unit would be lost.
    // Both writers keep that order.
    case Key::RavenBegin: m_ravenList = std::make_unique<RavenList>(); return ST_RAVEN;
    case Key::PrimaryEndGame:
      // 1 means victory and opens the salvage keys that follow it. WriteMissionConfig sets the
      // value back to -1, so salvage stays closed until a new result arrives.
      m_primaryEndGame = ParseInt(value);
      if (m_primaryEndGame == 1) {
        Reset();
        m_wonMission = m_mission;
      } else {
        m_wonMission = -1;
      }
      break;
    case Key::SecondaryEndGame: m_secondaryEndGame = static_cast<uint32_t>(std::strtoul(value ? value : "0", nullptr, 10)); break;
  }
  return state;
}

// Handles one line inside a block and returns ST_KEYS at the block's end line, otherwise the same
// state. Item lines with the wrong number of fields are skipped, and unknown items are skipped
// after ItemForField logs them.
int Player::HandleBlockLine(const char* line, int state) {
  switch (state) {
    case ST_MARKET: {
      if (StartsWith(line, "ADD_MARKET_END") || StartsWith(line, "SET_MARKET_END")) return ST_KEYS;
      StringTokenizer f(line, ", ");
      if (f.Count() != 3) return state;
      if (InventoryItem* e = ItemForField(f.GetToken(0))) {
        // The price is set on the price-list entry itself before AddCopies clones it, which is how
        // the market stock gets the script's price.
        e->SetPrice(ParseInt(f.GetToken(2)));
        AddCopies(*m_market, e, ParseInt(f.GetToken(1)));
      }
      return state;
    }
    case ST_STORAGE_SET:
    case ST_STORAGE_ADD:
    case ST_SALVAGE: {
      if (state == ST_SALVAGE ? (StartsWith(line, "SET_SALVAGE_END") || StartsWith(line, "ADD_SALVAGE_END"))
                              : (StartsWith(line, "ADD_STORAGE_END") || StartsWith(line, "SET_STORAGE_END")))
        return ST_KEYS;
      StringTokenizer f(line, ", ");
      if (f.Count() != 2) return state;
      if (InventoryItem* e = ItemForField(f.GetToken(0)))
        AddCopies(state == ST_SALVAGE ? *m_salvage : *m_storage, e, ParseInt(f.GetToken(1)));
      return state;
    }
    case ST_RAVEN: {
      if (StartsWith(line, "RAVEN_END")) return ST_KEYS;
      // SET and USER are switches for the lines after them: units listed under SET are locked,
      // those under USER are not.
      if (StartsWith(line, "SET")) { m_ravenList->SetFixed(true); return state; }
      if (StartsWith(line, "USER")) { m_ravenList->SetFixed(false); return state; }
      StringTokenizer f(line, ", ");
      if (f.Count() != 2) return state;
      InventoryItem* e = ItemForField(f.GetToken(0));
      if (!e) return state;
      // The units come out of the storage as many at a time as its entry holds, so that a huge
      // count ends as soon as the storage has none left.
      for (int32_t left = ParseInt(f.GetToken(1)); left > 0;) {
        std::unique_ptr<InventoryItem> units(m_storage->Take(e->GetName(), left));
        if (!units) break;
        // Counts at least one per round, so the loop moves on even if a taken item reports a
        // quantity of zero.
        left -= std::max<int32_t>(units->GetQuantity(), 1);
        if (m_ravenList->IsFixed()) units->SetLocked(true);
        m_ravenList->Add(units.get());
      }
      return state;
    }
    case ST_POD_SLOT:
      if (StartsWith(line, "POD_SLOT_END")) return ST_KEYS;
      HandlePodSlotLine(line);
      return state;
    default: return ST_KEYS;
  }
}

// Applies one line to the slot chosen by m_podIndex. Keywords are tried first, and what remains is
// read as an equipment line of item and unique flag.
void Player::HandlePodSlotLine(const char* line) {
  PodInventoryList& slot = Slot(m_podIndex);
  struct { const char* word; int32_t state; } const kStates[] = {
      {"MUST_HAVE", PodInventoryList::STATE_MUST_HAVE}, {"LOCKED", PodInventoryList::STATE_LOCKED},
      {"FULL", PodInventoryList::STATE_FULL}, {"EMPTY", PodInventoryList::STATE_EMPTY}};
  for (const auto& s : kStates)
    if (StartsWith(line, s.word)) { slot.SetState(s.state); return; }
  if (StartsWith(line, "MODEL=")) {
    const int32_t model = ParseInt(line + 6);
    slot.SetModel(model);
    if (Pod* pod = TakeOrMakePod(model, true)) {
      // The lock is noted while the pod is still in hand, then applied through the slot once it
      // owns the pod. A pod made from the price list arrives locked, one from the storage keeps
      // its own setting.
      const bool lock = pod->IsLocked();
      slot.SetPod(pod);
      if (lock) slot.LockPod();
    }
    return;
  }
  if (StartsWith(line, "UNIQUE=")) { slot.SetUnique(ParseInt(line + 7) == 1); return; }
  if (StartsWith(line, "SET")) { slot.SetFixed(true); return; }
  if (StartsWith(line, "USER")) { slot.SetFixed(false); return; }
  if (StartsWith(line, "PILOT=")) {
    const char* rest = line + 6;
    PilotItem* pilot = nullptr;
    // The slot gets its own copy, since both the slot and the player delete the pilot they hold.
    // PLAYERPILOT must have been read before; otherwise the line is logged and the slot's pilot is
    // left unchanged.
    if (std::strcmp(rest, "PLAYER") == 0) pilot = m_playerPilot ? new PilotItem(m_playerPilot.get()) : nullptr;
    else pilot = ReadPilotRecord(rest);
    if (!pilot) {
      LogDebug(Format("Bad pilot in script. - %s", line).c_str());
      return;
    }
    slot.SetPilot(pilot);
    slot.LockPilot();
    return;
  }
  StringTokenizer f(line, ", ");
  if (f.Count() != 2) return;
  InventoryItem* e = ItemForField(f.GetToken(0));
  if (!e) return;
  std::unique_ptr<InventoryItem> unit;
  // The second field is a flag, not a count. With 1 the unit is made from the price list and
  // marked unique; otherwise one is taken from the storage, and nothing is added when none is
  // there.
  if (ParseInt(f.GetToken(1)) == 1) {
    unit.reset(InventoryItem::Clone(e));
    unit->SetUnique(true);
  } else {
    unit.reset(m_storage->Take(e->GetName(), 1));
  }
  if (!unit) return;
  if (slot.IsFixed()) unit->SetLocked(true);
  slot.Add(unit.get());
}

// Brings each slot to a consistent state once the script is read. Slots are served in index order,
// so when pilots in the storage are few the lower slots get them.
void Player::CompleteSlots() {
  for (auto& slotPtr : m_slots) {
    PodInventoryList& slot = *slotPtr;
    const int32_t state = slot.GetState();
    // An unused slot gives its pod back to the storage, which stores a copy; a unique pod is
    // dropped instead.
    if (state == PodInventoryList::STATE_NONE || state == PodInventoryList::STATE_EMPTY) {
      slot.UnlockPod();
      std::unique_ptr<Pod> pod(slot.TakePod());
      if (pod && !pod->IsUnique()) m_storage->Add(pod.get());
      slot.SetPod(nullptr);
      continue;
    }
    // A used slot without a pilot takes the first one found in the storage, whatever the stats.
    if (!slot.GetPilot()) {
      for (int i = 0; i < m_storage->Count(); ++i) {
        InventoryItem* e = m_storage->GetAt(i);
        if (e->GetType() != InventoryItem::PILOT) continue;
        if (InventoryItem* pilot = m_storage->Take(e->GetName(), 1)) slot.SetPilot(static_cast<PilotItem*>(pilot));
        break;
      }
    }
    // Still no pilot: the equipment returns to the storage before the slot is cleared. An ordinary
    // pod follows it and the slot becomes empty, but a unique pod stays in the slot with its
    // state.
    if (!slot.GetPilot()) {
      for (int i = 0; i < slot.Count(); ++i) m_storage->Add(slot.GetAt(i));
      slot.Clear();
      if (slot.GetPod() && !slot.GetPod()->IsUnique()) {
        slot.SetState(PodInventoryList::STATE_EMPTY);
        slot.UnlockPod();
        std::unique_ptr<Pod> pod(slot.TakePod());
        if (pod) m_storage->Add(pod.get());
      }
      continue;
    }
    // Made from the slot's model when the script gave none or the pod could not be had. Unlike a
    // MODEL line, a pod cloned here is not marked unique or locked.
    if (!slot.GetPod()) {
      if (Pod* pod = TakeOrMakePod(slot.GetModel(), false)) slot.SetPod(pod);
    }
  }
}

// --- writers -------------------------------------------------------------------------------

bool Player::WriteText(const std::string& path, const std::string& text) {
  // LF becomes CR LF, as text mode writes it; a temporary file renamed over the old one.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  const std::string host = platform::HostPath(path);
  // Written in full beside the target first, so a failed write leaves the old file as it was.
  const std::string temp = host + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The close is checked too, because buffered data may reach the disk only then and a full disk
  // would show up here.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), host.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// "m1.v2.scr" gives "m1.v2.cfg", and a name without an extension just gains ".cfg".
std::string Player::StartFileName(const char* scriptFile) {
  std::string name = scriptFile ? scriptFile : "";
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: "maps.old/m1" becomes "maps.old/m1.cfg",
  // not "maps.cfg".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) name.erase(dot);
  return name + ".cfg";
}

// Writes what the player takes into the mission, then clears the last result. Answers false
// without writing when no script file is set, since the start file's name comes from it.
bool Player::WriteMissionConfig() {
  if (!m_hasScriptFile) return false;
  std::string text;
  for (auto& slotPtr : m_slots) {
    PodInventoryList& slot = *slotPtr;
    const int32_t state = slot.GetState();
    // Slots without a pilot, or without a pod of a nonzero model, are left out, so the position of
    // a block here does not tell the slot's index.
    if (state == PodInventoryList::STATE_NONE || state == PodInventoryList::STATE_EMPTY || !slot.GetPilot()) continue;
    if (!slot.GetPod() || slot.GetPod()->GetModel() == 0) continue;
    text += "POD_SLOT_BEGIN\n";
    text += "PILOT=" + PilotRecord(slot.GetPilot()) + "\n";
    text += Format("UNIQUE=%d\n", slot.IsUnique() ? 1 : 0);
    text += Format("MODEL=%d\n", slot.GetPod()->GetModel());
    for (int i = 0; i < slot.Count(); ++i)
      text += Format("%s,%d\n", slot.GetAt(i)->GetEType(), slot.GetAt(i)->IsUnique() ? 1 : 0);
    text += "POD_SLOT_END\n";
  }
  if (m_tankList->Count() > 0) text += Format("TANKS=%d\n", m_tankList->GetAt(0)->GetQuantity());
  text += "RAVEN_BEGIN\n";
  // Entries of kRavenKind are held back and written as a RAVENS line after the block; the other
  // entries are its contents.
  int32_t ravens = 0;
  for (int i = 0; i < m_ravenList->Count(); ++i) {
    const InventoryItem* e = m_ravenList->GetAt(i);
    if (std::strcmp(e->GetEType(), kRavenKind) == 0) ravens = e->GetQuantity();
    else text += Format("%s,%d,%d\n", e->GetEType(), e->GetQuantity(), e->IsUnique() ? 1 : 0);
  }
  text += "RAVEN_END\n";
  if (ravens > 0) text += Format("RAVENS=%d\n", ravens);

  // The result is cleared only after the start file is in place, so a failed write leaves the old
  // result file and end-game values untouched.
  if (!WriteText(GamePathFile(StartFileName(m_scriptFile.c_str()).c_str()), text)) return false;
  // A dead mission must show no result, not the last one.
  DeleteFileA(platform::HostPath(GamePathFile("GamesOut.cfg").c_str()).c_str());
  m_primaryEndGame = -1;
  m_secondaryEndGame = 0;
  return true;
}

namespace {
// Storage lines count copies of the price-list entry, so a stock is written in whole entries,
// rounded up: nothing is lost, and a second save of the loaded game writes the same numbers.
int32_t EntriesFor(int32_t units, const InventoryItem* entry) {
  // With 100 units per entry, 250 units give (250 + 99) / 100 = 3 entries, which load as 300 and
  // save as 3 again. An unknown entry or one without stock counts as 1 per entry; 64 bits keep the
  // sum from overflowing.
  const int64_t per = entry && entry->GetQuantity() > 0 ? entry->GetQuantity() : 1;
  return static_cast<int32_t>((int64_t{units} + per - 1) / per);
}
}  // namespace

// Builds the whole save in an order the reader depends on: the player's pilot before the slots
// that refer to it, and the storage before the Raven, tanks and slots that take from it.
std::string Player::SaveText(const char* description) {
  std::string t;
  const PilotItem* pp = m_playerPilot.get();
  t += Format("FDESCNAME=%s\n", description ? description : "");
  t += "NAME=" + m_name + "\n";
  if (pp) t += "PLAYERPILOT=" + PilotRecord(pp) + "\n";
  if (m_hasEventsFile) t += "EVENTSFILE=" + m_eventsFile + "\n";
  if (m_hasScriptFile) t += "SCRIPTFILE=" + m_scriptFile + "\n";
  t += Format("MISSION=%d\nCLAN=%d\nSET_MONEY=%d\nRANK=%d\n", m_mission, m_clan, m_money, m_rank);
  t += m_canShop ? "CAN_SHOP=YES\n" : "CAN_SHOP=NO\n";
  t += m_canArm == ARM_YES ? "CAN_ARM=YES\n" : m_canArm == ARM_SELF ? "CAN_ARM=SELF\n" : "CAN_ARM=NO\n";

  t += "SET_MARKET_BEGIN\n";
  for (int i = 0; i < m_market->Count(); ++i) {
    const InventoryItem* e = m_market->GetAt(i);
    if (e->GetType() == InventoryItem::PILOT) continue;
    // The count is in whole price-list entries, because AddCopies multiplies it by the entry's
    // stock at loading. Pilots have no such line and follow as full records after the block.
    t += Format("%d,%d,%d\n", e->GetId(), EntriesFor(e->GetQuantity(), m_priceList.GetById(e->GetId())), e->GetPrice());
  }
  t += "SET_MARKET_END\n";
  for (int i = 0; i < m_market->Count(); ++i)
    if (m_market->GetAt(i)->GetType() == InventoryItem::PILOT)
      t += "ADD_PILOT_TO_MARKET=" + PilotRecord(static_cast<const PilotItem*>(m_market->GetAt(i))) + "\n";

  // Everything the Raven and hover-tank lists and the slots take out again at loading goes into
  // the storage first, one line per ID in ID order; unique slot contents are made anew.
  std::vector<int32_t> units(static_cast<size_t>(m_priceList.Count()) + 1, 0);
  // Indexed directly by ID, with element 0 unused. Items whose ID is outside the price list are
  // left out. With 3 units of an ID in storage and 2 in the Raven list, the sum is 5, and loading
  // takes the 2 out again.
  auto count = [&](const InventoryItem* e, int32_t n) {
    if (e->GetId() < 1 || e->GetId() > m_priceList.Count()) return;
    int32_t& sum = units[static_cast<size_t>(e->GetId())];
    sum = quarn::AddSaturated(sum, n);
  };
  for (int i = 0; i < m_storage->Count(); ++i)
    if (m_storage->GetAt(i)->GetType() != InventoryItem::PILOT) count(m_storage->GetAt(i), m_storage->GetAt(i)->GetQuantity());
  for (int i = 0; i < m_ravenList->Count(); ++i) count(m_ravenList->GetAt(i), m_ravenList->GetAt(i)->GetQuantity());
  for (int i = 0; i < m_tankList->Count(); ++i) count(m_tankList->GetAt(i), m_tankList->GetAt(i)->GetQuantity());
  for (auto& slotPtr : m_slots) {
    const PodInventoryList& slot = *slotPtr;
    const int32_t state = slot.GetState();
    if (state == PodInventoryList::STATE_NONE || state == PodInventoryList::STATE_EMPTY) continue;
    // Only what loading will take from the storage is counted. A unique pod or module is left out,
    // as its stock would otherwise grow with each save.
    if (slot.GetPod() && !slot.GetPod()->IsUnique()) count(slot.GetPod(), 1);
    for (int i = 0; i < slot.Count(); ++i)
      if (!slot.GetAt(i)->IsUnique()) count(slot.GetAt(i), slot.GetAt(i)->GetQuantity());
  }
  t += "SET_STORAGE_BEGIN\n";
  for (int32_t id = 1; id <= m_priceList.Count(); ++id) {
    if (units[static_cast<size_t>(id)] <= 0) continue;
    const InventoryItem* entry = m_priceList.GetById(id);
    const int32_t n = EntriesFor(units[static_cast<size_t>(id)], entry);
    // Pods are written by kind string and other items by ID; ItemForField accepts both.
    if (entry->GetType() == InventoryItem::POD) t += Format("%s,%d\n", entry->GetEType(), n);
    else t += Format("%d,%d\n", id, n);
  }
  t += "SET_STORAGE_END\n";
  for (int i = 0; i < m_storage->Count(); ++i)
    if (m_storage->GetAt(i)->GetType() == InventoryItem::PILOT)
      t += "ADD_PILOT_TO_STORAGE=" + PilotRecord(static_cast<const PilotItem*>(m_storage->GetAt(i))) + "\n";

  int32_t ravens = 0;
  t += "RAVEN_BEGIN\n";
  if (m_ravenList->IsFixed()) t += "SET\n";
  for (int i = 0; i < m_ravenList->Count(); ++i) {
    const InventoryItem* e = m_ravenList->GetAt(i);
    if (std::strcmp(e->GetEType(), kRavenKind) == 0) ravens = quarn::AddSaturated(ravens, e->GetQuantity());
    else t += Format("%d,%d\n", e->GetId(), e->GetQuantity());
  }
  t += "RAVEN_END\n";
  t += Format("RAVENS=%d\n", ravens);
  int32_t tanks = 0;
  for (int i = 0; i < m_tankList->Count(); ++i) tanks = quarn::AddSaturated(tanks, m_tankList->GetAt(i)->GetQuantity());
  t += Format("TANKS=%d\n", tanks);
  t += Format("MAX_TANKS=%d\n\n", m_maxTanks);

  // All eight slots get a block, empty ones too, because the reader finds a slot's index by
  // counting blocks.
  for (int s = 0; s < SLOT_COUNT; ++s) {
    const PodInventoryList& slot = *m_slots[s];
    const int32_t state = slot.GetState();
    t += "POD_SLOT_BEGIN\n";
    if (state == PodInventoryList::STATE_NONE || state == PodInventoryList::STATE_EMPTY) {
      t += "EMPTY\nPOD_SLOT_END\n";
      continue;
    }
    t += state == PodInventoryList::STATE_FULL        ? "FULL\n"
         : state == PodInventoryList::STATE_MUST_HAVE ? "MUST_HAVE\n"
                                                      : "LOCKED\n";
    if (const PilotItem* pilot = slot.GetPilot()) {
      // Matched by name and written as a reference, so at loading the slot gets a copy of the
      // pilot from PLAYERPILOT.
      const bool own = pp && std::strcmp(pilot->GetName(), pp->GetName()) == 0;
      t += own ? std::string("PILOT=PLAYER\n") : "PILOT=" + PilotRecord(pilot) + "\n";
    }
    t += Format("UNIQUE=%d\n", slot.IsUnique() ? 1 : 0);
    // Falls back to the model noted in the slot when there is no pod or its model is 0.
    t += Format("MODEL=%d\n", slot.GetPod() && slot.GetPod()->GetModel() ? slot.GetPod()->GetModel() : slot.GetModel());
    // Locked modules go under SET and the others under USER, so the reader, which locks what
    // follows SET, restores each lock.
    for (int pass = 0; pass < 2; ++pass) {
      t += pass == 0 ? "SET\n" : "USER\n";
      for (int i = 0; i < slot.Count(); ++i) {
        const InventoryItem* m = slot.GetAt(i);
        if (m->IsLocked() == (pass == 0)) t += Format("%d,%d\n", m->GetId(), m->IsUnique() ? 1 : 0);
      }
    }
    t += "POD_SLOT_END\n";
  }
  return t;
}

// The name is used as given, without the game path. A failure is logged and answered with false.
bool Player::SavePlayer(const char* fname, const char* description) {
  DV_ASSERT(fname);
  if (!fname) return false;
  if (!WriteText(fname, SaveText(description))) {
    LogDebug(Format("Saving failed. - %s", fname).c_str());
    return false;
  }
  return true;
}

// Numbers start at 0 and gaps are filled: with save0.sav and save2.sav present the answer is
// "save1.sav". Nothing is reserved, so a second call before the file is written gives the same
// name.
std::string Player::FreeSaveName() {
  for (int n = 0;; ++n) {
    const std::string name = Format("save%d.sav", n);
    if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) return name;
  }
}
