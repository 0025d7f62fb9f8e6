// A windowed 640 x 480 OpenGL swap: a clear, then the frame read back from the system's OpenGL
// into the window's frame and presented (SDL's dummy driver when headless), as a ratio to a
// memcpy of the frame ("x_memcpy").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/init.h"
#include "GFX/ogl_context.h"
#include "GFX/ogl_entries.h"
#include "bench_ratio.h"
#include "platform/opengl/wgl.h"
#include "platform/pcvideo/dib.h"

namespace {

void BM_OpenGLSwap640x480(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (!platform::OpenGLAvailable()) {
    state.SkipWithError("no headless OpenGL on this machine");
    return;
  }
  GFX_registerPackedDrivers();
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");
  static int window = 0;
  pcvideo::SetClientSize(&window, 640, 480);
  GFX_DC* dc = GFX_createWindowedDC(&window);
  if (!dc || !GFX_oglCreateContext(dc, GFX_oglDoubleBuffer) || !GFX_oglMakeCurrent(dc)) {
    state.SkipWithError("no OpenGL context on a 640 x 480 window");
    return;
  }
  glViewport(0, 0, 640, 480);
  const size_t bytes = 640 * 480 * 4;
  std::vector<char> a(bytes, 1), b(bytes);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
  float shade = 0;
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    glClearColor(shade, 0.5f, 0.25f, 1);
    glClear(0x4000);
    GFX_oglSwapBuffers(dc, 0);
    shade = shade > 0.9f ? 0 : shade + 0.01f;
  }
  timer.Report(state, "memcpy", baseline);
  GFX_oglMakeCurrent(nullptr);
  GFX_oglDeleteContext(dc);
  GFX_destroyDC(dc);
  GFX_exit();
}

}  // namespace

BENCHMARK(BM_OpenGLSwap640x480)->Unit(benchmark::kMicrosecond);
