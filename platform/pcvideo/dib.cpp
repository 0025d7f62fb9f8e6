/*
 * Keeps bitmaps, device contexts, palettes and window pictures in ordinary memory and offers them
 * through calls shaped like GDI. Handles are the addresses of objects held in maps, so a handle is
 * looked up before it is used. BitBlt and StretchBlt copy from a bitmap into another bitmap or
 * into a 32-bit frame kept per window; a frame is only marked as changed, and GdiFlush presents
 * it. Palettes are realized into one simulated system palette, which counts only while Screen()
 * reports 8 bits per pixel or fewer. Nothing here locks the shared maps, so calls must not
 * overlap.
 */
#include "platform/pcvideo/dib.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/display.h"
#include "platform/win32/module.h"
#include "platform/win32/present.h"
#include "platform/win32/window.h"

namespace pcvideo {

namespace {

// The pixels are either owned in bits or borrowed through outside, and data() hides the
// difference. Borrowed pixels must outlive the object. The colour table has a second use: with
// BI_BITFIELDS its first three entries are the red, green and blue masks.
struct Dib {
  std::vector<uint8_t> bits;
  uint8_t* outside = nullptr;  // pixels the DIB only describes (a "GFXDIB" DC's), else null
  BitmapInfoHeader header;
  uint32_t colors[256] = {};

  uint8_t* data() { return outside ? outside : bits.data(); }
  const uint8_t* data() const { return outside ? outside : bits.data(); }
};

// If own is set it wins over the selected bitmap. The stretch mode is only stored and handed back,
// as the copy does not look at it.
struct MemoryDC {
  void* selected = nullptr;
  std::unique_ptr<Dib> own;  // the description a display-driver DC was made on
  void* palette = nullptr;
  int stretchMode = 1;
};

struct WindowDC {
  void* window = nullptr;
  void* palette = nullptr;
  int stretchMode = 1;
};

// A window's drawn pixels; changed until the next GdiFlush shows them.
struct Frame {
  int width = 0, height = 0;
  // One 0x00RRGGBB value per pixel, top row first and without padding.
  std::vector<uint32_t> pixels;
  bool changed = false;
};

struct Palette {
  std::vector<PaletteEntry> entries;
  bool unrealized = false;  // the next realization maps every entry
};

bool g_failDibs = false;
// Each object is stored under its own address, so a stale or foreign handle is simply not found
// and never dereferenced. The objects sit behind unique_ptr and stay put while the map grows.
std::map<void*, std::unique_ptr<Dib>>& Dibs() {
  static std::map<void*, std::unique_ptr<Dib>> dibs;
  return dibs;
}
std::map<void*, std::unique_ptr<MemoryDC>>& MemoryDCs() {
  static std::map<void*, std::unique_ptr<MemoryDC>> dcs;
  return dcs;
}
std::map<void*, std::pair<int, int>>& ClientSizes() {
  static std::map<void*, std::pair<int, int>> sizes;
  return sizes;
}
std::map<void*, std::unique_ptr<WindowDC>>& WindowDCs() {
  static std::map<void*, std::unique_ptr<WindowDC>> dcs;
  return dcs;
}
// Frames are kept by window and not by DC, so a picture outlives the DC it was drawn through.
std::map<void*, Frame>& Frames() {
  static std::map<void*, Frame> frames;
  return frames;
}
std::map<void*, std::unique_ptr<Palette>>& Palettes() {
  static std::map<void*, std::unique_ptr<Palette>> palettes;
  return palettes;
}

// The twenty static colours of a palette screen: entries 0-9 and 246-255.
constexpr uint8_t kStatic[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

struct SystemPalette {
  PaletteEntry entries[256];
  unsigned use = SYSPAL_STATIC;
  SystemPalette() {
    for (int i = 0; i < 20; ++i) {
      // The first ten colours go to 0 to 9 and the rest to the top end: i = 10 lands at 246 and i
      // = 19 at 255.
      PaletteEntry& e = entries[i < 10 ? i : 236 + i];
      e.red = kStatic[i][0];
      e.green = kStatic[i][1];
      e.blue = kStatic[i][2];
    }
  }
};
SystemPalette& System() {
  static SystemPalette palette;
  return palette;
}

// A source of pixels: a DIB section's memory and its description.
struct Source {
  const Dib* dib = nullptr;
  int width = 0, height = 0;
  uint32_t stride = 0;

  // Pixel (x, y) from the top as 0x00RRGGBB; x and y are inside.
  uint32_t At(int x, int y) const {
    const BitmapInfoHeader& h = dib->header;
    // A positive height means the rows are stored bottom up: in a bitmap 100 rows high, y = 0 is
    // stored row 99. A negative height means top down.
    const int row = h.biHeight < 0 ? y : height - 1 - y;
    const uint8_t* p = dib->data() + size_t(row) * stride;
    switch (h.biBitCount) {
      // The leftmost pixel is the highest bit of its byte; in the 4-bit case below, even columns
      // are the high half.
      case 1: return dib->colors[(p[x / 8] >> (7 - x % 8)) & 1] & 0xFFFFFF;
      case 4: return dib->colors[(p[x / 2] >> (x % 2 ? 0 : 4)) & 15] & 0xFFFFFF;
      case 8: return dib->colors[p[x]] & 0xFFFFFF;
      case 16: {
        const uint32_t v = uint32_t(p[2 * x]) | uint32_t(p[2 * x + 1]) << 8;
        // Without masks a 16-bit pixel is 5-5-5, with red on top.
        return h.biCompression == BI_BITFIELDS ? FromMasks(v) : Expand(v, 0x7C00, 0x03E0, 0x001F);
      }
      case 24: return uint32_t(p[3 * x]) | uint32_t(p[3 * x + 1]) << 8 | uint32_t(p[3 * x + 2]) << 16;
      case 32: {
        const uint32_t v = uint32_t(p[4 * x]) | uint32_t(p[4 * x + 1]) << 8 | uint32_t(p[4 * x + 2]) << 16 |
                           uint32_t(p[4 * x + 3]) << 24;
        return h.biCompression == BI_BITFIELDS ? FromMasks(v) : v & 0xFFFFFF;
      }
      default: return 0;
    }
  }
  uint32_t FromMasks(uint32_t v) const { return Expand(v, dib->colors[0], dib->colors[1], dib->colors[2]); }
  // Each channel scaled to 8 bits by its mask.
  static uint32_t Expand(uint32_t v, uint32_t r, uint32_t g, uint32_t b) {
    return Channel(v, r) << 16 | Channel(v, g) << 8 | Channel(v, b);
  }
  static uint32_t Channel(uint32_t v, uint32_t mask) {
    // The loop below looks for the lowest set bit and needs one to stop at.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t max = mask >> shift;
    // Scales to 0 to 255 with rounding. With mask 0x7C00 the largest value is 31, so a field of 16
    // gives (16 * 255 + 15) / 31 = 132. The product is 64-bit because a mask may be up to 32 bits
    // wide.
    return uint32_t((uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
  }
};

// The DIB a memory DC reads and writes: its selected DIB section, or the description it was
// made on.
Dib* DibOf(void* dc) {
  auto it = MemoryDCs().find(dc);
  if (it == MemoryDCs().end()) return nullptr;
  if (it->second->own) return it->second->own.get();
  // The selected handle is looked up on each use, so a bitmap deleted while still selected gives
  // null here and no dangling pointer.
  auto dib = Dibs().find(it->second->selected);
  return dib == Dibs().end() ? nullptr : dib->second.get();
}

bool SourceOf(void* dc, Source* out) {
  const Dib* dib = DibOf(dc);
  if (!dib) return false;
  const BitmapInfoHeader& h = dib->header;
  out->dib = dib;
  out->width = h.biWidth;
  out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, which makes 16
  // bytes. PutToDib and CreateDIBSection reckon the same way, and the three must agree.
  out->stride = ((uint32_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  return true;
}

// The frame of a window DC, sized to the window's client area now.
Frame* FrameOf(void* dc, void** window) {
  auto it = WindowDCs().find(dc);
  if (it == WindowDCs().end()) return nullptr;
  *window = it->second->window;
  int w = 0, h = 0;
  // A window without client area has no frame, so drawing to it fails instead of making an empty
  // one.
  if (!GetClientSize(*window, &w, &h) || w <= 0 || h <= 0) return nullptr;
  Frame& f = Frames()[*window];
  // A size change throws the old picture away and starts with black. It also ends the life of
  // pixel pointers handed out earlier by PixelsOf and WindowFrame.
  if (f.width != w || f.height != h) {
    f.width = w;
    f.height = h;
    f.pixels.assign(size_t(w) * size_t(h), 0);
  }
  return &f;
}

// Writes into a 24-bit-or-deeper memory DC's DIB; other destinations take no pixels.
void PutToDib(Dib& d, int x, int y, uint32_t rgb) {
  const BitmapInfoHeader& h = d.header;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const uint32_t stride = ((uint32_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const int row = h.biHeight < 0 ? y : height - 1 - y;
  uint8_t* p = d.data() + size_t(row) * stride;
  if (h.biBitCount == 32) {
    // The fourth byte of the pixel keeps what it held.
    p[4 * x] = uint8_t(rgb);
    p[4 * x + 1] = uint8_t(rgb >> 8);
    p[4 * x + 2] = uint8_t(rgb >> 16);
  } else if (h.biBitCount == 24) {
    p[3 * x] = uint8_t(rgb);
    p[3 * x + 1] = uint8_t(rgb >> 8);
    p[3 * x + 2] = uint8_t(rgb >> 16);
  }
}

// The copy behind BitBlt and StretchBlt: each destination pixel takes the source pixel its
// centre falls on.
bool Copy(void* dst, int x, int y, int w, int h, void* src, int sx, int sy, int sw, int sh, uint32_t rop) {
  Source s;
  // Plain copies are the only operation taken. Negative sizes, which would mean mirroring, are
  // refused along with empty ones.
  if (rop != SRCCOPY || !SourceOf(src, &s) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  void* window = nullptr;
  Frame* frame = FrameOf(dst, &window);
  Dib* dib = nullptr;
  int dw = 0, dh = 0;
  // The destination is tried as a window first and then as a memory DC. A window DC whose window
  // has no client area is found by neither, and the copy fails.
  if (frame) {
    dw = frame->width;
    dh = frame->height;
  } else {
    dib = DibOf(dst);
    if (!dib) return false;
    dw = dib->header.biWidth;
    dh = dib->header.biHeight < 0 ? -dib->header.biHeight : dib->header.biHeight;
  }
  // Starts at the first row inside the destination, so y = -3 begins with j = 3 and the picture is
  // cut off, not shifted.
  for (int j = std::max(0, -y); j < h && y + j < dh; ++j) {
    // Uses the middle of the destination row: shrinking 4 rows to 2 takes source rows 1 and 3.
    // With equal sizes each row maps to itself, which is why BitBlt can share this code.
    const int64_t srcY = sy + (int64_t(2 * j + 1) * sh) / (2 * h);
    // Where the source has no pixel, the destination keeps its old one; columns are handled
    // likewise below.
    if (srcY < 0 || srcY >= s.height) continue;
    for (int i = std::max(0, -x); i < w && x + i < dw; ++i) {
      const int64_t srcX = sx + (int64_t(2 * i + 1) * sw) / (2 * w);
      if (srcX < 0 || srcX >= s.width) continue;
      const uint32_t rgb = s.At(int(srcX), int(srcY));
      if (frame)
        frame->pixels[size_t(y + j) * size_t(dw) + size_t(x + i)] = rgb;
      else
        PutToDib(*dib, x + i, y + j, rgb);
    }
  }
  // The frame is shown by the next GdiFlush, once for all the copies of a frame.
  if (frame) frame->changed = true;
  return true;
}

bool PaletteScreen() { return Screen().bitsPerPixel <= 8; }

// The system's GDI and window modules, bound by name by the graphics library.
template <class F>
FARPROC Entry(F f) {
  return reinterpret_cast<FARPROC>(f);
}
// The value is of no interest: the initializer runs during static initialization and enters these
// functions under their module names, so that a lookup by name finds them.
const bool g_modulesListed = [] {
  platform::AddInProcessModule("gdi32.dll", {{"CreateDIBSection", Entry(&CreateDIBSection)},
                                             {"SetDIBColorTable", Entry(&SetDIBColorTable)}});
  platform::AddInProcessModule("user32.dll", {{"ChangeDisplaySettingsA", Entry(&ChangeDisplaySettingsA)},
                                              {"EnumDisplaySettingsA", Entry(&EnumDisplaySettingsA)}});
  return true;
}();

}  // namespace

void* CreateDIBSection(const BitmapInfo& info, void** bits) {
  // Cleared first, so a refused call leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  const BitmapInfoHeader& h = info.header;
  if (g_failDibs || h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 ||
      h.biBitCount > 32)
    return nullptr;
  // Widened before the sign change, since the lowest 32-bit height has no positive 32-bit
  // counterpart.
  uint64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  uint64_t stride = ((uint64_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  uint64_t size = stride * rows;
  // A stated image size can only enlarge the memory; one that is too small for the rows is
  // ignored. More than 2^31 bytes is refused.
  if (h.biSizeImage > size) size = h.biSizeImage;
  if (size > (uint64_t(1) << 31)) return nullptr;
  auto dib = std::make_unique<Dib>();
  dib->bits.assign(size_t(size), 0);
  dib->header = h;
  for (int i = 0; i < 256; ++i) dib->colors[i] = info.colors[i];
  Dib* handle = dib.get();
  Dibs()[handle] = std::move(dib);
  // The buffer is not resized after this, so the address stays good until DeleteObject.
  if (bits) *bits = handle->bits.data();
  return handle;
}

uint32_t DIBSectionSize(void* dib) {
  auto it = Dibs().find(dib);
  return it == Dibs().end() ? 0 : uint32_t(it->second->bits.size());
}

unsigned SetDIBColorTable(void* dc, unsigned start, unsigned count, const uint32_t* colors) {
  Dib* dib = DibOf(dc);
  if (!dib || !colors || start >= 256) return 0;
  // Cuts the run at the end of the table: start 250 with count 20 sets 6 entries, and 6 is
  // returned. In a bitmap with BI_BITFIELDS, entries 0 to 2 are the channel masks, so setting them
  // changes how its pixels are read.
  if (count > 256 - start) count = 256 - start;
  for (unsigned i = 0; i < count; ++i) dib->colors[start + i] = colors[i];
  return count;
}

void* CreateCompatibleDC() {
  auto dc = std::make_unique<MemoryDC>();
  MemoryDC* handle = dc.get();
  MemoryDCs()[handle] = std::move(dc);
  return handle;
}

void* CreateDCA(const char* driver, const char*, const char*, const void* initData) {
  if (!driver || !initData) return nullptr;
  std::string name(driver);
  // The driver name is compared without regard to case.
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (name != "GFXDIB") return nullptr;
  BitmapInfo info;
  // The block is a BitmapInfo with the pixel pointer directly behind it. Both are copied out
  // bytewise, so the block needs no particular alignment, but it must be long enough for both.
  std::memcpy(&info, initData, sizeof info);
  void* pixels = nullptr;
  std::memcpy(&pixels, static_cast<const uint8_t*>(initData) + sizeof info, sizeof pixels);
  const BitmapInfoHeader& h = info.header;
  if (!pixels || h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 || h.biBitCount > 32)
    return nullptr;
  auto dib = std::make_unique<Dib>();
  // The pixels stay the caller's and must remain in place as long as the DC. DeleteDC frees only
  // the description, and DIBSectionAt does not find such pixels because they are not in Dibs().
  dib->outside = static_cast<uint8_t*>(pixels);
  dib->header = h;
  std::memcpy(dib->colors, info.colors, sizeof dib->colors);
  auto dc = std::make_unique<MemoryDC>();
  dc->own = std::move(dib);
  MemoryDC* handle = dc.get();
  MemoryDCs()[handle] = std::move(dc);
  return handle;
}

void* SelectObject(void* dc, void* object) {
  auto it = MemoryDCs().find(dc);
  if (it == MemoryDCs().end()) return nullptr;
  void* old = it->second->selected;
  // Whatever is given is stored unchecked; DibOf decides later whether it is a bitmap. The
  // returned null can mean an unknown DC or that nothing was selected before.
  it->second->selected = object;
  return old;
}

// Handles memory DCs only; window DCs are given back through ReleaseDC.
bool DeleteDC(void* dc) { return MemoryDCs().erase(dc) == 1; }

// Bitmaps and palettes share this call, so the handle is tried as a bitmap first and then as a
// palette.
bool DeleteObject(void* object) { return Dibs().erase(object) == 1 || DeletePalette(object); }

void FailDIBSections(bool fail) { g_failDibs = fail; }

void SetClientSize(void* window, int width, int height) {
  ClientSizes()[window] = {width, height};
}

void ClearClientSize(void* window) { ClientSizes().erase(window); }

bool GetClientSize(void* window, int* width, int* height) {
  auto it = ClientSizes().find(window);
  // A size given through SetClientSize comes before the real window's size, until ClearClientSize
  // removes it.
  if (it == ClientSizes().end()) {
    // A real window of the window layer.
    RECT r;
    if (!GetClientRect(static_cast<HWND>(window), &r)) return false;
    if (width) *width = r.right - r.left;
    if (height) *height = r.bottom - r.top;
    return true;
  }
  if (width) *width = it->second.first;
  if (height) *height = it->second.second;
  return true;
}

void* GetWindowDC(void* window) {
  if (!window) return nullptr;
  // Each call makes a new DC with its own palette and stretch mode, so each needs its own
  // ReleaseDC. DCs of the same window draw into the same frame.
  auto dc = std::make_unique<WindowDC>();
  dc->window = window;
  WindowDC* handle = dc.get();
  WindowDCs()[handle] = std::move(dc);
  return handle;
}

void ReleaseDC(void*, void* dc) { WindowDCs().erase(dc); }

int SetStretchBltMode(void* dc, int mode) {
  if (auto it = MemoryDCs().find(dc); it != MemoryDCs().end()) return std::exchange(it->second->stretchMode, mode);
  if (auto it = WindowDCs().find(dc); it != WindowDCs().end()) return std::exchange(it->second->stretchMode, mode);
  return 0;
}

bool BitBlt(void* dst, int x, int y, int w, int h, void* src, int srcX, int srcY, uint32_t rop) {
  return Copy(dst, x, y, w, h, src, srcX, srcY, w, h, rop);
}

bool StretchBlt(void* dst, int x, int y, int w, int h, void* src, int srcX, int srcY, int srcW, int srcH,
                uint32_t rop) {
  return Copy(dst, x, y, w, h, src, srcX, srcY, srcW, srcH, rop);
}

void* DIBSectionAt(const void* address, uint32_t* offset) {
  const auto* p = static_cast<const uint8_t*>(address);
  // Searches bitmap by bitmap for the one whose memory holds the address, which may point anywhere
  // inside it; the end itself is outside.
  for (auto& [handle, dib] : Dibs()) {
    const uint8_t* begin = dib->bits.data();
    if (p >= begin && p < begin + dib->bits.size()) {
      if (offset) *offset = uint32_t(p - begin);
      return handle;
    }
  }
  return nullptr;
}

bool PixelsOf(void* dc, DCPixels* out) {
  void* window = nullptr;
  if (Frame* frame = FrameOf(dc, &window)) {
    *out = DCPixels{};
    // Hands out the frame's own memory. Whoever draws there must call MarkFrameDrawn afterwards,
    // or GdiFlush will not show it, and must ask again once the window has changed size.
    out->bits = reinterpret_cast<uint8_t*>(frame->pixels.data());
    out->width = frame->width;
    out->height = frame->height;
    out->bitsPerPixel = 32;
    out->stride = uint32_t(frame->width) * 4;
    out->masks[0] = 0xFF0000;
    out->masks[1] = 0x00FF00;
    out->masks[2] = 0x0000FF;
    out->window = window;
    return true;
  }
  Source s;
  if (!SourceOf(dc, &s)) return false;
  Dib* dib = DibOf(dc);
  const BitmapInfoHeader& h = dib->header;
  *out = DCPixels{};
  out->bits = dib->data();
  out->width = s.width;
  out->height = s.height;
  out->bitsPerPixel = h.biBitCount;
  out->stride = s.stride;
  // The rows are handed over as they are stored, so the caller has to turn the order round when
  // this is set.
  out->bottomUp = h.biHeight > 0;
  if (h.biCompression == BI_BITFIELDS) {
    for (int i = 0; i < 3; ++i) out->masks[i] = dib->colors[i];
  } else if (h.biBitCount == 16) {
    out->masks[0] = 0x7C00;
    out->masks[1] = 0x03E0;
    out->masks[2] = 0x001F;
  } else {
    out->masks[0] = 0xFF0000;
    out->masks[1] = 0x00FF00;
    out->masks[2] = 0x0000FF;
  }
  return true;
}

void MarkFrameDrawn(void* dc) {
  void* window = nullptr;
  if (Frame* frame = FrameOf(dc, &window)) frame->changed = true;
}

bool GdiFlush() {
  for (auto& [window, frame] : Frames()) {
    if (!frame.changed) continue;
    // Cleared before presenting, so a frame is shown once per change and an idle flush costs
    // nothing.
    frame.changed = false;
    platform::PresentPixels(static_cast<HWND>(window), frame.pixels.data(), frame.width, frame.height,
                            frame.width * 4);
  }
  return true;
}

const uint32_t* WindowFrame(void* window, int* width, int* height) {
  auto it = Frames().find(window);
  // There is no frame until something has first drawn to the window or asked for its pixels.
  if (it == Frames().end()) return nullptr;
  if (width) *width = it->second.width;
  if (height) *height = it->second.height;
  return it->second.pixels.data();
}

int GetDeviceCaps(void*, int index) {
  const DesktopFormat d = Screen();
  switch (index) {
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // 15 bits are reported as 16, the storage size of a pixel.
    case BITSPIXEL: return d.bitsPerPixel == 15 ? 16 : d.bitsPerPixel;
    case PLANES: return 1;
    case ASPECTY: return d.aspectY;
    case RASTERCAPS: return PaletteScreen() ? RC_PALETTE : 0;
    case SIZEPALETTE: return PaletteScreen() ? 1 << d.bitsPerPixel : 0;
    // The 20 reserved entries are the static colours at both ends of the system palette.
    case NUMRESERVED: return PaletteScreen() ? 20 : 0;
    default: return 0;
  }
}

bool GetScreenMasks(void*, uint32_t masks[3]) {
  const DesktopFormat d = Screen();
  if (PaletteScreen()) return false;
  for (int c = 0; c < 3; ++c) {
    const uint32_t size = d.channelSizes[2 * c], position = d.channelSizes[2 * c + 1];
    // Each channel has a size and a position: 5 and 11 give 31 << 11 = 0xF800. A size of 32 is
    // handled apart because shifting a 32-bit value by 32 is undefined.
    masks[c] = size >= 32 ? 0xFFFFFFFFu : ((1u << size) - 1) << position;
  }
  return true;
}

void* CreatePalette(const PaletteEntry* entries, int count) {
  if (!entries || count <= 0 || count > 256) return nullptr;
  auto palette = std::make_unique<Palette>();
  palette->entries.assign(entries, entries + count);
  Palette* handle = palette.get();
  Palettes()[handle] = std::move(palette);
  return handle;
}

bool DeletePalette(void* palette) {
  if (Palettes().erase(palette) != 1) return false;
  // Every DC lets go of the deleted palette, so a later palette that happens to get the same
  // address is not picked up by mistake.
  for (auto& [handle, dc] : MemoryDCs())
    if (dc->palette == palette) dc->palette = nullptr;
  for (auto& [handle, dc] : WindowDCs())
    if (dc->palette == palette) dc->palette = nullptr;
  return true;
}

void* SelectPalette(void* dc, void* palette, bool) {
  // An unknown palette is refused and the DC keeps its old one; null is accepted and takes the
  // palette away.
  if (palette && !Palettes().count(palette)) return nullptr;
  if (auto it = MemoryDCs().find(dc); it != MemoryDCs().end()) return std::exchange(it->second->palette, palette);
  if (auto it = WindowDCs().find(dc); it != WindowDCs().end()) return std::exchange(it->second->palette, palette);
  return nullptr;
}

unsigned RealizePalette(void* dc) {
  void* selected = nullptr;
  if (auto it = WindowDCs().find(dc); it != WindowDCs().end()) selected = it->second->palette;
  if (auto it = MemoryDCs().find(dc); it != MemoryDCs().end()) selected = it->second->palette;
  auto palette = Palettes().find(selected);
  if (!PaletteScreen() || palette == Palettes().end()) return 0;
  SystemPalette& system = System();
  // With the static colours in use only slots 10 to 245 may change. Entry i goes to slot i and is
  // not matched to a similar colour, so the first ten and last ten entries of a full palette are
  // skipped.
  const int first = system.use == SYSPAL_STATIC ? 10 : 0;
  const int last = system.use == SYSPAL_STATIC ? 245 : 255;
  unsigned changed = 0;
  // The mark from UnrealizeObject is used up here. On a screen without a palette the function has
  // already returned, so the mark waits for the next palette screen.
  const bool all = std::exchange(palette->second->unrealized, false);
  const auto& entries = palette->second->entries;
  for (int i = first; i <= last && i < int(entries.size()); ++i) {
    PaletteEntry e = entries[size_t(i)];
    e.flags = 0;
    PaletteEntry& s = system.entries[i];
    // Only slots that really differ are written and counted, unless the mark forces all of them;
    // realizing the same palette twice therefore returns 0 the second time.
    if (all || s.red != e.red || s.green != e.green || s.blue != e.blue) {
      s = e;
      ++changed;
    }
  }
  return changed;
}

bool UnrealizeObject(void* palette) {
  auto it = Palettes().find(palette);
  if (it == Palettes().end()) return false;
  it->second->unrealized = true;
  return true;
}

bool AnimatePalette(void* palette, unsigned start, unsigned count, const PaletteEntry* entries) {
  auto it = Palettes().find(palette);
  if (it == Palettes().end() || !entries) return false;
  auto& mine = it->second->entries;
  for (unsigned i = 0; i < count && start + i < mine.size(); ++i)
    if (mine[start + i].flags & PC_RESERVED) mine[start + i] = entries[i];
  return true;
}

unsigned GetSystemPaletteEntries(void*, unsigned start, unsigned count, PaletteEntry* entries) {
  if (!PaletteScreen() || !entries || start >= 256) return 0;
  // Cut to what is left of the 256 slots, and the shortened number is returned.
  count = std::min(count, 256 - start);
  for (unsigned i = 0; i < count; ++i) entries[i] = System().entries[start + i];
  return count;
}

unsigned SetSystemPaletteUse(void*, unsigned use) {
  if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC) return 0;
  // Returns the earlier setting. No slot changes yet; the wider or narrower range applies from the
  // next RealizePalette.
  return std::exchange(System().use, use);
}

unsigned GetSystemPaletteUse(void*) { return System().use; }

void ResetSystemPalette() { System() = SystemPalette(); }

// Returned by reference so that callers can describe another desktop; Screen() reads it afresh on
// each call.
DesktopFormat& Desktop() {
  static DesktopFormat format;
  return format;
}

DesktopFormat Screen() {
  platform::DisplaySetting mode;
  if (!platform::CurrentDisplayMode(&mode)) return Desktop();
  const DesktopFormat& desktop = Desktop();
  const auto depthClass = [](int bits) { return bits == 15 ? 16 : bits; };
  // Depths 15 and 16 count as the same, so a 16-bit mode on a 15-bit desktop keeps the desktop's
  // depth and channel layout.
  if (depthClass(mode.bitsPerPixel) == depthClass(desktop.bitsPerPixel)) return desktop;
  DesktopFormat f;
  f.aspectY = desktop.aspectY;
  f.bitsPerPixel = mode.bitsPerPixel;
  // Pairs of size and position for red, green and blue, the layout GetScreenMasks reads. Palette
  // depths get zeros instead.
  const uint32_t rgb565[8] = {5, 11, 6, 5, 5, 0, 0, 0};
  const uint32_t rgb888[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  const uint32_t* sizes = mode.bitsPerPixel == 16 ? rgb565 : rgb888;
  for (int i = 0; i < 8; ++i) f.channelSizes[i] = mode.bitsPerPixel <= 8 ? 0 : sizes[i];
  return f;
}

}  // namespace pcvideo
