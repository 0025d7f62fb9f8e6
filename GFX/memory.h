// The replaceable allocation hooks every allocation of the library goes through, and the
// library's own fill and copy routines.
#pragma once
#include <cstddef>
#include <cstdint>

using GFX_allocProc = void* (*)(size_t size);
using GFX_freeProc = void (*)(void* block);

void* GFX_malloc(size_t size);
void GFX_free(void* block);  // null allowed
// A zeroed block of count x size bytes, or null (also when the product overflows).
void* GFX_calloc(size_t count, size_t size);
void GFX_setMemoryFuncs(GFX_allocProc alloc, GFX_freeProc free);
void GFX_resetMemoryFuncs();

// Fill: single bytes up to a 4-byte aligned destination, then 32-bit words, then the rest.
void GFX_memset(void* dst, int value, size_t count);
// count 16-bit words of value.
void GFX_memsetw(void* dst, uint16_t value, size_t count);
// count 32-bit words of value.
void GFX_memsetl(void* dst, uint32_t value, size_t count);

// Copies aligned on the destination, aligned on the source, and unaligned. The ranges must
// not overlap.
void GFX_memcpy(void* dst, const void* src, size_t count);
void GFX_memcpySrcAligned(void* dst, const void* src, size_t count);
void GFX_memcpyUnaligned(void* dst, const void* src, size_t count);
