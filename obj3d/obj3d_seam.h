// The 3D library as start-up, the frame loop and shutdown call it: render lists, meshes,
// textures, lights, stars, sun, glows, particles, arcs and line objects.
#pragma once

#include "obj3d/dynamic_lights.h"
#include "obj3d/line_objects.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/star_field.h"
#include "obj3d/texture_table.h"
#include "obj3d/world_meshes.h"

void LoadGlowFile(const char* name);
void InitGlows();
void DrawGlows();
void UpdateGlowVisibility();
void CreateSun();
void InitParticles();
void DrawParticles();
void TickParticles();
void DrawArcs();
void TickArcs();
// A screen-burst cell: frame `frame` of the effect `kind` drawn as a square of `size` pixels
// centred at (x, y) of a 640 x 480 screen; false when the effect has no such frame (it ended).
bool DrawEffectFrame(int kind, int frame, int x, int y, int size);
// A world-mesh polygon submitted with a highlight mode.
void SubmitHighlightPolygon(unsigned int polygon, int mode);
// The world mesh's reference points (x, y, z each), at most max; the count.
int GetWorldReferencePoints(int (*points)[3], int max);
// The environment texture of the map, by name.
void SetEnvironmentTexture(const char* name);
