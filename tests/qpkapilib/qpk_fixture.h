// Shared set-up for the archive library tests: a library image written byte by byte from the
// documented layout (independent of the packer tool, so the two cannot share a mistake), and a
// fixture that gives each test fresh tables inside a fresh working directory.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace qpktest {

#if defined(QPKAPI_FRONT_END)
constexpr bool kFrontEnd = true;
#else
constexpr bool kFrontEnd = false;
#endif

struct Member {
  std::string name;
  std::string shortName;
  std::string data;
};

inline void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Header, one 29-byte record per member, the name pool, then the data in member order.
inline std::string BuildQpk(const std::vector<Member>& members) {
  const uint32_t poolStart = 12 + 29 * static_cast<uint32_t>(members.size());
  uint32_t poolLen = 0;
  for (const Member& m : members) poolLen += static_cast<uint32_t>(m.name.size() + 1);
  std::string out = "QPK2";
  PutU32(out, static_cast<uint32_t>(members.size()));
  PutU32(out, 0);
  uint32_t name = poolStart;
  uint32_t data = poolStart + poolLen;
  for (const Member& m : members) {
    PutU32(out, name);
    std::string shortName = m.shortName;
    shortName.resize(13, '\0');
    out += shortName;
    PutU32(out, data);
    PutU32(out, static_cast<uint32_t>(m.data.size()));
    PutU16(out, 0);
    PutU16(out, 0);
    name += static_cast<uint32_t>(m.name.size() + 1);
    data += static_cast<uint32_t>(m.data.size());
  }
  for (const Member& m : members) out += m.name + '\0';
  for (const Member& m : members) out += m.data;
  return out;
}

// Byte positions of a record's fields in a BuildQpk image.
inline size_t RecordPos(size_t index) { return 12 + 29 * index; }
inline void PokeU32(std::string& image, size_t pos, uint32_t v) {
  std::string bytes;
  PutU32(bytes, v);
  image.replace(pos, 4, bytes);
}

inline int OpenDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

inline int SlotsInUse() {
  int n = 0;
  for (int i = 0; i < QPKAPI::m_MaxLoggedLibs; ++i) n += QPKAPI::m_LoggedLibs[i].File != nullptr;
  return n;
}

// Reads a whole stream from its current position, at most max bytes.
inline std::string ReadStream(FILE* f, size_t max) {
  std::string out(max, '\0');
  out.resize(std::fread(out.data(), 1, max, f));
  return out;
}

// Fresh tables (4 libraries, 1 directory) and a fresh current directory for each test.
class QpkTest : public ::testing::Test {
 protected:
  QpkTest() : dir_(true) {
    QPKAPI::Init(4, 1);
    QPKAPI::GetError();
  }
  ~QpkTest() override {
    QPKAPI::UnlogAllLibs();
    for (int i = 0; i < QPKAPI::m_MaxLoggedDirs; ++i) QPKAPI::UnlogDir(i);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    testsupport::WriteFile(name, bytes);
    return name;
  }

  testsupport::TempDir dir_;
};

}  // namespace qpktest
