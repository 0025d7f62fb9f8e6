// The target marker, screen markers, HUD icons and drop beacon are not built yet: nothing is
// made or drawn.
#include "game/hud/hud_seam.h"

void ReleaseHudPanels() {}
void ShowHudIcons(int, int) {}
void TargetMarkerCreate() {}
void TargetMarkerTick() {}
void TargetMarkerUpdate() {}
void TargetMarkerDraw() {}
void TargetMarkerSetObject(int) {}
void DrawTestMarker(int, int, int) {}
void DrawScreenMarkers() {}
void DrawHudIcons() {}
void DropBeaconCreate(int, int, int) {}
void DropBeaconExpire() {}
