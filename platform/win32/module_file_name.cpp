/*
 * Reads the program's path from the /proc/self/exe link into a caller's buffer.
 */
#include "platform/win32/module_file_name.h"

#include <unistd.h>

#include <cstring>

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: a 10-character path in a buffer of 8 is cut to 7.
  const DWORD length = DWORD(n) < size - 1 ? DWORD(n) : size - 1;
  std::memcpy(buffer, path, length);
  buffer[length] = '\0';
  return length;
}
