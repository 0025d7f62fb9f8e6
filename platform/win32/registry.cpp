#include "platform/win32/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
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

struct Key {
  std::string path;  // "HKEY_LOCAL_MACHINE\SOFTWARE\..."
  std::vector<Value> values;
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

bool HasControl(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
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
      if (platform::SameNameNoCase(k.path, path)) return &k;
    }
    return nullptr;
  }
  // A key exists when it is written down or lies above one that is.
  bool Exists(const std::string& path) {
    for (const Key& k : keys) {
      if (platform::SameNameNoCase(k.path, path)) return true;
      if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
          platform::SameNameNoCase(std::string_view(k.path).substr(0, path.size()), path))
        return true;
    }
    return false;
  }
  Key& Make(const std::string& path) {
    if (Key* k = Find(path)) return *k;
    keys.push_back(Key{path, {}});
    return keys.back();
  }
};

Store Load() {
  Store store;
  std::ifstream in(platform::RegistryFilePath(), std::ios::binary);
  std::string line;
  Key* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[' && line.back() == ']') {
      std::string path = JoinKey("", line.substr(1, line.size() - 2).c_str());
      current = path.empty() ? nullptr : &store.Make(path.substr(1));
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    Value v;
    v.name = line.substr(0, eq);
    std::string data = line.substr(eq + 1);
    if (data.rfind("sz:", 0) == 0) {
      v.type = REG_SZ;
      v.text = data.substr(3);
    } else if (data.rfind("dword:", 0) == 0) {
      char* end = nullptr;
      std::string digits = data.substr(6);
      unsigned long long n = std::strtoull(digits.c_str(), &end, 10);
      if (digits.empty() || *end || n > 0xFFFFFFFFull) continue;
      v.type = REG_DWORD;
      v.number = static_cast<DWORD>(n);
    } else {
      continue;
    }
    current->values.push_back(v);
  }
  return store;
}

bool MakeDirectories(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    std::string dir = file.substr(0, slash);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool Save(const Store& store) {
  std::string path = platform::RegistryFilePath();
  if (path.empty() || !MakeDirectories(path)) return false;
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const Key& k : store.keys) {
    ok = ok && std::fprintf(f, "[%s]\n", k.path.c_str()) >= 0;
    for (const Value& v : k.values) {
      if (v.type == REG_SZ)
        ok = ok && std::fprintf(f, "%s=sz:%s\n", v.name.c_str(), v.text.c_str()) >= 0;
      else
        ok = ok && std::fprintf(f, "%s=dword:%u\n", v.name.c_str(), static_cast<unsigned>(v.number)) >= 0;
    }
  }
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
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
  std::string path = JoinKey(parent, sub_key);
  if (path != parent && !Load().Exists(path)) return ERROR_FILE_NOT_FOUND;
  *result = NewOpenKey(path);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*, HKEY* result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string parent = KeyPath(key);
  if (parent.empty()) return ERROR_INVALID_HANDLE;
  std::string path = JoinKey(parent, sub_key);
  Store store = Load();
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
  Store store = Load();
  Key* k = store.Find(path);
  const Value* found = nullptr;
  std::string name = value_name ? value_name : "";
  if (k) {
    for (const Value& v : k->values) {
      if (platform::SameNameNoCase(v.name, name)) found = &v;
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
  Store store = Load();
  Key& k = store.Make(path);
  bool replaced = false;
  for (Value& old : k.values) {
    if (platform::SameNameNoCase(old.name, v.name)) {
      v.name = old.name;
      old = v;
      replaced = true;
    }
  }
  if (!replaced) k.values.push_back(v);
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
