// The console host of the mission program: each call goes to the part of the game that owns
// the feature, and each switch is bound to the variable its owner reads (BindSwitch rebinds
// one; an unbound switch cannot be toggled).
#pragma once
#include "game/console/console_host.h"

class GameConsoleHost : public ConsoleHost {
 public:
  GameConsoleHost();

  void BindSwitch(ConsoleSwitch which, int* variable);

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
};

// The host the console starts with.
GameConsoleHost& TheGameConsoleHost();
