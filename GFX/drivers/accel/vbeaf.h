// Loading of the accelerator driver file "VBEAF.DRV": finding it, reading it, checking it,
// starting it and mapping the card's memory areas; and the small calls through its register
// entries (bank-switch stub, OEM extension, power management, display data channel).
//
// The loaded file is the accelerator driver context (pcvideo::AccelDriver, under the name
// VBEAF_driverImage here): its header fields by name and its entries resolved into routines of
// the simulated accelerator (platform/pcvideo/accel_sim.h). No machine code is ever run.
#pragma once
#include <cstdint>
#include <string>

#include "platform/pcvideo/accel_driver.h"

using VBEAF_driverImage = pcvideo::AccelDriver;
using VBEAF_regs = pcvideo::AccelRegisterBlock;
using VBEAF_modeInfo = pcvideo::AccelModeInfo;

// Load status codes (VBEAF_lastStatus).
constexpr int32_t VBEAF_statusLoaded = 0;
constexpr int32_t VBEAF_statusStartFailed = 1;  // hardware or driver start returned non-zero
constexpr int32_t VBEAF_statusNotFound = 2;
constexpr int32_t VBEAF_statusCorrupt = 3;      // signature, or a file we cannot use safely
constexpr int32_t VBEAF_statusNoMemory = 4;
constexpr int32_t VBEAF_statusTooOld = 5;       // never set by the loader
constexpr int32_t VBEAF_statusNoMapping = 6;

// The interface version from which drivers are hardware-started and get no selectors.
constexpr uint32_t VBEAF_version20 = 0x200;

// The loaded accelerator driver context, or null (set by the accelerated drivers' detect).
extern VBEAF_driverImage* ACCEL_driver;

// Status of the last load.
extern int32_t VBEAF_lastStatus;

// The bank-switch stub that VBEAF_getBankSwitchCode builds.
extern uint8_t VBEAF_bankStub[pcvideo::accel_layout::kBankStubSize];

// The host directory that stands for the drive "c:\" (the root of the path helper's view; tests
// point it at a directory of their own).
extern std::string VBEAF_driveRoot;

// Forgets the mappings and selectors of earlier loads (tests: each starts a fresh machine).
void VBEAF_resetForTests();

// Finds "VBEAF.DRV" ("c:\", then the directory in VBEAF_PATH, then `path` when not null), reads,
// checks and starts it. Null on failure, with the reason in VBEAF_lastStatus.
VBEAF_driverImage* VBEAF_loadDriver(const char* path);

// Checks the read image, starts the hardware (2.0 and later), maps the memory areas and installs
// the callbacks. 0 = ready; otherwise the status, also stored in VBEAF_lastStatus.
int32_t VBEAF_prepareDriver(VBEAF_driverImage* image);

int32_t VBEAF_getLoadStatus();

// Frees the image (the mappings and selectors stay for the next load).
void VBEAF_unloadDriver(VBEAF_driverImage* image);

// Builds the bank-switch stub in VBEAF_bankStub; false when the driver has no bank-switch code.
bool VBEAF_getBankSwitchCode(VBEAF_driverImage* image, int32_t* length, uint8_t** code);

// Calls through the OEM-extension and supplemental-BIOS entries (drivers of 2.0 and later only).
void VBEAF_callOemExt(VBEAF_driverImage* image, VBEAF_regs* regs);
void VBEAF_callSupplemental(VBEAF_driverImage* image, VBEAF_regs* regs);

// Display power management (0x4F10) and display data channel (0x4F15) through the supplemental
// entry; a call succeeded when EAX comes back as 0x004F.
uint8_t VBEAF_dpmsGetCapabilities(VBEAF_driverImage* image, uint8_t* bh);
void VBEAF_dpmsSetState(VBEAF_driverImage* image, uint16_t state);
uint8_t VBEAF_dpmsGetState(VBEAF_driverImage* image);
uint16_t VBEAF_ddcCapabilities(VBEAF_driverImage* image, uint8_t* bh, uint8_t* bl);
bool VBEAF_ddcReadBlock(VBEAF_driverImage* image, uint16_t block, void* buffer, uint32_t unit);
uint16_t VBEAF_ddcQuery3(VBEAF_driverImage* image, uint32_t unit);
bool VBEAF_ddcTransfer3(VBEAF_driverImage* image, uint16_t value, void* buffer, uint32_t unit);
uint16_t VBEAF_ddcQuery4(VBEAF_driverImage* image, uint32_t unit);
bool VBEAF_ddcTransfer4(VBEAF_driverImage* image, uint16_t value, void* buffer, uint32_t unit);
uint16_t VBEAF_ddcSub10(VBEAF_driverImage* image, uint8_t* bl, uint16_t* dx);
void VBEAF_ddcSub11(VBEAF_driverImage* image, uint32_t unit);
void VBEAF_ddcSub12(VBEAF_driverImage* image, uint32_t unit);
void VBEAF_ddcSub13(VBEAF_driverImage* image, uint32_t unit, uint32_t value);
void VBEAF_ddcSub14(VBEAF_driverImage* image, uint32_t unit, uint32_t value);
int VBEAF_ddcSub15(VBEAF_driverImage* image, uint32_t unit);
int VBEAF_ddcSub16(VBEAF_driverImage* image, uint32_t unit);

// The driver's ways back into the system: a real-mode software interrupt and a real-mode far
// call, each with the register block (reached through the thunks of accel_callout.h).
void VBEAF_int86Callback(uint32_t interrupt, VBEAF_regs* regs);
void VBEAF_callRealModeCallback(VBEAF_regs* regs);
