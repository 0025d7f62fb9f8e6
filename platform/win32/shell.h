// Opening a web address with the desktop's default browser.
#pragma once
#include <functional>
#include <string>

#include "platform/win32/types.h"

constexpr int SW_SHOWNORMAL = 1;
constexpr intptr_t SE_ERR_NOASSOC = 31;

// Only the "open" action (or none) of an http:// or https:// address is done, through
// xdg-open found in an absolute PATH directory (never the current one); the result is then
// above 32. Anything else, or an address the opener refuses, gives a result of 32 or less.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show_command);

namespace platform {
// The opener: given the address, answers whether it was handed to a browser. Tests install
// one that records; nullptr restores xdg-open.
using ShellOpener = std::function<bool(const std::string& url)>;
void SetShellOpener(ShellOpener opener);
}  // namespace platform
