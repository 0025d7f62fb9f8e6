/*
 * Loads BMP files into memory bitmaps or straight into a DC, saves DC areas as BMP files, and
 * builds bitmaps and 1-bit masks in memory. The loading and query functions start with
 * ReadHeaders, which checks the file, fills a BmpHeaders and leaves the file at the first pixel
 * row, so the rows must be read next and in order. Functions that take a name wrap their
 * file-based forms in WithBitmapFile, which opens and closes the file. GFX_newBitmap makes each
 * bitmap as one block, released by GFX_unloadBitmap. Failures are reported through the return
 * value, with the reason in GFX_resultCode.
 */
#include "GFX/bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "GFX/blit.h"
#include "GFX/byte_order.h"
#include "GFX/file_hooks.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/row_buffer.h"
#include "GFX/save_file.h"
#include "GFX/state.h"

namespace {

constexpr uint32_t kBitFields = 3;  // compression value of files with channel masks
// Room kept behind the bitmap record for a pixel format, in the place where bitmaps of up to 8
// bits have their palette.
constexpr size_t kFormatBytes = 48;
constexpr int64_t kFarRows = int64_t(1) << 24;  // beyond any DC's rows, well inside int

// Pixel formats given to bitmaps read from files above 8 bits.
constexpr GFX_pixelFormat k565 = {31, 63, 31, 0, 11, 3, 5, 2, 0, 3, 0, 0};
constexpr GFX_pixelFormat k555 = {31, 31, 31, 1, 10, 3, 5, 3, 0, 3, 15, 7};
constexpr GFX_pixelFormat kRgb24 = {255, 255, 255, 0, 16, 0, 8, 0, 0, 0, 0, 0};
constexpr GFX_pixelFormat kBgr24 = {255, 255, 255, 0, 0, 0, 8, 0, 16, 0, 0, 0};
constexpr GFX_pixelFormat kArgb32 = {255, 255, 255, 255, 16, 0, 8, 0, 0, 0, 24, 0};
constexpr GFX_pixelFormat kAbgr32 = {255, 255, 255, 255, 0, 0, 8, 0, 16, 0, 24, 0};
constexpr GFX_pixelFormat kBgra32 = {255, 255, 255, 255, 8, 0, 16, 0, 24, 0, 0, 0};
constexpr GFX_pixelFormat kRgba32 = {255, 255, 255, 255, 24, 0, 16, 0, 8, 0, 0, 0};

// Palette bytes a bitmap of the depth keeps (above 8 bits: the pixel format).
size_t DefaultPaletteBytes(int bits) {
  switch (bits) {
    case 1: return 8;
    case 4: return 64;
    case 8: return 1024;
    default: return kFormatBytes;
  }
}

// Row bytes rounded up to a multiple of 4; 0 when the width is too large.
int64_t PaddedRowBytes(int64_t width, int bits) {
  // Worked out in 64 bits so that a huge width cannot overflow before the final check. A 24-bit
  // row of 5 pixels takes 15 bytes and becomes 16; a 1-bit row of 10 pixels takes 2 and becomes 4.
  int64_t bytes;
  switch (bits) {
    case 1: bytes = (width + 7) / 8; break;
    case 4: bytes = (width + 1) / 2; break;
    case 8: bytes = width; break;
    case 15:
    case 16: bytes = 2 * width; break;
    case 24: bytes = 3 * width; break;
    default: bytes = 4 * width; break;
  }
  bytes = (bytes + 3) & ~int64_t(3);
  return bytes > std::numeric_limits<int32_t>::max() ? 0 : bytes;
}

// What the headers of a BMP file say.
struct BmpHeaders {
  // The sign gives the row order and rows the count, so loops use rows and look at height only for
  // the direction.
  int32_t width = 0, height = 0;  // height as stored: negative for top-down files
  int bits = 0;                   // 15 for 16-bit files without bit fields
  uint32_t masks[3] = {};
  bool bitFields = false;
  GFX_pixelFormat format{};
  int bytesPerLine = 0;
  int rows = 0;               // absolute height
  long headerBytes = 0;       // bytes from the offset up to the first row
  uint32_t palette[256] = {};  // entries read, the rest 0
  int paletteEntries = 0;
};

bool ReadExactly(FILE* file, void* buffer, size_t bytes) { return GFX_fread(buffer, 1, bytes, file) == bytes; }

// Maps the file's channel masks to one of the fixed formats. One mask is enough to tell the
// supported layouts apart: green for 16 bits, red for 24 and 32. Without bit fields the usual
// layout of the depth is taken.
GFX_pixelFormat FormatOf(int fileBits, bool bitFields, const uint32_t* masks) {
  switch (fileBits) {
    case 16: return bitFields && masks[1] == 0x7E0 ? k565 : k555;
    case 24: return bitFields && masks[0] == 0xFF ? kBgr24 : kRgb24;
    default:
      if (!bitFields || masks[0] == 0xFF0000) return kArgb32;
      if (masks[0] == 0xFF) return kAbgr32;
      if (masks[0] == 0xFF00) return kBgra32;
      return kRgba32;
  }
}

// Reads and checks the headers; with wantPalette the stored palette entries, else they are
// skipped. false with grInvalidBitmap.
bool ReadHeaders(FILE* file, long offset, bool wantPalette, BmpHeaders& h) {
  // The result code is reset first, so callers can rely on it describing this read.
  GFX_resultCode = grOK;
  uint8_t fh[GFX_bmpFileHeaderSize], ih[GFX_bmpInfoHeaderSize];
  // The && chain stops at the first failure, so the header arrays are looked at only after they
  // have been filled.
  bool ok = file && GFX_fseek(file, offset, SEEK_SET) == 0 && ReadExactly(file, fh, sizeof fh) && fh[0] == 'B' &&
            fh[1] == 'M' && ReadExactly(file, ih, sizeof ih);
  int fileBits = 0;
  uint32_t coloursUsed = 0;
  if (ok) {
    h.width = int32_t(GFX_getLE32(ih + 4));
    h.height = int32_t(GFX_getLE32(ih + 8));
    fileBits = GFX_getLE16(ih + 14);
    const uint32_t compression = GFX_getLE32(ih + 16);
    coloursUsed = GFX_getLE32(ih + 32);
    // Files of up to 8 bits must be uncompressed, because the loaders copy rows as they stand. The
    // smallest int32 is refused as a height since negating it for rows would overflow.
    ok = GFX_getLE32(ih) == GFX_bmpInfoHeaderSize && GFX_getLE16(ih + 12) == 1 &&
         (compression == 0 || fileBits > 8) &&
         (fileBits == 1 || fileBits == 4 || fileBits == 8 || fileBits == 16 || fileBits == 24 || fileBits == 32) &&
         h.width > 0 && h.height != 0 && h.height != std::numeric_limits<int32_t>::min();
    h.bitFields = compression == kBitFields;
  }
  h.headerBytes = GFX_bmpFileHeaderSize + GFX_bmpInfoHeaderSize;
  if (ok && fileBits <= 8) {
    const uint32_t maxColours = 1u << fileBits;
    // This check must come before the palette is read: it keeps stored within the 1024 bytes of
    // the local buffer.
    ok = coloursUsed <= maxColours;
    // A colour count of 0 means a full palette, so an 8-bit file then has 1024 bytes stored. A
    // count of 16 means 64 bytes, and the rows begin right after them.
    const size_t stored = coloursUsed ? 4 * size_t(coloursUsed) : DefaultPaletteBytes(fileBits);
    h.headerBytes += long(stored);
    if (ok && wantPalette) {
      uint8_t bytes[1024];
      ok = ReadExactly(file, bytes, stored);
      h.paletteEntries = int(stored / 4);
      for (int i = 0; ok && i < h.paletteEntries; ++i) h.palette[i] = GFX_getLE32(bytes + 4 * i);
    } else if (ok) {
      // The palette must be skipped even when it is not wanted, because callers read the rows from
      // the current position.
      ok = GFX_fseek(file, long(stored), SEEK_CUR) == 0;
    }
  } else if (ok && h.bitFields) {
    uint8_t bytes[12];
    ok = ReadExactly(file, bytes, sizeof bytes);
    for (int i = 0; ok && i < 3; ++i) h.masks[i] = GFX_getLE32(bytes + 4 * i);
    h.headerBytes += 12;
  }
  if (ok) {
    // A 16-bit file counts as 16 only when its masks give green six bits (0x7E0); any other is
    // reported as 15. The row size still uses fileBits, and both depths take two bytes a pixel.
    h.bits = fileBits == 16 && !(h.bitFields && h.masks[1] == 0x7E0) ? 15 : fileBits;
    if (fileBits > 8) h.format = FormatOf(fileBits, h.bitFields, h.masks);
    h.bytesPerLine = int(PaddedRowBytes(h.width, fileBits));
    h.rows = h.height < 0 ? -h.height : h.height;
    // PaddedRowBytes gives 0 for a width it cannot handle; refusing it here lets callers divide by
    // bytesPerLine.
    ok = h.bytesPerLine > 0;
  }
  if (!ok) GFX_resultCode = grInvalidBitmap;
  return ok;
}

// Opens the name under "BITMAPS\" and calls use(file, size); 0 with grBitmapNotFound when the
// file is not found.
template <class R, class F>
R WithBitmapFile(const char* name, R none, F use) {
  // A null name is treated like a file that was not found. The file is closed after use returns,
  // so use must not keep it.
  FILE* file = name ? GFX_openFile("BITMAPS\\", name, "rb") : nullptr;
  if (!file) {
    GFX_resultCode = grBitmapNotFound;
    return none;
  }
  R result = use(file, GFX_fileSize(file));
  GFX_fclose(file);
  return result;
}

// Copies rows top .. bottom - 1 of the DC into rows of bytesPerLine bytes.
void FetchRows(GFX_DC* s, const GFX_box& r, uint8_t* rows, int bytesPerLine) {
  // The rows are read one at a time between the begin and end calls, each to its own place in the
  // target. The box must already be clipped to the DC.
  s->r.dev.beginReradoAccess();
  for (int y = r.top; y < r.bottom; ++y)
    s->r.dev.getImage(s, r.left, y, r.right, y + 1, 0, 0, 0, rows + intptr_t(y - r.top) * bytesPerLine, bytesPerLine);
  s->r.dev.endReradoAccess();
}

}  // namespace

// Shifts the box by the viewport origin and cuts it to the DC. The sums are made in 64 bits and
// clamped, so extreme coordinates cannot wrap round. A box wholly outside comes back with right
// below left or bottom below top, so callers must test the size before using it.
GFX_box GFX_clipToDC(const GFX_DC* s, int left, int top, int right, int bottom) {
  auto at = [](int v, int origin) { return int(std::clamp<int64_t>(int64_t(v) + origin, INT32_MIN, INT32_MAX)); };
  GFX_box r = {at(left, s->viewport.left), at(top, s->viewport.top), at(right, s->viewport.left),
               at(bottom, s->viewport.top)};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, GFX_maxxDC(s) + 1);
  r.bottom = std::min(r.bottom, GFX_maxyDC(s) + 1);
  return r;
}

// One allocation holds the record, then the palette or pixel format, then the rows, so a single
// free releases everything. The bytes behind the record start at zero, which GFX_buildMonoMask and
// partly filled palettes rely on. With paletteBytes 0 both the palette and the pixelFormat pointer
// stay null.
GFX_bitmap* GFX_newBitmap(int width, int height, int bits, int bytesPerLine, size_t paletteBytes) {
  const uint64_t rows = uint64_t(std::max(bytesPerLine, 0)) * uint64_t(std::max(height, 0));
  const uint64_t total = sizeof(GFX_bitmap) + paletteBytes + rows;
  // Sizes are added up in 64 bits and refused well before the cast to size_t could cut them.
  if (total > std::numeric_limits<size_t>::max() / 2) {
    GFX_resultCode = grNoMem;
    return nullptr;
  }
  auto* block = static_cast<uint8_t*>(GFX_malloc(size_t(total)));
  if (!block) {
    GFX_resultCode = grNoMem;
    return nullptr;
  }
  std::memset(block + sizeof(GFX_bitmap), 0, size_t(total) - sizeof(GFX_bitmap));
  auto* bm = reinterpret_cast<GFX_bitmap*>(block);
  uint8_t* behind = block + sizeof(GFX_bitmap);
  *bm = {width, height, bits, bytesPerLine, behind + paletteBytes, nullptr, nullptr};
  if (paletteBytes && bits <= 8) bm->palette = reinterpret_cast<uint32_t*>(behind);
  if (paletteBytes && bits > 8) bm->pixelFormat = reinterpret_cast<GFX_pixelFormat*>(behind);
  return bm;
}

// The outputs are written only on success, and each pointer may be null. format is left untouched
// for depths up to 8 bits.
int GFX_getBitmapSizeExt(FILE* file, long offset, long, int* width, int* height, int* bits, GFX_pixelFormat* format) {
  BmpHeaders h;
  if (!ReadHeaders(file, offset, false, h)) return 0;
  if (width) *width = h.width;
  if (height) *height = h.rows;
  if (bits) *bits = h.bits;
  if (format && h.bits > 8) *format = h.format;
  return 1;
}

int GFX_getBitmapSize(const char* name, int* width, int* height, int* bits, GFX_pixelFormat* format) {
  return WithBitmapFile(name, 0, [&](FILE* f, long size) {
    return GFX_getBitmapSizeExt(f, 0, size, width, height, bits, format);
  });
}

GFX_bitmap* GFX_loadBitmapExt(FILE* file, long offset, long size, int loadPalette) {
  BmpHeaders h;
  if (!ReadHeaders(file, offset, loadPalette != 0, h)) return nullptr;
  // The rows must lie inside the file: a header claiming more is refused before allocating.
  const uint64_t rowBytes = uint64_t(h.bytesPerLine) * uint64_t(h.rows);
  // size counts from offset, as headerBytes does. Testing it against headerBytes first keeps the
  // subtraction from going negative and turning into a huge unsigned number.
  if (size < h.headerBytes || rowBytes > uint64_t(size - h.headerBytes)) {
    GFX_resultCode = grInvalidBitmap;
    return nullptr;
  }
  // Above 8 bits the pixel format is kept whatever loadPalette says; below that, the palette has
  // room only if it was asked for.
  const size_t paletteBytes = h.bits > 8 ? kFormatBytes : loadPalette ? DefaultPaletteBytes(h.bits) : 0;
  GFX_bitmap* bm = GFX_newBitmap(h.width, h.rows, h.bits, h.bytesPerLine, paletteBytes);
  if (!bm) return nullptr;
  if (bm->pixelFormat) *bm->pixelFormat = h.format;
  // A file may store fewer entries than the depth allows; the rest stay 0 from GFX_newBitmap.
  if (bm->palette) std::copy(h.palette, h.palette + h.paletteEntries, bm->palette);
  const bool bottomUp = h.height > 0;
  for (int i = 0; i < h.rows; ++i) {
    // The bitmap in memory is always top-down. For a bottom-up file of 3 rows, the rows read go to
    // 2, 1 and 0.
    const int row = bottomUp ? h.rows - 1 - i : i;
    if (!ReadExactly(file, bm->surface + intptr_t(row) * h.bytesPerLine, size_t(h.bytesPerLine))) {
      GFX_free(bm);
      GFX_resultCode = grInvalidBitmap;
      return nullptr;
    }
  }
  return bm;
}

GFX_bitmap* GFX_loadBitmap(const char* name, int loadPalette) {
  return WithBitmapFile(name, static_cast<GFX_bitmap*>(nullptr),
                        [&](FILE* f, long size) { return GFX_loadBitmapExt(f, 0, size, loadPalette); });
}

// Draws the file through a memory DC one row high, so the whole image is never held in memory. A
// file that ends early has its complete rows drawn before the call fails with grInvalidBitmap.
int GFX_loadBitmapIntoDCExt(GFX_DC* dc, FILE* file, long offset, long size, int x, int y, int loadPalette) {
  BmpHeaders h;
  if (!dc || !ReadHeaders(file, offset, loadPalette != 0, h)) return 0;
  // Only rows inside the size are read; a header whose first row does not fit is refused before
  // anything is allocated for it.
  const int64_t rowsInFile =
      size < h.headerBytes ? 0 : int64_t(uint64_t(size - h.headerBytes) / uint64_t(h.bytesPerLine));
  if (rowsInFile == 0) {
    GFX_resultCode = grInvalidBitmap;
    return 0;
  }
  GFX_DC* row = GFX_createMemoryDC(h.width, 1, h.bits, h.bits > 8 ? &h.format : nullptr);
  if (!row) return 0;
  // The setting is switched off while the palettes are changed and the rows drawn. The old value
  // is put back at the end, so nothing after this point may return without passing there.
  const int oldCheck = GFX_checkIdentityPalette(0);
  GFX_DC* target = GFX_recordOf(dc);
  // The palette is realized only when the page being drawn on is also the one on view; otherwise
  // the picture on screen would change its colours.
  const bool shown = GFX_getActivePage(dc) == GFX_getVisualPage(dc);
  if (loadPalette && (h.bits == 4 || h.bits == 8)) {
    const int count = int(DefaultPaletteBytes(h.bits) / 4);
    // Both DCs get the same entries, so an index means the same colour in the row and in the
    // target.
    GFX_setPalette(row, h.palette, count, 0);
    GFX_setPalette(dc, h.palette, count, 0);
    if (shown) GFX_realizePalette(dc, count, 0, 0);
  } else if (loadPalette && target->bitsPerPixel == 8 && h.bits > 8) {
    uint32_t palette[256];
    // A file above 8 bits has no palette of its own, so an 8-bit target is given the default one.
    GFX_getDefaultPalette(palette);
    GFX_setPalette(row, palette, 256, 0);
    GFX_setPalette(dc, palette, 256, 0);
    if (shown) GFX_realizePalette(dc, 256, 0, 0);
  }
  GFX_rowBuffer buffer{size_t(h.bytesPerLine)};
  // The row DC and the file may pad their rows differently; the smaller size keeps the copy inside
  // both buffers.
  const size_t pixelBytes = size_t(std::min(h.bytesPerLine, row->bytesPerLine));
  bool ok = buffer.data() != nullptr;
  if (!ok) GFX_resultCode = grNoMem;
  for (int i = 0; ok && i < h.rows; ++i) {
    if (i >= rowsInFile || !ReadExactly(file, buffer.data(), size_t(h.bytesPerLine))) {
      GFX_resultCode = grInvalidBitmap;
      ok = false;
      break;
    }
    // A file's 4-bit rows keep the even pixel high, the 4-bit context low: through its row copy.
    if (h.bits == 4) row->r.dev.putScanLine(row, 0, 0, h.width, buffer.data(), 0, 0);
    else std::memcpy(row->surface, buffer.data(), pixelBytes);
    // A header may claim rows far past any DC: those are read but not drawn, which keeps the
    // blit's coordinates in range.
    const int64_t dy = h.height > 0 ? int64_t(y) + h.rows - 1 - i : int64_t(y) + i;
    // A bottom-up file of 3 rows drawn at y 10 is placed at 12, 11 and 10 as it is read.
    if (dy >= -kFarRows && dy <= kFarRows) GFX_bitBlt(dc, row, 0, 0, h.width, 1, x, int(dy), 0);
  }
  GFX_destroyDC(row);
  GFX_checkIdentityPalette(oldCheck);
  return ok ? 1 : 0;
}

int GFX_loadBitmapIntoDC(GFX_DC* dc, const char* name, int x, int y, int loadPalette) {
  return WithBitmapFile(name, 0, [&](FILE* f, long size) {
    return GFX_loadBitmapIntoDCExt(dc, f, 0, size, x, y, loadPalette);
  });
}

int GFX_saveBitmapFromDC(GFX_DC* dc, const char* name, int left, int top, int right, int bottom) {
  GFX_resultCode = grOK;
  if (!dc) return 0;
  GFX_DC* s = GFX_recordOf(dc);
  const GFX_box r = GFX_clipToDC(s, left, top, right, bottom);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) {
    GFX_resultCode = grInvalidBitmap;  // a file without pixels would not load again
    return 0;
  }
  const uint32_t depth = s->bitsPerPixel;
  // A 16-bit DC with a five-bit green mask is saved as a 15-bit image. No masks are written for
  // it, and ReadHeaders takes such a file as 15 bits again.
  const bool is15 = depth == 15 || (depth == 16 && s->pixelFormat.greenMask == 31);
  uint32_t bitCount = depth, colours = 0, compression = 0;
  uint32_t masks[3] = {};
  // Masks are written only for layouts that differ from what FormatOf assumes without them. The
  // values must stay in step with FormatOf, or a saved file loads with its channels exchanged.
  auto fields = [&](uint32_t red, uint32_t green, uint32_t blue) {
    compression = kBitFields;
    masks[0] = red;
    masks[1] = green;
    masks[2] = blue;
  };
  switch (depth) {
    case 1: colours = 2; break;
    case 4: colours = 16; break;
    case 8: colours = 256; break;
    case 15:
    case 16:
      bitCount = 16;
      if (!is15) fields(0xF800, 0x7E0, 0x1F);
      break;
    case 24:
      if (s->pixelFormat.redPos == 0) fields(0xFF, 0xFF00, 0xFF0000);
      break;
    default:
      bitCount = 32;
      // A reserved channel at a position other than 0 marks the layouts with colour in the low
      // three bytes; there only red at 0 needs masks. With the reserved channel at 0, red at 8 or
      // not decides which of the two remaining layouts is written.
      if (s->pixelFormat.rsvdPos != 0) {
        if (s->pixelFormat.redPos == 0) fields(0xFF, 0xFF00, 0xFF0000);
      } else if (s->pixelFormat.redPos == 8) {
        fields(0xFF00, 0xFF0000, 0xFF000000);
      } else {
        fields(0xFF000000, 0xFF0000, 0xFF00);
      }
      break;
  }
  const int bytesPerLine = int(PaddedRowBytes(width, int(bitCount)));
  const uint64_t imageSize = uint64_t(bytesPerLine) * uint64_t(height);
  const uint32_t paletteBytes = depth <= 8 ? uint32_t(DefaultPaletteBytes(int(depth))) : 0;
  // 54 is the size of the two headers; a palette or 12 bytes of masks follow. The BMP header holds
  // sizes in 32 bits, so a larger file is refused before it is created.
  const uint64_t fileSize = imageSize + 54 + (depth <= 8 ? paletteBytes : compression == kBitFields ? 12 : 0);
  if (fileSize > 0xFFFFFFFFu) {
    GFX_resultCode = grInvalidBitmap;
    return 0;
  }

  GFX_saveFile out(name);
  if (!out.file()) {
    GFX_resultCode = grError;
    return 0;
  }
  uint8_t head[GFX_bmpFileHeaderSize + GFX_bmpInfoHeaderSize] = {'B', 'M'};
  GFX_putLE32(head + 2, uint32_t(fileSize));
  // The difference is the offset of the first row: 54 plus 1024 is 1078 for an 8-bit image.
  GFX_putLE32(head + 10, uint32_t(fileSize - imageSize));
  uint8_t* ih = head + GFX_bmpFileHeaderSize;
  GFX_putLE32(ih, GFX_bmpInfoHeaderSize);
  GFX_putLE32(ih + 4, uint32_t(width));
  GFX_putLE32(ih + 8, uint32_t(height));
  GFX_putLE16(ih + 12, 1);
  GFX_putLE16(ih + 14, bitCount);
  GFX_putLE32(ih + 16, compression);
  GFX_putLE32(ih + 20, uint32_t(imageSize));
  GFX_putLE32(ih + 32, colours);
  out.write(head, sizeof head);
  if (depth <= 8) {
    uint8_t palette[1024] = {};
    // A DC without a palette still gets a full table of zeros, since the header has already
    // promised that many entries.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) GFX_putLE32(palette + 4 * i, s->palette ? s->palette[i] : 0);
    out.write(palette, paletteBytes);
  } else if (compression == kBitFields) {
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i) GFX_putLE32(bytes + 4 * i, masks[i]);
    out.write(bytes, sizeof bytes);
  }
  GFX_rowBuffer row{size_t(bytesPerLine)};
  if (!row.data()) {
    GFX_resultCode = grNoMem;
    return 0;
  }
  s->r.dev.beginReradoAccess();
  // The height in the header is positive, which means bottom-up, so the last row goes first.
  for (int y = r.bottom - 1; y >= r.top; --y) {
    // Cleared for each row so that the padding bytes in the file are zero and not left over from
    // memory.
    std::memset(row.data(), 0, size_t(bytesPerLine));
    s->r.dev.getImage(s, r.left, y, r.right, y + 1, 0, 0, 0, row.data(), bytesPerLine);
    out.write(row.data(), size_t(bytesPerLine));
  }
  s->r.dev.endReradoAccess();
  // commit comes after the last row, and its result decides whether the save succeeded.
  if (!out.commit()) {
    GFX_resultCode = grError;
    return 0;
  }
  return 1;
}

// An area wholly outside the DC gives a bitmap of zero width or height, not a failure as in
// GFX_saveBitmapFromDC. The caller owns the result and releases it with GFX_unloadBitmap.
GFX_bitmap* GFX_getBitmapFromDC(GFX_DC* dc, int left, int top, int right, int bottom, int withPalette) {
  GFX_resultCode = grOK;
  if (!dc) return nullptr;
  GFX_DC* s = GFX_recordOf(dc);
  const GFX_box r = GFX_clipToDC(s, left, top, right, bottom);
  const int width = std::max(r.right - r.left, 0), height = std::max(r.bottom - r.top, 0);
  const int bits = int(s->bitsPerPixel);
  const int bytesPerLine = int(PaddedRowBytes(width, bits > 24 ? 32 : bits));
  const size_t paletteBytes = bits > 8 ? kFormatBytes : withPalette ? DefaultPaletteBytes(bits) : 0;
  GFX_bitmap* bm = GFX_newBitmap(width, height, bits, bytesPerLine, paletteBytes);
  if (!bm) return nullptr;
  if (bm->pixelFormat) *bm->pixelFormat = s->pixelFormat;
  if (bm->palette && s->palette) std::copy(s->palette, s->palette + paletteBytes / 4, bm->palette);
  if (width > 0 && height > 0) FetchRows(s, r, bm->surface, bytesPerLine);
  return bm;
}

// Builds a 1-bit image with a bit set for every pixel that is not the transparent colour, bit 7
// leftmost. The source needs at least 8 bits a pixel. Mask rows are rounded up to whole bytes
// only, not to a multiple of 4, so always step by the mask's own bytesPerLine.
GFX_bitmap* GFX_buildMonoMask(const GFX_bitmap* src, uint32_t transparent) {
  GFX_resultCode = grOK;
  if (!src || src->bitsPerPixel < 8) return nullptr;
  const int bytesPerLine = (src->width + 7) / 8;
  GFX_bitmap* mask = GFX_newBitmap(src->width, src->height, 1, bytesPerLine, 0);
  if (!mask) return nullptr;
  const int bytes = src->bitsPerPixel == 15 ? 2 : (src->bitsPerPixel + 7) / 8;
  // The key is cut to the bytes a pixel really has, so stray upper bits cannot prevent a match:
  // for two bytes it is transparent & 0xFFFF. Four bytes are handled apart because shifting a
  // 32-bit value by 32 is undefined.
  const uint32_t key = bytes == 4 ? transparent : transparent & ((1u << (8 * bytes)) - 1);
  for (int y = 0; y < src->height; ++y) {
    const uint8_t* in = src->surface + intptr_t(y) * src->bytesPerLine;
    uint8_t* out = mask->surface + intptr_t(y) * bytesPerLine;
    for (int x = 0; x < src->width; ++x, in += bytes) {
      uint32_t v = 0;
      // The lowest byte comes first, so the value is put together the same way on any machine.
      for (int i = 0; i < bytes; ++i) v |= uint32_t(in[i]) << (8 * i);
      if (v != key) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
  return mask;
}

// Checks the headers only; a file with good headers but missing rows still counts as available.
// The result code tells a missing file from an invalid one.
int GFX_availableBitmap(const char* name) {
  return WithBitmapFile(name, 0, [](FILE* f, long) {
    BmpHeaders h;
    return ReadHeaders(f, 0, false, h) ? 1 : 0;
  });
}

void GFX_unloadBitmap(GFX_bitmap* bitmap) { GFX_free(bitmap); }
