// Kernel and multimedia time calls, all read through the injectable platform clock.
#pragma once
#include "platform/win32/types.h"

// Milliseconds since the clock's start, wrapping at 2^32 as the callers expect.
DWORD timeGetTime();
DWORD GetTickCount();
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD ms);
