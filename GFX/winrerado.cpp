/*
 * Expands the entry lists of the header into a table of function pointers, the calls that fill it
 * and the public functions that call through it. A forwarder from the main list runs the loader
 * and then jumps through its slot; one from the direct list goes straight to the slot. An empty
 * slot gives a zero result. The table and its flags change together: loading fills them once, the
 * services start only after a successful bind, and unloading clears them.
 */
#include "GFX/winrerado.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/init.h"
#include "GFX/windows_support.h"

unsigned GFX_winReradoAvailable = 0;

namespace {

struct Entries {
#define GFX_WINRERADO_FIELD(name, entry, result, params, args) result(*name) params = nullptr;
  GFX_WINRERADO_ENTRIES(GFX_WINRERADO_FIELD)
  GFX_WINRERADO_DIRECT_ENTRIES(GFX_WINRERADO_FIELD)
#undef GFX_WINRERADO_FIELD
};

Entries g_entries;

// What a forwarder returns while WinRerado is unavailable.
template <class T>
T Unbound() {
  // For a void result the return is discarded at compile time, so one template serves every
  // forwarder.
  if constexpr (!std::is_void_v<T>) return T{};
}
bool g_loadTried = false;
bool g_servicesStarted = false;

template <class F>
void Bind(const pcvideo::WinReradoModule* module, const char* name, F& slot) {
  void* address = pcvideo::WinReradoProcAddress(module, name);
  if (!address) {
    char text[128];
    std::snprintf(text, sizeof text, "GetProcAddress(\"%s\") failed!", name);
    GFX_fatalError(text);
  }
  slot = reinterpret_cast<F>(address);
}

}  // namespace

int GFX_loadWinRerado() {
  if (g_loadTried) return GFX_winReradoAvailable;
  // Set before the attempt, so a refused or failed load is remembered and later forwarder calls do
  // not try the library again.
  g_loadTried = true;
  // atoi decides: "1" turns the binding off, while "0", an empty value or a word such as "yes"
  // reads as 0 and leaves it on.
  if (const char* no = std::getenv("GFX_NO_WINRERADO"); no && std::atoi(no) != 0) return 0;
  const pcvideo::WinReradoModule* module = pcvideo::LoadWinReradoLibrary("WDIR32.DLL");
  if (!module) return 0;
#define GFX_WINRERADO_BIND(name, entry, result, params, args) Bind(module, entry, g_entries.name);
  GFX_WINRERADO_ENTRIES(GFX_WINRERADO_BIND)
  GFX_WINRERADO_DIRECT_ENTRIES(GFX_WINRERADO_BIND)
#undef GFX_WINRERADO_BIND
  GFX_winReradoAvailable = 1;
  return 1;
}

void GFX_startWinReradoServices() {
  // A call made before the binding leaves the started flag clear, so a later call can still start
  // the services.
  if (!GFX_winReradoAvailable || g_servicesStarted) return;
  g_servicesStarted = true;
  PM_getBIOSSelector();
  VBE_init();
  PM_saveDS();
}

void GFX_unloadWinRerado() {
  g_entries = Entries{};
  g_loadTried = false;
  g_servicesStarted = false;
  GFX_winReradoAvailable = 0;
}

// Loading costs one flag test after the first call; the slot test then covers a load that was
// refused or failed.
#define GFX_WINRERADO_FORWARD(name, entry, result, params, args) \
  result name params {                                           \
    GFX_loadWinRerado();                                         \
    if (!g_entries.name) return Unbound<result>();                        \
    return g_entries.name args;                                  \
  }
GFX_WINRERADO_ENTRIES(GFX_WINRERADO_FORWARD)
#undef GFX_WINRERADO_FORWARD

#define GFX_WINRERADO_DIRECT(name, entry, result, params, args) \
  result name params {                                          \
    if (!g_entries.name) return Unbound<result>();                       \
    return g_entries.name args;                                 \
  }
GFX_WINRERADO_DIRECT_ENTRIES(GFX_WINRERADO_DIRECT)
#undef GFX_WINRERADO_DIRECT

void GFX_availableMemory(uint32_t* physical, uint32_t* total) { PM_availableMemory(physical, total); }
