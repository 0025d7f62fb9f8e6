/*
 * Talks to the video BIOS through interrupt 0x10, with the function number in AX and 0x004F in AX
 * as the sign of success. Calls that carry a data block go through one shared real-mode transfer
 * buffer, so VBE_init must come first. VBE_detectExt then records the version and memory size,
 * which decide what many later calls may do. The protected-mode table is copied on first request;
 * bank and display-start switching use its routines when it is loaded and otherwise fall back to
 * the PM_ calls.
 */
#include "GFX/VESAVBE/vesavbe.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/byte_order.h"
#include "GFX/winrerado.h"
#include "platform/win32/message_box.h"

int GFX_bank = 0;
// Left shift from a bank number to the position given to the window call: with a shift of 4, bank
// 3 is passed as 48.
int GFX_bankShift = 0;
// When set, GFX_setBank moves windows 0 and 1 together.
bool GFX_dualBanks = false;

namespace {

// Fits the largest block sent, a full palette of 256 entries of 4 bytes; the controller block
// takes 512 and the mode block 256.
constexpr uint32_t kBufferSize = 1024;
const char kCaption[] = "VESAVBE Fatal Error!";

// One block under three names: a flat address for copying, selector and offset for freeing, and
// real-mode segment and offset for the BIOS. A null address means not allocated.
struct TransferBuffer {
  uint8_t* address = nullptr;
  uint32_t sel = 0, off = 0, rseg = 0, roff = 0;
};
TransferBuffer g_buffer;

// Stays 0 until a detection succeeds, so the functions that need version 2.0 or 3.0 refuse before
// that.
int g_version = 0;
uint32_t g_totalMemoryKB = 0;
// The string pointers and the mode list in VBE_vgaInfo point into these two arrays, so the next
// successful detection overwrites what an earlier caller still holds.
char g_strings[512];
uint16_t g_modeList[256];

std::vector<uint8_t> g_pmTable;
// Set with an empty table means that loading failed; it is not tried again until
// VBE_freePMInterface clears the flag.
bool g_pmTried = false;
// Not released by VBE_freePMInterface, so a reloaded table does not create a second selector.
uint32_t g_memSelector = 0;
// Owns the code that VBE_installPMBankCode returns; the next successful install replaces it.
std::vector<uint8_t> g_bankStub;
// One mapping for each depth: 8, 15, 16, 24 and 32 bits, in that order.
void* g_linear[5] = {};

[[noreturn]] void Fatal(const char* text) {
  MessageBoxA(nullptr, text, kCaption, 0);
  std::exit(1);
}

// Clearing the record makes a repeated call do nothing and lets VBE_init allocate again.
void FreeBuffer() {
  if (g_buffer.address) PM_freeRealSeg(g_buffer.sel, g_buffer.off);
  g_buffer = {};
}

// Interrupt 0x10 with the caller's buffer passed in ES:DI through the transfer buffer.
void CallWithBuffer(PM_regs* regs, void* buffer, uint32_t size) {
  if (!g_buffer.address) Fatal("You *MUST* call VBE_init() before you can call the VESAVBE module!");
  // Bytes past the buffer are neither sent nor brought back.
  if (size > kBufferSize) size = kBufferSize;
  std::memcpy(g_buffer.address, buffer, size);
  PM_sregs sregs;
  sregs.es = uint16_t(g_buffer.rseg);
  regs->di = g_buffer.roff;
  PM_int86x(0x10, regs, regs, &sregs);
  // Copied back whatever the status, so callers must test AX before they use the block.
  std::memcpy(buffer, g_buffer.address, size);
}

// For calls that pass registers alone. In AX, the low byte 0x4F says the function is supported and
// the high byte 0 says it succeeded.
bool Call(PM_regs* regs) {
  PM_int86(0x10, regs, regs);
  return (regs->ax & 0xFFFF) == 0x004F;
}

// A real-mode far pointer in a block, as a flat pointer into conventional memory.
const uint8_t* RealPointer(const uint8_t* field) {
  // The offset comes first, then the segment: C000:1234 becomes 0xC0000 + 0x1234 = 0xC1234. A
  // pointer of 0:0 counts as absent.
  const uint32_t off = GFX_getLE16(field), seg = GFX_getLE16(field + 2);
  if (off == 0 && seg == 0) return nullptr;
  // Room for the longest string or mode list copied from it.
  return static_cast<const uint8_t*>(PM_mapPhysicalAddr(seg * 16 + off, 0x1FF));
}

// Copies a NUL-ended string of at most the room left into the string area.
const char* CopyString(const uint8_t* source, size_t* used) {
  char* out = g_strings + *used;
  // The strings are packed one after another: "ABC" at 0 takes 4 bytes and the next starts at 4. A
  // string that is too long is cut to leave room for its NUL and fills the area, so later ones
  // come back empty. A null source also gives an empty string.
  const size_t room = sizeof g_strings - *used;
  if (room == 0) return "";
  size_t n = 0;
  if (source)
    while (n + 1 < room && source[n]) {
      out[n] = char(source[n]);
      ++n;
    }
  out[n] = 0;
  *used += n + 1;
  return out;
}

// Loads the table at most once and remembers a failure. The three public getters test the version
// before they come here, so a call made before detection does not use up the one attempt.
bool PMLoaded() {
  if (g_pmTried) return !g_pmTable.empty();
  g_pmTried = true;
  if (g_version < 0x200) return false;
  PM_regs regs;
  regs.ax = 0x4F0A;
  regs.bx = 0;
  PM_sregs sregs;
  PM_int86x(0x10, &regs, &regs, &sregs);
  if ((regs.ax & 0xFFFF) != 0x004F) return false;
  const uint32_t size = regs.cx & 0xFFFF;
  const uint8_t* table = static_cast<const uint8_t*>(PM_mapPhysicalAddr(uint32_t(sregs.es) * 16 + (regs.di & 0xFFFF), size ? size - 1 : 0));
  // Four 16-bit offsets at the start are read without further checks: three routines and the
  // resource list.
  if (!table || size < 8) return false;
  // The routine pointers handed out later point into this copy, not into BIOS memory.
  g_pmTable.assign(table, table + size);
  const uint32_t list = GFX_getLE16(&g_pmTable[6]);
  if (list != 0 && g_memSelector == 0) {
    // The list holds port numbers up to 0xFFFF, then a memory entry that begins with a 32-bit
    // base. With the list at 0x20 and two ports, the end mark is at 0x24 and the base at 0x26.
    // Another 0xFFFF there means no memory is needed.
    uint32_t at = list;
    while (at + 2 <= size && GFX_getLE16(&g_pmTable[at]) != 0xFFFF) at += 2;
    at += 2;
    if (at + 4 <= size && GFX_getLE16(&g_pmTable[at]) != 0xFFFF) g_memSelector = PM_createSelector(GFX_getLE32(&g_pmTable[at]), 0x7FFFF);
  }
  return true;
}

// Index 0 is set window, 1 set display start and 2 set palette. The pointer is valid until the
// table is cleared or reloaded.
const uint8_t* PMRoutine(int index) {
  if (!PMLoaded()) return nullptr;
  const uint32_t offset = GFX_getLE16(&g_pmTable[size_t(index) * 2]);
  // An offset outside the copy counts as a routine that is not offered.
  return offset < g_pmTable.size() ? g_pmTable.data() + offset : nullptr;
}

// Runs a protected-mode routine of the table. The routines the simulated BIOS offers load AX with
// their function and issue the BIOS call; that is what runs here. Other code cannot run: false.
bool RunPMRoutine(const uint8_t* code, PM_regs* regs) {
  // The range check comes before any byte is read, as six bytes are needed from the copy.
  if (!code || code < g_pmTable.data() || code + 6 > g_pmTable.data() + g_pmTable.size()) return false;
  if (code[0] != 0x66 || code[1] != 0xB8 || code[4] != 0xCD || code[5] != 0x10) return false;
  // BX, CX and DX stay as the caller set them; AX is taken from the code.
  regs->ax = GFX_getLE16(code + 2);
  WD_int386(0x10, regs, regs);
  return true;
}

}  // namespace

void VBE_init() {
  if (g_buffer.address) return;
  void* p = PM_allocRealSeg(kBufferSize, &g_buffer.sel, &g_buffer.off, &g_buffer.rseg, &g_buffer.roff);
  if (!p) Fatal("Real mode memory allocation failed!");
  // Set after the null test, because a non-null address is what marks the buffer as ready.
  g_buffer.address = static_cast<uint8_t*>(p);
  // Outlives VBE_resetForTests, so a fresh VBE_init does not register the exit handler twice.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(FreeBuffer);
  }
}

void VBE_getRMBuf(uint32_t* size, uint32_t* sel, uint32_t* off, uint32_t* rseg, uint32_t* roff) {
  *size = kBufferSize;
  *sel = g_buffer.sel;
  *off = g_buffer.off;
  *rseg = g_buffer.rseg;
  *roff = g_buffer.roff;
}

// Returns the version, or 0 when no VESA BIOS answers; in that case info and the recorded version
// stay as they were.
int VBE_detectExt(VBE_vgaInfo* info, bool forceUniVBE) {
  uint8_t block[512] = {};
  // Asks the BIOS for the 2.0 form of the block, which is 512 bytes long and has the vendor,
  // product and revision strings.
  std::memcpy(block, "VBE2", 4);
  PM_regs regs;
  regs.ax = 0x4F00;
  if (forceUniVBE) {
    regs.bx = 0x1234;
    regs.cx = 0x4321;
  }
  CallWithBuffer(&regs, block, sizeof block);
  if ((regs.ax & 0xFFFF) != 0x004F || std::memcmp(block, "VESA", 4) != 0) return 0;
  // Leaves the three 2.0 string pointers null for an older BIOS.
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->VESASignature, block, 4);
  info->VESAVersion = GFX_getLE16(block + 4);
  info->Capabilities = GFX_getLE32(block + 10);
  info->TotalMemory = GFX_getLE16(block + 18);
  info->OemSoftwareRev = GFX_getLE16(block + 20);
  // A 2.0 block without a vendor name is a 1.2 BIOS that answers the signature.
  if (info->VESAVersion >= 0x200 && GFX_getLE32(block + 22) == 0) info->VESAVersion = 0x102;
  // Shared by all the copies, so each string starts behind the one before.
  size_t used = 0;
  info->OemStringPtr = CopyString(RealPointer(block + 6), &used);
  if (info->VESAVersion >= 0x200) {
    info->OemVendorNamePtr = CopyString(RealPointer(block + 22), &used);
    info->OemProductNamePtr = CopyString(RealPointer(block + 26), &used);
    info->OemProductRevPtr = CopyString(RealPointer(block + 30), &used);
  }
  // The mode list is copied behind the strings (and ends with 0xFFFF even when the BIOS's does not).
  const uint8_t* modes = RealPointer(block + 14);
  size_t n = 0;
  // Stops after 255 modes at the latest, which keeps the last of the 256 slots for the end mark.
  while (modes && n + 1 < sizeof g_modeList / 2 && GFX_getLE16(modes + 2 * n) != 0xFFFF) {
    g_modeList[n] = GFX_getLE16(modes + 2 * n);
    ++n;
  }
  g_modeList[n] = 0xFFFF;
  info->VideoModePtr = g_modeList;
  // Takes the corrected version, so a BIOS lowered to 1.2 above is not asked for 2.0 services.
  g_version = info->VESAVersion;
  // The BIOS counts in blocks of 64 KB: 256 blocks are 16384 KB.
  g_totalMemoryKB = uint32_t(info->TotalMemory) * 64;
  return g_version;
}

int VBE_detect(VBE_vgaInfo* info) { return VBE_detectExt(info, false); }

bool VBE_getModeInfo(int mode, VBE_modeInfo* info) {
  // Zeroed first, so fields that an older BIOS leaves alone read as 0.
  uint8_t b[256] = {};
  PM_regs regs;
  regs.ax = 0x4F01;
  regs.cx = uint32_t(mode);
  CallWithBuffer(&regs, b, sizeof b);
  // A mode that the BIOS knows but marks as unavailable fails too, with info untouched.
  if ((regs.ax & 0xFFFF) != 0x004F || !(GFX_getLE16(b) & vbeMdAvailable)) return false;
  VBE_modeInfo& m = *info;
  m.ModeAttributes = GFX_getLE16(b);
  m.WinAAttributes = b[2];
  m.WinBAttributes = b[3];
  m.WinGranularity = GFX_getLE16(b + 4);
  m.WinSize = GFX_getLE16(b + 6);
  m.WinASegment = GFX_getLE16(b + 8);
  m.WinBSegment = GFX_getLE16(b + 10);
  m.WinFuncPtr = GFX_getLE32(b + 12);
  m.BytesPerScanLine = GFX_getLE16(b + 16);
  m.XResolution = GFX_getLE16(b + 18);
  m.YResolution = GFX_getLE16(b + 20);
  m.XCharSize = b[22];
  m.YCharSize = b[23];
  m.NumberOfPlanes = b[24];
  m.BitsPerPixel = b[25];
  m.NumberOfBanks = b[26];
  m.MemoryModel = b[27];
  m.BankSize = b[28];
  m.NumberOfImagePages = b[29];
  m.Reserved = b[30];
  m.RedMaskSize = b[31];
  m.RedFieldPosition = b[32];
  m.GreenMaskSize = b[33];
  m.GreenFieldPosition = b[34];
  m.BlueMaskSize = b[35];
  m.BlueFieldPosition = b[36];
  m.RsvdMaskSize = b[37];
  m.RsvdFieldPosition = b[38];
  m.DirectColorModeInfo = b[39];
  m.PhysBasePtr = GFX_getLE32(b + 40);
  // Offsets 44 to 49 are skipped; the 3.0 fields start at 50.
  m.LinBytesPerScanLine = GFX_getLE16(b + 50);
  m.BnkNumberOfImagePages = b[52];
  m.LinNumberOfImagePages = b[53];
  m.LinRedMaskSize = b[54];
  m.LinRedFieldPosition = b[55];
  m.LinGreenMaskSize = b[56];
  m.LinGreenFieldPosition = b[57];
  m.LinBlueMaskSize = b[58];
  m.LinBlueFieldPosition = b[59];
  m.LinRsvdMaskSize = b[60];
  m.LinRsvdFieldPosition = b[61];
  m.MaxPixelClock = GFX_getLE32(b + 62);
  // Packed-pixel modes deeper than 8 bits are direct colour with the usual channel layout.
  if (m.MemoryModel == 4 && m.BitsPerPixel > 8) {
    m.MemoryModel = 6;
    struct Layout {
      uint8_t r, rp, g, gp, b, bp, x, xp;
    };
    Layout l{};
    if (m.BitsPerPixel == 15) l = {5, 10, 5, 5, 5, 0, 1, 15};
    else if (m.BitsPerPixel == 16) l = {5, 11, 6, 5, 5, 0, 0, 0};
    else if (m.BitsPerPixel == 24) l = {8, 16, 8, 8, 8, 0, 0, 0};
    // A 32-bit mode changes its memory model to 6 but keeps the masks the BIOS reported.
    if (m.BitsPerPixel == 15 || m.BitsPerPixel == 16 || m.BitsPerPixel == 24) {
      m.RedMaskSize = l.r;
      m.RedFieldPosition = l.rp;
      m.GreenMaskSize = l.g;
      m.GreenFieldPosition = l.gp;
      m.BlueMaskSize = l.b;
      m.BlueFieldPosition = l.bp;
      m.RsvdMaskSize = l.x;
      m.RsvdFieldPosition = l.xp;
      m.LinRedMaskSize = l.r;
      m.LinRedFieldPosition = l.rp;
      m.LinGreenMaskSize = l.g;
      m.LinGreenFieldPosition = l.gp;
      m.LinBlueMaskSize = l.b;
      m.LinBlueFieldPosition = l.bp;
      m.LinRsvdMaskSize = l.x;
      m.LinRsvdFieldPosition = l.xp;
    }
  }
  // One reserved bit leaves 15 for colour. Reporting 15 here makes VBE_getLinearPointer choose the
  // slot for that depth.
  if (m.BitsPerPixel == 16 && m.RsvdMaskSize == 1) m.BitsPerPixel = 15;
  return true;
}

bool VBE_setVideoModeExt(int mode, const VBE_CRTCInfo* crtc) {
  // Old mode numbers go to the plain BIOS mode set, so mode 0x13 is sent as AX 0x0013. That call
  // gives no VBE status, hence the unconditional true.
  if (g_version < 0x200 && mode < 0x100) {
    PM_regs regs;
    regs.ax = uint32_t(mode) & 0xFF;
    PM_int86(0x10, &regs, &regs);
    return true;
  }
  PM_regs regs;
  regs.ax = 0x4F02;
  regs.bx = uint32_t(mode);
  if (mode & vbeRefreshCtrl) {
    // Timings need version 3.0 and a block; otherwise nothing is sent to the BIOS.
    if (g_version < 0x300 || !crtc) return false;
    uint8_t b[VBE_CRTCInfoSize];
    // Written field by field because the block has no padding: the clock starts at the odd offset
    // 13 and the rate ends at 19, while the struct may be padded.
    GFX_putLE16(b + 0, crtc->HorizontalTotal);
    GFX_putLE16(b + 2, crtc->HorizontalSyncStart);
    GFX_putLE16(b + 4, crtc->HorizontalSyncEnd);
    GFX_putLE16(b + 6, crtc->VerticalTotal);
    GFX_putLE16(b + 8, crtc->VerticalSyncStart);
    GFX_putLE16(b + 10, crtc->VerticalSyncEnd);
    b[12] = crtc->Flags;
    GFX_putLE32(b + 13, crtc->PixelClock);
    GFX_putLE16(b + 17, crtc->RefreshRate);
    CallWithBuffer(&regs, b, sizeof b);
    return (regs.ax & 0xFFFF) == 0x004F;
  }
  return Call(&regs);
}

// Drops the refresh flag, since there are no timings to go with it.
bool VBE_setVideoMode(int mode) { return VBE_setVideoModeExt(mode & ~vbeRefreshCtrl, nullptr); }

bool VBE_setBank(int window, int bank) {
  PM_regs regs;
  regs.ax = 0x4F05;
  regs.bx = uint32_t(window) & 0xFF;
  regs.dx = uint32_t(bank) & 0xFFFF;
  return Call(&regs);
}

// Returns the window's position in the BIOS's own units, or -1 on failure; 0x100 in BX turns the
// set call into a get.
int VBE_getBank(int window) {
  PM_regs regs;
  regs.ax = 0x4F05;
  regs.bx = 0x100 | (uint32_t(window) & 0xFF);
  return Call(&regs) ? int(regs.dx & 0xFFFF) : -1;
}

namespace {
// Subfunction 0 sets the length in pixels, 1 reads it, 2 sets it in bytes and 3 reads the maximum.
// The BIOS may choose a longer line than asked, so callers should go by the returned values. Null
// outputs are skipped, and a failure writes none.
bool ScanlineCall(uint32_t bl, uint32_t cx, int* bytes, int* pixels, int* lines) {
  PM_regs regs;
  regs.ax = 0x4F06;
  regs.bx = bl;
  regs.cx = cx;
  if (!Call(&regs)) return false;
  if (bytes) *bytes = int(regs.bx & 0xFFFF);
  if (pixels) *pixels = int(regs.cx & 0xFFFF);
  if (lines) *lines = int(regs.dx & 0xFFFF);
  return true;
}

// Fills out even when the call fails, so the result has to be checked first.
bool DisplayCall(uint32_t bl, uint32_t cx = 0, uint32_t dx = 0, PM_regs* out = nullptr) {
  PM_regs regs;
  regs.ax = 0x4F07;
  regs.bx = bl;
  regs.cx = cx;
  regs.dx = dx;
  WD_int386(0x10, &regs, &regs);
  if (out) *out = regs;
  return (regs.ax & 0xFFFF) == 0x004F;
}
}  // namespace

bool VBE_setPixelsPerLine(int pixels, int* newBytes, int* newPixels, int* maxScanlines) {
  return ScanlineCall(0, uint32_t(pixels), newBytes, newPixels, maxScanlines);
}
bool VBE_setBytesPerLine(int bytes, int* newBytes, int* newPixels, int* maxScanlines) {
  return ScanlineCall(2, uint32_t(bytes), newBytes, newPixels, maxScanlines);
}
bool VBE_getScanlineLength(int* bytes, int* pixels, int* lines) { return ScanlineCall(1, 0, bytes, pixels, lines); }
bool VBE_getMaxScanlineLength(int* bytes, int* pixels) { return ScanlineCall(3, 0, bytes, pixels, nullptr); }

bool VBE_setDisplayStartXY(int x, int y, bool waitVRT) {
  // Adding 0x80 to the subfunction makes the change wait for the vertical retrace.
  return DisplayCall(waitVRT ? 0x80 : 0x00, uint32_t(x), uint32_t(y));
}

bool VBE_getDisplayStart(int* x, int* y) {
  PM_regs regs;
  if (!DisplayCall(0x01, 0, 0, &regs)) return false;
  *x = int(regs.cx & 0xFFFF);
  *y = int(regs.dx & 0xFFFF);
  return true;
}

bool VBE_setDisplayStartAlt(uint32_t startAddr, bool waitVRT) {
  // Below 3.0 this returns false without a BIOS call.
  return g_version >= 0x300 && DisplayCall(waitVRT ? 0x82 : 0x02, startAddr);
}

// 1 once the requested start has taken effect, 0 while it is pending, and -1 when the version is
// too low or the call fails.
int VBE_getDisplayStartStatus() {
  PM_regs regs;
  if (g_version < 0x300 || !DisplayCall(0x04, 0, 0, &regs)) return -1;
  return (regs.cx & 0xFFFF) != 0 ? 1 : 0;
}

bool VBE_enableStereoMode() { return g_version >= 0x300 && DisplayCall(0x05); }
bool VBE_disableStereoMode() { return g_version >= 0x300 && DisplayCall(0x06); }

bool VBE_setStereoDisplayStart(uint32_t leftAddr, uint32_t rightAddr, bool waitVRT) {
  return g_version >= 0x300 && DisplayCall(waitVRT ? 0x83 : 0x03, leftAddr, rightAddr);
}

int32_t VBE_getClosestClock(int mode, uint32_t pixelClock) {
  if (g_version < 0x300) return -1;
  PM_regs regs;
  regs.ax = 0x4F0B;
  regs.bx = 0;
  regs.cx = pixelClock;
  regs.dx = uint32_t(mode);
  WD_int386(0x10, &regs, &regs);
  // Keeps all 32 bits of CX, because a clock in Hz does not fit in 16.
  return (regs.ax & 0xFFFF) == 0x004F ? int32_t(regs.cx) : -1;
}

bool VBE_setDACWidth(int width) {
  PM_regs regs;
  regs.ax = 0x4F08;
  // The width goes in the high byte of BX: 8 bits per channel is sent as 0x0800.
  regs.bx = (uint32_t(width) & 0xFF) << 8;
  return Call(&regs);
}

int VBE_getDACWidth() {
  PM_regs regs;
  regs.ax = 0x4F08;
  regs.bx = 1;
  return Call(&regs) ? int((regs.bx >> 8) & 0xFF) : -1;
}

bool VBE_setPalette(int start, int num, const uint8_t* palette, bool waitVRT) {
  // The sign is tested before the cast, which would turn a negative count into a huge one. At 4
  // bytes an entry, 256 entries just fit.
  if (num < 0 || size_t(num) * 4 > kBufferSize) return false;
  // A local copy is needed because CallWithBuffer writes the block back and the caller's palette
  // is const.
  uint8_t b[kBufferSize];
  std::memcpy(b, palette, size_t(num) * 4);
  PM_regs regs;
  regs.ax = 0x4F09;
  regs.bx = waitVRT ? 0x80 : 0x00;
  regs.cx = uint32_t(num);
  regs.dx = uint32_t(start);
  CallWithBuffer(&regs, b, uint32_t(num) * 4);
  return (regs.ax & 0xFFFF) == 0x004F;
}

// Rounds a page up to 64 KB steps, except that 4-bit modes may use 8, 16 or 32 KB. At 80 bytes by
// 350 lines, 28000 becomes 28672 and then 32768. An 8-bit page of 640 by 480, 307200 bytes,
// becomes 327680.
uint32_t VBE_getPageSize(const VBE_modeInfo* mi) {
  uint32_t size = uint32_t(mi->BytesPerScanLine) * mi->YResolution;
  if (mi->BitsPerPixel == 4) {
    size = (size + 0x1FFF) & ~0x1FFFu;
    if (size == 0x2000) return size;
    if (size <= 0x4000) return 0x4000;
    if (size <= 0x8000) return 0x8000;
  }
  return (size + 0xFFFF) & ~0xFFFFu;
}

void* VBE_getBankedPointer(const VBE_modeInfo* mi) {
  if (mi->WinASegment == 0) return nullptr;
  // Maps the 64 KB window: segment 0xA000 starts at 0xA0000.
  return PM_mapPhysicalAddr(uint32_t(mi->WinASegment) * 16, 0xFFFF);
}

void* VBE_getLinearPointer(const VBE_modeInfo* mi) {
  int slot;
  switch (mi->BitsPerPixel) {
    case 8: slot = 0; break;
    case 15: slot = 1; break;
    case 16: slot = 2; break;
    case 24: slot = 3; break;
    case 32: slot = 4; break;
    default: return nullptr;
  }
  // Needs a successful detection for the memory size. A filled slot is returned as it is; a failed
  // mapping is tried again on the next call.
  if (!g_linear[slot] && g_totalMemoryKB > 0) g_linear[slot] = PM_mapPhysicalAddr(mi->PhysBasePtr, g_totalMemoryKB * 1024 - 1);
  return g_linear[slot];
}

const uint8_t* VBE_getSetBankFunc32() { return g_version >= 0x200 ? PMRoutine(0) : nullptr; }
const uint8_t* VBE_getSetDisplayStartFunc32() { return g_version >= 0x200 ? PMRoutine(1) : nullptr; }
const uint8_t* VBE_getSetPaletteFunc32() { return g_version >= 0x200 ? PMRoutine(2) : nullptr; }

// Pointers from the three getters must not be used after this. GFX_setBank and VBE_setDisplayStart
// then take their fallbacks until a getter loads the table again.
void VBE_freePMInterface() {
  g_pmTable.clear();
  g_pmTried = false;
}

bool VBE_installPMBankCode(int* codeSize, const uint8_t** code, int bankShift) {
  if (g_version < 0x200 || g_memSelector != 0) return false;
  const uint8_t* routine = VBE_getSetBankFunc32();
  if (!routine) return false;
  const uint8_t* end = g_pmTable.data() + g_pmTable.size();
  size_t length = 0;
  if (g_pmTable.size() >= 16 && GFX_getLE32(&g_pmTable[8]) == 0xFBADFBAD) {
    // The stored length counts the routine's last byte, which is left out: 33 gives 32. Without
    // the marker, the scan stops before the first 0xC3.
    length = GFX_getLE32(&g_pmTable[12]) - 1;
  } else {
    while (routine + length < end && routine[length] != 0xC3) ++length;
  }
  if (routine + length > end) return false;  // a length beyond the table copy
  // The shift is built into the code, so a different bankShift needs a new stub.
  const uint8_t head[] = {0x53, 0x51, 0x8B, 0xD0, 0x33, 0xDB, 0xB1, uint8_t(bankShift), 0xD2, 0xE2};
  g_bankStub.assign(head, head + sizeof head);
  g_bankStub.insert(g_bankStub.end(), routine, routine + length);
  g_bankStub.push_back(0x59);
  g_bankStub.push_back(0x5B);
  *codeSize = int(g_bankStub.size());
  *code = g_bankStub.data();
  return true;
}

void GFX_setBank(int bank) {
  GFX_bank = bank;
  const uint32_t shifted = uint32_t(bank) << GFX_bankShift;
  // Uses the table if it is already loaded but never loads it from here.
  const uint8_t* routine = g_pmTable.empty() ? nullptr : VBE_getSetBankFunc32();
  for (int window = 0; window < (GFX_dualBanks ? 2 : 1); ++window) {
    PM_regs regs;
    regs.bx = uint32_t(window);
    regs.dx = shifted;
    if (RunPMRoutine(routine, &regs)) continue;
    if (GFX_dualBanks) {
      PM_setBankAB(int(shifted));
      // PM_setBankAB handles both windows in one call, so the loop must not go on to the second.
      return;
    }
    PM_setBankA(int(shifted));
  }
}

void VBE_setDisplayStart(uint32_t offset, int bitsPerPixel, int bytesPerLine, bool waitVRT) {
  const uint8_t* routine = g_pmTable.empty() ? nullptr : VBE_getSetDisplayStartFunc32();
  if (routine) {
    // The routine takes the start in units of 4 bytes, except in 4-bit modes. Offset 307200 gives
    // 76800, or 0x12C00, sent as CX 0x2C00 and DX 1.
    const uint32_t value = bitsPerPixel == 4 ? offset : offset / 4;
    PM_regs regs;
    regs.bx = waitVRT ? 0x80 : 0;
    regs.cx = value & 0xFFFF;
    regs.dx = value >> 16;
    if (RunPMRoutine(routine, &regs)) return;
  }
  // Guards the division below.
  if (bytesPerLine <= 0) return;
  const int y = int(offset / uint32_t(bytesPerLine));
  const int rest = int(offset % uint32_t(bytesPerLine));
  int x;
  switch (bitsPerPixel) {
    // In planar modes one byte covers 8 pixels.
    case 4: x = rest * 8; break;
    case 8: x = rest; break;
    case 24: x = rest / 3; break;
    case 32: x = rest / 4; break;
    default: x = rest / 2; break;
  }
  if (g_version >= 0x200) {
    PM_setCRTStart(x, y, waitVRT ? 0x80 : 0);
    return;
  }
  // Below version 2.0 the wait request is dropped.
  PM_setCRTStart(x, y, 0);
}

void VBE_setPalettePM(const uint8_t* entries, int num, int index, int maxProg, bool waitVRT) {
  // Serves as a test that the table offers a palette routine; the entries themselves are set by
  // VBE_setPalette.
  const uint8_t* routine = VBE_getSetPaletteFunc32();
  if (!routine || num <= 0) return;
  // When waiting, at most maxProg entries go out per call: 256 entries with a limit of 100 go as
  // 100, 100 and 56. A failed part ends the loop, and the parts before it stay set.
  const int chunk = waitVRT && maxProg > 0 ? maxProg : num;
  for (int done = 0; done < num; done += chunk) {
    const int n = num - done < chunk ? num - done : chunk;
    // The entries go through the transfer buffer, the memory the routine reads here.
    if (!VBE_setPalette(index + done, n, entries + size_t(done) * 4, waitVRT)) return;
  }
}

void VBE_resetForTests() {
  g_version = 0;
  g_totalMemoryKB = 0;
  g_pmTable.clear();
  g_pmTried = false;
  g_memSelector = 0;
  g_bankStub.clear();
  for (void*& p : g_linear) p = nullptr;
  g_buffer = {};
  GFX_bank = GFX_bankShift = 0;
  GFX_dualBanks = false;
}
