// The HUD's stand-ins for what is not built yet: the panel release, the debug key's test marker
// and the panels' screen places.
#include "game/hud/hud_seam.h"

void ReleaseHudPanels() {}
void DrawTestMarker(int, int, int) {}
// The panels' places on the screen are not built yet: a panel position is given as designed.
void HudPanelToScreen(int, int x, int y, int* sx, int* sy) {
  *sx = x;
  *sy = y;
}
