// Renderer settings, effects and the world mesh: not built yet (no world mesh is loaded).
#include "obj3d/console_render_seam.h"

int TexturingOn = 1;
int FogOn = 1;
int GlideSwapInterval = 1;
int SmokeOn = 1;
int RainOn = 0;
int GlowEditMode = 0;
int TimeOfDay = 0;

void ForEachWorldPolygonFlags(const std::function<void(uint32_t&)>&) {}
