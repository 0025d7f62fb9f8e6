/*
 * Sends allocation through a replaceable pair of function pointers and fills or copies memory
 * mostly in 32-bit words. The pair is shared state that starts as the C library's functions.
 * GFX_calloc is built on GFX_malloc and GFX_memset, so zeroed blocks come from the same hook.
 * Words are moved by 4-byte std::memcpy calls, which stay defined when an address is not a
 * multiple of 4.
 */
#include "GFX/memory.h"

#include <cstdlib>
#include <cstring>

namespace {

GFX_allocProc g_alloc = std::malloc;
GFX_freeProc g_free = std::free;

void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Bytes until p is a multiple of 4 (at most count).
size_t HeadBytes(const void* p, size_t count) {
  // An address ending in binary 01 gives 3, and an aligned one gives (4 - 0) & 3 = 0.
  size_t head = (4 - (reinterpret_cast<uintptr_t>(p) & 3)) & 3;
  return head < count ? head : count;
}

void CopyWords(uint8_t* d, const uint8_t* s, size_t count) {
  for (; count >= 4; count -= 4, d += 4, s += 4) {
    uint32_t w;
    std::memcpy(&w, s, 4);
    std::memcpy(d, &w, 4);
  }
  for (; count; --count) *d++ = *s++;
}

}  // namespace

void* GFX_malloc(size_t size) { return g_alloc(size); }

void GFX_free(void* block) {
  if (block) g_free(block);
}

void* GFX_calloc(size_t count, size_t size) {
  // Testing size first avoids a division by zero.
  if (size && count > SIZE_MAX / size) return nullptr;
  void* block = GFX_malloc(count * size);
  if (block) GFX_memset(block, 0, count * size);
  return block;
}

// A block must be freed by the partner of the function that allocated it, so swap the pair while
// no blocks are outstanding.
void GFX_setMemoryFuncs(GFX_allocProc alloc, GFX_freeProc free) {
  g_alloc = alloc;
  g_free = free;
}

void GFX_resetMemoryFuncs() {
  g_alloc = std::malloc;
  g_free = std::free;
}

void GFX_memset(void* dst, int value, size_t count) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  uint8_t b = uint8_t(value);
  for (size_t head = HeadBytes(d, count); head; --head, --count) *d++ = b;
  // The multiplication repeats the byte four times: 0x2A becomes 0x2A2A2A2A.
  uint32_t word = b * 0x01010101u;
  for (; count >= 4; count -= 4, d += 4) Store32(d, word);
  for (; count; --count) *d++ = b;
}

void GFX_memsetw(void* dst, uint16_t value, size_t count) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  if ((reinterpret_cast<uintptr_t>(d) & 1) && count) {
    Store16(d, value);
    d += 2;
    --count;
  }
  uint32_t pair = value | uint32_t(value) << 16;
  for (; count >= 2; count -= 2, d += 4) Store32(d, pair);
  if (count) Store16(d, value);
}

void GFX_memsetl(void* dst, uint32_t value, size_t count) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  for (; count; --count, d += 4) Store32(d, value);
}

void GFX_memcpy(void* dst, const void* src, size_t count) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  for (size_t head = HeadBytes(d, count); head; --head, --count) *d++ = *s++;
  CopyWords(d, s, count);
}

void GFX_memcpySrcAligned(void* dst, const void* src, size_t count) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  // Only the source is brought to a 4-byte boundary here; the destination may stay unaligned.
  for (size_t head = HeadBytes(s, count); head; --head, --count) *d++ = *s++;
  CopyWords(d, s, count);
}

void GFX_memcpyUnaligned(void* dst, const void* src, size_t count) {
  CopyWords(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), count);
}
