// The debug key's white test marker is not built yet: nothing is drawn.
#include "game/hud/hud_seam.h"

void DrawTestMarker(int, int, int) {}
