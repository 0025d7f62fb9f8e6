#include "pexal/campaign/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "pexal/campaign/pilot_names.h"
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

void Player::SetMission(int32_t mission) {
  m_mission = mission;
  if (m_clan != CLAN_NONE) LogMissionLibrary();
}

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

void Player::Reset() {
  m_playerPilot.reset(ReadPilotRecord("Player,0,55,55,55,55,55,55,55,0"));
  m_rank = 1;
  for (auto& slot : m_slots) slot = std::make_unique<PodInventoryList>();
  m_ravenList = std::make_unique<RavenList>();
  m_tankList = std::make_unique<HoverTankList>();
}

void Player::MoveSalvageToStorage() {
  for (int i = 0; i < m_salvage->Count(); ++i) m_storage->Add(m_salvage->GetAt(i));
  m_salvage->Clear();
}

void Player::LoadPriceList() {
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
      if (end >= kDescKeyLength) description.assign(text + kDescKeyLength, end - kDescKeyLength);
      else description.clear();
      std::free(text);
    }
    m_savedNames.push_back(file);
    m_savedDescriptions.push_back(description);
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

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
  std::string name = ::MakePilotName(
      m_nameBag, [&](const std::string& n) { return IsPilotNameTaken(n, *m_market, *m_storage, slots); }, &reason);
  if (name.empty()) LogDebug(reason.c_str());
  return name;
}

std::string Player::GamePathFile(const char* name) const {
  if (m_gamePath.empty()) return name;
  std::string path = m_gamePath;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}
