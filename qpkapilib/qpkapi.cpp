#include "qpkapilib/qpkapi.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi_assert.h"

LoggedLib* QPKAPI::m_LoggedLibs = nullptr;
LoggedDir* QPKAPI::m_LoggedDirs = nullptr;
int QPKAPI::m_MaxLoggedLibs = 0;
int QPKAPI::m_MaxLoggedDirs = 0;
int QPKAPI::m_LastError = 0;

namespace qpkapi_detail {

[[noreturn]] void AssertFailed(const char* expression, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file Qpkapi, line %d\n", expression, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace qpkapi_detail

namespace {

// Bytes of the fixed library header and of one directory record.
constexpr uint64_t kHeaderBytes = 12;
constexpr uint64_t kRecordBytes = 29;
constexpr size_t kShortNameBytes = 13;
static_assert(sizeof(LoggedEntry::ShortName) == kShortNameBytes);
// The directory step joins Path, a backslash and the name into a buffer of this size.
constexpr size_t kMaxJoinedName = 260;

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

char* CopyString(const char* s, size_t len) {
  char* copy = new (std::nothrow) char[len + 1];
  if (!copy) return nullptr;
  std::memcpy(copy, s, len);
  copy[len] = '\0';
  return copy;
}

char* CopyString(const char* s) { return CopyString(s, std::strlen(s)); }

// Opens a file for binary reading through the path helper. A directory is not a file: opening
// one fails, so a listed subdirectory is skipped over by the lookups.
FILE* OpenForReading(const char* name) {
  FILE* f = platform::HostFopen(name, "rb");
  if (!f) return nullptr;
  struct stat st;
  if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

void FreeEntries(LoggedEntry* entries, int count) {
  if (!entries) return;
  for (int i = 0; i < count; ++i) delete[] entries[i].FName;
  delete[] entries;
}

void SortEntries(LoggedEntry* entries, int count) {
  std::sort(entries, entries + count, [](const LoggedEntry& a, const LoggedEntry& b) {
    return QPKAPI::CompareEntryNames(a.FName, b.FName) < 0;
  });
}

// Binary search of a sorted entry array; null when no entry has the name.
const LoggedEntry* FindEntry(const LoggedEntry* entries, int count, const char* name) {
  int lo = 0;
  int hi = count - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = QPKAPI::CompareEntryNames(entries[mid].FName, name);
    if (c == 0) return &entries[mid];
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

// The directory record fields that logging keeps or checks.
struct DirRecord {
  uint32_t nameOffset;
  char shortName[kShortNameBytes];
  uint32_t dataOffset;
  uint32_t size;
};

// Whether a listed item is counted: everything but directories whose name begins with a dot.
bool Counted(const WIN32_FIND_DATAA& fd) {
  return !((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] == '.');
}

}  // namespace

void QPKAPI::SetError(int code) { m_LastError = code; }

int QPKAPI::GetError() {
  int code = m_LastError;
  m_LastError = 0;
  return code;
}

int QPKAPI::CompareEntryNames(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    unsigned cx = (*x >= 'A' && *x <= 'Z') ? *x + ('a' - 'A') : *x;
    unsigned cy = (*y >= 'A' && *y <= 'Z') ? *y + ('a' - 'A') : *y;
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
}

int QPKAPI::Init(int maxLibs, int maxDirs) {
  if (m_LoggedLibs || m_LoggedDirs) {
    UnlogAllLibs();
    for (int i = 0; i < m_MaxLoggedDirs; ++i) UnlogDir(i);
    delete[] m_LoggedLibs;
    delete[] m_LoggedDirs;
    m_LoggedLibs = nullptr;
    m_LoggedDirs = nullptr;
    m_MaxLoggedLibs = 0;
    m_MaxLoggedDirs = 0;
  }
  if (maxLibs > 0) {
    m_LoggedLibs = new (std::nothrow) LoggedLib[maxLibs]();
    QPK_ASSERT(m_LoggedLibs != NULL);
    if (!m_LoggedLibs) {
      SetError(ERR_NO_TABLE);
      return 0;
    }
    m_MaxLoggedLibs = maxLibs;
  }
  if (maxDirs > 0) {
    m_LoggedDirs = new (std::nothrow) LoggedDir[maxDirs]();
    QPK_ASSERT(m_LoggedDirs!=NULL);
    if (!m_LoggedDirs) {
      SetError(ERR_NO_TABLE);
      return 0;
    }
    m_MaxLoggedDirs = maxDirs;
  }
  return 1;
}

// ---- libraries ----

int QPKAPI::LogLib(const char* path) {
  QPK_ASSERT(m_LoggedLibs != NULL);
  for (int i = 0; i < m_MaxLoggedLibs; ++i) {
    if (m_LoggedLibs[i].File && CompareEntryNames(m_LoggedLibs[i].LibName, path) == 0) {
      SetError(ERR_LIB_LOGGED);
      return -1;
    }
  }
  int libindex = -1;
  for (int i = 0; i < m_MaxLoggedLibs && libindex < 0; ++i) {
    if (!m_LoggedLibs[i].File) libindex = i;
  }
  if (libindex < 0) {
    SetError(ERR_LIB_TABLE_FULL);
    return -1;
  }

  FILE* file = OpenForReading(path);
  if (!file) {
    SetError(ERR_LIB_OPEN);
    return -1;
  }
  // Everything below closes the stream once and leaves the slot free on failure.
  auto fail = [file](int code) {
    std::fclose(file);
    SetError(code);
    return -1;
  };

  // The file's size bounds every count and offset read from it.
  if (std::fseek(file, 0, SEEK_END) != 0) return fail(ERR_SHORT_READ);
  long endPos = std::ftell(file);
  if (endPos < 0 || std::fseek(file, 0, SEEK_SET) != 0) return fail(ERR_SHORT_READ);
  const uint64_t fileSize = static_cast<uint64_t>(endPos);

  unsigned char field[4];
  if (std::fread(field, 1, 4, file) != 4) return fail(ERR_SHORT_READ);
  if (std::memcmp(field, "QPK2", 4) != 0) return fail(ERR_NOT_QPK);
  if (std::fread(field, 1, 4, file) != 4) return fail(ERR_SHORT_READ);
  const uint32_t count = ReadU32(field);
  if (std::fread(field, 1, 4, file) != 4) return fail(ERR_SHORT_READ);  // reserved
  // The pool's length comes from record 0, so a library needs at least one member.
  if (count == 0) return fail(ERR_NOT_QPK);
  const uint64_t poolStart = kHeaderBytes + kRecordBytes * count;
  if (poolStart > fileSize) return fail(ERR_SHORT_READ);

  // The directory is read in one piece and decoded field by field.
  const size_t dirBytes = static_cast<size_t>(kRecordBytes * count);
  std::unique_ptr<unsigned char[]> dirBuf(new (std::nothrow) unsigned char[dirBytes]);
  std::unique_ptr<DirRecord[]> Header(new (std::nothrow) DirRecord[count]);
  QPK_ASSERT(Header!=NULL);
  if (!dirBuf || !Header) return fail(ERR_NO_MEMORY);
  if (std::fread(dirBuf.get(), 1, dirBytes, file) != dirBytes) return fail(ERR_SHORT_READ);
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* r = dirBuf.get() + kRecordBytes * i;
    DirRecord& d = Header[i];
    d.nameOffset = ReadU32(r);
    std::memcpy(d.shortName, r + 4, kShortNameBytes);
    d.shortName[kShortNameBytes - 1] = '\0';
    d.dataOffset = ReadU32(r + 17);
    d.size = ReadU32(r + 21);
    // r + 25 and r + 27: two reserved words, dropped.
    if (uint64_t(d.dataOffset) + d.size > fileSize) return fail(ERR_SHORT_READ);
  }
  dirBuf.reset();

  // The pool runs from behind the directory for (data offset - name offset) of record 0.
  const uint32_t nameBase = Header[0].nameOffset;
  if (Header[0].dataOffset < nameBase) return fail(ERR_SHORT_READ);
  const uint64_t poolLen = uint64_t(Header[0].dataOffset) - nameBase;
  if (poolStart + poolLen > fileSize) return fail(ERR_SHORT_READ);
  std::unique_ptr<char[]> stringpool(new (std::nothrow) char[poolLen + 1]);
  QPK_ASSERT(stringpool!=NULL);
  if (!stringpool) return fail(ERR_NO_MEMORY);
  if (std::fread(stringpool.get(), 1, poolLen, file) != poolLen) return fail(ERR_SHORT_READ);
  stringpool[poolLen] = '\0';
  // Every name starts inside the pool and ends there with its terminator.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t off = Header[i].nameOffset;
    if (off < nameBase || off - nameBase >= poolLen) return fail(ERR_SHORT_READ);
    if (!std::memchr(stringpool.get() + (off - nameBase), '\0', poolLen - (off - nameBase)))
      return fail(ERR_SHORT_READ);
  }

  QPK_ASSERT(libindex >= 0);
  // The slot counts as used only once File is set, as the very last step.
  LoggedLib* ll = &m_LoggedLibs[libindex];
  auto release = [ll](int filledEntries) {
    FreeEntries(ll->Entries, filledEntries);
    delete[] ll->LibName;
    *ll = LoggedLib{};
  };
  ll->LibName = CopyString(path);
  QPK_ASSERT(ll->LibName);
  ll->Entries = ll->LibName ? new (std::nothrow) LoggedEntry[count]() : nullptr;
  QPK_ASSERT(ll->Entries != NULL);
  if (!ll->LibName || !ll->Entries) {
    release(0);
    return fail(ERR_NO_MEMORY);
  }
  for (uint32_t i = 0; i < count; ++i) {
    ll->Entries[i].FName = CopyString(stringpool.get() + (Header[i].nameOffset - nameBase));
    QPK_ASSERT(ll->Entries[i].FName != NULL);
    if (!ll->Entries[i].FName) {
      release(static_cast<int>(i));
      return fail(ERR_NO_MEMORY);
    }
    std::memcpy(ll->Entries[i].ShortName, Header[i].shortName, kShortNameBytes);
    ll->Entries[i].Offset = Header[i].dataOffset;
    ll->Entries[i].Size = Header[i].size;
  }
  ll->NumEntries = static_cast<int>(count);
  ll->CurBase = 0;
  SortEntries(ll->Entries, ll->NumEntries);
  ll->File = file;
  return libindex;
}

int QPKAPI::UnlogLib(int slot) {
  if (slot < 0 || slot >= m_MaxLoggedLibs) {
    SetError(ERR_BAD_SLOT);
    return 0;
  }
  LoggedLib& ll = m_LoggedLibs[slot];
  if (!ll.File) return 1;
  FreeEntries(ll.Entries, ll.NumEntries);
  delete[] ll.LibName;
  std::fclose(ll.File);
  ll = LoggedLib{};
  return 1;
}

void QPKAPI::UnlogAllLibs() {
  for (int i = 0; i < m_MaxLoggedLibs; ++i) {
    if (m_LoggedLibs[i].File) UnlogLib(i);
  }
}

// ---- directories ----

int QPKAPI::LogCurrentDir() {
  char cwd[kMaxJoinedName];
  DWORD len = GetCurrentDirectoryA(sizeof(cwd), cwd);
  if (len == 0 || len >= sizeof(cwd)) {
    SetError(ERR_NO_CURRENT_DIR);
    return 0;
  }
  return LogDir(cwd);
}

int QPKAPI::LogDir(const char* path) {
  QPK_ASSERT(m_LoggedDirs!=NULL);
  for (int i = 0; i < m_MaxLoggedDirs; ++i) {
    if (m_LoggedDirs[i].Path && CompareEntryNames(m_LoggedDirs[i].Path, path) == 0) {
      SetError(ERR_DIR_LOGGED);
      return -1;
    }
  }
  int dirindex = -1;
  for (int i = 0; i < m_MaxLoggedDirs && dirindex < 0; ++i) {
    if (!m_LoggedDirs[i].Path) dirindex = i;
  }
  if (dirindex < 0) {
    SetError(ERR_DIR_TABLE_FULL);
    return -1;
  }

  // The listing is always that of the current directory; path only names it.
  WIN32_FIND_DATAA fd;
  int count = 0;
  HANDLE find = FindFirstFileA("*.*", &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (Counted(fd)) ++count;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  if (count == 0) {
    SetError(ERR_DIR_EMPTY);
    return -1;
  }

  QPK_ASSERT(dirindex >= 0);
  LoggedDir* ld = &m_LoggedDirs[dirindex];
  auto release = [ld](int filledEntries) {
    FreeEntries(ld->Entries, filledEntries);
    delete[] ld->Path;
    *ld = LoggedDir{};
    SetError(ERR_NO_MEMORY);
    return -1;
  };
  ld->Path = CopyString(path);
  QPK_ASSERT(ld->Path != NULL);
  ld->Entries = ld->Path ? new (std::nothrow) LoggedEntry[count]() : nullptr;
  QPK_ASSERT(ld->Entries != NULL);
  if (!ld->Path || !ld->Entries) return release(0);
  // Second pass: the items the first pass counted, as many as it counted. When items vanished
  // in between, only those found are kept, so no entry is left without a name.
  int idx = 0;
  find = FindFirstFileA("*.*", &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!Counted(fd)) continue;
      ld->Entries[idx].FName = CopyString(fd.cFileName);
      QPK_ASSERT(ld->Entries[idx].FName != NULL);
      if (!ld->Entries[idx].FName) {
        FindClose(find);
        return release(idx);
      }
      ld->Entries[idx].Offset = 0;
      ld->Entries[idx].Size = fd.nFileSizeLow;
      ++idx;
    } while (idx < count && FindNextFileA(find, &fd));
    FindClose(find);
  }
  ld->NumEntries = idx;
  SortEntries(ld->Entries, ld->NumEntries);
  return dirindex;
}

int QPKAPI::UnlogDir(int slot) {
  if (slot < 0 || slot >= m_MaxLoggedDirs) {
    SetError(ERR_BAD_SLOT);
    return 0;
  }
  LoggedDir& ld = m_LoggedDirs[slot];
  FreeEntries(ld.Entries, ld.NumEntries);
  delete[] ld.Path;
  ld = LoggedDir{};
  return 1;
}

// ---- opening and loading ----

FILE* QPKAPI::OpenFromDirs(const char* name, int* size) {
  for (int i = 0; i < m_MaxLoggedDirs; ++i) {
    const LoggedDir* ld = &m_LoggedDirs[i];
    if (!ld->Path) continue;
    QPK_ASSERT(ld->Entries != NULL);
    const LoggedEntry* e = FindEntry(ld->Entries, ld->NumEntries, name);
    if (!e) continue;
    // The file name is the directory, one backslash and the name as the caller gave it.
    size_t pathLen = std::strlen(ld->Path);
    size_t nameLen = std::strlen(name);
    if (pathLen + 1 + nameLen + 1 > kMaxJoinedName) return nullptr;
    char joined[kMaxJoinedName];
    std::memcpy(joined, ld->Path, pathLen);
    joined[pathLen] = '\\';
    std::memcpy(joined + pathLen + 1, name, nameLen + 1);
    FILE* f = OpenForReading(joined);
    if (!f) return nullptr;
    if (size) *size = static_cast<int>(e->Size);
    return f;
  }
  return nullptr;
}

FILE* QPKAPI::OpenFromLibs(const char* name, int* size) {
  for (int i = 0; i < m_MaxLoggedLibs; ++i) {
    LoggedLib* ll = &m_LoggedLibs[i];
    if (!ll->File) continue;
    QPK_ASSERT(ll->Entries != NULL);
    const LoggedEntry* e = FindEntry(ll->Entries, ll->NumEntries, name);
    if (!e) continue;
    ll->CurBase = 0;
    if (std::fseek(ll->File, static_cast<long>(e->Offset), SEEK_SET) != 0) {
      SetError(ERR_SEEK);
      return nullptr;
    }
    ll->CurBase = static_cast<long>(e->Offset);
    if (size) *size = static_cast<int>(e->Size);
    return ll->File;
  }
  return nullptr;
}

FILE* QPKAPI::FOPEN(const char* name, int* size) {
  if (!name) {
    SetError(ERR_NOT_FOUND);
    return nullptr;
  }
#if defined(QPKAPI_FRONT_END)
  // A name with a path separator bypasses the containers.
  if (std::strpbrk(name, "\\/")) {
    FILE* f = OpenForReading(name);
    if (!f) {
      SetError(ERR_NOT_FOUND);
      return nullptr;
    }
    long end = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
      std::fclose(f);
      SetError(ERR_SEEK);
      return nullptr;
    }
    if (size) *size = static_cast<int>(end);
    return f;
  }
#endif
  if (FILE* f = OpenFromDirs(name, size)) return f;
  if (FILE* f = OpenFromLibs(name, size)) return f;
  SetError(ERR_NOT_FOUND);
  return nullptr;
}

void* QPKAPI::FLOAD(const char* name, int* size) {
  int length = 0;
  FILE* f = FOPEN(name, &length);
  if (!f) {
    SetError(ERR_NOT_FOUND);
    if (size) *size = 0;
    return nullptr;
  }
  // Sizes are 32-bit unsigned in the containers; an empty file still gets a valid buffer.
  const size_t bytes = static_cast<uint32_t>(length);
  void* buffer = std::malloc(bytes ? bytes : 1);
  if (!buffer) {
    FCLOSE(f);
    SetError(ERR_LOAD_NO_MEMORY);
    return nullptr;
  }
  if (std::fread(buffer, 1, bytes, f) != bytes) {
    std::free(buffer);
    FCLOSE(f);
    SetError(ERR_SHORT_READ);
    return nullptr;
  }
  FCLOSE(f);
  if (size) *size = length;
  return buffer;
}

void QPKAPI::FCLOSE(FILE* stream) {
  if (!stream || FindLibByHandle(stream)) return;
  std::fclose(stream);
}

LoggedLib* QPKAPI::FindLibByHandle(FILE* stream) {
  if (!stream) return nullptr;
  for (int i = 0; i < m_MaxLoggedLibs; ++i) {
    if (m_LoggedLibs[i].File == stream) return &m_LoggedLibs[i];
  }
  return nullptr;
}

int QPKAPI::FSEEK(FILE* stream, long offset) {
  const LoggedLib* ll = FindLibByHandle(stream);
  return std::fseek(stream, (ll ? ll->CurBase : 0) + offset, SEEK_SET);
}

long QPKAPI::FTELL(FILE* stream) {
  const LoggedLib* ll = FindLibByHandle(stream);
  return std::ftell(stream) - (ll ? ll->CurBase : 0);
}
