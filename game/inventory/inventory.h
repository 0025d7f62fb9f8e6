// The mission's inventory: item counts per (kind, team, subtype), the mission start file the
// front end hands over, the result file it reads back and the inventory files for authoring
// player scripts.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "game/object/object_message.h"

class GameObject;
class PodObject;

struct InventoryEntry {
  int32_t quantity = 0;
  int32_t flag = 0;
};

class Inventory {
 public:
  Inventory();
  ~Inventory();
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  static uint32_t Key(int32_t kind, int32_t team, int32_t subtype);
  int32_t AddItem(int32_t kind, int32_t team, int32_t quantity, int32_t subtype, int32_t flag);
  InventoryEntry* Find(int32_t kind, int32_t team, int32_t subtype);
  void Remove(int32_t kind, int32_t team, int32_t quantity, int32_t subtype);
  // Reads name + ".CFG"; a missing file reads as empty.
  bool ReadStartFile(const char* name);
  // Deletes name + ".CFG" and writes "GamesOut.cfg" (CR LF). False when it could not be written.
  bool WriteResults(const char* name);
  // Writes arg + ".inv"; false (nothing written) for a bad name.
  bool WriteInvFile(const char* arg);
  intptr_t HandleMessage(const ObjectMessage& message);

  // The start-file reader's line step (also used by the fuzz target).
  void ReadStartLine(char* line);
  std::string* invText() const { return invText_; }

  uint8_t firstLine = 1;
  ObjectHandle handle = -1;
  std::map<uint32_t, InventoryEntry> entries;
  uint8_t resultsMode = 0;
  // The result file is written once a mission: the salvage census adds to the entries, so a
  // second write (the game's end, then the program's) would count everything twice.
  bool resultsWritten = false;
  PodObject* current = nullptr;
  int readState = 0;
  int32_t transports = 0;
  int32_t tanks = 0;

 private:
  void Salvage(GameObject* object);
  void Census(GameObject* object);
  std::string* out_ = nullptr;      // the file text being written
  std::string* invText_ = nullptr;  // the same, while the walkers write their pod-slot blocks
};

Inventory* TheInventory();
// The text of the inventory file being written, null outside WriteInvFile.
std::string* InvFileBeingWritten();
void CreateInventory();
void FreeInventory();
void AddInvFileLine(const char* text);
void AddModuleLineByName(const char* text);
void ClearInvFileLines();
// The console's calls.
void InventoryAddItems(int32_t kind, int32_t team, int32_t count);
void WriteInvFile(const char* name);
void ReadInventoryStartFile(const char* name);
void WriteMissionResults(const char* name);
// The mission script's end-game values written to the result file, when a script runs.
extern bool HaveScriptEndGame;
extern int32_t ScriptPrimaryEndGame;
extern uint32_t ScriptSecondaryEndGame;
