// What the two run-times' entry points share: the export mark and the board's view of their
// arguments.
#pragma once
#include "platform/glide/glide_board.h"

#define GLIDE_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::glide {

// A texture of size x (size >> n) for aspect 2^n wide (or the mirror), from the longer side's
// size and the aspect's power of two (positive: wider than high).
TextureShape ShapeOf(int longerSide, int aspectLog2, int format);
// Downloads rows first..last of a texture's largest level, where they lie in the texture;
// false (nothing written) for a bad shape, no data or rows outside the level.
bool DownloadRows(FxU32 start, const TextureShape& level, int format, const void* data, int first, int last);
// The board's vertex from a 60-byte record.
BoardVertex FromRecord(const GrVertex& v);

}  // namespace platform::glide
