#include "obj3d/byte_io.h"

#include <cstdio>

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}
