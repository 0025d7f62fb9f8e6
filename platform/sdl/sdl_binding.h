/*
 * Routes calls written with SDL's ordinary names through a table of function pointers, so the
 * calling code carries no link-time reference to the listed functions. One macro list drives both
 * the table's members here and the symbol lookups in the binding's source, and the defines at the
 * end turn the names into accesses through Bound(), with SDL_WasInit going to a wrapper instead.
 * Bound() fills the table once, on first use, and hands out the same const table afterwards. SDL's
 * own header has to be read before those defines, which would otherwise rewrite its declarations.
 */
#pragma once
// SDL2 bound at run time. A test or tool that never opens a window, an audio device or the input
// system does not load SDL2 and the forty libraries it needs: on a busy machine that loading was
// most of a short test's cost. Code includes this header instead of SDL's and calls the SDL_
// names as usual; each name below stands for the bound library's entry. The first call that
// needs SDL loads it. SDL_WasInit answers "nothing running" without loading it.
#include <SDL2/SDL.h>

namespace platform::sdl {

// The entries the platform layer and its tests call (a new one is added here and below).
#define QUARN_SDL_ENTRIES(X) \
  X(SDL_AddEventWatch) \
  X(SDL_CloseAudioDevice) \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateWindow) \
  X(SDL_DelEventWatch) \
  X(SDL_DestroyWindow) \
  X(SDL_DisableScreenSaver) \
  X(SDL_EnableScreenSaver) \
  X(SDL_FillRect) \
  X(SDL_FlushEvents) \
  X(SDL_FreeSurface) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDesktopDisplayMode) \
  X(SDL_GetDisplayBounds) \
  X(SDL_GetDisplayMode) \
  X(SDL_GetError) \
  X(SDL_GetGlobalMouseState) \
  X(SDL_GetKeyFromScancode) \
  X(SDL_GetModState) \
  X(SDL_GetMouseFocus) \
  X(SDL_GetMouseState) \
  X(SDL_GetNumDisplayModes) \
  X(SDL_GetScancodeName) \
  X(SDL_GetWindowData) \
  X(SDL_GetWindowDisplayIndex) \
  X(SDL_GetWindowFromID) \
  X(SDL_GetWindowID) \
  X(SDL_GetWindowPosition) \
  X(SDL_GetWindowSize) \
  X(SDL_GetWindowSurface) \
  X(SDL_HideWindow) \
  X(SDL_InitSubSystem) \
  X(SDL_JoystickAttachVirtual) \
  X(SDL_JoystickClose) \
  X(SDL_JoystickDetachVirtual) \
  X(SDL_JoystickFromInstanceID) \
  X(SDL_JoystickGetAttached) \
  X(SDL_JoystickGetAxis) \
  X(SDL_JoystickGetButton) \
  X(SDL_JoystickGetDeviceInstanceID) \
  X(SDL_JoystickGetHat) \
  X(SDL_JoystickName) \
  X(SDL_JoystickNameForIndex) \
  X(SDL_JoystickNumAxes) \
  X(SDL_JoystickNumButtons) \
  X(SDL_JoystickNumHats) \
  X(SDL_JoystickOpen) \
  X(SDL_JoystickSetVirtualAxis) \
  X(SDL_JoystickSetVirtualButton) \
  X(SDL_JoystickSetVirtualHat) \
  X(SDL_JoystickUpdate) \
  X(SDL_LockSurface) \
  X(SDL_MinimizeWindow) \
  X(SDL_NumJoysticks) \
  X(SDL_OpenAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_PollEvent) \
  X(SDL_PushEvent) \
  X(SDL_QuitSubSystem) \
  X(SDL_RaiseWindow) \
  X(SDL_RestoreWindow) \
  X(SDL_SetHint) \
  X(SDL_SetRelativeMouseMode) \
  X(SDL_SetWindowAlwaysOnTop) \
  X(SDL_SetWindowBordered) \
  X(SDL_SetWindowData) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowInputFocus) \
  X(SDL_SetWindowPosition) \
  X(SDL_SetWindowSize) \
  X(SDL_SetWindowTitle) \
  X(SDL_ShowCursor) \
  X(SDL_ShowMessageBox) \
  X(SDL_ShowSimpleMessageBox) \
  X(SDL_ShowWindow) \
  X(SDL_UnlockSurface) \
  X(SDL_UpdateWindowSurfaceRects) \
  X(SDL_UpperBlit) \
  X(SDL_UpperBlitScaled) \
  X(SDL_WaitEventTimeout) \
  X(SDL_WasInit) \
  X(SDL_WarpMouseGlobal)

// Load() fills a local Api and returns it only once dlsym has found every listed entry, so code
// that goes through Bound() never meets a null member. A pointer added by hand outside the list
// would stay null, because Load() visits the list alone.
struct Api {
// The type comes from SDL's own declaration, so a call through the pointer is checked like a
// direct one: SDL_GetError becomes "decltype(&::SDL_GetError) SDL_GetError = nullptr;". The
// leading :: picks the global function rather than the member of the same name. The operand of
// decltype is not evaluated, so naming the function here does not make the linker look for it.
#define QUARN_SDL_ENTRY(name) decltype(&::name) name = nullptr;
  // This expansion must stay above the defines below: with them in force each argument would
  // already be replaced by its Bound() expression before it reached the member declaration. The
  // binding's source expands the list again after including this header, which is why it switches
  // the defines off. An entry the installed library lacks stops the program at the first load,
  // even if that program never calls it.
  QUARN_SDL_ENTRIES(QUARN_SDL_ENTRY)
#undef QUARN_SDL_ENTRY
};

// The library's entries, loaded on the first call (a fatal stop naming the library when it
// cannot be loaded: SDL2 is an installed dependency).
const Api& Bound();
// Whether SDL2 has been loaded at all.
bool Loaded();
// SDL_WasInit that does not load the library: nothing is running before it is loaded.
Uint32 WasInit(Uint32 flags);

}  // namespace platform::sdl

// The SDL_ names stand for the bound entries (not in the binding's own source).
#ifndef QUARN_SDL_BINDING_SOURCE

#define SDL_AddEventWatch ::platform::sdl::Bound().SDL_AddEventWatch
// The name inside its own replacement is not expanded again, so it ends up as the plain member
// name. A define without a list entry fails to compile where it is used, while a list entry
// without a define leaves callers with a direct reference to SDL's function. Writing
// ::SDL_CloseAudioDevice does not compile, as the replacement already begins with ::, and taking
// the address with & gives that of the table's pointer, not of the function.
#define SDL_CloseAudioDevice ::platform::sdl::Bound().SDL_CloseAudioDevice
#define SDL_CreateRGBSurfaceWithFormatFrom ::platform::sdl::Bound().SDL_CreateRGBSurfaceWithFormatFrom
#define SDL_CreateWindow ::platform::sdl::Bound().SDL_CreateWindow
#define SDL_DelEventWatch ::platform::sdl::Bound().SDL_DelEventWatch
#define SDL_DestroyWindow ::platform::sdl::Bound().SDL_DestroyWindow
#define SDL_DisableScreenSaver ::platform::sdl::Bound().SDL_DisableScreenSaver
#define SDL_EnableScreenSaver ::platform::sdl::Bound().SDL_EnableScreenSaver
#define SDL_FillRect ::platform::sdl::Bound().SDL_FillRect
#define SDL_FlushEvents ::platform::sdl::Bound().SDL_FlushEvents
#define SDL_FreeSurface ::platform::sdl::Bound().SDL_FreeSurface
#define SDL_GetCurrentVideoDriver ::platform::sdl::Bound().SDL_GetCurrentVideoDriver
#define SDL_GetDesktopDisplayMode ::platform::sdl::Bound().SDL_GetDesktopDisplayMode
#define SDL_GetDisplayBounds ::platform::sdl::Bound().SDL_GetDisplayBounds
#define SDL_GetDisplayMode ::platform::sdl::Bound().SDL_GetDisplayMode
// Carries only errors SDL itself recorded. A failure to load the library or find an entry is
// printed to stderr and exits with status 1 inside Bound(), so no caller can read it here.
#define SDL_GetError ::platform::sdl::Bound().SDL_GetError
#define SDL_GetGlobalMouseState ::platform::sdl::Bound().SDL_GetGlobalMouseState
#define SDL_GetKeyFromScancode ::platform::sdl::Bound().SDL_GetKeyFromScancode
#define SDL_GetModState ::platform::sdl::Bound().SDL_GetModState
#define SDL_GetMouseFocus ::platform::sdl::Bound().SDL_GetMouseFocus
#define SDL_GetMouseState ::platform::sdl::Bound().SDL_GetMouseState
#define SDL_GetNumDisplayModes ::platform::sdl::Bound().SDL_GetNumDisplayModes
#define SDL_GetScancodeName ::platform::sdl::Bound().SDL_GetScancodeName
#define SDL_GetWindowData ::platform::sdl::Bound().SDL_GetWindowData
#define SDL_GetWindowDisplayIndex ::platform::sdl::Bound().SDL_GetWindowDisplayIndex
#define SDL_GetWindowFromID ::platform::sdl::Bound().SDL_GetWindowFromID
#define SDL_GetWindowID ::platform::sdl::Bound().SDL_GetWindowID
#define SDL_GetWindowPosition ::platform::sdl::Bound().SDL_GetWindowPosition
#define SDL_GetWindowSize ::platform::sdl::Bound().SDL_GetWindowSize
#define SDL_GetWindowSurface ::platform::sdl::Bound().SDL_GetWindowSurface
#define SDL_HideWindow ::platform::sdl::Bound().SDL_HideWindow
// Loading and initialising are separate steps: Bound() only opens the library and looks up its
// entries, so the subsystems still have to be started through SDL.
#define SDL_InitSubSystem ::platform::sdl::Bound().SDL_InitSubSystem
#define SDL_JoystickAttachVirtual ::platform::sdl::Bound().SDL_JoystickAttachVirtual
#define SDL_JoystickClose ::platform::sdl::Bound().SDL_JoystickClose
#define SDL_JoystickDetachVirtual ::platform::sdl::Bound().SDL_JoystickDetachVirtual
#define SDL_JoystickFromInstanceID ::platform::sdl::Bound().SDL_JoystickFromInstanceID
#define SDL_JoystickGetAttached ::platform::sdl::Bound().SDL_JoystickGetAttached
#define SDL_JoystickGetAxis ::platform::sdl::Bound().SDL_JoystickGetAxis
#define SDL_JoystickGetButton ::platform::sdl::Bound().SDL_JoystickGetButton
#define SDL_JoystickGetDeviceInstanceID ::platform::sdl::Bound().SDL_JoystickGetDeviceInstanceID
#define SDL_JoystickGetHat ::platform::sdl::Bound().SDL_JoystickGetHat
#define SDL_JoystickName ::platform::sdl::Bound().SDL_JoystickName
#define SDL_JoystickNameForIndex ::platform::sdl::Bound().SDL_JoystickNameForIndex
#define SDL_JoystickNumAxes ::platform::sdl::Bound().SDL_JoystickNumAxes
#define SDL_JoystickNumButtons ::platform::sdl::Bound().SDL_JoystickNumButtons
#define SDL_JoystickNumHats ::platform::sdl::Bound().SDL_JoystickNumHats
#define SDL_JoystickOpen ::platform::sdl::Bound().SDL_JoystickOpen
#define SDL_JoystickSetVirtualAxis ::platform::sdl::Bound().SDL_JoystickSetVirtualAxis
#define SDL_JoystickSetVirtualButton ::platform::sdl::Bound().SDL_JoystickSetVirtualButton
#define SDL_JoystickSetVirtualHat ::platform::sdl::Bound().SDL_JoystickSetVirtualHat
#define SDL_JoystickUpdate ::platform::sdl::Bound().SDL_JoystickUpdate
#define SDL_LockSurface ::platform::sdl::Bound().SDL_LockSurface
#define SDL_MinimizeWindow ::platform::sdl::Bound().SDL_MinimizeWindow
#define SDL_NumJoysticks ::platform::sdl::Bound().SDL_NumJoysticks
#define SDL_OpenAudioDevice ::platform::sdl::Bound().SDL_OpenAudioDevice
#define SDL_PauseAudioDevice ::platform::sdl::Bound().SDL_PauseAudioDevice
#define SDL_PollEvent ::platform::sdl::Bound().SDL_PollEvent
#define SDL_PushEvent ::platform::sdl::Bound().SDL_PushEvent
// Cleanup calls load the library too if nothing has done so yet. A shutdown path that may run
// without SDL ever having been used can ask SDL_WasInit or Loaded() first to avoid that.
#define SDL_QuitSubSystem ::platform::sdl::Bound().SDL_QuitSubSystem
#define SDL_RaiseWindow ::platform::sdl::Bound().SDL_RaiseWindow
#define SDL_RestoreWindow ::platform::sdl::Bound().SDL_RestoreWindow
#define SDL_SetHint ::platform::sdl::Bound().SDL_SetHint
#define SDL_SetRelativeMouseMode ::platform::sdl::Bound().SDL_SetRelativeMouseMode
#define SDL_SetWindowAlwaysOnTop ::platform::sdl::Bound().SDL_SetWindowAlwaysOnTop
#define SDL_SetWindowBordered ::platform::sdl::Bound().SDL_SetWindowBordered
#define SDL_SetWindowData ::platform::sdl::Bound().SDL_SetWindowData
#define SDL_SetWindowFullscreen ::platform::sdl::Bound().SDL_SetWindowFullscreen
#define SDL_SetWindowInputFocus ::platform::sdl::Bound().SDL_SetWindowInputFocus
#define SDL_SetWindowPosition ::platform::sdl::Bound().SDL_SetWindowPosition
#define SDL_SetWindowSize ::platform::sdl::Bound().SDL_SetWindowSize
#define SDL_SetWindowTitle ::platform::sdl::Bound().SDL_SetWindowTitle
#define SDL_ShowCursor ::platform::sdl::Bound().SDL_ShowCursor
#define SDL_ShowMessageBox ::platform::sdl::Bound().SDL_ShowMessageBox
#define SDL_ShowSimpleMessageBox ::platform::sdl::Bound().SDL_ShowSimpleMessageBox
#define SDL_ShowWindow ::platform::sdl::Bound().SDL_ShowWindow
#define SDL_UnlockSurface ::platform::sdl::Bound().SDL_UnlockSurface
#define SDL_UpdateWindowSurfaceRects ::platform::sdl::Bound().SDL_UpdateWindowSurfaceRects
// SDL's header defines SDL_BlitSurface as a macro for this function, and SDL_BlitScaled for the
// next one. Code using those spellings is therefore bound as well: SDL_BlitSurface expands to
// SDL_UpperBlit, which expands to the table access. The list needs the underlying names because
// dlsym finds exported symbols, not macros.
#define SDL_UpperBlit ::platform::sdl::Bound().SDL_UpperBlit
#define SDL_UpperBlitScaled ::platform::sdl::Bound().SDL_UpperBlitScaled
#define SDL_WaitEventTimeout ::platform::sdl::Bound().SDL_WaitEventTimeout
#define SDL_WarpMouseGlobal ::platform::sdl::Bound().SDL_WarpMouseGlobal
// Goes to a real function instead of a table pointer, since an access through Bound() would load
// SDL merely to ask. It still needs its place in the list: once the library is loaded, the wrapper
// passes the flags on to the bound SDL_WasInit.
#define SDL_WasInit ::platform::sdl::WasInit
#endif
