// The console host of the mission program: each call goes to the part of the game that owns
// the feature. Switches that live in the program itself (the frame loop's drawing switches)
// are bound by the program with BindSwitch; an unbound switch cannot be toggled.
#pragma once
#include <string>

#include "game/console/console_host.h"

class SeamConsoleHost : public ConsoleHost {
 public:
  SeamConsoleHost();

  void BindSwitch(ConsoleSwitch which, int* variable);
  // The map's base name (AI points) and the script library's name (inventory file).
  void SetNames(const char* mapBase, const char* scriptLibrary);

  bool IsMultiplayer() override;
  void ShowMessage(const char* text) override;
  bool PathCommand(const char* line) override;
  bool ToggleSwitch(ConsoleSwitch which, int* newValue) override;
  bool SetSwitch(ConsoleSwitch which, int value) override;
  bool LocalWalker(Vec3i* position, int32_t* team) override;
  ObjectHandle ScriptHandle() override;
  void Airdrop() override;
  void SetTimeOfDay(int32_t seconds) override;
  void WriteProfileReport(const char* fileName) override;
  void BuildAllPvs() override;
  int32_t PvsPresentCells() override;
  void RobotFireControlPass() override;
  void BuildAiPoints() override;
  void LoadAiPoints() override;
  void MakeAiPaths() override;
  void AddToInventory(int32_t kind, int32_t team, int32_t count) override;
  void WriteInventoryFile() override;
  int32_t CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t team) override;
  void RandomizeRobotLoadouts() override;
  void DestroyPlayerTarget() override;
  void ReloadTextures() override;
  void RecreateHud() override;
  void StartDeathSequence() override;
  void SetLocalWalkerModel(int32_t modelKind) override;
  void SpawnEjectSeat(int32_t x, int32_t y, int32_t z) override;
  void PrintTextureReport() override;
  bool LocalWalkerBays(int32_t kinds[10]) override;
  bool RequestDelivery(int32_t kind) override;
  void ForEachWorldPolygon(const std::function<void(uint32_t& flags)>& visit) override;

 private:
  int* switches_[17] = {};
  std::string mapBase_;
  std::string scriptLibrary_;
};

// The host the console starts with.
SeamConsoleHost& TheSeamConsoleHost();
