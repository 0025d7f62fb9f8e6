// The Rerado3D side of the game's drawing operations: it takes over the framework's device and
// viewport, keeps 4000 texture slots with a surface cache by size, chooses the texture pixel
// formats, draws pre-transformed polygons, lines and points, maps the game's state numbers onto
// render states, counts texture uploads and can log a frame's drawing calls as text.
#pragma once
#include <cstdint>

#include "platform/rerado/d3d.h"

constexpr int kD3DTextureSlots = 4000;

struct D3DTextureSlot {
  IReradoDrawSurface* source;  // system-memory pixels (the device surface itself on a software device)
  IReradoDrawSurface* device;  // what the device draws from; absent while waiting for a cache surface
  IReradoDrawPalette* palette;
  D3DTEXTUREHANDLE handle;
  int width;
  int height;
  int lastUsed;  // frame number, -1 at creation
  int alpha;     // uses the alpha texture format
  int reload;    // the device surface must be loaded again from the source
};

// Drawing.
void D3DDrawPolygon(int count, D3DTLVERTEX* vertices);
void D3DDrawOutline(int count, D3DTLVERTEX* vertices);
void D3DDrawPoints(int count, D3DTLVERTEX* vertices);
void D3DDrawLine(float x1, float y1, float x2, float y2, uint32_t colour);
void D3DBlitTexture(int slot, int x, int y, int width, int height);

// Frame.
void D3DBeginFrame(unsigned char sceneLogRequest);
void D3DEndFrame();
void D3DFrameHook();
void D3DSecondTick();
void D3DMarkAllTexturesDirty();
void D3DGetCounters(int* selectedThisFrame, int* uploadsLastSecond);

// Textures.
int D3DCreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int alpha,
                     int deviceOnly, int blitOnly, const char* sourceFile, int sourceLine);
void D3DSetTexture(int slot);
int D3DLockTexture(int slot, void** pixels, int* pitch);
int D3DUnlockTexture(int slot);
void D3DReleaseTexture(int slot);
void D3DReleaseAllTextures();
bool D3DUsesDirectColourTextures();
// Class of the format a texture made with the alpha flag gets (0 8-bit palettised, 1 5-6-5,
// 2 1-5-5-5, 3 4-4-4-4), and of a blit-only texture: the first 16-bit format the device offered
// (1 5-6-5, 2 5-5-5), or 0 while plain textures are 8-bit palettised.
int D3DTextureFormatClass();
int D3DBlitTextureFormatClass();
const D3DTextureSlot* D3DTextureSlotAt(int slot);

// States.
void D3DZmode(int mode);
void D3DAlphaState(int mode);
void D3DFilter(int on);
void D3DSetBilinear(int on);
void D3DColorKey(int on);
void D3DCullMode(int on);
void D3DSetSpecular(int on);
void D3DSetFog(float density, uint32_t rgb);
void D3DEnableFog(int flag);
int D3DFogFlag();
void D3DSetFogEnable(int on);
void D3DAdjustFogDensity(float delta);
void D3DLineState(int on);
void D3DSetTextureMode(int mode);
int D3DGetTextureMode();
bool D3DTextureModeHasAlpha();
int D3DAlphaKeyMode();
int D3DLastAlphaState();
// The preference for 8-bit textures, kept for the texture code that reads it.
void D3DSet8BitTextures(int on);
// The back-buffer clear colour: the fog colour packed for the display (555 or 565 layout).
uint16_t D3DPackedClearColour();

// Attach: called each time the framework makes a viewport; false when the material fails.
bool D3DAttachViewport(IReradoDraw* draw, IRerado3D2* d3d, IRerado3DDevice2* device, IRerado3DViewport2* viewport,
                       int ignored, int hardware, int width, int height);
// The game's initial render states on the attached device.
void D3DSetRenderDefaults();
// Forgets the device objects (they belong to the framework) after the device went.
void D3DDetach();

// The program log the back end writes its format and cache reports to (none: dropped).
using D3DLogSink = void (*)(const char* line);
void D3DSetLogSink(D3DLogSink sink);

// The scene log of the current frame, or null (the replay writes through it too).
bool D3DSceneLogOpen();
