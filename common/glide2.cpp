#include "common/glide2.h"

#include "common/common_assert.h"

FARPROC Glide2Procs[kGlide2ProcPlaces];
FARPROC Glide3Procs[kGlide3ProcPlaces];
HMODULE Glide2Module = nullptr;
HMODULE Glide3Module = nullptr;

namespace {

// Loads the library and binds the names in order; stops at the first one missing.
bool Bind(const char* library, HMODULE* module, const char* const* names, FARPROC* procs,
          int places, bool checkMissing) {
  *module = LoadLibraryA(library);
  if (!*module) return false;
  for (int i = 0; i < places; ++i) {
    if (!names[i]) continue;  // the place that is never bound
    procs[i] = GetProcAddress(*module, names[i]);
    if (!procs[i]) {
      if (checkMissing) COMMON_ASSERT(0, "glide2");
      return false;
    }
  }
  return true;
}

}  // namespace

// Only the front end's Glide 2 binder checks for a missing name.
bool BindGlide2() {
#if defined(COMMON_FRONT_END)
  constexpr bool kCheck = true;
#else
  constexpr bool kCheck = false;
#endif
  return Bind("glide2x.dll", &Glide2Module, kGlide2ProcNames, Glide2Procs, kGlide2ProcPlaces, kCheck);
}

bool BindGlide3() {
  return Bind("glide3x.dll", &Glide3Module, kGlide3ProcNames, Glide3Procs, kGlide3ProcPlaces, false);
}

#if defined(COMMON_FRONT_END)
bool Glide2Available() { return BindGlide2(); }
bool Glide3Available() { return BindGlide3(); }
#endif
