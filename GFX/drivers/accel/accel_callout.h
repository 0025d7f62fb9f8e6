// The call-out layer to the loaded accelerator driver: one call per register-interface entry
// (ACCEL_callOut1A0 .. ACCEL_callOut23C), the two start calls, the register-block call and the
// thunks through which the driver reaches the two callbacks. With no machine code run here,
// each call is a direct call of the entry's routine with the registers of its row.
//
// Conventions: the context goes first (EBX). An argument given as a block is an array of
// argument words, one pointer-sized word per argument in argument order, whose address the
// routine receives in ESI. Each call-out returns the routine's EAX.
#pragma once
#include <cstdint>

#include "GFX/drivers/accel/vbeaf.h"

using ACCEL_registers = pcvideo::AccelRegisters;
using ACCEL_word = uintptr_t;  // one argument word of a block

// Holds the entry of a register-block call while it runs (calls must not overlap).
extern pcvideo::AccelRegisterBlockEntry ACCEL_callTarget;

int32_t ACCEL_callInitDriver(VBEAF_driverImage* context);
int32_t ACCEL_callInitHardware(VBEAF_driverImage* context);
// Loads the registers from the block, calls the entry and writes EBX, ECX, EDX, ESI, EDI and EAX
// back (EBP is left as it was).
void ACCEL_callRegisterBlock(VBEAF_driverImage* context, VBEAF_regs* block,
                             pcvideo::AccelRegisterBlockEntry entry);

// The callbacks' entry thunks, stored in the context's int86Callback and callRealModeCallback.
void ACCEL_int86Thunk(uint32_t ebx, VBEAF_regs* edi);
void ACCEL_callRealModeThunk(VBEAF_regs* edi);

// Register entries: the registers loaded from the arguments after the context.
uint32_t ACCEL_callOut1A0(VBEAF_driverImage* c, uint16_t eax, uintptr_t edi);
uint32_t ACCEL_callOut1A4(VBEAF_driverImage* c, uint16_t eax, uint32_t edx, uintptr_t esi, uint32_t* ecx,
                          uintptr_t edi);
uint32_t ACCEL_callOut1A8(VBEAF_driverImage* c);
uint32_t ACCEL_callOut1AC(VBEAF_driverImage* c, uint32_t edx);
uint32_t ACCEL_callOut1B0(VBEAF_driverImage* c, uint32_t ecx, uint32_t edx, uint32_t eax);
uint32_t ACCEL_callOut1B4(VBEAF_driverImage* c, uint32_t eax);
uint32_t ACCEL_callOut1B8(VBEAF_driverImage* c, uint32_t eax, uint32_t edx);
uint32_t ACCEL_callOut1BC(VBEAF_driverImage* c, uintptr_t esi, uint32_t ecx, uint32_t edx, uint32_t eax);
uint32_t ACCEL_callOut1C0(VBEAF_driverImage* c, uintptr_t esi, uint32_t ecx, uint32_t eax);
uint32_t ACCEL_callOut1C4(VBEAF_driverImage* c);
uint32_t ACCEL_callOut1C8(VBEAF_driverImage* c);
uint32_t ACCEL_callOut1CC(VBEAF_driverImage* c);
uint32_t ACCEL_callOut1D0(VBEAF_driverImage* c, uintptr_t esi);
uint32_t ACCEL_callOut1D4(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx);
uint32_t ACCEL_callOut1D8(VBEAF_driverImage* c, uint8_t al, uint8_t ah, uint8_t cl);
uint32_t ACCEL_callOut1DC(VBEAF_driverImage* c, uint32_t eax);
uint32_t ACCEL_callOut1E0(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx);
uint32_t ACCEL_callOut1E4(VBEAF_driverImage* c, uintptr_t esi);
uint32_t ACCEL_callOut1E8(VBEAF_driverImage* c, uintptr_t esi);
uint32_t ACCEL_callOut1EC(VBEAF_driverImage* c, uint16_t ax);
uint32_t ACCEL_callOut1F0(VBEAF_driverImage* c, const ACCEL_word* block);
uint32_t ACCEL_callOut1F4(VBEAF_driverImage* c, uintptr_t esi, uint32_t eax, uint32_t ecx, uint32_t edx);
uint32_t ACCEL_callOut1F8(VBEAF_driverImage* c, uintptr_t esi, uintptr_t edi, uint32_t eax, uint32_t ecx,
                          uint32_t edx);
uint32_t ACCEL_callOut1FC(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, uint32_t edx);
uint32_t ACCEL_callOut200(VBEAF_driverImage* c, uint32_t edx, uint32_t eax, uint32_t ecx, uintptr_t esi);
uint32_t ACCEL_callOut200b(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, uintptr_t esi);
uint32_t ACCEL_callOut204(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block);
uint32_t ACCEL_callOut208(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, const ACCEL_word* block);
uint32_t ACCEL_callOut20C(VBEAF_driverImage* c, const ACCEL_word* block);
uint32_t ACCEL_callOut210(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block);
uint32_t ACCEL_callOut214(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, const ACCEL_word* block);
uint32_t ACCEL_callOut218(VBEAF_driverImage* c, uint32_t eax, uintptr_t esi);
uint32_t ACCEL_callOut21C(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block);
uint32_t ACCEL_callOut220(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block);
// Monochrome image: foreground, background; block x, y, byte width, height, image.
uint32_t ACCEL_callOut224(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, const ACCEL_word* block);
uint32_t ACCEL_callOut228(VBEAF_driverImage* c, const ACCEL_word* block);
// Copy from linear video memory: block source offset, x, y, width, height, mix.
uint32_t ACCEL_callOut22C(VBEAF_driverImage* c, const ACCEL_word* block);
uint32_t ACCEL_callOut230(VBEAF_driverImage* c, const ACCEL_word* block);
// Transparent copies from linear video memory: as 0x22C with the transparent colour last.
uint32_t ACCEL_callOut234(VBEAF_driverImage* c, const ACCEL_word* block);
uint32_t ACCEL_callOut238(VBEAF_driverImage* c, const ACCEL_word* block);
uint32_t ACCEL_callOut23C(VBEAF_driverImage* c, const ACCEL_word* block);
