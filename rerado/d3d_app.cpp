/*
 * Picks a display device, a 3D driver and a mode, builds the surfaces, palette, Z-buffer and
 * device for them, and puts finished frames on the screen by flipping or copying. The record info
 * carries the state between the steps: D3DAppCreate fills it, the switching calls tear down its
 * mode-dependent part and build it again through BuildRest, and D3DAppRelease lets the rest go. A
 * failing step leaves its text through D3DAppSetError, whose 0 it passes back to the caller.
 * Clearing and showing a frame are refused while info.bRenderingIsOK is 0, as it is during a
 * rebuild. Window messages bring in resizes and repaints, and changingMode stops a switch from
 * reacting to the resizes it causes itself.
 */
#include "rerado/d3d_app.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "inc/render_globals.h"
#include "game/messages/map_extras.h"
#include "obj3d/d3d_backend.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "rerado/command_line.h"
#include "rerado/frame_loop.h"
#include "rerado/overlay_font.h"

namespace {

// Window messages the framework handles that the message header does not name.
constexpr UINT kWmMove = 0x0003;
constexpr UINT kWmSetCursor = 0x0020;
constexpr UINT kWmNcPaint = 0x0085;
constexpr UINT kWmMoving = 0x0216;
constexpr WPARAM kSizeMinimized = 1;
// The frame the program's window adds around its client area (Part of the window's creation).
constexpr int kFrameWidth = 8;
// ReadClientSize takes these two off the window's size and SizeWindowForClient adds them, so they
// must stay a pair: a 640 x 480 client area goes with a 648 x 526 window.
constexpr int kFrameHeight = 46;
// Smaller client areas still get surfaces of this size. CreateBuffers and CreateZBuffer apply the
// same floor, so the Z-buffer keeps the back buffer's size.
constexpr int kMinBufferSide = 50;

// Owns the display, 3D and surface objects it points to, and also the viewport, which the init
// callback fills in but ReleaseDeviceObjects releases.
D3DAppInfo info;
// Set early in D3DAppCreate and cleared by its failure path and by D3DAppRelease; while false,
// window messages are passed over and D3DAppInformation returns null.
bool created = false;
// While set, WM_SIZE is ignored, because the code doing the switch records the client size and
// rebuilds the surfaces itself.
bool changingMode = false;
// Depth of nested pauses; info.bPaused changes on the first pause and on the last resume.
int pauseCount = 0;
// How many enumerated display devices are passed over before EnumDisplayDevice begins trying them;
// with 1 the search starts at the second.
int presetDevice = 1;
int preferredWidth = 640;
int preferredHeight = 480;
constexpr int kPreferredBits = 16;
// Kept outside info so that SetRenderState can put the same states on a newly made device.
// D3DAppCreate sets them back to the defaults.
D3DAppRenderStates renderStates;
D3DAppInitCallback initCallback = nullptr;
void* initContext = nullptr;
D3DAppReleaseCallback releaseCallback = nullptr;
void* releaseContext = nullptr;
int windowedWidth = 0;  // the window's client size when full screen was entered
int windowedHeight = 0;
// Read once at creation. Its first and last ten entries are lent back to the screen during a
// full-screen pause.
PALETTEENTRY systemPalette[256];
// The palette as it stood when a full-screen pause began, put back on resuming.
PALETTEENTRY workingPalette[256];

// Frame-rate overlay.
IReradoDrawSurface* frameRateBuffer = nullptr;
IReradoDrawSurface* infoBuffer = nullptr;
// Surface sizes, letters and positions are worked out from this one value, so CreateOverlay makes
// both surfaces anew after changing it.
int overlayScale = 1;
// 0 means that no measuring period has begun yet.
uint64_t overlayStartMs = 0;
int overlayFrames = 0;
// The device's running triangle total at the end of the last period; the next period's count is
// the difference from it.
long overlayTriangles = 0;
char frameRateLine[160] = "";  // the frame-rate text last drawn
int framesPerSecond100 = 0;  // frames a second x 100
long trianglesPerSecond = 0;
int frameRateTextWidth = 0;  // the pixels of the frame-rate and info texts as drawn
int infoTextWidth = 0;
RECT overlayRects[2] = {};   // where the two texts were last put

// The values are positional, so they have to follow the field order of D3DAppRenderStates.
D3DAppRenderStates DefaultRenderStates() {
  return {1, 0, D3DSHADE_GOURAUD, D3DFILTER_NEAREST, D3DTBLEND_MODULATE, D3DFILL_SOLID, 0, 1, 0, 0, 0, D3DFOG_LINEAR,
          6.0f, 9.0f};
}

// A depth becomes a single bit, so that several depths can be joined in one mask and compared with
// a driver's mask in one step.
DWORD DepthToFlag(int bits) {
  switch (bits) {
    case 1: return DDBD_1;
    case 2: return DDBD_2;
    case 4: return DDBD_4;
    case 8: return DDBD_8;
    case 16: return DDBD_16;
    case 24: return DDBD_24;
    case 32: return DDBD_32;
    default: return static_cast<DWORD>(D3DAPP_BOGUS);
  }
}

bool RendersDepth(const D3DAppDriver& d, int bits) {
  const DWORD flag = DepthToFlag(bits);
  // The marker for an unknown depth is ruled out first, since used as a mask it could match by
  // chance.
  return flag != static_cast<DWORD>(D3DAPP_BOGUS) && (d.desc.dwDeviceRenderBitDepth & flag);
}

// Marks the whole client area as shown, drawn and due for clearing. Used when the old rectangles
// no longer describe the screen, so that the next frame is copied in full.
void ResetRects() {
  info.lastShown.count = info.renderedThisFrame.count = info.toClear.count = 1;
  const RECT whole{0, 0, info.clientWidth, info.clientHeight};
  info.lastShown.rects[0] = info.renderedThisFrame.rects[0] = info.toClear.rects[0] = whole;
}

// Takes the pointer by reference to null it. Null pointers are passed over, so the release
// functions can run on a half-built set, or twice.
template <class T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

void ReleaseOverlay() {
  ReleaseObject(frameRateBuffer);
  ReleaseObject(infoBuffer);
}

// Device, Z-buffer, palette, clipper, back and front buffer (the undo order).
void ReleaseDeviceObjects() {
  // Dependent objects go before the ones they rest on: the textures and viewport before the
  // device, the Z-buffer before the back buffer it is attached to.
  ReleaseOverlay();
  ReleaseAllTextures();
  ReleaseObject(info.viewport);
  ReleaseObject(info.device);
  ReleaseObject(info.zBuffer);
  ReleaseObject(info.palette);
  ReleaseObject(info.clipper);
  ReleaseObject(info.backBuffer);
  ReleaseObject(info.frontBuffer);
}

// Called ahead of ReleaseDeviceObjects, so that the game can let go of what it made on the device
// while the device still exists.
void CallRelease() {
  if (releaseCallback) releaseCallback(releaseContext);
}

// ---- enumeration ----

struct DeviceSearch {
  int count = 0;
  // Holds a reference that passes to info.draw in D3DAppCreate; null when no device suited.
  IReradoDraw* found = nullptr;
};

// TRUE continues the enumeration and FALSE ends it. With presetDevice 1 the first device is
// counted and passed over, and the second is opened and kept if it reports 3D. If none is kept,
// D3DAppCreate falls back on the primary display.
BOOL EnumDisplayDevice(GUID* guid, const char*, const char*, void* context) {
  auto* search = static_cast<DeviceSearch*>(context);
  if (search->count < presetDevice) {
    ++search->count;
    return TRUE;
  }
  IReradoDraw* draw = nullptr;
  // A device that cannot be opened is no error for the search; the next one is tried.
  if (ReradoDrawCreate(guid, &draw, nullptr) != DD_OK) return TRUE;
  DDCAPS caps, emulation;
  if (draw->GetCaps(&caps, &emulation) == DD_OK && (caps.dwCaps & DDCAPS_3D)) {
    // Not released here, because the caller takes this object over.
    search->found = draw;
    return FALSE;
  }
  draw->Release();
  return TRUE;
}

HRESULT EnumMode(DDSURFACEDESC* desc, void*) {
  if (desc->dwWidth > 1024 || desc->dwHeight > 768) return DDENUMRET_OK;
  D3DAppMode& m = info.modes[info.modeCount++];
  m.width = static_cast<int>(desc->dwWidth);
  m.height = static_cast<int>(desc->dwHeight);
  m.bitsPerPixel = static_cast<int>(desc->ddpfPixelFormat.dwRGBBitCount);
  // Filled in by SetModeFlags once a driver is known.
  m.driverCanRender = 0;
  // Ending the enumeration at a full table is what keeps the index above within the array.
  return info.modeCount == D3DAPP_MAXMODES ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

// Turns a channel mask into its width in bits: 0xF800 gives 5.
int CountBits(DWORD mask) {
  int n = 0;
  for (; mask; mask >>= 1) n += mask & 1;
  return n;
}

// The caller's counter includes drivers that are not stored, so it can run ahead of
// info.driverCount. A driver counts as hardware when its hardware description names a colour
// model, and that description is then the one kept.
HRESULT EnumDriver(GUID* guid, const char* description, const char* name, D3DDEVICEDESC* hardware,
                   D3DDEVICEDESC* emulation, void* context) {
  int* reported = static_cast<int*>(context);
  if ((*reported)++ == 0) return DDENUMRET_OK;  // the first driver reported is skipped
  const bool isHardware = hardware->dcmColorModel != 0;
  // Tested before a slot is taken, so the driver table has no gaps.
  if (isHardware && info.bOnlyEmulation) return DDENUMRET_OK;
  D3DAppDriver& d = info.drivers[info.driverCount++];
  d = D3DAppDriver{};
  std::snprintf(d.name, sizeof d.name, "%s", name);
  std::snprintf(d.about, sizeof d.about, "%s", description);
  d.desc = isHardware ? *hardware : *emulation;
  d.bIsHardware = isHardware;
  d.guid = *guid;
  d.doesTextures = (d.desc.dpcTriCaps.dwTextureCaps & 1) != 0;
  d.doesZBuffer = d.desc.dwDeviceZBufferBitDepth != 0;
  // A window shares the desktop's depth, so the driver must render at that depth, and on the
  // primary display.
  d.canDoWindow = info.bIsPrimary && (d.desc.dwDeviceRenderBitDepth & DepthToFlag(info.desktopBits)) != 0;
  return info.driverCount == D3DAPP_MAXDRIVERS ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

// The palette flags are tested before the alpha flag, so a palettized format is listed whatever
// its alpha flag says.
HRESULT EnumTextureFormat(DDSURFACEDESC* desc, void*) {
  const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
  D3DAppTextureFormat t{};
  t.desc = *desc;
  if (f.dwFlags & DDPF_PALETTEINDEXED8) {
    t.palettized = 1;
    t.indexBits = 8;
  } else if (f.dwFlags & DDPF_PALETTEINDEXED4) {
    t.palettized = 1;
    t.indexBits = 4;
  } else if (f.dwFlags & DDPF_ALPHAPIXELS) {
    // Formats with alpha are left out of the list; the enumeration goes on.
    return DDENUMRET_OK;
  } else {
    // A 5-6-5 format gives 5, 6 and 5.
    t.redBits = CountBits(f.dwRBitMask);
    t.greenBits = CountBits(f.dwGBitMask);
    t.blueBits = CountBits(f.dwBBitMask);
  }
  info.textureFormats[info.textureFormatCount++] = t;
  return info.textureFormatCount == D3DAPP_MAXTEXTUREFORMATS ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

// ---- driver and mode choice ----

int PickDriver(DWORD depths) {
  // Index of the best driver so far, or -1 when none renders at one of the given depths. Hardware
  // beats software, and between two of a kind monochrome beats colour; on a tie the earlier one
  // stays. Software colour, software mono, hardware colour in that order moves the choice from 0
  // to 1 to 2.
  int best = -1;
  for (int i = 0; i < info.driverCount; ++i) {
    const D3DAppDriver& d = info.drivers[i];
    if (!(d.desc.dwDeviceRenderBitDepth & depths)) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const D3DAppDriver& b = info.drivers[best];
    const bool mono = (d.desc.dcmColorModel & D3DCOLOR_MONO) != 0, bestMono = (b.desc.dcmColorModel & D3DCOLOR_MONO) != 0;
    if ((d.bIsHardware && !b.bIsHardware) || (d.bIsHardware == b.bIsHardware && mono && !bestMono)) best = i;
  }
  return best;
}

int PickMode(const D3DAppDriver& d) {
  // The modes are sorted deepest and largest first, so this becomes the deepest mode the driver
  // can render, at its greatest width. It is the answer when the preferred size is not found from
  // there on; -1 means that the driver can render none of the modes.
  int first = -1;
  for (int i = 0; i < info.modeCount; ++i)
    if (RendersDepth(d, info.modes[i].bitsPerPixel)) {
      first = i;
      break;
    }
  if (first < 0) return -1;
  for (int i = first; i < info.modeCount; ++i) {
    const D3DAppMode& m = info.modes[i];
    if (m.width == preferredWidth && m.height == preferredHeight && m.bitsPerPixel == kPreferredBits) return i;
  }
  return first;
}

void SetModeFlags(const D3DAppDriver& d) {
  for (int i = 0; i < info.modeCount; ++i) info.modes[i].driverCanRender = RendersDepth(d, info.modes[i].bitsPerPixel);
}

// Both arguments go in as a wish and come out as a decision. D3DAPP_YOUDECIDE leaves the choice to
// this function, and a given mode that does not suit the driver is chosen again rather than
// refused. On failure it returns 0 with the error set.
int ChooseDriverAndMode(int* driver, int* mode) {
  if (*mode == D3DAPP_USEWINDOW && !info.bIsPrimary)
    return D3DAppSetError(DD_OK, "%s", "Cannot render to a window when the ReradoDraw device is not the primary.\n");
  // Goes round a second time at most: the one path back to the top has a fixed driver by then and
  // has set the mode to D3DAPP_YOUDECIDE, which the next pass settles.
  for (;;) {
    if (*driver == D3DAPP_YOUDECIDE) {
      DWORD depths = 0;
      const char* failure;
      if (*mode == D3DAPP_USEWINDOW) {
        depths = DepthToFlag(info.desktopBits);
        failure = "Cannot find a D3D device driver which is compatible with the current display depth.\n";
      } else if (*mode >= 0) {
        depths = DepthToFlag(info.modes[*mode].bitsPerPixel);
        failure = "Cannot find a D3D device driver which is compatible with the specified fullscreen mode.\n";
      } else {
        // With neither driver nor mode given, a driver suits if it renders at the depth of some
        // listed mode. The desktop depth counts on the primary display alone, as a window is
        // possible only there.
        if (info.bIsPrimary) depths = DepthToFlag(info.desktopBits);
        for (int i = 0; i < info.modeCount; ++i) depths |= DepthToFlag(info.modes[i].bitsPerPixel);
        failure =
            "Cannot find a D3D device driver which is compatible with the current display depth or any supported "
            "fullscreen mode.\n";
      }
      *driver = PickDriver(depths);
      if (*driver < 0) {
        *driver = D3DAPP_BOGUS;
        return D3DAppSetError(DD_OK, "%s", failure);
      }
    }
    // For example, D3DAppSelectDriver passes the present full-screen mode along with the new
    // driver. If the driver cannot render at that depth, the driver is kept and the mode is picked
    // afresh below.
    const D3DAppDriver& d = info.drivers[*driver];
    if ((*mode == D3DAPP_USEWINDOW && !RendersDepth(d, info.desktopBits)) ||
        (*mode >= 0 && !RendersDepth(d, info.modes[*mode].bitsPerPixel))) {
      *mode = D3DAPP_YOUDECIDE;
      continue;
    }
    if (*mode == D3DAPP_YOUDECIDE) {
      // A window is taken when the command line asks for one and both display and driver allow it;
      // otherwise a full-screen mode is looked for.
      int windowOption = 0;
      GetCommandLineOption(kOptionWindow, &windowOption);
      if (windowOption && info.bIsPrimary && RendersDepth(d, info.desktopBits)) {
        *mode = D3DAPP_USEWINDOW;
      } else {
        *mode = PickMode(d);
        if (*mode < 0) {
          *mode = D3DAPP_BOGUS;
          return D3DAppSetError(DD_OK, "%s",
                                "The selected D3D device driver is not compatible with the current display depth or "
                                "any supported fullscreen modes.\n");
        }
      }
    }
    SetModeFlags(d);
    return 1;
  }
}

// ---- buffers ----

DWORD MemoryCaps(bool video) {
  // The system-memory setting outranks the request for video memory. 0 names no kind of memory and
  // leaves the placement open.
  if (info.bOnlySystemMemory) return DDSCAPS_SYSTEMMEMORY;
  return video ? DDSCAPS_VIDEOMEMORY : 0;
}

// These two results get the texts that advise a smaller mode or desktop; other failures show the
// text of their result code.
bool OutOfMemory(HRESULT r) { return r == DDERR_OUTOFMEMORY || r == DDERR_OUTOFVIDEOMEMORY; }

// New and restored surfaces have no defined contents, so both are blackened before they can be
// seen. In a window CreateBuffers attaches the clipper first.
int ClearBothBuffers() {
  DDBLTFX fx;
  fx.dwFillColor = 0;
  for (IReradoDrawSurface* s : {info.frontBuffer, info.backBuffer}) {
    const HRESULT r = s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (r != DD_OK) return D3DAppSetError(r, "Clearing the front buffer failed.\n%s", D3DAppResultText(r));
  }
  return 1;
}

// Full screen gets one flipping chain; a window gets the primary surface, a separate back buffer
// and a clipper. On failure the surfaces made so far stay in info, where the next teardown or
// release finds them.
int CreateBuffers(int width, int height) {
  width = std::max(width, kMinBufferSide);
  height = std::max(height, kMinBufferSide);
  const bool hardware = info.thisDriver.bIsHardware != 0;
  HRESULT r;
  DDSURFACEDESC desc;
  if (info.bFullscreen) {
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE | MemoryCaps(hardware);
    if ((r = info.draw->CreateSurface(&desc, &info.frontBuffer, nullptr)) != DD_OK) {
      if (OutOfMemory(r))
        return D3DAppSetError(r, "%s",
                              "There was not enough video memory to create the rendering surface.\nPlease restart the "
                              "program and try another fullscreen mode with less resolution or lower bit depth.");
      return D3DAppSetError(r, "CreateSurface for fullscreen flipping surface failed.\n%s", D3DAppResultText(r));
    }
    // The back buffer was made together with the flipping chain, so it is fetched here rather than
    // created.
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if ((r = info.frontBuffer->GetAttachedSurface(&caps, &info.backBuffer)) != DD_OK)
      return D3DAppSetError(r, "GetAttachedSurface failed to get back buffer.\n%s", D3DAppResultText(r));
  } else {
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if ((r = info.draw->CreateSurface(&desc, &info.frontBuffer, nullptr)) != DD_OK)
      return D3DAppSetError(r, "CreateSurface for window front buffer failed.\n%s", D3DAppResultText(r));
    DDSURFACEDESC back;
    back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    back.dwWidth = static_cast<DWORD>(width);
    back.dwHeight = static_cast<DWORD>(height);
    back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE |
                          (hardware && !info.bOnlySystemMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    if ((r = info.draw->CreateSurface(&back, &info.backBuffer, nullptr)) != DD_OK) {
      if (OutOfMemory(r))
        return D3DAppSetError(r, "%s",
                              "There was not enough video memory to create the rendering surface.\nTo run this program "
                              "in a window of this size, please adjust your display settings for a smaller desktop "
                              "area or a lower palette size and restart the program.");
      return D3DAppSetError(r, "CreateSurface for window back buffer failed.\n%s", D3DAppResultText(r));
    }
    // The clipper ties copies to the front buffer to this window, so it has to be attached before
    // the first fill or copy.
    if ((r = info.draw->CreateClipper(0, &info.clipper, nullptr)) != DD_OK)
      return D3DAppSetError(r, "CreateClipper failed.\n%s", D3DAppResultText(r));
    if ((r = info.clipper->SetHWnd(0, info.window)) != DD_OK)
      return D3DAppSetError(r, "Attaching clipper to window failed.\n%s", D3DAppResultText(r));
    if ((r = info.frontBuffer->SetClipper(info.clipper)) != DD_OK)
      return D3DAppSetError(r, "Attaching clipper to front buffer failed.\n%s", D3DAppResultText(r));
  }
  DDSURFACEDESC backDesc;
  if ((r = info.backBuffer->GetSurfaceDesc(&backDesc)) != DD_OK)
    return D3DAppSetError(r, "Failed to get surface description of back buffer.\n%s", D3DAppResultText(r));
  // Read from the finished surface, as its placement decides whether CreateDeviceAndFormats
  // accepts a hardware driver.
  info.bBackBufferInVideo = (backDesc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
  return ClearBothBuffers();
}

// A back buffer without an 8-bit palette needs nothing and counts as success. info.palette then
// stays null, which the pause and activation code tests for.
int CreatePaletteForBuffers() {
  DDSURFACEDESC desc;
  HRESULT r = info.backBuffer->GetSurfaceDesc(&desc);
  if (r != DD_OK)
    return D3DAppSetError(r, "Failed to get surface description for back buffer for palettizing.\n%s", D3DAppResultText(r));
  if (!(desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8)) return 1;
  PALETTEENTRY entries[256];
  GetSystemPaletteEntries(nullptr, 0, 256, entries);
  for (int i = 0; i < 256; ++i) {
    // In a window the ten entries at each end, 0 to 9 and 246 to 255, belong to the Windows system
    // colours and stay fixed. Full screen holds back just the first and the last.
    const bool fixed = info.bFullscreen ? (i == 0 || i == 255) : (i < 10 || i > 245);
    entries[i].peFlags = fixed ? D3DPAL_READONLY : PC_RESERVED;
  }
  if ((r = info.draw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, entries, &info.palette, nullptr)) != DD_OK)
    return D3DAppSetError(r, "CreatePalette failed.\n%s", D3DAppResultText(r));
  if ((r = info.backBuffer->SetPalette(info.palette)) != DD_OK)
    return D3DAppSetError(r, "SetPalette failed on back buffer.\n%s", D3DAppResultText(r));
  if ((r = info.frontBuffer->SetPalette(info.palette)) != DD_OK)
    return D3DAppSetError(r, "SetPalette failed on front buffer.\n%s", D3DAppResultText(r));
  return 1;
}

// A driver without depth support is no failure: info.zBuffer stays null, and clearing and
// restoring pass over it.
int CreateZBuffer(int width, int height) {
  if (!info.thisDriver.doesZBuffer) return 1;
  const bool hardware = info.thisDriver.bIsHardware != 0;
  const DWORD depths = info.thisDriver.desc.dwDeviceZBufferBitDepth;
  // The deepest depth the driver lists wins: a mask with 16 and 24 gives 24.
  int bits = 0;
  for (int b : {32, 24, 16, 8})
    if (depths & DepthToFlag(b)) {
      bits = b;
      break;
    }
  if (!bits) return D3DAppSetError(DD_OK, "%s", "Unsupported Z-buffer depth requested by device.\n");
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
  desc.dwWidth = static_cast<DWORD>(std::max(width, kMinBufferSide));
  desc.dwHeight = static_cast<DWORD>(std::max(height, kMinBufferSide));
  desc.dwZBufferBitDepth = static_cast<DWORD>(bits);
  desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (hardware && !info.bOnlySystemMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  HRESULT r = info.draw->CreateSurface(&desc, &info.zBuffer, nullptr);
  if (r != DD_OK) {
    if (OutOfMemory(r))
      return D3DAppSetError(
          r, "%s",
          info.bFullscreen
              ? "There was not enough video memory to create the Z-buffer surface.\nPlease restart the program and "
                "try another fullscreen mode with less resolution or lower bit depth."
              : "There was not enough video memory to create the Z-buffer surface.\nTo run this program in a window "
                "of this size, please adjust your display settings for a smaller desktop area or a lower palette "
                "size and restart the program.");
    return D3DAppSetError(r, "CreateSurface for Z-buffer failed.\n%s", D3DAppResultText(r));
  }
  // BuildRest creates the device after this, on a back buffer that already carries its Z-buffer.
  if ((r = info.backBuffer->AddAttachedSurface(info.zBuffer)) != DD_OK)
    return D3DAppSetError(r, "AddAttachedBuffer failed for Z-Buffer.\n%s", D3DAppResultText(r));
  DDSURFACEDESC zDesc;
  if ((r = info.zBuffer->GetSurfaceDesc(&zDesc)) != DD_OK)
    return D3DAppSetError(r, "Failed to get surface description of Z buffer.\n%s", D3DAppResultText(r));
  info.bZBufferInVideo = (zDesc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
  // The placement is checked on the finished surface; a hardware driver with its Z-buffer
  // elsewhere is refused here.
  if (hardware && !info.bZBufferInVideo)
    return D3DAppSetError(DDERR_OUTOFVIDEOMEMORY, "%s",
                          "Could not fit the Z-buffer in video memory for this hardware device.\n");
  return 1;
}

int CreateDeviceAndFormats() {
  if (info.thisDriver.bIsHardware && !info.bBackBufferInVideo)
    return D3DAppSetError(DDERR_OUTOFVIDEOMEMORY, "%s",
                          "Could not fit the rendering surfaces in video memory for this hardware device.\n");
  HRESULT r = info.d3d->CreateDevice(info.thisDriver.guid, info.backBuffer, &info.device);
  if (r != DD_OK) return D3DAppSetError(r, "Create D3D device failed.\n%s", D3DAppResultText(r));
  // EnumTextureFormat appends to the list, so a rebuilt device has to start from an empty one.
  info.textureFormatCount = 0;
  info.currentTextureFormat = 0;
  if (info.thisDriver.doesTextures) {
    if ((r = info.device->EnumTextureFormats(EnumTextureFormat, nullptr)) != DD_OK)
      return D3DAppSetError(r, "Enumeration of texture formats failed.\n%s", D3DAppResultText(r));
    // There is no break, so the last palettized format wins; without one the first format stays
    // current. For 5-6-5, 4-bit palette, 8-bit palette the result is index 2.
    for (int i = 0; i < info.textureFormatCount; ++i)
      if (info.textureFormats[i].palettized) info.currentTextureFormat = i;
    if (info.textureFormatCount) info.thisTextureFormat = info.textureFormats[info.currentTextureFormat];
  }
  return 1;
}

// ---- frame-rate overlay ----

const char* const kFrameRateTemplate = "000.00 fps 00000000.00 tps 0000.00 mppps";
// Both templates are measured and not drawn. They fix the widths of the text surfaces, and
// BlitOverlay cuts a longer text off at that width.
const char* const kInfoTemplate = "000x000x00 (MONO) 0000";

// Returns null on failure; the caller owns the surface.
IReradoDrawSurface* MakeOverlaySurface(const char* templateText) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(OverlayTextWidth(templateText, overlayScale));
  desc.dwHeight = static_cast<DWORD>(OverlayTextHeight(overlayScale));
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IReradoDrawSurface* s = nullptr;
  if (info.draw->CreateSurface(&desc, &s, nullptr) != DD_OK) return nullptr;
  // Goes with the DDBLT_KEYSRC copy in BlitOverlay: pixels of the key colour are left out, so the
  // scene shows between the letters.
  DDCOLORKEY black;
  s->SetColorKey(DDCKEY_SRCBLT, &black);
  return s;
}

// A missing surface, a failed lock, a palettized format or one below 16 bits leaves the text
// undrawn without an error, since the overlay is not worth stopping a frame for.
void DrawOverlayText(IReradoDrawSurface* s, const char* text) {
  DDSURFACEDESC desc;
  if (!s || s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return;
  const platform::rerado::PixelCodec codec(desc.ddpfPixelFormat);
  const int bits = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  if (!codec.palettized() && bits >= 16)
    DrawOverlayString(static_cast<uint8_t*>(desc.lpSurface), desc.lPitch, static_cast<int>(desc.dwWidth),
                      static_cast<int>(desc.dwHeight), bits / 8, codec.Encode(0xFFFFFF00u), 0, text, overlayScale);
  s->Unlock(nullptr);
}

void UpdateOverlayTexts() {
  char fps[64] = "", tps[64] = "", line[160];
  // A rate of 0 leaves its part out, so the line is empty until the first period has been
  // measured. The number is split by hand: 5994 prints as 59.94.
  if (framesPerSecond100) std::snprintf(fps, sizeof fps, "%d.%02d fps   ", framesPerSecond100 / 100, framesPerSecond100 % 100);
  if (trianglesPerSecond) std::snprintf(tps, sizeof tps, "%ld tps   ", trianglesPerSecond);
  std::snprintf(line, sizeof line, "%s%s", fps, tps);
  // Kept for D3DAppFrameRateText, because line is used again for the info text below.
  std::snprintf(frameRateLine, sizeof frameRateLine, "%s", line);
  DrawOverlayText(frameRateBuffer, line);
  frameRateTextWidth = OverlayInkWidth(line, overlayScale);
  const bool mono = (info.thisDriver.desc.dcmColorModel & D3DCOLOR_MONO) != 0;
  if (info.bFullscreen)
    std::snprintf(line, sizeof line, "%dx%dx%d (%s)", info.thisMode.width, info.thisMode.height,
                  info.thisMode.bitsPerPixel, mono ? "MONO" : info.thisDriver.name);
  else
    std::snprintf(line, sizeof line, "%dx%d (%s)", info.clientWidth, info.clientHeight,
                  mono ? "MONO" : info.thisDriver.name);
  DrawOverlayText(infoBuffer, line);
  infoTextWidth = OverlayInkWidth(line, overlayScale);
}

int CreateOverlay() {
  ReleaseOverlay();
  // The large text of a screen over 600 pixels wide, unless it would not fit its place.
  overlayScale = OverlayScaleFor(info.clientWidth);
  frameRateBuffer = MakeOverlaySurface(kFrameRateTemplate);
  if (!frameRateBuffer) return D3DAppSetError(DDERR_GENERIC, "Could not create frame rate buffer.\n%s", D3DAppResultText(DDERR_GENERIC));
  infoBuffer = MakeOverlaySurface(kInfoTemplate);
  if (!infoBuffer) return D3DAppSetError(DDERR_GENERIC, "Could not create info buffer.\n%s", D3DAppResultText(DDERR_GENERIC));
  UpdateOverlayTexts();
  return 1;
}

// Counts the frame; once a second works out frames and triangles a second and redraws the texts.
void CountOverlayFrame() {
  const uint64_t now = platform::GetClock().NowMs();
  ++overlayFrames;
  if (overlayStartMs == 0) overlayStartMs = now;
  const uint64_t elapsed = now - overlayStartMs;
  if (elapsed >= 1000) {
    // The factor is 1000 for milliseconds times 100 for the two decimals: 90 frames in 1500 ms
    // give 6000, shown as 60.00. The 64-bit product keeps a large frame count from overflowing.
    framesPerSecond100 = static_cast<int>(uint64_t(overlayFrames) * 100000 / elapsed);
    const long triangles = info.device ? info.device->triangles() : 0;
    // A device made anew (a mode switch) counts from nought again.
    const long drawn = triangles >= overlayTriangles ? triangles - overlayTriangles : triangles;
    trianglesPerSecond = static_cast<long>(drawn * 1000 / static_cast<long>(elapsed));
    overlayTriangles = triangles;
    overlayFrames = 0;
    // The next period starts now rather than 1000 ms after the last start, so a long stall is not
    // followed by a run of short periods.
    overlayStartMs = now;
    UpdateOverlayTexts();
  }
}

void BlitOverlay() {
  if (!frameRateBuffer || !infoBuffer) return;
  // Restore brings back the memory but not the picture, so one lost surface is enough to have both
  // restored and both texts drawn again.
  if (frameRateBuffer->IsLost() == DDERR_SURFACELOST || infoBuffer->IsLost() == DDERR_SURFACELOST) {
    frameRateBuffer->Restore();
    infoBuffer->Restore();
    UpdateOverlayTexts();
  }
  // Only the drawn part of each text is copied, so that its rectangle stays in the overlay's place.
  const int margin = 4 * overlayScale;
  const int left = OverlayLeftFor(overlayScale);
  int top = margin;
  IReradoDrawSurface* const buffers[2] = {frameRateBuffer, infoBuffer};
  const int widths[2] = {frameRateTextWidth, infoTextWidth};
  for (int i = 0; i < 2; ++i) {
    const int width = std::min(widths[i], buffers[i]->width());
    overlayRects[i] = RECT{left, top, left + width, top + buffers[i]->height()};
    top = overlayRects[i].bottom + margin;
    // An empty text has already taken its place above, so the info line does not jump when the
    // frame rate appears.
    if (width <= 0) continue;
    RECT source{0, 0, width, buffers[i]->height()};
    info.backBuffer->Blt(&overlayRects[i], buffers[i], &source, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
  }
}

// ---- building ----

// The game draws to the buffers' size from now on (its view, HUD layout and projection read the
// screen size), then the init callback sets up its view on the new device.
int CallInit(int width, int height) {
  ScreenWidth = width;
  ScreenHeight = height;
  // The callback is handed the address of info.viewport to fill in. Having no callback counts as
  // success.
  if (initCallback && !initCallback(width, height, &info.viewport, initContext))
    return D3DAppSetError(DDERR_GENERIC, "%s", "The device's init callback failed.\n");
  return 1;
}

// Palette, Z-buffer, device, texture formats and list, mode flags, init callback, render states.
int BuildRest() {
  // The order matters: palette and Z-buffer are attached to the back buffer before the device is
  // made on it, and the texture format picked with the device is known before the textures load.
  // On failure the caller finds the finished parts still in info.
  if (!CreatePaletteForBuffers() || !CreateZBuffer(info.clientWidth, info.clientHeight) || !CreateDeviceAndFormats())
    return 0;
  if (!LoadAllTextures()) {
    ReleaseAllTextures();
    return 0;
  }
  SetModeFlags(info.thisDriver);
  if (!CallInit(info.clientWidth, info.clientHeight)) return 0;
  if (!CreateOverlay()) return 0;
  info.bRenderingIsOK = 1;
  if (!SetRenderState()) return 0;
  ResetRects();
  return 1;
}

int EnterWindowBuffers() {
  // Callers set info.clientWidth and info.clientHeight beforehand, as the buffers take their size
  // from them. The cooperative level comes ahead of the surfaces that depend on it.
  HRESULT r = info.draw->SetCooperativeLevel(info.window, DDSCL_NORMAL);
  if (r != DD_OK) return D3DAppSetError(r, "SetCooperativeLevel to normal failed.\n%s", D3DAppResultText(r));
  info.bFullscreen = 0;
  if (!CreateBuffers(info.clientWidth, info.clientHeight)) return 0;
  // In a window currentMode serves as the remembered full-screen mode, so it is moved to one that
  // the present driver can render. If there is none, the old one stays.
  if (info.currentMode >= 0 && !RendersDepth(info.thisDriver, info.modes[info.currentMode].bitsPerPixel)) {
    const int m = PickMode(info.thisDriver);
    if (m >= 0) {
      info.currentMode = m;
      info.thisMode = info.modes[m];
    }
  }
  return BuildRest();
}

int EnterFullscreenBuffers(int mode) {
  // Done just on the way out of a window. Between two full-screen modes the client size is that of
  // the old mode and would overwrite the remembered window size.
  if (!info.bFullscreen) {
    windowedWidth = info.clientWidth;
    windowedHeight = info.clientHeight;
  }
  HRESULT r = info.draw->SetCooperativeLevel(info.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (r != DD_OK) return D3DAppSetError(r, "SetCooperativeLevel to fullscreen failed.\n%s", D3DAppResultText(r));
  const D3DAppMode& m = info.modes[mode];
  if ((r = info.draw->SetDisplayMode(DWORD(m.width), DWORD(m.height), DWORD(m.bitsPerPixel))) != DD_OK)
    return D3DAppSetError(r, "SetDisplayMode to %dx%dx%d failed\n%s", m.width, m.height, m.bitsPerPixel,
                          D3DAppResultText(r));
  // Raised after the mode change has succeeded, so that the failure path of D3DAppCreate restores
  // the display mode when there is something to restore.
  info.bFullscreen = 1;
  info.currentMode = mode;
  info.thisMode = m;
  info.clientWidth = m.width;
  info.clientHeight = m.height;
  if (!CreateBuffers(m.width, m.height)) return 0;
  return BuildRest();
}

// Everything but the display object and the 3D object goes; leaves full screen when asked.
void TearDownForSwitch(bool leaveFullscreen) {
  // The flag goes down first, so that a repaint arriving during the teardown does not copy from
  // surfaces that are on their way out.
  info.bRenderingIsOK = 0;
  CallRelease();
  ReleaseDeviceObjects();
  // Between two full-screen modes the exclusive level is kept, and the screen does not pass
  // through the desktop mode.
  if (leaveFullscreen && info.bFullscreen) {
    info.draw->RestoreDisplayMode();
    info.draw->SetCooperativeLevel(info.window, DDSCL_NORMAL);
  }
}

void SizeWindowForClient(int width, int height, bool fromFullscreen) {
  if (!fromFullscreen) {
    changingMode = false;
    SendMessageA(info.window, WM_SIZE, 0, LPARAM((height << 16) | (width & 0xFFFF)));
    changingMode = true;
  }
  SetWindowPos(info.window, nullptr, 0, 0, width + kFrameWidth, height + kFrameHeight, SWP_NOMOVE | SWP_NOZORDER);
  info.clientX = info.clientY = 0;
  // The resize message that follows from SetWindowPos is ignored while changingMode is set, so the
  // new size is recorded here.
  info.clientWidth = width;
  info.clientHeight = height;
}

void ReadClientSize() {
  int w = 0, h = 0;
  GetWindowSize(info.window, &w, &h);
  // The floor of 1 keeps the size positive for a window smaller than its own frame.
  info.clientWidth = std::max(w - kFrameWidth, 1);
  info.clientHeight = std::max(h - kFrameHeight, 1);
}

// Searched from the top by D3DAppResultText. A new result code needs a row here, or it is reported
// as unrecognized.
const struct {
  HRESULT result;
  const char* text;
} kResultTexts[] = {
    {DD_OK, "No error."},
    {DDERR_GENERIC, "Generic failure."},
    {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the function are incorrect."},
    {DDERR_OUTOFMEMORY, "ReradoDraw does not have enough memory to perform the operation."},
    {DDERR_OUTOFVIDEOMEMORY, "ReradoDraw does not have enough memory to perform the operation."},
    {DDERR_SURFACELOST,
     "Access to this surface is being refused because the surface memory is gone. The ReradoDrawSurface object "
     "representing this surface should have Restore called on it."},
    {DDERR_SURFACEBUSY, "Access to this surface is being refused because the surface is already locked by another thread."},
    {DDERR_NOTFOUND, "The requested item was not found."},
    {DDERR_UNSUPPORTED, "The operation is not supported."},
    {DDERR_INVALIDPIXELFORMAT, "The pixel format was invalid as specified."},
    {DDERR_INVALIDCAPS, "One or more of the caps bits passed to the callback are incorrect."},
    {DDERR_INVALIDMODE, "ReradoDraw does not support the requested mode."},
    {DDERR_NOCOOPERATIVELEVELSET, "Create function called without SetCooperativeLevel being called."},
    {DDERR_NOTLOCKED, "Surface was not locked. An attempt to unlock a surface that was not locked at all."},
    {DDERR_NOTFLIPPABLE, "An attempt has been made to flip a surface that is not flippable."},
    {DDERR_NOCLIPPERATTACHED, "No clipper object attached to surface object."},
    {DDERR_NOPALETTEATTACHED, "No palette object attached to this surface."},
    {DDERR_NOZBUFFERHW, "Operation could not be carried out because there is no hardware support for Z-buffers."},
    {DDERR_NOINTERFACE, "The object does not offer that interface."},
    {DDERR_SURFACEALREADYATTACHED, "This surface is already attached to the surface it is being attached to."},
    {DDERR_NOEXCLUSIVEMODE, "The operation requires the application to have exclusive mode."},
    {D3DERR_BADMAJORVERSION, "D3DERR_BADMAJORVERSION"},
    {D3DERR_INVALID_DEVICE, "D3DERR_INVALID_DEVICE"},
    {D3DERR_SCENE_IN_SCENE, "D3DERR_SCENE_IN_SCENE"},
    {D3DERR_SCENE_NOT_IN_SCENE, "D3DERR_SCENE_NOT_IN_SCENE"},
    {D3DERR_TEXTURE_LOAD_FAILED, "D3DERR_TEXTURE_LOAD_FAILED"},
    {D3DERR_VIEWPORTHASNODEVICE, "D3DERR_VIEWPORTHASNODEVICE"},
    {D3DERR_INVALIDPRIMITIVETYPE, "D3DERR_INVALIDPRIMITIVETYPE"},
    {D3DERR_INVALIDVERTEXTYPE, "D3DERR_INVALIDVERTEXTYPE"},
    {D3DERR_MATERIAL_GETDATA_FAILED, "D3DERR_MATERIAL_GETDATA_FAILED"},
};

}  // namespace

// Returns 0 so that a failing step can record its error and return in one statement. Fixed texts
// are passed through "%s", which keeps a percent sign in them from being read as a format.
int D3DAppSetError(HRESULT result, const char* format, ...) {
  // Refusals that come from no ReradoDraw call are stored with DD_OK, so callers must tell failure
  // by the return value and not by this result.
  info.lastResult = result;
  va_list args;
  va_start(args, format);
  // The two bytes held back are for the line end: the longest text leaves room for exactly "\r\n"
  // and the closing null.
  std::vsnprintf(info.lastMessage, sizeof info.lastMessage - 2, format, args);
  va_end(args);
  std::strncat(info.lastMessage, "\r\n", sizeof info.lastMessage - std::strlen(info.lastMessage) - 1);
  return 0;
}

const char* D3DAppResultText(HRESULT result) {
  for (const auto& row : kResultTexts)
    if (row.result == result) return row.text;
  return "Unrecognized error value.";
}

HRESULT D3DAppLastResult() { return info.lastResult; }
const char* D3DAppLastMessage() { return info.lastMessage; }
// Hands out the live record and not a copy, so its contents change with later calls.
D3DAppInfo* D3DAppInformation() { return created ? &info : nullptr; }

// The rectangles are those of the last BlitOverlay, in back buffer coordinates. Either pointer may
// be null.
void D3DAppOverlayRects(RECT* frameRate, RECT* modeInfo) {
  if (frameRate) *frameRate = overlayRects[0];
  if (modeInfo) *modeInfo = overlayRects[1];
}
// Still owned here. A mode switch replaces the surface, so the pointer should be asked for again
// rather than kept.
IReradoDrawSurface* D3DAppBackBuffer() { return info.backBuffer; }
const char* D3DAppFrameRateText() { return frameRateLine; }

// Belongs before D3DAppCreate, which searches by these values. The screen size set here is
// provisional: CallInit replaces it with the size of the buffers.
void D3DAppPreset(int device, int width, int height) {
  presetDevice = device;
  preferredWidth = width;
  preferredHeight = height;
  ScreenWidth = width;
  ScreenHeight = height;
}

void D3DAppPreferredSize(int* width, int* height) {
  if (width) *width = preferredWidth;
  if (height) *height = preferredHeight;
}

// Returns 1 with the display running, or 0 with what was made so far released and the error text
// still readable. The caller's pointer is written in step 6, so an earlier failure leaves it
// untouched.
int D3DAppCreate(DWORD flags, HWND window, D3DAppInitCallback init, void* initCtx, D3DAppReleaseCallback release,
                 void* releaseCtx, D3DAppInfo** out) {
  // 1. Clear the record; the registered texture names and their count survive.
  char names[D3DAPP_MAXTEXTURES][D3DAPP_TEXTURENAMELENGTH];
  std::memcpy(names, info.textures.names, sizeof names);
  const int textureCount = info.textures.count;
  // This nulls the object pointers without releasing them, so a display that is still up has to go
  // through D3DAppRelease first.
  info = D3DAppInfo{};
  std::memcpy(info.textures.names, names, sizeof names);
  info.textures.count = textureCount;
  renderStates = DefaultRenderStates();
  std::fill(systemPalette, systemPalette + 256, PALETTEENTRY{});
  std::fill(workingPalette, workingPalette + 256, PALETTEENTRY{});
  info.bAppActive = 1;
  info.window = window;
  info.bOnlySystemMemory = (flags & D3DAPP_ONLYSYSTEMMEMORY) != 0;
  // System memory rules out the hardware drivers as well, since those are refused unless their
  // surfaces lie in video memory.
  info.bOnlyEmulation = (flags & (D3DAPP_ONLYSYSTEMMEMORY | D3DAPP_ONLYD3DEMULATION)) != 0;
  info.currentDriver = info.currentMode = -1;
  pauseCount = 0;
  created = true;
  // One exit for a failure at whatever step: pointers not yet filled are null and passed over. The
  // display mode is restored while info.draw still exists, and the error recorded by the failing
  // step is left alone.
  auto fail = [&] {
    CallRelease();
    ReleaseDeviceObjects();
    if (info.draw && info.bFullscreen) {
      info.draw->RestoreDisplayMode();
      info.draw->SetCooperativeLevel(info.window, DDSCL_NORMAL);
    }
    ReleaseObject(info.d3d);
    ReleaseObject(info.draw);
    created = false;
    return 0;
  };

  // 2. The display object: a secondary 3D device from the preset number on, else the primary.
  HRESULT r;
  if (!info.bOnlyEmulation) {
    DeviceSearch search;
    if ((r = ReradoDrawEnumerateA(EnumDisplayDevice, &search)) != DD_OK) {
      D3DAppSetError(r, "ReradoDrawEnumerate failed.\n%s", D3DAppResultText(r));
      return fail();
    }
    info.draw = search.found;
  }
  // Has to be decided before the next line, which fills info.draw for the primary display too.
  info.bIsPrimary = info.draw == nullptr;
  if (!info.draw && (r = ReradoDrawCreate(nullptr, &info.draw, nullptr)) != DD_OK) {
    D3DAppSetError(r, "ReradoDrawCreate failed.\n%s", D3DAppResultText(r));
    return fail();
  }
  GetSystemPaletteEntries(nullptr, 0, 256, systemPalette);
  std::memcpy(workingPalette, systemPalette, sizeof workingPalette);

  // 3. The desktop mode.
  DDSURFACEDESC desktop;
  // Asked before a mode of our own is set, so this is the user's desktop. Its depth decides which
  // drivers can run in a window.
  if ((r = info.draw->GetDisplayMode(&desktop)) != DD_OK) {
    D3DAppSetError(r, "Getting the current display mode failed.\n%s", D3DAppResultText(r));
    return fail();
  }
  info.desktopWidth = static_cast<int>(desktop.dwWidth);
  info.desktopHeight = static_cast<int>(desktop.dwHeight);
  info.desktopBits = static_cast<int>(desktop.ddpfPixelFormat.dwRGBBitCount);

  // 4. Display modes, sorted by depth, width, height, all descending.
  if ((r = info.draw->EnumDisplayModes(0, nullptr, nullptr, EnumMode)) != DD_OK) {
    D3DAppSetError(r, "EnumDisplayModes failed.\n%s", D3DAppResultText(r));
    return fail();
  }
  // PickMode relies on this order for its fallback. 800x600x16, 640x480x32 and 640x480x16 become
  // 640x480x32, 800x600x16, 640x480x16.
  std::stable_sort(info.modes, info.modes + info.modeCount, [](const D3DAppMode& a, const D3DAppMode& b) {
    if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel > b.bitsPerPixel;
    if (a.width != b.width) return a.width > b.width;
    return a.height > b.height;
  });
  info.currentMode = 0;
  // A first guess, index 0 if the preferred size is missing. Starting in a window keeps it as the
  // remembered full-screen mode; starting in full screen replaces it.
  for (int i = 0; i < info.modeCount; ++i)
    if (info.modes[i].width == preferredWidth && info.modes[i].height == preferredHeight &&
        info.modes[i].bitsPerPixel == kPreferredBits)
      info.currentMode = i;
  if (info.modeCount) info.thisMode = info.modes[info.currentMode];

  // 5. The 3D object and its drivers.
  if ((r = info.draw->QueryInterface(IID_IRerado3D2, reinterpret_cast<void**>(&info.d3d))) != DD_OK) {
    D3DAppSetError(r, "Creation of IRerado3D failed.\n%s", D3DAppResultText(r));
    return fail();
  }
  int reported = 0;
  if ((r = info.d3d->EnumDevices(EnumDriver, &reported)) != DD_OK) {
    D3DAppSetError(r, "Enumeration of drivers failed.\n%s", D3DAppResultText(r));
    return fail();
  }

  // 6. Callbacks; the record is the caller's to read.
  initCallback = init;
  initContext = initCtx;
  releaseCallback = release;
  releaseContext = releaseCtx;
  if (out) *out = &info;

  // 7. Driver and mode.
  int driver = D3DAPP_YOUDECIDE, mode = D3DAPP_YOUDECIDE;
  if (!ChooseDriverAndMode(&driver, &mode)) return fail();
  info.currentDriver = driver;
  info.thisDriver = info.drivers[driver];
  // Covers the whole build, as setting a display mode can send resize messages to the window.
  changingMode = true;
  int ok;
  if (mode == D3DAPP_USEWINDOW) {
    ReadClientSize();
    ok = EnterWindowBuffers();
  } else {
    ok = EnterFullscreenBuffers(mode);
  }
  changingMode = false;
  return ok ? 1 : fail();
}

int D3DAppWindow(int width, int height) {
  if (!info.bIsPrimary)
    return D3DAppSetError(DD_OK, "%s",
                          "It is not possible to create a D3D window with a hardware ReradoDraw device.  Check the "
                          "bIsPrimary flag before calling D3DAppWindow.");
  // Taken now, because the flag is cleared before the window is sized.
  const bool fromFullscreen = info.bFullscreen != 0;
  // One side left open replaces both: coming from full screen the remembered window size is used,
  // otherwise 320 x 320.
  if (width == D3DAPP_YOUDECIDE || height == D3DAPP_YOUDECIDE) {
    width = fromFullscreen ? windowedWidth : 320;
    height = fromFullscreen ? windowedHeight : 320;
  }
  changingMode = true;
  TearDownForSwitch(true);
  info.bFullscreen = 0;
  SizeWindowForClient(width, height, fromFullscreen);
  // The old surfaces are gone by this point, so a failure is reported and not rolled back.
  const int ok = EnterWindowBuffers();
  changingMode = false;
  return ok;
}

int D3DAppSetFullscreenMode(int mode) {
  // Checked before the teardown, so a bad index leaves the present display standing.
  if (mode < 0 || mode >= info.modeCount) return D3DAppSetError(DDERR_INVALIDMODE, "%s", "No such display mode.\n");
  changingMode = true;
  TearDownForSwitch(false);
  const int ok = EnterFullscreenBuffers(mode);
  changingMode = false;
  return ok;
}

int D3DAppSelectDriver(int driver) {
  if (driver < 0 || driver >= info.driverCount) return D3DAppSetError(DDERR_INVALIDPARAMS, "%s", "No such driver.\n");
  int mode = info.bFullscreen ? info.currentMode : D3DAPP_USEWINDOW;
  // The choice is made before anything is torn down, so a driver that fits nowhere is refused
  // while the old display keeps running.
  if (!ChooseDriverAndMode(&driver, &mode) || mode == D3DAPP_BOGUS) return 0;
  info.currentDriver = driver;
  // Set ahead of the rebuild, because the buffer, Z-buffer and device steps read the driver from
  // here.
  info.thisDriver = info.drivers[driver];
  if (mode == D3DAPP_USEWINDOW) {
    // A full-screen size would make no sense for the window, so the remembered one is asked for
    // instead.
    const int w = info.bFullscreen ? D3DAPP_YOUDECIDE : info.clientWidth;
    const int h = info.bFullscreen ? D3DAPP_YOUDECIDE : info.clientHeight;
    if (!D3DAppWindow(w, h)) return 0;
    if (info.currentMode >= 0 && !RendersDepth(info.thisDriver, info.modes[info.currentMode].bitsPerPixel)) {
      const int m = PickMode(info.thisDriver);
      if (m >= 0) info.currentMode = m;
    }
    return 1;
  }
  return D3DAppSetFullscreenMode(mode);
}

int D3DAppApplyRenderStates(const D3DAppRenderStates* states) {
  if (states) renderStates = *states;
  // Without a working display the states are just stored; BuildRest applies them when the next
  // device is up. A null argument sends the stored states again.
  return info.bRenderingIsOK ? SetRenderState() : 1;
}

int D3DAppGetRenderStates(D3DAppRenderStates* states) {
  if (states) *states = renderStates;
  return 1;
}

int SetRenderState() {
  // Nothing to set up yet counts as success; the states stay stored.
  if (!info.device || !info.viewport) return 1;
  HRESULT r = info.device->BeginScene();
  if (r != DD_OK) return D3DAppSetError(r, "BeginScene failed in SetRenderState.\n%s", D3DAppResultText(r));
  if ((r = info.device->SetCurrentViewport(info.viewport)) != DD_OK) {
    // Closes the scene on the way out, so that the next BeginScene does not find one still open.
    info.device->EndScene();
    return D3DAppSetError(r, "SetViewport failed in SetRenderState.\n%s", D3DAppResultText(r));
  }
  IRerado3DDevice2* d = info.device;
  const D3DAppRenderStates& s = renderStates;
  d->SetRenderState(D3DRENDERSTATE_SHADEMODE, DWORD(s.shadeMode));
  d->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, DWORD(s.perspectiveCorrect));
  // A wish for depth testing is dropped on a driver that has no Z-buffer.
  d->SetRenderState(D3DRENDERSTATE_ZENABLE, DWORD(s.zBufferOn && info.thisDriver.doesZBuffer));
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, DWORD(s.zBufferOn));
  // Larger depth means nearer. This has to agree with the depth fill in D3DAppClearBackBuffer.
  d->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, DWORD(s.textureFilter));
  d->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, DWORD(s.textureFilter));
  d->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, DWORD(s.textureBlend));
  d->SetRenderState(D3DRENDERSTATE_FILLMODE, DWORD(s.fillMode));
  d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, DWORD(s.dither));
  d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, DWORD(s.specular));
  d->SetRenderState(D3DRENDERSTATE_ANTIALIAS, DWORD(s.antiAlias));
  d->SetRenderState(D3DRENDERSTATE_FOGENABLE, DWORD(s.fogEnabled));
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, s.fogColor);
  // Switching fog off sets the mode to none, while the distances below are sent either way.
  d->SetLightState(D3DLIGHTSTATE_FOGMODE, s.fogEnabled ? DWORD(s.fogMode) : DWORD(D3DFOG_NONE));
  d->SetLightState(D3DLIGHTSTATE_FOGSTART, FloatBits(s.fogStart));
  d->SetLightState(D3DLIGHTSTATE_FOGEND, FloatBits(s.fogEnd));
  if ((r = info.device->EndScene()) != DD_OK)
    return D3DAppSetError(r, "EndScene failed in SetRenderState.\n%s", D3DAppResultText(r));
  return 1;
}

int D3DAppRestoreSurfaces() {
  bool restored = false;
  for (IReradoDrawSurface* s : {info.frontBuffer, info.backBuffer, info.zBuffer}) {
    // Surfaces that do not exist or are not lost are passed over, so this can be called at times
    // when nothing is wrong.
    if (!s || s->IsLost() != DDERR_SURFACELOST) continue;
    const HRESULT r = s->Restore();
    if (r != DD_OK) return D3DAppSetError(r, "Restoring of a lost surface failed.\n%s", D3DAppResultText(r));
    restored = true;
  }
  // Restored memory holds no picture, so both buffers are cleared again; the textures are looked
  // at in either case.
  if (restored && !ClearBothBuffers()) return 0;
  return ReloadLostTextures();
}

int D3DAppClearBackBuffer() {
  if (!info.bRenderingIsOK)
    return D3DAppSetError(DD_OK, "%s", "Cannot call D3DAppClearBackBuffer while bRenderingIsOK is FALSE.\n");
  HRESULT r;
  const int mode = D3DGetTextureMode();
  // With the sky dome on, the colour fill is left out except in texture modes 8 and 9. The depth
  // fill below does not depend on this, since old depths would hide parts of the new frame.
  if (!SkyDomeOn() || mode == 8 || mode == 9) {
    DDBLTFX fx;
    fx.dwFillColor = D3DPackedClearColour();
    if ((r = info.backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)) != DD_OK)
      return D3DAppSetError(r, "Clearing the front buffer failed.\n%s", D3DAppResultText(r));
  }
  if (info.zBuffer) {
    DDBLTFX fx;
    // Zero is the far end: against a stored 0, a pixel at depth 0.2 passes the greater-or-equal
    // test.
    fx.dwFillDepth = 0;
    if ((r = info.zBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx)) != DD_OK)
      return D3DAppSetError(r, "Clearing the front buffer failed.\n%s", D3DAppResultText(r));
  }
  return 1;
}

// Joins two lists of rectangles into areas that do not touch one another. out needs room for
// D3DAPP_MAXCLEARRECTS entries, and the result can be 0 when both lists hold nothing usable.
int MergeRects(const RECT* last, int lastCount, const RECT* added, int addedCount, RECT* out) {
  RECT work[2 * D3DAPP_MAXCLEARRECTS];
  int n = 0;
  auto take = [&](const RECT& r, bool first) {
    // Inverted rectangles are dropped. The next test applies to the last frame's list alone, where
    // a rectangle with both sides of an axis at 0 is taken as empty.
    if (r.right < r.left || r.bottom < r.top) return;
    if (first && ((r.left == 0 && r.right == 0) || (r.top == 0 && r.bottom == 0))) return;
    if (n < 2 * D3DAPP_MAXCLEARRECTS) work[n++] = r;
  };
  for (int i = 0; i < lastCount; ++i) take(last[i], true);
  for (int i = 0; i < addedCount; ++i) take(added[i], false);
  bool joined = true;
  // A joined box can touch rectangles that were clear of both its parts, so the search starts over
  // after each join. It ends because a join shortens the list by one.
  while (joined) {
    joined = false;
    for (int i = 0; i < n && !joined; ++i)
      for (int j = i + 1; j < n && !joined; ++j) {
        const RECT& a = work[i];
        const RECT& b = work[j];
        // Shared edges count as touching: {0,0,10,10} and {10,0,20,10} become {0,0,20,10}.
        if (a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom) {
          work[i] = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
          // The last entry fills the gap; the order of the rectangles carries no meaning.
          work[j] = work[--n];
          joined = true;
        }
      }
  }
  if (n <= D3DAPP_MAXCLEARRECTS) {
    std::copy(work, work + n, out);
    return n;
  }
  // Too many separate areas for out: one box round them copies more than needed but misses
  // nothing.
  RECT box = work[0];
  for (int i = 1; i < n; ++i)
    box = {std::min(box.left, work[i].left), std::min(box.top, work[i].top), std::max(box.right, work[i].right),
           std::max(box.bottom, work[i].bottom)};
  out[0] = box;
  return 1;
}

int D3DAppShowBackBuffer(DWORD flags) {
  if (!info.bRenderingIsOK)
    return D3DAppSetError(DD_OK, "%s", "Cannot call D3DAppShowBackBuffer while bRenderingIsOK is FALSE.\n");
  // A paused display is left as it is, and the caller still sees success.
  if (info.bPaused) return 1;
  // The overlay goes onto the back buffer after the game's drawing and before the flip or copy, so
  // it is on top and part of the same picture.
  CountOverlayFrame();
  BlitOverlay();
  HRESULT r;
  if (info.bFullscreen) {
    r = info.frontBuffer->Flip(nullptr, DDFLIP_WAIT);
    // This frame is given up; the surfaces are restored and a later frame shows again.
    if (r == DDERR_SURFACELOST) return D3DAppRestoreSurfaces();
    if (r != DD_OK) return D3DAppSetError(r, "Flipping complex display surface failed.\n%s", D3DAppResultText(r));
    return 1;
  }
  RECT rects[D3DAPP_MAXCLEARRECTS];
  int count = 1;
  rects[0] = {0, 0, info.clientWidth, info.clientHeight};
  // Last frame's areas are copied along with this frame's. Otherwise something that moved would
  // leave its old picture on the screen where nothing new was drawn.
  if (!(flags & D3DAPP_SHOWALL))
    count = MergeRects(info.lastShown.rects, info.lastShown.count, info.renderedThisFrame.rects,
                       info.renderedThisFrame.count, rects);
  for (int i = 0; i < count; ++i) {
    RECT dest{info.clientX + rects[i].left, info.clientY + rects[i].top, info.clientX + rects[i].right,
              info.clientY + rects[i].bottom};
    r = info.frontBuffer->Blt(&dest, info.backBuffer, &rects[i], DDBLT_WAIT, nullptr);
    if (r == DDERR_SURFACELOST) return D3DAppRestoreSurfaces();
    if (r != DD_OK) return D3DAppSetError(r, "Blt of back buffer to front buffer failed.\n%s", D3DAppResultText(r));
  }
  info.lastShown = info.renderedThisFrame;
  return 1;
}

int D3DAppSetPaused(int paused) {
  // Two pauses followed by two resumes take the count through 1, 2, 1, 0, and just the first and
  // last of the four calls reach the code below. A resume without a pause leaves the count at 0.
  if (pauseCount != 0) {
    if (paused) {
      ++pauseCount;
      return 1;
    }
    if (pauseCount != 1) {
      --pauseCount;
      return 1;
    }
    pauseCount = 0;
  } else if (paused) {
    pauseCount = 1;
  }
  info.bPaused = paused ? 1 : 0;
  const bool palettized = info.palette && info.frontBuffer;
  if (!paused) {
    if (info.bFullscreen && palettized) {
      const HRESULT r = info.palette->SetEntries(0, 0, 256, workingPalette);
      if (r != DD_OK) return D3DAppSetError(r, "Setting palette entries during unpause failed.\n%s", D3DAppResultText(r));
    }
    // Other windows may have covered the picture meanwhile, so the next frame is copied whole.
    ResetRects();
    return 1;
  }
  // A window needs no palette change or flip for dialogs to be visible beside it.
  if (!info.bFullscreen) return 1;
  if (palettized) {
    HRESULT r = info.palette->GetEntries(0, 0, 256, workingPalette);
    if (r != DD_OK) return D3DAppSetError(r, "Getting palette entries before a pause failed.\n%s", D3DAppResultText(r));
    PALETTEENTRY mixed[256];
    std::memcpy(mixed, workingPalette, sizeof mixed);
    // The twenty system colours go back to their places, so that dialogs drawn over the paused
    // screen have their usual colours; the entries between keep the game's.
    for (int i = 0; i < 10; ++i) mixed[i] = systemPalette[i];
    for (int i = 246; i < 256; ++i) mixed[i] = systemPalette[i];
    if ((r = info.palette->SetEntries(0, 0, 256, mixed)) != DD_OK)
      return D3DAppSetError(r, "Returning palette entries to defaults failed.\n%s", D3DAppResultText(r));
  }
  // A pause asked for while the display is being taken down (a mission ended by its network
  // connection) has no surface left to flip.
  if (!info.draw) return 1;
  // Brings the surface that Windows draws on to the front, as a dialog could otherwise open on the
  // hidden buffer.
  const HRESULT r = info.draw->FlipToGDISurface();
  if (r != DD_OK) return D3DAppSetError(r, "Flipping to GDI surface failed.\n%s", D3DAppResultText(r));
  return 1;
}

// Returns 0 when restoring or rebuilding the surfaces fails, and 1 otherwise, also for messages it
// has no use for. A handled value of 1 marks the message as dealt with, with result as its answer.
int D3DAppWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* handled, LRESULT* result) {
  *handled = 0;
  *result = 0;
  if (!created) return 1;
  switch (message) {
    case kWmMove:
      info.clientX = info.clientY = 0;  // our windows present at their own origin
      break;
    case WM_SIZE: {
      if (changingMode) break;
      if (wParam == kSizeMinimized) {
        info.bMinimized = 1;
        break;
      }
      // Full screen and the return from a minimized window change no buffer size, so restoring
      // lost surfaces is enough.
      if (info.bFullscreen || info.bMinimized) {
        ResetRects();
        info.bMinimized = 0;
        return D3DAppRestoreSurfaces();
      }
      // The game lets go before the viewport does. The device stays for now, as it may be used
      // again below.
      info.bRenderingIsOK = 0;
      CallRelease();
      ReleaseObject(info.viewport);
      // The low word is the width and the high word the height: 0x01E00280 is 640 x 480.
      const int width = std::max(int(lParam & 0xFFFF), kMinBufferSide);
      const int height = std::max(int((lParam >> 16) & 0xFFFF), kMinBufferSide);
      // The back buffer is reused if the new size fits in it and is at least half of it both ways.
      // A 640 x 480 buffer serves a 400 x 300 client, but 300 x 300 makes a new one, since twice
      // 300 is less than 640.
      const bool keep = width <= info.backBuffer->width() && height <= info.backBuffer->height() &&
                        2 * width >= info.backBuffer->width() && 2 * height >= info.backBuffer->height();
      info.clientWidth = width;
      info.clientHeight = height;
      if (keep) {
        if (!D3DAppRestoreSurfaces()) return 0;
        // The viewport and the overlay's text size both follow the client size, so they are made
        // again even though the buffers stay.
        if (!CallInit(width, height)) return 0;
        if (!CreateOverlay()) return 0;
        info.bRenderingIsOK = 1;
        if (!SetRenderState()) return 0;
        ResetRects();
      } else {
        ReleaseDeviceObjects();
        changingMode = true;
        const int ok = EnterWindowBuffers();
        changingMode = false;
        if (!ok) return 0;
      }
      *result = DefWindowProcA(window, message, wParam, lParam);
      break;
    }
    case WM_ACTIVATE:
      // Another program may have put its own palette on the screen while it was active.
      if (info.palette && info.frontBuffer) info.frontBuffer->SetPalette(info.palette);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint are called even if nothing is copied, because Windows repeats the
      // message until the area is marked as painted.
      BeginPaint(window, &ps);
      if (!info.bFullscreen && info.bRenderingIsOK && !info.bPaused) {
        RECT whole{0, 0, info.clientWidth, info.clientHeight};
        info.frontBuffer->Blt(&whole, info.backBuffer, &whole, DDBLT_WAIT, nullptr);
      }
      ResetRects();
      EndPaint(window, &ps);
      *handled = 1;
      break;
    }
    case WM_ACTIVATEAPP:
      info.bAppActive = wParam != 0;
      break;
    case kWmSetCursor:
      // The cursor is hidden while the game runs full screen; during a pause it is left alone, so
      // that dialogs can be used.
      if (info.bFullscreen && !info.bPaused) {
        SetCursor(nullptr);
        *handled = 1;
        *result = 1;
      }
      break;
    case WM_GETMINMAXINFO:
      break;  // our windows take no track sizes
    case kWmNcPaint:
      // Keeps the window's frame from being painted over the full-screen picture.
      if (info.bFullscreen && !info.bPaused) *handled = 1;
      break;
    case kWmMoving:
      if (info.bFullscreen) *handled = 1;
      break;
    default:
      break;
  }
  return 1;
}

int D3DAppRelease() {
  if (!created) return 1;
  info.bRenderingIsOK = 0;
  CallRelease();
  ReleaseDeviceObjects();
  // Remembers a failure to restore the display without stopping, so the remaining objects are
  // released in any case and the result is returned at the end.
  HRESULT r = DD_OK;
  if (info.bFullscreen && info.draw) {
    if ((r = info.draw->RestoreDisplayMode()) != DD_OK)
      D3DAppSetError(r, "RestoreDisplayMode failed.\n%s", D3DAppResultText(r));
    else if ((r = info.draw->SetCooperativeLevel(info.window, DDSCL_NORMAL)) != DD_OK)
      D3DAppSetError(r, "SetCooperativeLevel to normal failed.\n%s", D3DAppResultText(r));
  }
  FreeTextureSearchPath();
  ReleaseObject(info.d3d);
  ReleaseObject(info.draw);
  created = false;
  return r == DD_OK ? 1 : 0;
}

D3DAppSettings D3DAppGameSettings() {
  D3DAppSettings settings;
  settings.renderStates = renderStates;
  // Changed in the copy alone; the states in use stay as they are.
  settings.renderStates.perspectiveCorrect = 1;
  settings.fixedWindowSize = 0;
  return settings;
}

// RunFrame reports success as 0, while the functions here report it as 1.
int D3DRenderFrame() { return RunFrame() == 0 ? 1 : 0; }
