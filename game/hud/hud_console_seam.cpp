// HUD debug panel: not built yet (nothing is drawn whatever the switch says).
#include "game/hud/hud_console_seam.h"

int DebugPanelShown = 0;
