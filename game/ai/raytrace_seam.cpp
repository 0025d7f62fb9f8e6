// Line-of-sight ray tracer: not built yet (no requests are ever pending).
#include "game/ai/raytrace_seam.h"

intptr_t RaytraceHandleMessage(const ObjectMessage&) { return 0; }

bool PostRaytrace(const Vec3i&, const Vec3i&, int32_t) { return false; }
