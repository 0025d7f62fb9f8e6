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
void MPlannerHudScaleUp() {}
void MPlannerHudScaleDown() {}
void DrawTestMarker(int, int, int) {}
int ChatInputHandleKey(int key) { return key; }
bool ChatTypingActive() { return false; }
void MPlannerHudUpdate() {}
void PowerHudUpdate(int) {}
// The panels' places on the screen are not built yet: a panel position is given as designed.
void HudPanelToScreen(int, int x, int y, int* sx, int* sy) {
  *sx = x;
  *sy = y;
}
