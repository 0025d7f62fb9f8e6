// The ReradoDraw back end of full-screen display DCs: the display object and its caps, the mode
// list and probes, the full-screen layer (mode set, primary surface and back buffers, palette,
// accelerated fills and blits), and the lock-bracketed render vector of its DCs.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/render_defaults.h"
#include "platform/rerado/ddraw.h"

// ---- the display object (bound by the Windows layer) ----

// The object, null while ReradoDraw is unavailable; its caps; the display video memory that the
// layer estimates from the caps and the mode sizes.
extern IReradoDraw* GFX_ddObject;
extern DDCAPS GFX_ddCaps;
extern uint32_t GFX_ddVideoMemory;

// ---- mode list and probes ----

// One display mode as ReradoDraw listed it.
struct GFX_ddMode {
  int32_t width, height, bytesPerLine;
  uint8_t bitsPerPixel;
  uint8_t formatIndex;  // into GFX_ddPixelFormats
};
constexpr int GFX_ddMaxModes = 70;
// Channel sizes and positions (red, green, blue, reserved) of each listed pixel layout.
extern const uint32_t GFX_ddPixelFormats[8][8];

// Bits per pixel (15 for a 16-bit format whose red mask is not 0xF800) and the index into
// GFX_ddPixelFormats of a ReradoDraw pixel format; false for a format no driver draws.
bool GFX_ddFormatOf(const DDPIXELFORMAT& format, uint8_t* bits, uint8_t* index);
// Fills the list once per process (a later call does nothing until GFX_ddForgetModes).
void DDRAW_listModes();
const GFX_ddMode* GFX_ddModes(int* count);
void GFX_ddForgetModes();
// 1 when ReradoDraw is usable; writes the driver id (8 3D, 7 blits, else 6) into *recordId and
// raises *driverId to it.
int DDRAW_probe(int* driverId, int8_t* recordId);
// Enters a mode number into the mode table through the list; accelerated: the ReradoDraw
// drivers (pages up to 8), else one page. 1 when entered; *pageSize and *bytesPerLine report
// the mode's page size and line length.
int DDRAW_addMode(GFX_modeEntry* table, int mode, int slot, int accelerated, uint32_t* pageSize = nullptr,
                  int32_t* bytesPerLine = nullptr);

// The OpenGL drivers' probes and mode entries. OPENGL_probe: 1 when windowed hardware OpenGL is
// usable on a ReradoDraw display. FSOGL_probe: 1 when a board's full-screen OpenGL library
// answers; writes the driver id (11 with capability bit 0x4, else 10) into *recordId, raises
// *driverId to it and copies the board name (13 bytes, the last 0) into driverName.
int OPENGL_probe();
int FSOGL_probe(int* driverId, int8_t* recordId, char* driverName);
// The windowed OpenGL driver's mode entry: one page, flag 0x800.
int OPENGL_addMode(GFX_modeEntry* table, int mode, int slot, uint32_t* pageSize = nullptr,
                   int32_t* bytesPerLine = nullptr);
// The full-screen OpenGL drivers' entry: through the ReradoDraw list with capability bit 0x1,
// else through the board's own mode table; *channelSizes gets the mode's eight channel words.
int FSOGL_addMode(GFX_modeEntry* table, int mode, int slot, uint32_t* pageSize = nullptr,
                  int32_t* bytesPerLine = nullptr, uint32_t* channelSizes = nullptr);
// The board probe's result (0 or 6), kept for the mode entries and the mode set.
extern int GFX_fsoglCaps;

// ---- the full-screen layer ----

constexpr int GFX_ddMaxBuffers = 8;

struct GFX_ddLayer {
  HWND window;
  bool libraryWindow;  // the layer created the window
  HWND owner;          // the application's window, hidden while full-screen
  IReradoDrawSurface* primary;
  IReradoDrawSurface* buffers[GFX_ddMaxBuffers];  // [0] the primary, then the attached buffers
  void* addresses[GFX_ddMaxBuffers];              // each buffer's memory when locked at set-up
  int bufferCount;
  int32_t pitch;
  IReradoDrawPalette* palette;
  IReradoDrawSurface* offscreen;
  IReradoDrawSurface* pageSurfaces[GFX_ddMaxBuffers];  // by page
  IReradoDrawSurface* currentPage;                      // the active page's surface
  int screenWidth, screenHeight;
  bool active;      // a ReradoDraw mode is set
  bool windowOnly;  // the mode was set without surfaces
};
extern GFX_ddLayer GFX_dd;

void GFX_ddCreateWindow();
// buffers -1: window only; 0 and a set stereo flag are refused. 1, or 0 after an error box.
int GFX_ddSetMode(GFX_DC* dc, int virtualX, int virtualY, int buffers, int stereo, int refreshRate);
int GFX_ddFatalError(const char* text);
const char* GFX_ddErrorName(HRESULT code);
// Leaves the ReradoDraw mode: cooperative level normal, the desktop's mode back.
void GFX_ddRestoreMode();
void DDRAW_releaseSurfaces(GFX_DC* dc = nullptr);
// Restores a lost surface through the Windows layer; true when it is no longer lost.
bool GFX_ddRestoreLost(IReradoDrawSurface* surface);

// Accelerated entries: fills of the current DC's page (solid, write mode), copies within the
// page, from the offscreen surface, with source and destination colour keys; and the offscreen
// DC's own fill and copy.
void DDRAW_fillRect(int x1, int y1, int x2, int y2);
void DDRAW_fillRectOp(int x1, int y1, int x2, int y2);
void DDRAW_bitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int leftToRight,
                    int topToBottom);
void DDRAW_bitBltOffscreen GFX_OFFSCREEN_BLT_ARGS;
void DDRAW_srcKeyBltOffscreen GFX_OFFSCREEN_BLT_ARGS;
void DDRAW_dstKeyBltOffscreen GFX_OFFSCREEN_BLT_ARGS;
void DDRAW_offscreenFillRect(int x1, int y1, int x2, int y2);
void DDRAW_offscreenFillRectOp(int x1, int y1, int x2, int y2);
void DDRAW_offscreenBitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                             int leftToRight, int topToBottom);

// The full-screen OpenGL drivers' mode set: the mode window-only, OpenGL loaded for the DC, and
// the board's own mode of the DC's size and depth set by its index; 0 when the board has none.
int GFX_ddSetOpenGLMode(GFX_DC* dc, int virtualX, int virtualY, int buffers, int stereo, int refreshRate);

// ---- lock-bracketed vectors ----

// The bracket nesting count GFX_reradoAccessNest (-1 while no bracket is open) and the saved
// render vector GFX_savedVector that the wrappers call through live in render_defaults.h.
// 1 when the render-vector place (0..219) is one of the lock-bracketed entries.
int DDRAW_isWrappedEntry(int index);

void DDRAW_beginAccess();
void DDRAW_endAccess();
void DDRAW_setActivePage(GFX_DC* dc, int page);
void DDRAW_setVisualPage(GFX_DC* dc, int page, int wait);
void DDRAW_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);
int DDRAW_makeOffscreenDC(GFX_DC* dc);
// Replaces the drawing entries of a DC whose packed-pixel vector is set up.
void DDRAW_setupVectors(GFX_DC* dc);

// The same for a full-screen OpenGL DC, whose frame buffer the board's library opens between
// fglBeginReradoAccess and fglEndReradoAccess; its pages are the library's (the page hooks do
// nothing).
void FSOGL_setupVectors(GFX_DC* dc);
void FSOGL_beginAccess();
void FSOGL_endAccess();
void FSOGL_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);
// The full-screen OpenGL display-restore hook: the board's mode, the surfaces, the library.
void FSOGL_restoreMode(GFX_DC* dc);

// DC acceleration flags set from the caps.
constexpr uint32_t GFX_flagHardwareFill = 0x80;
constexpr uint32_t GFX_flagHardwareBlt = 0x400;
constexpr uint32_t GFX_flagHardwareSrcKey = 0x800;
constexpr uint32_t GFX_flagHardwareDstKey = 0x1000;
