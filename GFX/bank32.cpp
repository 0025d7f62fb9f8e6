/*
 * Reads and draws 32-bit pixels in a frame buffer that shows through a 64 KB window, one bank at a
 * time. BANK32_address turns a coordinate into a bank and a window address; single pixels then go
 * through Select, and horizontal runs through ForRun, which splits a run where it crosses into the
 * next bank. Both call Need, so GFX_bank is their shared state, and a window pointer is good only
 * until another bank is selected. Spans and lines drawn here are not clipped; BANK32_putMonoImage
 * clips to the DC's box, and the boundary searches limit x.
 */
#include "GFX/bank32.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/render_defaults.h"

namespace {

constexpr uint32_t kWindowBytes = 0x10000;

// memcpy allows any alignment, which matters for caller buffers, and keeps the four bytes in the
// machine's own order.
inline uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Only the low two bits of mode count, so 4 replaces just as 0 does. With dst 0x0F and color 0x3C,
// modes 1, 2 and 3 give 0x0C, 0x3F and 0x33.
inline uint32_t Combine(uint32_t dst, uint32_t color, uint32_t mode) {
  switch (mode & 3) {
    case 1: return dst & color;
    case 2: return dst | color;
    case 3: return dst ^ color;
    default: return color;
  }
}

// Brings the bank into the window only when it is not there already.
inline void Need(int bank) {
  if (GFX_bank != bank) GFX_setBank(bank);
}

// Finish reading and writing through the returned pointer before selecting another pixel: a bank
// change puts other memory behind the same address.
inline uint8_t* Select(const GFX_DC& dc, int x, int y) {
  int bank = 0;
  uint8_t* p = BANK32_address(dc, x, y, &bank);
  Need(bank);
  return p;
}

// Walks n pixels of row y from x, split where the run leaves the window: fn(pointer, first
// pixel index, pixels) is called once per piece with its bank in the window.
template <class Fn>
void ForRun(const GFX_DC& dc, int x, int y, int n, Fn fn) {
  int done = 0;
  while (done < n) {
    int bank = 0;
    uint8_t* p = BANK32_address(dc, x + done, y, &bank);
    Need(bank);
    const uint32_t offset = uint32_t(p - dc.surface);
    // At window offset 0xFFF8 there is room for two pixels, so a run of 5 is handed on as 2 and
    // then 3, the second piece at offset 0 of the next bank. This relies on bytesPerLine being a
    // multiple of 4, which keeps room above 0 and the loop moving.
    const int room = int((kWindowBytes - offset) / 4);  // pixels never straddle the window's end
    const int piece = std::min(room, n - done);
    fn(p, done, piece);
    done += piece;
  }
}

// Mode 0 stores without reading the old pixel; the other modes need it. Callers pass the mode
// already cut to its low two bits, so nonzero here means a real combination.
void FillRun(const GFX_DC& dc, int x, int y, int n, uint32_t color, uint32_t mode) {
  ForRun(dc, x, y, n, [&](uint8_t* p, int, int count) {
    for (int i = 0; i < count; ++i, p += 4) Store(p, mode ? Combine(Load(p), color, mode) : color);
  });
}

// Equal picks the test: true stops at the first pixel of the colour, false at the first pixel of
// another one. ForRun cannot be left early, so once found is set the remaining pieces are still
// visited but their loops end at once.
template <bool Equal>
int ScanRight(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x < 0) x = 0;
  int found = -1;
  if (x <= d.maxX)
    ForRun(d, x, y, d.maxX + 1 - x, [&](uint8_t* p, int first, int count) {
      for (int i = 0; i < count && found < 0; ++i, p += 4)
        if ((Load(p) == color) == Equal) found = x + first + i;
    });
  return found >= 0 ? found : std::max(x, d.maxX + 1);
}

// Steps pixel by pixel because ForRun only walks to the right; Need still limits bank switches to
// the places where the bank changes. A negative x skips the loop and gives -1.
template <bool Equal>
int ScanLeft(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x > d.maxX) x = d.maxX;
  for (; x >= 0; --x)
    if ((Load(Select(d, x, y)) == color) == Equal) return x;
  return -1;
}

}  // namespace

// With bytesPerLine 4096, pixel (5, 20) lies at 20 * 4096 + 20 = 0x14014: bank 1 past the DC's
// start bank, window offset 0x4014. Only the address is worked out; the caller must bring the bank
// in before using it.
uint8_t* BANK32_address(const GFX_DC& dc, int x, int y, int* bank) {
  const uint32_t offset = uint32_t(y) * uint32_t(dc.bytesPerLine) + 4u * uint32_t(x);
  *bank = int(offset >> 16) + int(dc.bank);
  return dc.surface + (offset & 0xFFFF);
}

uint32_t BANK32_getPixel(int x, int y) { return Load(Select(GFX_currentDC, x, y)); }

void BANK32_putPixel(int x, int y) {
  const GFX_DC& d = GFX_currentDC;
  uint8_t* p = Select(d, x, y);
  Store(p, Combine(Load(p), d.colorValue, d.writeMode));
}

void BANK32_getImageLine(GFX_DC* dc, int y, int x1, int x2, void* buffer) {
  if (x2 <= x1) return;
  uint8_t* to = static_cast<uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) { std::memcpy(to + 4 * first, p, size_t(count) * 4); });
}

void BANK32_putImageLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer) {
  if (x2 <= x1) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) { std::memcpy(p, from + 4 * first, size_t(count) * 4); });
}

void BANK32_line(int x1, int y1, int x2, int y2) {
  const GFX_DC& d = GFX_currentDC;
  // Drawn from the left end, so a line covers the same pixels whichever way it is given.
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int x = x1, y = y1;
  if (dx >= dy) {  // x-major: one pixel per column
    // err decides when the minor coordinate steps, and the test comes after the pixel is stored.
    // From (0, 0) to (4, 2) err starts at 0 and the rows drawn are 0, 0, 1, 1, 2. An err of
    // exactly 0 does not step.
    int err = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i, x += sx) {
      uint8_t* p = Select(d, x, y);
      Store(p, Combine(Load(p), d.colorValue, d.writeMode));
      if (err > 0) y += sy, err -= 2 * dx;
      err += 2 * dy;
    }
  } else {  // y-major: one pixel per row
    // For a vertical line dx is 0, so err stays negative and x never moves, whatever sx holds.
    int err = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i, y += sy) {
      uint8_t* p = Select(d, x, y);
      Store(p, Combine(Load(p), d.colorValue, d.writeMode));
      if (err > 0) x += sx, err -= 2 * dy;
      err += 2 * dx;
    }
  }
}

void BANK32_scanLine(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  if (d.penStyle != 0) {
    GFX_drvPatternScanLine(y, x1, x2);
    return;
  }
  // Equal ends give an empty span, since x2 itself is not drawn.
  if (x1 > x2) std::swap(x1, x2);
  FillRun(d, x1, y, x2 - x1, d.colorValue, d.writeMode & 3);
}

void BANK32_fillRect(int x1, int y1, int x2, int y2) {
  const GFX_DC& d = GFX_currentDC;
  // A reversed rectangle must stop here: scanLine puts its ends in order and would draw it.
  if (x2 <= x1) return;
  // Only a solid pen in replace mode is filled directly; otherwise each row goes through the DC's
  // active scanLine vector, which deals with pattern and write mode.
  const bool direct = (d.writeMode & 3) == 0 && d.penStyle == 0;
  for (int y = y1; y < y2; ++y) {
    if (direct) FillRun(d, x1, y, x2 - x1, d.colorValue, 0);
    else d.r.active.scanLine(y, x1, x2);
  }
}

void BANK32_drawScanList(int y, int count, const uint16_t* list) {
  const GFX_DC& d = GFX_currentDC;
  for (int i = 0; i < count; ++i, ++y) {
    int a = list[2 * i], b = list[2 * i + 1];
    if (a > b) std::swap(a, b);
    // The pixels are replaced whatever writeMode and penStyle say. A pair with equal values draws
    // nothing but still uses up its row.
    FillRun(d, a, y, b - a, d.colorValue, 0);
  }
}

void BANK32_putTransparentLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, uint32_t transparent) {
  if (x2 <= x1) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) {
    for (int i = 0; i < count; ++i, p += 4) {
      // All 32 bits are compared, so a pixel whose top byte differs from that of transparent is
      // written.
      const uint32_t v = Load(from + 4 * (first + i));
      if (v != transparent) Store(p, v);
    }
  });
}

void BANK32_putLineWhereMatches(GFX_DC* dc, int y, int x1, int x2, const void* buffer, uint32_t match) {
  if (x2 <= x1) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x1, y, x2 - x1, [&](uint8_t* p, int first, int count) {
    for (int i = 0; i < count; ++i, p += 4)
      if (Load(p) == match) Store(p, Load(from + 4 * (first + i)));
  });
}

void BANK32_putDoubledLine(GFX_DC* dc, int y, int x, int count, const void* buffer) {
  if (count <= 0) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  ForRun(*dc, x, y, 2 * count, [&](uint8_t* p, int first, int n) {
    // first + i counts from the start of the whole run, so a pair split between two banks still
    // gets the same source pixel. A piece starting at first 3 takes source pixels 1, 2, 2 and so
    // on.
    for (int i = 0; i < n; ++i, p += 4) Store(p, Load(from + 4 * ((first + i) / 2)));
  });
}

void BANK32_putCountedLine(GFX_DC* dc, int y, int x, int count, const void* buffer, const uint32_t* counts) {
  if (count <= 0) return;
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += counts[i];
  if (total == 0) return;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  int source = 0;
  uint32_t left = counts[0];  // pixels still to write from the current source pixel
  // The run total never exceeds the counts' sum, so the search for the next source pixel
  // stops inside the table.
  ForRun(*dc, x, y, int(std::min<int64_t>(total, INT32_MAX)), [&](uint8_t* p, int, int n) {
    // Counts of 2, 0, 3 write source pixels 0, 0, 2, 2, 2. The next count is looked up only when
    // another pixel is due, so the end of the run reads nothing behind the table.
    for (int i = 0; i < n; ++i, p += 4, --left) {
      while (left == 0) left = counts[++source];
      Store(p, Load(from + 4 * source));
    }
  });
}

void BANK32_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  const GFX_DC& d = *dc;
  if (bytesPerRow <= 0 || rows <= 0) return;
  const GFX_box& clip = d.clipRectDev;
  // Rows and pixels are cut to the clip box before the loops, so bits outside it are never looked
  // at and no bank is selected for them.
  const int firstRow = std::max(0, clip.top - y), endRow = std::min(rows, clip.bottom - y);
  const int firstPixel = std::max(0, clip.left - x);
  const int endPixel = int(std::min<int64_t>(int64_t(bytesPerRow) * 8, int64_t(clip.right) - x));
  for (int r = firstRow; r < endRow; ++r) {
    const uint8_t* row = bits + intptr_t(r) * bytesPerRow;
    for (int i = firstPixel; i < endPixel; ++i) {
      // Pixel 10 is tested in byte 1 with mask 0x20. Clear bits leave the destination as it is.
      if (!(row[i >> 3] & (0x80 >> (i & 7)))) continue;
      uint8_t* p = Select(d, x + i, y + r);
      Store(p, Combine(Load(p), d.colorValue, d.writeMode));
    }
  }
}

void BANK32_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     const void* src, int srcPitch) {
  if (op != 0) {
    GFX_drvPutImageByLines(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    return;
  }
  if (right <= left) return;
  // The source address moves to (left, top) once; after that each row only adds srcPitch.
  const uint8_t* from = static_cast<const uint8_t*>(src) + intptr_t(top) * srcPitch + intptr_t(left) * 4;
  for (int y = dstY; y < dstY + (bottom - top); ++y, from += srcPitch)
    BANK32_putImageLine(dc, y, dstX, dstX + (right - left), from);
}

uint32_t BANK32_saveRectSize(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return BANK32_saveHeaderBytes;
  return BANK32_saveHeaderBytes + uint32_t(right - left) * 4u * uint32_t(bottom - top);
}

void BANK32_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  const int width = std::max(0, right - left), rows = std::max(0, bottom - top);
  int bank = 0;
  const uint8_t* at = BANK32_address(*dc, left, top, &bank);
  // BANK32_address only calculates here. The bank stored includes the DC's start bank, which
  // BANK32_restoreRect takes off again.
  const uint32_t header[4] = {uint32_t(width) * 4u, uint32_t(rows), uint32_t(at - dc->surface), uint32_t(bank)};
  std::memcpy(out, header, sizeof header);
  out += BANK32_saveHeaderBytes;
  for (int y = top; y < top + rows; ++y, out += width * 4) BANK32_getImageLine(dc, y, left, right, out);
}

// The header's window offset and bank give the first pixel back; the rows follow the window
// from there, row by row.
void BANK32_restoreRect(GFX_DC* dc, const void* buffer) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  uint32_t header[4];
  std::memcpy(header, in, sizeof header);
  if (dc->bytesPerLine <= 0) return;
  // Undoes BANK32_address: with bytesPerLine 4096, bank 1 past the start bank and offset 0x4014
  // give 0x14014, so row 20 and byte 20, which is column 5. bytesPerLine must be the same as when
  // the area was saved, or the position comes out wrong.
  const uint32_t start = (header[3] - dc->bank) * kWindowBytes + header[2];
  const int top = int(start / uint32_t(dc->bytesPerLine));
  const int left = int(start % uint32_t(dc->bytesPerLine) / 4);
  const int width = int(header[0] / 4);
  in += BANK32_saveHeaderBytes;
  for (int y = top; y < top + int(header[1]); ++y, in += header[0]) BANK32_putImageLine(dc, y, left, left + width, in);
}

int BANK32_scanRightForColor(int x, int y, uint32_t color) { return ScanRight<true>(x, y, color); }
int BANK32_scanLeftForColor(int x, int y, uint32_t color) { return ScanLeft<true>(x, y, color); }
int BANK32_scanRightWhileColor(int x, int y, uint32_t color) { return ScanRight<false>(x, y, color); }
int BANK32_scanLeftWhileColor(int x, int y, uint32_t color) { return ScanLeft<false>(x, y, color); }
