/*
 * Formats a message into a 256-byte buffer, cutting longer text, and sends it to
 * OutputDebugStringA.
 */
#include "game/ai/ai_debug.h"

#include <cstdarg>
#include <cstdio>

#include "platform/win32/debug_output.h"

void AiDebugLine(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  OutputDebugStringA(line);
}
