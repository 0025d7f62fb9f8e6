/*
 * Draws in software what callers ask of a graphics card, straight into the simulated machine's
 * video memory. Routines are found in a table by name and slot offset and handed out as untyped
 * pointers; each stack entry counts its call, then changes state in the one shared AccelSim or
 * draws through the helpers at the top. The drawing helpers end in AccelSim::Put, which applies
 * the clip and the mix. setMode has to succeed before drawing, because it sets the pixel size,
 * line length, buffers and clip; patterns, stipple and palette outlast a mode set, while both
 * mixes go back to 0.
 */
#include "platform/pcvideo/accel_sim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/pcvideo/pc_machine.h"

namespace pcvideo {

namespace {

using namespace accel_layout;

AccelSim& S() { return Accelerator(); }

// Mixes other than 1 to 3 replace the old pixel. With old 0x0F and color 0x3C, mix 1 gives 0x0C,
// mix 2 gives 0x3F and mix 3 gives 0x33. The transparent background mix 4 has no case here because
// the pattern, stipple and image helpers skip the pixel before calling Put.
uint32_t Combine(uint32_t old, uint32_t color, uint32_t mix) {
  switch (mix) {
    case 1: return old & color;
    case 2: return old | color;
    case 3: return old ^ color;
    default: return color;
  }
}

// A span x1 .. x2 - 1 of row y (ends in either order).
void Span(int y, int x1, int x2, uint32_t color) {
  // After the swap the larger end is still the one left out, so 10 to 5 draws pixels 5 to 9, just
  // as 5 to 10 does. Equal ends draw nothing.
  if (x1 > x2) std::swap(x1, x2);
  for (int x = x1; x < x2; ++x) S().Put(x, y, color, S().foregroundMix);
}

// A span of the monochrome pattern: set bits in the foreground, clear bits in the background
// unless the background mix is 4 (transparent). The pattern is anchored to the screen.
void PatternSpan(int y, int x1, int x2, uint32_t fore, uint32_t back) {
  if (x1 > x2) std::swap(x1, x2);
  // Masking also works for rows above the active buffer: y = -1 takes pattern row 7, so the
  // pattern runs on unbroken across row 0.
  const uint8_t bits = S().monoPattern[y & 7];
  for (int x = x1; x < x2; ++x) {
    // The top bit is the leftmost pixel of each group of eight: x = 10 tests 0x80 >> 2, which is
    // 0x20.
    if (bits & (0x80 >> (x & 7))) S().Put(x, y, fore, S().foregroundMix);
    else if (S().backgroundMix != 4) S().Put(x, y, back, S().backgroundMix);
  }
}

void ColorPatternSpan(int y, int x1, int x2) {
  if (x1 > x2) std::swap(x1, x2);
  const uint32_t* pattern = S().colorPatterns[S().colorPattern & 7];
  // A pattern is eight rows of eight colours, again anchored to the screen: pixel (10, 3) takes
  // entry 3 * 8 + 2 = 26.
  for (int x = x1; x < x2; ++x) S().Put(x, y, pattern[(y & 7) * 8 + (x & 7)], S().foregroundMix);
}

// Rounds a 16.16 number to the nearest whole one, halves upward: 0x18000 (1.5) gives 2 and -0x8000
// (-0.5) gives 0. The sum is made in 64 bits so that values near the top of the 32-bit range do
// not overflow.
int Round16(int32_t v) { return int((int64_t(v) + 0x8000) >> 16); }

// The card's own line: from the rounded first end to the rounded last end, one pixel per step of
// the longer axis. With a stipple, set bits draw the foreground and clear bits the background
// (unless the background mix is 4); the stipple position advances per pixel.
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fore, uint32_t back, bool stippled) {
  const int ax = Round16(x1), ay = Round16(y1), bx = Round16(x2), by = Round16(y2);
  const int dx = std::abs(bx - ax), dy = std::abs(by - ay), sx = bx < ax ? -1 : 1, sy = by < ay ? -1 : 1;
  // The error term holds the balance between the two axes. From (0, 0) to (3, 1) it starts at 2
  // and the loop draws (0, 0), (1, 0), (2, 1) and (3, 1).
  int err = dx - dy, x = ax, y = ay;
  // Both ends are drawn, hence the plus one; a line whose ends round to the same point still gives
  // one pixel.
  for (int n = std::max(dx, dy) + 1; n > 0; --n) {
    if (!stippled) {
      S().Put(x, y, fore, S().foregroundMix);
    } else {
      // Bits are read from the top: count 0 tests bit 15 and count 15 tests bit 0. The count lives
      // in the shared state, so the next stippled line goes on where this one stopped unless
      // setLineStippleCount is called between them.
      const bool on = (S().stipple >> (15 - (S().stippleCount & 15))) & 1;
      // The count moves on before the bit is acted on, so transparent and clipped pixels use up
      // stipple bits too and the dashes keep their place.
      S().stippleCount = (S().stippleCount + 1) & 15;
      if (on) S().Put(x, y, fore, S().foregroundMix);
      else if (S().backgroundMix != 4) S().Put(x, y, back, S().backgroundMix);
    }
    // The doubled error is taken once, before either axis moves, so both tests judge the same
    // position. Both may hold, which makes a diagonal step.
    const int e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
}

// A convex outline of 16.16 points (x, y words at the start of each vertex record) filled row by
// row: a pixel is inside when its centre is, left edges inclusive.
void Polygon(const void* const* v, int n, int32_t xo, int32_t yo, uint32_t color) {
  // There is room for four points, so n must not exceed 4; drawTriangle passes 3 and drawQuad 4.
  int64_t px[4], py[4];
  for (int i = 0; i < n; ++i) {
    int32_t xy[2];
    // Copying the bytes asks nothing of the record's type or alignment. Only its first eight bytes
    // are read, and the offsets are added in 64 bits so that the sum cannot wrap.
    std::memcpy(xy, v[i], sizeof xy);
    px[i] = int64_t(xy[0]) + xo;
    py[i] = int64_t(xy[1]) + yo;
  }
  const int64_t top = *std::min_element(py, py + n), bottom = *std::max_element(py, py + n);
  // Starts at the first row whose centre is not above the top: a top of 1.5 gives row 1 and a top
  // of 1.6 gives row 2. The end test is strict, so a row whose centre lies exactly on the bottom
  // is left out.
  for (int64_t row = (top - 0x8000 + 0xFFFF) >> 16; (row << 16) + 0x8000 < bottom; ++row) {
    const int64_t cy = (row << 16) + 0x8000;
    int64_t left = INT64_MAX, right = INT64_MIN;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const int64_t ya = py[i], yb = py[j];
      // An edge counts only when its ends lie on different sides of the row's centre, a point
      // exactly on the centre going with those above it. Horizontal edges therefore drop out, and
      // the division below never has a zero divisor.
      if ((cy < ya) == (cy < yb)) continue;
      const int64_t x = px[i] + (px[j] - px[i]) * (cy - ya) / (yb - ya);
      // The smallest and largest crossing bound the whole row only because the outline is convex;
      // a notch in a concave outline would be filled over.
      left = std::min(left, x);
      right = std::max(right, x);
    }
    // With no crossing the two bounds still hold their starting values, left above right.
    if (left > right) continue;
    // Pixel centres x + 0.5 in [left, right).
    const int64_t first = (left - 0x8000 + 0xFFFF) >> 16, end = (right - 0x8000 + 0xFFFF) >> 16;
    // Span takes plain ints, so a row outside their range is dropped and the two ends are clamped
    // before being narrowed.
    if (row < INT32_MIN || row > INT32_MAX) continue;
    Span(int(row), int(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX)),
         int(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX)), color);
  }
}

// A pixel of linear video memory at a byte offset (0 outside it).
uint32_t LinearPixel(uint64_t at) {
  const std::vector<uint8_t>& vram = Machine().LinearMemory();
  uint32_t v = 0;
  // A pixel that lies only partly inside the memory counts as outside.
  if (at + S().bytesPerPixel > vram.size()) return 0;
  // Pixels are stored low byte first: the bytes 0x34, 0x12 read as 0x1234. Put uses the same
  // order.
  for (uint32_t b = 0; b < S().bytesPerPixel; ++b) v |= uint32_t(vram[at + b]) << (8 * b);
  return v;
}

// Copies a rectangle whose source pixels come from `source` (read whole before any is written,
// so overlapping copies come out right). keyMode: 0 none, 1 skip source pixels equal to the key,
// 2 write only where the destination equals the key.
template <class Source>
void Copy(int width, int height, int dstX, int dstY, uint32_t mix, int keyMode, uint32_t key, Source source) {
  // Empty and negative sizes draw nothing. The limit of 2^26 pixels, 8192 by 8192, bounds the
  // temporary buffer, and the product is made in 64 bits so that a huge size cannot wrap below it.
  if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return;
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) pixels[size_t(j) * width + i] = source(i, j);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const uint32_t p = pixels[size_t(j) * width + i];
      // Keys are compared with the whole pixel value, so the key must be in the mode's own pixel
      // format. With 2 bytes per pixel a key with bits set above the low 16 matches nothing.
      if (keyMode == 1 && p == key) continue;
      if (keyMode == 2 && S().Get(dstX + i, dstY + j) != key) continue;
      S().Put(dstX + i, dstY + j, p, mix);
    }
}

// The offset counts from the start of video memory, not from the active buffer, while the
// destination is in the active buffer's coordinates. Offset 4096, pitch 640 and source (4, 2) at
// one byte per pixel read byte 4096 + 1280 + 4 = 5380.
void LinearCopy(uint32_t offset, int32_t pitch, int sx, int sy, int w, int h, int dx, int dy, uint32_t mix, int keyMode,
                uint32_t key) {
  Copy(w, h, dx, dy, mix, keyMode, key, [&](int i, int j) {
    const int64_t at = int64_t(offset) + int64_t(sy + j) * pitch + int64_t(sx + i) * S().bytesPerPixel;
    // The pitch is signed, so the sum can fall below zero; that is answered here, before the cast
    // would turn it into a huge offset.
    return at < 0 ? 0u : LinearPixel(uint64_t(at));
  });
}

// The source is read through Get, which ignores the clip rectangle, so off-screen rows can be
// copied from even when the clip shuts them out. Only the writes are clipped.
void ScreenCopy(int l, int t, int w, int h, int dx, int dy, uint32_t mix, int keyMode, uint32_t key) {
  Copy(w, h, dx, dy, mix, keyMode, key, [&](int i, int j) { return S().Get(l + i, t + j); });
}

// A monochrome image: bit set -> foreground, clear -> background unless its mix is 4.
void MonoImage(uint32_t fore, uint32_t back, int x, int y, int byteWidth, int srcX, int srcY, int width, int height,
               const uint8_t* image) {
  if (!image || byteWidth <= 0) return;
  // A row ends at the width or where the bits of its bytes run out, whichever comes first: byte
  // width 2, srcX 10 and width 20 draw 16 - 10 = 6 pixels.
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width && srcX + i < byteWidth * 8; ++i) {
      const int bx = srcX + i;
      const uint8_t byte = image[size_t(srcY + j) * byteWidth + bx / 8];
      if (byte & (0x80 >> (bx & 7))) S().Put(x + i, y + j, fore, S().foregroundMix);
      else if (S().backgroundMix != 4) S().Put(x + i, y + j, back, S().backgroundMix);
    }
}

void FillModeInfo(const AccelSimMode& m, AccelModeInfo* info) {
  *info = AccelModeInfo{};
  // Rounds up to whole bytes, so a 15-bit mode takes 2 bytes per pixel.
  const uint32_t bpp = (m.bitsPerPixel + 7) / 8;
  info->attributes = m.attributes;
  info->xResolution = m.width;
  info->yResolution = m.height;
  // A line length of 0 in the mode means tightly packed rows: 640 pixels of 2 bytes give 1280.
  // This has to be settled before the next line, which falls back on it for linear access.
  info->bytesPerScanLine = m.bytesPerLine ? m.bytesPerLine : uint16_t(m.width * bpp);
  info->linearBytesPerScanLine = m.linearBytesPerLine ? m.linearBytesPerLine : info->bytesPerScanLine;
  info->bitsPerPixel = m.bitsPerPixel;
  info->maxBuffers = m.buffers;
  info->bankedMaxBuffers = m.buffers;
  info->linearMaxBuffers = m.buffers;
  std::memcpy(info->channels, m.channels, 8);
  std::memcpy(info->linearChannels, m.channels, 8);
  info->maxPixelClock = m.maxPixelClock;
}

// Where the active buffer begins, and with it the off-screen rows in drawing coordinates.
void SetActive(AccelDriver* d, int32_t page) {
  AccelSim& s = S();
  s.activePage = page;
  // The low 15 bits choose a buffer, and bit 15 moves the choice past the mode's own buffers: with
  // two buffers, page 0x8001 is index 3.
  const uint32_t index = uint32_t(page & 0x7FFF) + ((page & 0x8000) ? uint32_t(s.numBuffers) : 0u);
  const uint64_t at = uint64_t(index) * s.bufferSize;
  // A buffer that would begin past the end of video memory falls back to offset 0, though
  // activePage keeps the number asked for.
  s.activeOffset = at < Machine().LinearMemory().size() ? uint32_t(at) : 0;
  d->activeBufferOffset = s.activeOffset;
  // Row numbers are relative to the active buffer, so this changes with each switch. At 640 bytes
  // per line, with off-screen memory at 614400 and the active buffer at 307200, the first
  // off-screen row is 480. An offset of 0 means there is no off-screen memory, and the field is
  // left alone.
  if (d->offscreenOffset && s.bytesPerLine)
    d->offscreenStartY = (d->offscreenOffset - d->activeBufferOffset) / s.bytesPerLine;
}

// ---- Start, OEM and supplemental entries.

int32_t InitDriver(AccelDriver*) { return 0; }
int32_t InitDriverFails(AccelDriver*) { return 1; }
int32_t InitHardware(AccelDriver*) { return 0; }
int32_t InitHardwareFails(AccelDriver*) { return -1; }

// Records the block and changes every general register, so callers see what comes back.
void OemExt(AccelDriver*, AccelRegisterBlock& r) {
  // Stored before the changes below, so blockCalls holds the registers as the caller sent them.
  S().blockCalls.push_back(r);
  r.eax = 0x004F;
  r.ebx = ~r.ebx;
  r.ecx += 1;
  r.edx ^= 0xFFFF;
  r.esi += 2;
  r.edi += 3;
  r.ebp = 0xDEAD;
}

// Display power management and the display data channel.
void Supplemental(AccelDriver*, AccelRegisterBlock& r) {
  AccelSim& s = S();
  s.blockCalls.push_back(r);
  // The low word of EAX chooses the function and the low byte of EBX its part. The answer goes
  // back in EAX at the end: 0x004F for what was handled, 0x014F for everything else.
  const uint32_t function = r.eax & 0xFFFF, sub = r.ebx & 0xFF;
  uint32_t result = 0x004F;
  if (function == 0x4F10) {
    // The capabilities go in the second byte above the fixed 0x10, so the default 0x70 answers
    // 0x7010. Parts 1 and 2 set and return the power state in that same byte.
    if (sub == 0) r.ebx = uint32_t(s.Config().dpmsCapabilities) << 8 | 0x10;
    else if (sub == 1) s.dpmsState = uint8_t(r.ebx >> 8);
    else if (sub == 2) r.ebx = uint32_t(s.dpmsState) << 8;
    else result = 0x014F;
  } else if (function == 0x4F15) {
    switch (sub) {
      case 0x00: r.ebx = 0x0203; r.ecx = 0x0001; break;  // 2 seconds per block, levels 1 and 2
      case 0x01:
        // Only block 0 can be read, and the caller's buffer must have room for the 128 bytes of
        // the configured EDID.
        if (!r.ediAddress || (r.edx & 0xFFFF) != 0) result = 0x014F;
        else std::memcpy(r.ediAddress, s.Config().edid.data(), s.Config().edid.size());
        break;
      case 0x03:
      case 0x04:
        // A low word of 0xFFFF is answered with 0x00A3 for part 3 or 0x00A4 for part 4 and leaves
        // ddcLastValue alone; other values are stored there.
        if ((r.edx & 0xFFFF) == 0xFFFF) r.edx = 0x00A0 + sub;
        else s.ddcLastValue = r.edx & 0xFFFF;
        s.ddcLastUnit = r.ecx;
        break;
      case 0x10: r.ebx = (r.ebx & ~0xFFu) | 0x21; r.edx = 0x1234; r.ecx = 0x0002; break;
      case 0x11: case 0x12: s.ddcLastUnit = r.ecx; break;
      case 0x13: case 0x14: s.ddcLastUnit = r.ecx; s.ddcLastValue = r.edx; break;
      // Part 0x15 returns bit 0 of the last stored value and 0x16 bit 1, so after a stored 2 they
      // answer 0 and 1.
      case 0x15: case 0x16: r.edx = (s.ddcLastValue >> (sub - 0x15)) & 1; break;
      default: result = 0x014F;
    }
  } else {
    result = 0x014F;
  }
  r.eax = result;
}

// ---- Register entries.

// Records what it got; answers EAX with its bits turned over and ECX doubled plus one.
void RegRecord(AccelDriver*, AccelRegisters& r) {
  // The copy is taken first, so registerCalls shows the incoming values and not the answers.
  S().registerCalls.push_back(r);
  r.eax = ~r.eax;
  r.ecx = r.ecx * 2 + 1;
}

// ESI is taken as the address of an array of pointer-sized words, so the image entry of a block
// can hold a whole host pointer.
const uintptr_t* Block(const AccelRegisters& r) { return reinterpret_cast<const uintptr_t*>(r.esi); }

// Foreground, background; block x, y, byte width, height, image.
void RegMonoImage(AccelDriver*, AccelRegisters& r) {
  const uintptr_t* b = Block(r);
  const int bw = int(b[2]);
  // The block has no pixel width of its own, so every bit of each row is drawn: a byte width of 3
  // gives 24 pixels.
  MonoImage(r.eax, r.ecx, int(b[0]), int(b[1]), bw, 0, 0, bw * 8, int(b[3]), reinterpret_cast<const uint8_t*>(b[4]));
  r.eax = 0;
}

// Block: source offset, x, y, width, height, mix (and the transparent colour); the source rows
// lie one after the other.
void RegLinearCopy(AccelRegisters& r, int keyMode) {
  const uintptr_t* b = Block(r);
  const int w = int(b[3]);
  // Packed rows make the pitch the width times the pixel size. The seventh word, the key, is read
  // only when keying is on, so a plain copy may pass a block of six.
  LinearCopy(uint32_t(b[0]), int32_t(w * int(S().bytesPerPixel)), 0, 0, w, int(b[4]), int(b[1]), int(b[2]),
             uint32_t(b[5]), keyMode, keyMode ? uint32_t(b[6]) : 0);
  r.eax = 0;
}
void RegBitBltLin(AccelDriver*, AccelRegisters& r) { RegLinearCopy(r, 0); }
void RegTransBltLin1(AccelDriver*, AccelRegisters& r) { RegLinearCopy(r, 1); }
void RegTransBltLin2(AccelDriver*, AccelRegisters& r) { RegLinearCopy(r, 2); }

// ---- Stack entries.

int32_t getModeInfo(AccelDriver*, uint32_t mode, AccelModeInfo* info) {
  // Counted before any check, so refused calls show up in Calls too. The other stack entries do
  // the same.
  S().Count(0x24C);
  const AccelSimMode* m = S().FindMode(mode);
  if (!m || !info) return -1;
  FillModeInfo(*m, info);
  return 0;
}

int32_t setMode(AccelDriver* d, uint32_t number, int32_t virtualX, int32_t virtualY, int32_t* bytesPerLine,
                int32_t numBuffers, const void* crtc) {
  AccelSim& s = S();
  s.Count(0x250);
  // The address is noted even when the mode set is refused or no block was given, one per call.
  s.crtcBlocks.push_back(crtc);
  const AccelSimMode* m = s.FindMode(number);
  if (!m || numBuffers < 1) return -1;
  const bool linear = number & kAccelSetLinear;
  if (linear && !(m->attributes & kAccelModeLinear)) return -1;
  AccelModeInfo info;
  FillModeInfo(*m, &info);
  const uint32_t bpp = (m->bitsPerPixel + 7) / 8;
  uint32_t bpl = linear ? info.linearBytesPerScanLine : info.bytesPerScanLine;
  uint32_t rows = m->height;
  // A virtual size counts only if neither value is -1, and it may not be smaller than the mode.
  // 1024 by 768 at 2 bytes per pixel gives lines of 2048 bytes and buffers of 1572864.
  if (virtualX != -1 && virtualY != -1) {
    if (virtualX < m->width || virtualY < m->height) return -1;
    bpl = uint32_t(virtualX) * bpp;
    rows = uint32_t(virtualY);
  }
  const uint64_t memory = Machine().LinearMemory().size();
  const uint64_t buffer = uint64_t(bpl) * rows;
  // This is the last check, and no mode or driver field has been touched before it, so a refused
  // call leaves the earlier mode working. The number of buffers is held against the memory, not
  // against the count the mode offers.
  if (buffer * uint64_t(numBuffers) > memory) return -1;
  s.mode = m;
  s.bytesPerPixel = bpp;
  s.bytesPerLine = bpl;
  s.bufferSize = uint32_t(buffer);
  s.numBuffers = numBuffers;
  s.visiblePage = 0;
  s.startX = s.startY = 0;
  s.foregroundMix = s.backgroundMix = 0;
  // Clears the whole video memory, off-screen part included, unless the mode number carries the
  // keep flag.
  if (!(number & kAccelSetKeepMemory)) std::fill(Machine().LinearMemory().begin(), Machine().LinearMemory().end(), 0);
  d->bufferEndX = bpl / bpp - 1;
  const uint64_t offscreen = buffer * uint64_t(numBuffers);
  // 0 stands for no memory left after the buffers; SetActive relies on that.
  d->offscreenOffset = offscreen < memory ? uint32_t(offscreen) : 0;
  d->offscreenEndY = uint32_t(memory / bpl) - 1;
  SetActive(d, 0);
  s.clipLeft = 0;
  // The clip starts as wide as the memory in both directions, because rows before the active
  // buffer have negative numbers. With 4 MB and 2048 bytes per line it runs from -2048 to 2048,
  // and Put's own range check stops what lies outside the memory.
  s.clipTop = -int32_t(memory / bpl);
  s.clipRight = int32_t(d->bufferEndX);
  s.clipBottom = int32_t(memory / bpl);
  if (bytesPerLine) *bytesPerLine = int32_t(bpl);
  return 0;
}

// Text mode comes back through the BIOS, which the driver reaches through its int86 callback.
int32_t restoreTextMode(AccelDriver* d) {
  S().Count(0x254);
  ++S().textModeRestores;
  S().mode = nullptr;
  if (d->int86Callback) {
    // Interrupt 0x10 with 3 in EAX is the BIOS call that sets 80-column text mode. Without a
    // callback only the simulated state changes.
    AccelRegisterBlock r;
    r.eax = 0x0003;
    d->int86Callback(0x10, &r);
  }
  return 0;
}

// The card makes clocks in steps of 10 kHz.
int32_t getClosestPixelClock(AccelDriver*, uint32_t, uint32_t clock) {
  S().Count(0x258);
  // Rounds to the nearest step, halves upward: 25175000 gives 25180000.
  return int32_t((clock + 5000) / 10000 * 10000);
}

int32_t setDisplayStart(AccelDriver*, int32_t x, int32_t y, int32_t wait) {
  AccelSim& s = S();
  s.Count(0x260);
  s.startX = x;
  s.startY = y;
  s.startWait = wait;
  return 0;
}

int32_t setActiveBuffer(AccelDriver* d, int32_t page) {
  S().Count(0x264);
  SetActive(d, page);
  return 0;
}

int32_t setVisibleBuffer(AccelDriver*, int32_t page, int32_t wait) {
  AccelSim& s = S();
  s.Count(0x268);
  s.visiblePage = page;
  s.visibleWait = wait;
  // Each flip reloads the count that displayStartStatus runs down: with statusPolls at 2 the next
  // three status calls answer 0, 0 and 1. The drawing target is not moved; that takes
  // setActiveBuffer.
  s.pendingPolls = s.Config().statusPolls;
  return 0;
}

int32_t displayStartStatus(AccelDriver*) {
  AccelSim& s = S();
  s.Count(0x26C);
  if (s.pendingPolls > 0) {
    --s.pendingPolls;
    return 0;
  }
  return 1;
}

int32_t setStereoMode(AccelDriver*, int32_t on) {
  S().Count(0x270);
  S().stereo = on;
  return 0;
}

// Entries of 4 bytes (blue, green, red, 0); indexes past 255 are dropped.
int32_t setPaletteData(AccelDriver*, const uint8_t* entries, int32_t count, int32_t first, int32_t wait) {
  AccelSim& s = S();
  s.Count(0x274);
  s.paletteCalls.push_back({first, count, wait});
  for (int32_t i = 0; entries && i < count; ++i) {
    // Entries keep their own places when part of the range is outside: first 250 and count 10 fill
    // 250 to 255 and drop the last four. The index is 64-bit so that a large first value cannot
    // wrap back into range.
    const int64_t index = int64_t(first) + i;
    if (index >= 0 && index < 256) std::memcpy(s.palette.data() + index * 4, entries + size_t(i) * 4, 4);
  }
  return 0;
}

// The banked window shows 64 KB of video memory from bank x 64 KB.
int32_t setBank(AccelDriver*, int32_t bank) {
  S().Count(0x278);
  Machine().SetBank(0, bank);
  return 0;
}

int32_t setCursorImage(AccelDriver*, const void* cursor) {
  S().Count(0x280);
  // Only the address is kept; the image itself is not read here.
  S().cursorImage = cursor;
  return 0;
}
int32_t setCursorPos(AccelDriver*, int32_t x, int32_t y) {
  S().Count(0x284);
  S().cursorX = x;
  S().cursorY = y;
  return 0;
}
int32_t setCursorColor(AccelDriver*, uint32_t red, uint32_t green, uint32_t blue) {
  S().Count(0x288);
  S().cursorColor[0] = red & 0xFF;
  S().cursorColor[1] = green & 0xFF;
  S().cursorColor[2] = blue & 0xFF;
  return 0;
}
int32_t showCursor(AccelDriver*, int32_t visible) {
  S().Count(0x28C);
  S().cursorVisible = visible;
  return 0;
}

int32_t waitIdle(AccelDriver*) {
  S().Count(0x290);
  ++S().idleWaits;
  return 0;
}
int32_t enableDirectAccess(AccelDriver*) {
  S().Count(0x294);
  ++S().accessEnables;
  S().directAccess = true;
  return 0;
}
int32_t disableDirectAccess(AccelDriver*) {
  S().Count(0x298);
  ++S().accessDisables;
  S().directAccess = false;
  return 0;
}

int32_t setMix(AccelDriver*, uint32_t foregroundMix, uint32_t backgroundMix) {
  S().Count(0x29C);
  S().foregroundMix = foregroundMix;
  S().backgroundMix = backgroundMix;
  return 0;
}
int32_t setMonoPattern(AccelDriver*, const uint8_t* pattern) {
  S().Count(0x2A0);
  // Eight bytes, one per row. A null pointer leaves the earlier pattern in place.
  if (pattern) std::memcpy(S().monoPattern, pattern, 8);
  return 0;
}
int32_t setColorPattern(AccelDriver*, int32_t index, const uint32_t* pixels) {
  S().Count(0x2A4);
  // Copies 64 colours of 4 bytes, 256 bytes in all, into one of eight slots; the index wraps, so 9
  // means slot 1.
  if (pixels) std::memcpy(S().colorPatterns[index & 7], pixels, sizeof S().colorPatterns[0]);
  return 0;
}
int32_t useColorPattern(AccelDriver*, int32_t index) {
  S().Count(0x2A8);
  S().colorPattern = index & 7;
  return 0;
}
int32_t setLineStipple(AccelDriver*, uint32_t stipple) {
  S().Count(0x2AC);
  S().stipple = stipple & 0xFFFF;
  return 0;
}
int32_t setLineStippleCount(AccelDriver*, uint32_t count) {
  S().Count(0x2B0);
  S().stippleCount = count & 15;
  return 0;
}
int32_t setClipRect(AccelDriver*, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  AccelSim& s = S();
  s.Count(0x2B4);
  // All four edges belong to the clip: left 0 and right 639 let 640 columns through. Spans differ,
  // since their right end is left out.
  s.clipLeft = left;
  s.clipTop = top;
  s.clipRight = right;
  s.clipBottom = bottom;
  return 0;
}

int32_t drawScan(AccelDriver*, uint32_t color, int32_t y, int32_t x1, int32_t x2) {
  S().Count(0x2B8);
  Span(y, x1, x2, color);
  return 0;
}
int32_t drawPatternScan(AccelDriver*, uint32_t fore, uint32_t back, int32_t y, int32_t x1, int32_t x2) {
  S().Count(0x2BC);
  PatternSpan(y, x1, x2, fore, back);
  return 0;
}
int32_t drawColorPatternScan(AccelDriver*, int32_t y, int32_t x1, int32_t x2) {
  S().Count(0x2C0);
  ColorPatternSpan(y, x1, x2);
  return 0;
}
int32_t drawScanList(AccelDriver*, uint32_t color, int32_t y, int32_t count, const uint16_t* scans) {
  S().Count(0x2C4);
  // The list holds two x values per row, so row y + i uses words 2i and 2i + 1. Without a list
  // nothing is drawn, and the call still succeeds.
  for (int32_t i = 0; scans && i < count; ++i) Span(y + i, scans[2 * i], scans[2 * i + 1], color);
  return 0;
}
int32_t drawPatternScanList(AccelDriver*, uint32_t fore, uint32_t back, int32_t y, int32_t count,
                            const uint16_t* scans) {
  S().Count(0x2C8);
  for (int32_t i = 0; scans && i < count; ++i) PatternSpan(y + i, scans[2 * i], scans[2 * i + 1], fore, back);
  return 0;
}
int32_t drawColorPatternScanList(AccelDriver*, int32_t y, int32_t count, const uint16_t* scans) {
  S().Count(0x2CC);
  for (int32_t i = 0; scans && i < count; ++i) ColorPatternSpan(y + i, scans[2 * i], scans[2 * i + 1]);
  return 0;
}
int32_t drawRect(AccelDriver*, uint32_t color, int32_t left, int32_t top, int32_t width, int32_t height) {
  S().Count(0x2D0);
  // A height of 0 or less draws nothing, while a negative width reaches Span and is turned round:
  // left 10 with width -4 draws 6 to 9.
  for (int32_t j = 0; j < height; ++j) Span(top + j, left, left + width, color);
  return 0;
}
int32_t drawPatternRect(AccelDriver*, uint32_t fore, uint32_t back, int32_t left, int32_t top, int32_t width,
                        int32_t height) {
  S().Count(0x2D4);
  for (int32_t j = 0; j < height; ++j) PatternSpan(top + j, left, left + width, fore, back);
  return 0;
}
int32_t drawColorPatternRect(AccelDriver*, int32_t left, int32_t top, int32_t width, int32_t height) {
  S().Count(0x2D8);
  for (int32_t j = 0; j < height; ++j) ColorPatternSpan(top + j, left, left + width);
  return 0;
}
int32_t drawLine(AccelDriver*, uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  S().Count(0x2DC);
  // Solid lines leave the stipple position alone, so they can come between stippled ones without
  // shifting the dashes.
  Line(x1, y1, x2, y2, color, 0, false);
  return 0;
}
int32_t drawStippleLine(AccelDriver*, uint32_t fore, uint32_t back, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  S().Count(0x2E0);
  Line(x1, y1, x2, y2, fore, back, true);
  return 0;
}
// Row by row from y: the rounded edges give the span; the record is left at the next row.
int32_t drawTrapezoid(AccelDriver*, uint32_t color, AccelTrapezoid* t) {
  S().Count(0x2E4);
  if (!t) return -1;
  // The edges are rounded only for drawing, and the record keeps their fractions. An edge at 1.0
  // with slope 0.5 is drawn at 1, 2 and 2. Since the count ends at 0, a caller can set a new count
  // and slopes and carry on from the same record.
  for (; t->count > 0; --t->count) {
    Span(t->y, Round16(t->x1), Round16(t->x2), color);
    t->x1 += t->slope1;
    t->x2 += t->slope2;
    ++t->y;
  }
  return 0;
}
int32_t drawTriangle(AccelDriver*, uint32_t color, const void* v1, const void* v2, const void* v3, int32_t xo,
                     int32_t yo) {
  S().Count(0x2E8);
  const void* v[3] = {v1, v2, v3};
  // The offsets are 16.16 like the points and shift every one of them. If a vertex is missing,
  // nothing is drawn and the result is still 0.
  if (v1 && v2 && v3) Polygon(v, 3, xo, yo, color);
  return 0;
}
int32_t drawQuad(AccelDriver*, uint32_t color, const void* v1, const void* v2, const void* v3, const void* v4,
                 int32_t xo, int32_t yo) {
  S().Count(0x2EC);
  const void* v[4] = {v1, v2, v3, v4};
  // The vertices must be given in order round the outline, because Polygon joins each one to the
  // next and the last to the first.
  if (v1 && v2 && v3 && v4) Polygon(v, 4, xo, yo, color);
  return 0;
}
int32_t putMonoImage(AccelDriver*, uint32_t fore, uint32_t back, int32_t x, int32_t y, int32_t byteWidth,
                     int32_t srcX, int32_t srcY, int32_t width, int32_t height, const uint8_t* image) {
  S().Count(0x2F0);
  MonoImage(fore, back, x, y, byteWidth, srcX, srcY, width, height, image);
  return 0;
}
int32_t bitBlt(AccelDriver*, int32_t left, int32_t top, int32_t width, int32_t height, int32_t dstX, int32_t dstY,
               uint32_t mix) {
  S().Count(0x2FC);
  // Copies use the mix passed in the call, not the foreground mix that setMix stored.
  ScreenCopy(left, top, width, height, dstX, dstY, mix, 0, 0);
  return 0;
}
int32_t bitBltLin(AccelDriver*, uint32_t srcOffset, int32_t srcPitch, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height, int32_t dstX, int32_t dstY, uint32_t mix) {
  S().Count(0x304);
  LinearCopy(srcOffset, srcPitch, srcX, srcY, width, height, dstX, dstY, mix, 0, 0);
  return 0;
}
int32_t transBlt1(AccelDriver*, int32_t left, int32_t top, int32_t width, int32_t height, int32_t dstX, int32_t dstY,
                  uint32_t mix, uint32_t transparent) {
  S().Count(0x30C);
  ScreenCopy(left, top, width, height, dstX, dstY, mix, 1, transparent);
  return 0;
}
int32_t transBltLin1(AccelDriver*, uint32_t srcOffset, int32_t srcPitch, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height, int32_t dstX, int32_t dstY, uint32_t mix, uint32_t transparent) {
  S().Count(0x314);
  LinearCopy(srcOffset, srcPitch, srcX, srcY, width, height, dstX, dstY, mix, 1, transparent);
  return 0;
}
int32_t transBlt2(AccelDriver*, int32_t left, int32_t top, int32_t width, int32_t height, int32_t dstX, int32_t dstY,
                  uint32_t mix, uint32_t transparent) {
  S().Count(0x31C);
  ScreenCopy(left, top, width, height, dstX, dstY, mix, 2, transparent);
  return 0;
}
int32_t transBltLin2(AccelDriver*, uint32_t srcOffset, int32_t srcPitch, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height, int32_t dstX, int32_t dstY, uint32_t mix, uint32_t transparent) {
  S().Count(0x324);
  LinearCopy(srcOffset, srcPitch, srcX, srcY, width, height, dstX, dstY, mix, 2, transparent);
  return 0;
}

// The routine table. Offset 1 stands for "any register entry".
constexpr uint32_t kAnyRegisterEntry = 1;
// Rows may share an offset, in which case the name tells them apart.
struct RoutineInfo {
  const char* name;
  uint32_t offset;
  AccelRoutine routine;
};
// The routines have different parameters but are stored as one pointer type. A caller must cast
// back to the signature that belongs to the slot before calling.
template <class F>
AccelRoutine R(F f) {
  return reinterpret_cast<AccelRoutine>(f);
}
// Order matters where offsets repeat: DefaultAccelRoutine takes the first match, so initDriver and
// initHardware must stay ahead of their failing twins. The stack entries come from the macro list,
// which needs a function above for each name in it.
const RoutineInfo kRoutines[] = {
    {"initDriver", kInitDriverOffset, R(&InitDriver)},
    {"initDriverFails", kInitDriverOffset, R(&InitDriverFails)},
    {"initHardware", kInitHardwareOffset, R(&InitHardware)},
    {"initHardwareFails", kInitHardwareOffset, R(&InitHardwareFails)},
    {"oemExt", kOemExtEntry, R(&OemExt)},
    {"supplemental", kSupplementalEntry, R(&Supplemental)},
    {"regMonoImage", 0x224, R(&RegMonoImage)},
    {"regBitBltLin", 0x22C, R(&RegBitBltLin)},
    {"regTransBltLin1", 0x234, R(&RegTransBltLin1)},
    {"regTransBltLin2", 0x23C, R(&RegTransBltLin2)},
    {"regRecord", kAnyRegisterEntry, R(&RegRecord)},
#define PCVIDEO_ACCEL_ROUTINE(offset, name, params) {#name, offset, R(&name)},
    PCVIDEO_ACCEL_ENTRIES(PCVIDEO_ACCEL_ROUTINE)
#undef PCVIDEO_ACCEL_ROUTINE
};

}  // namespace

// Everything is cleared before the new settings are copied in, so the argument must not be the
// object's own Config(). Clearing also drops the mode pointer, which points into the old list of
// modes.
void AccelSim::Reset(const AccelSimConfig& config) {
  *this = AccelSim{};
  config_ = config;
}

const AccelSimMode* AccelSim::FindMode(uint32_t number) const {
  // Only the low ten bits are compared, so the linear and keep-memory flags do not disturb the
  // search: 0x4101 finds mode 0x101. The result points into the configuration and is good until
  // the next Reset.
  for (const AccelSimMode& m : config_.modes)
    if (m.number == (number & 0x3FF)) return &m;
  return nullptr;
}

uint32_t AccelSim::Get(int x, int y) {
  const int64_t at = int64_t(activeOffset) + int64_t(y) * bytesPerLine + int64_t(x) * bytesPerPixel;
  // A negative x is refused because its address would fall in the row before. A negative y is
  // allowed, as it reaches memory ahead of the active buffer. The clip plays no part in reading.
  if (x < 0 || at < 0) return 0;
  return LinearPixel(uint64_t(at));
}

void AccelSim::Put(int x, int y, uint32_t color, uint32_t mix) {
  // Pixels on the clip edges themselves are drawn. x is also tested against 0 on its own, since
  // setClipRect accepts a negative left edge.
  if (x < clipLeft || x > clipRight || y < clipTop || y > clipBottom || x < 0) return;
  // With the active buffer at 307200 and 640 bytes per line, pixel (0, -1) is byte 306560, the
  // start of the row just before the buffer.
  const int64_t at = int64_t(activeOffset) + int64_t(y) * bytesPerLine + int64_t(x) * bytesPerPixel;
  std::vector<uint8_t>& vram = Machine().LinearMemory();
  if (at < 0 || uint64_t(at) + bytesPerPixel > vram.size()) return;
  uint8_t* p = vram.data() + at;
  uint32_t old = 0;
  // The old pixel is put together first because mixes 1 to 3 need it, then the result goes back in
  // the same byte order.
  for (uint32_t b = 0; b < bytesPerPixel; ++b) old |= uint32_t(p[b]) << (8 * b);
  const uint32_t v = Combine(old, color, mix);
  for (uint32_t b = 0; b < bytesPerPixel; ++b) p[b] = uint8_t(v >> (8 * b));
}


AccelSim& Accelerator() {
  static AccelSim sim;
  return sim;
}

AccelRoutine FindAccelRoutine(const char* name, uint32_t offset) {
  if (!name) return nullptr;
  // A register slot accepts the recording routine as well as its own. Everywhere else both name
  // and offset must match, so a known name at the wrong slot gives null.
  const bool registerEntry = offset >= kFirstRegisterEntry && offset <= kLastRegisterEntry;
  for (const RoutineInfo& r : kRoutines)
    if (std::string_view(r.name) == name && (r.offset == offset || (registerEntry && r.offset == kAnyRegisterEntry)))
      return r.routine;
  return nullptr;
}

// Gives the first row for the offset. A register slot without a row of its own gets null, as the
// recording routine stands under the offset 1.
const char* DefaultAccelRoutine(uint32_t offset) {
  for (const RoutineInfo& r : kRoutines)
    if (r.offset == offset) return r.name;
  return nullptr;
}

}  // namespace pcvideo
