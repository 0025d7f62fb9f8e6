// Message boxes of programs without a window of their own.
#pragma once
#include "platform/win32/types.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Writes the caption and the text to stderr, each on its own line, and shows an SDL message
// box as well when a real display exists (never under SDL's dummy or offscreen video driver,
// nor without DISPLAY or WAYLAND_DISPLAY). Buttons: OK, or Yes and No with MB_YESNO. A yes/no
// question that cannot be shown answers its default button, Yes, and says so on stderr.
int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);

namespace platform {
// The answer every following yes/no box gives without being shown (IDYES or IDNO); 0 asks
// again (tests).
void SetMessageBoxAnswer(int answer);
}  // namespace platform

// Sounds the system's default beep (a bell character on stderr here).
BOOL MessageBeep(UINT type);
