// What the renderer benchmarks share: a back end that takes the drawing calls and does nothing,
// and the best time of a few runs of a job.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "obj3d/render_backend.h"

namespace obj3dbench {

class NullBackend : public RenderBackend {
 public:
  void SelectTexture(int32_t) override {}
  void DrawFan(int, D3DTLVERTEX*) override {}
  void DrawIndexed(D3DTLVERTEX*, int, const uint16_t*, int) override {}
  void DrawPoints(int, D3DTLVERTEX*) override {}
  void DrawLine(float, float, float, float, uint32_t) override {}
  void AlphaState(int) override {}
  void DepthMode(int) override {}
  void ColorKey(int) override {}
  void Filter(int) override {}
  int FogFlag() override { return 0; }
  void SetFogFlag(int) override {}
  void FogState(int) override {}
  void LineState(int) override {}
  int TextureMode() override { return 0; }
};

// Seconds for a job, the best of `runs` runs.
template <class Job>
double BestSeconds(Job job, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    job();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace obj3dbench
