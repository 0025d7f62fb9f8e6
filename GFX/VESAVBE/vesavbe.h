// The VBE layer: VESA BIOS Extensions functions 0x4F00 to 0x4F0B issued as real-mode interrupt
// 0x10 through WinRerado with a real-mode transfer buffer, the protected-mode interface table
// with its bank-switch code, and the bank-switch and display-start routines the full-screen
// drivers call.
#pragma once
#include <cstddef>
#include <cstdint>

// The controller information, with the block's far pointers replaced by flat pointers to copies.
struct VBE_vgaInfo {
  char VESASignature[4];
  uint16_t VESAVersion;
  const char* OemStringPtr;
  uint32_t Capabilities;
  const uint16_t* VideoModePtr;  // ends with 0xFFFF
  uint16_t TotalMemory;          // 64 KB blocks
  uint16_t OemSoftwareRev;
  const char* OemVendorNamePtr;
  const char* OemProductNamePtr;
  const char* OemProductRevPtr;
};

// The mode information fields the drivers read (the 256-byte block's layout, field by field).
struct VBE_modeInfo {
  uint16_t ModeAttributes;
  uint8_t WinAAttributes, WinBAttributes;
  uint16_t WinGranularity, WinSize, WinASegment, WinBSegment;
  uint32_t WinFuncPtr;
  uint16_t BytesPerScanLine, XResolution, YResolution;
  uint8_t XCharSize, YCharSize, NumberOfPlanes, BitsPerPixel, NumberOfBanks, MemoryModel, BankSize,
      NumberOfImagePages, Reserved;
  uint8_t RedMaskSize, RedFieldPosition, GreenMaskSize, GreenFieldPosition, BlueMaskSize, BlueFieldPosition,
      RsvdMaskSize, RsvdFieldPosition, DirectColorModeInfo;
  uint32_t PhysBasePtr;
  // VBE 3.0: the linear buffer's own scanline length, page counts and channel layout, and the
  // largest pixel clock (Hz).
  uint16_t LinBytesPerScanLine;
  uint8_t BnkNumberOfImagePages, LinNumberOfImagePages;
  uint8_t LinRedMaskSize, LinRedFieldPosition, LinGreenMaskSize, LinGreenFieldPosition, LinBlueMaskSize,
      LinBlueFieldPosition, LinRsvdMaskSize, LinRsvdFieldPosition;
  uint32_t MaxPixelClock;
};

// The refresh-control block of a VBE 3.0 mode set (19 bytes on the wire).
struct VBE_CRTCInfo {
  uint16_t HorizontalTotal, HorizontalSyncStart, HorizontalSyncEnd;
  uint16_t VerticalTotal, VerticalSyncStart, VerticalSyncEnd;
  uint8_t Flags;
  uint32_t PixelClock;     // Hz
  uint16_t RefreshRate;    // 0.01 Hz units
};
constexpr size_t VBE_CRTCInfoSize = 19;

constexpr int vbeMdAvailable = 0x0001;
constexpr int vbeLinearBuffer = 0x4000;
constexpr int vbeRefreshCtrl = 0x0800;

// Allocates the transfer buffer once; a failure is fatal.
void VBE_init();
// The transfer buffer: size, selector, offset, real segment and real offset.
void VBE_getRMBuf(uint32_t* size, uint32_t* sel, uint32_t* off, uint32_t* rseg, uint32_t* roff);

int VBE_detectExt(VBE_vgaInfo* info, bool forceUniVBE);
int VBE_detect(VBE_vgaInfo* info);
bool VBE_getModeInfo(int mode, VBE_modeInfo* info);
bool VBE_setVideoModeExt(int mode, const VBE_CRTCInfo* crtc);
bool VBE_setVideoMode(int mode);
bool VBE_setBank(int window, int bank);
int VBE_getBank(int window);
bool VBE_setPixelsPerLine(int pixelsPerLine, int* newBytes, int* newPixels, int* maxScanlines);
bool VBE_setBytesPerLine(int bytesPerLine, int* newBytes, int* newPixels, int* maxScanlines);
bool VBE_getScanlineLength(int* bytesPerLine, int* pixelsPerLine, int* maxScanlines);
bool VBE_getMaxScanlineLength(int* maxBytes, int* maxPixels);
bool VBE_setDisplayStartXY(int x, int y, bool waitVRT);
bool VBE_getDisplayStart(int* x, int* y);
bool VBE_setDisplayStartAlt(uint32_t startAddr, bool waitVRT);
int VBE_getDisplayStartStatus();
bool VBE_enableStereoMode();
bool VBE_disableStereoMode();
bool VBE_setStereoDisplayStart(uint32_t leftAddr, uint32_t rightAddr, bool waitVRT);
int32_t VBE_getClosestClock(int mode, uint32_t pixelClock);
bool VBE_setDACWidth(int width);
int VBE_getDACWidth();
bool VBE_setPalette(int start, int num, const uint8_t* palette, bool waitVRT);

uint32_t VBE_getPageSize(const VBE_modeInfo* mi);
void* VBE_getBankedPointer(const VBE_modeInfo* mi);
void* VBE_getLinearPointer(const VBE_modeInfo* mi);

// The protected-mode interface (VBE 2.0 and up), loaded on first use.
const uint8_t* VBE_getSetBankFunc32();
const uint8_t* VBE_getSetDisplayStartFunc32();
const uint8_t* VBE_getSetPaletteFunc32();
void VBE_freePMInterface();
// Builds the bank-switch stub from the table's set-window routine; false when none can be built.
bool VBE_installPMBankCode(int* codeSize, const uint8_t** code, int bankShift);

// The active bank: records the bank and switches the window (or both windows).
extern int GFX_bank;
extern int GFX_bankShift;
extern bool GFX_dualBanks;
void GFX_setBank(int bank);
void VBE_setDisplayStart(uint32_t offset, int bitsPerPixel, int bytesPerLine, bool waitVRT);
void VBE_setPalettePM(const uint8_t* entries, int num, int index, int maxProg, bool waitVRT);

// Forgets every cached pointer, buffer and table (tests).
void VBE_resetForTests();
