// The HUD panels other than the message panel are not built yet: nothing is made or drawn.
#include "game/hud/hud_seam.h"

void RadarHudInit(int) {}
void StatusHudInit(int) {}
void ModsHudInit(int) {}
void ReticuleHudInit(int) {}
void MPlannerHudInit(int) {}
void TargetHudInit(int) {}
void DbgHudInit(int) {}
void PowerHudInit(int, int) {}
void ReleaseHudPanels() {}
void DbgHudDraw() {}
void TargetHudDraw() {}
bool RadarHudDraw() { return false; }
void ModsHudDraw() {}
void ReticuleHudDraw() {}
void StatusHudDraw() {}
void MPlannerHudDraw() {}
void PowerHudDraw(int) {}
void MPlannerHudResetView() {}
void PowerHudInvalidate(int) {}
void PowerHudSetCell(int, int, int) {}
void ModsHudSetNotice(const char*) {}
void RadarHudNextRange() {}
void RadarHudPrevRange() {}
void MPlannerHudScaleUp() {}
void MPlannerHudScaleDown() {}
void LayoutHudPanels(int, int) {}
void DrawTestMarker(int, int, int) {}
int ModsHudHandleCommand(int key) { return key; }
int ChatInputHandleKey(int key) { return key; }
bool ChatTypingActive() { return false; }
void TargetHudAddScore(int, int, const char*) {}
// The panels' places on the screen are not built yet: a panel position is given as designed.
void HudPanelToScreen(int, int x, int y, int* sx, int* sy) {
  *sx = x;
  *sy = y;
}
