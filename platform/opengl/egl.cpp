/*
 * Binds EGL and OpenGL functions at run time and opens one display for the whole process. Get does
 * this on its first call and keeps the outcome, so a failure is final and a success gives every
 * caller the same table. Loadable answers the cheaper question without touching a display.
 */
#include "platform/opengl/egl.h"

#include <dlfcn.h>

namespace platform::egl {

namespace {

template <class F>
bool Bind(void* lib, F* out, const char* name) {
  *out = reinterpret_cast<F>(::dlsym(lib, name));
  // A missing name gives false, which ends the && chain in Load.
  return *out != nullptr;
}

bool Load(Api* a) {
  void* egl = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  void* gl = ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  // The handles are never closed, so the bound pointers stay valid.
  if (!egl || !gl) return false;
  bool ok = Bind(egl, &a->GetProcAddress, "eglGetProcAddress") && Bind(egl, &a->GetDisplay, "eglGetDisplay") &&
            Bind(egl, &a->Initialize, "eglInitialize") && Bind(egl, &a->BindAPI, "eglBindAPI") &&
            Bind(egl, &a->ChooseConfig, "eglChooseConfig") &&
            Bind(egl, &a->CreatePbufferSurface, "eglCreatePbufferSurface") &&
            Bind(egl, &a->DestroySurface, "eglDestroySurface") && Bind(egl, &a->CreateContext, "eglCreateContext") &&
            Bind(egl, &a->DestroyContext, "eglDestroyContext") && Bind(egl, &a->MakeCurrent, "eglMakeCurrent") &&
            Bind(gl, &a->Finish, "glFinish") && Bind(gl, &a->ReadPixels, "glReadPixels") &&
            Bind(gl, &a->ReadBuffer, "glReadBuffer") && Bind(gl, &a->PixelStorei, "glPixelStorei") &&
            Bind(gl, &a->GetIntegerv, "glGetIntegerv");
  if (!ok) return false;
  // These two are looked up outside the chain, so null is no failure here; callers test them
  // before use.
  a->GetPlatformDisplay = reinterpret_cast<Display (*)(unsigned, void*, const Int*)>(
      a->GetProcAddress("eglGetPlatformDisplayEXT"));
  a->BindBuffer = reinterpret_cast<void (*)(unsigned, unsigned)>(a->GetProcAddress("glBindBuffer"));
  // Headless first (no window system needed), else the default display.
  a->display = a->GetPlatformDisplay ? a->GetPlatformDisplay(PLATFORM_SURFACELESS, nullptr, nullptr) : nullptr;
  Int major = 0, minor = 0;
  // The default display is tried both when no surfaceless one exists and when that one won't
  // initialise.
  if (!a->display || !a->Initialize(a->display, &major, &minor)) {
    a->display = a->GetDisplay(nullptr);
    if (!a->display || !a->Initialize(a->display, &major, &minor)) return false;
  }
  return a->BindAPI(OPENGL_API) != 0;
}

}  // namespace

bool Loadable() {
  static const bool loadable = [] {
    void* egl = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    void* gl = ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    return egl && gl;  // kept loaded: Get uses them
  }();
  return loadable;
}

const Api* Get() {
  static Api api{};
  static const bool loaded = Load(&api);
  return loaded ? &api : nullptr;
}

}  // namespace platform::egl
