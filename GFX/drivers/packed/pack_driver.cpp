/*
 * Prepares and tears down memory drawing contexts for the four packed depths. One Init and one
 * Destroy serve all of them, steered by a constant Depth record that holds the depth's callbacks,
 * accepted formats and pixel size. Init needs the pixel format, bits per pixel and extents already
 * in the context. It checks the format, joins the context to the driver's shared state, fills the
 * vectors, then has the depth's createDIB make a surface if the caller supplied none. The shared
 * state is counted per context, so each successful Init needs a matching Destroy.
 */
#include "GFX/drivers/packed/pack_driver.h"

#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "platform/pcvideo/dib.h"

// 12 words each: masks red, green, blue, reserved; then position and adjust of each channel.
const GFX_pixelFormat PACK_pixelFormats[8] = {
    {31, 31, 31, 1, 10, 3, 5, 3, 0, 3, 15, 7},       // 15-bit 5:5:5
    {31, 63, 31, 0, 11, 3, 5, 2, 0, 3, 0, 0},        // 16-bit 5:6:5
    {255, 255, 255, 0, 16, 0, 8, 0, 0, 0, 0, 0},     // 24-bit RGB
    {255, 255, 255, 0, 0, 0, 8, 0, 16, 0, 0, 0},     // 24-bit BGR
    {255, 255, 255, 255, 16, 0, 8, 0, 0, 0, 24, 0},  // 32-bit ARGB
    {255, 255, 255, 255, 0, 0, 8, 0, 16, 0, 24, 0},  // 32-bit ABGR
    {255, 255, 255, 255, 24, 0, 16, 0, 8, 0, 0, 0},  // 32-bit RGBA
    {255, 255, 255, 255, 8, 0, 16, 0, 24, 0, 0, 0},  // 32-bit BGRA
};

PACK_driverState* PACK32_state = nullptr;
PACK_driverState* PACK24_state = nullptr;
PACK_driverState* PACK16_state = nullptr;
PACK_driverState* PACK8_state = nullptr;

namespace {

// What differs between the four drivers.
struct Depth {
  // A reference to the driver's global pointer, so Init and Destroy can set and clear that global
  // through a const record.
  PACK_driverState*& state;
  void (*destroy)(GFX_DC*);
  void (*setup)(GFX_DC*);
  int (*createDIB)(GFX_DC*);
  int firstFormat, formatCount;  // accepted records of PACK_pixelFormats; count 0: any
  int bytesPerPixel;
};

const Depth kPack32 = {PACK32_state, PACK32_destroyDC, PACK32_setupVectors, PACK32_createDIB, 4, 4, 4};
const Depth kPack24 = {PACK24_state, PACK24_destroyDC, PACK24_setupVectors, PACK24_createDIB, 2, 2, 3};
const Depth kPack16 = {PACK16_state, PACK16_destroyDC, PACK16_setupVectors, PACK16_createDIB, 0, 2, 2};
const Depth kPack8 = {PACK8_state, PACK8_destroyDC, PACK8_setupVectors, PACK8_createDIB, 0, 0, 1};

// Compares the channel positions alone: masks, adjusts and the reserved position play no part in
// acceptance.
bool SamePositions(const GFX_pixelFormat& a, const GFX_pixelFormat& b) {
  return a.redPos == b.redPos && a.greenPos == b.greenPos && a.bluePos == b.bluePos;
}

// The 16-bit driver is recognised by the address of its record, so Depth must be passed by
// reference and never copied. For it the bit count narrows the range to one record: at 16 bits
// only positions 11, 5, 0 pass, and a 5:5:5 layout is refused.
bool FormatAccepted(const Depth& d, const GFX_DC* dc) {
  int first = d.firstFormat, count = d.formatCount;
  if (&d == &kPack16) {
    // Only the 15- and 16-bit depth values have a layout to check.
    if (dc->bitsPerPixel == 15) count = 1;
    else if (dc->bitsPerPixel == 16) first = 1, count = 1;
    else return true;
  }
  if (count == 0) return true;
  for (int i = first; i < first + count; ++i)
    if (SamePositions(dc->pixelFormat, PACK_pixelFormats[i])) return true;
  return false;
}

uint32_t MaxColor(const Depth& d, const GFX_DC* dc) {
  switch (d.bytesPerPixel) {
    case 4: return 0xFFFFFFFFu;
    case 3: return 0xFFFFFFu;
    case 2: return dc->bitsPerPixel == 15 ? 0x7FFFu : 0xFFFFu;
    default: return 255;
  }
}

// The format test comes before anything is allocated or counted, so a refused context leaves the
// shared state as it was.
int Init(const Depth& d, GFX_DC* dc) {
  if (!FormatAccepted(d, dc)) {
    GFX_resultCode = grInvalidPixelFormat;
    return 0;
  }
  // The first context of a driver allocates the state; later ones find the pointer set and only
  // raise the count.
  if (!d.state) {
    d.state = static_cast<PACK_driverState*>(GFX_calloc(1, sizeof(PACK_driverState)));
    if (!d.state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  dc->v = d.state;
  ++d.state->refCount;
  dc->kind = GFX_dcMemory;
  dc->numPlanes = 1;
  dc->maxColor = MaxColor(d, dc);
  dc->maxPage = 0;
  dc->aspectRatio = 1000;
  if (d.bytesPerPixel == 1) {
    // The 24-bit colour form the 8-bit driver's RGB routines take.
    const uint32_t sizes[8] = {8, 16, 8, 8, 8, 0, 0, 0};
    for (int i = 0; i < 8; ++i) dc->channelSizes[i] = sizes[i];
  }
  d.state->destroy = d.destroy;
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_drvNoPalette;
  if (d.bytesPerPixel == 1) dc->r.dev.realizePalette = GFX_drvRealizePalette8;
  // Runs after the device defaults above, so an entry it stores in the same slot replaces the
  // default.
  d.setup(dc);
  if (dc->surface) return 1;  // the caller owns the pixels and the row length
  const int width = dc->maxX + 1;
  // DIB rows end on a four-byte boundary: 5 pixels of 3 bytes give 15, rounded up to 16. Four-byte
  // pixels need no rounding.
  dc->bytesPerLine = d.bytesPerPixel == 4 ? width * 4 : (width * d.bytesPerPixel + 3) & ~3;
  return d.createDIB(dc) ? 1 : 0;
}

// A borrowed z-buffer is left to its owner and only the pointer is dropped. The last context to
// leave frees the shared state and nulls the global, which makes the next Init allocate afresh.
void Destroy(const Depth& d, GFX_DC* dc) {
  if (!(dc->flags & GFX_flagZBorrowed)) GFX_free(dc->zBuffer);
  dc->zBuffer = nullptr;
  PACK_driverState* state = dc->v;
  if (state && --state->refCount == 0) {
    if (state != d.state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(d.state);
    d.state = nullptr;
  }
  dc->v = nullptr;
  if (dc->hasWinDC) GFX_freeDCSurface(dc);
  dc->hasWinDC = 0;
}

// The top-down bitmap header of the context's surface; the compression and masks are the
// caller's.
pcvideo::BitmapInfo Header(const GFX_DC* dc, int bitCount) {
  pcvideo::BitmapInfo info;
  pcvideo::BitmapInfoHeader& h = info.header;
  h.biSize = 40;
  h.biWidth = dc->maxX + 1;
  // A negative height marks the rows as top-down: maxY 479 gives -480.
  h.biHeight = -(dc->maxY + 1);
  h.biPlanes = 1;
  h.biBitCount = uint16_t(bitCount);
  h.biCompression = pcvideo::BI_RGB;
  h.biSizeImage = uint32_t(dc->bytesPerLine) * uint32_t(dc->maxY + 1);
  return info;
}

// Under BI_BITFIELDS the first three colour entries are read as channel masks, so the compression
// and the masks must change together.
void BitFields(pcvideo::BitmapInfo& info, uint32_t red, uint32_t green, uint32_t blue) {
  info.header.biCompression = pcvideo::BI_BITFIELDS;
  info.colors[0] = red;
  info.colors[1] = green;
  info.colors[2] = blue;
}

// Raises hasWinDC, the flag by which Destroy knows that there is a surface to release; pixels
// supplied by the caller never pass through here.
int MakeSurface(GFX_DC* dc, const pcvideo::BitmapInfo& info) {
  dc->hasWinDC = 1;
  return GFX_allocDCSurface(dc, &info) != 0 ? 1 : 0;
}

// Adapters to the driver record's init signature. The mode arguments are ignored, since Init reads
// everything from the context.
int InitEntry32(GFX_DC* dc, int, int, void*, int, int, int, int, int) { return PACK32_init(dc); }
int InitEntry24(GFX_DC* dc, int, int, void*, int, int, int, int, int) { return PACK24_init(dc); }
int InitEntry16(GFX_DC* dc, int, int, void*, int, int, int, int, int) { return PACK16_init(dc); }
int InitEntry8(GFX_DC* dc, int, int, void*, int, int, int, int, int) { return PACK8_init(dc); }

}  // namespace

const GFX_driverRecord PACK32_driver = GFX_makeDriverHeader("PACK32.DRV", "PACK32.DRV", 0, nullptr, InitEntry32);
const GFX_driverRecord PACK24_driver = GFX_makeDriverHeader("PACK24.DRV", "PACK24.DRV", 0, nullptr, InitEntry24);
const GFX_driverRecord PACK16_driver = GFX_makeDriverHeader("PACK16.DRV", "PACK16.DRV", 0, nullptr, InitEntry16);
const GFX_driverRecord PACK8_driver = GFX_makeDriverHeader("PACK8.DRV", "PACK8.DRV", 0, nullptr, InitEntry8);

int PACK32_init(GFX_DC* dc) { return Init(kPack32, dc); }
int PACK24_init(GFX_DC* dc) { return Init(kPack24, dc); }
int PACK16_init(GFX_DC* dc) { return Init(kPack16, dc); }
int PACK8_init(GFX_DC* dc) { return Init(kPack8, dc); }

void PACK32_destroyDC(GFX_DC* dc) { Destroy(kPack32, dc); }
void PACK24_destroyDC(GFX_DC* dc) { Destroy(kPack24, dc); }
void PACK16_destroyDC(GFX_DC* dc) { Destroy(kPack16, dc); }
void PACK8_destroyDC(GFX_DC* dc) { Destroy(kPack8, dc); }

int PACK32_createDIB(GFX_DC* dc) {
  pcvideo::BitmapInfo info = Header(dc, 32);
  const GFX_pixelFormat& f = dc->pixelFormat;
  // A reserved position of 0 singles out RGBA and BGRA, which the red position then tells apart:
  // red at 8 gives the mask 0xFF00. ARGB matches neither branch and keeps BI_RGB, whose 32-bit
  // layout already has red at 16 and blue at 0.
  if (f.rsvdPos == 0) {
    if (f.redPos == 8) BitFields(info, 0xFF00, 0xFF0000, 0xFF000000);  // BGRA
    else BitFields(info, 0xFF000000, 0xFF0000, 0xFF00);              // RGBA
  } else if (f.redPos == 0) {
    BitFields(info, 0xFF, 0xFF00, 0xFF0000);  // ABGR
  }
  return MakeSurface(dc, info);
}

int PACK24_createDIB(GFX_DC* dc) {
  pcvideo::BitmapInfo info = Header(dc, 24);
  if (dc->pixelFormat.redPos == 0) BitFields(info, 0xFF, 0xFF00, 0xFF0000);  // BGR
  return MakeSurface(dc, info);
}

int PACK16_createDIB(GFX_DC* dc) {
  pcvideo::BitmapInfo info = Header(dc, 16);
  // BI_RGB at 16 bits means 5:5:5, so only 5:6:5 needs masks: 31 shifted by 11 is 0xF800 and 63
  // shifted by 5 is 0x7E0.
  if (dc->bitsPerPixel == 16) BitFields(info, 0xF800, 0x7E0, 0x1F);
  return MakeSurface(dc, info);
}

int PACK8_createDIB(GFX_DC* dc) {
  pcvideo::BitmapInfo info = Header(dc, 8);
  info.header.biClrUsed = 256;  // the colour entries stay zero
  return MakeSurface(dc, info);
}

void PACK32_freeSurface(GFX_DC* dc) {
  if (dc->hasWinDC) GFX_freeDCSurface(dc);
}
// Releasing a surface does not depend on the depth, so the other three forward to the 32-bit
// routine.
void PACK24_freeSurface(GFX_DC* dc) { PACK32_freeSurface(dc); }
void PACK16_freeSurface(GFX_DC* dc) { PACK32_freeSurface(dc); }
void PACK8_freeSurface(GFX_DC* dc) { PACK32_freeSurface(dc); }
