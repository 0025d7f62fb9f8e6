// The debugger output channel.
#pragma once
#include "platform/win32/types.h"

// Written to stderr when the environment variable QUARN_DEBUG_OUTPUT is set to anything but
// "" or "0"; otherwise dropped, as no debugger is listening.
void OutputDebugStringA(LPCSTR text);
