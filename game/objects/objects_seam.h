// The world-object side of the game as start-up, the frame loop and shutdown call it: handles
// and ids, timed events, pools, collision grid, walkers, robots, inventory, transports,
// structures, camera and player input, and the vector-maths tables.
#pragma once

// Pools of world objects and the collision grid.
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"

// Handles and ids.
void CreateHandleTable();
void FreeHandleTable();
void CreateIdMap();
void FreeIdMap();
// Timed events.
void CreateTimedEventList();
void FreeTimedEventList();
void RunTimedEvents();
// Tables and visibility entries.
void InitSinCosTables();
void CreateVisList(int entries);
void UpdateVisEntries();
void SetMeshLoadScale(float scale);
// Walkers, robots and the local player.
void DrawAllPods();
void TickAllPods();
void InitRobotManager();
void SetPlayerId(int playerId);
void SendOwnState();
// Inventory, transport requests and destructible structures.
void CreateInventory();
void ReadInventoryStartFile(const char* name);
void CreateTransportList();
void FreeTransportList();
void BuildStructureManager();
void DrawStructures();
// Camera, player input and map extras.
void PlayerInputStep();
void PlaceCamera();
void BindFollowCamera();
void LayoutHud(int width, int height);
void PlaceMapMarkers();
void CreateElevator();
void SetUpEnvironment();
void SetSkyDrawMode(int mode);
// Screen burst: one step; true while it runs.
bool ScreenBurstStep();
void ScreenBurstDraw();
void DebugKeyCommand(int key);
// Messages in the message panel and the cycle profiler's report.
void DisplayMessage(const char* text);
void WriteProfileReport(const char* fileName);
// True while the sky dome is drawn (it covers the whole view).
bool SkyDomeOn();
// The sky dome's draw mode for the map.
int SkyDrawMode();
