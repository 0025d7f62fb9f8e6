// Compressed files are not built yet: only the plain file is loaded.
#include "game/codec/cmp_file_seam.h"

#include "qpkapilib/qpkapi.h"

char* CmpLoadFile(const char* name, int* size, int /*flag*/) {
  if (size) *size = 0;
  auto* loaded = QPKAPI::FLOAD(name, size);
  return static_cast<char*>(static_cast<void*>(loaded));
}
