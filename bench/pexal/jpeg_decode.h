// The time to decode a screen's background picture once from its archive member: the figure the
// front end's screen benchmarks compare their own cost with.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>

#include "GFX/bitmap.h"
#include "GFX/jpeg.h"
#include "bench/GFX/bench_ratio.h"
#include "qpkapilib/qpkapi.h"

namespace pexalbench {

// Nanoseconds per decode of the member (0 when the archives do not hold it).
inline double JpegDecodeNs(const char* member) {
  int size = 0;
  FILE* f = QPKAPI::FOPEN(member, &size);
  if (!f) return 0;
  const long offset = std::ftell(f);
  const double ns = gfxbench::NanosPerCall([&] {
    GFX_bitmap* bm = GFX_loadJPEGExt(f, offset, size, 0);
    benchmark::DoNotOptimize(bm);
    GFX_unloadBitmap(bm);
  });
  QPKAPI::FCLOSE(f);
  return ns;
}

}  // namespace pexalbench
