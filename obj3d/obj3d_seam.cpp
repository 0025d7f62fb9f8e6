// Glows, the sun, particles and arcs are not built yet: nothing is loaded or drawn.
#include "obj3d/obj3d_seam.h"

void LoadGlowFile(const char*) {}
void InitGlows() {}
void DrawGlows() {}
void UpdateGlowVisibility() {}
void CreateSun() {}
void InitParticles() {}
void DrawParticles() {}
void TickParticles() {}
void DrawArcs() {}
void TickArcs() {}
