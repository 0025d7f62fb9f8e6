// A simulated graphics accelerator behind the accelerator driver file: the routines that a file
// of ours names at its entry offsets (accel_driver.h), drawing into the simulated machine's video
// memory (pc_machine.h), with the arguments and results of the entries they stand at. Tests
// describe the card's modes (Reset) and read back what each routine was asked to do.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/pcvideo/accel_driver.h"

namespace pcvideo {

// One mode of the simulated card.
struct AccelSimMode {
  uint16_t number = 0;
  uint16_t attributes = 0x0019;  // multiple buffers, linear access, 2D acceleration
  uint16_t width = 0, height = 0;
  uint8_t bitsPerPixel = 8;
  uint16_t bytesPerLine = 0;        // banked access; 0: width x bytes per pixel
  uint16_t linearBytesPerLine = 0;  // 0: as banked
  uint8_t buffers = 2;              // display buffers the mode offers
  uint8_t channels[8] = {};         // red size, position, green, blue, reserved (banked and linear)
  uint32_t maxPixelClock = 0;
};

struct AccelSimConfig {
  std::vector<AccelSimMode> modes;
  int statusPolls = 0;  // a flip's display-start status reads 0 this many times first
  uint8_t dpmsCapabilities = 0x70;
  std::array<uint8_t, 128> edid{};
};

// The mode attribute bits the simulated card reports and the mode-number flags it takes.
constexpr uint16_t kAccelModeMultiBuffer = 0x0001;
constexpr uint16_t kAccelModeLinear = 0x0008;
constexpr uint16_t kAccelMode2D = 0x0010;
constexpr uint32_t kAccelSetLinear = 0x4000;
constexpr uint32_t kAccelSetKeepMemory = 0x8000;

struct AccelPaletteCall {
  int32_t first, count, wait;
};

class AccelSim {
 public:
  void Reset(const AccelSimConfig& config);
  const AccelSimConfig& Config() const { return config_; }
  const AccelSimMode* FindMode(uint32_t number) const;

  // Observable state.
  const AccelSimMode* mode = nullptr;
  uint32_t bytesPerPixel = 1, bytesPerLine = 0, bufferSize = 0;
  int32_t numBuffers = 0;
  int32_t activePage = 0, visiblePage = 0, visibleWait = 0;
  uint32_t activeOffset = 0;  // byte offset of the active buffer
  int32_t startX = 0, startY = 0, startWait = 0;
  int32_t pendingPolls = 0;
  uint32_t foregroundMix = 0, backgroundMix = 0;
  uint8_t monoPattern[8] = {};
  uint32_t colorPatterns[8][64] = {};
  int32_t colorPattern = 0;
  uint32_t stipple = 0xFFFF, stippleCount = 0;
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // inclusive
  const void* cursorImage = nullptr;
  int32_t cursorX = 0, cursorY = 0, cursorVisible = 0;
  uint32_t cursorColor[3] = {};
  std::array<uint8_t, 1024> palette{};
  std::vector<AccelPaletteCall> paletteCalls;
  int32_t stereo = 0;
  bool directAccess = false;
  int idleWaits = 0, accessEnables = 0, accessDisables = 0, textModeRestores = 0;
  std::vector<const void*> crtcBlocks;  // the refresh-control block of each mode set
  std::vector<AccelRegisters> registerCalls;    // what the recording register routine got
  std::vector<AccelRegisterBlock> blockCalls;   // what the OEM and supplemental routines got
  uint8_t dpmsState = 0;
  uint32_t ddcLastUnit = 0, ddcLastValue = 0;

  // Calls of each stack entry, by header offset.
  int Calls(uint32_t offset) const { return calls_[(offset - accel_layout::kFirstEntry) / 4]; }
  void Count(uint32_t offset) { ++calls_[(offset - accel_layout::kFirstEntry) / 4]; }

  // Pixel access in the active buffer's coordinates (tests and the routines).
  uint32_t Get(int x, int y);
  void Put(int x, int y, uint32_t color, uint32_t mix);

 private:
  AccelSimConfig config_;
  int calls_[accel_layout::kEntrySlotCount] = {};
};

// The one simulated card.
AccelSim& Accelerator();

// The routine of that name for the header slot at `offset` (a start entry, a register entry, the
// OEM or supplemental entry, or a stack entry); null when the card has none such.
AccelRoutine FindAccelRoutine(const char* name, uint32_t offset);

// The name of the card's usual routine for the slot at `offset`, or null.
const char* DefaultAccelRoutine(uint32_t offset);

}  // namespace pcvideo
