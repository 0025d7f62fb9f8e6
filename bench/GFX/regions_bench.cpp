// Region union and difference over many rectangles; the ratio "x_maskloop" compares with a
// plain loop that paints the same rectangles into a pixel mask.
#include <benchmark/benchmark.h>

#include <vector>

#include "GFX/regions.h"
#include "bench_ratio.h"

namespace {

double MaskLoopNs(const std::vector<GFX_box>& boxes);

// The fixed seed gives the same boxes on every run, and the boxes for 100 are the first 100 of
// those for 1000. Left is 0 to 599, top 0 to 439, and each side 4 to 43 long, so a box can reach
// 642 x 482, slightly past the 640 x 480 area.
std::vector<GFX_box> Boxes(int n) {
  uint32_t state = 7;
  auto next = [&state](int m) {
    // The unsigned state wraps modulo 2^32. Only bits 16 to 30 are used, so the value is never
    // negative and the remainder stays in 0 to m - 1.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF) % m;
  };
  std::vector<GFX_box> boxes;
  for (int i = 0; i < n; ++i) {
    int l = next(600), t = next(440);
    boxes.push_back({l, t, l + 4 + next(40), t + 4 + next(40)});
  }
  return boxes;
}

void BM_RegionUnion(benchmark::State& state) {
  const auto boxes = Boxes(int(state.range(0)));
  const double baseline = MaskLoopNs(boxes);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    // Creating and freeing the region are inside the loop, so their cost counts in the ratio.
    GFX_region* r = GFX_newRegion();
    for (const GFX_box& b : boxes) GFX_unionRegionRect(r, &b);
    benchmark::DoNotOptimize(r->rows);
    GFX_freeRegion(r);
  }
  timer.Report(state, "maskloop", baseline);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegionUnion)->Arg(100)->Arg(1000);

void BM_RegionDifference(benchmark::State& state) {
  const auto boxes = Boxes(int(state.range(0)));
  const double baseline = MaskLoopNs(boxes);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    // Each iteration starts again from the full rectangle, because the differences before it have
    // used up the last one.
    GFX_region* r = GFX_rgnSolidRect(0, 0, 640, 480);
    for (const GFX_box& b : boxes) GFX_diffRegionRect(r, &b);
    benchmark::DoNotOptimize(r->rows);
    GFX_freeRegion(r);
  }
  timer.Report(state, "maskloop", baseline);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegionDifference)->Arg(100)->Arg(1000);

double MaskLoopNs(const std::vector<GFX_box>& boxes) {
  // The mask is kept between calls without clearing, which leaves the work unchanged: every
  // covered pixel is stored again whatever it holds.
  static std::vector<uint8_t> mask(640 * 480);
  return gfxbench::NanosPerCall([&] {
    // Only right and bottom need clipping, since Boxes gives no negative left or top.
    for (const GFX_box& b : boxes)
      for (int y = b.top; y < b.bottom && y < 480; ++y)
        for (int x = b.left; x < b.right && x < 640; ++x) mask[y * 640 + x] = 1;
    benchmark::DoNotOptimize(mask.data());
  });
}

}  // namespace
