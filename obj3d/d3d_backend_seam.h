// The Rerado3D game back end: frame, state and settings calls made by start-up and the frame loop.
#pragma once

void D3DBeginFrame(unsigned char sceneLogRequest);
void D3DEndFrame();
void D3DFrameHook();
void D3DFilter(int on);
void D3DZmode(int mode);
void D3DSecondTick();
void D3DMarkAllTexturesDirty();
void D3DReleaseAllTextures();

// Settings pushed from the preferences.
void D3DSet8BitTextures(int on);
void D3DSetTextureMode(int mode);
int D3DGetTextureMode();
// True for the texture modes with an alpha channel (3, 4, 5, 9, 10, 11, 12).
bool D3DTextureModeHasAlpha();
void D3DSetBilinear(int on);
// True when the chosen texture pixel format is a direct-colour one (format class 3).
bool D3DUsesDirectColourTextures();
// Takes over the framework's device and viewport of the given size; false on failure.
bool D3DAttachViewport(int width, int height);
// The game's render-state defaults on a new device.
void D3DSetRenderDefaults();
// The game's fog switch, read by both back ends.
void D3DEnableFog(int on);
