/*
 * Drives the VGA's display-start and palette registers through port writes, timed by polling the
 * status register at 0x3DA. Palette changes arrive in VGA_realizePalette, which clips the range,
 * converts the colours to DAC entries and passes them to VGA_loadDAC for writing in runs.
 */
#include "GFX/drivers/vga/vga_hardware.h"

#include <algorithm>

#include "GFX/dc.h"
#include "GFX/drivers/vga/vga.h"

namespace {

// The status register's bits: display inactive, vertical retrace.
constexpr uint32_t kDisplayInactive = 0x01, kVerticalRetrace = 0x08;

// The iteration limit ends the wait even if the bit never changes, so callers may go on without
// the state they asked for.
void WaitWhileStatus(uint32_t bit) {
  for (int i = 0; i < VGA_retraceWaitLimit && (VGA_inb(0x3DA) & bit); ++i) {
  }
}
void WaitUntilStatus(uint32_t bit) {
  for (int i = 0; i < VGA_retraceWaitLimit && !(VGA_inb(0x3DA) & bit); ++i) {
  }
}

}  // namespace

void VGA_waitVRT() {
  // Leaving any blanking already under way first makes the second wait end at the start of a
  // retrace, not in the middle of one.
  WaitWhileStatus(kDisplayInactive);
  WaitUntilStatus(kVerticalRetrace);
}

void VGA_setDisplayStart(uint32_t offset, int, int wait) {
  if (wait & 1) WaitWhileStatus(kDisplayInactive);
  // The low byte of the word is the register index and the high byte its value: offset 0x3E80 is
  // sent as 0x800D, then 0x3E0C. Bits above 15 are dropped.
  VGA_outw(0x3D4, 0x0D | (offset & 0xFF) << 8);
  VGA_outw(0x3D4, 0x0C | (offset & 0xFF00));
  if (wait & 1) WaitUntilStatus(kVerticalRetrace);
}

void VGA_loadDAC(const uint8_t* entries, int count, int start, int perCall, int wait) {
  // The DAC advances its index after every three data bytes, so the start is written once.
  VGA_outb(0x3C8, uint32_t(start));
  // A run of zero entries would never advance the loop.
  if (perCall < 1) perCall = 256;
  int done = 0;
  bool first = true;
  while (done < count) {
    const int run = wait ? std::min(count - done, perCall) : count - done;
    if (wait) {
      // The first run starts with a new retrace; later ones need only be inside one.
      if (first) WaitWhileStatus(kVerticalRetrace);
      WaitUntilStatus(kVerticalRetrace);
    }
    for (int i = done; i < done + run; ++i) {
      const uint8_t* e = entries + size_t(i) * 4;
      // Entries are stored blue first, but the DAC takes red, green, blue.
      VGA_outb(0x3C9, e[2]);
      VGA_outb(0x3C9, e[1]);
      VGA_outb(0x3C9, e[0]);
    }
    done += run;
    first = false;
  }
}

void VGA_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait) {
  if (count <= 0 || start < 0 || start > 255) return;
  // Start 250 with count 10 loads 6 entries, ending at index 255.
  count = std::min(count, 256 - start);
  const GFX_displayState* v = static_cast<const GFX_displayState*>(dc->v);
  uint8_t entries[1024];
  for (int i = 0; i < count; ++i) {
    const uint32_t e = palette[start + i];
    // A 6-bit DAC takes 0 to 63, so 255 becomes 63.
    const int shift = v && v->has8BitDAC ? 0 : 2;
    entries[i * 4 + 0] = uint8_t((e & 0xFF) >> shift);
    entries[i * 4 + 1] = uint8_t((e >> 8 & 0xFF) >> shift);
    entries[i * 4 + 2] = uint8_t((e >> 16 & 0xFF) >> shift);
    entries[i * 4 + 3] = 0;
  }
  VGA_loadDAC(entries, count, start, v && v->paletteChunk ? int(v->paletteChunk) : 256, wait);
}

uint32_t* VGA_getDefaultPalette(GFX_DC*) { return const_cast<uint32_t*>(VGA_defaultPalette256); }
