// The HUD panels other than the message panel are not built yet: nothing is made or drawn.
#include "game/hud/hud_seam.h"

void RadarHudInit(int) {}
void StatusHudInit(int) {}
void ModsHudInit(int) {}
void MPlannerHudInit(int) {}
void PowerHudInit(int, int) {}
void ReleaseHudPanels() {}
bool RadarHudDraw() { return false; }
void ModsHudDraw() {}
void StatusHudDraw() {}
void MPlannerHudDraw() {}
void PowerHudDraw(int) {}
void MPlannerHudResetView() {}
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
int ModsHudHandleCommand(int key) { return key; }
int ChatInputHandleKey(int key) { return key; }
bool ChatTypingActive() { return false; }
void DropBeaconCreate(int, int, int) {}
void DropBeaconExpire() {}
