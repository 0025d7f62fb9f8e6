// The HUD panels other than the message panel are not built yet: nothing is made or drawn.
#include "game/hud/hud_seam.h"

void RadarHudInit(int) {}
void StatusHudInit(int) {}
void ModsHudInit(int) {}
void ReticuleHudInit(int) {}
void TargetHudInit(int) {}
void DbgHudInit(int) {}
void ReleaseHudPanels() {}
void DbgHudDraw() {}
void TargetHudDraw() {}
bool RadarHudDraw() { return false; }
void ModsHudDraw() {}
void ReticuleHudDraw() {}
void StatusHudDraw() {}
void ModsHudSetNotice(const char*) {}
void ShowHudIcons(int, int) {}
void RadarHudNextRange() {}
void RadarHudPrevRange() {}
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
void DropBeaconCreate(int, int, int) {}
void DropBeaconExpire() {}
void TargetHudAddScore(int, int, const char*) {}
