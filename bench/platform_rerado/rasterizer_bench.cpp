// The software rasteriser: a textured, Z-buffered 640 x 480 fill (two triangles) in pixels a
// second and as a ratio to memset of the same frame ("x_memset"), sampled nearest (argument 0) and
// bilinear as the game draws its surfaces (1), the game's fogged walls in perspective, and small
// triangles a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/rerado/config.h"
#include "platform/rerado/rasterizer.h"
#include "platform/rerado/span_rasterizer.h"

namespace pr = platform::rerado;

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Frame {
  std::vector<uint16_t> colour = std::vector<uint16_t>(kWidth * kHeight);
  std::vector<uint16_t> z = std::vector<uint16_t>(kWidth * kHeight);
  std::vector<uint32_t> texels = std::vector<uint32_t>(64 * 64);
  std::vector<uint8_t> keyed = std::vector<uint8_t>(64 * 64);
  pr::RasterTarget target;
  pr::RasterTexture texture;
  pr::RasterState state;
  Frame() {
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    target.pixels = reinterpret_cast<uint8_t*>(colour.data());
    target.pitch = kWidth * 2;
    target.width = kWidth;
    target.height = kHeight;
    target.codec = pr::PixelCodec(pr::Format565());
    target.z = z.data();
    target.zPitch = kWidth * 2;
    texture.argb = texels.data();
    texture.keyed = keyed.data();
    texture.width = texture.height = 64;
    state.zEnable = true;
    state.zFunc = D3DCMP_GREATEREQUAL;
    state.perspective = true;
    state.cullMode = D3DCULL_NONE;
  }
};

D3DTLVERTEX V(float x, float y, float u, float v) {
  D3DTLVERTEX p;
  p.sx = x, p.sy = y, p.sz = 0.5f, p.rhw = 0.5f, p.color = 0xFFC0C0C0u, p.tu = u, p.tv = v;
  return p;
}

double MemsetNanos(std::vector<uint16_t>& frame) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) {
    std::memset(frame.data(), i, frame.size() * 2);
    benchmark::DoNotOptimize(frame.data());
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / 50;
}

void BM_TexturedZBufferedFill(benchmark::State& state) {
  Frame f;
  std::vector<uint32_t> quads;
  if (state.range(0) == 1) {
    f.state.bilinear = true;
    pr::UnpackTexelQuads(f.texels.data(), f.texture.width, f.texture.height, &quads);
    f.texture.quads = quads.data();
  }
  const double baseline = MemsetNanos(f.colour);
  const D3DTLVERTEX a = V(0, 0, 0, 0), b = V(kWidth, 0, 8, 0), c = V(kWidth, kHeight, 8, 6), d = V(0, kHeight, 0, 6);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::fill(f.z.begin(), f.z.end(), 0);
    pr::DrawTriangle(f.target, &f.texture, f.state, a, b, c);
    pr::DrawTriangle(f.target, &f.texture, f.state, a, c, d);
    benchmark::DoNotOptimize(f.colour.data());
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["Mpixels/s"] = benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate);
  if (state.iterations() > 0) state.counters["x_memset"] = ns / double(state.iterations()) / baseline;
}
BENCHMARK(BM_TexturedZBufferedFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Picks the span loops' build the argument names (1 the 256-bit one, 2 the 512-bit one), or
// skips the benchmark where the processor lacks its instructions.
bool UseBuildOf(benchmark::State& state, int64_t arg) {
  if (pr::UseSpanBuild(arg == 2 ? pr::SpanBuild::kWide512 : pr::SpanBuild::kWide)) return true;
  state.SkipWithError("the processor lacks this build's instructions");
  return false;
}

// The frame's state and texture as the game's plain walls are drawn: bilinear (quads made into
// `quads`), with the mission's squared exponential table fog.
void FoggedWallState(Frame& f, std::vector<uint32_t>* quads) {
  f.state.bilinear = true;
  f.state.fogEnable = true;
  f.state.fogColor = 0xFF8090A0u;
  f.state.fogTableMode = D3DFOG_EXP2;
  f.state.fogTableDensity = 0.08f;
  pr::UnpackTexelQuads(f.texels.data(), f.texture.width, f.texture.height, quads);
  f.texture.quads = quads->data();
}

// A corner of a surface in perspective at eye distance 1 / rhw, its colour a grey.
D3DTLVERTEX Receding(float x, float y, float rhw, float u, float v, uint32_t grey = 0xC0) {
  D3DTLVERTEX p = V(x, y, u * rhw, v * rhw);
  p.rhw = rhw, p.sz = rhw;  // the nearer the greater, as the depth test keeps it
  p.color = 0xFF000000u | grey * 0x010101u;
  return p;
}

// The game's plain walls in perspective, as a fight's streets fill most of the screen with them:
// a 640 x 480 wall receding to the right (every pixel divides on its own), bilinear, with the
// mission's squared exponential table fog, over a cleared depth buffer; argument 1 draws it a
// second time behind the first (the overdraw whose groups all fail the depth test). The second
// argument picks the span loops' build: 1 the 256-bit one, 2 the 512-bit one (where the
// processor runs them).
void BM_FoggedPerspectiveWall(benchmark::State& state) {
  if (!UseBuildOf(state, state.range(1))) return;
  Frame f;
  std::vector<uint32_t> quads;
  FoggedWallState(f, &quads);
  // Eye distance 2 at the left edge, 24 at the right; the texture repeats along the wall.
  const auto at = [](float x, float y, float rhw, float u, float v) { return Receding(x, y, rhw, u, v); };
  const D3DTLVERTEX a = at(0, 0, 0.5f, 0, 0), b = at(kWidth, 0, 1 / 24.0f, 40, 0), c = at(kWidth, kHeight, 1 / 24.0f, 40, 6),
                    d = at(0, kHeight, 0.5f, 0, 6);
  const D3DTLVERTEX behind[] = {at(0, 0, 0.4f, 0, 0), at(kWidth, 0, 1 / 30.0f, 40, 0), at(kWidth, kHeight, 1 / 30.0f, 40, 6),
                                at(0, kHeight, 0.4f, 0, 6)};
  for (auto _ : state) {
    std::fill(f.z.begin(), f.z.end(), 0);
    pr::DrawTriangle(f.target, &f.texture, f.state, a, b, c);
    pr::DrawTriangle(f.target, &f.texture, f.state, a, c, d);
    if (state.range(0) == 1) {
      pr::DrawTriangle(f.target, &f.texture, f.state, behind[0], behind[1], behind[2]);
      pr::DrawTriangle(f.target, &f.texture, f.state, behind[0], behind[2], behind[3]);
    }
    benchmark::DoNotOptimize(f.colour.data());
  }
  pr::UseSpanBuild(pr::BestSpanBuild());
  state.counters["Mpixels/s"] = benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FoggedPerspectiveWall)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond);

// The detail pass over the walls near the camera: the fogged wall above (drawn once, writing
// depth), then a 64 x 64 grain laid eight times over it, keyed, bilinear, modulated with its
// alpha by a grey shaded from each corner, added onto the wall weighted by that alpha and tested
// against the wall's depth without writing it. The argument picks the span loops' build as above.
void BM_DetailPassOverWall(benchmark::State& state) {
  if (!UseBuildOf(state, state.range(0))) return;
  Frame f;
  pr::RasterState pass = f.state;
  std::vector<uint32_t> quads;
  FoggedWallState(f, &quads);
  const pr::RasterState& wall = f.state;
  // The grain: dark texels with alpha, one in sixteen keyed.
  std::vector<uint32_t> grain(64 * 64), grainQuads;
  std::vector<uint8_t> grainKeyed(64 * 64);
  for (size_t i = 0; i < grain.size(); ++i) {
    const uint32_t h = uint32_t(i * 2654435761u);
    grain[i] = (0x60u + (h >> 28)) << 24 | ((h >> 8) & 0x1F1F1Fu);
    grainKeyed[i] = (h >> 20 & 15) == 0;
  }
  pr::UnpackTexelQuads(grain.data(), 64, 64, &grainQuads);
  pr::RasterTexture detail = f.texture;
  detail.argb = grain.data(), detail.quads = grainQuads.data(), detail.keyed = grainKeyed.data(), detail.hasAlpha = true;
  pass.bilinear = true;
  pass.zWrite = false;
  pass.mapBlend = D3DTBLEND_MODULATEALPHA;
  pass.blendEnable = true;
  pass.srcBlend = D3DBLEND_ONE;
  pass.destBlend = D3DBLEND_SRCALPHA;
  pass.colorKeyEnable = true;
  D3DTLVERTEX w[] = {Receding(0, 0, 0.5f, 0, 0), Receding(kWidth, 0, 1 / 24.0f, 40, 0),
                     Receding(kWidth, kHeight, 1 / 24.0f, 40, 6), Receding(0, kHeight, 0.5f, 0, 6)};
  std::fill(f.z.begin(), f.z.end(), 0);
  pr::DrawTriangle(f.target, &f.texture, wall, w[0], w[1], w[2]);
  pr::DrawTriangle(f.target, &f.texture, wall, w[0], w[2], w[3]);
  D3DTLVERTEX d[] = {Receding(0, 0, 0.5f, 0, 0, 255), Receding(kWidth, 0, 1 / 24.0f, 320, 0, 40),
                     Receding(kWidth, kHeight, 1 / 24.0f, 320, 48, 0), Receding(0, kHeight, 0.5f, 0, 48, 230)};
  for (auto _ : state) {
    pr::DrawTriangle(f.target, &detail, pass, d[0], d[1], d[2]);
    pr::DrawTriangle(f.target, &detail, pass, d[0], d[2], d[3]);
    benchmark::DoNotOptimize(f.colour.data());
  }
  pr::UseSpanBuild(pr::BestSpanBuild());
  state.counters["Mpixels/s"] = benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetailPassOverWall)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SmallTriangles(benchmark::State& state) {
  Frame f;
  int i = 0;
  for (auto _ : state) {
    const float x = float((i * 37) % (kWidth - 16)), y = float((i * 91) % (kHeight - 16));
    ++i;
    pr::DrawTriangle(f.target, &f.texture, f.state, V(x, y, 0, 0), V(x + 12, y + 2, 1, 0), V(x + 4, y + 11, 0, 1));
  }
  state.counters["triangles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SmallTriangles);

}  // namespace
