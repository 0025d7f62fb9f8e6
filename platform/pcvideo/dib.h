// Memory DIB sections, memory device contexts and the window facts a windowed display context
// needs (client size, desktop colour format). Handles are opaque pointers.
#pragma once
#include <cstdint>

namespace pcvideo {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// The 40-byte bitmap-information header, followed by 256 colour words (bit-field masks in the
// first three when the compression is BI_BITFIELDS).
struct BitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: top-down rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = BI_RGB;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct BitmapInfo {
  BitmapInfoHeader header;
  uint32_t colors[256] = {};
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the header is 40 bytes wherever it is passed");
static_assert(sizeof(BitmapInfo) == 40 + 4 * 256, "the colour words follow the header directly");

// A DIB section over zeroed heap memory of at least the image size (the size the header
// describes when biSizeImage is smaller). Returns null for a header it cannot describe.
void* CreateDIBSection(const BitmapInfo& info, void** bits);
// Bytes of the pixel memory of a DIB section.
uint32_t DIBSectionSize(void* dib);
// Sets entries of a DIB section's colour table; returns how many were set.
unsigned SetDIBColorTable(void* dc, unsigned start, unsigned count, const uint32_t* colors);

// Memory device contexts compatible with the screen, with one selected bitmap.
void* CreateCompatibleDC();
// A device context on a display driver. Only the DIB engine's "GFXDIB" is known: its init data
// is a BitmapInfo followed by the address of the pixels it describes, which the DC then reads and
// writes in place (blits from and into it, its colour table) without owning them. Null for
// another driver or a description it cannot use; DeleteDC ends it.
void* CreateDCA(const char* driver, const char* device, const char* output, const void* initData);
void* SelectObject(void* dc, void* object);  // returns the previous object
bool DeleteDC(void* dc);
bool DeleteObject(void* object);

// Fails every further DIB section creation while set (tests of out-of-memory paths).
void FailDIBSections(bool fail);

// Window facts. Client sizes are fed by the window layer or by tests; an unknown window has
// no client area.
void SetClientSize(void* window, int width, int height);
// Forgets a size set above: the window layer's own size counts again.
void ClearClientSize(void* window);
bool GetClientSize(void* window, int* width, int* height);
void* GetWindowDC(void* window);
void ReleaseDC(void* window, void* dc);

// The desktop's colour format: bits per pixel and the channel sizes and positions (red size,
// red position, green, blue, reserved), and the pixel aspect value of the display.
struct DesktopFormat {
  int bitsPerPixel = 32;
  uint32_t channelSizes[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  int aspectY = 10;
};
DesktopFormat& Desktop();
// The screen's format now: the desktop's, or that of the display mode the display settings
// recorded (a mode of the desktop's depth keeps its layout; 16 bits are otherwise 5:6:5 and
// 24 and 32 bits have red at 16).
DesktopFormat Screen();

// GDI on device contexts. A window's device context draws into a 32-bit frame (0x00RRGGBB) of
// the window's client size; GdiFlush presents each frame that blits changed since the last
// flush, so the copies of one frame make one present. Memory
// device contexts are read through the DIB section selected into them: 1-, 4- and 8-bit
// pixels through its colour table, 16- and 32-bit ones through its bit-field masks (5:5:5 and
// 8:8:8 without), 24-bit ones as blue, green, red bytes.
constexpr uint32_t SRCCOPY = 0xCC0020;
constexpr int COLORONCOLOR = 3;
int SetStretchBltMode(void* dc, int mode);  // returns the previous mode
// Copies a w x h rectangle from a memory DC into a window or memory DC; false for unknown
// DCs or an operation other than SRCCOPY. Parts outside either surface are skipped.
bool BitBlt(void* dst, int x, int y, int w, int h, void* src, int srcX, int srcY, uint32_t rop);
// The same with the source rectangle scaled to the destination one (nearest pixel).
bool StretchBlt(void* dst, int x, int y, int w, int h, void* src, int srcX, int srcY, int srcW, int srcH,
                uint32_t rop);
// Presents in its window every window frame changed by a blit since the last flush (once each,
// however many blits it took); a frame with no blit since the last flush is not presented
// again. Always true.
bool GdiFlush();
// The DIB section whose pixel memory holds the address, and the address's byte offset in it.
void* DIBSectionAt(const void* address, uint32_t* offset);
// The pixels last drawn into a window (null when nothing was); width and height of the frame.
const uint32_t* WindowFrame(void* window, int* width, int* height);

// The pixels a device context draws into, for a renderer that writes them itself: a window
// DC's 32-bit top-down frame (0x00RRGGBB) of the window's client size, or a memory DC's DIB
// (masks: the red, green and blue bit fields of 16- and 32-bit pixels). False for an unknown DC
// or a window without a client area.
struct DCPixels {
  uint8_t* bits = nullptr;
  int width = 0, height = 0, bitsPerPixel = 0;
  uint32_t stride = 0;
  bool bottomUp = false;
  uint32_t masks[3] = {};
  void* window = nullptr;  // a window DC's window, else null
};
bool PixelsOf(void* dc, DCPixels* out);
// Marks a window DC's frame as drawn, so that the next GdiFlush presents it.
void MarkFrameDrawn(void* dc);

// Device facts of the screen (GetDeviceCaps indexes).
// HORZRES and VERTRES give the desktop's size: no real mode change is ever made, a full-screen
// frame is scaled to the desktop.
constexpr int HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, ASPECTY = 42, RASTERCAPS = 38, SIZEPALETTE = 104,
              NUMRESERVED = 106;
constexpr int RC_PALETTE = 0x100;
int GetDeviceCaps(void* dc, int index);
// The red, green and blue masks of the screen's pixels (what a 1 x 1 bitmap compatible with
// the screen reports); false on a palette screen.
bool GetScreenMasks(void* dc, uint32_t masks[3]);

// Palettes. A logical palette is selected into a device context and realized into the
// system palette of a palette screen (8 bits per pixel or less); with static system colours
// only entries 10-245 can change.
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
};
constexpr uint8_t PC_RESERVED = 0x01, PC_NOCOLLAPSE = 0x04;
constexpr unsigned SYSPAL_STATIC = 1, SYSPAL_NOSTATIC = 2;
void* CreatePalette(const PaletteEntry* entries, int count);
bool DeletePalette(void* palette);
void* SelectPalette(void* dc, void* palette, bool background);  // returns the previous one
// Entries of the logical palette selected into the DC that it mapped into the system palette:
// those whose system entry it changed, or, at the first realization after UnrealizeObject,
// every entry it could map. 0 on a screen without palette.
unsigned RealizePalette(void* dc);
// Makes the next realization of the palette map every entry anew (false for an unknown one).
bool UnrealizeObject(void* palette);
bool AnimatePalette(void* palette, unsigned start, unsigned count, const PaletteEntry* entries);
unsigned GetSystemPaletteEntries(void* dc, unsigned start, unsigned count, PaletteEntry* entries);
unsigned SetSystemPaletteUse(void* dc, unsigned use);  // returns the previous use
unsigned GetSystemPaletteUse(void* dc);
// Puts the system palette and its use back to the start (tests).
void ResetSystemPalette();

}  // namespace pcvideo
