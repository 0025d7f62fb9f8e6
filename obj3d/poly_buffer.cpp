// The span buffer is not built yet: nothing submitted is kept and nothing counts as visible.
#include "obj3d/poly_buffer.h"

namespace {
uint8_t* markBuffer = nullptr;
}

void SetPvsMarkBuffer(uint8_t* bits) { markBuffer = bits; }
uint8_t* PvsMarkBuffer() { return markBuffer; }

namespace PolyBuffer {
void Init() {}
void Submit(int, RenderListEntry* const*) {}
int CollectVisible(uint8_t*, int* count) {
  if (count) *count = 0;
  return 0;
}
}  // namespace PolyBuffer
