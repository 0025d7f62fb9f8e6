// The VGA side of the simulated machine: the indexed register files behind their ports, the four
// 64 KB memory planes with their latches, read and write modes, the DAC, the input status
// register with a retrace driven by the model's own clock (one tick per port access), and the
// CMOS clock chip's ports.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pcvideo {

class VGAHardware {
 public:
  static constexpr int kPlaneSize = 0x10000;
  // The clock: a frame is this many port accesses, the last kRetraceTicks of them in retrace.
  static constexpr uint32_t kFrameTicks = 1000, kRetraceTicks = 100;

  void Reset();

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  // Memory cycles at an offset in the 64 KB window, through the planar logic.
  uint8_t Read(uint32_t offset);
  void Write(uint32_t offset, uint8_t value);
  // Chain-4 (sequencer memory mode bit 3): the window is plain memory, as the 256-colour BIOS
  // mode addresses it.
  bool Chained() const { return (seq[4] & 0x08) != 0; }

  // Register files.
  std::array<uint8_t, 8> seq{};
  std::array<uint8_t, 9> gc{};
  std::array<uint8_t, 0x19> crtc{};
  std::array<uint8_t, 0x15> attr{};
  uint8_t misc = 0;
  uint8_t seqIndex = 0, gcIndex = 0, crtcIndex = 0, attrIndex = 0;
  bool attrFlipFlop = false;  // false: the next 0x3C0 write is an index

  std::array<std::vector<uint8_t>, 4> planes;
  std::array<uint8_t, 4> latch{};

  // DAC: 6-bit red, green, blue per entry.
  std::array<uint8_t, 768> dac{};
  struct DACWrite {
    int index;
    uint8_t red, green, blue;
    uint64_t frame;  // the clock's frame when the blue byte arrived
    bool inRetrace;
  };
  std::vector<DACWrite> dacLog;

  // Clock and retrace.
  uint64_t ticks = 0;
  bool retraceComes = true;  // false: the status never shows a retrace (a card without one)
  uint64_t Frame() const { return ticks / kFrameTicks; }
  bool InRetrace() const { return retraceComes && ticks % kFrameTicks >= kFrameTicks - kRetraceTicks; }

  std::array<uint8_t, 128> cmos{};
  uint8_t cmosIndex = 0;  // the last byte written to 0x70 (bit 7: non-maskable interrupts off)

  // Every port write in order: port, value.
  struct PortWrite {
    uint16_t port;
    uint8_t value;
  };
  std::vector<PortWrite> trace;

  // The display start in bytes of one plane (CRTC 0x0C high, 0x0D low).
  uint32_t DisplayStart() const { return uint32_t(crtc[0x0C]) << 8 | crtc[0x0D]; }

 private:
  void Tick() { ++ticks; }
  uint8_t LogicOp(uint8_t value, uint8_t latchByte) const;

  int dacWriteIndex_ = 0, dacReadIndex_ = 0, dacComponent_ = 0, dacReadComponent_ = 0;
  uint8_t dacPending_[3] = {};
};

}  // namespace pcvideo
