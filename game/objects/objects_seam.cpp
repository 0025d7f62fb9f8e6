// The world objects, camera and player control are not built yet: nothing is created, moved or drawn.
#include "game/objects/objects_seam.h"

void CreateTimedEventList() {}
void FreeTimedEventList() {}
void RunTimedEvents() {}
void UpdateVisEntries() {}
void DrawAllPods() {}
void TickAllPods() {}
void InitRobotManager() {}
void SetPlayerId(int) {}
void SendOwnState() {}
void CreateInventory() {}
// The name is not looked at, so a null or missing file makes no difference.
void ReadInventoryStartFile(const char*) {}
void CreateTransportList() {}
void FreeTransportList() {}
void BuildStructureManager() {}
void DrawStructures() {}
void PlayerInputStep() {}
void PlaceCamera() {}
void BindFollowCamera() {}
void LayoutHud(int, int) {}
void PlaceMapMarkers() {}
void CreateElevator() {}
void SetUpEnvironment() {}
void SetSkyDrawMode(int) {}
// False tells the caller that no burst is running.
bool ScreenBurstStep() { return false; }
void ScreenBurstDraw() {}
void DebugKeyCommand(int) {}
void WriteProfileReport(const char*) {}
// False means the dome does not cover the view.
bool SkyDomeOn() { return false; }
// Stays 0 whatever mode was passed to SetSkyDrawMode.
int SkyDrawMode() { return 0; }
