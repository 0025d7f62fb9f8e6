#include "game/script/script_file.h"

#include <cstdio>

#include "platform/win32/path.h"

// The archive lookup is not built yet: this reads the loose file from the game directory.
bool ReadScriptFile(const char* fileName, std::vector<uint8_t>& bytes) {
  FILE* file = platform::HostFopen(fileName, "rb");
  if (!file) return false;
  bytes.clear();
  uint8_t chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}
