// The panels that hang in the world: each walker's label box at its label entity (E_INFO) and
// the waypoint marker at the waypoint's marker entity (E_WAYPOINT). They are drawn with the other
// objects, each panel's texture at its own size in pixels at its entity's depth, whatever the
// HUD shows; the HUD frame only repaints them.
#pragma once

struct Effect;

// Once per HUD frame while the HUD is on: the walkers' label bands and the waypoint's distance
// from the local walker, and the panels that changed enough repainted (RefreshPodLabels).
void RefreshWorldLabels();
// Draws a label or waypoint entity with the objects: a walker's label while the walker lives,
// the waypoint marker while a waypoint is set. False when nothing was drawn.
bool DrawLabelEntity(const Effect& entity);
