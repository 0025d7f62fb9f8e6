#include "platform/win32/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/path.h"

namespace {

struct Value {
  std::string name;
  DWORD type = REG_SZ;
  std::string text;  // REG_SZ
  DWORD number = 0;  // REG_DWORD
};

// A line of a key's section: a value, or text the reader does not understand (comments,
// other value types, broken lines), kept to be written back as it was.
struct Line {
  bool is_value = false;
  Value value;
  std::string raw;
};

// A section of the store. The lines before the first key, and a section whose header is not
// a key name this store can hold, have no path: they are never looked up, only written back.
struct Key {
  std::string path;    // "HKEY_LOCAL_MACHINE\SOFTWARE\..."
  std::string header;  // the header line of a section without a path
  std::vector<Line> lines;
};

// An open key: the full path of the key.
struct OpenKey {
  std::string path;
};

std::mutex g_mutex;
std::set<OpenKey*> g_open_keys;

const struct {
  HKEY handle;
  const char* name;
} kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
};

bool HasControl(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Key names that a "[...]" header line could not hold back.
bool BadKeyName(const char* sub_key) {
  if (!sub_key) return false;
  std::string_view name = sub_key;
  return HasControl(name) || name.find_first_of("[]") != std::string_view::npos;
}

// The full path of a key handle, or "" for a handle that is neither a root nor open.
std::string KeyPath(HKEY key) {
  for (const auto& root : kRoots) {
    if (key == root.handle) return root.name;
  }
  auto it = g_open_keys.find(reinterpret_cast<OpenKey*>(key));
  return it == g_open_keys.end() ? std::string() : (*it)->path;
}

// parent + "\" + sub, with empty components (leading, trailing, doubled backslashes) dropped.
std::string JoinKey(const std::string& parent, const char* sub) {
  std::string out = parent;
  std::string part;
  for (const char* p = sub ? sub : "";; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (!part.empty()) out += "\\" + part;
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return out;
}

struct Store {
  std::deque<Key> keys;  // a deque: references stay valid while keys are added

  Key* Find(const std::string& path) {
    for (Key& k : keys) {
      if (!k.path.empty() && platform::SameNameNoCase(k.path, path)) return &k;
    }
    return nullptr;
  }
  // A key exists when it is written down or lies above one that is.
  bool Exists(const std::string& path) {
    for (const Key& k : keys) {
      if (k.path.empty()) continue;
      if (platform::SameNameNoCase(k.path, path)) return true;
      if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
          platform::SameNameNoCase(std::string_view(k.path).substr(0, path.size()), path))
        return true;
    }
    return false;
  }
  Key& Make(const std::string& path) {
    if (Key* k = Find(path)) return *k;
    keys.push_back(Key{path, {}, {}});
    return keys.back();
  }
};

// A "name=sz:text" or "name=dword:decimal" line; false for anything else.
bool ParseValue(const std::string& line, Value& v) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  v.name = line.substr(0, eq);
  std::string data = line.substr(eq + 1);
  if (data.rfind("sz:", 0) == 0) {
    v.type = REG_SZ;
    v.text = data.substr(3);
    return true;
  }
  if (data.rfind("dword:", 0) == 0) {
    char* end = nullptr;
    std::string digits = data.substr(6);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
    errno = 0;
    unsigned long long n = std::strtoull(digits.c_str(), &end, 10);
    if (*end || errno == ERANGE || n > 0xFFFFFFFFull) return false;
    v.type = REG_DWORD;
    v.number = static_cast<DWORD>(n);
    return true;
  }
  return false;
}

void Parse(const std::string& text, Store& store) {
  store.keys.push_back(Key{});  // the lines before the first key
  Key* current = &store.keys.back();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      std::string inner = line.size() >= 2 && line.back() == ']' ? line.substr(1, line.size() - 2) : "";
      std::string path = BadKeyName(inner.c_str()) ? "" : JoinKey("", inner.c_str());
      if (path.empty()) {
        store.keys.push_back(Key{"", line, {}});
        current = &store.keys.back();
      } else {
        current = &store.Make(path.substr(1));
      }
      continue;
    }
    Line l;
    if (current->path.empty() || line.empty() || line[0] == ';' || line[0] == '#' || !ParseValue(line, l.value))
      l.raw = line;
    else
      l.is_value = true;
    current->lines.push_back(l);
  }
}

// Reads the store. A missing file is an empty store; a file that is there but cannot be read
// fails, so that nothing is written over it.
bool Load(Store& store) {
  std::string path = platform::RegistryFilePath();
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (!path.empty() && errno != ENOENT && errno != ENOTDIR) return false;
    Parse("", store);
    return true;
  }
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  Parse(text, store);
  return true;
}

bool MakeDirectories(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    std::string dir = file.substr(0, slash);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Holds an exclusive lock on "<store>.lock" from before a change is loaded until it is saved,
// so that programs changing the store at the same time do not lose each other's values. The
// store itself cannot carry the lock: every save puts a new file in its place.
class StoreLock {
 public:
  StoreLock() = default;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  bool Acquire(const std::string& store_path) {
    if (store_path.empty() || !MakeDirectories(store_path)) return false;
    fd_ = ::open((store_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the store to a temporary file beside it, flushes it to disk and puts it in the
// store's place, with the store's permissions; a crash leaves the old or the new store whole.
bool Save(const Store& store) {
  std::string text;
  for (const Key& k : store.keys) {
    if (!k.path.empty())
      text += "[" + k.path + "]\n";
    else if (!k.header.empty())
      text += k.header + "\n";
    for (const Line& l : k.lines) {
      if (!l.is_value)
        text += l.raw;
      else if (l.value.type == REG_SZ)
        text += l.value.name + "=sz:" + l.value.text;
      else
        text += l.value.name + "=dword:" + std::to_string(l.value.number);
      text += "\n";
    }
  }

  std::string path = platform::RegistryFilePath();
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  ::unlink(temp.c_str());  // left by a crash of an earlier process with our id
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  bool ok = true;
  if (::stat(path.c_str(), &st) == 0) ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  std::string dir = path.substr(0, path.rfind('/') + 1);
  int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

HKEY NewOpenKey(const std::string& path) {
  auto* k = new OpenKey{path};
  g_open_keys.insert(k);
  return reinterpret_cast<HKEY>(k);
}

}  // namespace

namespace platform {

std::string RegistryFilePath() {
  if (const char* p = std::getenv("QUARN_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/quarn/registry.txt";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/quarn/registry.txt";
  return {};
}

}  // namespace platform

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, DWORD, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string parent = KeyPath(key);
  if (parent.empty()) return ERROR_INVALID_HANDLE;
  if (BadKeyName(sub_key)) return ERROR_INVALID_PARAMETER;
  std::string path = JoinKey(parent, sub_key);
  if (path != parent) {
    Store store;
    if (!Load(store)) return ERROR_ACCESS_DENIED;
    if (!store.Exists(path)) return ERROR_FILE_NOT_FOUND;
  }
  *result = NewOpenKey(path);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*, HKEY* result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string parent = KeyPath(key);
  if (parent.empty()) return ERROR_INVALID_HANDLE;
  if (BadKeyName(sub_key)) return ERROR_INVALID_PARAMETER;
  std::string path = JoinKey(parent, sub_key);
  StoreLock store_lock;
  Store store;
  if (!store_lock.Acquire(platform::RegistryFilePath()) || !Load(store)) return ERROR_ACCESS_DENIED;
  bool existed = path == parent || store.Exists(path);
  if (!existed) {
    store.Make(path);
    if (!Save(store)) return ERROR_ACCESS_DENIED;
  }
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewOpenKey(path);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size) {
  if (data && !data_size) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path = KeyPath(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  Store store;
  if (!Load(store)) return ERROR_ACCESS_DENIED;
  Key* k = store.Find(path);
  const Value* found = nullptr;
  std::string name = value_name ? value_name : "";
  if (k) {
    for (const Line& l : k->lines) {
      if (l.is_value && platform::SameNameNoCase(l.value.name, name)) found = &l.value;
    }
  }
  if (!found) return ERROR_FILE_NOT_FOUND;

  std::vector<BYTE> bytes;
  if (found->type == REG_SZ) {
    bytes.assign(found->text.begin(), found->text.end());
    bytes.push_back(0);
  } else {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(found->number >> (8 * i)));
  }
  if (type) *type = found->type;
  if (!data) {
    if (data_size) *data_size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
  }
  if (*data_size < bytes.size()) {
    *data_size = static_cast<DWORD>(bytes.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  *data_size = static_cast<DWORD>(bytes.size());
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD data_size) {
  Value v;
  v.name = value_name ? value_name : "";
  v.type = type;
  // Names that the store's lines could not hold back.
  bool bad_name = HasControl(v.name) || v.name.find('=') != std::string::npos ||
                  (!v.name.empty() && (v.name[0] == '[' || v.name[0] == ';' || v.name[0] == '#'));
  if (bad_name) return ERROR_INVALID_PARAMETER;
  if (type == REG_SZ) {
    if (data_size && !data) return ERROR_INVALID_PARAMETER;
    const char* text = reinterpret_cast<const char*>(data);
    v.text.assign(text ? text : "", data_size ? strnlen(text, data_size) : 0);
    if (HasControl(v.text)) return ERROR_INVALID_PARAMETER;
  } else if (type == REG_DWORD) {
    if (!data || data_size != 4) return ERROR_INVALID_PARAMETER;
    v.number = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
  } else {
    return ERROR_INVALID_PARAMETER;  // only strings and numbers are kept here
  }

  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path = KeyPath(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  StoreLock store_lock;
  Store store;
  if (!store_lock.Acquire(platform::RegistryFilePath()) || !Load(store)) return ERROR_ACCESS_DENIED;
  Key& k = store.Make(path);
  bool replaced = false;
  for (Line& old : k.lines) {
    if (old.is_value && platform::SameNameNoCase(old.value.name, v.name)) {
      v.name = old.value.name;
      old.value = v;
      replaced = true;
    }
  }
  if (!replaced) k.lines.push_back(Line{true, v, {}});
  return Save(store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& root : kRoots) {
    if (key == root.handle) return ERROR_SUCCESS;
  }
  auto it = g_open_keys.find(reinterpret_cast<OpenKey*>(key));
  if (it == g_open_keys.end()) return ERROR_INVALID_HANDLE;
  delete *it;
  g_open_keys.erase(it);
  return ERROR_SUCCESS;
}
