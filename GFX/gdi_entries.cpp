/*
 * Supplies the GDI side of a display DC: blits, the 8-bit palette, the list of display settings
 * and the full-screen mode. The installed blits turn source pixels into a memory device context
 * through DibSource and pass that to BitBlt or StretchBlt. GFX_gdiSetMode prepares the window,
 * changes the setting, then takes the window's device context and reads its real depth;
 * GFX_gdiRestoreDIB gives the mode, palette and device context back. File-level variables remember
 * the last setting, the hidden owner window and what the last palette realisation saw.
 */
#include "GFX/gdi_entries.h"

#include <cstring>

#include "GFX/events.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/display.h"

// System colours 0 to 9, then 246 to 255 at indexes 10 to 19; left as it was when the screen has
// no palette.
uint32_t GFX_staticColorTable[20];

namespace {

// ---- blits ----

// The blits of a window DC go through GDI: the source pixels must be a DIB section (the
// memory DCs' surfaces are), which a memory device context selects for BitBlt/StretchBlt.
struct DibSource {
  // Stays null when the pixels belong to no DIB section; callers must test it before blitting.
  void* memoryDC = nullptr;
  int x = 0, y = 0;  // the pixel the caller's surface pointer stands for
  // Set for a device context created here, which the destructor deletes; one borrowed from a DC
  // record is left alone. Pass this struct by reference, since a copy would delete the same device
  // context twice.
  bool owned = false;

  DibSource(GFX_DC* src, const void* surface, int pitch, int bitsPerPixel) {
    // A DC whose own surface is meant already has a device context for it, so none is created.
    if (src && src->winDC && src->surface == surface) {
      memoryDC = src->winDC;
      return;
    }
    uint32_t offset = 0;
    void* dib = surface ? pcvideo::DIBSectionAt(surface, &offset) : nullptr;
    if (!dib || pitch <= 0) return;
    memoryDC = pcvideo::CreateCompatibleDC();
    pcvideo::SelectObject(memoryDC, dib);
    owned = true;
    // Turns the byte offset into a pixel position. With a pitch of 1280 at 15 bits, offset 2580 is
    // row 2 with 20 bytes left over, and 20 x 8 / 16 is pixel 10.
    y = int(offset / uint32_t(pitch));
    x = int(offset % uint32_t(pitch)) * 8 / (bitsPerPixel == 15 ? 16 : bitsPerPixel);
  }
  ~DibSource() {
    if (owned) pcvideo::DeleteDC(memoryDC);
  }
};

// The rectangle is relative to the caller's surface pointer; from.x and from.y move it to its
// place in the whole DIB.
void Copy(GFX_DC* dc, DibSource& from, int left, int top, int right, int bottom, int dstX, int dstY) {
  if (!from.memoryDC) {
    GFX_resultCode = grInvalidDevice;
    return;
  }
  pcvideo::BitBlt(dc->winDC, dstX, dstY, right - left, bottom - top, from.memoryDC, from.x + left, from.y + top,
                  pcvideo::SRCCOPY);
}

void PutImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int, const void* src,
              int srcPitch) {
  DibSource from(nullptr, src, srcPitch, int(dc->bitsPerPixel));
  Copy(dc, from, left, top, right, bottom, dstX, dstY);
}

// The colour table and pixel format arguments go unused: the source depth serves to locate the
// pixels, and converting them is left to the blit.
void TranslateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int,
                    const void* src, int srcPitch, int srcBits, const uint32_t*, const GFX_pixelFormat*) {
  DibSource from(nullptr, src, srcPitch, srcBits);
  Copy(dc, from, left, top, right, bottom, dstX, dstY);
}

// Destination sizes of stretched copies in 16.16, rounded.
int Scaled(int size, GFX_fixed scale) { return int((int64_t(size) * scale + 0x8000) >> 16); }

void Stretch(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
             GFX_fixed xScale, GFX_fixed yScale) {
  GFX_DC* s = GFX_recordOf(src);
  DibSource from(s, s->surface, s->bytesPerLine, int(s->bitsPerPixel));
  if (!from.memoryDC) {
    GFX_resultCode = grInvalidDevice;
    return;
  }
  const int w = right - left, h = bottom - top;
  // Set on the destination before each stretch because it is a property of the device context.
  // This mode drops surplus lines and does not blend them.
  pcvideo::SetStretchBltMode(dc->winDC, pcvideo::COLORONCOLOR);
  // Width 5 at scale 0x18000 (1.5) becomes 7.5 and is rounded to 8.
  pcvideo::StretchBlt(dc->winDC, dstX, dstY, Scaled(w, xScale), Scaled(h, yScale), from.memoryDC, from.x + left,
                      from.y + top, w, h, pcvideo::SRCCOPY);
}

void Stretch1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                const uint32_t*, int) {
  Stretch(dc, src, left, top, right, bottom, dstX, dstY, 0x10000, 0x20000);
}

void Stretch2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                const uint32_t*, int) {
  Stretch(dc, src, left, top, right, bottom, dstX, dstY, 0x20000, 0x20000);
}

void StretchAny(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                GFX_fixed xScale, GFX_fixed yScale, const uint32_t*, int) {
  Stretch(dc, src, left, top, right, bottom, dstX, dstY, xScale, yScale);
}

// ---- palettes ----

// Black, the VGA colours in steps of 0xA8 and 0x54, white.
constexpr uint32_t kDisplayColors[16] = {
    0x000000, 0x0000A8, 0x00A800, 0x00A8A8, 0xA80000, 0xA800A8, 0xA85400, 0xA8A8A8,
    0x545454, 0x5454FC, 0x54FC54, 0x54FCFC, 0xFC5454, 0xFC54FC, 0xFCFC54, 0xFFFFFF,
};

// What the last realisation saw: the system palette use and whether the window was active.
unsigned g_lastUse = 0;
// False at the start and whenever a realisation finds the window inactive; the next one with the
// window active then builds the whole palette anew.
bool g_wasActive = false;

pcvideo::PaletteEntry EntryOf(uint32_t color, uint8_t flags) {
  pcvideo::PaletteEntry e;
  e.red = uint8_t(color >> 16);
  e.green = uint8_t(color >> 8);
  e.blue = uint8_t(color);
  e.flags = flags;
  return e;
}

// Entry 0 is always black and 255 white, in the logical palette and in the DC's.
void ForceBlackAndWhite(GFX_DC* dc, pcvideo::PaletteEntry* entries) {
  // Written to both places, so that the DC's own colour table agrees with what the screen shows.
  entries[0] = EntryOf(0x000000, 0);
  entries[255] = EntryOf(0xFFFFFF, 0);
  if (uint32_t* palette = GFX_recordOf(dc)->palette) {
    palette[0] = 0x000000;
    palette[255] = 0xFFFFFF;
  }
}

// The ten entries at each end of the palette that Windows keeps for its own colours.
bool IsStaticIndex(int i) { return i < 10 || i >= 246; }

// ---- display settings ----

GFX_gdiMode g_modes[256];  // more than a display offers at four depths
int g_modeCount = 0;
bool g_modesListed = false;
// Set once a mode change has succeeded and cleared by GFX_gdiRestoreDIB; GFX_gdiRestoreMode alone
// leaves it set, so GFX_gdiReapplyMode can still bring the mode back.
bool g_gdiActive = false;
DEVMODEA g_lastMode;
// The parent window that GFX_gdiSetMode hid and disabled; null when there is none to bring back.
HWND g_hiddenOwner = nullptr;

DEVMODEA SettingOf(int width, int height, int bitsPerPixel) {
  DEVMODEA m;
  m.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  m.dmPelsWidth = DWORD(width);
  m.dmPelsHeight = DWORD(height);
  // Windows is asked for 16 bits in both cases; GFX_gdiScreenDepth finds out afterwards which
  // layout the screen has.
  m.dmBitsPerPel = DWORD(bitsPerPixel == 15 ? 16 : bitsPerPixel);
  return m;
}

// The registered window made full-screen at the desktop's size (a real mode change is never
// made: the frame of the mode's size is scaled to the whole screen), its device context
// drawing into a frame of the mode's size.
HWND MakeWindow(int width, int height) {
  HWND window = static_cast<HWND>(GFX_mainWindow());
  if (!window) return nullptr;
  const int desktopW = pcvideo::GetDeviceCaps(nullptr, pcvideo::HORZRES);
  const int desktopH = pcvideo::GetDeviceCaps(nullptr, pcvideo::VERTRES);
  // The window takes the desktop's size, or the mode's own when the desktop's is reported as 0.
  GFX_makeFullScreenWindow(window, desktopW > 0 ? desktopW : width, desktopH > 0 ? desktopH : height);
  pcvideo::SetClientSize(window, width, height);
  ShowCursor(FALSE);
  SetFocus(window);
  SetForegroundWindow(window);
  GFX_setFullScreenMouseScale(width, height, desktopW > 0 ? desktopW : width, desktopH > 0 ? desktopH : height);
  return window;
}

// Takes back the steps of MakeWindow. ShowCursor counts its calls, so the one FALSE there needs
// exactly one TRUE here.
void UnmakeWindow(HWND window) {
  pcvideo::ClearClientSize(window);
  GFX_restoreUserWindow(window);
  ShowCursor(TRUE);
  GFX_clearFullScreenMouseScale();
}

// Can be called on any way out: without a hidden owner it does nothing, and clearing the handle
// keeps a second call from showing the window again.
void ShowOwnerAgain() {
  if (!g_hiddenOwner) return;
  EnableWindow(g_hiddenOwner, TRUE);
  ShowWindow(g_hiddenOwner, SW_SHOW);
  g_hiddenOwner = nullptr;
}

}  // namespace

void GFX_gdiScreenDepth(GFX_DC* dc) {
  int bits = pcvideo::GetDeviceCaps(dc->winDC, pcvideo::BITSPIXEL);
  uint32_t masks[3] = {0, 0, 0};
  const bool haveMasks = bits > 8 && pcvideo::GetScreenMasks(dc->winDC, masks);
  // A red mask of 0xF800 means five bits from bit 11, the 5-6-5 layout; another red mask at 16
  // bits is taken as 5-5-5.
  if (bits == 16 && haveMasks && masks[0] != 0xF800) bits = 15;
  uint32_t sizes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  auto set = [&sizes](uint32_t r, uint32_t g, uint32_t b, uint32_t rs, uint32_t gs, uint32_t bs, uint32_t reserved) {
    // Stored as size and shift pairs for red, green, blue and the reserved bits. For 16 bits this
    // gives 5, 11, 6, 5, 5, 0, 0, 0.
    const uint32_t v[8] = {rs, r, gs, g, bs, b, reserved ? 8u : 0u, reserved};
    for (int i = 0; i < 8; ++i) sizes[i] = v[i];
  };
  switch (bits) {
    case 15: set(10, 5, 0, 5, 5, 5, 0); break;
    case 16: set(11, 5, 0, 5, 6, 5, 0); break;
    case 24:
      // Red in the lowest byte swaps the shifts of red and blue. Without masks the test fails and
      // red is placed at bit 16.
      if (masks[0] == 0xFF) set(0, 8, 16, 8, 8, 8, 0); else set(16, 8, 0, 8, 8, 8, 0);
      break;
    case 32:
      if (masks[0] == 0xFF) set(0, 8, 16, 8, 8, 8, 24);
      else if (masks[0] == 0xFF000000u) set(24, 16, 8, 8, 8, 8, 0);
      else if (masks[0] == 0xFF00) set(8, 16, 24, 8, 8, 8, 0);
      else set(16, 8, 0, 8, 8, 8, 24);
      break;
    // Depths of 8 bits and less have no channels, so their sizes and shifts stay zero.
    default: break;
  }
  dc->bitsPerPixel = uint32_t(bits);
  for (int i = 0; i < 8; ++i) dc->channelSizes[i] = sizes[i];
  // Comes after the depth and channel sizes are stored.
  GFX_computePixelFormat(dc);
}

uint32_t GFX_gdiMaxColor(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 4: return 15;
    case 8: return 255;
    case 15: return 32767;
    case 16: return 65535;
    case 24: return 0xFFFFFF;
    case 32: return 0xFFFFFFFF;
    // Six bits give 64 - 1 = 63. From 32 bits up the value is written out, since shifting a 32-bit
    // 1 that far is undefined.
    default: return bitsPerPixel < 32 ? (1u << bitsPerPixel) - 1 : 0xFFFFFFFF;
  }
}

// Replaces these five slots and leaves the others as they are.
void GFX_gdiInstallBlits(GFX_DC* dc) {
  dc->r.dev.putImage = PutImage;
  dc->r.more.translateImage = TranslateImage;
  dc->r.dev.stretchBitmap1x2 = Stretch1x2;
  dc->r.dev.stretchBitmap2x2 = Stretch2x2;
  dc->r.dev.stretchBitmap = StretchAny;
}

// GDI may hold drawing calls back in a batch; this makes sure they have reached the pixels.
void GFX_gdiFlush() { pcvideo::GdiFlush(); }

// The table is static: callers share it and must not free it, and each call resets changes made to
// it. The first 16 colours of the default palette give way to the display colours.
uint32_t* GFX_gdiDefaultPalette(GFX_DC*) {
  static uint32_t table[256];
  std::memcpy(table, GFX_defaultPalette8, sizeof table);
  std::memcpy(table, kDisplayColors, sizeof kDisplayColors);
  return table;
}

void GFX_gdiGetStaticColors() {
  pcvideo::PaletteEntry entries[20];
  if (!pcvideo::GetSystemPaletteEntries(nullptr, 0, 10, entries) ||
      !pcvideo::GetSystemPaletteEntries(nullptr, 246, 10, entries + 10))
    return;  // no palette screen: nothing to keep
  for (int i = 0; i < 20; ++i) GFX_staticColorTable[i] = GFX_palEntry(entries[i].red, entries[i].green, entries[i].blue);
}

// Either builds a new logical palette from all 256 colours, ignoring start and count, or animates
// just the given range of the existing one.
void GFX_gdiRealizePalette8(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait) {
  GFX_DC* d = GFX_recordOf(dc);
  if (!palette || !d->winDC) return;
  if (GetActiveWindow() != static_cast<HWND>(d->window)) {
    g_wasActive = false;
    return;
  }
  const unsigned use = pcvideo::GetSystemPaletteUse(d->winDC);
  pcvideo::PaletteEntry entries[256];
  // A full build is needed without a palette, after the system palette use has changed or the
  // window was inactive, and when the caller forces it with a wait of -1.
  if (!d->winPalette || use != g_lastUse || !g_wasActive || wait == -1) {
    if (use == pcvideo::SYSPAL_STATIC && GFX_staticColors == 0) {
      // The system's own 20 colours are read back and kept; the 236 between them come from the
      // caller, marked PC_RESERVED so that they can be animated later.
      pcvideo::GetSystemPaletteEntries(d->winDC, 0, 256, entries);
      for (int i = 0; i < 256; ++i) {
        if (IsStaticIndex(i))
          entries[i].flags = 0;
        else
          entries[i] = EntryOf(palette[i], pcvideo::PC_RESERVED);
      }
    } else {
      for (int i = 0; i < 256; ++i) {
        // With GFX_staticColors at 2 the 20 outer entries take the caller's colours but lose the
        // flag, so later animation passes them by.
        const bool keepFlag = !(GFX_staticColors == 2 && IsStaticIndex(i));
        entries[i] = EntryOf(palette[i], keepFlag ? pcvideo::PC_RESERVED : 0);
      }
    }
    ForceBlackAndWhite(dc, entries);
    if (d->winPalette) pcvideo::DeletePalette(d->winPalette);
    d->winPalette = pcvideo::CreatePalette(entries, 256);
    pcvideo::SelectPalette(d->winDC, d->winPalette, false);
    // The DC passed in may be a different object from its record; both must name the new palette,
    // as the old one is gone.
    if (d != dc) dc->winPalette = d->winPalette;
  } else {
    if (start < 0 || count <= 0 || start + count > 256) return;
    // Just this part of the array is filled, and AnimatePalette gets a pointer to its start.
    // Entries created without PC_RESERVED, such as 0 and 255, are not changed by it.
    for (int i = start; i < start + count; ++i) entries[i] = EntryOf(palette[i], pcvideo::PC_RESERVED);
    ForceBlackAndWhite(dc, entries);
    pcvideo::SelectPalette(d->winDC, d->winPalette, false);
    pcvideo::AnimatePalette(d->winPalette, unsigned(start), unsigned(count), entries + start);
  }
  pcvideo::RealizePalette(d->winDC);
  g_lastUse = use;
  g_wasActive = true;
}

// Returns 1 in every case, also when nothing was listed. The list is built once and kept until
// GFX_gdiForgetModes.
int GFX_gdiEnumModes() {
  if (g_modesListed || g_modeCount != 0 || GFX_getReradoDrawObject(nullptr)) return 1;
  if (!GFX_gdi.EnumDisplaySettingsA) return 1;
  g_modesListed = true;
  DEVMODEA m;
  for (DWORD i = 0; GFX_gdi.EnumDisplaySettingsA(nullptr, i, &m); ++i) {
    // CDS_TEST asks whether the setting would be accepted without switching to it.
    DEVMODEA trial = SettingOf(int(m.dmPelsWidth), int(m.dmPelsHeight), int(m.dmBitsPerPel));
    if (m.dmPelsWidth < 640 || GFX_gdi.ChangeDisplaySettingsA(&trial, CDS_TEST | CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
      continue;
    const GFX_gdiMode mode = {int(m.dmPelsWidth), int(m.dmPelsHeight), int(m.dmBitsPerPel)};
    // Windows lists a size and depth once for each refresh rate, for example; one entry of each is
    // kept.
    bool known = false;
    for (int k = 0; k < g_modeCount; ++k)
      known = known || (g_modes[k].width == mode.width && g_modes[k].height == mode.height &&
                        g_modes[k].bitsPerPixel == mode.bitsPerPixel);
    if (!known && g_modeCount < int(sizeof g_modes / sizeof g_modes[0])) g_modes[g_modeCount++] = mode;
  }
  return 1;
}

// Does not build the list itself: before GFX_gdiEnumModes the count is 0. The array belongs to
// this module.
const GFX_gdiMode* GFX_gdiModes(int* count) {
  *count = g_modeCount;
  return g_modes;
}

void GFX_gdiForgetModes() {
  // Both must be reset, since either one alone keeps GFX_gdiEnumModes from listing again.
  g_modeCount = 0;
  g_modesListed = false;
}

int GFX_gdiSetMode(GFX_DC* dc) {
  // maxX and maxY are the last pixel positions, so 639 and 479 ask for 640 x 480.
  const int width = dc->maxX + 1, height = dc->maxY + 1;
  if (HWND owner = GFX_getParentWindow(); owner && IsWindow(owner)) {
    ShowWindow(owner, SW_HIDE);
    EnableWindow(owner, FALSE);
    g_hiddenOwner = owner;
  }
  if (g_gdiActive) GFX_gdiRestoreMode();
  HWND window = MakeWindow(width, height);
  if (!window || !GFX_gdi.ChangeDisplaySettingsA) {
    ShowOwnerAgain();
    return 0;
  }
  DEVMODEA setting = SettingOf(width, height, int(dc->bitsPerPixel));
  if (GFX_gdi.ChangeDisplaySettingsA(&setting, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
    // Nothing stays changed: the window goes back, the owner shows again.
    UnmakeWindow(window);
    ShowOwnerAgain();
    return 0;
  }
  // Kept for GFX_gdiReapplyMode, which sets the same mode again.
  g_lastMode = setting;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
  dc->window = window;
  dc->winDC = pcvideo::GetWindowDC(window);
  dc->hasWinDC = 1;
  // Reads the depth from the device now that the mode is set, so a DC asked for with 16 bits may
  // end up with 15.
  GFX_gdiScreenDepth(dc);
  g_gdiActive = true;
  GFX_fullScreen = 1;
  GFX_setFullScreenWindow(window, 0, GFX_backEndDisplaySettings);
  GFX_initEvents(window);
  return 1;
}

void GFX_gdiRestoreMode() {
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
  // A null setting returns the display to the one stored in the registry.
  if (GFX_gdi.ChangeDisplaySettingsA) GFX_gdi.ChangeDisplaySettingsA(nullptr, 0);
}

void GFX_gdiReapplyMode() {
  if (!g_gdiActive || !GFX_gdi.ChangeDisplaySettingsA) return;
  if (GFX_gdi.ChangeDisplaySettingsA(&g_lastMode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL)
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
}

int GFX_gdiFullScreenActive() { return g_gdiActive ? 1 : 0; }

void GFX_gdiRestoreDIB(GFX_DC* dc) {
  GFX_gdiRestoreMode();
  g_gdiActive = false;
  GFX_DC* d = GFX_recordOf(dc);
  // The handles are cleared after their release, so a second call finds nothing left to free.
  if (d->winPalette) pcvideo::DeletePalette(d->winPalette);
  if (d->winDC) pcvideo::ReleaseDC(d->window, d->winDC);
  d->winPalette = nullptr;
  d->winDC = nullptr;
  d->hasWinDC = 0;
  ShowOwnerAgain();
}

// Each begin needs its matching end: the two just move the shared nesting count and lock nothing
// themselves.
void GFX_gdiBeginAccess() { ++GFX_reradoAccessNest; }
void GFX_gdiEndAccess() { --GFX_reradoAccessNest; }
