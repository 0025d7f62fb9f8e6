// The panels that hang in the world: each walker's label box at its label entity (E_INFO) and
// the waypoint marker at the waypoint's marker entity (E_WAYPOINT). They are drawn with the other
// objects, as sprites of their panels' textures at a fixed size in pixels, whatever the HUD
// shows; the HUD frame only repaints them.
#pragma once

struct Effect;

// Once per HUD frame while the HUD is on: the walkers' label bands and the waypoint's distance
// from the local walker, and the panels that changed enough repainted (RefreshPodLabels).
void RefreshWorldLabels();
// The sprite materials of the 32 label textures ("info1" and the slot number), made once the
// texture databases are open.
void CreateLabelMaterials();
// Draws a label or waypoint entity with the objects: a walker's label while the walker lives,
// the waypoint marker while a waypoint is set. False when nothing was drawn.
bool DrawLabelEntity(const Effect& entity);
