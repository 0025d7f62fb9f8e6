// Run-time loaded libraries over dlopen.
#pragma once
#include <map>
#include <string>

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

// The system's own modules ("gdi32.dll", "user32.dll") live inside the program: the platform
// lists their entries by name, GetModuleHandleA finds them (case not minding) and
// GetProcAddress looks names up in them. Null for a module that no one listed.
HMODULE GetModuleHandleA(LPCSTR name);

namespace platform {
// Lists a module that is part of the program under a file name, with its entries by name; a
// module listed again keeps its earlier entries beside the new ones.
void AddInProcessModule(const std::string& name, const std::map<std::string, FARPROC>& entries);

// Serves a system library's bare file name (case not minding) with a library of this system:
// LoadLibraryA loads hostFile in its place by the system's own search, and GetProcAddress on
// that handle finds the listed entries (the calls that live in the program) before the
// library's own exports.
void MapLibraryName(const std::string& name, const std::string& hostFile,
                    const std::map<std::string, FARPROC>& entries = {});
}  // namespace platform
