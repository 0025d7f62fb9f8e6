/*
 * Runs the standard VGA through its ports and the BIOS video interrupt 0x10, and builds the
 * default palettes at compile time. A mode set first notes the text mode and its line count
 * through the caller's pointers, maps the video window once, and hooks the page routines into the
 * device context; the return to text takes those two noted values back. The register setups for
 * the unchained and 16-colour modes program hardware that a BIOS mode set has already prepared.
 * Port access goes through the small VGA_in and VGA_out wrappers, on which the indexed-register
 * helpers are built.
 */
#include "GFX/drivers/vga/vga.h"

#include <algorithm>

#include "GFX/init.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/io_bus.h"

uint8_t* VGA_videoWindow = nullptr;

namespace {

// 6-bit red, green, blue as a palette entry of 8-bit values.
constexpr uint32_t Entry6(int r, int g, int b) { return uint32_t(r * 4) << 16 | uint32_t(g * 4) << 8 | uint32_t(b * 4); }

constexpr int kColours16[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                                   {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                   {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
constexpr int kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// The rows go in threes with peaks of 63, 28 and 16; within each three the lowest level rises,
// which washes the hues towards grey.
constexpr int kRingLevels[9][5] = {{0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                   {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                   {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
// The 24 hues of a ring as level numbers of red, green, blue.
constexpr int kRing[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
                              {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
                              {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

struct Palette256 {
  uint32_t e[256];
};
constexpr Palette256 MakePalette256() {
  Palette256 p{};
  for (int i = 0; i < 16; ++i) p.e[i] = Entry6(kColours16[i][0], kColours16[i][1], kColours16[i][2]);
  for (int i = 0; i < 16; ++i) p.e[16 + i] = Entry6(kGreys[i], kGreys[i], kGreys[i]);
  for (int ring = 0; ring < 9; ++ring) {
    const int* l = kRingLevels[ring];
    // Nine rings of 24 hues fill entries 32 to 247. Ring 0, hue 1 picks levels 1, 0, 4, that is
    // 16, 0, 63, so entry 33 is 0x4000FC.
    for (int h = 0; h < 24; ++h) p.e[32 + ring * 24 + h] = Entry6(l[kRing[h][0]], l[kRing[h][1]], l[kRing[h][2]]);
  }
  // The eight entries left over repeat colours 8 to 15.
  for (int i = 0; i < 8; ++i) p.e[248 + i] = p.e[8 + i];
  return p;
}
constexpr Palette256 kPalette256 = MakePalette256();

// Replaces the caller's registers with the results, so a caller clears them before it builds an
// unrelated call.
int Int10(PM_regs& r) {
  PM_regs out;
  PM_int86(0x10, &r, &out);
  r = out;
  return int(r.ax);
}

int BIOSByte(int offset) { return PM_getByte(PM_getBIOSSelector(), uint32_t(offset)); }
void SetBIOSByte(int offset, int value) { PM_setByte(PM_getBIOSSelector(), uint32_t(offset), uint8_t(value)); }

void NoDisplayStart(GFX_DC*, int, int, int) {}
void WaitVRTHook(GFX_DC*) { VGA_waitVRT(); }

}  // namespace

// An array cannot be initialised from another array, so the macros spell out every element; the
// last one is 192 + 56 + 7 = 255.
const uint32_t VGA_defaultPalette256[256] = {
#define E(i) kPalette256.e[i]
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
#define E64(i) E8(i), E8(i + 8), E8(i + 16), E8(i + 24), E8(i + 32), E8(i + 40), E8(i + 48), E8(i + 56)
    E64(0), E64(64), E64(128), E64(192)
#undef E64
#undef E8
#undef E
};
const uint32_t VGA_defaultPalette16[16] = {
    kPalette256.e[0], kPalette256.e[1], kPalette256.e[2],  kPalette256.e[3],  kPalette256.e[4],  kPalette256.e[5],
    kPalette256.e[6], kPalette256.e[7], kPalette256.e[8],  kPalette256.e[9],  kPalette256.e[10], kPalette256.e[11],
    kPalette256.e[12], kPalette256.e[13], kPalette256.e[14], kPalette256.e[15]};

// Ports.
uint32_t VGA_inb(int port) { return pcvideo::PortIn8(uint16_t(port)); }
uint32_t VGA_inw(int port) { return pcvideo::PortIn16(uint16_t(port)); }
uint32_t VGA_ind(int port) { return pcvideo::PortIn32(uint16_t(port)); }
void VGA_outb(int port, uint32_t value) { pcvideo::PortOut8(uint16_t(port), uint8_t(value)); }
void VGA_outw(int port, uint32_t value) { pcvideo::PortOut16(uint16_t(port), uint16_t(value)); }
void VGA_outd(int port, uint32_t value) { pcvideo::PortOut32(uint16_t(port), value); }

uint32_t VGA_readIndexed(int port, int index) {
  if (port == 0x3C0) VGA_inb(0x3DA);  // the attribute controller's next write is an index
  VGA_outb(port, uint32_t(index));
  return VGA_inb(port + 1);
}
// Fits index and data pairs whose data port is port + 1. The attribute controller takes index and
// data both at 0x3C0, so it must be written directly, as VGA4_setupRegisters does.
void VGA_writeIndexed(int port, int index, uint32_t value) {
  VGA_outb(port, uint32_t(index));
  VGA_outb(port + 1, value);
}
// Bits of value outside the mask are dropped: a register holding 0xF0 with mask 0x0F and value
// 0x35 becomes 0xF5.
void VGA_modifyIndexed(int port, int index, uint32_t mask, uint32_t value) {
  VGA_writeIndexed(port, index, (VGA_readIndexed(port, index) & ~mask) | (value & mask));
}
void VGA_setIndexedBits(int port, int index, uint32_t bits) {
  VGA_writeIndexed(port, index, VGA_readIndexed(port, index) | bits);
}
void VGA_clearIndexedBits(int port, int index, uint32_t bits) {
  VGA_writeIndexed(port, index, VGA_readIndexed(port, index) & ~bits);
}

// Bit 7 of the index keeps non-maskable interrupts off during the access; index 0 afterwards
// leaves the chip at a harmless register.
uint32_t VGA_readCMOS(int index) {
  VGA_outb(0x70, uint32_t(index) | 0x80);
  const uint32_t value = VGA_inb(0x71);
  VGA_outb(0x70, 0);
  return value;
}

// Moves only the drawing target; the picture shown stays. maxPage is the highest valid index, and
// a page outside 0 to maxPage is ignored.
void VGA_setActivePage(GFX_DC* dc, int page) {
  if (page < 0 || uint32_t(page) > dc->maxPage) return;
  static_cast<GFX_displayState*>(dc->v)->activePage = uint32_t(page);
  dc->originOffset = dc->pageSize * uint32_t(page);
  dc->surface = dc->frameBuffer + dc->originOffset;
  // The display driver escape that tells a Windows device context of the new page has no
  // receiver here: these drivers' contexts never have one.
}

void VGA_setVisualPage(GFX_DC* dc, int page, int wait) {
  if (page < 0 || uint32_t(page) > dc->maxPage) return;
  static_cast<GFX_displayState*>(dc->v)->visualPage = uint32_t(page);
  // A wait of 0, the value the return to text passes to VGA_setDisplayStart, is raised to 1 for
  // page flips.
  if (wait == 0) wait = 1;
  VGA_setDisplayStart(dc->pageSize * uint32_t(page), page, wait);
}

// These getters hand out the shared constant tables themselves, so a caller that wants other
// colours must change a copy.
uint32_t* VGAX_getDefaultPalette(GFX_DC*) { return const_cast<uint32_t*>(VGA_defaultPalette256); }
uint32_t* VGA8_getDefaultPalette(GFX_DC*) { return const_cast<uint32_t*>(VGA_defaultPalette256); }
uint32_t* VGA4_getDefaultPalette(GFX_DC*) { return const_cast<uint32_t*>(VGA_defaultPalette16); }

// Presence and modes.
int VGA_isPresent(int* detectedClass) {
  GFX_initFullScreenSupport();
  if (!GFX_winReradoAvailable) return 0;
  PM_regs r;
  // BIOS function 0x1A reports the display combination and echoes 0x1A in AL when it exists. Code
  // 7 or 8 for the active display means a VGA; the alternate display counts only with code 8.
  r.ax = 0x1A00;
  Int10(r);
  if ((r.ax & 0xFF) != 0x1A) return 0;
  const uint32_t bl = r.bx & 0xFF, bh = r.bx >> 8 & 0xFF;
  if (bl != 8 && bl != 7 && bh != 8) return 0;
  if (*detectedClass < 1) *detectedClass = 1;
  return 1;
}

void VGA_addMode(GFX_modeEntry* modeTable, int mode, int slot, VGA_modeRecord* record) {
  const uint32_t sizes[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  std::copy(sizes, sizes + 8, record->channelSizes);
  // The table holds a page count, one more than the highest page index: maxPage 1 is stored as 2.
  modeTable[mode] = {uint8_t(slot), uint8_t(record->maxPage + 1), 0};
}

int VGA_setMode(GFX_DC* dc, int biosMode, int biosWord, uint16_t* savedMode, uint32_t* lineFlag,
                VGA_preModeSetProc before) {
  GFX_initFullScreenSupport();
  GFX_startFullScreen(dc ? dc->maxX + 1 : 0, dc ? dc->maxY + 1 : 0);
  PM_regs r;
  r.ax = 0x0F00;
  Int10(r);
  *savedMode = uint16_t(r.ax & 0x7F);
  *lineFlag = 0;
  if (*savedMode == 3) {
    r = {};
    // The font query returns the number of text rows less one in DL, so 42 means 43 lines and 49
    // means 50.
    r.ax = 0x1130;
    Int10(r);
    const uint32_t dl = r.dx & 0xFF;
    if (dl == 42 || dl == 49) *lineFlag = 1;
  }
  r = {};
  // Mode 3 with bit 7 set, which asks the BIOS not to clear the memory.
  r.ax = 0x0083;
  Int10(r);
  const int equipment = BIOSByte(0x10), biosModeByte = BIOSByte(0x49);
  // Bits 4 and 5 of the equipment byte name the initial display; 0x20 stands for 80-column colour.
  SetBIOSByte(0x10, (equipment & ~0x10) | 0x20);
  if (before) before(biosWord);
  SetBIOSByte(0x49, 0x10);
  r = {};
  r.ax = uint32_t(biosMode);
  r.bx = uint32_t(biosWord);
  Int10(r);
  // The mapping is made once and reused by later mode sets.
  if (!VGA_videoWindow) VGA_videoWindow = static_cast<uint8_t*>(PM_mapPhysicalAddr(0xA0000, 0xFFFF));
  if (!VGA_videoWindow) {
    // Put back what the mode set changed before the program stops.
    SetBIOSByte(0x10, equipment);
    SetBIOSByte(0x49, biosModeByte);
    r = {};
    r.ax = *savedMode;
    Int10(r);
    GFX_endFullScreen();
    GFX_fatalError("Unable to obtain video memory pointer!\n");
  }
  // Without a device context only the hardware is set and no hooks are installed.
  if (dc) {
    GFX_displayState* v = static_cast<GFX_displayState*>(dc->v);
    v->stereoSync = 0;
    dc->frameBuffer = dc->surface = VGA_videoWindow;
    v->setActivePage = VGA_setActivePage;
    v->setVisualPage = VGA_setVisualPage;
    // This hook does nothing, yet page flips still move the picture, because VGA_setVisualPage
    // calls VGA_setDisplayStart directly.
    v->setDisplayStart = NoDisplayStart;
    v->waitVRT = WaitVRTHook;
    dc->r.dev.realizePalette = VGA_realizePalette;
    dc->r.dev.beginReradoAccess = GFX_noOpOf<decltype(dc->r.dev.beginReradoAccess)>::fn;
    dc->r.dev.endReradoAccess = GFX_noOpOf<decltype(dc->r.dev.endReradoAccess)>::fn;
  }
  return 1;
}

void VGA_restoreTextMode(int savedMode, int lineFlag, VGA_preModeSetProc before) {
  VGA_setDisplayStart(0, 0, 0);
  if (before) before(0);
  if (savedMode == 7) SetBIOSByte(0x10, BIOSByte(0x10) | 0x30);
  PM_regs r;
  r.ax = 0x0003;
  Int10(r);
  if (lineFlag) {
    r = {};
    // Loading the 8-line ROM font into mode 3 brings back the 43 or 50 lines that were found
    // before the first mode set.
    r.ax = 0x1112;
    Int10(r);
    r = {};
    r.ax = 0x1130;
    Int10(r);
    if ((r.dx & 0xFF) == 42) {
      SetBIOSByte(0x87, BIOSByte(0x87) | 1);
      r = {};
      r.ax = 0x0100;
      r.cx = 0x0607;
      Int10(r);
    }
  }
  GFX_endFullScreen();
}

// The unchained 256-colour layout over BIOS mode 0x13, then the mode's own timing.
void VGAX_setUnchained(VGA_state* state) {
  struct CRTCTable {
    uint16_t misc;
    uint16_t count;
    uint16_t words[10];
  };
  // Each word holds a CRTC register number in its low byte and the value in its high byte: 0x4109
  // puts 0x41 into register 9. Registers 6 and 7 must come before 0xAC11, since that value sets
  // the lock bit again.
  static const CRTCTable kTables[4] = {
      {0x63, 2, {0x0014, 0xE317}},
      {0xE3, 10, {0x0D06, 0x3E07, 0x4109, 0xEA10, 0xAC11, 0xDF12, 0x0014, 0xE715, 0x0616, 0xE317}},
      {0x63, 3, {0x4009, 0x0014, 0xE317}},
      {0xE3, 10, {0x0D06, 0x3E07, 0x4009, 0xEA10, 0xAC11, 0xDF12, 0x0014, 0xE715, 0x0616, 0xE317}},
  };
  const int index = std::clamp(int(state->modeNumber) - GFX_firstVGAXMode, 0, 3);
  const CRTCTable& t = kTables[index];
  // Turns chain-4 addressing off, then holds the sequencer in reset while the miscellaneous
  // output, which selects the clock, changes; 0x0300 ends the reset.
  VGA_outw(0x3C4, 0x0604);
  VGA_outw(0x3C4, 0x0100);
  VGA_outb(0x3C2, t.misc & 0xFF);
  VGA_outw(0x3C4, 0x0300);
  // Bit 7 of CRTC register 0x11 write-protects registers 0 to 7, so it is cleared before the table
  // is written.
  VGA_clearIndexedBits(0x3D4, 0x11, 0x80);
  for (int i = 0; i < t.count; ++i) VGA_outw(0x3D4, t.words[i]);
  // Leaves the sequencer index on the map mask, so planar code can change the mask through the
  // data port alone.
  VGA_outb(0x3C4, 2);
}

void VGA4_setupRegisters(int mode) {
  if (mode == 3) {
    // Bits 6 and 7 choose the sync polarities; 01 is the VGA's combination for 400 lines. The CRTC
    // registers below lie outside the locked 0 to 7, so no unlocking is needed.
    VGA_outb(0x3C2, (VGA_inb(0x3CC) & 0x3F) | 0x40);
    const uint8_t regs[5][2] = {{0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x15, 0x96}, {0x16, 0xB9}};
    for (const auto& reg : regs) VGA_writeIndexed(0x3D4, reg[0], reg[1]);
    PM_regs r;
    // Selects the 8 x 16 ROM font for graphics text with 25 rows, and 25 * 16 gives the 400 lines.
    r.ax = 0x1124;
    r.bx = 2;
    Int10(r);
  }
  // Reading the status port makes the next write to 0x3C0 an index. The loop then gives each
  // palette register its own number, so pixel value i selects DAC entry i, and the final 0x20
  // turns the display back on.
  VGA_inb(0x3DA);
  for (uint32_t i = 0; i < 16; ++i) {
    VGA_outb(0x3C0, i);
    VGA_outb(0x3C0, i);
  }
  VGA_outb(0x3C0, 0x20);
}
