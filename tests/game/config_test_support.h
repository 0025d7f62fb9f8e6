// Makes the files of the test's current directory visible to the archive lookup.
#pragma once
#include "qpkapilib/qpkapi.h"

namespace configtest {

// The archive tables are process-wide: set them up once, then re-list the current directory
// (the listing is a snapshot) each time a test has written its files.
inline void LogCurrentDirectory() {
  static const bool initialised = QPKAPI::Init(20, 1) != 0;
  (void)initialised;
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
}

}  // namespace configtest
