// The WinRerado run-time as the graphics library binds it: a module loaded by file name whose
// entries are looked up by their exported names. Only a module a test installs is ever found.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace pcvideo {

// Real-mode register record: AX, BX, CX, DX, SI, DI in 32-bit slots (16 bits used) and the
// carry flag the BIOS returns.
struct PMRegisters {
  uint32_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, cflag = 0;
};

// Segment registers of a real-mode call.
struct PMSegments {
  uint16_t es = 0, cs = 0, ss = 0, ds = 0;
};

// An event of WinRerado's own queue (kind, message, modifiers, the time and mouse position).
struct WDEvent {
  uint32_t what = 0, message = 0, modifiers = 0, when = 0;
  int32_t x = 0, y = 0;
};

// The application's answer to a switch away (event 1) or back (event 2).
using WDSuspendProc = int (*)(int event);
// Mouse movement and buttons, as WinRerado reports them.
using WDMouseProc = void (*)(int x, int y, unsigned buttons);

// A loaded module: its entries by exported name (function addresses stored untyped).
struct WinReradoModule {
  std::map<std::string, void*> entries;
};

// Makes name -> module available to LoadWinReradoLibrary (tests only), in place of a module
// installed under the same name in any case; null removes it.
void InstallWinRerado(const std::string& fileName, const WinReradoModule* module);

// The module installed under that file name (compared without regard to case), or null.
const WinReradoModule* LoadWinReradoLibrary(const char* fileName);

// The entry of that exported name, or null.
void* WinReradoProcAddress(const WinReradoModule* module, const char* name);

}  // namespace pcvideo
