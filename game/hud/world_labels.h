// Panels drawn at world points over the 3D view: each walker's label box at its label entity
// and the waypoint marker at the waypoint's marker entity, both facing the screen at a fixed
// size.
#pragma once
#include "inc/math/vec3i.h"

class HudPanel;

// Once per HUD frame: the walkers' label bands and the waypoint's distance from the local
// walker, the panels that changed enough repainted (RefreshPodLabels), then every label of a
// living walker (the local walker's only while the follow camera shows it) and the waypoint
// marker that lies in the view are drawn centred on their points.
void DrawWorldLabels();
// A world point's place on the screen; false when it lies outside the view (behind the camera,
// beyond the far plane or off the screen).
bool WorldPointOnScreen(const Vec3i& point, float* x, float* y);
// A panel drawn centred on a world point; false when the point is not in view or the panel has
// no texture.
bool DrawPanelAt(HudPanel& panel, const Vec3i& point);
