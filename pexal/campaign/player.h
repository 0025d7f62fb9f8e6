// The campaign state: the player's name, pilot, clan, mission, money and rights, the item
// lists and the eight pod slots. One global object (ThePlayer) that every campaign screen reads
// and changes. It keeps the archive of the current clan and mission logged so that mission
// files open by name. Its script reader and writers live in player_script.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pexal/campaign/module_list.h"
#include "pexal/campaign/module_price_list.h"
#include "pexal/campaign/name_bag.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/pod_inventory_list.h"

class Pod;

class Player {
 public:
  enum : int32_t { SLOT_COUNT = 8, NAME_BAG_SIZE = 100 };
  enum : int32_t { CLAN_NONE = -1, CLAN_TERALL = 0, CLAN_KNIGHT = 1, CLAN_DISC = 2, CLAN_LIBER = 3 };
  enum : int32_t { ARM_NO = 0, ARM_SELF = 1, ARM_YES = 2 };
  // Reader states.
  enum : int { ST_KEYS = 0, ST_MARKET = 1, ST_STORAGE_SET = 2, ST_STORAGE_ADD = 4, ST_POD_SLOT = 5,
               ST_RAVEN = 6, ST_SALVAGE = 7 };
  // Tries and pause of the wait for a complete result file.
  enum : int { RESULT_TRIES = 10, RESULT_RETRY_MS = 2000 };

  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void SetClan(int32_t clan);
  void SetMission(int32_t mission);
  int32_t GetClan() const { return m_clan; }
  // The clan's word in mission library and inventory names ("terall" ...), null for no clan.
  static const char* ClanWord(int32_t clan);
  int32_t GetMission() const { return m_mission; }
  int32_t GetMoney() const { return m_money; }
  void SetMoney(int32_t money) { m_money = money; }
  int32_t GetRank() const { return m_rank; }
  void SetRank(int32_t rank) { m_rank = rank; }
  const char* GetName() const { return m_name.c_str(); }
  void SetName(const char* name) { m_name = name ? name : ""; }
  // Null until the script named them.
  const char* GetScriptFile() const { return m_hasScriptFile ? m_scriptFile.c_str() : nullptr; }
  const char* GetEventsFile() const { return m_hasEventsFile ? m_eventsFile.c_str() : nullptr; }
  bool CanShop() const { return m_canShop; }
  int32_t CanArm() const { return m_canArm; }
  int32_t GetPrimaryEndGame() const { return m_primaryEndGame; }
  uint32_t GetSecondaryEndGame() const { return m_secondaryEndGame; }
  int32_t GetRavens() const { return m_ravens; }
  int32_t GetTanks() const { return m_tanks; }
  int32_t GetMaxTanks() const { return m_maxTanks; }
  bool InventoryReplaced() const { return m_inventoryReplaced; }
  int GetLibraryHandle() const { return m_libHandle; }

  PilotItem* GetPlayerPilot() const { return m_playerPilot.get(); }
  // The player takes the pilot (a former one is deleted).
  void SetPlayerPilot(PilotItem* pilot) { m_playerPilot.reset(pilot); }

  ModuleList& Market() { return *m_market; }
  ModuleList& Storage() { return *m_storage; }
  ModuleList& Salvage() { return *m_salvage; }
  RavenList& Ravens() { return *m_ravenList; }
  HoverTankList& HoverTanks() { return *m_tankList; }
  ModulePriceList& PriceList() { return m_priceList; }
  // Slot 0..7; asserted.
  PodInventoryList& Slot(int i);
  Pod* GetSlotPod(int i);
  // The slot takes the walker (a former one is deleted); null empties it.
  void SetSlotPod(int i, Pod* pod);

  void LoadClanInventory();
  void Reset();
  // Whether the campaign state is that of mission n, ready to be played: loaded for it, not yet
  // won (a won mission's walkers came home as salvage) and with a walker in a slot.
  bool HoldsMission(int32_t n) const;
  // The mission the last result reported a victory of; -1 when none.
  int32_t GetWonMission() const { return m_wonMission; }
  // After a victory: mission n from its inventory script, keeping the money, storage and salvage
  // earned so far and adding what the script gives.
  void MoveOnToMission(int32_t n, const char* inventoryFile);
  // The state at a mission's launch (walkers, pilots, modules, money, lists), which a replay puts
  // back; restoring answers false when no launch was kept.
  void KeepLaunchState();
  bool RestoreLaunchState();
  void MoveSalvageToStorage();
  void LoadPriceList();
  // The "*.sav" files of the current directory and their descriptions, aligned: an unreadable
  // save is described by its file name.
  void ListSavedGames();
  const std::vector<std::string>& SavedGameNames() const { return m_savedNames; }
  const std::vector<std::string>& SavedGameDescriptions() const { return m_savedDescriptions; }
  // Appends the text and a newline to the debug file "PlayerDbg.txt".
  void LogDebug(const char* text);
  // A new pilot name no visible pilot has; empty (logged) when none can be made.
  std::string MakePilotName();

  // The directory that files written during a run go to (the mission program's working
  // directory); empty means the current directory.
  void SetGamePath(const char* path) { m_gamePath = path ? path : ""; }
  // The name joined to the game path.
  std::string GamePathFile(const char* name) const;

  // Script reader and writers (player_script.cpp).
  bool LoadScript(const char* fname);
  int ParsePlayerScript(const char* line, int state);
  bool SavePlayer(const char* fname, const char* description = nullptr);
  bool WriteMissionConfig();
  // The start file's name for a script name: extension cut at the last dot, then ".cfg".
  static std::string StartFileName(const char* scriptFile);
  // "save%d.sav", the lowest number no file in the current directory has.
  static std::string FreeSaveName();

 private:
  void LogMissionLibrary();
  // Copies the other player's campaign state: lists, slots, pilot, money and settings (not the
  // logged library, price list, name bag or game path).
  void CopyStateFrom(const Player& other);
  void ClearInventory();
  void BuildDefaultStorage();
  void CompleteSlots();
  // Script helpers.
  int HandleBlockLine(const char* line, int state);
  void HandlePodSlotLine(const char* line);
  InventoryItem* ItemForField(const char* field);
  PilotItem* ReadPilotRecord(const char* text);
  PilotItem* NewRandomPilot();
  void AddCopies(ModuleList& list, const InventoryItem* entry, int32_t count);
  int32_t TakeVehicles(const char* etype, int32_t count, ModuleList& into);
  Pod* TakeOrMakePod(int32_t model, bool makeLocked);
  bool WriteText(const std::string& path, const std::string& text);
  std::string SaveText(const char* description);

  ModulePriceList m_priceList;
  std::vector<std::string> m_savedNames;
  std::vector<std::string> m_savedDescriptions;
  NameBag m_nameBag{NAME_BAG_SIZE};
  int32_t m_primaryEndGame = -1;
  uint32_t m_secondaryEndGame = 0;
  std::string m_scriptFile;
  bool m_hasScriptFile = false;
  std::string m_eventsFile;
  bool m_hasEventsFile = false;
  std::string m_name;
  int32_t m_clan = CLAN_NONE;
  int32_t m_rank = 0;
  int32_t m_money = 0;
  int32_t m_mission = 1;
  bool m_canShop = false;
  int32_t m_canArm = ARM_NO;
  int32_t m_loggedClan = -1;
  int32_t m_loggedMission = -1;
  int m_libHandle = -1;
  int32_t m_ravens = 0;
  int32_t m_tanks = 0;
  int32_t m_maxTanks = 0;
  bool m_priceListLoaded = false;
  bool m_inventoryReplaced = false;
  std::unique_ptr<RavenList> m_ravenList;
  std::unique_ptr<HoverTankList> m_tankList;
  std::unique_ptr<ModuleList> m_market;
  std::unique_ptr<ModuleList> m_storage;
  std::unique_ptr<ModuleList> m_salvage;
  std::unique_ptr<PodInventoryList> m_slots[SLOT_COUNT];
  std::unique_ptr<PilotItem> m_playerPilot;
  std::string m_gamePath;
  int m_podIndex = -1;
  int32_t m_wonMission = -1;
  std::unique_ptr<Player> m_launchState;
};

// The one player of the front end.
Player& ThePlayer();
