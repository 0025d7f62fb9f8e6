// The HUD as start-up, the frame loop and shutdown call it.
#pragma once

// Fonts.
void LoadHudFonts();
void ReleaseHudFonts();
// HUD components with their refresh periods in ticks (the power maps also take an index 0..4).
void RadarHudInit(int period);
void StatusHudInit(int period);
void ModsHudInit(int period);
void ReticuleHudInit(int period);
void MPlannerHudInit(int period);
void MessageHudInit(int period);
void TargetHudInit(int period);
void DbgHudInit(int period);
void PowerHudInit(int period, int index);
// Frees the panel textures of all thirteen components.
void ReleaseHudPanels();
// The panel draws of one frame; the radar's reports whether the radar is jammed.
void BeginHud2D();
void EndHud2D();
void DbgHudDraw();
void MessageHudDraw();
void TargetHudDraw();
bool RadarHudDraw();
void ModsHudDraw();
void ReticuleHudDraw();
void StatusHudDraw();
void MPlannerHudDraw();
void PowerHudDraw(int index);
void MPlannerHudResetView();
void MessageHudSetLine(int n, const char* text);
// The target marker.
void TargetMarkerCreate();
void TargetMarkerTick();
void TargetMarkerUpdate();
void TargetMarkerDraw();
void DrawScreenMarkers();
void DrawHudIcons();
// The command menu and the keys of the module panel and of chat typing (0 = key taken).
void CommandMenuBuildCommands();
bool CommandMenuInModulePage();
int CommandMenuHandleKey(int key);
int ModsHudHandleCommand(int key);
int ChatInputHandleKey(int key);
bool ChatTypingActive();
// The drop beacon shown while a module-order page is open.
void DropBeaconCreate(int kind, int x, int z);
void DropBeaconExpire();
