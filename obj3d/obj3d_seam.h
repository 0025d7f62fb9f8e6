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
