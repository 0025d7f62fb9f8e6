// The Glide back end is not built yet: no run-time can be opened, so the Glide path ends.
#include "obj3d/glide_backend_seam.h"

bool GlideOpen(int, int, int) { return false; }
void GlideShutdown() {}
void GlideBeginFrame(unsigned int) {}
void GlideEndFrame() {}
void CountGlideFrame() {}
void GlideTextureEnable(int) {}
void GlideFrameHook() {}
void GlideFilter(int) {}
void GlideLineState(int on) {
  if (on) GlideTextureEnable(0);
}
void GlideZmode(int) {}
unsigned int GlideClearColour() { return 0; }
int GlideDownloadTexture(const unsigned char*, int, int, const unsigned char*) { return -1; }
void GlideSetTexture(int) {}
void GlideSetFog(float, unsigned int) {}
void GlideAdjustFogDensity(float) {}
