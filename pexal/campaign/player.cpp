/*
 * Holds the state of a campaign: clan, mission, money, the item lists and the pod slots. Changing
 * the clan or mission swaps the mission library logged for that pair. MoveOnToMission carries
 * money, storage and salvage past a reset and a new script, while KeepLaunchState and
 * RestoreLaunchState copy the state to a second Player and back. Lists and slots exist from the
 * constructor on and are replaced as whole objects, so a pointer to one must not be kept across a
 * reset or a restore.
 */
#include "pexal/campaign/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "pexal/campaign/pilot_names.h"
#include "common/saturate.h"
#include "pexal/campaign/pod.h"
#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {
// The clan words of the library and inventory file names, by clan number.
constexpr const char* kClanWords[] = {"terall", "knight", "disc", "liber"};
constexpr const char* kDebugFile = "PlayerDbg.txt";
constexpr const char* kModulesFile = "Modules.dat";
constexpr size_t kDescKeyLength = 10;  // "FDESCNAME="
}  // namespace

const char* Player::ClanWord(int32_t clan) { return (clan >= 0 && clan < 4) ? kClanWords[clan] : nullptr; }

// Built at the first call; later calls answer the same object.
Player& ThePlayer() {
  static Player player;
  return player;
}

Player::Player()
    : m_ravenList(std::make_unique<RavenList>()),
      m_tankList(std::make_unique<HoverTankList>()),
      m_market(std::make_unique<ModuleList>()),
      m_storage(std::make_unique<ModuleList>()),
      m_salvage(std::make_unique<ModuleList>()) {
  for (auto& slot : m_slots) slot = std::make_unique<PodInventoryList>();
}

Player::~Player() {
  if (m_libHandle != -1 && !QPKAPI::UnlogLib(m_libHandle)) DebugPrintf("UnlogLib failed!\n");
}

PodInventoryList& Player::Slot(int i) {
  DV_ASSERT(i >= 0 && i < SLOT_COUNT);
  return *m_slots[i];
}

Pod* Player::GetSlotPod(int i) { return Slot(i).GetPod(); }
void Player::SetSlotPod(int i, Pod* pod) { Slot(i).SetPod(pod); }

void Player::SetClan(int32_t clan) {
  m_clan = clan;
  LogMissionLibrary();
}

// Without a clan the mission is only stored; SetClan then logs the library for both.
void Player::SetMission(int32_t mission) {
  m_mission = mission;
  if (m_clan != CLAN_NONE) LogMissionLibrary();
}

// Clan 1 and mission 3 give "knight3.qpk". The old library is unlogged first, and m_libHandle is
// -1 while none is logged. The pair is noted before LogLib is tried, so a library that failed is
// not tried again until the clan or mission changes.
void Player::LogMissionLibrary() {
  if (m_loggedClan == m_clan && m_loggedMission == m_mission) return;
  if (m_libHandle != -1) {
    if (!QPKAPI::UnlogLib(m_libHandle)) DebugPrintf("UnlogLib failed! (%d)\n", QPKAPI::GetError());
    m_libHandle = -1;
  }
  const char* word = ClanWord(m_clan);
  const std::string name = std::string(word ? word : "") + std::to_string(m_mission) + ".qpk";
  m_loggedClan = m_clan;
  m_loggedMission = m_mission;
  const int handle = QPKAPI::LogLib(name.c_str());
  m_libHandle = handle < 0 ? -1 : handle;
  DebugPrintf("Logging Mission Library: '%s'\n", name.c_str());
}

void Player::LoadClanInventory() {
  const char* word = ClanWord(m_clan);
  DV_ASSERT(word != NULL);
  if (!word) return;
  const std::string name = std::string(word) + std::to_string(m_mission) + ".inv";
  LoadScript(name.c_str());
}

// Money, market, storage and salvage stay as they are; MoveOnToMission sets the money and swaps
// storage and salvage itself.
void Player::Reset() {
  m_playerPilot.reset(ReadPilotRecord("Player,0,55,55,55,55,55,55,55,0"));
  m_rank = 1;
  for (auto& slot : m_slots) slot = std::make_unique<PodInventoryList>();
  m_ravenList = std::make_unique<RavenList>();
  m_tankList = std::make_unique<HoverTankList>();
  m_wonMission = -1;
}

bool Player::HoldsMission(int32_t n) const {
  if (m_mission != n || !m_hasScriptFile || m_wonMission >= 0) return false;
  for (const auto& slot : m_slots)
    if (slot->GetPod()) return true;
  return false;
}

void Player::MoveOnToMission(int32_t n, const char* inventoryFile) {
  const int32_t money = m_money;
  // The old lists wait in locals while the script fills empty ones.
  std::unique_ptr<ModuleList> storage = std::move(m_storage);
  std::unique_ptr<ModuleList> salvage = std::move(m_salvage);
  m_storage = std::make_unique<ModuleList>();
  m_salvage = std::make_unique<ModuleList>();
  Reset();
  SetMission(n);
  m_money = 0;
  LoadScript(inventoryFile);
  // The script counts from 0 and the carried sum goes on top, held at the limit instead of
  // overflowing: 200 from the script and 500 carried give 700.
  m_money = quarn::AddSaturated(m_money, money);
  for (int i = 0; i < storage->Count(); ++i) m_storage->Add(storage->GetAt(i));
  // The carried salvage replaces whatever the script put there, while the storage was merged entry
  // by entry.
  m_salvage = std::move(salvage);
}

namespace {
// Every entry of the list, cloned into the other list.
void CloneInto(const ModuleList& from, ModuleList& into) {
  for (int i = 0; i < from.Count(); ++i) {
    // Add empties an item that merges into an entry, so it gets a temporary copy and the source
    // list keeps its stock.
    std::unique_ptr<InventoryItem> copy(InventoryItem::Clone(from.GetAt(i)));
    into.Add(copy.get());
  }
}
}  // namespace

// The other Player must not be this one: each list is replaced by an empty one before it is filled
// from there. The launch state, price list and name bag are not copied.
void Player::CopyStateFrom(const Player& other) {
  m_primaryEndGame = other.m_primaryEndGame;
  m_secondaryEndGame = other.m_secondaryEndGame;
  m_scriptFile = other.m_scriptFile;
  m_hasScriptFile = other.m_hasScriptFile;
  m_eventsFile = other.m_eventsFile;
  m_hasEventsFile = other.m_hasEventsFile;
  m_name = other.m_name;
  m_rank = other.m_rank;
  m_money = other.m_money;
  m_canShop = other.m_canShop;
  m_canArm = other.m_canArm;
  m_ravens = other.m_ravens;
  m_tanks = other.m_tanks;
  m_maxTanks = other.m_maxTanks;
  m_inventoryReplaced = other.m_inventoryReplaced;
  m_wonMission = other.m_wonMission;
  m_ravenList = std::make_unique<RavenList>();
  m_ravenList->SetFixed(other.m_ravenList->IsFixed());
  CloneInto(*other.m_ravenList, *m_ravenList);
  m_tankList = std::make_unique<HoverTankList>();
  CloneInto(*other.m_tankList, *m_tankList);
  m_market = std::make_unique<ModuleList>();
  CloneInto(*other.m_market, *m_market);
  m_storage = std::make_unique<ModuleList>();
  CloneInto(*other.m_storage, *m_storage);
  m_salvage = std::make_unique<ModuleList>();
  CloneInto(*other.m_salvage, *m_salvage);
  for (int i = 0; i < SLOT_COUNT; ++i) {
    const PodInventoryList& from = *other.m_slots[i];
    auto slot = std::make_unique<PodInventoryList>();
    slot->SetState(from.GetState());
    slot->SetModel(from.GetModel());
    slot->SetFixed(from.IsFixed());
    slot->SetUnique(from.IsUnique());
    CloneInto(from, *slot);
    if (from.GetPilot()) slot->SetPilot(static_cast<PilotItem*>(InventoryItem::Clone(from.GetPilot())));
    if (from.GetPod()) slot->SetPod(static_cast<Pod*>(InventoryItem::Clone(from.GetPod())));
    if (from.IsPilotLocked()) slot->LockPilot();
    if (from.IsPodLocked()) slot->LockPod();
    m_slots[i] = std::move(slot);
  }
  m_playerPilot.reset(other.m_playerPilot ? static_cast<PilotItem*>(InventoryItem::Clone(other.m_playerPilot.get()))
                                          : nullptr);
  // Equal values are skipped, so a restore within the same clan and mission leaves the logged
  // library alone.
  if (m_clan != other.m_clan) SetClan(other.m_clan);
  if (m_mission != other.m_mission) SetMission(other.m_mission);
}

void Player::KeepLaunchState() {
  m_launchState = std::make_unique<Player>();
  // With both values already equal, CopyStateFrom calls neither SetClan nor SetMission.
  m_launchState->m_clan = m_clan;  // the copy logs no library of its own
  m_launchState->m_mission = m_mission;
  m_launchState->CopyStateFrom(*this);
}

bool Player::RestoreLaunchState() {
  if (!m_launchState) return false;
  // The kept state is only read, so it can be restored more than once.
  CopyStateFrom(*m_launchState);
  return true;
}

void Player::MoveSalvageToStorage() {
  // Add may empty a salvage entry but does not remove it, so the index stays valid. Clear then
  // deletes what is left.
  for (int i = 0; i < m_salvage->Count(); ++i) m_storage->Add(m_salvage->GetAt(i));
  m_salvage->Clear();
}

void Player::LoadPriceList() {
  // Another Parse would feed every row into the filled list again, so a successful load is
  // remembered.
  if (m_priceListLoaded) return;
  // A table that cannot be read yet is tried again at the next load.
  m_priceListLoaded = m_priceList.Load(kModulesFile);
}

void Player::ListSavedGames() {
  m_savedNames.clear();
  m_savedDescriptions.clear();
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA("*.sav", &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string file = data.cFileName;
    std::string description = file;
    int size = 0;
    if (char* text = static_cast<char*>(QPKAPI::FLOAD(("./" + file).c_str(), &size))) {
      // The first line after its key, up to CR or LF within the file.
      const size_t length = static_cast<size_t>(size);
      size_t end = 0;
      while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
      // The key is cut off by its length: "FDESCNAME=Camp 1" ends at 16 and leaves the six
      // characters "Camp 1". A first line under ten characters gives an empty description; a file
      // that cannot be loaded keeps its file name as description.
      if (end >= kDescKeyLength) description.assign(text + kDescKeyLength, end - kDescKeyLength);
      else description.clear();
      std::free(text);
    }
    // Both vectors grow together, so one index finds a file and its description.
    m_savedNames.push_back(file);
    m_savedDescriptions.push_back(description);
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Opens and closes the file for each line, so the line is written out at once. If the file cannot
// be opened, the line is dropped.
void Player::LogDebug(const char* text) {
  FILE* f = platform::HostFopen(GamePathFile(kDebugFile).c_str(), "a");
  if (!f) return;
  std::fprintf(f, "%s\n", text ? text : "");
  std::fclose(f);
}

std::string Player::MakePilotName() {
  const PodInventoryList* slots[SLOT_COUNT];
  for (int i = 0; i < SLOT_COUNT; ++i) slots[i] = m_slots[i].get();
  std::string reason;
  // The :: picks the free function, which the member of the same name hides. The raw slot pointers
  // need to last only for this call.
  std::string name = ::MakePilotName(
      m_nameBag, [&](const std::string& n) { return IsPilotNameTaken(n, *m_market, *m_storage, slots); }, &reason);
  if (name.empty()) LogDebug(reason.c_str());
  return name;
}

std::string Player::GamePathFile(const char* name) const {
  if (m_gamePath.empty()) return name;
  std::string path = m_gamePath;
  // The game paths "data" and "data/" both give "data/PlayerDbg.txt"; without a game path the bare
  // name is used.
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}
