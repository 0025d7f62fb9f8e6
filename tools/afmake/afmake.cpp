/*
 * Builds the bytes of an accelerator driver file from a layout and writes them to disk. The
 * fixed-size header comes first; the mode list, bank-switch code and entry records are appended
 * behind it, and the header learns where each part lies from the buffer's size just before that
 * part is added. A caller starts from the full layout, changes or erases what it wants, then
 * builds and writes the result.
 */
#include "tools/afmake/afmake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/pcvideo/accel_driver.h"
#include "platform/pcvideo/accel_sim.h"

namespace afmake {

namespace {

using namespace pcvideo::accel_layout;

// Stores v low byte first whatever the host's byte order. It never grows b, so the four bytes at
// `at` must exist already.
void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

DriverLayout FullDriver(std::vector<uint16_t> modes) {
  DriverLayout layout;
  layout.modes = std::move(modes);
  layout.bankSwitchCode = {0x66, 0xB8, 0x05, 0x4F, 0x31, 0xDB, 0x89, 0xC2, 0xCD, 0x10, 0xC3};
  // An offset for which the simulated accelerator names no routine gets no entry, so the ranges
  // below may contain gaps.
  auto add = [&](uint32_t offset) {
    if (const char* name = pcvideo::DefaultAccelRoutine(offset)) layout.entries[offset] = name;
  };
  add(kInitDriverOffset);
  add(kInitHardwareOffset);
  add(kOemExtEntry);
  add(kSupplementalEntry);
  for (uint32_t offset = kFirstRegisterEntry; offset <= kLastRegisterEntry; offset += 4) add(offset);
  for (uint32_t offset = kFirstEntry; offset <= kLastEntry; offset += 4) add(offset);
  return layout;
}

std::vector<uint8_t> Build(const DriverLayout& layout) {
  std::vector<uint8_t> b(kHeaderSize, 0);
  std::memcpy(b.data() + kSignature, layout.signature.data(), std::min<size_t>(layout.signature.size(), kSignatureSize));
  Put32(b, kVersion, layout.version);
  Put32(b, kAttributes, layout.attributes);
  Put32(b, kBankSize, layout.bankSize);
  Put32(b, kBankedBasePtr, layout.bankedBasePtr);
  Put32(b, kLinearSize, layout.linearSize);
  Put32(b, kLinearBasePtr, layout.linearBasePtr);
  for (uint32_t i = 0; i < 4; ++i) {
    Put32(b, kIoMemoryBase + 4 * i, layout.ioMemoryBase[i]);
    Put32(b, kIoMemoryLen + 4 * i, layout.ioMemoryLen[i]);
  }
  if (!layout.modes.empty()) {
    Put32(b, kAvailableModes, uint32_t(b.size()));
    for (uint16_t m : layout.modes) b.insert(b.end(), {uint8_t(m), uint8_t(m >> 8)});
    b.insert(b.end(), {0xFF, 0xFF});
  }
  if (!layout.bankSwitchCode.empty()) {
    Put32(b, kBankSwitchCodeLen, uint32_t(layout.bankSwitchCode.size()));
    Put32(b, kBankSwitchCode, uint32_t(b.size()));
    b.insert(b.end(), layout.bankSwitchCode.begin(), layout.bankSwitchCode.end());
  }
  for (const auto& [offset, name] : layout.entries) {
    // An offset outside the entry range or off its 4-byte steps is dropped without an error, since
    // storing a record's position there would overwrite something other than an entry.
    if (offset < kInitDriverOffset || offset > kLastEntry || offset % 4 != 0) continue;
    const uint32_t at = uint32_t(b.size());
    b.resize(at + kEntryRecordSize, 0);
    std::memcpy(b.data() + at, kEntryRecordTag, 4);
    // The resize filled the record with zeros, so cutting a long name one byte short of its field
    // leaves it NUL-terminated.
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
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace afmake
