// Kernel file and directory calls over POSIX.
#pragma once
#include "platform/win32/types.h"

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  char cFileName[MAX_PATH] = {};
};

// Writes the current directory into buffer; returns its length, the size needed (terminator
// included) when buffer is too small, or 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

// Lists the entries of a directory that match a pattern ("dir\\*.*", "*.wav"). "*.*" matches
// every name, "." and ".." included, as the original listing does. Returns
// INVALID_HANDLE_VALUE when nothing matches or the directory cannot be read.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesA(LPCSTR name);
BOOL DeleteFileA(LPCSTR name);
