// The file name of the program's own module.
#pragma once
#include "platform/win32/types.h"

// The program's path (any module handle stands for the program itself here), cut to the
// buffer and NUL-terminated; returns the characters written, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
