/*
 * Installs new file contents by rename once writing and closing have both succeeded.
 */
#include "game/ai/replace_file.h"

#include <cstdio>

bool WriteFileReplacing(const std::string& hostPath, const std::string& bytes) {
  const std::string temp = hostPath + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show only here.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), hostPath.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}
