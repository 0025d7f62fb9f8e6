// The ReradoDraw full-screen layer: the window, the mode set with its primary surface, back
// buffers and palette, the error boxes and names, and the accelerated fills and blits.
#include <cstdio>
#include <cstring>

#include "GFX/ddraw.h"
#include "GFX/events.h"
#include "GFX/gdi_entries.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/message_box.h"

// Puts a ReradoDraw display into full-screen mode, takes it back out, and runs fills and blits on
// its surfaces. GFX_ddSetMode drives the set-up: it hides the owner, drops a mode that is still
// set, obtains a window, sets the mode, then builds the page chain and palette and records them in
// GFX_dd. The drawing entries read GFX_dd to find their surface and hand the work to the saved
// software routines when the hardware call fails. Teardown is split: GFX_ddRestoreMode handles
// mode and window, DDRAW_releaseSurfaces handles surfaces and palette.
GFX_ddLayer GFX_dd = {};

namespace {

constexpr char kClassName[] = "GFXReradoDrawWindow";
constexpr int kAttempts = 4;  // a surface that stays lost is given up after this many tries

struct ErrorName {
  HRESULT code;
  const char* name;
};
// The # operator turns the constant's own spelling into the text, so a code and its name cannot
// drift apart.
#define DDRAW_ERROR_NAME(code) {code, #code}
const ErrorName kErrorNames[] = {
    DDRAW_ERROR_NAME(DDERR_GENERIC),         DDRAW_ERROR_NAME(DDERR_INVALIDPARAMS),
    DDRAW_ERROR_NAME(DDERR_OUTOFMEMORY),     DDRAW_ERROR_NAME(DDERR_OUTOFVIDEOMEMORY),
    DDRAW_ERROR_NAME(DDERR_SURFACELOST),     DDRAW_ERROR_NAME(DDERR_SURFACEBUSY),
    DDRAW_ERROR_NAME(DDERR_NOTFOUND),        DDRAW_ERROR_NAME(DDERR_UNSUPPORTED),
    DDRAW_ERROR_NAME(DDERR_INVALIDPIXELFORMAT), DDRAW_ERROR_NAME(DDERR_INVALIDCAPS),
    DDRAW_ERROR_NAME(DDERR_INVALIDMODE),     DDRAW_ERROR_NAME(DDERR_NOCOOPERATIVELEVELSET),
    DDRAW_ERROR_NAME(DDERR_NOTLOCKED),       DDRAW_ERROR_NAME(DDERR_NOTFLIPPABLE),
    DDRAW_ERROR_NAME(DDERR_NOCLIPPERATTACHED), DDRAW_ERROR_NAME(DDERR_NOPALETTEATTACHED),
    DDRAW_ERROR_NAME(DDERR_NOZBUFFERHW),     DDRAW_ERROR_NAME(DDERR_NOINTERFACE),
    DDRAW_ERROR_NAME(DDERR_SURFACEALREADYATTACHED), DDRAW_ERROR_NAME(DDERR_NOEXCLUSIVEMODE),
};
#undef DDRAW_ERROR_NAME

void Forget(IReradoDrawSurface*& s) {
  if (s) s->Release();
  s = nullptr;
}

void DestroyLayerWindow() {
  // Without a window there is nothing to undo. The early return also keeps ShowCursor balanced: it
  // is a counter, and a second TRUE without a matching FALSE would raise it too far.
  if (!GFX_dd.window) return;
  // A window the layer made is destroyed; one borrowed from the application is only put back,
  // since the application still owns it.
  if (GFX_dd.libraryWindow)
    DestroyWindow(GFX_dd.window);
  else
    GFX_restoreUserWindow(GFX_dd.window);
  ShowCursor(TRUE);
  GFX_clearFullScreenMouseScale();
  GFX_dd.window = nullptr;
  GFX_dd.libraryWindow = false;
}

// The failure box of the mode set; the window goes, the owner shows again.
int Failure(const char* format, HRESULT code) {
  char text[256];
  std::snprintf(text, sizeof text, format, GFX_ddErrorName(code));
  // The window goes before the box appears, because a topmost window over the desktop could hide
  // the message. Failure does not touch the display mode, so a caller that has already set one
  // must restore it first, as the CreateSurface path does.
  DestroyLayerWindow();
  if (GFX_dd.owner) {
    EnableWindow(GFX_dd.owner, TRUE);
    ShowWindow(GFX_dd.owner, SW_SHOW);
  }
  MessageBoxA(nullptr, text, "GFX ReradoDraw failure", MB_ICONWARNING);
  return 0;
}

HRESULT CollectBuffer(IReradoDrawSurface* surface, DDSURFACEDESC* desc, void*) {
  // The chain lists its first back buffer first; a first surface that is none is not a page.
  if (GFX_dd.bufferCount == 1 && !(desc->ddsCaps.dwCaps & DDSCAPS_BACKBUFFER)) return DDENUMRET_OK;
  if (GFX_dd.bufferCount >= GFX_ddMaxBuffers) return DDENUMRET_CANCEL;
  GFX_dd.buffers[GFX_dd.bufferCount++] = surface;
  return DDENUMRET_OK;
}

// The surface the hardware entries draw on for a DC: the offscreen surface for the offscreen
// DC, else the active page.
IReradoDrawSurface* SurfaceOf(const GFX_DC& dc) {
  return dc.kind == GFX_dcOffscreen ? GFX_dd.offscreen : GFX_dd.currentPage;
}

DWORD RopOf(int writeMode) {
  // As the software routines combine: 0 replace, 2 OR, 3 XOR, anything else AND.
  switch (writeMode) {
    case 0: return DDROP_SRCCOPY;
    case 2: return DDROP_SRCPAINT;
    case 3: return DDROP_SRCINVERT;
    default: return DDROP_SRCAND;
  }
}

// Runs a ReradoDraw call on the surface, restoring it while it is lost (a bounded number of
// times). False when it did not succeed.
template <class Call>
bool Accelerated(IReradoDrawSurface* surface, Call call) {
  if (!surface) return false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const HRESULT r = call();
    if (r == DD_OK) return true;
    // An error other than a lost surface ends the attempts at once, and the false result sends the
    // drawing entry to its software routine.
    if (r != DDERR_SURFACELOST) return false;
    GFX_ddRestoreLost(surface);
  }
  return false;
}

// Fills with the current DC's colour. Right and bottom are exclusive, as usual for a RECT: x1 = 10
// and x2 = 20 cover the ten columns 10 to 19.
bool Fill(IReradoDrawSurface* surface, int x1, int y1, int x2, int y2, bool withOp) {
  RECT r;
  r.left = x1;
  r.top = y1;
  r.right = x2;
  r.bottom = y2;
  DDBLTFX fx;
  fx.dwFillColor = GFX_currentDC.colorValue;
  DWORD flags = DDBLT_COLORFILL | DDBLT_WAIT;
  if (withOp) {
    flags |= DDBLT_ROP;
    fx.dwROP = RopOf(int(GFX_currentDC.writeMode));
  }
  return Accelerated(surface, [&] { return surface->Blt(&r, nullptr, nullptr, flags, &fx); });
}

bool Copy(IReradoDrawSurface* dest, IReradoDrawSurface* source, int left, int top, int right, int bottom, int dstX,
          int dstY, int op, DWORD fastFlags) {
  // An empty rectangle counts as done. Returning false would make the callers run the software
  // routine for nothing.
  if (right <= left || bottom <= top) return true;
  RECT src;
  src.left = left;
  src.top = top;
  src.right = right;
  src.bottom = bottom;
  // BltFast takes no raster operation, only a destination corner and colour-key flags, so it
  // serves plain and keyed copies. Other operations need Blt with an explicit destination
  // rectangle.
  if (op == 0 || fastFlags)
    return Accelerated(dest, [&] { return dest->BltFast(DWORD(dstX), DWORD(dstY), source, &src, fastFlags | DDBLTFAST_WAIT); });
  RECT dst;
  dst.left = dstX;
  dst.top = dstY;
  // The destination has the source's size, so Blt does not stretch: left 10, right 30 and dstX 100
  // give a right edge of 120.
  dst.right = dstX + (right - left);
  dst.bottom = dstY + (bottom - top);
  DDBLTFX fx;
  fx.dwROP = RopOf(op);
  return Accelerated(dest, [&] { return dest->Blt(&dst, source, &src, DDBLT_ROP | DDBLT_WAIT, &fx); });
}

// The last step of a mode set: the Windows layer and the event layer learn the window.
int Finish() {
  GFX_fullScreen = 1;
  GFX_setFullScreenWindow(GFX_dd.window, GFX_dd.libraryWindow ? 1 : 0, GFX_backEndReradoDraw);
  GFX_initEvents(GFX_dd.window);
  return 1;
}

}  // namespace

const char* GFX_ddErrorName(HRESULT code) {
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) return e.name;
  return "Unknown error code";
}

bool GFX_ddRestoreLost(IReradoDrawSurface* surface) {
  GFX_surfaceLost();
  if (surface && surface->IsLost() == DDERR_SURFACELOST) surface->Restore();
  return surface && surface->IsLost() == DD_OK;
}

void GFX_ddCreateWindow() {
  const int width = GFX_dd.screenWidth, height = GFX_dd.screenHeight;
  // A window that is gone, or another than the application now gives, is not used again.
  HWND given = static_cast<HWND>(GFX_mainWindow());
  if (GFX_dd.window && (!IsWindow(GFX_dd.window) || (given && !GFX_dd.libraryWindow && given != GFX_dd.window)))
    GFX_dd.window = nullptr;
  if (!GFX_dd.window) {
    if (given) {
      GFX_dd.window = given;
      GFX_dd.libraryWindow = false;
    } else {
      GFX_dd.window = CreateWindowExA(0, kClassName, "GFX Fullscreen Application", WS_POPUP | WS_SYSMENU, 0, 0, width,
                                      height, nullptr, nullptr, nullptr, nullptr);
      GFX_dd.libraryWindow = GFX_dd.window != nullptr;
    }
  }
  if (!GFX_dd.window) return;
  // The window covers the desktop; the mode's frame is shown scaled to it.
  const int desktopW = pcvideo::GetDeviceCaps(nullptr, pcvideo::HORZRES);
  const int desktopH = pcvideo::GetDeviceCaps(nullptr, pcvideo::VERTRES);
  const int w = desktopW > 0 ? desktopW : width, h = desktopH > 0 ? desktopH : height;
  if (!GFX_dd.libraryWindow) GFX_makeFullScreenWindow(GFX_dd.window, w, h);
  ShowCursor(FALSE);
  SetWindowPos(GFX_dd.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(GFX_dd.window, SW_SHOW);
  SetFocus(GFX_dd.window);
  SetForegroundWindow(GFX_dd.window);
  SetActiveWindow(GFX_dd.window);
  GFX_setFullScreenMouseScale(width, height, w, h);
}

int GFX_ddSetMode(GFX_DC* dc, int virtualX, int virtualY, int buffers, int stereo, int refreshRate) {
  // These refusals come before anything is changed, so a 0 from here or from the next test leaves
  // the display and the windows as they were.
  if (stereo || buffers == 0 || buffers < -1 || buffers > GFX_ddMaxBuffers || !GFX_ddObject) return 0;
  // Virtual extents are compared as highest coordinates, not sizes: a 640 by 480 DC accepts 639
  // and 479. A -1 in either one skips the test.
  if (virtualX != -1 && virtualY != -1 && (virtualX != dc->maxX || virtualY != dc->maxY)) return 0;
  GFX_dd.screenWidth = dc->maxX + 1;
  GFX_dd.screenHeight = dc->maxY + 1;

  if (HWND owner = GFX_getParentWindow(); owner && IsWindow(owner)) {
    ShowWindow(owner, SW_HIDE);
    EnableWindow(owner, FALSE);
    GFX_dd.owner = owner;
  }
  // The old mode goes before the new window is made. GFX_ddRestoreMode ends in DestroyLayerWindow,
  // so running it after GFX_ddCreateWindow would tear down the window just obtained.
  if (GFX_dd.active) GFX_ddRestoreMode();
  if (GFX_dd.primary) DDRAW_releaseSurfaces(dc);
  if (GFX_gdiFullScreenActive()) GFX_gdiRestoreMode();
  GFX_dd.windowOnly = buffers == -1;

  GFX_ddCreateWindow();
  HRESULT r = GFX_ddObject->SetCooperativeLevel(GFX_dd.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (r != DD_OK) return Failure("SetCooperativeLevel failed (%s)!", r);
  // A 15-bit pixel occupies 16 bits, and the mode call counts storage. Whether the result is
  // really 15 or 16 bits deep is read from the primary's red mask further down.
  const DWORD bits = dc->bitsPerPixel == 15 ? 16 : dc->bitsPerPixel;
  // The software display has one refresh rate: the rate asked for changes nothing, so there is
  // no second try at the default rate either.
  (void)refreshRate;
  r = GFX_ddObject->SetDisplayMode(DWORD(GFX_dd.screenWidth), DWORD(GFX_dd.screenHeight), bits);
  if (r != DD_OK) return Failure("SetDisplayMode failed (%s)!", r);
  // Marked before the surfaces exist, so that GFX_ddFatalError, which goes through
  // GFX_ddRestoreMode, really takes the display mode back.
  GFX_dd.active = true;
  if (GFX_dd.windowOnly) return Finish();

  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
  if (buffers > 1) {
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // The buffers argument counts the primary too: 3 buffers ask for 2 back buffers.
    desc.dwBackBufferCount = DWORD(buffers - 1);
  }
  r = GFX_ddObject->CreateSurface(&desc, &GFX_dd.primary, nullptr);
  if (r != DD_OK) {
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = DWORD(buffers - 1);
    r = GFX_ddObject->CreateSurface(&desc, &GFX_dd.primary, nullptr);
  }
  if (r != DD_OK) {
    GFX_dd.primary = nullptr;
    GFX_ddObject->RestoreDisplayMode();
    // Cleared by hand because Failure does not restore the mode; a stale flag would make the next
    // mode set restore it a second time.
    GFX_dd.active = false;
    return Failure("CreateSurface failed (%s)!", r);
  }

  // Each buffer's memory and the line length, from one lock each.
  static const char kLockFailure[] =
      "Cannot lock surface (real ReradoDraw Drivers not installed)!\n\nPlease contact your vendor for updated display "
      "drivers.";
  // CollectBuffer appends at bufferCount and takes a count of 1 to mean that no back buffer has
  // been stored yet, so the primary must be in place before the enumeration.
  GFX_dd.bufferCount = 1;
  GFX_dd.buffers[0] = GFX_dd.primary;
  GFX_dd.primary->EnumAttachedSurfaces(nullptr, CollectBuffer);
  DDSURFACEDESC locked;
  for (int i = 0; i < GFX_dd.bufferCount; ++i) {
    if (GFX_dd.buffers[i]->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) return GFX_ddFatalError(kLockFailure);
    GFX_dd.addresses[i] = locked.lpSurface;
    if (i == 0) GFX_dd.pitch = locked.lPitch;
    GFX_dd.buffers[i]->Unlock(nullptr);
    GFX_dd.pageSurfaces[i] = GFX_dd.buffers[i];
  }
  GFX_dd.currentPage = GFX_dd.primary;
  // The chain's real length counts here, not the number asked for; 3 surfaces give a highest page
  // of 2.
  dc->maxPage = uint32_t(GFX_dd.bufferCount - 1);
  dc->bytesPerLine = GFX_dd.pitch;
  dc->surface = static_cast<uint8_t*>(GFX_dd.addresses[0]);

  // The DC's depth and channel layout from the primary's pixel format.
  DDSURFACEDESC primaryDesc;
  GFX_dd.primary->GetSurfaceDesc(&primaryDesc);
  uint8_t depth = 0, index = 0;
  if (GFX_ddFormatOf(primaryDesc.ddpfPixelFormat, &depth, &index)) {
    dc->bitsPerPixel = depth;
    // A palette index has no channels, so an 8-bit DC gets zeros rather than the table row that
    // GFX_ddFormatOf names.
    for (int i = 0; i < 8; ++i) dc->channelSizes[i] = depth == 8 ? 0 : GFX_ddPixelFormats[index][i];
    if (depth != 8) GFX_computePixelFormat(dc);
  }
  dc->maxColor = GFX_gdiMaxColor(dc->bitsPerPixel);

  if (dc->bitsPerPixel == 8) {
    // The palette starts out black, and real colours arrive when one is realized. A palette that
    // cannot be created does not fail the mode set.
    PALETTEENTRY zero[256] = {};
    r = GFX_ddObject->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, zero, &GFX_dd.palette, nullptr);
    if (r == DD_OK) GFX_dd.primary->SetPalette(GFX_dd.palette);
  }
  return Finish();
}

int GFX_ddFatalError(const char* text) {
  GFX_ddRestoreMode();
  Forget(GFX_dd.primary);
  if (GFX_dd.palette) GFX_dd.palette->Release();
  GFX_dd.palette = nullptr;
  MessageBoxA(nullptr, text, "ReradoDraw Fatal Error!", MB_ICONWARNING);
  return 0;
}

void GFX_ddRestoreMode() {
  if (GFX_ddObject && GFX_dd.active) {
    // This needs the window handle, which DestroyLayerWindow sets to null below, so the order
    // matters. A repeated call finds no active mode and no window and has nothing left to undo.
    GFX_ddObject->SetCooperativeLevel(GFX_dd.window, DDSCL_NORMAL);
    GFX_ddObject->RestoreDisplayMode();
  }
  GFX_dd.active = false;
  DestroyLayerWindow();
}

void DDRAW_releaseSurfaces(GFX_DC*) {
  GFX_fullScreen = 0;
  Forget(GFX_dd.offscreen);
  Forget(GFX_dd.primary);
  if (GFX_dd.palette) GFX_dd.palette->Release();
  GFX_dd.palette = nullptr;
  // These arrays hold borrowed pointers: entry 0 is the primary and the others are its attached
  // buffers. They are not released one by one, just cleared so that no stale address remains.
  std::memset(GFX_dd.buffers, 0, sizeof GFX_dd.buffers);
  std::memset(GFX_dd.pageSurfaces, 0, sizeof GFX_dd.pageSurfaces);
  std::memset(GFX_dd.addresses, 0, sizeof GFX_dd.addresses);
  GFX_dd.bufferCount = 0;
  GFX_dd.currentPage = nullptr;
}

// ---- accelerated entries ----
// While a bracket holds the page locked the hardware cannot reach it: the saved software
// routine draws instead.

void DDRAW_fillRect(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  // The fallback goes through the saved vector, not the DC's own: DDRAW_setupVectors puts this
  // very function into the DC's solid fill places, so a call through them would recurse without
  // end.
  if (!Fill(SurfaceOf(GFX_currentDC), x1, y1, x2, y2, false)) GFX_savedVector.style[GFX_rowSolid].fillRect(x1, y1, x2, y2);
}

void DDRAW_fillRectOp(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  if (!Fill(SurfaceOf(GFX_currentDC), x1, y1, x2, y2, true)) GFX_savedVector.style[GFX_rowSolidOp].fillRect(x1, y1, x2, y2);
}

// SurfaceOf picks the offscreen surface when the offscreen DC is current, so the on-screen entries
// serve unchanged.
void DDRAW_offscreenFillRect(int x1, int y1, int x2, int y2) { DDRAW_fillRect(x1, y1, x2, y2); }
void DDRAW_offscreenFillRectOp(int x1, int y1, int x2, int y2) { DDRAW_fillRectOp(x1, y1, x2, y2); }

void DDRAW_bitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int leftToRight,
                    int topToBottom) {
  IReradoDrawSurface* s = SurfaceOf(GFX_recordOf(dc) ? *GFX_recordOf(dc) : GFX_currentDC);
  if (!Copy(s, s, left, top, right, bottom, dstX, dstY, op, 0))
    GFX_savedVector.more.bitBltDC(dc, left, top, right, bottom, dstX, dstY, op, leftToRight, topToBottom);
}

void DDRAW_offscreenBitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                             int leftToRight, int topToBottom) {
  DDRAW_bitBltDC(dc, left, top, right, bottom, dstX, dstY, op, leftToRight, topToBottom);
}

void DDRAW_bitBltOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                           int op, uint32_t transparent) {
  if (!Copy(GFX_dd.currentPage, GFX_dd.offscreen, left, top, right, bottom, dstX, dstY, op, 0))
    GFX_savedVector.more.bitBltOffscreen(dst, src, left, top, right, bottom, dstX, dstY, op, transparent);
}

void DDRAW_srcKeyBltOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                              int op, uint32_t transparent) {
  DDCOLORKEY key;
  key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = transparent;
  // The key is kept by the surface, here the source, and is set anew on each call because the
  // transparent colour may differ.
  if (GFX_dd.offscreen) GFX_dd.offscreen->SetColorKey(DDCKEY_SRCBLT, &key);
  if (!Copy(GFX_dd.currentPage, GFX_dd.offscreen, left, top, right, bottom, dstX, dstY, 0, DDBLTFAST_SRCCOLORKEY))
    GFX_savedVector.more.transBltOffscreen1(dst, src, left, top, right, bottom, dstX, dstY, op, transparent);
}

void DDRAW_dstKeyBltOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                              int op, uint32_t transparent) {
  DDCOLORKEY key;
  key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = transparent;
  // The destination key belongs to the page drawn on, so currentPage takes it and not the
  // offscreen surface. Pixels are then written only where the page already shows that colour.
  if (GFX_dd.currentPage) GFX_dd.currentPage->SetColorKey(DDCKEY_DESTBLT, &key);
  if (!Copy(GFX_dd.currentPage, GFX_dd.offscreen, left, top, right, bottom, dstX, dstY, 0, DDBLTFAST_DESTCOLORKEY))
    GFX_savedVector.more.transBltOffscreen2(dst, src, left, top, right, bottom, dstX, dstY, op, transparent);
}
