// A console host that records every call as a short text and keeps its switches in a map.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/console/console_host.h"

// A test sets the public fields to choose what the game answers, runs a command and compares calls
// with the expected list, order included. Plain queries such as IsMultiplayer, LocalWalker and
// PvsPresentCells add no entry, so an empty list means that no action was asked for.
class RecordingConsoleHost : public ConsoleHost {
 public:
  std::vector<std::string> calls;
  // A switch not yet in the map counts as 0, so its first toggle gives 1. A test that needs it on
  // at the start stores 1 beforehand.
  std::map<ConsoleSwitch, int> switches;
  bool multiplayer = false;
  bool hasWalker = true;
  Vec3i walker{100, -200, 300};
  int32_t team = 2;
  // A test that sends messages to the script stores an allocated handle here.
  ObjectHandle script = -1;
  int32_t pvsCells = 17;
  bool pathTakes = false;
  int32_t bays[10] = {};
  // Kinds for which RequestDelivery answers false.
  std::vector<int32_t> refusedDeliveries;
  // Flag words that a visitor may change in place; the test reads the result here.
  std::vector<uint32_t> polygons;

  void Note(const std::string& s) { calls.push_back(s); }

  bool IsMultiplayer() override { return multiplayer; }
  void ShowMessage(const char* text) override { Note(std::string("show ") + text); }
  bool PathCommand(const char* line) override {
    // Noted only when the line is taken, otherwise every console word would leave a path entry
    // too.
    if (pathTakes) Note(std::string("path ") + line);
    return pathTakes;
  }
  bool ToggleSwitch(ConsoleSwitch which, int* newValue) override {
    // A reference into the map, so the flip is kept for the next toggle.
    int& v = switches[which];
    v = !v;
    *newValue = v;
    Note("toggle " + Name(which) + " " + std::to_string(v));
    return true;
  }
  bool SetSwitch(ConsoleSwitch which, int value) override {
    switches[which] = value;
    Note("set " + Name(which) + " " + std::to_string(value));
    return true;
  }
  bool LocalWalker(Vec3i* position, int32_t* t) override {
    // Without a walker the outputs stay untouched and the caller has to go by the result.
    if (!hasWalker) return false;
    *position = walker;
    *t = team;
    return true;
  }
  ObjectHandle ScriptHandle() override { return script; }
  void Airdrop() override { Note("airdrop"); }
  void SetTimeOfDay(int32_t seconds) override { Note("time " + std::to_string(seconds)); }
  void WriteProfileReport(const char* name) override { Note(std::string("profile ") + name); }
  void BuildAllPvs() override { Note("pvs build"); }
  int32_t PvsPresentCells() override { return pvsCells; }
  void RobotFireControlPass() override { Note("fire control"); }
  void BuildAiPoints() override { Note("build ai points"); }
  void LoadAiPoints() override { Note("load ai points"); }
  void MakeAiPaths() override { Note("make paths"); }
  void AddToInventory(int32_t kind, int32_t t, int32_t count) override {
    Note("inventory " + std::to_string(kind) + " " + std::to_string(t) + " " + std::to_string(count));
  }
  void WriteInventoryFile() override { Note("write inv"); }
  int32_t CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t t) override {
    Note("create " + std::to_string(kind) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
         std::to_string(z) + " team " + std::to_string(t));
    return 1000;
  }
  void RandomizeRobotLoadouts() override { Note("loadouts"); }
  void DestroyPlayerTarget() override { Note("destroy target"); }
  void ReloadTextures() override { Note("reload textures"); }
  void RecreateHud() override { Note("recreate hud"); }
  void StartDeathSequence() override { Note("death sequence"); }
  void SetLocalWalkerModel(int32_t kind) override { Note("model " + std::to_string(kind)); }
  void SpawnEjectSeat(int32_t x, int32_t y, int32_t z) override {
    Note("eject " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
  }
  void PrintTextureReport() override { Note("texture report"); }
  bool LocalWalkerBays(int32_t kinds[10]) override {
    if (!hasWalker) return false;
    for (int i = 0; i < 10; ++i) kinds[i] = bays[i];
    return true;
  }
  bool RequestDelivery(int32_t kind) override {
    // Noted before the refusal is looked up, so a refused kind still appears in calls.
    Note("deliver " + std::to_string(kind));
    for (int32_t k : refusedDeliveries)
      if (k == kind) return false;
    return true;
  }
  void ForEachWorldPolygon(const std::function<void(uint32_t&)>& visit) override {
    // Visited by reference, so what the visitor writes stays in the list.
    for (uint32_t& f : polygons) visit(f);
  }

  static std::string Name(ConsoleSwitch s) {
    // Indexed by the enum value without a range check: the names must follow the order of
    // ConsoleSwitch, and a new switch needs its name at the matching place.
    static const char* names[] = {"world", "objects", "wire", "grid", "aipoints", "texturing",
                                  "fog", "swap", "raytrace", "threat", "pathfollow", "packet",
                                  "debugpanel", "slew", "smoke", "rain", "glowedit"};
    return names[static_cast<int>(s)];
  }
};
