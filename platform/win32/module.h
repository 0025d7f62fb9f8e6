// Run-time loaded libraries over dlopen.
#pragma once
#include "platform/win32/types.h"

// Loads a shared library by file name. A name with a directory part goes through the path
// helper; a bare name is looked for beside our program, then in our current directory (case
// not minding), then by the system's own search. Null when it cannot be loaded.
HMODULE LoadLibraryA(LPCSTR name);

// The address of an exported function. Decorated names are found by their plain name:
// "_name@n" as "name", and "_name" as "name" when the name as given is not exported.
// An ordinal (a name pointer below 0x10000) finds nothing.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

BOOL FreeLibrary(HMODULE module);
