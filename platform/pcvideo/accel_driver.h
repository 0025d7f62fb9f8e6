// The accelerator driver file "VBEAF.DRV" as both sides see it: the byte layout of its header,
// the loaded driver context with the header's fields under their names, the entry points with
// their arguments, and the register records of the register-interface calls.
//
// No machine code is run here. A file of ours names, at each entry offset of its header, one
// routine of the simulated accelerator (accel_sim.h) through a small record; the loader resolves
// these names into the typed entry pointers of the context. Addresses in the file (the mode list,
// the bank-switch code, the entry records) are offsets from the start of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcvideo {

// Byte offsets of the header fields in the file (little-endian, 32-bit words unless noted).
namespace accel_layout {
constexpr uint32_t kSignature = 0x000;  // 12 bytes, "VBEAF.DRV" and a NUL
constexpr uint32_t kSignatureSize = 12;
constexpr uint32_t kVersion = 0x00C;
constexpr uint32_t kAvailableModes = 0x0B4;
constexpr uint32_t kAttributes = 0x0BC;
constexpr uint32_t kBankSize = 0x0C0;  // handed to the virtual linear buffer as it stands
constexpr uint32_t kBankedBasePtr = 0x0C4;
constexpr uint32_t kLinearSize = 0x0C8;
constexpr uint32_t kLinearBasePtr = 0x0CC;
constexpr uint32_t kIoMemoryBase = 0x0D8;  // 4 words
constexpr uint32_t kIoMemoryLen = 0x0E8;   // 4 words
constexpr uint32_t kSelectors = 0x108;     // 5 words
constexpr uint32_t kIoMemMaps = 0x120;     // 4 words
constexpr uint32_t kBankedMem = 0x130;
constexpr uint32_t kLinearMem = 0x134;
constexpr uint32_t kBufferEndX = 0x14C;
constexpr uint32_t kActiveBufferOffset = 0x154;
constexpr uint32_t kOffscreenOffset = 0x158;
constexpr uint32_t kOffscreenStartY = 0x15C;
constexpr uint32_t kOffscreenEndY = 0x160;
constexpr uint32_t kBankSwitchCodeLen = 0x18C;
constexpr uint32_t kBankSwitchCode = 0x190;
constexpr uint32_t kInt86Callback = 0x194;
constexpr uint32_t kCallRealModeCallback = 0x198;
constexpr uint32_t kInitDriverOffset = 0x19C;
constexpr uint32_t kFirstRegisterEntry = 0x1A0;  // register-interface entries up to 0x23C
constexpr uint32_t kLastRegisterEntry = 0x23C;
constexpr uint32_t kInitHardwareOffset = 0x240;
constexpr uint32_t kOemExtEntry = 0x244;
constexpr uint32_t kSupplementalEntry = 0x248;
constexpr uint32_t kFirstEntry = 0x24C;  // stack-argument entries up to 0x324
constexpr uint32_t kLastEntry = 0x324;
constexpr uint32_t kHeaderSize = 0x328;

constexpr uint32_t kRegisterEntryCount = (kLastRegisterEntry - kFirstRegisterEntry) / 4 + 1;
constexpr uint32_t kEntrySlotCount = (kLastEntry - kFirstEntry) / 4 + 1;

static_assert(kVersion == kSignature + kSignatureSize);
static_assert(kIoMemoryLen == kIoMemoryBase + 4 * 4 && kIoMemoryLen + 4 * 4 <= kSelectors);
static_assert(kSelectors + 5 * 4 <= kIoMemMaps && kIoMemMaps + 4 * 4 == kBankedMem);
static_assert(kLinearMem == kBankedMem + 4 && kLinearMem + 4 <= kBufferEndX);
static_assert(kBankSwitchCode == kBankSwitchCodeLen + 4 && kInitDriverOffset == kCallRealModeCallback + 4);
static_assert(kRegisterEntryCount == 40 && kInitHardwareOffset == kLastRegisterEntry + 4);
static_assert(kFirstEntry == kSupplementalEntry + 4 && kEntrySlotCount == 55);
static_assert(kHeaderSize == kLastEntry + 4);

// The record an entry offset points at in a file of ours: a tag and the NUL-terminated name of
// one simulated routine.
constexpr char kEntryRecordTag[4] = {'S', 'I', 'M', 'R'};
constexpr uint32_t kEntryRecordNameSize = 28;
constexpr uint32_t kEntryRecordSize = 4 + kEntryRecordNameSize;

// The bank-switch stub holds 100 bytes: 4 fixed bytes, the code without its last byte, 2 fixed.
constexpr uint32_t kBankStubSize = 100;
constexpr uint32_t kMaxBankSwitchCodeLen = kBankStubSize - 5;
}  // namespace accel_layout

// The real-mode register block of the callbacks and of the OEM and supplemental entries, laid out
// as the protected-mode host's real-mode call structure. A flat address handed in EDI does not
// fit its 32-bit slot here, so it travels in ediAddress beside the block.
struct AccelRegisterBlock {
  uint32_t edi = 0, esi = 0, ebp = 0, reserved = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
  uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0, ip = 0, cs = 0, sp = 0, ss = 0;
  void* ediAddress = nullptr;
};
static_assert(offsetof(AccelRegisterBlock, ebp) == 0x08 && offsetof(AccelRegisterBlock, ebx) == 0x10);
static_assert(offsetof(AccelRegisterBlock, eax) == 0x1C && offsetof(AccelRegisterBlock, es) == 0x22);
static_assert(offsetof(AccelRegisterBlock, ds) == 0x24 && offsetof(AccelRegisterBlock, ip) == 0x2A);
static_assert(offsetof(AccelRegisterBlock, cs) == 0x2C && offsetof(AccelRegisterBlock, ss) == 0x30);

// The registers a register-interface entry receives besides the context (EBX): values, or in
// ESI and EDI an address (pointer-sized here). The entry leaves its result in eax and may change
// ecx; a block argument is an array of argument words, one word per argument in argument order.
struct AccelRegisters {
  uint32_t eax = 0, ecx = 0, edx = 0;
  uintptr_t esi = 0, edi = 0;
};

// The mode information the get-mode-information entry fills (offsets as the drivers read them).
struct AccelModeInfo {
  uint16_t attributes = 0;        // 0x00
  uint16_t xResolution = 0;       // 0x02
  uint16_t yResolution = 0;       // 0x04
  uint16_t bytesPerScanLine = 0;  // 0x06, banked access
  uint16_t bitsPerPixel = 0;      // 0x08
  uint16_t maxBuffers = 0;        // 0x0A
  uint8_t channels[8] = {};       // 0x0C, banked: red size, position, green, blue, reserved
  uint8_t reserved1[4] = {};
  uint16_t linearBytesPerScanLine = 0;  // 0x18
  uint8_t bankedMaxBuffers = 0;         // 0x1A
  uint8_t linearMaxBuffers = 0;         // 0x1B
  uint8_t linearChannels[8] = {};       // 0x1C
  uint32_t maxPixelClock = 0;           // 0x24, Hz
};
static_assert(offsetof(AccelModeInfo, channels) == 0x0C && offsetof(AccelModeInfo, linearBytesPerScanLine) == 0x18);
static_assert(offsetof(AccelModeInfo, bankedMaxBuffers) == 0x1A && offsetof(AccelModeInfo, linearChannels) == 0x1C);
static_assert(offsetof(AccelModeInfo, maxPixelClock) == 0x24);

// A trapezoid as the draw-trapezoid entry takes it: the first six words of a device context's
// span-run record (first scanline, scanline count, the two edges' x and their steps per scanline,
// 16.16 fixed point).
struct AccelTrapezoid {
  int32_t y, count;
  int32_t x1, x2;
  int32_t slope1, slope2;
};

struct AccelDriver;

// The stack-argument entries: (header offset, name, arguments). Each returns the driver's 32-bit
// result. Coordinates are device coordinates; lines take 16.16 fixed point.
#define PCVIDEO_ACCEL_ENTRIES(X)                                                                   \
  X(0x24C, getModeInfo, (AccelDriver * d, uint32_t mode, AccelModeInfo* info))                     \
  X(0x250, setMode,                                                                                \
    (AccelDriver * d, uint32_t mode, int32_t virtualX, int32_t virtualY, int32_t* bytesPerLine,    \
     int32_t numBuffers, const void* crtc))                                                        \
  X(0x254, restoreTextMode, (AccelDriver * d))                                                     \
  X(0x258, getClosestPixelClock, (AccelDriver * d, uint32_t mode, uint32_t pixelClock))            \
  X(0x260, setDisplayStart, (AccelDriver * d, int32_t x, int32_t y, int32_t wait))                 \
  X(0x264, setActiveBuffer, (AccelDriver * d, int32_t page))                                       \
  X(0x268, setVisibleBuffer, (AccelDriver * d, int32_t page, int32_t wait))                        \
  X(0x26C, displayStartStatus, (AccelDriver * d))                                                  \
  X(0x270, setStereoMode, (AccelDriver * d, int32_t on))                                           \
  X(0x274, setPaletteData,                                                                         \
    (AccelDriver * d, const uint8_t* entries, int32_t count, int32_t first, int32_t wait))         \
  X(0x278, setBank, (AccelDriver * d, int32_t bank))                                              \
  X(0x280, setCursorImage, (AccelDriver * d, const void* cursor))                                  \
  X(0x284, setCursorPos, (AccelDriver * d, int32_t x, int32_t y))                                  \
  X(0x288, setCursorColor, (AccelDriver * d, uint32_t red, uint32_t green, uint32_t blue))         \
  X(0x28C, showCursor, (AccelDriver * d, int32_t visible))                                         \
  X(0x290, waitIdle, (AccelDriver * d))                                                            \
  X(0x294, enableDirectAccess, (AccelDriver * d))                                                  \
  X(0x298, disableDirectAccess, (AccelDriver * d))                                                 \
  X(0x29C, setMix, (AccelDriver * d, uint32_t foregroundMix, uint32_t backgroundMix))              \
  X(0x2A0, setMonoPattern, (AccelDriver * d, const uint8_t* pattern))                              \
  X(0x2A4, setColorPattern, (AccelDriver * d, int32_t index, const uint32_t* pixels))              \
  X(0x2A8, useColorPattern, (AccelDriver * d, int32_t index))                                      \
  X(0x2AC, setLineStipple, (AccelDriver * d, uint32_t stipple))                                    \
  X(0x2B0, setLineStippleCount, (AccelDriver * d, uint32_t count))                                 \
  X(0x2B4, setClipRect, (AccelDriver * d, int32_t left, int32_t top, int32_t right, int32_t bottom)) \
  X(0x2B8, drawScan, (AccelDriver * d, uint32_t color, int32_t y, int32_t x1, int32_t x2))         \
  X(0x2BC, drawPatternScan,                                                                        \
    (AccelDriver * d, uint32_t foreground, uint32_t background, int32_t y, int32_t x1, int32_t x2)) \
  X(0x2C0, drawColorPatternScan, (AccelDriver * d, int32_t y, int32_t x1, int32_t x2))            \
  X(0x2C4, drawScanList,                                                                           \
    (AccelDriver * d, uint32_t color, int32_t y, int32_t count, const uint16_t* scans))             \
  X(0x2C8, drawPatternScanList,                                                                    \
    (AccelDriver * d, uint32_t foreground, uint32_t background, int32_t y, int32_t count,          \
     const uint16_t* scans))                                                                        \
  X(0x2CC, drawColorPatternScanList, (AccelDriver * d, int32_t y, int32_t count, const uint16_t* scans)) \
  X(0x2D0, drawRect,                                                                               \
    (AccelDriver * d, uint32_t color, int32_t left, int32_t top, int32_t width, int32_t height))   \
  X(0x2D4, drawPatternRect,                                                                        \
    (AccelDriver * d, uint32_t foreground, uint32_t background, int32_t left, int32_t top,         \
     int32_t width, int32_t height))                                                               \
  X(0x2D8, drawColorPatternRect, (AccelDriver * d, int32_t left, int32_t top, int32_t width, int32_t height)) \
  X(0x2DC, drawLine, (AccelDriver * d, uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2)) \
  X(0x2E0, drawStippleLine,                                                                        \
    (AccelDriver * d, uint32_t foreground, uint32_t background, int32_t x1, int32_t y1, int32_t x2, \
     int32_t y2))                                                                                  \
  X(0x2E4, drawTrapezoid, (AccelDriver * d, uint32_t color, AccelTrapezoid* trapezoid))            \
  X(0x2E8, drawTriangle,                                                                           \
    (AccelDriver * d, uint32_t color, const void* v1, const void* v2, const void* v3,              \
     int32_t xOffset, int32_t yOffset))                                                            \
  X(0x2EC, drawQuad,                                                                               \
    (AccelDriver * d, uint32_t color, const void* v1, const void* v2, const void* v3,              \
     const void* v4, int32_t xOffset, int32_t yOffset))                                            \
  X(0x2F0, putMonoImage,                                                                           \
    (AccelDriver * d, uint32_t foreground, uint32_t background, int32_t x, int32_t y,              \
     int32_t byteWidth, int32_t srcX, int32_t srcY, int32_t width, int32_t height,                 \
     const uint8_t* image))                                                                        \
  X(0x2FC, bitBlt,                                                                                 \
    (AccelDriver * d, int32_t left, int32_t top, int32_t width, int32_t height, int32_t dstX,      \
     int32_t dstY, uint32_t mix))                                                                  \
  X(0x304, bitBltLin,                                                                              \
    (AccelDriver * d, uint32_t srcOffset, int32_t srcPitch, int32_t srcX, int32_t srcY,            \
     int32_t width, int32_t height, int32_t dstX, int32_t dstY, uint32_t mix))                     \
  X(0x30C, transBlt1,                                                                              \
    (AccelDriver * d, int32_t left, int32_t top, int32_t width, int32_t height, int32_t dstX,      \
     int32_t dstY, uint32_t mix, uint32_t transparent))                                            \
  X(0x314, transBltLin1,                                                                           \
    (AccelDriver * d, uint32_t srcOffset, int32_t srcPitch, int32_t srcX, int32_t srcY,            \
     int32_t width, int32_t height, int32_t dstX, int32_t dstY, uint32_t mix, uint32_t transparent)) \
  X(0x31C, transBlt2,                                                                              \
    (AccelDriver * d, int32_t left, int32_t top, int32_t width, int32_t height, int32_t dstX,      \
     int32_t dstY, uint32_t mix, uint32_t transparent))                                            \
  X(0x324, transBltLin2,                                                                           \
    (AccelDriver * d, uint32_t srcOffset, int32_t srcPitch, int32_t srcX, int32_t srcY,            \
     int32_t width, int32_t height, int32_t dstX, int32_t dstY, uint32_t mix, uint32_t transparent))

// Entry types: <name>Entry for each entry above.
#define PCVIDEO_ACCEL_ENTRY_TYPE(offset, name, params) using name##Entry = int32_t(*) params;
PCVIDEO_ACCEL_ENTRIES(PCVIDEO_ACCEL_ENTRY_TYPE)
#undef PCVIDEO_ACCEL_ENTRY_TYPE

using AccelStartEntry = int32_t (*)(AccelDriver* d);                              // driver and hardware start
using AccelRegisterEntry = void (*)(AccelDriver* d, AccelRegisters& regs);        // 0x1A0 .. 0x23C
using AccelRegisterBlockEntry = void (*)(AccelDriver* d, AccelRegisterBlock& regs);  // OEM, supplemental
// The callbacks as the driver calls them: the int86 thunk takes the interrupt in BL (of EBX) and
// the block in EDI; the real-mode call thunk the block in EDI.
using AccelInt86Callback = void (*)(uint32_t ebx, AccelRegisterBlock* edi);
using AccelCallRealModeCallback = void (*)(AccelRegisterBlock* edi);

// Any routine, stored untyped; the header offset it stands at gives its type.
using AccelRoutine = void (*)();

// The loaded driver context: the header's fields under their names (words read from the file
// field by field; the loader's pointers beside them, since addresses are 64-bit here), the
// resolved entries (null where the file has none) and the file itself.
struct AccelDriver {
  char signature[accel_layout::kSignatureSize] = {};
  uint32_t version = 0;
  const uint16_t* availableModes = nullptr;  // ends with 0xFFFF; null when the file has none
  uint32_t attributes = 0;
  uint32_t bankSize = 0;
  uint32_t bankedBasePtr = 0;
  uint32_t linearSize = 0;  // KB
  uint32_t linearBasePtr = 0;
  uint32_t ioMemoryBase[4] = {};
  uint32_t ioMemoryLen[4] = {};
  uint32_t selectors[5] = {};       // written for drivers below 2.0
  uint8_t* ioMemMaps[4] = {};       // written by the loader
  uint8_t* bankedMem = nullptr;     // written by the loader
  uint8_t* linearMem = nullptr;     // written by the loader
  uint32_t bufferEndX = 0;          // the driver's fields from here to bankSwitchCode
  uint32_t activeBufferOffset = 0;
  uint32_t offscreenOffset = 0;
  uint32_t offscreenStartY = 0;
  uint32_t offscreenEndY = 0;
  uint32_t bankSwitchCodeLen = 0;
  const uint8_t* bankSwitchCode = nullptr;  // null when the driver has none
  AccelInt86Callback int86Callback = nullptr;              // written by the loader
  AccelCallRealModeCallback callRealModeCallback = nullptr;  // written by the loader
  uint32_t initDriverOffset = 0;
  AccelRegisterEntry registerEntries[accel_layout::kRegisterEntryCount] = {};
  uint32_t initHardwareOffset = 0;
  uint32_t oemExtEntry = 0;         // file word; oemExt is the resolved routine
  uint32_t supplementalEntry = 0;   // file word; supplemental is the resolved routine
  AccelStartEntry initDriver = nullptr;
  AccelStartEntry initHardware = nullptr;
  AccelRegisterBlockEntry oemExt = nullptr;
  AccelRegisterBlockEntry supplemental = nullptr;

#define PCVIDEO_ACCEL_ENTRY_MEMBER(offset, name, params) name##Entry name = nullptr;
  PCVIDEO_ACCEL_ENTRIES(PCVIDEO_ACCEL_ENTRY_MEMBER)
#undef PCVIDEO_ACCEL_ENTRY_MEMBER

  // The register entry at a header offset in 0x1A0 .. 0x23C.
  AccelRegisterEntry& RegisterEntry(uint32_t offset) {
    return registerEntries[(offset - accel_layout::kFirstRegisterEntry) / 4];
  }

  // The file's bytes, followed by 16 bytes of slack.
  std::vector<uint8_t> image;
  size_t fileSize = 0;
  std::vector<uint16_t> modeList;  // the mode list as read, availableModes points into it
};

}  // namespace pcvideo
