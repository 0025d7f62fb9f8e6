/*
 * Lists directories, reads attributes and deletes files by turning Windows-style names into POSIX
 * calls. A search collects the matching names up front in a heap object whose address is the
 * handle; each step then stats the next name and skips those it cannot stat. FindClose frees that
 * object, so the handle must not be used afterwards.
 */
#include "platform/win32/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/path.h"

namespace {

// '*' and '?' matching without regard to case; "*.*" stands for every name.
bool PatternMatch(const char* p, const char* t) {
  // A plain match would miss names without a dot, such as README, hence the shortcut.
  if (std::strcmp(p, "*.*") == 0) return true;
  while (*p) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      // Tries the rest of the pattern at each position: for "*.wav" and "a.b.wav" the tail ".wav"
      // fails at the first dot and matches at the second. The end of the text need not be tried,
      // as the tail still needs a character.
      for (; *t; ++t) {
        if (PatternMatch(p, t)) return true;
      }
      return false;
    }
    if (!*t) return false;
    if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*t)))
      return false;
    ++p;
    ++t;
  }
  return *t == 0;
}

struct FindState {
  std::string dir;
  std::vector<std::string> names;
  size_t next = 0;
};

bool Fill(const FindState& s, const std::string& name, WIN32_FIND_DATAA* data) {
  struct stat st;
  std::string full = s.dir.empty() ? name : s.dir + "/" + name;
  if (::stat(full.c_str(), &st) != 0) return false;
  *data = WIN32_FIND_DATAA{};
  data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  if (S_ISDIR(st.st_mode)) {
    data->nFileSizeLow = 0;
  } else {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // A 5 GiB file gives high 1 and low 0x40000000.
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  }
  // The record was zeroed and at most MAX_PATH - 1 bytes are copied, so a longer name is cut but
  // stays terminated.
  std::strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
  return true;
}

bool Step(FindState* s, WIN32_FIND_DATAA* data) {
  while (s->next < s->names.size()) {
    if (Fill(*s, s->names[s->next++], data)) return true;
  }
  return false;
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::vector<char> cwd(4096);
  if (!::getcwd(cwd.data(), cwd.size())) return 0;
  DWORD len = static_cast<DWORD>(std::strlen(cwd.data()));
  if (!buffer || size < len + 1) return len + 1;
  std::memcpy(buffer, cwd.data(), len + 1);
  return len;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data) return INVALID_HANDLE_VALUE;
  std::string pat(pattern);
  for (char& c : pat) {
    if (c == '\\') c = '/';
  }
  auto* s = new FindState;
  std::string mask = pat;
  size_t slash = pat.rfind('/');
  if (slash != std::string::npos) {
    // A slash at position 0 is the root itself and must be kept; an empty directory would mean the
    // current one.
    s->dir = platform::HostPath(pat.substr(0, slash == 0 ? 1 : slash));
    mask = pat.substr(slash + 1);
  }
  DIR* d = ::opendir(s->dir.empty() ? "." : s->dir.c_str());
  if (d) {
    while (dirent* e = ::readdir(d)) {
      if (PatternMatch(mask.c_str(), e->d_name)) s->names.emplace_back(e->d_name);
    }
    ::closedir(d);
  }
  if (!Step(s, data)) {
    delete s;
    return INVALID_HANDLE_VALUE;
  }
  return s;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  if (!find || find == INVALID_HANDLE_VALUE || !data) return FALSE;
  return Step(static_cast<FindState*>(find), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE find) {
  if (!find || find == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<FindState*>(find);
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  if (!name) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  std::string path = platform::HostPath(name);
  if (::stat(path.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Decided by whether this process may write the file, not by its mode bits alone, so the answer
  // depends on the user.
  if (::access(path.c_str(), W_OK) != 0) return FILE_ATTRIBUTE_READONLY;
  return FILE_ATTRIBUTE_NORMAL;
}

BOOL DeleteFileA(LPCSTR name) {
  if (!name) return FALSE;
  std::string path = platform::HostPath(name);
  struct stat st;
  // lstat looks at the link itself, so a symbolic link to a directory passes this test and only
  // the link is removed.
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  return ::unlink(path.c_str()) == 0 ? TRUE : FALSE;
}
