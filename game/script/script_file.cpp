#include "game/script/script_file.h"

#include <cerrno>
#include <cstdlib>

#include "qpkapilib/qpkapi.h"

// Found in any logged archive or directory, like every other game data file.
bool ReadScriptFile(const char* fileName, std::vector<uint8_t>& bytes) {
  errno = 0;
  int size = 0;
  void* data = QPKAPI::FLOAD(fileName, &size);
  if (!data) {
    // The archive library keeps its own error code; give the caller an errno for its text.
    if (errno == 0) {
      const int error = QPKAPI::GetError();
      errno = error == QPKAPI::ERR_LOAD_NO_MEMORY ? ENOMEM
              : error == QPKAPI::ERR_SHORT_READ   ? EIO
                                                  : ENOENT;
    }
    return false;
  }
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  bytes.assign(begin, begin + (size > 0 ? size : 0));
  std::free(data);
  return true;
}
