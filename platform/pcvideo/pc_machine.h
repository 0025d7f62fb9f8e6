// A simulated PC video machine for the full-screen drivers: conventional memory with the BIOS
// data area and the banked window at 0xA0000, video memory behind a linear physical address,
// selectors over physical memory and a VBE BIOS answering interrupt 0x10 (functions 0x4F00 to
// 0x4F0B and the standard mode set and query) from configurable controller and mode blocks.
// Tests install its entries as the WinRerado run-time; the shipped programs never see it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pcvideo/io_bus.h"
#include "platform/pcvideo/vga_hardware.h"
#include "platform/pcvideo/winrerado.h"

namespace pcvideo {

// One VBE mode as the BIOS describes it.
struct VBEModeConfig {
  uint16_t number = 0;
  uint16_t attributes = 0x9B;  // supported, colour, graphics, linear buffer
  uint16_t width = 0, height = 0, bytesPerLine = 0;
  uint8_t bitsPerPixel = 8;
  uint8_t memoryModel = 4;  // packed pixel
  uint8_t redSize = 0, redPos = 0, greenSize = 0, greenPos = 0, blueSize = 0, bluePos = 0, rsvdSize = 0,
          rsvdPos = 0;
  bool answers = true;  // false: the mode-information call fails for this mode
  uint8_t imagePages = 1;       // image pages beyond the first (banked and linear alike)
  uint32_t maxPixelClock = 0;   // Hz, reported by VBE 3.0
};

struct VBEConfig {
  uint16_t version = 0x200;  // 0: no VBE BIOS
  uint16_t totalMemory64K = 32;  // 2 MB
  std::string oemString = "Simulated VGA";
  std::string vendorName = "Quarn", productName = "Model", productRevision = "1";
  uint16_t windowGranularityKB = 64;
  uint16_t windowSizeKB = 64;
  uint8_t windowAAttributes = 7;  // exists, readable, writable: one window serves both
  uint32_t linearBase = 0xE0000000;  // 0: banked only
  uint32_t reportedLinearBase = 0;   // a base the BIOS reports where no memory answers (0: linearBase)
  bool protectedModeTable = true;
  bool tableMemoryArea = false;  // the table's list names a memory area
  std::vector<VBEModeConfig> modes;
  bool virtualBuffer = false;
  bool dac8 = true;  // the DAC can be switched to 8 bits per colour  // WinRerado offers a virtual linear buffer over the banked window
};

// Physical addresses of the model.
constexpr uint32_t kBankedWindow = 0xA0000;
constexpr uint32_t kWindowSize = 0x10000;
constexpr uint32_t kConventionalSize = 0x110000;
// Real-mode segment where the BIOS keeps its strings, mode list and protected-mode table.
constexpr uint16_t kBIOSDataSegment = 0xC000;

// One interrupt 0x10 call as the machine received it.
struct BIOSCall {
  uint32_t ax, bx, cx, dx;
};

class PCMachine : public IOBus {
 public:
  void Reset(const VBEConfig& config);

  // The VGA ports and the planar window (the bus a test installs with InstallIOBus).
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  bool ReadMemory(const uint8_t* address, uint8_t* value) override;
  bool WriteMemory(uint8_t* address, uint8_t value) override;
  VGAHardware vga;
  const VBEConfig& Config() const { return config_; }

  // Video memory with the banked window written back first.
  std::vector<uint8_t>& VideoMemory();
  // Video memory as the linear buffer sees it, without the window's write-back (the simulated
  // accelerator's drawing, which must not cost a window compare per call).
  std::vector<uint8_t>& LinearMemory() { return vram_; }
  uint8_t* Conventional() { return conventional_.data(); }

  // The entries installed as WinRerado's.
  int Int86(int intno, PMRegisters* in, PMRegisters* out, PMSegments* sregs);
  void* AllocRealSeg(uint32_t size, uint32_t* sel, uint32_t* off, uint32_t* realSeg, uint32_t* realOff);
  void FreeRealSeg(uint32_t sel, uint32_t off);
  void* MapPhysicalAddr(uint32_t base, uint32_t limit);
  uint32_t CreateSelector(uint32_t base, uint32_t limit);
  uint8_t* SelectorAddress(uint32_t sel, uint32_t off, uint32_t size);
  void SetBank(int window, int bank);
  void SetCRTStart(int x, int y, int wait);

  // Observable state.
  int mode = 3;
  int bank[2] = {0, 0};
  int displayX = 0, displayY = 0, displayWaits = 0;
  int dacWidth = 6;
  std::array<uint8_t, 1024> palette{};
  uint16_t bytesPerLine = 0;
  std::vector<uint8_t> crtcBlock;  // the last refresh-control block a mode set received
  int failNextCall = 0;  // > 0: that many next VBE calls answer failure (tests)
  int realSegFailures = 0;  // > 0: that many next real-memory allocations fail
  int callCount = 0;
  // Real-mode far calls (_PM_callRealMode): where each went and the AX it carried; the call
  // answers AX = 0x004F.
  struct RealModeCall {
    uint32_t segment, offset, ax;
    uint16_t es, ds;
  };
  std::vector<RealModeCall> realModeCalls;
  int safeMode = 1;  // what _WD_isSafeMode answers

  // The standard BIOS: its display combination code (0x1A00; 8 = VGA colour; -1: the call is
  // not supported), the text screen's rows, the rows the 8 x 8 font gives, the cursor lines,
  // the loaded graphics font and every call made.
  int displayCode = 8;
  int textRows = 25;
  int rowsWith8x8Font = 50;
  uint16_t cursorLines = 0x0607;
  int graphicsFont = 0;  // 0x1124's BL after that call
  std::vector<BIOSCall> biosCalls;
  // Every interrupt 0x10 call in order, with the registers it was given.
  std::vector<PMRegisters> int10Log;
  // The virtual linear buffer: the arguments of the last _VF_init and the calls of each entry.
  struct VirtualBufferCall {
    uint32_t windowBase;
    int bankSize, stubLength;
  };
  std::vector<VirtualBufferCall> vfInits;
  int vfExits = 0;
  bool vfInitFails = false;
  void* VFInit(uint32_t windowBase, int bankSize, int stubLength, void* stub);

 private:
  bool VBECall(PMRegisters& r, PMSegments& s);
  void StandardCall(PMRegisters& r);
  void SetStandardMode(int number);
  void WriteBIOSBlocks();
  const VBEModeConfig* FindMode(int number) const;
  void FlushWindow();
  void LoadWindow();

  VBEConfig config_;
  std::vector<uint8_t> conventional_ = std::vector<uint8_t>(kConventionalSize);
  std::vector<uint8_t> vram_;
  uint32_t nextRealSeg_ = 0x2000;
  std::vector<std::pair<uint32_t, uint32_t>> selectors_;  // base, limit
  uint32_t windowBank_ = 0;  // bank held in the window
  std::vector<uint8_t> windowShadow_ = std::vector<uint8_t>(kWindowSize);  // the window as loaded
  uint32_t tableOffset_ = 0, tableSize_ = 0;
  uint32_t displayStart_ = 0;
};

// The one machine the installed entries drive.
PCMachine& Machine();

// The machine's entries under WinRerado's exported names, with its full-screen, event and mouse
// services (winrerado_screen.h); the rest are left to the installer. A Reset of the machine
// also gives the screen back.
void AddMachineEntries(WinReradoModule& module);

}  // namespace pcvideo
