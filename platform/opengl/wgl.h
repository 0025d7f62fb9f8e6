// The window-system side of OpenGL: pixel formats of device contexts, rendering contexts,
// making them current and presenting a finished frame, over headless EGL rendering.
#pragma once
#include <cstdint>

#include "platform/win32/types.h"

using HDC = void*;  // a device context of platform/pcvideo
using HGLRC = void*;
using PROC = void (*)();

// The 40-byte pixel-format description.
struct PIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
  BYTE cAlphaBits, cAlphaShift;
  BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes wherever it is passed");

constexpr DWORD PFD_DOUBLEBUFFER = 0x1;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x4;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x8;
constexpr DWORD PFD_SUPPORT_GDI = 0x10;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x20;
constexpr DWORD PFD_GENERIC_FORMAT = 0x40;
constexpr DWORD PFD_NEED_PALETTE = 0x80;
constexpr DWORD PFD_GENERIC_ACCELERATED = 0x1000;
constexpr DWORD PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;

// Pixel formats. Every format draws to windows and to bitmaps, RGBA only, with 8, 16, 24 or
// 32 colour bits (8 bits as 3:3:2 with a palette); all are generic (software) formats.
// ChoosePixelFormat gives the closest format (1 and up), 0 when nothing fits (a colour-index
// request, or no OpenGL library); SetPixelFormat fixes a device context's format once.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted);
int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* out);
int GetPixelFormat(HDC dc);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* wanted);

// Presents what the device context's context drew: the frame is read back into the window's
// frame (and presented) or into the memory device context's DIB section.
BOOL SwapBuffers(HDC dc);

HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
PROC wglGetProcAddress(LPCSTR name);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglShareLists(HGLRC first, HGLRC second);
// Font display lists are not made here: these always fail.
BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase);
BOOL wglUseFontBitmapsW(HDC dc, DWORD first, DWORD count, DWORD listBase);
BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, float deviation, float extrusion,
                         int format, void* metrics);
BOOL wglUseFontOutlinesW(HDC dc, DWORD first, DWORD count, DWORD listBase, float deviation, float extrusion,
                         int format, void* metrics);

namespace platform {

// Lists the calls above where the graphics library binds them: the pixel-format and swap calls
// in "gdi32.dll", and the system OpenGL names "OPENGL32.DLL" (the system's libGL.so.1, with the
// wgl calls and wglDescribePixelFormat beside its own exports) and "SGIGLU.DLL" (libGLU.so.1).
void InstallOpenGL();

// True when headless OpenGL rendering can be had here (EGL with a desktop OpenGL context).
bool OpenGLAvailable();

}  // namespace platform
