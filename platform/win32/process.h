// Kernel process calls over POSIX: start a program, ask for its exit code, open a process by id.
#pragma once
#include <string>

#include "platform/win32/types.h"

struct SECURITY_ATTRIBUTES;

// Fields in the kernel's order; only cb is looked at (any value is accepted), the rest is
// there for callers that zero or fill the record.
struct STARTUPINFOA {
  DWORD cb = 0;
  LPSTR lpReserved = nullptr;
  LPSTR lpDesktop = nullptr;
  LPSTR lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0;
  DWORD dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  WORD cbReserved2 = 0;
  LPBYTE lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr, hStdOutput = nullptr, hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD CREATE_SEPARATE_WOW_VDM = 0x800;
constexpr DWORD SYNCHRONIZE = 0x100000;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;

// Starts a program. The command line is split by the Windows quoting rules; its first
// argument names the program (through the path helper, relative names against our current
// directory, then PATH). The working directory may be null (ours). Environment: null for ours,
// else a block of "name=value\0" strings ended by an empty one. Creation flags only choose
// priority and compatibility modes there, so they are ignored. Without handle inheritance the
// child keeps only standard input, output and error. Returns FALSE when the program cannot be
// started.
BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, SECURITY_ATTRIBUTES* process_attributes,
                    SECURITY_ATTRIBUTES* thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                    void* environment, LPCSTR current_directory, STARTUPINFOA* startup_info,
                    PROCESS_INFORMATION* process_information);

// STILL_ACTIVE while the process runs, then its exit status (128 + signal number when it was
// killed). For a process that is not our child the exit status cannot be known: once it has
// ended the call fails.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);

// A handle for querying any process by id (our child or not). Only query and synchronize
// access can be given; anything else, or an id with no process, gives null.
HANDLE OpenProcess(DWORD desired_access, BOOL inherit_handle, DWORD process_id);

// Closes a process or thread handle. A child whose handles are all closed runs on and is
// reaped once it ends.
BOOL CloseHandle(HANDLE object);

namespace platform {
// The executable file of that bare name in an absolute directory of PATH (never in our current
// directory, nor one named relative to it), or "" when there is none.
std::string FindOnPath(const std::string& name);
}  // namespace platform
