/*
 * Passes debug text to stderr, reading the environment variable again on each call that has text.
 */
#include "platform/win32/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  const char* wanted = std::getenv("QUARN_DEBUG_OUTPUT");
  if (!wanted || !*wanted || std::strcmp(wanted, "0") == 0) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}
