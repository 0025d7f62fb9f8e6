// The HUD of one frame: every panel updated, then drawn, in a fixed order; and the panels placed
// for a screen size.
#pragma once

// Places every panel for a screen size; the module list then shows the local walker again.
void LayoutHudPanels(int width, int height);

// The pane the map corner shows: the map_display preference, or the mission planner (3) while
// the command menu shows a module page.
int HudMapView(bool modulePage, int mapDisplay);

// The panels of one frame between the 2D overlay brackets; withWorld false draws only the debug
// and message panels (the start-up frames).
void DrawHudPanels(bool withWorld);
