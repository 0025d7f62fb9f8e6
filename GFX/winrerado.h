// Forwarders to the WinRerado run-time: its full-screen, event and mouse services and its
// protected-mode ones. Each binds WinRerado on first use and calls the entry of the same name; while WinRerado is unavailable (the shipped programs) the
// call fails: results are 0 or null and nothing is done.
#pragma once
#include <cstdint>

#include "platform/pcvideo/winrerado.h"
#include "platform/win32/window.h"

using PM_regs = pcvideo::PMRegisters;
using PM_sregs = pcvideo::PMSegments;

using WD_event = pcvideo::WDEvent;
using WD_suspendProc = pcvideo::WDSuspendProc;
using WD_mouseProc = pcvideo::WDMouseProc;

// (forwarder, exported entry name, result, parameters, arguments), in the order they are bound.
#define GFX_WINRERADO_ENTRIES(X)                                                                  \
  X(WD_startFullScreen, "_WD_startFullScreen", HWND, (HWND parent, int width, int height),         \
    (parent, width, height))                                                                      \
  X(WD_changeResolution, "_WD_changeResolution", void, (int width, int height), (width, height))  \
  X(WD_restoreGDI, "_WD_restoreGDI", void, (), ())                                                \
  X(WD_setSuspendAppCallback, "_WD_setSuspendAppCallback", void, (WD_suspendProc callback), (callback)) \
  X(WD_getEvent, "_WD_getEvent", int, (WD_event * event, unsigned mask), (event, mask))            \
  X(WD_peekEvent, "_WD_peekEvent", int, (WD_event * event, unsigned mask), (event, mask))          \
  X(WD_postEvent, "_WD_postEvent", int, (uint32_t what, uint32_t message, uint32_t modifiers),     \
    (what, message, modifiers))                                                                   \
  X(WD_flushEvent, "_WD_flushEvent", void, (unsigned mask), (mask))                               \
  X(WD_haltEvent, "_WD_haltEvent", void, (WD_event * event, unsigned mask), (event, mask))         \
  X(WD_setTimerTick, "_WD_setTimerTick", void, (int ticks), (ticks))                              \
  X(WD_isSafeMode, "_WD_isSafeMode", int, (), ())                                                 \
  X(WD_doSuspendApp, "__WD_doSuspendApp", int, (), ())                                            \
  X(WD_registerEventProc, "_WD_registerEventProc", void, (WNDPROC procedure), (procedure))        \
  X(WD_registerFullScreenWindow, "_WD_registerFullScreenWindow", void, (HWND window), (window))   \
  X(WD_setAppInstance, "_WD_setAppInstance", void, (HINSTANCE instance), (instance))              \
  X(WD_getMousePos, "_WD_getMousePos", void, (int* x, int* y), (x, y))                            \
  X(WD_setMousePos, "_WD_setMousePos", void, (int x, int y), (x, y))                              \
  X(WD_setMouseCallback, "_WD_setMouseCallback", void, (WD_mouseProc callback), (callback))       \
  X(PM_getByte, "_PM_getByte", uint8_t, (uint32_t sel, uint32_t off), (sel, off))                 \
  X(PM_getWord, "_PM_getWord", uint16_t, (uint32_t sel, uint32_t off), (sel, off))                \
  X(PM_getLong, "_PM_getLong", uint32_t, (uint32_t sel, uint32_t off), (sel, off))                \
  X(PM_setByte, "_PM_setByte", void, (uint32_t sel, uint32_t off, uint8_t value), (sel, off, value)) \
  X(PM_setWord, "_PM_setWord", void, (uint32_t sel, uint32_t off, uint16_t value), (sel, off, value)) \
  X(PM_setLong, "_PM_setLong", void, (uint32_t sel, uint32_t off, uint32_t value), (sel, off, value)) \
  X(PM_memcpynf, "_PM_memcpynf", void, (void* dst, uint32_t sel, uint32_t off, uint32_t count),   \
    (dst, sel, off, count))                                                                       \
  X(PM_memcpyfn, "_PM_memcpyfn", void, (uint32_t sel, uint32_t off, const void* src, uint32_t count), \
    (sel, off, src, count))                                                                       \
  X(PM_getBIOSSelector, "_PM_getBIOSSelector", uint32_t, (), ())                                  \
  X(PM_createSelector, "_PM_createSelector", uint32_t, (uint32_t base, uint32_t limit), (base, limit)) \
  X(PM_freeSelector, "_PM_freeSelector", void, (uint32_t sel), (sel))                             \
  X(PM_mapPhysicalAddr, "_PM_mapPhysicalAddr", void*, (uint32_t base, uint32_t limit), (base, limit)) \
  X(PM_mapRealPointer, "_PM_mapRealPointer", void,                                                \
    (uint32_t * sel, uint32_t * off, uint32_t realSeg, uint32_t realOff), (sel, off, realSeg, realOff)) \
  X(PM_allocRealSeg, "_PM_allocRealSeg", void*,                                                   \
    (uint32_t size, uint32_t * sel, uint32_t * off, uint32_t * realSeg, uint32_t * realOff),        \
    (size, sel, off, realSeg, realOff))                                                           \
  X(PM_freeRealSeg, "_PM_freeRealSeg", void, (uint32_t sel, uint32_t off), (sel, off))            \
  X(PM_callRealMode, "_PM_callRealMode", void,                                                    \
    (uint32_t seg, uint32_t off, PM_regs * regs, PM_sregs * sregs), (seg, off, regs, sregs))       \
  X(PM_int86, "_PM_int86", int, (int intno, PM_regs * in, PM_regs * out), (intno, in, out))        \
  X(PM_int86x, "_PM_int86x", int, (int intno, PM_regs * in, PM_regs * out, PM_sregs * sregs),      \
    (intno, in, out, sregs))                                                                      \
  X(PM_availableMemory, "_PM_availableMemory", void, (uint32_t * physical, uint32_t * total),      \
    (physical, total))                                                                            \
  X(WD_int386, "_WD_int386", int, (int intno, PM_regs * in, PM_regs * out), (intno, in, out))      \
  X(VF_available, "_VF_available", int, (), ())                                                   \
  X(VF_init, "_VF_init", void*, (uint32_t windowBase, int bankSize, int stubLength, void* bankStub), \
    (windowBase, bankSize, stubLength, bankStub))                                                 \
  X(VF_exit, "_VF_exit", void, (), ())                                                            \
  X(PM_saveDS, "_PM_saveDS", void, (), ())                                                        \
  X(PM_getRMvect, "__PM_getRMvect", void, (int intno, uint32_t * vector), (intno, vector))         \
  X(PM_setRMvect, "__PM_setRMvect", void, (int intno, uint32_t vector), (intno, vector))

// The register forwarders call the bound entry directly, without binding first.
#define GFX_WINRERADO_DIRECT_ENTRIES(X)                                     \
  X(PM_setBankA, "_PM_setBankA", void, (int bank), (bank))                  \
  X(PM_setBankAB, "_PM_setBankAB", void, (int bank), (bank))                \
  X(PM_setCRTStart, "_PM_setCRTStart", void, (int x, int y, int wait), (x, y, wait))

// Pastes the parenthesised parameter list straight after the name, so the WD_getEvent row becomes
// int WD_getEvent(WD_event* event, unsigned mask). The parentheses in a row keep the commas
// between parameters from splitting it into extra macro arguments. The table slot, the binding,
// the forwarder and the type below come from the same row, so a signature is changed in the list
// and nowhere else.
#define GFX_WINRERADO_DECLARE(name, entry, result, params, args) result name params;
// Both lists are declared alike, so a caller cannot tell from the prototype which functions bind
// first. PM_setBankA called before anything else has bound WinRerado finds an empty slot and does
// nothing; after any successful binding it reaches the real entry.
GFX_WINRERADO_ENTRIES(GFX_WINRERADO_DECLARE)
GFX_WINRERADO_DIRECT_ENTRIES(GFX_WINRERADO_DECLARE)
#undef GFX_WINRERADO_DECLARE

// The entry types, for modules that provide them.
namespace gfx_winrerado {
// Joins Proc to the name: the PM_int86 row gives PM_int86Proc, a pointer to a function that takes
// an int and two PM_regs pointers and returns int. Binding looks entries up by name and casts the
// address, so a wrong signature there goes unnoticed by the compiler. Assigning a provided
// function to its type here, without a cast, makes the compiler check it.
#define GFX_WINRERADO_TYPE(name, entry, result, params, args) using name##Proc = result(*) params;
// These types match the table's slots because both come from the same rows; the direct entries are
// included since they are bound by name too.
GFX_WINRERADO_ENTRIES(GFX_WINRERADO_TYPE)
GFX_WINRERADO_DIRECT_ENTRIES(GFX_WINRERADO_TYPE)
#undef GFX_WINRERADO_TYPE
}  // namespace gfx_winrerado

// Passes both pointers on to PM_availableMemory. While WinRerado is unavailable neither value is
// written, so a caller should set both variables before the call.
void GFX_availableMemory(uint32_t* physical, uint32_t* total);

// The video BIOS (interrupt 0x10) with the registers the display drivers load; what it answers.
inline PM_regs GFX_int10(uint32_t ax, uint32_t bx = 0, uint32_t cx = 0, uint32_t dx = 0) {
  // Only the four registers below are loaded from the arguments. A BIOS call that takes input in
  // another register, such as a buffer address, has to fill its own PM_regs and call the interrupt
  // forwarder itself.
  PM_regs r;
  // The BIOS takes the function number from AH, which is bits 8 to 15 of this value, and often a
  // subfunction or mode from AL. For example 0x0013 is function 0, set mode, with mode 0x13.
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  // The same structure is input and output, so the answer replaces the request. The int result is
  // dropped, and while WinRerado is unavailable nothing is written: the caller gets its own
  // registers back. A VBE query sent with ax 0x4F00 then returns 0x4F00 instead of the success
  // value 0x004F, so comparing ax with 0x004F also catches this case.
  PM_int86(0x10, &r, &r);
  return r;
}

// Bytes of the BIOS data area (segment 0x40).
inline uint8_t GFX_biosByte(uint32_t offset) { return PM_getByte(PM_getBIOSSelector(), offset); }
// The offset counts from the start of segment 0x40, which is linear address 0x400, so offset 0x49,
// the current video mode, lies at 0x449. The selector is asked for on each access rather than
// kept, and asking for it also binds WinRerado when that has not been tried. While it is
// unavailable a write is dropped and the read above gives 0, which cannot be told from a stored 0.
inline void GFX_setBiosByte(uint32_t offset, uint8_t value) { PM_setByte(PM_getBIOSSelector(), offset, value); }

// Once for each binding of an available WinRerado: takes the BIOS selector, starts the VBE
// layer (its real-mode buffer) and lets WinRerado save its data segment.
void GFX_startWinReradoServices();

// Forgets the binding so that the next forwarder binds again (tests).
void GFX_unloadWinRerado();
