/*
 * Register writes arrive through Out, usually as an index followed by a data byte, and the stored
 * values then steer Read and Write on the four planes. Read leaves one byte per plane in the
 * latches, and Write merges them into what it stores, so a caller that wants to keep neighbouring
 * pixels must read an offset before writing it. Reset has to run before any memory access, because
 * it gives the planes their size.
 */
#include "platform/pcvideo/vga_hardware.h"

#include <algorithm>

namespace pcvideo {

void VGAHardware::Reset() {
  seq.fill(0);
  gc.fill(0);
  crtc.fill(0);
  attr.fill(0);
  misc = 0x67;
  seqIndex = gcIndex = crtcIndex = attrIndex = 0;
  attrFlipFlop = false;
  for (std::vector<uint8_t>& p : planes) p.assign(kPlaneSize, 0);
  latch.fill(0);
  dac.fill(0);
  dacLog.clear();
  ticks = 0;
  retraceComes = true;
  cmos.fill(0);
  cmosIndex = 0;
  trace.clear();
  dacWriteIndex_ = dacReadIndex_ = dacComponent_ = dacReadComponent_ = 0;
  // With all planes enabled, every plane counted in the colour compare and a full bit mask, a
  // plain Write stores its byte unchanged in all four planes.
  seq[2] = 0x0F;
  gc[7] = 0x0F;
  gc[8] = 0xFF;
}

uint8_t VGAHardware::In(uint16_t port) {
  // The clock advances before the port is decoded, so a status read at tick 899 counts as tick 900
  // and already reports retrace.
  Tick();
  switch (port) {
    case 0x3C1: return (attrIndex & 0x1F) < attr.size() ? attr[attrIndex & 0x1F] : 0xFF;
    case 0x3C4: return seqIndex;
    case 0x3C5: return seq[seqIndex % seq.size()];
    case 0x3C7: return 3;  // DAC state: reading
    case 0x3C8: return uint8_t(dacWriteIndex_);
    case 0x3C9: {
      const uint8_t v = dac[size_t(dacReadIndex_) * 3 + size_t(dacReadComponent_)];
      if (++dacReadComponent_ == 3) dacReadComponent_ = 0, dacReadIndex_ = (dacReadIndex_ + 1) & 0xFF;
      return v;
    }
    case 0x3CC: return misc;
    case 0x3CE: return gcIndex;
    case 0x3CF: return gcIndex < gc.size() ? gc[gcIndex] : 0xFF;
    case 0x3D4: return crtcIndex;
    case 0x3D5: return crtcIndex < crtc.size() ? crtc[crtcIndex] : 0xFF;
    case 0x3DA: {
      // Reading the status makes the next 0x3C0 write an index, whatever state the flip-flop was
      // in.
      attrFlipFlop = false;
      // Bit 0: the display is not showing pixels (here: during the vertical retrace); bit 3:
      // vertical retrace.
      return InRetrace() ? 0x09 : 0x00;
    }
    case 0x71: return cmos[cmosIndex & 0x7F];
    default: return 0xFF;
  }
}

void VGAHardware::Out(uint16_t port, uint8_t value) {
  Tick();
  trace.push_back({port, value});
  switch (port) {
    case 0x3C0:
      // The index byte keeps its bit 5 (palette address source: display on).
      if (!attrFlipFlop) attrIndex = value;
      else if ((attrIndex & 0x1F) < attr.size()) attr[attrIndex & 0x1F] = value;
      attrFlipFlop = !attrFlipFlop;
      break;
    case 0x3C2: misc = value; break;
    case 0x3C4: seqIndex = value; break;
    case 0x3C5:
      if (seqIndex < seq.size()) seq[seqIndex] = value;
      break;
    case 0x3C7: dacReadIndex_ = value, dacReadComponent_ = 0; break;
    case 0x3C8: dacWriteIndex_ = value, dacComponent_ = 0; break;
    case 0x3C9:
      // Components wait here until blue arrives, so an entry never changes halfway; a new 0x3C8
      // write restarts at red.
      dacPending_[dacComponent_] = value & 0x3F;
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        std::copy(dacPending_, dacPending_ + 3, dac.begin() + dacWriteIndex_ * 3);
        dacLog.push_back({dacWriteIndex_, dacPending_[0], dacPending_[1], dacPending_[2], Frame(), InRetrace()});
        dacWriteIndex_ = (dacWriteIndex_ + 1) & 0xFF;
      }
      break;
    case 0x3CE: gcIndex = value; break;
    case 0x3CF:
      if (gcIndex < gc.size()) gc[gcIndex] = value;
      break;
    case 0x3D4: crtcIndex = value; break;
    case 0x3D5:
      // Write protection (register 0x11 bit 7) guards registers 0 to 7, except the line
      // compare's overflow bit in register 7.
      if (crtcIndex >= crtc.size()) break;
      if ((crtc[0x11] & 0x80) && crtcIndex <= 7) {
        // With register 7 at 0x1F, a protected write of 0x00 leaves 0x0F.
        if (crtcIndex == 7) crtc[7] = uint8_t((crtc[7] & ~0x10) | (value & 0x10));
        break;
      }
      crtc[crtcIndex] = value;
      break;
    case 0x70: cmosIndex = value; break;
    case 0x71: cmos[cmosIndex & 0x7F] = value; break;
    default: break;
  }
}

uint8_t VGAHardware::LogicOp(uint8_t value, uint8_t latchByte) const {
  switch ((gc[3] >> 3) & 3) {
    case 1: return value & latchByte;
    case 2: return value | latchByte;
    case 3: return value ^ latchByte;
    default: return value;
  }
}

uint8_t VGAHardware::Read(uint32_t offset) {
  offset &= kPlaneSize - 1;
  // All four latches load in either read mode, since a later Write may need them.
  for (int p = 0; p < 4; ++p) latch[p] = planes[p][offset];
  if (gc[5] & 0x08) {
    // Read mode 1: a bit is set where every plane that counts matches the colour compare.
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(gc[7] >> p & 1)) continue;
      const uint8_t want = (gc[2] >> p & 1) ? 0xFF : 0x00;
      // With compare 0x05 and all planes counting, a bit survives only where planes 0 and 2 hold 1
      // and planes 1 and 3 hold 0. If no plane counts, the result stays 0xFF.
      result &= uint8_t(~(latch[p] ^ want));
    }
    return result;
  }
  return latch[gc[4] & 3];
}

void VGAHardware::Write(uint32_t offset, uint8_t value) {
  offset &= kPlaneSize - 1;
  const int rotate = gc[3] & 7;
  // Rotates right: 0x01 by 3 gives 0x20. The & 7 turns the left shift into 0 when there is no
  // rotation.
  const uint8_t rotated = uint8_t((value >> rotate) | (value << ((8 - rotate) & 7)));
  uint8_t bitMask = gc[8];
  for (int p = 0; p < 4; ++p) {
    if (!(seq[2] >> p & 1)) continue;
    uint8_t v;
    switch (gc[5] & 3) {
      case 1:  // latches straight back
        planes[p][offset] = latch[p];
        continue;
      case 2:
        v = LogicOp((value >> p & 1) ? 0xFF : 0x00, latch[p]);
        break;
      case 3: {
        // The rotated byte narrows the bit mask here instead of supplying data: 0xF0 with mask
        // 0x3C changes only bits 4 and 5.
        const uint8_t mask = rotated & gc[8];
        v = LogicOp((gc[0] >> p & 1) ? 0xFF : 0x00, latch[p]);
        planes[p][offset] = uint8_t((v & mask) | (latch[p] & ~mask));
        continue;
      }
      default:
        v = (gc[1] >> p & 1) ? ((gc[0] >> p & 1) ? 0xFF : 0x00) : rotated;
        v = LogicOp(v, latch[p]);
        break;
    }
    // Bits outside the mask come from the latch, not from the plane's present contents.
    planes[p][offset] = uint8_t((v & bitMask) | (latch[p] & ~bitMask));
  }
}

}  // namespace pcvideo
