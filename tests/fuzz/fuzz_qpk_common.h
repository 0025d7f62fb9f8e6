// Shared body of the archive library targets: writes the input as a library file, logs it,
// loads every member by the name the walk reports, walks the entries both ways, then unlogs
// it again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qpkapilib/qpkapi.h"
#include "tests/test_support.h"

// directPaths: the build opens names holding a path separator as host paths, so such member
// names are not loaded (they could name any file, even a terminal).
inline int FuzzLoggedLibrary(const uint8_t* data, size_t size, bool directPaths) {
  static testsupport::TempDir dir;
  static const std::string path = dir.file("fuzz.qpk");
  static const bool initialised = QPKAPI::Init(2, 0) != 0;
  if (!initialised) std::abort();

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  const int slot = QPKAPI::LogLib(path.c_str());
  (void)QPKAPI::GetError();
  if (slot < 0) return 0;

  int walked = 0;
  for (auto it = QPKAPI::FileIterator::First(); it.mCurLogLib >= 0; ++it) {
    if (++walked > QPKAPI::m_LoggedLibs[slot].NumEntries) std::abort();  // the walk must end
    const char* name = it.GetName(false);
    const char* shortName = it.GetName(true);
    if (!name || !shortName) std::abort();
    (void)it.Matches("*.?x*");
    if (directPaths && std::strpbrk(name, "\\/")) continue;
    int bytes = -1;
    void* loaded = QPKAPI::FLOAD(name, &bytes);
    if (loaded) {
      // Touch the whole buffer so a short allocation shows up.
      volatile unsigned sum = 0;
      for (int i = 0; i < bytes; ++i) sum = sum + static_cast<const unsigned char*>(loaded)[i];
      std::free(loaded);
    }
    (void)QPKAPI::GetError();
  }
  walked = 0;
  for (auto it = QPKAPI::FileIterator::Last(); it.mCurLogLib >= 0; --it) {
    (void)it.GetName(false);
    if (++walked > QPKAPI::m_LoggedLibs[slot].NumEntries) std::abort();
  }
  if (QPKAPI::UnlogLib(slot) != 1) std::abort();
  return 0;
}
