// Writes "VBEAF.DRV" files of our own in the accelerator driver file's header layout: each
// present entry offset points at a record naming one routine of the simulated accelerator, so a
// test chooses which entries a driver has. Addresses in the file are offsets from its start.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace afmake {

struct DriverLayout {
  std::string signature = "VBEAF.DRV";  // written into the 12-byte field, NUL-padded
  uint32_t version = 0x200;
  uint32_t attributes = 0x10;
  std::vector<uint16_t> modes;       // the mode list (0xFFFF is appended); empty: no list
  uint32_t bankSize = 64;
  uint32_t bankedBasePtr = 0xA0000;
  uint32_t linearSize = 2048;        // KB
  uint32_t linearBasePtr = 0xE0000000;
  uint32_t ioMemoryBase[4] = {};
  uint32_t ioMemoryLen[4] = {};
  std::vector<uint8_t> bankSwitchCode;  // empty: none
  std::map<uint32_t, std::string> entries;  // header offset -> routine name
};

// A driver with every routine the simulated accelerator has at its usual offset, the given
// modes and the machine's usual memory.
DriverLayout FullDriver(std::vector<uint16_t> modes = {0x101});

// The file's bytes: the header, then the mode list, the bank-switch code and one record per entry.
std::vector<uint8_t> Build(const DriverLayout& layout);

// Writes bytes to a file; false on failure.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace afmake
