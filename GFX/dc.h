// The device context record, the shared device state of a driver, and the device context
// life cycle: creation of each kind, the current context, destruction.
#pragma once
#include <cstdint>

#include "GFX/render_vector.h"

struct GFX_font;
struct GFX_driverRecord;
namespace pcvideo {
struct BitmapInfo;
}

// A rectangle; right and bottom are exclusive.
struct GFX_box {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

// Derived from the channel sizes: a channel value v (0..255) packs as
// ((v >> adjust) & mask) << position; adjust = 8 - size.
struct GFX_pixelFormat {
  uint32_t redMask, greenMask, blueMask, rsvdMask;
  uint32_t redPos, redAdjust, greenPos, greenAdjust, bluePos, blueAdjust, rsvdPos, rsvdAdjust;
};

// DC kinds.
enum GFX_dcKind : uint32_t {
  GFX_dcDisplay = 0,        // full-screen display
  GFX_dcDisplayDIB = 1,     // full-screen DIB-section display
  GFX_dcWindowedGL = 2,     // windowed OpenGL display
  GFX_dcFullScreenGL = 3,   // full-screen OpenGL display
  GFX_dcOffscreen = 4,      // offscreen area of video memory
  GFX_dcLinearOffscreen = 5,
  GFX_dcWindowed = 6,
  GFX_dcMemory = 7,
};

// flags bits.
constexpr uint32_t GFX_flagVirtualLinear = 0x1;  // copies into the surface use aligned stores
constexpr uint32_t GFX_flagLinear = 0x2;         // surface is directly addressable memory
constexpr uint32_t GFX_flagZBuffer = 0x8;
constexpr uint32_t GFX_flagZBorrowed = 0x80000000u;  // the z-buffer belongs to another DC

// The state block all DCs of one driver share; every driver's state begins with these words.
struct GFX_deviceState {
  void (*destroy)(GFX_DC* dc);  // called for every DC that is destroyed
  uint32_t refCount;
};

// The shared state of a full-screen display driver.
struct GFX_displayState : GFX_deviceState {
  uint32_t initValue;  // the window value the core passes to init
  uint32_t driverId;
  uint32_t modeNumber;
  uint32_t paletteChunk;  // palette programming limit 1..256
  uint32_t has8BitDAC;
  uint32_t activePage;
  uint32_t visualPage;
  uint32_t hardwareCursor;
  uint32_t stereoFlags;
  uint32_t stereoSync;
  void (*restoreTextMode)(GFX_DC* dc);
  void (*restoreGraphicsMode)(GFX_DC* dc);
  void (*setActivePage)(GFX_DC* dc, int page);
  void (*setVisualPage)(GFX_DC* dc, int page, int waitVRT);
  void (*waitVRT)(GFX_DC* dc);
  void (*setCursorImage)(GFX_DC* dc, const void* cursor);
  void (*setCursorPos)(GFX_DC* dc, int x, int y);
  void (*showCursor)(GFX_DC* dc, int visible);
  void (*setCursorColor)(GFX_DC* dc, uint32_t color);
  int (*makeOffscreenDC)(GFX_DC* dc);
  int (*makeLinearOffscreenDC)(GFX_DC* dc);
  void (*setDisplayStart)(GFX_DC* dc, int x, int y, int waitVRT);
  void (*startStereo)(GFX_DC* dc);
  void (*stopStereo)(GFX_DC* dc);
};

// The attribute block: the part of a DC that the attribute save and restore copy.
struct GFX_attributes {
  uint32_t color, backColor;  // pixel values
  uint32_t colorMode;         // 0 palette-index colours, 1 dithered RGB colours
  uint32_t userSize, userStyle, userColor;  // held for the caller, read by no drawing
  uint32_t lightColor, darkColor;
  int32_t cpX, cpY;  // current position
  uint32_t writeMode;  // 0 replace, 1 AND, 2 OR, 3 XOR
  uint32_t penStyle;   // 0 solid, 1 opaque pattern, 2 transparent pattern, 3 pixmap
  int32_t penHeightM1, penWidthM1;
  uint8_t penPattern[8];
  uint32_t penPixmap[64];
  uint32_t lineMode;        // 0 lines with the pen, 1 stippled lines
  uint32_t lineStyle;       // the 16-bit stipple
  uint32_t lineStyleCount;  // stipple position
  GFX_box viewport;        // DC coordinates
  int32_t viewportOrgX, viewportOrgY;
  GFX_box clipRect;  // viewport coordinates
  uint32_t clipEnabled;
  uint32_t polygonType;  // 0 convex, 1 complex, 2 test each polygon
  int32_t textJustH, textJustV;
  uint32_t textDirection;  // 0 left, 1 up, 2 right, 3 down
  int32_t textNumX, textNumY, textDenX, textDenY;
  int32_t spaceExtra;
  GFX_font* font;
};

struct GFX_DC : GFX_attributes {
  uint8_t* surface;  // first byte of the drawing page
  void* zBuffer;
  uint32_t zBits;
  int32_t zWidth;

  // Mode information, filled by the driver's init.
  int32_t maxX, maxY;
  uint32_t bitsPerPixel;
  uint32_t numPlanes;
  uint32_t maxColor;  // below 256: a palette DC
  uint32_t maxPage;
  int32_t bytesPerLine;
  uint32_t aspectRatio;  // pixel height / width x 1000
  uint32_t pageSize, modeId, modeInfo;
  uint32_t channelSizes[8];  // red size, red position, green, blue, reserved
  uint32_t modeFlags;

  GFX_pixelFormat pixelFormat;
  uint32_t* palette;  // 256 entries; palette DCs: 0x00RRGGBB (bytes blue, green, red, 0)
  void* shadeTable;   // colour-index lookup of shaded drawing
  uint8_t** scanlineTable;
  uint32_t bank;  // start bank of the active page
  GFX_box bounds;
  uint32_t flags;
  GFX_deviceState* v;
  uint32_t zShareWord;

  // Driver and back-end words.
  void* zXTable;
  uint8_t* frameBuffer;
  uint32_t originOffset;
  int32_t virtualX, virtualY;
  int32_t numBuffers;
  int32_t startX, startY;
  uint32_t pageOffset;
  void* glContext;  // the window-system rendering context

  // OpenGL drawing (GFX/ogl_context.cpp).
  int32_t glVisual[6];  // RGB, alpha, double buffering, depth bits, stencil bits, accumulation bits
  void* sgiContext;
  void* sgiSurface;
  GFX_DC* glBackDC;  // the memory DC OpenGL draws into for a display DC, else null
  int32_t glFrontPage, glBackPage;
  uint32_t glDrawBuffer;  // GL_FRONT or GL_BACK (or another buffer value)

  // Windows handles.
  void* winDC;
  uint32_t hasWinDC;
  uint32_t winWords[2];
  union {
    void* window;  // windowed DCs
    void* bitmap;  // memory DCs: the DIB section
  };
  void* winPalette;

  // Rasteriser record.
  int32_t rasterY, rasterLines;
  int32_t rasterXA, rasterXB, rasterDxA, rasterDxB;
  int32_t rasterZ, rasterDzDx, rasterDzDy;
  int32_t rasterCA, rasterCB, rasterDcA, rasterDcB;
  int32_t rasterRA, rasterRB, rasterGA, rasterGB, rasterBA, rasterBB;
  int32_t rasterDrA, rasterDrB, rasterDgA, rasterDgB, rasterDbA, rasterDbB;

  // Copies the render vectors keep.
  GFX_box clipRectFX;  // viewport coordinates, 16.16
  GFX_box viewportFX;  // DC coordinates, 16.16
  uint32_t ellipseFixup;
  uint32_t colorValue, backColorValue;  // the colours as the driver writes them
  GFX_box clipRectDev;                 // device coordinates
  GFX_box clipRectDevFX;
  uint32_t clipSpans;
  int32_t arcX, arcY, arcStartX, arcStartY, arcEndX, arcEndY;

  uint32_t kind;
  uint32_t driverWords[2];

  GFX_renderVector r;
};

// The current state: a copy of the current DC's record.
extern GFX_DC GFX_currentDC;

// Creation. Each returns the DC or null with the result code set.
GFX_DC* GFX_createDisplayDC(int virtualX, int virtualY, int numBuffers, int stereo, int refreshRate);
GFX_DC* GFX_createPagedDisplayDC(int numBuffers);
GFX_DC* GFX_createVirtualDisplayDC(int virtualX, int virtualY, int numBuffers);
GFX_DC* GFX_createStereoDisplayDC(int numBuffers, int refreshRate);
GFX_DC* GFX_createWindowedDC(void* window);
GFX_DC* GFX_createMemoryDC(int width, int height, int bitsPerPixel, const GFX_pixelFormat* format);
GFX_DC* GFX_createMemoryDCExt(int width, int height, int bitsPerPixel, const GFX_pixelFormat* format,
                              int bytesPerLine, void* surface, void* bitmap);
GFX_DC* GFX_createOffscreenDC();
GFX_DC* GFX_createLinearOffscreenDC();

// Returns 1, or 0 with grInvalidDC for a DC no list holds.
int GFX_destroyDC(GFX_DC* dc);

// Copies the current state back into the current DC and dc (may be null) into the current
// state; returns the previously current DC.
GFX_DC* GFX_makeCurrentDC(GFX_DC* dc);
int GFX_isCurrentDC(const GFX_DC* dc);
GFX_DC* GFX_getCurrentDC();
// The first display DC (the screen's), or null.
GFX_DC* GFX_getDisplayDC();
// The record operations on dc work on: the current state while dc is current, else dc.
GFX_DC* GFX_recordOf(GFX_DC* dc);
// Refreshes the current state from dc when it is current (after a driver changed the record).
void GFX_syncCurrentDC(GFX_DC* dc);

int GFX_initDC(GFX_DC* dc, const GFX_driverRecord* driver, void* window, int virtualX, int virtualY,
               int numBuffers, int stereo, int refreshRate);
void GFX_initDCState(GFX_DC* dc);
void GFX_setDCBounds(GFX_DC* dc, int left, int top, int right, int bottom);
int GFX_zBeginShared(GFX_DC* dc, GFX_DC* other, int zBits);
void GFX_resizeWindowedDC(GFX_DC* dc);

// The pixel surface of a DC as a DIB section; returns the image size, or 0 with grNoMem.
uint32_t GFX_allocDCSurface(GFX_DC* dc, const pcvideo::BitmapInfo* info);
void GFX_freeDCSurface(GFX_DC* dc);

int GFX_isDisplayDC(const GFX_DC* dc);
int GFX_isWindowDIBDC(const GFX_DC* dc);
int GFX_isMemoryDC(const GFX_DC* dc);

// Destroys every DC of each kind (library shutdown and display mode changes).
void GFX_destroyAllMemoryDCs();
void GFX_destroyAllWindowedDCs();
void GFX_destroyAllOffscreenDCs();
void GFX_destroyAllDisplayDCs();
