// The span buffer of the visibility builder: the polygons of a sample viewpoint, nearest
// first, are scan-converted into per-row span lists at 640 x 480, overlaps resolved by depth;
// a polygon that keeps a span is visible. Translucent and colour-keyed polygons hide nothing:
// they are tested after the others without being inserted.
#pragma once
#include <cstdint>

struct RenderListEntry;

// The caller's bit array (one bit per ground polygon) that makes visibility-pass flushes feed
// the span buffer instead of drawing; null outside the visibility builder.
void SetPvsMarkBuffer(uint8_t* bits);
uint8_t* PvsMarkBuffer();

namespace PolyBuffer {
void Init();
void Submit(int count, RenderListEntry* const* entries);
int CollectVisible(uint8_t* bits, int* count);
}  // namespace PolyBuffer
