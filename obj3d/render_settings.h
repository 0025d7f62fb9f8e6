// Renderer switches, settings and reports that console words drive.
#pragma once
#include <cstdint>

#include "obj3d/texture_table.h"  // D3DReloadTextures
#include "obj3d/world_meshes.h"   // ForEachWorldPolygonFlags

extern int TexturingOn;        // texturing of the world
extern int FogOn;
extern int GlideSwapInterval;  // buffer swap interval of the Glide back end
extern int SmokeOn;
extern int RainOn;
extern int GlowEditMode;
extern int TimeOfDay;          // seconds since midnight

// Prints the Rerado3D texture cache report.
void D3DTextureCacheReport();

// Pushes the preference values into the renderer settings.
void ApplyPreferences();
