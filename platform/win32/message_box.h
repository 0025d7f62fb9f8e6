// Message boxes of programs without a window of their own.
#pragma once
#include "platform/win32/types.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

// Writes the caption and the text to stderr, each on its own line, and shows an SDL message
// box as well when a real display exists (never under SDL's dummy or offscreen video driver,
// nor without DISPLAY or WAYLAND_DISPLAY). Only the OK button exists; the answer is IDOK.
int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);
