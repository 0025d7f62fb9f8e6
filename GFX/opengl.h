// OpenGL library selection and binding: the type choice, the function table every gl and glu
// entry point of the program jumps through, the private entries of each implementation type,
// and the emulated window position.
#pragma once
#include <cstdint>

#include "GFX/ogl_functions.h"
#include "platform/opengl/fgl.h"
#include "platform/opengl/wgl.h"
#include "platform/win32/types.h"

struct GFX_DC;

enum GFX_oglType : int { GFX_oglAuto = 0, GFX_oglMicrosoft = 1, GFX_oglSGI = 2, GFX_oglMesa = 3, GFX_ogl3Dfx = 4 };

// "auto", "microsoft", "sgi", "mesa", "3dfx", then null.
extern const char* const GFX_oglTypeNames[6];

// The function table: its size in bytes, the OpenGL 1.1 commands, the two Mesa extensions and
// the GLU entries. Handed to GLU and copied out to applications, so its layout is fixed.
struct GFX_oglFunctions {
  uintptr_t size;
#define GFX_OGL_MEMBER(result, name, parameters, arguments) result(*name) parameters;
  GFX_OGL_GL_COMMANDS(GFX_OGL_MEMBER, GFX_OGL_MEMBER)
  void (*glWindowPos4fMESA)(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
  void (*glResizeBuffersMESA)();
  GFX_OGL_GLU_COMMANDS(GFX_OGL_MEMBER)
#undef GFX_OGL_MEMBER
};
static_assert(sizeof(GFX_oglFunctions) == 390 * sizeof(void*), "a size word and 389 entries");
// The size word: the table's size on this platform.
constexpr uintptr_t GFX_oglTableBytes = sizeof(GFX_oglFunctions);

extern GFX_oglFunctions GFX_oglTable;

// One mode of a full-screen board library: width, height, bits per pixel, bytes per line,
// pages and the eight pixel-format words (the library's own record, platform/opengl/fgl.h).
using GFX_ogl3DfxMode = platform::FGLMode;

// The surface description handed to an SGI library, filled from a DC.
struct GFX_oglSurfaceDesc {
  void* surface;
  void* secondSurface;  // the same address with more than one page, else null
  int32_t width, height, bytesPerLine, bitsPerPixel;
  uint32_t pixelFormat[13];
  void (*beginAccess)();
  void (*endAccess)();
  void (*fillRect)(int x, int y, int width, int height, uint32_t color);
};

// The private entries, filled by the effective type.
struct GFX_oglPrivate {
  // The window-system set.
  HGLRC (*wglCreateContext)(HDC dc);
  BOOL (*wglDeleteContext)(HGLRC context);
  BOOL (*wglMakeCurrent)(HDC dc, HGLRC context);
  HGLRC (*wglGetCurrentContext)();
  HDC (*wglGetCurrentDC)();
  BOOL (*wglShareLists)(HGLRC first, HGLRC second);
  PROC (*wglGetProcAddress)(LPCSTR name);
  BOOL (*wglUseFontBitmapsA)(HDC dc, DWORD first, DWORD count, DWORD listBase);
  BOOL (*wglUseFontBitmapsW)(HDC dc, DWORD first, DWORD count, DWORD listBase);
  BOOL (*wglUseFontOutlinesA)(HDC dc, DWORD first, DWORD count, DWORD listBase, float deviation, float extrusion,
                              int format, void* metrics);
  BOOL (*wglUseFontOutlinesW)(HDC dc, DWORD first, DWORD count, DWORD listBase, float deviation, float extrusion,
                              int format, void* metrics);
  int (*DescribePixelFormat)(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* out);
  int (*ChoosePixelFormat)(HDC dc, const PIXELFORMATDESCRIPTOR* wanted);
  int (*GetPixelFormat)(HDC dc);
  BOOL (*SetPixelFormat)(HDC dc, int format, const PIXELFORMATDESCRIPTOR* wanted);
  BOOL (*SwapBuffers)(HDC dc);
  // The full-screen board set.
  int (*fglDetect)(int* count, char* boardName, GFX_ogl3DfxMode* modes);
  int (*fglSetVideoMode)(int modeIndex);
  void (*fglSetFocus)(int focus);  // 0 when the application is switched away, 1 when it is back
  void (*fglRestoreMode)();
  void* (*fglBeginReradoAccess)(int buffer);  // 0 the front buffer, 1 the back one
  void (*fglEndReradoAccess)();
  void (*fglSwapBuffers)(int wait);
  void (*fglRealizePalette)(const uint32_t* palette, int count, int start, int wait);
  // The SGI set.
  void* (*gfxGetProcAddress)(const char* name);
  int (*gfxChooseVisual)(GFX_oglSurfaceDesc* desc, int32_t* visual);
  int (*gfxCheckVisual)(GFX_oglSurfaceDesc* desc, const int32_t* visual);
  void* (*gfxCreateContext)(GFX_oglSurfaceDesc* desc, const int32_t* visual);
  void* (*gfxCreateSurface)(GFX_oglSurfaceDesc* desc, const int32_t* visual);
  void (*gfxDeleteSurface)(void* surface);
  void (*gfxDeleteContext)(void* context);
  int (*gfxMakeCurrent)(void* context, void* surface);
  void (*gfxSetSurfacePtr)(void* surface, void* front, void* back);
  void (*gfxResizeBuffers)(void* surface, int width, int height, int bytesPerLine, void* front, void* back);
  // The Mesa set.
  int (*GFXMesaChooseVisual)(GFX_DC* dc, int32_t* visual);
  int (*GFXMesaSetVisual)(GFX_DC* dc, const int32_t* visual);
  int (*GFXMesaCreateContext)(GFX_DC* dc, int flags);
  void (*GFXMesaDestroyContext)(GFX_DC* dc);
  int (*GFXMesaMakeCurrent)(GFX_DC* dc);
  void (*GFXMesaSwapBuffers)(GFX_DC* dc, int wait);
  void (*GFXMesaSetPaletteEntry)(GFX_DC* dc, int index, uint32_t color);
  void (*GFXMesaSetPalette)(GFX_DC* dc, const uint32_t* palette, int count, int start);
  void (*GFXMesaRealizePalette)(GFX_DC* dc, int count, int start, int wait);
  // GLU's own set-up with the table; a system GLU has none (null).
  void (*gluInitGFX)(GFX_oglFunctions* table);
};
extern GFX_oglPrivate GFX_ogl;

// The library-loading calls the selection makes; tests put a recording loader in place. A new
// loader forgets the cached probe results (it stands for another machine).
struct GFX_oglLoader {
  HMODULE (*load)(LPCSTR name);
  FARPROC (*proc)(HMODULE module, LPCSTR name);
  BOOL (*free)(HMODULE module);
  HMODULE (*moduleHandle)(LPCSTR name);
  int win32s;  // the program runs on Win32s (never here; tests set it)
};
// Null puts the system's calls back.
void GFX_oglSetLoader(const GFX_oglLoader* loader);

void GFX_oglSelectType(int type);
int GFX_oglRequestedType();
// The type loaded (valid while a library is loaded).
int GFX_oglEffectiveType();
int GFX_oglSelectTypeByName(const char* name);
int GFX_oglProbeHardwareICD();
// The board probe: 0, or 6 when a board answered; fills the mode count, the modes and the
// 13-byte board name.
int GFX_oglProbe3Dfx(int* count, GFX_ogl3DfxMode* modes);
const char* GFX_oglBoardName();
// Chooses, loads and binds; 1. Every failure ends the program.
int GFX_oglLoad(GFX_DC* dc);
void GFX_oglUnload();
// 1 while a library is loaded.
int GFX_oglLoaded();
void GFX_setOpenGLFunc(GFX_oglFunctions* table);
// Lookups that end the program when the name is missing: from a library, and through the SGI
// library's own gfxGetProcAddress.
FARPROC GFX_oglBindByName(HMODULE module, const char* name);
void* GFX_oglBindThroughSGI(const char* name);
[[noreturn]] void GFX_oglUnimplemented();

// The library shutdown's unload.
void GFX_unloadOpenGL();
