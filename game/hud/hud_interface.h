// The HUD's interface to the mission core: what start-up, the frame loop, the key commands and
// shutdown call.
#pragma once

// The command menu's calls, kept reachable through this header for its callers.
#include "game/hud/command_menu.h"

class PodObject;

// The fonts and the 2D overlay state (LoadHudFonts, BeginHud2D, ...) are gfont's.

// The message panel (game/hud/message_hud.*) as the game calls it.
void MessageHudInit(int period);
void MessageHudDraw();
// Page line n; any n outside 0..23 (or no text) leaves page mode.
void MessageHudSetLine(int n, const char* text);
void MessageHudAddLine(const char* text);
// Null hides the typed line.
void MessageHudSetTypedLine(const char* text);
// A menu line: its key, text, index, the menu's title and whether it can be chosen.
void MessageHudMenuEvent(int key, const char* text, int index, const char* title, int selectable);
void MessageHudSetPage(const char* title);
// The highlighted menu row (-1 none).
void MessageHudSetHighlight(int row);

// HUD components with their refresh periods in ticks (the power maps also take an index 0..4).
void RadarHudInit(int period);
void StatusHudInit(int period);
void ModsHudInit(int period);
void ReticuleHudInit(int period);
void MPlannerHudInit(int period);
void TargetHudInit(int period);
void DbgHudInit(int period);
// The target panel's, debug panel's and reticule's placing for a screen size.
void TargetHudLayout(int width, int height);
void DbgHudLayout(int width, int height);
void ReticuleHudLayout(int width, int height);
void PowerHudInit(int period, int index);
// Frees the panel textures of all thirteen components.
void ReleaseHudPanels();
// A panel's repaint when its period has passed or it was marked (the frame updates every panel
// before it draws any).
void RadarHudUpdate();
void ModsHudUpdate();
void StatusHudUpdate();
void DbgHudUpdate();
void TargetHudUpdate();
void ReticuleHudUpdate();
// The panel draws of one frame.
void DbgHudDraw();
void TargetHudDraw();
void RadarHudDraw();
void ModsHudDraw();
void ReticuleHudDraw();
void StatusHudDraw();
void MPlannerHudDraw();
void PowerHudDraw(int index);
// The updates the frame runs before the draws: each repaints its panel when it needs it.
void MPlannerHudUpdate();
void PowerHudUpdate(int index);
// The planner and the five power maps placed for a screen size.
void MPlannerHudLayout(int width, int height);
void PowerHudLayout(int width, int height);
void MPlannerHudResetView();
// Index 0..4: a team or power map marked for redraw.
void PowerHudInvalidate(int index);
// Cell (x, y), each 0..8, of the 9 x 9 power map; other cells are ignored.
void PowerHudSetCell(int x, int y, int value);
// The walker whose bays the module list shows.
void ModsHudSetNotice(PodObject* view);
void ShowHudIcons(int bits, int ticks);
void RadarHudNextRange();
void RadarHudPrevRange();
void MPlannerHudScaleUp();
void MPlannerHudScaleDown();
// Each panel's placing for a screen size (LayoutHudPanels places them all: game/hud/hud_frame.h).
void MessageHudLayout(int width, int height);
void RadarHudLayout(int width, int height);
void StatusHudLayout(int width, int height);
void ModsHudLayout(int width, int height);
// The target marker, screen markers and ladder (game/hud/target_marker.*), laid out for a
// screen size.
void SetHudScreenSize(int width, int height);
void TargetMarkerCreate();
void TargetMarkerTick();
void TargetMarkerUpdate();
void TargetMarkerDraw();
// The target marker follows the object with this id; -1 removes it.
void TargetMarkerSetObject(int id);
// A white marker (a post with a cross bar) placed at a world point and drawn with the screen
// markers each frame from then on (a debug key); a new one replaces it.
void DrawTestMarker(int x, int y, int z);
void DrawScreenMarkers();
// The help icons (game/hud/hud_icons.*): LoadHudIcons finds their textures and places.
void LoadHudIcons();
void DrawHudIcons();
// The keys of the module panel and of chat typing (0 = key taken).
int ModsHudHandleCommand(int key);
int ChatInputHandleKey(int key);
bool ChatTypingActive();
// The drop beacon shown while a module-order page is open.
void DropBeaconCreate(int kind, int x, int z);
void DropBeaconExpire();
void DropBeaconSetPosition(int x, int z);
// A position (x, y) inside a HUD panel's 640 x 480 layout in screen pixels; group 0 message,
// 1 status, 2 radar, 3 modules, 4 target, 5 planner.
void HudPanelToScreen(int group, int x, int y, int* sx, int* sy);
// A bonus award the server sent (points, rate in tenths, name), queued on the target panel.
void TargetHudAddScore(int points, int rate, const char* name);
