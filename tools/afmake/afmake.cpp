#include "tools/afmake/afmake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/pcvideo/accel_driver.h"
#include "platform/pcvideo/accel_sim.h"

namespace afmake {

namespace {

using namespace pcvideo::accel_layout;

void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

DriverSpec FullDriver(std::vector<uint16_t> modes) {
  DriverSpec spec;
  spec.modes = std::move(modes);
  spec.bankSwitchCode = {0x66, 0xB8, 0x05, 0x4F, 0x31, 0xDB, 0x89, 0xC2, 0xCD, 0x10, 0xC3};
  auto add = [&](uint32_t offset) {
    if (const char* name = pcvideo::DefaultAccelRoutine(offset)) spec.entries[offset] = name;
  };
  add(kInitDriverOffset);
  add(kInitHardwareOffset);
  add(kOemExtEntry);
  add(kSupplementalEntry);
  for (uint32_t offset = kFirstRegisterEntry; offset <= kLastRegisterEntry; offset += 4) add(offset);
  for (uint32_t offset = kFirstEntry; offset <= kLastEntry; offset += 4) add(offset);
  return spec;
}

std::vector<uint8_t> Build(const DriverSpec& spec) {
  std::vector<uint8_t> b(kHeaderSize, 0);
  std::memcpy(b.data() + kSignature, spec.signature.data(), std::min<size_t>(spec.signature.size(), kSignatureSize));
  Put32(b, kVersion, spec.version);
  Put32(b, kAttributes, spec.attributes);
  Put32(b, kBankSize, spec.bankSize);
  Put32(b, kBankedBasePtr, spec.bankedBasePtr);
  Put32(b, kLinearSize, spec.linearSize);
  Put32(b, kLinearBasePtr, spec.linearBasePtr);
  for (uint32_t i = 0; i < 4; ++i) {
    Put32(b, kIoMemoryBase + 4 * i, spec.ioMemoryBase[i]);
    Put32(b, kIoMemoryLen + 4 * i, spec.ioMemoryLen[i]);
  }
  if (!spec.modes.empty()) {
    Put32(b, kAvailableModes, uint32_t(b.size()));
    for (uint16_t m : spec.modes) b.insert(b.end(), {uint8_t(m), uint8_t(m >> 8)});
    b.insert(b.end(), {0xFF, 0xFF});
  }
  if (!spec.bankSwitchCode.empty()) {
    Put32(b, kBankSwitchCodeLen, uint32_t(spec.bankSwitchCode.size()));
    Put32(b, kBankSwitchCode, uint32_t(b.size()));
    b.insert(b.end(), spec.bankSwitchCode.begin(), spec.bankSwitchCode.end());
  }
  for (const auto& [offset, name] : spec.entries) {
    if (offset < kInitDriverOffset || offset > kLastEntry || offset % 4 != 0) continue;
    const uint32_t at = uint32_t(b.size());
    b.resize(at + kEntryRecordSize, 0);
    std::memcpy(b.data() + at, kEntryRecordTag, 4);
    std::memcpy(b.data() + at + 4, name.data(), std::min<size_t>(name.size(), kEntryRecordNameSize - 1));
    // The two start entries are stored as offsets from the image start, the others as addresses:
    // here both are offsets in the file.
    Put32(b, offset, at);
  }
  return b;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace afmake
