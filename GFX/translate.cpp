/*
 * Converts a rectangle of a memory image to the pixel layout of the target DC and hands it to the
 * driver row by row. GFX_translateImage checks the arguments and picks the path: indexed sources
 * go through a table built once per call, 15-, 16- and 24-bit sources on an 8-bit DC go to the
 * dither routines, and the rest are unpacked, then dithered or repacked pixel by pixel. Both local
 * row functions fill one temporary row through RowWriter and send it with putScanLine. The whole
 * copy runs between the driver's beginPixel and endPixel.
 */
#include "GFX/translate.h"

#include "GFX/dither.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/row_buffer.h"

namespace {

// Whole bytes per pixel: 15 and 16 bits give 2, 24 give 3, 32 give 4. Four bits would give 1, so
// RowBytes works that depth out by itself.
int BytesOf(int bits) { return bits == 15 ? 2 : (bits + 7) / 8; }

// Stores the pixel values of one row in the destination's layout.
class RowWriter {
 public:
  RowWriter(uint8_t* row, int bits) : row_(row), bits_(bits) {}
  void put(int x, uint32_t v) {
    switch (bits_) {
      // Even x is the high nibble, and storing it clears the low one, so a row must be filled from
      // left to right. Putting 5 and then 9 makes the byte 0x50, then 0x59.
      case 4: {
        uint8_t& byte = row_[x >> 1];
        if (x & 1)
          byte = uint8_t((byte & 0xF0) | (v & 0x0F));
        else
          byte = uint8_t(v << 4);
        break;
      }
      case 8:
        row_[x] = uint8_t(v);
        break;
      case 15:
      case 16:
        row_[2 * x] = uint8_t(v);
        row_[2 * x + 1] = uint8_t(v >> 8);
        break;
      case 24:
        row_[3 * x] = uint8_t(v);
        row_[3 * x + 1] = uint8_t(v >> 8);
        row_[3 * x + 2] = uint8_t(v >> 16);
        break;
      default:
        for (int i = 0; i < 4; ++i) row_[4 * x + i] = uint8_t(v >> (8 * i));
        break;
    }
  }

 private:
  uint8_t* row_;
  int bits_;
};

// Two pixels share a byte at 4 bits, rounded up: 5 pixels take 3 bytes.
size_t RowBytes(int width, int bits) { return bits == 4 ? size_t(width + 1) / 2 : size_t(width) * BytesOf(bits); }

// The destination value of each source palette entry.
void BuildTable(const GFX_DC* dc, const uint32_t* palette, int entries, uint32_t* table) {
  // Palette destinations get the index of the nearest colour, deeper ones the packed colour.
  // Searching per entry keeps the cost at 256 searches at most, however large the image is.
  for (int i = 0; i < entries; ++i) {
    uint32_t e = palette[i];
    switch (dc->bitsPerPixel) {
      case 4:
        table[i] = uint32_t(GFX_nearestEntry(e, dc->palette, 16));
        break;
      case 8:
        table[i] = uint32_t(GFX_nearestEntry(e, dc->palette, 256));
        break;
      default:
        table[i] = GFX_packColor(&dc->pixelFormat, GFX_palRed(e), GFX_palGreen(e), GFX_palBlue(e));
        break;
    }
  }
}

// Reads the source pixel's own bytes (never past them) as a little-endian word.
uint32_t ReadPixel(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

void TableRows(GFX_DC* dc, const GFX_DC* s, int left, int top, int width, int height, int dstX, int dstY,
               int op, const uint8_t* src, int pitch, int srcBits, const uint32_t* palette) {
  uint32_t table[256];
  // A nibble cannot exceed 15, so the part of the table left unset for 4-bit sources is not read.
  const int entries = srcBits == 4 ? 16 : 256;
  BuildTable(s, palette, entries, table);
  const int bits = int(s->bitsPerPixel);
  GFX_rowBuffer row{RowBytes(width, bits)};
  if (!row.data()) return;
  RowWriter out(row.data(), bits);
  for (int line = 0; line < height; ++line) {
    // The product is taken in pointer width, so a large image does not overflow int and a negative
    // pitch walks the rows upward.
    const uint8_t* in = src + intptr_t(top + line) * pitch;
    for (int i = 0; i < width; ++i) {
      const int x = left + i;
      // The nibble follows the parity of x, not of i: with left = 3 the first pixel is the low
      // nibble of byte 1.
      uint32_t index = srcBits == 4 ? (x & 1 ? in[x >> 1] & 0x0F : in[x >> 1] >> 4) : in[x];
      out.put(i, table[index]);
    }
    s->r.dev.putScanLine(dc, dstY + line, dstX, dstX + width, row.data(), 0, op);
  }
}

void GeneralRows(GFX_DC* dc, const GFX_DC* s, int left, int top, int width, int height, int dstX, int dstY,
                 int op, const uint8_t* src, int pitch, int srcBits, const GFX_pixelFormat* f) {
  const int bits = int(s->bitsPerPixel);
  const int srcBytes = BytesOf(srcBits);
  GFX_rowBuffer row{RowBytes(width, bits)};
  if (!row.data()) return;
  RowWriter out(row.data(), bits);
  // 4-bit destinations: each cube entry's nearest of the DC's sixteen colours.
  uint8_t toSixteen[256] = {};
  // On an 8-bit DC the dithered index passes through this table before it is stored. At other
  // depths the table is not read.
  const uint8_t* shown = GFX_cubeOnPalette(bits == 8 ? s->palette : nullptr);
  if (bits == 4)
    for (int i = 0; i < 256; ++i) toSixteen[i] = uint8_t(GFX_nearestEntry(GFX_defaultPalette8[i], s->palette, 16));
  for (int line = 0; line < height; ++line) {
    const uint8_t* p = src + intptr_t(top + line) * pitch + intptr_t(left) * srcBytes;
    const int y = dstY + line;
    for (int i = 0; i < width; ++i, p += srcBytes) {
      int r, g, b;
      GFX_unpackColor(f, ReadPixel(p, srcBytes), &r, &g, &b);
      if (bits == 8)
        out.put(i, shown[GFX_ditherPixel8(i, y, r, g, b)]);
      else if (bits == 4)
        out.put(i, toSixteen[GFX_ditherPixel8(i, y, r, g, b)]);
      else
        out.put(i, GFX_packColor(&s->pixelFormat, r, g, b));
    }
    s->r.dev.putScanLine(dc, y, dstX, dstX + width, row.data(), 0, op);
  }
}

// Unlisted depths must be turned away before a row is made: for 1 bit RowBytes would reserve one
// byte per pixel, while RowWriter's default case writes four.
bool KnownDepth(int bits) {
  return bits == 4 || bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

void GFX_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                        const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                        const GFX_pixelFormat* format) {
  const bool indexed = srcBits == 4 || srcBits == 8;
  // These returns come before beginPixel and so owe no endPixel.
  if (!dc || !src || (indexed && !palette) || (!indexed && !format)) return;
  const GFX_DC* s = GFX_recordOf(dc);
  const int width = right - left, height = bottom - top;
  const int bits = int(s->bitsPerPixel);
  const auto* pixels = static_cast<const uint8_t*>(src);
  s->r.dev.beginPixel();
  // An empty rectangle or an unlisted depth draws nothing but still reaches endPixel, so the pair
  // stays balanced.
  if (width > 0 && height > 0 && KnownDepth(srcBits) && KnownDepth(bits) && s->palette) {
    if (srcBits == 4 && bits == 4) GFX_fatalError("Do not support palette translations in 4 bit modes");
    if (indexed) {
      TableRows(dc, s, left, top, width, height, dstX, dstY, op, pixels, srcPitch, srcBits, palette);
    } else if (bits == 8 && srcBits == 15) {
      GFX_ditherLine15(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    } else if (bits == 8 && srcBits == 16) {
      GFX_ditherLine16(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    } else if (bits == 8 && srcBits == 24) {
      // Red at position 0 is the first byte of each pixel in memory, which needs the other byte
      // order.
      if (format->redPos != 0)
        GFX_ditherLine24(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
      else
        GFX_ditherLine24Rev(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    } else {
      GeneralRows(dc, s, left, top, width, height, dstX, dstY, op, pixels, srcPitch, srcBits, format);
    }
  }
  s->r.dev.endPixel();
}
