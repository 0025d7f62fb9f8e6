// Texture downloads into the Glide 3 run-time's texture memory, in MB/s against memcpy of the
// same bytes (the baseline a download cannot beat): 256x256 8-bit textures laid one after the
// other through the 4 MB, as the back end lays them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/glide/glide_api.h"
#include "platform/win32/module.h"

namespace {

struct Glide3 {
  HMODULE module = LoadLibraryA(QUARN_GAME_DIR "/glide3x.dll");
  template <class Fn>
  Fn Get(const char* name) {
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
  }
  void (*init)() = Get<void (*)()>("grGlideInit");
  GrContext_t (*open)(GrWindow_t, FxI32, FxI32, FxI32, FxI32, int, int) =
      Get<GrContext_t (*)(GrWindow_t, FxI32, FxI32, FxI32, FxI32, int, int)>("grSstWinOpen");
  void (*download)(GrChipID_t, FxU32, FxU32, GrTexInfo*) =
      Get<void (*)(GrChipID_t, FxU32, FxU32, GrTexInfo*)>("grTexDownloadMipMap");
};

constexpr size_t kTexture = 256 * 256;
constexpr FxU32 kSlots = 0x400000 / kTexture;

// Each iteration downloads the 4 MB texture by texture, then copies the same bytes with memcpy;
// the counters give both rates and the download's share of memcpy's.
void BM_TextureDownload(benchmark::State& state) {
  Glide3 g;
  if (!g.init || !g.open || !g.download) {
    state.SkipWithError("glide3x.dll is not built");
    return;
  }
  g.init();
  g.open(0, 7, 0, 0, 0, 3, 1);
  std::vector<uint8_t> texels(kTexture, 0x5A), memory(0x400000);
  GrTexInfo info{8, 8, 0, glide::kTexFmtP8, texels.data()};
  double download = 0, copy = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (FxU32 slot = 0; slot < kSlots; ++slot) g.download(0, slot * FxU32(kTexture), 3, &info);
    const auto t1 = std::chrono::steady_clock::now();
    for (FxU32 slot = 0; slot < kSlots; ++slot) std::memcpy(&memory[slot * kTexture], texels.data(), kTexture);
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    download += std::chrono::duration<double>(t1 - t0).count();
    copy += std::chrono::duration<double>(t2 - t1).count();
  }
  const double bytes = double(state.iterations()) * double(kSlots * kTexture);
  state.counters["download_MB_s"] = bytes / download / 1e6;
  state.counters["memcpy_MB_s"] = bytes / copy / 1e6;
  state.counters["x_memcpy"] = copy / download;  // 1 = as fast as memcpy
}
BENCHMARK(BM_TextureDownload)->Unit(benchmark::kMillisecond);

}  // namespace
