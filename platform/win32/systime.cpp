/*
 * Reads and sleeps share one clock; unsigned tick differences stay right across a wrap.
 */
#include "platform/win32/systime.h"

#include "platform/win32/clock.h"

DWORD timeGetTime() { return static_cast<DWORD>(platform::GetClock().NowMs()); }

DWORD GetTickCount() { return static_cast<DWORD>(platform::GetClock().NowMs()); }

void Sleep(DWORD ms) { platform::GetClock().SleepMs(ms); }
