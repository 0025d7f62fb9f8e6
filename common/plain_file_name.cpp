/*
 * Screens a file name for characters that would let it mean more than one plain file.
 */
#include "common/plain_file_name.h"

#include <cstring>

bool IsPlainFileName(const char* name) {
  if (!name || !*name || std::strstr(name, "..")) return false;
  // Read as unsigned, bytes from 0x80 up pass; as negative chars they would count as blanks.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
    if (*c <= ' ' || *c == 0x7F || *c == '/' || *c == '\\') return false;
  return true;
}
