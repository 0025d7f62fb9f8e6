// The Glide back end: open, frame and state calls made by the Glide window and the frame loop.
#pragma once

// Opens the Glide screen; false when no Glide run-time can be loaded.
bool GlideOpen(int windowed, int width, int height);
void GlideShutdown();
void GlideBeginFrame(unsigned int clearColour);
void GlideEndFrame();
void CountGlideFrame();
void GlideTextureEnable(int on);
void GlideFrameHook();
void GlideFilter(int on);
// The line state: on turns texturing off; off changes nothing.
void GlideLineState(int on);
void GlideZmode(int mode);
// The clear colour of the Glide screen (the fog colour once fog is set).
unsigned int GlideClearColour();
// Texture download and selection: the download reports failure (-1) until the back end exists.
int GlideDownloadTexture(const unsigned char* pixels, int width, int height, const unsigned char* palette768);
void GlideSetTexture(int handle);
// Fog: colour and density, and the density stepped by a debug key.
void GlideSetFog(float density, unsigned int rgb);
void GlideAdjustFogDensity(float delta);
