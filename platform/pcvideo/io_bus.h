// The processor's I/O instructions and the video window's memory cycles as the drivers issue
// them. A bus that a test installs (the simulated machine) answers them; with none installed a
// port reads 0xFF, a write goes nowhere and memory is plain memory.
#pragma once
#include <cstdint>

namespace pcvideo {

class IOBus {
 public:
  virtual ~IOBus() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
  // A byte of the video window read or written by the processor; false when the address is
  // not the bus's (plain memory then).
  virtual bool ReadMemory(const uint8_t* address, uint8_t* value) = 0;
  virtual bool WriteMemory(uint8_t* address, uint8_t value) = 0;
};

// Null removes the bus.
void InstallIOBus(IOBus* bus);

// Byte, word and double-word port access; a word is the byte at port then the byte at port + 1.
uint8_t PortIn8(uint16_t port);
uint16_t PortIn16(uint16_t port);
uint32_t PortIn32(uint16_t port);
void PortOut8(uint16_t port, uint8_t value);
void PortOut16(uint16_t port, uint16_t value);
void PortOut32(uint16_t port, uint32_t value);

// One memory cycle on a byte of video memory.
uint8_t VideoRead8(const uint8_t* address);
void VideoWrite8(uint8_t* address, uint8_t value);

}  // namespace pcvideo
