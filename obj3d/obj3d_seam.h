// The 3D library as start-up, the frame loop and shutdown call it: render lists, meshes,
// textures, lights, stars, the sun, glows, particles, beams and line objects.
#pragma once

#include "obj3d/beams.h"
#include "obj3d/dynamic_lights.h"
#include "obj3d/glows.h"
#include "obj3d/line_objects.h"
#include "obj3d/particles.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/star_field.h"
#include "obj3d/sun.h"
#include "obj3d/texture_table.h"
#include "obj3d/world_meshes.h"
