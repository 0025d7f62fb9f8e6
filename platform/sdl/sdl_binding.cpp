#define QUARN_SDL_BINDING_SOURCE
#include "platform/sdl/sdl_binding.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::sdl {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

std::atomic<bool> loaded{false};

[[noreturn]] void CannotBind(const char* what) {
  std::fprintf(stderr, "Cannot use %s: %s\n", kLibrary, what);
  std::exit(1);
}

Api Load() {
  // Kept for the life of the process: SDL's threads and atexit handlers live in it.
  // Its functions are bound when first called: SDL and the fifty libraries it needs are loaded
  // at start, and binding all of their entries up front took a tenth of the start's processor time.
  void* library = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!library) CannotBind(dlerror());
  Api api;
#define QUARN_SDL_BIND(name)                                                     \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));        \
  if (!api.name) CannotBind("it has no entry " #name);
  QUARN_SDL_ENTRIES(QUARN_SDL_BIND)
#undef QUARN_SDL_BIND
  loaded = true;
  return api;
}

}  // namespace

const Api& Bound() {
  static const Api api = Load();
  return api;
}

bool Loaded() { return loaded; }

Uint32 WasInit(Uint32 flags) {
  return loaded ? Bound().SDL_WasInit(flags) : 0;
}

}  // namespace platform::sdl
