// Drawing into any DC with OpenGL: visuals, rendering contexts, the current DC, the draw
// buffer, buffer swaps, size changes and 8-bit palettes. Each call dispatches on the loaded
// library's type (GFX/opengl.h).
#pragma once
#include <cstdint>

#include "GFX/ogl_types.h"
#include "platform/opengl/wgl.h"

struct GFX_DC;

// The visual's six words.
enum : int { GFX_visualRGB, GFX_visualAlpha, GFX_visualDouble, GFX_visualDepth, GFX_visualStencil, GFX_visualAccum };

// GFX_oglCreateContext flags.
constexpr uint32_t GFX_oglColorIndex = 0x1, GFX_oglDoubleBuffer = 0x2, GFX_oglAccumBuffer = 0x4,
                   GFX_oglAlpha = 0x8, GFX_oglDepthBuffer = 0x10, GFX_oglStencilBuffer = 0x20,
                   GFX_oglMesaFlag = 0x4000, GFX_oglKeepVisual = 0x8000;

int GFX_oglChooseVisual(GFX_DC* dc, int32_t* visual);
int GFX_oglSetVisual(GFX_DC* dc, const int32_t* visual);
void GFX_oglGetVisual(GFX_DC* dc, int32_t* visual);
int GFX_oglCreateContext(GFX_DC* dc, uint32_t flags);
void GFX_oglDeleteContext(GFX_DC* dc);
int GFX_oglMakeCurrent(GFX_DC* dc);
void GFX_oglDrawBuffer(GLenum mode);
void GFX_oglSwapBuffers(GFX_DC* dc, int wait);
int GFX_oglResizeBuffers(GFX_DC* dc);
void* GFX_oglGetProcAddress(const char* name);
void GFX_oglSetPalette(GFX_DC* dc, const uint32_t* palette, int count, int start);
void GFX_oglRealizePalette(GFX_DC* dc, int count, int start, int wait);

// The number of contexts created and not yet deleted.
int GFX_oglContextCount();
// The pixel-format descriptor a visual asks for on a DC.
PIXELFORMATDESCRIPTOR GFX_oglDescriptor(const GFX_DC* dc, const int32_t* visual);
