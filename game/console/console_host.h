// What the developer console drives outside itself: the game, the renderer, the AI and the
// program's own switches. The console reaches them only through this interface, so a test
// can put a recording host in place of the game.
#pragma once
#include <cstdint>
#include <functional>

#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

// On/off switches that console words flip; each belongs to the part of the game that reads it.
enum class ConsoleSwitch {
  WorldDraw,          // frame loop: draw the world
  ObjectDraw,         // frame loop: draw the objects
  WireFrame,          // frame loop: wire-frame world
  CollisionGridDraw,  // frame loop: collision-grid debug drawing
  AiPointDraw,        // frame loop: AI-point debug drawing
  Texturing,          // renderer: texturing of the world
  Fog,                // renderer: fog
  GlideSwapInterval,  // Glide buffer swap interval (vsync)
  RaytraceDebug,      // AI: ray tracer debug
  ThreatDebug,        // AI: threat debug
  PathFollowDebug,    // AI: path-following debug
  PacketDebug,        // network packet debug
  DebugPanel,         // HUD debug panel
  Slew,               // player input moves the local walker directly
  Smoke,              // smoke effects
  Rain,               // rain
  GlowEdit,           // glow edit mode
};

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  virtual bool IsMultiplayer() = 0;
  // A line of the message panel.
  virtual void ShowMessage(const char* text) = 0;
  // The path editor's console words; true when it took the line.
  virtual bool PathCommand(const char* line) = 0;

  // Flips a switch and returns its new value; false (and nothing flipped) when the switch does
  // not exist in this program.
  virtual bool ToggleSwitch(ConsoleSwitch which, int* newValue) = 0;
  virtual bool SetSwitch(ConsoleSwitch which, int value) = 0;

  // The local walker's position and team; false when there is none.
  virtual bool LocalWalker(Vec3i* position, int32_t* team) = 0;
  // The mission script's handle; -1 when there is none.
  virtual ObjectHandle ScriptHandle() = 0;

  virtual void Airdrop() = 0;                      // objects on a 5 x 5 grid around the walker
  virtual void SetTimeOfDay(int32_t seconds) = 0;
  virtual void WriteProfileReport(const char* fileName) = 0;
  virtual void BuildAllPvs() = 0;
  virtual int32_t PvsPresentCells() = 0;
  virtual void RobotFireControlPass() = 0;
  virtual void BuildAiPoints() = 0;
  virtual void LoadAiPoints() = 0;
  virtual void MakeAiPaths() = 0;
  virtual void AddToInventory(int32_t kind, int32_t team, int32_t count) = 0;
  virtual void WriteInventoryFile() = 0;
  virtual int32_t CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t team) = 0;
  virtual void RandomizeRobotLoadouts() = 0;
  virtual void DestroyPlayerTarget() = 0;
  virtual void ReloadTextures() = 0;
  virtual void RecreateHud() = 0;
  virtual void StartDeathSequence() = 0;
  virtual void SetLocalWalkerModel(int32_t modelKind) = 0;
  virtual void SpawnEjectSeat(int32_t x, int32_t y, int32_t z) = 0;
  virtual void PrintTextureReport() = 0;
  // The module kinds in the local walker's ten bays (0 for an empty or flagged bay); false
  // when there is no local walker.
  virtual bool LocalWalkerBays(int32_t kinds[10]) = 0;
  // Asks for a delivery of one module to the local walker; true when the request was taken.
  virtual bool RequestDelivery(int32_t kind) = 0;
  // Calls visit with the flags word of every polygon of the world mesh's first model.
  virtual void ForEachWorldPolygon(const std::function<void(uint32_t& flags)>& visit) = 0;
};

// The host the console uses: the mission program's own (GameConsoleHost) unless another is
// set. With none, only game values and preferences are taken.
ConsoleHost* TheConsoleHost();
// Returns the host it replaces.
ConsoleHost* SetConsoleHost(ConsoleHost* host);
