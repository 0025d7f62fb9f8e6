// State shared by a display object and the surfaces it made, and the table of live surfaces.
#pragma once
#include <cstdint>

#include "platform/rerado/rerado_types.h"
#include "platform/win32/types.h"

class IReradoDrawSurface;

namespace platform::rerado {

struct DrawState {
  uint64_t videoTotal = 0;
  uint64_t videoUsed = 0;
  HWND window = nullptr;  // from the cooperative level
  DWORD cooperation = 0;
  int modeWidth = 0;
  int modeHeight = 0;
  int modeBits = 0;
  DDPIXELFORMAT modeFormat;  // of the mode set last (the desktop's before)
  bool modeChanged = false;
};

// Live surfaces by id (texture handles are surface ids).
void RegisterSurface(IReradoDrawSurface* surface);
void UnregisterSurface(IReradoDrawSurface* surface);
IReradoDrawSurface* SurfaceById(uint32_t id);
uint32_t NextSurfaceId();
// Lock failures still owed to FailNextLocks; true (and one fewer) when this lock must fail.
bool TakeLockFailure();
bool TakeCreateFailure();
bool RestoreFails();
void RecordEscape(void* dc, int code, const void* input, int size);

}  // namespace platform::rerado
