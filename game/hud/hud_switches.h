// The HUD switches that console words drive.
#pragma once

// 1 while the debug panel is shown.
extern int DebugPanelShown;
