// The HUD panels other than the message panel, radar, status panel, module list, target panel,
// debug panel and reticule are not built yet: nothing is made or drawn.
#include "game/hud/hud_seam.h"

void MPlannerHudInit(int) {}
void PowerHudInit(int, int) {}
void ReleaseHudPanels() {}
void MPlannerHudDraw() {}
void PowerHudDraw(int) {}
void MPlannerHudResetView() {}
void PowerHudInvalidate(int) {}
void PowerHudSetCell(int, int, int) {}
void ShowHudIcons(int, int) {}
void MPlannerHudScaleUp() {}
void MPlannerHudScaleDown() {}
void TargetMarkerCreate() {}
void TargetMarkerTick() {}
void TargetMarkerUpdate() {}
void TargetMarkerDraw() {}
void TargetMarkerSetObject(int) {}
void DrawTestMarker(int, int, int) {}
void DrawScreenMarkers() {}
void DrawHudIcons() {}
int ChatInputHandleKey(int key) { return key; }
bool ChatTypingActive() { return false; }
void DropBeaconCreate(int, int, int) {}
void DropBeaconExpire() {}
void MPlannerHudUpdate() {}
void PowerHudUpdate(int) {}
