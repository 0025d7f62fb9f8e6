/*
 * Turns C++ calls into calls of the loaded driver's register entries. Each ACCEL_callOut function
 * places its arguments in the registers its entry reads and names the entry by its offset; Call
 * then looks the entry up through RegisterEntry, runs it and hands back EAX. These calls keep no
 * state here, so a missing context or entry shows only as the result 0xFFFFFFFF. The
 * register-block call takes another way, through the global ACCEL_callTarget, and the two thunks
 * carry control back from the driver to the callbacks.
 */
#include "GFX/drivers/accel/accel_callout.h"

#include <cstdint>

// Overwritten by each ACCEL_callRegisterBlock, even with a null entry, and not cleared when the
// call returns.
pcvideo::AccelRegisterBlockEntry ACCEL_callTarget = nullptr;

namespace {

// An absent entry answers failure (-1): the call cannot be made.
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// Calls the register entry at `offset` with the loaded registers; the result is its EAX.
uint32_t Call(VBEAF_driverImage* c, uint32_t offset, ACCEL_registers& r) {
  // Both failure exits leave r as the caller loaded it. An entry that itself returns 0xFFFFFFFF
  // cannot be told from a missing one.
  if (!c) return kNoEntry;
  const pcvideo::AccelRegisterEntry entry = c->RegisterEntry(offset);
  if (!entry) return kNoEntry;
  // The entry works on r itself, so a caller that owns r can read other result registers too;
  // ACCEL_callOut1A4 does so for ECX.
  entry(c, r);
  return r.eax;
}

// Short form for entries whose only result is EAX: registers not given are loaded with 0, and
// whatever the entry leaves in the others is dropped with the local r.
uint32_t Call(VBEAF_driverImage* c, uint32_t offset, uint32_t eax = 0, uint32_t ecx = 0, uint32_t edx = 0,
              uintptr_t esi = 0, uintptr_t edi = 0) {
  ACCEL_registers r;
  r.eax = eax;
  r.ecx = ecx;
  r.edx = edx;
  r.esi = esi;
  r.edi = edi;
  return Call(c, offset, r);
}

// The block is passed by address, not copied, so it must stay alive until the call returns.
uintptr_t At(const ACCEL_word* block) { return reinterpret_cast<uintptr_t>(block); }

}  // namespace

// A null context or an empty initDriver slot gives -1 instead of a jump through a null pointer.
int32_t ACCEL_callInitDriver(VBEAF_driverImage* context) {
  return context && context->initDriver ? context->initDriver(context) : -1;
}

int32_t ACCEL_callInitHardware(VBEAF_driverImage* context) {
  return context && context->initHardware ? context->initHardware(context) : -1;
}

// Without a block or an entry nothing is called and the block keeps its old values, so the caller
// gets no sign of the failure.
void ACCEL_callRegisterBlock(VBEAF_driverImage* context, VBEAF_regs* block, pcvideo::AccelRegisterBlockEntry entry) {
  ACCEL_callTarget = entry;
  if (!block || !entry) return;
  // The call runs on a copy, so that only the six registers stored below can change in the
  // caller's block.
  VBEAF_regs r = *block;
  ACCEL_callTarget(context, r);
  // EBP is the caller's again after the call; the segment and flag words are not results.
  block->ebx = r.ebx;
  block->ecx = r.ecx;
  block->edx = r.edx;
  block->esi = r.esi;
  block->edi = r.edi;
  block->eax = r.eax;
}

// Only the low byte of EBX is passed on: 0x12310 arrives as 0x10.
void ACCEL_int86Thunk(uint32_t ebx, VBEAF_regs* edi) { VBEAF_int86Callback(ebx & 0xFF, edi); }

void ACCEL_callRealModeThunk(VBEAF_regs* edi) { VBEAF_callRealModeCallback(edi); }

uint32_t ACCEL_callOut1A0(VBEAF_driverImage* c, uint16_t eax, uintptr_t edi) { return Call(c, 0x1A0, eax, 0, 0, 0, edi); }

// ECX goes both ways: *ecx is loaded before the call and replaced by the register's value after
// it. The register set is therefore built here, since the short form of Call would lose ECX. A
// null ecx loads 0 and stores nothing; with no entry, *ecx gets its own value back.
uint32_t ACCEL_callOut1A4(VBEAF_driverImage* c, uint16_t eax, uint32_t edx, uintptr_t esi, uint32_t* ecx,
                          uintptr_t edi) {
  ACCEL_registers r;
  r.eax = eax;
  r.edx = edx;
  r.esi = esi;
  r.ecx = ecx ? *ecx : 0;
  r.edi = edi;
  const uint32_t result = Call(c, 0x1A4, r);
  if (ecx) *ecx = r.ecx;
  return result;
}

uint32_t ACCEL_callOut1A8(VBEAF_driverImage* c) { return Call(c, 0x1A8); }
uint32_t ACCEL_callOut1AC(VBEAF_driverImage* c, uint32_t edx) { return Call(c, 0x1AC, 0, 0, edx); }
// The parameters do not follow the order eax, ecx, edx that Call takes. All are uint32_t, so the
// compiler would not notice two of them swapped.
uint32_t ACCEL_callOut1B0(VBEAF_driverImage* c, uint32_t ecx, uint32_t edx, uint32_t eax) {
  return Call(c, 0x1B0, eax, ecx, edx);
}
uint32_t ACCEL_callOut1B4(VBEAF_driverImage* c, uint32_t eax) { return Call(c, 0x1B4, eax); }
uint32_t ACCEL_callOut1B8(VBEAF_driverImage* c, uint32_t eax, uint32_t edx) { return Call(c, 0x1B8, eax, 0, edx); }
uint32_t ACCEL_callOut1BC(VBEAF_driverImage* c, uintptr_t esi, uint32_t ecx, uint32_t edx, uint32_t eax) {
  return Call(c, 0x1BC, eax, ecx, edx, esi);
}
uint32_t ACCEL_callOut1C0(VBEAF_driverImage* c, uintptr_t esi, uint32_t ecx, uint32_t eax) {
  return Call(c, 0x1C0, eax, ecx, 0, esi);
}
uint32_t ACCEL_callOut1C4(VBEAF_driverImage* c) { return Call(c, 0x1C4); }
uint32_t ACCEL_callOut1C8(VBEAF_driverImage* c) { return Call(c, 0x1C8); }
uint32_t ACCEL_callOut1CC(VBEAF_driverImage* c) { return Call(c, 0x1CC); }
uint32_t ACCEL_callOut1D0(VBEAF_driverImage* c, uintptr_t esi) { return Call(c, 0x1D0, 0, 0, 0, esi); }
uint32_t ACCEL_callOut1D4(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx) { return Call(c, 0x1D4, eax, ecx); }
// Byte arguments go into AL, AH and CL only.
uint32_t ACCEL_callOut1D8(VBEAF_driverImage* c, uint8_t al, uint8_t ah, uint8_t cl) {
  // With al 0x34 and ah 0x12, EAX becomes 0x1234; its upper half and the upper bytes of ECX are 0.
  return Call(c, 0x1D8, uint32_t(ah) << 8 | al, cl);
}
uint32_t ACCEL_callOut1DC(VBEAF_driverImage* c, uint32_t eax) { return Call(c, 0x1DC, eax); }
uint32_t ACCEL_callOut1E0(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx) { return Call(c, 0x1E0, eax, ecx); }
uint32_t ACCEL_callOut1E4(VBEAF_driverImage* c, uintptr_t esi) { return Call(c, 0x1E4, 0, 0, 0, esi); }
uint32_t ACCEL_callOut1E8(VBEAF_driverImage* c, uintptr_t esi) { return Call(c, 0x1E8, 0, 0, 0, esi); }
uint32_t ACCEL_callOut1EC(VBEAF_driverImage* c, uint16_t ax) { return Call(c, 0x1EC, ax); }
uint32_t ACCEL_callOut1F0(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x1F0, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut1F4(VBEAF_driverImage* c, uintptr_t esi, uint32_t eax, uint32_t ecx, uint32_t edx) {
  return Call(c, 0x1F4, eax, ecx, edx, esi);
}
uint32_t ACCEL_callOut1F8(VBEAF_driverImage* c, uintptr_t esi, uintptr_t edi, uint32_t eax, uint32_t ecx,
                          uint32_t edx) {
  return Call(c, 0x1F8, eax, ecx, edx, esi, edi);
}
uint32_t ACCEL_callOut1FC(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, uint32_t edx) {
  return Call(c, 0x1FC, eax, ecx, edx);
}
uint32_t ACCEL_callOut200(VBEAF_driverImage* c, uint32_t edx, uint32_t eax, uint32_t ecx, uintptr_t esi) {
  return Call(c, 0x200, eax, ecx, edx, esi);
}
// Calls the same entry as ACCEL_callOut200, for uses that have no EDX argument; EDX is loaded with
// 0.
uint32_t ACCEL_callOut200b(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, uintptr_t esi) {
  return Call(c, 0x200, eax, ecx, 0, esi);
}
// Mixed form: the leading argument travels in EAX and the rest in the block, so the block's first
// word is the first argument after eax.
uint32_t ACCEL_callOut204(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block) {
  return Call(c, 0x204, eax, 0, 0, At(block));
}
uint32_t ACCEL_callOut208(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, const ACCEL_word* block) {
  return Call(c, 0x208, eax, ecx, 0, At(block));
}
uint32_t ACCEL_callOut20C(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x20C, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut210(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block) {
  return Call(c, 0x210, eax, 0, 0, At(block));
}
uint32_t ACCEL_callOut214(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, const ACCEL_word* block) {
  return Call(c, 0x214, eax, ecx, 0, At(block));
}
uint32_t ACCEL_callOut218(VBEAF_driverImage* c, uint32_t eax, uintptr_t esi) { return Call(c, 0x218, eax, 0, 0, esi); }
uint32_t ACCEL_callOut21C(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block) {
  return Call(c, 0x21C, eax, 0, 0, At(block));
}
uint32_t ACCEL_callOut220(VBEAF_driverImage* c, uint32_t eax, const ACCEL_word* block) {
  return Call(c, 0x220, eax, 0, 0, At(block));
}
uint32_t ACCEL_callOut224(VBEAF_driverImage* c, uint32_t eax, uint32_t ecx, const ACCEL_word* block) {
  return Call(c, 0x224, eax, ecx, 0, At(block));
}
// From here to the end every argument is in the block; besides the context only ESI carries a
// value.
uint32_t ACCEL_callOut228(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x228, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut22C(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x22C, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut230(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x230, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut234(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x234, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut238(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x238, 0, 0, 0, At(block)); }
uint32_t ACCEL_callOut23C(VBEAF_driverImage* c, const ACCEL_word* block) { return Call(c, 0x23C, 0, 0, 0, At(block)); }
