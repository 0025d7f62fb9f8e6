// The few EGL and OpenGL calls the window-system side makes, bound at run time from the
// system's libEGL.so.1 and libGL.so.1 (no development headers: we declare what we call).
#pragma once
#include <cstdint>

namespace platform::egl {

using Display = void*;
using Config = void*;
using Surface = void*;
using Context = void*;
using Int = int32_t;

constexpr Int NONE = 0x3038, ALPHA_SIZE = 0x3021, BLUE_SIZE = 0x3022, GREEN_SIZE = 0x3023, RED_SIZE = 0x3024,
              DEPTH_SIZE = 0x3025, STENCIL_SIZE = 0x3026, SURFACE_TYPE = 0x3033, RENDERABLE_TYPE = 0x3040,
              WIDTH = 0x3057, HEIGHT = 0x3056, PBUFFER_BIT = 0x1, OPENGL_BIT = 0x8, OPENGL_API = 0x30A2,
              PLATFORM_SURFACELESS = 0x31DD;

struct Api {
  void* (*GetProcAddress)(const char*);
  Display (*GetDisplay)(void*);
  unsigned (*Initialize)(Display, Int*, Int*);
  unsigned (*BindAPI)(unsigned);
  unsigned (*ChooseConfig)(Display, const Int*, Config*, Int, Int*);
  Surface (*CreatePbufferSurface)(Display, Config, const Int*);
  unsigned (*DestroySurface)(Display, Surface);
  Context (*CreateContext)(Display, Config, Context, const Int*);
  unsigned (*DestroyContext)(Display, Context);
  unsigned (*MakeCurrent)(Display, Surface, Surface, Context);
  Display (*GetPlatformDisplay)(unsigned, void*, const Int*);  // may be null
  // From libGL.
  void (*Finish)();
  void (*ReadPixels)(int, int, int, int, unsigned, unsigned, void*);
  void (*ReadBuffer)(unsigned);
  void (*PixelStorei)(unsigned, int);
  void (*GetIntegerv)(unsigned, int*);
  void (*BindBuffer)(unsigned, unsigned);  // may be null

  Display display;
};

// The bound calls with an initialised display whose OpenGL API is bound, or null when EGL,
// libGL or a desktop OpenGL display cannot be had. Tried once.
const Api* Get();
// True when libEGL.so.1 and libGL.so.1 can be loaded (no display is made).
bool Loadable();

}  // namespace platform::egl
