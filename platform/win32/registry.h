// Registry calls over a file-backed store.
// The store is a text file: "[ROOT\key\path]" lines open a key, "name=sz:text" and
// "name=dword:decimal" lines below hold its values (an empty name is the key's default value).
// Other lines (comments, other value types) are kept as they are and written back.
// Its path comes from the environment variable QUARN_REGISTRY, else
// $XDG_CONFIG_HOME/quarn/registry.txt, else ~/.config/quarn/registry.txt. Key and value names
// are compared without regard to case; names a line could not hold back are refused. Every
// change loads, changes and saves the store while holding an exclusive lock on
// "<store>.lock", and saves through a temporary file, fsync and a rename that keeps the
// file's permissions. A store that is there but cannot be read is never written over: calls
// then fail with ERROR_ACCESS_DENIED. Only string and 32-bit number values exist here.
#pragma once
#include <string>

#include "platform/win32/types.h"

struct SECURITY_ATTRIBUTES;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t(0x80000003u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, DWORD desired_access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                     DWORD desired_access, SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);
LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size);
LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD data_size);
LONG RegCloseKey(HKEY key);

namespace platform {
// The file the registry calls use now.
std::string RegistryFilePath();
}  // namespace platform
