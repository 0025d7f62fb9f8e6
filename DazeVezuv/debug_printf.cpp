/*
 * Text helpers that keep no state between calls; only DupString hands out memory, which the caller
 * releases with delete[].
 */
#include "DazeVezuv/debug_printf.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "DazeVezuv/dv_assert.h"
#include "platform/win32/debug_output.h"

void DebugPrintf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  OutputDebugStringA(buffer);
}

int StrICmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // tolower is undefined for negative values other than EOF, so the bytes go through unsigned
    // char.
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

char* DupString(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  // With nothrow a failed allocation gives null, which the assert catches before the copy.
  char* result = new (std::nothrow) char[n];
  DV_ASSERT(result != NULL);
  std::memcpy(result, text, n);
  return result;
}
