// The HUD switches that console words drive.
#include "game/hud/hud_switches.h"

int DebugPanelShown = 0;
