// The HUD is not built yet: nothing is loaded or drawn, and no key is taken.
#include "game/hud/hud_seam.h"

void LoadHudFonts() {}
void ReleaseHudFonts() {}
void RadarHudInit(int) {}
void StatusHudInit(int) {}
void ModsHudInit(int) {}
void ReticuleHudInit(int) {}
void MPlannerHudInit(int) {}
void MessageHudInit(int) {}
void TargetHudInit(int) {}
void DbgHudInit(int) {}
void PowerHudInit(int, int) {}
void ReleaseHudPanels() {}
void BeginHud2D() {}
void EndHud2D() {}
void DbgHudDraw() {}
void MessageHudDraw() {}
void TargetHudDraw() {}
bool RadarHudDraw() { return false; }
void ModsHudDraw() {}
void ReticuleHudDraw() {}
void StatusHudDraw() {}
void MPlannerHudDraw() {}
void PowerHudDraw(int) {}
void MPlannerHudResetView() {}
void MessageHudSetLine(int, const char*) {}
void TargetMarkerCreate() {}
void TargetMarkerTick() {}
void TargetMarkerUpdate() {}
void TargetMarkerDraw() {}
void DrawScreenMarkers() {}
void DrawHudIcons() {}
void CommandMenuBuildCommands() {}
bool CommandMenuInModulePage() { return false; }
int CommandMenuHandleKey(int key) { return key; }
int ModsHudHandleCommand(int key) { return key; }
int ChatInputHandleKey(int key) { return key; }
bool ChatTypingActive() { return false; }
void DropBeaconCreate(int, int, int) {}
void DropBeaconExpire() {}
