// The HUD's stand-ins for what is not built yet: the panel release and the debug key's test
// marker.
#include "game/hud/hud_seam.h"

void ReleaseHudPanels() {}
void DrawTestMarker(int, int, int) {}
