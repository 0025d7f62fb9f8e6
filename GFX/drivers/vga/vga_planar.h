// Register and memory access shared by the planar routines of VGAX and VGA4: every video-memory
// byte goes through the processor's memory cycle (the planes, latches and write modes answer
// it), every register change through its port.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/drivers/vga/vga.h"
#include "platform/pcvideo/io_bus.h"

namespace vga_planar {

inline uint8_t Read(const uint8_t* p) { return pcvideo::VideoRead8(p); }
inline void Write(uint8_t* p, uint8_t v) { pcvideo::VideoWrite8(p, v); }
// Loads the latches, then writes: the write combines with what was there.
inline void Latch(uint8_t* p, uint8_t v) {
  Read(p);
  Write(p, v);
}

// The sequencer index stays at the map mask: one byte selects the planes to write.
inline void MapMask(uint32_t mask) { VGA_outb(0x3C5, mask); }
inline void Graphics(int index, uint32_t value) { VGA_outw(0x3CE, uint32_t(index) | value << 8); }
inline void ReadMap(int plane) { Graphics(4, uint32_t(plane)); }

// An 8-bit write mode or op applied in memory order (3 XOR, 2 OR, 1 and others AND).
inline uint8_t Combine(uint8_t dst, uint8_t src, uint32_t op) {
  switch (op) {
    case 0: return src;
    case 2: return dst | src;
    case 3: return dst ^ src;
    default: return dst & src;
  }
}

}  // namespace vga_planar
