/*
 * Simulates a PC with a VGA and a VESA BIOS in ordinary memory. Int86 hands interrupt 0x10 to
 * VBECall for functions 0x4Fxx and to StandardCall for the rest; both work on a copy of the
 * caller's registers and on the machine's state. The banked window is a copy of one part of video
 * memory, kept in step by FlushWindow and LoadWindow. Reset sizes video memory and writes the BIOS
 * data that the calls report. AddMachineEntries publishes plain functions that forward to the
 * single Machine().
 */
#include "platform/pcvideo/pc_machine.h"

#include <algorithm>
#include <cstring>

#include "platform/pcvideo/winrerado_screen.h"

namespace pcvideo {

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// The protected-mode routines of the table: load AX with the function, issue the BIOS call, return.
const uint8_t kSetWindowCode[] = {0x66, 0xB8, 0x05, 0x4F, 0xCD, 0x10, 0xC3};
const uint8_t kDisplayStartCode[] = {0x66, 0xB8, 0x07, 0x4F, 0xCD, 0x10, 0xC3};
const uint8_t kPaletteCode[] = {0x66, 0xB8, 0x09, 0x4F, 0xCD, 0x10, 0xC3};
// Offsets of the BIOS's own data within its segment.
constexpr uint32_t kStringsOffset = 0x0000;
// The four strings take 0x100 bytes each, 0x0000 to 0x03FF, so the list starts right behind them.
// Up to the table at 0x0800 there is room for 511 mode numbers and the terminator.
constexpr uint32_t kModeListOffset = 0x0400;
constexpr uint32_t kTableOffset = 0x0800;

}  // namespace

PCMachine& Machine() {
  static PCMachine machine;
  return machine;
}

void PCMachine::Reset(const VBEConfig& config) {
  config_ = config;
  WDScreen().Reset();
  std::fill(conventional_.begin(), conventional_.end(), 0);
  // May reallocate, so pointers into video memory handed out earlier by VFInit or MapPhysicalAddr
  // must not be used after a reset.
  vram_.assign(size_t(config.totalMemory64K) * 65536, 0);
  mode = 3;
  bank[0] = bank[1] = 0;
  displayX = displayY = displayWaits = 0;
  dacWidth = 6;
  palette.fill(0);
  bytesPerLine = 0;
  crtcBlock.clear();
  failNextCall = realSegFailures = callCount = 0;
  realModeCalls.clear();
  safeMode = 1;
  int10Log.clear();
  vfInits.clear();
  vfExits = 0;
  vfInitFails = false;
  nextRealSeg_ = 0x2000;
  selectors_.clear();
  // Has to be the first selector created after the clear, because MachineBIOSSelector returns the
  // fixed value 8. Offset 0x49 through it reaches 0x449, the video mode byte.
  CreateSelector(0x400, 0xFF);  // selector 8: the BIOS data area
  windowBank_ = 0;
  displayStart_ = 0;
  conventional_[0x449] = 3;  // BIOS data: current video mode
  conventional_[0x410] = 0x20;  // equipment list: 80 x 25 colour
  vga.Reset();
  SetStandardMode(3);
  vga.trace.clear();
  displayCode = 8;
  textRows = 25;
  rowsWith8x8Font = 50;
  cursorLines = 0x0607;
  graphicsFont = 0;
  biosCalls.clear();
  // Renews the shadow along with the window; a shadow left from before the reset would make the
  // next FlushWindow take unwritten bytes for writes.
  LoadWindow();
  WriteBIOSBlocks();
}

// Lays out what functions 0x00 and 0x0A point to. The protected-mode table starts with four offset
// words, then the routines at 16, 23 and 30 and the port list at 37. It ends at 45 without the
// memory entry and at 51 with it.
void PCMachine::WriteBIOSBlocks() {
  uint8_t* base = conventional_.data() + uint32_t(kBIOSDataSegment) * 16;
  uint32_t at = kStringsOffset;
  for (const std::string* s : {&config_.oemString, &config_.vendorName, &config_.productName, &config_.productRevision}) {
    // Each string has a slot of 0x100 bytes, so it may have at most 255 characters besides its
    // terminator.
    std::memcpy(base + at, s->c_str(), s->size() + 1);
    at += 0x100;
  }
  uint8_t* list = base + kModeListOffset;
  for (const VBEModeConfig& m : config_.modes) {
    Put16(list, m.number);
    list += 2;
  }
  Put16(list, 0xFFFF);

  uint8_t* table = base + kTableOffset;
  uint32_t at2 = 16;
  const uint32_t setWindow = at2;
  std::memcpy(table + at2, kSetWindowCode, sizeof kSetWindowCode);
  at2 += sizeof kSetWindowCode;
  const uint32_t displayStart = at2;
  std::memcpy(table + at2, kDisplayStartCode, sizeof kDisplayStartCode);
  at2 += sizeof kDisplayStartCode;
  const uint32_t paletteAt = at2;
  std::memcpy(table + at2, kPaletteCode, sizeof kPaletteCode);
  at2 += sizeof kPaletteCode;
  const uint32_t ports = at2;
  Put16(table + at2, 0x3DE);
  Put16(table + at2 + 2, 0x3DF);
  Put16(table + at2 + 4, 0xFFFF);
  at2 += 6;
  if (config_.tableMemoryArea) {
    Put32(table + at2, 0xE8000000);
    Put16(table + at2 + 4, 4);
    at2 += 6;
  }
  // Ends the memory list, which is separate from the port list ended above; without a memory entry
  // this word alone is the empty list.
  Put16(table + at2, 0xFFFF);
  at2 += 2;
  Put16(table, setWindow);
  Put16(table + 2, displayStart);
  Put16(table + 4, paletteAt);
  Put16(table + 6, ports);
  tableOffset_ = kTableOffset;
  tableSize_ = at2;
}

// The mask drops the flag bits callers add to a mode number: 0xC101 finds mode 0x101. The pointer
// leads into config_, so it is good only until the next Reset.
const VBEModeConfig* PCMachine::FindMode(int number) const {
  for (const VBEModeConfig& m : config_.modes)
    if (m.number == (number & 0x1FF)) return &m;
  return nullptr;
}

// Writes back the bytes written through the window since it was loaded; bytes changed in video
// memory directly (tests fill it that way) are kept.
void PCMachine::FlushWindow() {
  const size_t at = size_t(windowBank_) * config_.windowGranularityKB * 1024;
  // A bank that starts past the end of video memory has nothing behind it, so writes made through
  // it are dropped.
  if (at >= vram_.size()) return;
  const size_t n = std::min<size_t>(kWindowSize, vram_.size() - at);
  const uint8_t* window = conventional_.data() + kBankedWindow;
  for (size_t i = 0; i < n; ++i) {
    // A byte counts as written only when it differs from the shadow; updating the shadow with it
    // keeps a second flush from writing it again.
    if (window[i] != windowShadow_[i]) {
      vram_[at + i] = window[i];
      windowShadow_[i] = window[i];
    }
  }
}

// Overwrites the window, so pending writes have to be flushed first or they are lost. Whatever
// lies past the end of video memory reads as zero.
void PCMachine::LoadWindow() {
  const size_t at = size_t(windowBank_) * config_.windowGranularityKB * 1024;
  uint8_t* window = conventional_.data() + kBankedWindow;
  std::memset(window, 0, kWindowSize);
  if (at < vram_.size()) std::memcpy(window, vram_.data() + at, std::min<size_t>(kWindowSize, vram_.size() - at));
  std::memcpy(windowShadow_.data(), window, kWindowSize);
}

// The flush lets the caller see bytes written through the window. Changes made through the
// returned reference show in the window only after the next LoadWindow.
std::vector<uint8_t>& PCMachine::VideoMemory() {
  FlushWindow();
  return vram_;
}

// Records the bank for each window number, but the last call decides what is visible: after bank 2
// for window 0 and bank 5 for window 1, bank[0] is still 2 while the memory shows bank 5. The
// flush has to precede the change of windowBank_, or the old bank's bytes would land in the new
// one.
void PCMachine::SetBank(int window, int newBank) {
  if (window < 0 || window > 1) return;
  bank[window] = newBank;
  // One window serves both reading and writing here: moving it writes the old bank back.
  FlushWindow();
  windowBank_ = uint32_t(newBank);
  LoadWindow();
}

void PCMachine::SetCRTStart(int x, int y, int wait) {
  displayX = x;
  displayY = y;
  if (wait) ++displayWaits;
}

// The virtual linear buffer shows the whole video memory at one address; the bank switching
// behind it is the service's own business.
void* PCMachine::VFInit(uint32_t windowBase, int bankSize, int stubLength, void* stub) {
  // Logged before the checks, so refused calls are recorded too.
  vfInits.push_back({windowBase, bankSize, stubLength});
  if (vfInitFails || !config_.virtualBuffer || !stub || stubLength <= 0) return nullptr;
  FlushWindow();
  return vram_.data();
}

// Hands out conventional memory upwards in whole 16-byte paragraphs: 100 bytes take 7, so a block
// at segment 0x2000 is followed by one at 0x2007. The selector covers the first megabyte from
// address 0, which is why the offset is the full linear address. On failure the outputs are left
// untouched.
void* PCMachine::AllocRealSeg(uint32_t size, uint32_t* sel, uint32_t* off, uint32_t* realSeg, uint32_t* realOff) {
  if (realSegFailures > 0) {
    --realSegFailures;
    return nullptr;
  }
  const uint32_t paragraphs = (size + 15) / 16;
  if (size == 0 || nextRealSeg_ + paragraphs > kBankedWindow / 16) return nullptr;
  const uint32_t seg = nextRealSeg_;
  nextRealSeg_ += paragraphs;
  *sel = CreateSelector(0, 0xFFFFF);
  *off = seg * 16;
  *realSeg = seg;
  *realOff = 0;
  return conventional_.data() + seg * 16;
}

// Blocks are not reused; only Reset rewinds nextRealSeg_.
void PCMachine::FreeRealSeg(uint32_t, uint32_t) {}

// The limit is the last offset, not a size, so a single byte has limit 0. The 64-bit sums keep a
// large base from wrapping past the checks. A linearBase of 0 means there is no linear frame
// buffer.
void* PCMachine::MapPhysicalAddr(uint32_t base, uint32_t limit) {
  if (uint64_t(base) + limit < kConventionalSize) return conventional_.data() + base;
  if (config_.linearBase && base >= config_.linearBase && uint64_t(base - config_.linearBase) + limit < vram_.size())
    return vram_.data() + (base - config_.linearBase);
  return nullptr;
}

// Selectors are multiples of 8 starting at 8, so 0 is never handed out and SelectorAddress can
// refuse it.
uint32_t PCMachine::CreateSelector(uint32_t base, uint32_t limit) {
  selectors_.push_back({base, limit});
  return uint32_t(selectors_.size()) * 8;
}

// Null for an unknown selector, an access past the limit or an unmapped address; size must be at
// least 1. With limit 0xFF, a word at offset 0xFF has its second byte at 0x100 and is refused. The
// division ignores the low three bits of the selector.
uint8_t* PCMachine::SelectorAddress(uint32_t sel, uint32_t off, uint32_t size) {
  const size_t index = sel / 8;
  if (index == 0 || index > selectors_.size()) return nullptr;
  const auto [base, limit] = selectors_[index - 1];
  if (uint64_t(off) + size - 1 > limit) return nullptr;
  return static_cast<uint8_t*>(MapPhysicalAddr(base + off, size - 1));
}

// Works on copies, so in and out may be the same object. Interrupts other than 0x10 give the
// registers back unchanged.
int PCMachine::Int86(int intno, PMRegisters* in, PMRegisters* out, PMSegments* sregs) {
  PMRegisters r = *in;
  PMSegments s = sregs ? *sregs : PMSegments{};
  if (intno == 0x10) {
    int10Log.push_back(r);
    if ((r.ax & 0xFF00) == 0x4F00) {
      ++callCount;
      // Each forced failure uses up one count and skips VBECall, so the machine's state stays as
      // it was, though the call is still logged and counted.
      const bool ok = failNextCall > 0 ? (--failNextCall, false) : VBECall(r, s);
      if (!ok) r.ax = 0x014F;
    } else {
      biosCalls.push_back({r.ax & 0xFFFF, r.bx & 0xFFFF, r.cx & 0xFFFF, r.dx & 0xFFFF});
      StandardCall(r);
    }
  }
  *out = r;
  if (sregs) *sregs = s;
  return int(r.ax);
}

void PCMachine::StandardCall(PMRegisters& r) {
  const uint32_t ah = (r.ax >> 8) & 0xFF, al = r.ax & 0xFF;
  switch (ah) {
    case 0x00: {
      // Bit 7 of AL asks to keep the display memory: 0x93 sets mode 0x13 without clearing.
      const int number = int(al & 0x7F);
      const bool keep = (al & 0x80) != 0;
      SetStandardMode(number);
      if (!keep) {
        for (std::vector<uint8_t>& p : vga.planes) std::fill(p.begin(), p.end(), 0);
        std::memset(conventional_.data() + kBankedWindow, 0, kWindowSize);
      }
      if (number == 3) textRows = 25;
      break;
    }
    case 0x01: cursorLines = uint16_t(r.cx); break;
    case 0x0F:  // columns, mode, page 0
      // AH gets the columns and AL the mode: mode 3 gives 0x5003, mode 0x13 gives 0x2813.
      r.ax = (uint32_t(mode == 0x0D || mode == 0x13 ? 40 : 80) << 8) | uint32_t(mode & 0xFF);
      r.bx &= 0xFF;
      break;
    case 0x11:
      if (al == 0x12) textRows = rowsWith8x8Font;
      else if (al == 0x24) graphicsFont = int(r.bx & 0xFF);
      else if (al == 0x30) {
        // CX is the character height and DL the last row: 25 rows give 16 and 24, 50 rows give 8
        // and 49.
        r.cx = textRows == 25 ? 16 : 8;
        r.dx = (r.dx & 0xFF00) | uint32_t(textRows - 1);
      }
      break;
    case 0x1A:
      // A negative displayCode plays a BIOS without this function: AL does not become 0x1A, which
      // is how callers tell.
      if (al == 0 && displayCode >= 0) {
        r.ax = (r.ax & 0xFF00) | 0x1A;
        r.bx = uint32_t(displayCode);
      }
      break;
    default: break;
  }
}

// The registers the BIOS programs for a standard mode (those the drivers and tests read).
void PCMachine::SetStandardMode(int number) {
  mode = number;
  conventional_[0x449] = uint8_t(number);
  VGAHardware& v = vga;
  v.crtc[0x11] &= 0x7F;
  v.seq[2] = 0x0F;
  // Has to come before the mode branches: the planar one does not set gc[5] and relies on this
  // zero for write mode 0.
  v.gc.fill(0);
  v.gc[7] = 0x0F;
  v.gc[8] = 0xFF;
  v.crtc[0x0C] = v.crtc[0x0D] = 0;
  const bool planar = number == 0x0D || number == 0x0E || number == 0x10 || number == 0x12;
  if (number == 0x13) {
    v.misc = 0x63;
    v.seq[4] = 0x0E;  // chain-4
    v.gc[5] = 0x40;
    v.gc[6] = 0x05;
    v.crtc[0x09] = 0x41;
    v.crtc[0x13] = 0x28;
    v.crtc[0x14] = 0x40;
    v.crtc[0x17] = 0xA3;
    for (int i = 0; i < 16; ++i) v.attr[size_t(i)] = uint8_t(i);
  } else if (planar) {
    v.misc = number == 0x12 ? 0xE3 : number == 0x10 ? 0xA3 : 0x63;
    v.seq[4] = 0x06;
    v.gc[6] = 0x05;
    // Bit 7 shows each line twice, which the 200-line modes 0x0D and 0x0E need; 0x10 and 0x12 have
    // 350 and 480 lines of their own.
    v.crtc[0x09] = number == 0x10 || number == 0x12 ? 0x40 : 0xC0;
    // Counts words per line in each plane: 0x14 is 40 bytes or 320 pixels, 0x28 is 80 bytes or 640
    // pixels.
    v.crtc[0x13] = number == 0x0D ? 0x14 : 0x28;
    v.crtc[0x14] = 0x00;
    v.crtc[0x17] = 0xE3;
    // The BIOS's 16-colour attribute palette (pixel 6 shows brown, 8-15 the bright colours).
    const uint8_t attributes[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    std::copy(attributes, attributes + 16, v.attr.begin());
  } else {
    // Every number not handled above gets these text-mode registers.
    v.misc = 0x67;
    v.seq[4] = 0x02;
    v.gc[5] = 0x10;
    v.gc[6] = 0x0E;
    v.crtc[0x09] = 0x4F;
    v.crtc[0x13] = 0x28;
    v.crtc[0x14] = 0x1F;
    v.crtc[0x17] = 0xA3;
  }
  v.crtc[0x11] = number == 3 ? 0x8E : 0x8C;  // write protection on, as the BIOS leaves it
  v.attr[0x10] = planar ? 0x01 : number == 0x13 ? 0x41 : 0x0C;
}

uint8_t PCMachine::In(uint16_t port) { return vga.In(port); }
void PCMachine::Out(uint16_t port, uint8_t value) { vga.Out(port, value); }

// The window goes through the planar logic in the standard graphics modes that do not chain
// the planes; elsewhere (chain-4, text, VBE modes) it is plain memory.
bool PCMachine::ReadMemory(const uint8_t* address, uint8_t* value) {
  const uint8_t* window = conventional_.data() + kBankedWindow;
  // Returning false makes VideoRead8 read the byte at the address itself.
  if (address < window || address >= window + kWindowSize || mode >= 0x100 || vga.Chained() || mode == 3) return false;
  *value = vga.Read(uint32_t(address - window));
  return true;
}

bool PCMachine::WriteMemory(uint8_t* address, uint8_t value) {
  uint8_t* window = conventional_.data() + kBankedWindow;
  // In VBE modes the refused write lands in the window as plain memory, where FlushWindow later
  // finds it by comparing with the shadow.
  if (address < window || address >= window + kWindowSize || mode >= 0x100 || vga.Chained() || mode == 3) return false;
  vga.Write(uint32_t(address - window), value);
  return true;
}

// Answers a VBE function in r and s; false makes Int86 report 0x014F. Version 0 stands for a BIOS
// without VBE, so every function fails.
bool PCMachine::VBECall(PMRegisters& r, PMSegments& s) {
  if (config_.version == 0) return false;
  const uint32_t function = r.ax & 0xFF;
  const uint32_t bl = r.bx & 0xFF;
  // The real-mode address es:di: es 0x2000 and di 0x10 give 0x20010. The modulo leaves room for
  // the 256-byte blocks of functions 0x00 and 0x01 before the end of memory.
  uint8_t* buffer = conventional_.data() + ((uint32_t(s.es) * 16 + (r.di & 0xFFFF)) % (kConventionalSize - 512));
  const bool v3 = config_.version >= 0x300;
  switch (function) {
    case 0x00: {
      std::memset(buffer, 0, 256);
      std::memcpy(buffer, "VESA", 4);
      Put16(buffer + 4, config_.version);
      Put16(buffer + 6, kStringsOffset);
      Put16(buffer + 8, kBIOSDataSegment);
      Put16(buffer + 14, kModeListOffset);
      Put16(buffer + 16, kBIOSDataSegment);
      Put16(buffer + 18, config_.totalMemory64K);
      if (config_.version >= 0x200) {
        for (int i = 0; i < 3; ++i) {
          // Follows the 0x100 spacing of WriteBIOSBlocks: for i = 1 the far pointer at byte 26
          // gets offset 0x0200, the product name.
          Put16(buffer + 22 + 4 * i, kStringsOffset + 0x100 * uint32_t(i + 1));
          Put16(buffer + 24 + 4 * i, kBIOSDataSegment);
        }
      }
      break;
    }
    case 0x01: {
      const VBEModeConfig* m = FindMode(int(r.cx));
      // A mode that does not answer here is still in the mode list and can still be set by
      // function 0x02.
      if (!m || !m->answers) return false;
      std::memset(buffer, 0, 256);
      Put16(buffer + 0, m->attributes);
      buffer[2] = config_.windowAAttributes;
      Put16(buffer + 4, config_.windowGranularityKB);
      Put16(buffer + 6, config_.windowSizeKB);
      Put16(buffer + 8, 0xA000);
      Put16(buffer + 16, m->bytesPerLine);
      Put16(buffer + 18, m->width);
      Put16(buffer + 20, m->height);
      buffer[24] = 1;
      buffer[25] = m->bitsPerPixel;
      buffer[27] = m->memoryModel;
      buffer[29] = m->imagePages;
      const uint8_t channels[8] = {m->redSize, m->redPos, m->greenSize, m->greenPos,
                                   m->blueSize, m->bluePos, m->rsvdSize, m->rsvdPos};
      std::memcpy(buffer + 31, channels, 8);
      // Lets the BIOS report another address than the one MapPhysicalAddr serves, which goes by
      // linearBase alone.
      const uint32_t base = config_.reportedLinearBase ? config_.reportedLinearBase : config_.linearBase;
      Put32(buffer + 40, (m->attributes & 0x80) ? base : 0);
      if (v3) {
        Put16(buffer + 50, m->bytesPerLine);
        buffer[52] = m->imagePages;
        buffer[53] = m->imagePages;
        std::memcpy(buffer + 54, channels, 8);
        Put32(buffer + 62, m->maxPixelClock);
      }
      break;
    }
    case 0x02: {
      // The refusals come before any change, so a failed mode set leaves the current mode and
      // memory alone.
      if ((r.bx & 0x800) && !v3) return false;
      const VBEModeConfig* m = FindMode(int(r.bx));
      if (!m) return false;
      if (r.bx & 0x800) crtcBlock.assign(buffer, buffer + 19);
      mode = int(r.bx & 0x1FF);
      bytesPerLine = m->bytesPerLine;
      bank[0] = bank[1] = 0;
      // Order matters: pending writes go to the old bank before windowBank_ changes, then memory
      // is cleared unless bit 15 asks to keep it, and only then is the window loaded from the
      // result.
      FlushWindow();
      windowBank_ = 0;
      displayX = displayY = 0;
      if (!(r.bx & 0x8000)) std::fill(vram_.begin(), vram_.end(), 0);
      LoadWindow();
      break;
    }
    case 0x03:
      // The flag bits were masked off when the mode was set, so a set with 0xC101 reads back as
      // 0x101.
      r.bx = uint32_t(mode);
      break;
    case 0x05: {
      const uint32_t bh = (r.bx >> 8) & 0xFF;
      if (bl > 1) return false;
      if (bh == 0)
        SetBank(int(bl), int(r.dx & 0xFFFF));
      else if (bh == 1)
        r.dx = uint32_t(bank[bl]);
      else
        return false;
      break;
    }
    case 0x06: {
      const VBEModeConfig* m = FindMode(mode);
      // Rounds up to whole bytes: 15 bits take 2, 24 take 3, and 4 take 1. With no VBE mode set it
      // is 1.
      const int bytesPerPixel = m ? std::max(1, (m->bitsPerPixel + 7) / 8) : 1;
      if (bl == 0) bytesPerLine = uint16_t((r.cx & 0xFFFF) * uint32_t(bytesPerPixel));
      else if (bl == 2) bytesPerLine = uint16_t(r.cx & 0xFFFF);
      else if (bl != 1 && bl != 3) return false;
      // Subfunction 3 reports the longest line at which the mode's height still fits, without
      // setting it: 4 MB over 768 lines gives 5461 bytes.
      const uint32_t bytes = bl == 3 ? uint32_t(std::min<size_t>(vram_.size() / (m ? m->height : 1), 0xFFFF))
                                     : bytesPerLine;
      r.bx = bytes;
      r.cx = bytes / uint32_t(bytesPerPixel);
      // Lines that fit at this length: 4 MB at 2048 bytes gives 2048. A zero length reports 0
      // instead of dividing by it.
      r.dx = bytes ? uint32_t(std::min<size_t>(vram_.size() / bytes, 0xFFFF)) : 0;
      break;
    }
    case 0x07:
      switch (bl) {
        case 0x00:
        case 0x80:
          SetCRTStart(int(r.cx & 0xFFFF), int(r.dx & 0xFFFF), bl & 0x80);
          break;
        case 0x01:
          r.cx = uint32_t(displayX);
          r.dx = uint32_t(displayY);
          break;
        case 0x02:
        case 0x82:
        case 0x03:
        case 0x83:
        case 0x05:
        case 0x06:
          if (!v3) return false;
          if (bl == 0x02 || bl == 0x82) displayStart_ = r.cx;
          // Bit 7 asks to wait for the retrace; there is no timing here, so the wait is only
          // counted.
          if (bl & 0x80) ++displayWaits;
          break;
        case 0x04:
          if (!v3) return false;
          // Nothing is really scheduled, so a caller polling for its display start is told at once
          // that it has happened.
          r.cx = 1;
          break;
        default:
          return false;
      }
      break;
    case 0x08:
      // Asking for 8 bits without dac8 still succeeds but gives 6, so callers have to read the
      // width back from BH.
      if (bl == 0) dacWidth = int((r.bx >> 8) & 0xFF) >= 8 && config_.dac8 ? 8 : 6;
      else if (bl != 1) return false;
      r.bx = uint32_t(dacWidth) << 8;
      break;
    case 0x09: {
      if (bl != 0 && bl != 0x80) return false;
      const uint32_t start = r.dx & 0xFFFF, count = r.cx & 0xFFFF;
      // Start 16 with count 16 fills bytes 64 to 127 of the palette, four per entry; a range may
      // end exactly at entry 256.
      if (start + count > 256) return false;
      std::memcpy(palette.data() + start * 4, buffer, count * 4);
      if (bl & 0x80) ++displayWaits;
      break;
    }
    case 0x0A:
      if (config_.version < 0x200 || !config_.protectedModeTable || bl != 0) return false;
      // The segment comes back in es, so the caller needs _PM_int86x: MachineInt86 passes no
      // segment registers and loses it.
      s.es = kBIOSDataSegment;
      r.di = tableOffset_;
      r.cx = tableSize_;
      break;
    case 0x0B:
      if (!v3 || bl != 0) return false;
      // The division drops the remainder, so 65123456 Hz becomes 65120000 and the result is never
      // above the request.
      r.cx = r.cx / 10000 * 10000;  // the closest clock the model's synthesiser makes
      break;
    default:
      return false;
  }
  r.ax = 0x004F;
  return true;
}

namespace {

// The module table holds plain function addresses without an object, so these wrappers supply the
// single Machine().
int MachineInt86(int intno, PMRegisters* in, PMRegisters* out) { return Machine().Int86(intno, in, out, nullptr); }
int MachineInt86x(int intno, PMRegisters* in, PMRegisters* out, PMSegments* s) {
  return Machine().Int86(intno, in, out, s);
}
void* MachineAllocRealSeg(uint32_t size, uint32_t* sel, uint32_t* off, uint32_t* realSeg, uint32_t* realOff) {
  return Machine().AllocRealSeg(size, sel, off, realSeg, realOff);
}
void MachineFreeRealSeg(uint32_t sel, uint32_t off) { Machine().FreeRealSeg(sel, off); }
void* MachineMapPhysical(uint32_t base, uint32_t limit) { return Machine().MapPhysicalAddr(base, limit); }
uint32_t MachineCreateSelector(uint32_t base, uint32_t limit) { return Machine().CreateSelector(base, limit); }
void MachineFreeSelector(uint32_t) {}
// An address that SelectorAddress refuses reads as 0 here and in MachineGetWord, and
// MachineSetByte drops the write.
uint8_t MachineGetByte(uint32_t sel, uint32_t off) {
  uint8_t* p = Machine().SelectorAddress(sel, off, 1);
  return p ? *p : 0;
}
uint16_t MachineGetWord(uint32_t sel, uint32_t off) {
  uint8_t* p = Machine().SelectorAddress(sel, off, 2);
  return p ? uint16_t(p[0] | p[1] << 8) : 0;
}
void MachineSetByte(uint32_t sel, uint32_t off, uint8_t v) {
  if (uint8_t* p = Machine().SelectorAddress(sel, off, 1)) *p = v;
}
uint32_t MachineBIOSSelector() { return 8; }
void MachineSetBankA(int bank) { Machine().SetBank(0, bank); }
void MachineSetBankAB(int bank) {
  Machine().SetBank(0, bank);
  Machine().SetBank(1, bank);
}
void MachineSetCRTStart(int x, int y, int wait) { Machine().SetCRTStart(x, y, wait); }
int MachineIsSafeMode() { return Machine().safeMode; }
int MachineVFAvailable() { return Machine().Config().virtualBuffer ? 1 : 0; }
void* MachineVFInit(uint32_t windowBase, int bankSize, int stubLength, void* stub) {
  return Machine().VFInit(windowBase, bankSize, stubLength, stub);
}
void MachineVFExit() { ++Machine().vfExits; }
// Runs no code: the call is recorded with AX as passed in, zeros standing for null registers, and
// then reported as a VBE success.
void MachineCallRealMode(uint32_t seg, uint32_t off, PMRegisters* regs, PMSegments* sregs) {
  Machine().realModeCalls.push_back(
      {seg, off, regs ? regs->ax : 0, uint16_t(sregs ? sregs->es : 0), uint16_t(sregs ? sregs->ds : 0)});
  if (regs) regs->ax = 0x004F;
}

// The cast drops the function's type, so whoever looks an entry up must cast it back to the exact
// signature before calling.
template <class F>
void Add(WinReradoModule& m, const char* name, F f) {
  m.entries[name] = reinterpret_cast<void*>(f);
}

}  // namespace

void AddMachineEntries(WinReradoModule& m) {
  Add(m, "_PM_int86", &MachineInt86);
  Add(m, "_WD_int386", &MachineInt86);
  Add(m, "_PM_int86x", &MachineInt86x);
  Add(m, "_PM_allocRealSeg", &MachineAllocRealSeg);
  Add(m, "_PM_freeRealSeg", &MachineFreeRealSeg);
  Add(m, "_PM_mapPhysicalAddr", &MachineMapPhysical);
  Add(m, "_PM_createSelector", &MachineCreateSelector);
  Add(m, "_PM_freeSelector", &MachineFreeSelector);
  Add(m, "_PM_getByte", &MachineGetByte);
  Add(m, "_PM_getWord", &MachineGetWord);
  Add(m, "_PM_setByte", &MachineSetByte);
  Add(m, "_PM_getBIOSSelector", &MachineBIOSSelector);
  Add(m, "_PM_setBankA", &MachineSetBankA);
  Add(m, "_PM_setBankAB", &MachineSetBankAB);
  Add(m, "_PM_setCRTStart", &MachineSetCRTStart);
  Add(m, "_WD_isSafeMode", &MachineIsSafeMode);
  Add(m, "_VF_available", &MachineVFAvailable);
  Add(m, "_VF_init", &MachineVFInit);
  Add(m, "_VF_exit", &MachineVFExit);
  Add(m, "_PM_callRealMode", &MachineCallRealMode);
  AddScreenEntries(m);
}

}  // namespace pcvideo
