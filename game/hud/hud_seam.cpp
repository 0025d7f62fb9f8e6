// The HUD is not built yet: nothing is loaded or drawn, and the command menu only runs the game's command keys.
#include "game/hud/hud_seam.h"

#include "game/messages/key_commands.h"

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
void MessageHudAddLine(const char*) {}
void MessageHudSetTypedLine(const char*) {}
void MessageHudMenuEvent(int, const char*, int, const char*, int) {}
void MessageHudSetPage(const char*) {}
void PowerHudInvalidate(int) {}
void PowerHudSetCell(int, int, int) {}
void ModsHudSetNotice(const char*) {}
void ShowHudIcons(int, int) {}
void RadarHudNextRange() {}
void RadarHudPrevRange() {}
void MPlannerHudScaleUp() {}
void MPlannerHudScaleDown() {}
void LayoutHudPanels(int, int) {}
void TargetMarkerCreate() {}
void TargetMarkerTick() {}
void TargetMarkerUpdate() {}
void TargetMarkerDraw() {}
void TargetMarkerSetObject(int) {}
void DrawTestMarker(int, int, int) {}
void DrawScreenMarkers() {}
void DrawHudIcons() {}
void CommandMenuBuildCommands() {}
bool CommandMenuInModulePage() { return false; }
int CommandMenuHandleKey(int key) { return GameKeyCommand(key); }
int CommandMenuPage() { return 0; }
void CommandMenuClosePage() {}
int CommandMenuAddScriptItem(const char*, int) { return 0; }
void CommandMenuRemoveScriptItem(int) {}
int ModsHudHandleCommand(int key) { return key; }
int ChatInputHandleKey(int key) { return key; }
bool ChatTypingActive() { return false; }
void DropBeaconCreate(int, int, int) {}
void DropBeaconExpire() {}
void TargetHudAddScore(int, int, const char*) {}
