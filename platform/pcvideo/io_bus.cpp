/*
 * Routes port and video-byte accesses to the one installed bus, or to the defaults without one.
 * The bus is not owned, so it must stay alive until it is removed.
 */
#include "platform/pcvideo/io_bus.h"

namespace pcvideo {

namespace {
IOBus* g_bus = nullptr;
}

void InstallIOBus(IOBus* bus) { g_bus = bus; }

uint8_t PortIn8(uint16_t port) { return g_bus ? g_bus->In(port) : 0xFF; }
uint16_t PortIn16(uint16_t port) { return uint16_t(PortIn8(port) | PortIn8(uint16_t(port + 1)) << 8); }
uint32_t PortIn32(uint16_t port) { return PortIn16(port) | uint32_t(PortIn16(uint16_t(port + 2))) << 16; }

void PortOut8(uint16_t port, uint8_t value) {
  if (g_bus) g_bus->Out(port, value);
}
// The low byte goes out first, so a word sent to an index port sets the index before the data:
// 0x0F02 to 0x3C4 writes 2 there, then 0x0F to 0x3C5.
void PortOut16(uint16_t port, uint16_t value) {
  PortOut8(port, uint8_t(value));
  PortOut8(uint16_t(port + 1), uint8_t(value >> 8));
}
void PortOut32(uint16_t port, uint32_t value) {
  PortOut16(port, uint16_t(value));
  PortOut16(uint16_t(port + 2), uint16_t(value >> 16));
}

uint8_t VideoRead8(const uint8_t* address) {
  uint8_t value;
  if (g_bus && g_bus->ReadMemory(address, &value)) return value;
  return *address;
}

void VideoWrite8(uint8_t* address, uint8_t value) {
  if (g_bus && g_bus->WriteMemory(address, value)) return;
  *address = value;
}

}  // namespace pcvideo
