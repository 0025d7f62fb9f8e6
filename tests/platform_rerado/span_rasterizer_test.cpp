// The span loops against the per-pixel reference rasteriser: random triangles in every state
// the game draws with (and the others through the general loops), on 16 and 32-bit targets.
//
// The bounds held here, per pixel:
// - untextured: each 8-bit channel within 1 of the reference, 2 with table fog (one step of a
//   narrower channel more), exactly equal for flat colours; depth within 1;
// - textured: the texel may be the reference's neighbour, so the textures here change by at most
//   kRamp per channel from one texel to the next (wrapping included); a channel then stays within
//   that plus 2 * kRamp (the colour and, through alpha, the blended destination; 3 * kRamp where
//   the source colour is its own blend factor);
// - the pixels written are the reference's, except where the depth test is within 1 of a tie or
//   (colour key) where the texel's neighbour has the other key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/rerado/config.h"
#include "platform/rerado/rasterizer.h"
#include "platform/rerado/span_rasterizer.h"

namespace pr = platform::rerado;

namespace {

constexpr int kWidth = 48, kHeight = 40;
constexpr int kRamp = 4;

struct Canvas {
  // Exactly the target's size, so that the sanitizer build sees any pixel or depth touched past it.
  Canvas(int bits, std::mt19937& rng)
      : bits(bits), pixels(size_t(kWidth) * kHeight * size_t(bits / 8)), z(size_t(kWidth) * kHeight) {
    for (auto& p : pixels) p = uint8_t(rng());
    // Stored depths in bands, so that tests pass and fail over the triangle.
    for (size_t i = 0; i < z.size(); ++i) z[i] = uint16_t((i * 7919 + rng() % 64) % 65536);
  }
  pr::RasterTarget Target() {
    pr::RasterTarget t;
    t.pixels = pixels.data();
    t.pitch = kWidth * bits / 8;
    t.width = kWidth;
    t.height = kHeight;
    t.codec = pr::PixelCodec(bits == 16 ? pr::Format565() : pr::Format8888());
    t.z = z.data();
    t.zPitch = kWidth * 2;
    return t;
  }
  uint32_t Raw(int x, int y) const {
    const uint8_t* p = pixels.data() + size_t(y) * (kWidth * bits / 8) + size_t(x) * (bits / 8);
    return bits == 16 ? uint32_t(p[0] | p[1] << 8) : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
  }
  int bits;
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> z;
};

// A texture whose channels rise and fall by kRamp per texel (so neighbours, across the wrap too,
// differ by at most kRamp), with a block of keyed texels.
struct RampTexture {
  RampTexture(int w, int h, bool alpha) : argb(size_t(w) * h), keyed(argb.size()) {
    auto wave = [](int i, int n, int phase) {
      const int t = (i + phase) % n;
      return std::min(t, n - t) * kRamp + 40;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Alpha stays above the masks' threshold of 128: a mask edge moves like a key's.
        const uint32_t a = uint32_t(wave(x, w, 3) + wave(y, h, 1) + 60);
        const uint32_t r = uint32_t(wave(x, w, 0)), g = uint32_t(wave(y, h, 2)),
                       b = uint32_t(wave(x, w, 5) + wave(y, h, 4) - 40);
        argb[size_t(y) * w + x] = a << 24 | r << 16 | g << 8 | b;
        keyed[size_t(y) * w + x] = (x / 4 + y / 4) % 3 == 0;
      }
    view.argb = argb.data();
    view.keyed = keyed.data();
    pr::UnpackTexelQuads(argb.data(), w, h, &quads);
    view.quads = quads.data();
    view.width = w;
    view.height = h;
    view.hasAlpha = alpha;
  }
  std::vector<uint32_t> argb;
  std::vector<uint8_t> keyed;
  std::vector<uint32_t> quads;
  pr::RasterTexture view;
};

D3DTLVERTEX RandomVertex(std::mt19937& rng) {
  std::uniform_real_distribution<float> x(-8.0f, kWidth + 8.0f), y(-8.0f, kHeight + 8.0f), unit(0.0f, 1.0f),
      rhw(0.05f, 1.0f), uv(-2.0f, 3.0f);
  D3DTLVERTEX p;
  p.sx = x(rng), p.sy = y(rng), p.sz = unit(rng), p.rhw = rhw(rng);
  p.color = uint32_t(rng());
  p.specular = uint32_t(rng());
  p.tu = uv(rng), p.tv = uv(rng);
  return p;
}

struct Look {
  int mapBlend, srcBlend, destBlend;  // destBlend 0: no alpha blending
  int texelWeight = 2;  // how many times a texel's difference can reach a channel
};

struct Depth {
  bool enable, write;
  int func;
};

// A state that culls nothing, with table fog of the given mode (-1: no fog) in the tests' fog
// colour at the given density.
pr::RasterState FoggedState(int fog, float density) {
  pr::RasterState s;
  s.cullMode = D3DCULL_NONE;
  s.fogEnable = fog >= 0;
  s.fogTableMode = std::max(fog, 0);
  s.fogColor = 0x405080;
  s.fogTableDensity = density;
  return s;
}

int ChannelDifference(uint32_t a, uint32_t b, const pr::PixelCodec& codec) {
  int worst = 0;
  for (int c = 1; c < 4; ++c) {
    const int fa = int((a & codec.mask(c)) >> codec.shift(c)), fb = int((b & codec.mask(c)) >> codec.shift(c));
    worst = std::max(worst, std::abs(fa - fb));
  }
  return worst;
}

struct Outcome {
  long pixels = 0, beyondBound = 0, keyBorder = 0, depthDiffers = 0;
  int worst = 0;
};

// Draws one triangle both ways on copies of one canvas and compares them pixel by pixel.
// A given colour replaces the vertices' random ones, given speculars (three) theirs.
// A given depth replaces the corners' random ones.
void Compare(const pr::RasterState& s, const pr::RasterTexture* texture, int bits, int bound, std::mt19937& rng,
             Outcome* out, const uint32_t* colour = nullptr, const uint32_t* speculars = nullptr,
             const float* depth = nullptr) {
  const bool keyBorders = texture && s.colorKeyEnable;
  D3DTLVERTEX a = RandomVertex(rng), b = RandomVertex(rng), c = RandomVertex(rng);
  if (colour) a.color = b.color = c.color = *colour;
  if (speculars) a.specular = speculars[0], b.specular = speculars[1], c.specular = speculars[2];
  if (depth) a.sz = b.sz = c.sz = *depth;
  const Canvas start(bits, rng);
  Canvas fast = start, reference = start, depthProbe = start;
  pr::DrawTriangle(fast.Target(), texture, s, a, b, c);
  pr::ReferenceDrawTriangle(reference.Target(), texture, s, a, b, c);
  // The reference's own depths, to tell ties within 1 from real differences.
  pr::RasterState probe;
  probe.cullMode = s.cullMode;
  probe.zEnable = true;
  probe.zFunc = D3DCMP_ALWAYS;
  probe.perspective = s.perspective;
  pr::ReferenceDrawTriangle(depthProbe.Target(), nullptr, probe, a, b, c);
  const pr::PixelCodec codec = fast.Target().codec;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = size_t(y) * kWidth + x;
      const bool inside = depthProbe.z[i] != start.z[i] || depthProbe.Raw(x, y) != start.Raw(x, y);
      const bool nearTie = s.zEnable && std::abs(int(depthProbe.z[i]) - int(start.z[i])) <= 1;
      const uint32_t f = fast.Raw(x, y), r = reference.Raw(x, y);
      if (inside) ++out->pixels;
      const int d = ChannelDifference(f, r, codec);
      const bool depthOff = std::abs(int(fast.z[i]) - int(reference.z[i])) > 1;
      if (d <= bound && !depthOff) {
        out->worst = std::max(out->worst, d);
        continue;
      }
      // One side drew the pixel and the other did not: allowed at a depth tie or a key border.
      if (nearTie) continue;
      if (keyBorders) {
        ++out->keyBorder;
        continue;
      }
      out->worst = std::max(out->worst, d);
      if (d > bound) ++out->beyondBound;
      if (depthOff) ++out->depthDiffers;
    }
}

// The per-channel bound in the target's own channel steps.
int Bound(int bits, bool textured, int texelWeight, bool tableFog) {
  const int eight = (tableFog ? 2 : 1) + (textured ? texelWeight * kRamp : 0);
  return bits == 16 ? (eight + 7) / 8 + 1 : eight;
}

// The looks the game draws with, and a few more.
const Look kSpanLooks[] = {
    {D3DTBLEND_MODULATE, D3DBLEND_ONE, 0},
    {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
    {D3DTBLEND_MODULATEMASK, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {D3DTBLEND_ADD, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
    {D3DTBLEND_DECAL, D3DBLEND_ONE, 0},
    {D3DTBLEND_DECALALPHA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DTBLEND_DECALMASK, D3DBLEND_SRCCOLOR, D3DBLEND_ONE, 3},  // the colour times itself
    {D3DTBLEND_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},     // the Glide path's glows
    {D3DTBLEND_MODULATE, D3DBLEND_ONE, D3DBLEND_SRCALPHA},     // the Glide path's translucent surfaces
};

// A state drawing with the look, keyed or not.
void UseLook(const Look& look, bool key, pr::RasterState* s) {
  s->mapBlend = look.mapBlend;
  s->blendEnable = look.destBlend != 0;
  s->srcBlend = look.srcBlend;
  s->destBlend = look.destBlend ? look.destBlend : D3DBLEND_ZERO;
  s->colorKeyEnable = key;
}

TEST(SpanRasterizer, EveryStateStaysWithinItsBoundOfTheReference) {
  std::mt19937 rng(2026);
  const RampTexture square(16, 16, true), odd(12, 10, false);
  const Depth depths[] = {{false, false, D3DCMP_ALWAYS},
                          {true, true, D3DCMP_GREATEREQUAL},
                          {true, true, D3DCMP_ALWAYS},
                          {true, false, D3DCMP_GREATEREQUAL},
                          {true, true, D3DCMP_LESS}};
  const int fogs[] = {-1, D3DFOG_NONE, D3DFOG_EXP2, D3DFOG_LINEAR};  // -1: fog off
  const pr::RasterTexture* textures[] = {nullptr, &square.view, &square.view, &odd.view, &odd.view};
  long cases = 0;
  for (int bits : {16, 32})
    for (int t = 0; t < 5; ++t)
      for (const Look& look : kSpanLooks)
        for (bool key : {false, true})
          for (bool specular : {false, true})
            for (int fog : fogs)
              for (const Depth& depth : depths)
                for (bool perspective : {false, true}) {
                  pr::RasterState s = FoggedState(fog, 0.15f);
                  s.bilinear = t == 2 || t == 4;
                  UseLook(look, key, &s);
                  s.specularEnable = specular;
                  s.fogTableStart = 1.0f;
                  s.fogTableEnd = 12.0f;
                  s.zEnable = depth.enable;
                  s.zWrite = depth.write;
                  s.zFunc = depth.func;
                  s.perspective = perspective;
                  s.gouraud = (cases % 7) != 0;
                  Outcome o;
                  for (int round = 0; round < 2; ++round) Compare(s, textures[t], bits, Bound(bits, t > 0, look.texelWeight, fog > 0), rng, &o);
                  ++cases;
                  const std::string what = "bits " + std::to_string(bits) + " texture " + std::to_string(t) +
                                           " map " + std::to_string(look.mapBlend) + " dest " +
                                           std::to_string(look.destBlend) + " key " + std::to_string(key) +
                                           " specular " + std::to_string(specular) + " fog " + std::to_string(fog) +
                                           " z " + std::to_string(depth.func) + "/" + std::to_string(depth.write) +
                                           " perspective " + std::to_string(perspective);
                  ASSERT_EQ(o.beyondBound, 0) << what << " worst " << o.worst;
                  ASSERT_EQ(o.depthDiffers, 0) << what;
                  // Keyed texels may swap with their neighbours along the key's borders only.
                  ASSERT_LE(o.keyBorder, o.pixels / 10 + 2) << what;
                }
}

// Surfaces at the nearest depth at every corner (the Glide path's HUD and glows close by, a wall
// at the eye) pass the greater-or-equal test over every depth the Z-buffer holds, the nearest
// among them: in every look, written or only tested, they draw the reference's pixels and depths.
TEST(SpanRasterizer, SurfacesAtTheNearestDepthDrawAsTheReferenceOverEveryDepth) {
  std::mt19937 rng(6553);
  const RampTexture square(16, 16, true);
  const float nearest = 1.0f;
  long pixels = 0;
  for (int bits : {16, 32})
    for (const Look& look : kSpanLooks)
      for (bool key : {false, true})
        for (bool write : {false, true}) {
          pr::RasterState s = FoggedState(-1, 0);
          s.bilinear = true;
          s.perspective = true;
          UseLook(look, key, &s);
          s.zEnable = true;
          s.zWrite = write;
          s.zFunc = D3DCMP_GREATEREQUAL;
          Outcome o;
          for (int round = 0; round < 4; ++round)
            Compare(s, &square.view, bits, Bound(bits, true, look.texelWeight, false), rng, &o, nullptr, nullptr, &nearest);
          const std::string what = "bits " + std::to_string(bits) + " map " + std::to_string(look.mapBlend) + " dest " +
                                   std::to_string(look.destBlend) + " key " + std::to_string(key) + " write " +
                                   std::to_string(write);
          ASSERT_EQ(o.beyondBound, 0) << what << " worst " << o.worst;
          ASSERT_EQ(o.depthDiffers, 0) << what;
          ASSERT_LE(o.keyBorder, o.pixels / 10 + 2) << what;
          pixels += o.pixels;
        }
  EXPECT_GT(pixels, 20000);
}

// The state of the HUD's see-through panels: the texture modulated with its alpha, added to the
// screen weighted by that alpha (SRCALPHA) or its inverse, keyed or not; no depth test.
pr::RasterState SeeThroughState(bool bilinear, bool key, int dest) {
  pr::RasterState s;
  s.cullMode = D3DCULL_NONE;
  s.bilinear = bilinear;
  s.mapBlend = D3DTBLEND_MODULATEALPHA;
  s.blendEnable = true;
  s.srcBlend = D3DBLEND_ONE;
  s.destBlend = dest;
  s.colorKeyEnable = key;
  return s;
}

// The builds of the span loops with wider vector instructions that this processor runs.
std::vector<pr::SpanBuild> WideBuilds() {
  std::vector<pr::SpanBuild> builds;
  for (pr::SpanBuild build : {pr::SpanBuild::kWide, pr::SpanBuild::kWide512})
    if (pr::SpanBuildAvailable(build)) builds.push_back(build);
  return builds;
}

// One triangle drawn on copies of a canvas by the wide builds' loops (wide: the first of them;
// any other that draws differently from it fails the test here) and by the plain build's.
struct BothBuilds {
  Canvas wide, plain;
  long drawnWide = 0, drawnPlain = 0;
};

BothBuilds DrawInBothBuilds(const Canvas& start, const pr::RasterTexture* texture, const pr::RasterState& s,
                            const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
  BothBuilds d{start, start};
  const std::vector<pr::SpanBuild> builds = WideBuilds();
  for (size_t i = 0; i < builds.size(); ++i) {
    pr::UseSpanBuild(builds[i]);
    Canvas canvas = start;
    const long drawn = pr::DrawTriangle(canvas.Target(), texture, s, a, b, c);
    if (i == 0) {
      d.wide = canvas, d.drawnWide = drawn;
    } else {
      EXPECT_TRUE(drawn == d.drawnWide && canvas.pixels == d.wide.pixels && canvas.z == d.wide.z)
          << "the AVX-512 build draws otherwise than the AVX2 build";
    }
  }
  pr::UseSpanBuild(pr::SpanBuild::kPlain);
  d.drawnPlain = pr::DrawTriangle(d.plain.Target(), texture, s, a, b, c);
  pr::UseSpanBuild(pr::BestSpanBuild());
  return d;
}

// The wide builds drew what the plain one drew: as many pixels, the same pixels and depths.
::testing::AssertionResult SameInBothBuilds(const BothBuilds& d) {
  if (d.drawnWide != d.drawnPlain)
    return ::testing::AssertionFailure() << "drawn " << d.drawnWide << " pixels against " << d.drawnPlain;
  auto firstDifference = [](const auto& a, const auto& b) {
    return a.size() != b.size() ? std::min(a.size(), b.size()) : size_t(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
  };
  if (d.wide.pixels != d.plain.pixels)
    return ::testing::AssertionFailure() << "the pixels differ from byte " << firstDifference(d.wide.pixels, d.plain.pixels);
  if (d.wide.z != d.plain.z)
    return ::testing::AssertionFailure() << "the depths differ from entry " << firstDifference(d.wide.z, d.plain.z);
  return ::testing::AssertionSuccess();
}

// The loops built for processors with AVX2 and with AVX-512 (each used where this one has them)
// and the plain build's draw exactly the same pixels, depths and counts in every state.
TEST(SpanRasterizer, WideAndPlainLoopsDrawTheSamePixels) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(99);
  const RampTexture square(16, 16, true), odd(12, 10, false);
  const pr::RasterTexture* textures[] = {nullptr, &square.view, &odd.view};
  const int maps[] = {D3DTBLEND_MODULATE, D3DTBLEND_MODULATEALPHA, D3DTBLEND_ADD, D3DTBLEND_DECAL};
  const int dests[] = {0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, -1};  // -1: the Glide path's glows
  const int fogs[] = {-1, D3DFOG_NONE, D3DFOG_EXP2};
  const int funcs[] = {D3DCMP_ALWAYS, D3DCMP_GREATEREQUAL, D3DCMP_LESS};
  long drawn = 0;
  for (int bits : {16, 32})
    for (const pr::RasterTexture* texture : textures)
      for (int map : maps)
        for (int dest : dests)
          for (int fog : fogs)
            for (int func : funcs) {
              pr::RasterState s = FoggedState(fog, 0.15f);
              s.bilinear = rng() % 2;
              s.mapBlend = map;
              s.blendEnable = dest != 0;
              s.srcBlend = dest == -1 ? D3DBLEND_SRCALPHA : D3DBLEND_ONE;
              s.destBlend = dest == -1 ? D3DBLEND_ONE : dest ? dest : D3DBLEND_ZERO;
              s.colorKeyEnable = rng() % 2;
              s.specularEnable = rng() % 2;
              s.zEnable = true;
              s.zWrite = rng() % 4 != 0;
              s.zFunc = func;
              s.perspective = rng() % 4 != 0;
              s.gouraud = rng() % 3 != 0;
              for (int round = 0; round < 3; ++round) {
                const D3DTLVERTEX a = RandomVertex(rng), b = RandomVertex(rng), c = RandomVertex(rng);
                const BothBuilds d = DrawInBothBuilds(Canvas(bits, rng), texture, s, a, b, c);
                drawn += d.drawnWide;
                ASSERT_TRUE(SameInBothBuilds(d))
                    << "bits " << bits << " map " << map << " dest " << dest << " fog " << fog << " func " << func;
              }
            }
  EXPECT_GT(drawn, 10000);
}

// A frame drawn on a 32-bit screen (rgb888, the desktop's) is the frame of the 565 screen
// converted: triangles in every state the game draws with, one after the other over the 565
// frame, each also drawn on a 32-bit screen holding that frame's colours widened as the
// presentation widens them; the 32-bit pixels encoded as 565 are the 565 screen's, with the same
// depths and counts, in the plain build and in each wide one.
TEST(SpanRasterizer, AFrameOnA32BitScreenIsThe565FrameConverted) {
  std::mt19937 rng(3232);
  const RampTexture square(16, 16, true), opaque(16, 16, false), odd(12, 10, false);
  const pr::RasterTexture* textures[] = {nullptr, &square.view, &opaque.view, &odd.view};
  const Depth depths[] = {{false, false, D3DCMP_ALWAYS},
                          {true, true, D3DCMP_GREATEREQUAL},
                          {true, false, D3DCMP_GREATEREQUAL},
                          {true, true, D3DCMP_LESS}};
  const int fogs[] = {-1, D3DFOG_NONE, D3DFOG_EXP2, D3DFOG_LINEAR};
  const pr::PixelCodec codec565(pr::Format565());
  std::vector<pr::SpanBuild> builds = WideBuilds();
  builds.insert(builds.begin(), pr::SpanBuild::kPlain);
  long drawn = 0;
  for (pr::SpanBuild build : builds) {
    pr::UseSpanBuild(build);
    Canvas frame16(16, rng);
    for (const pr::RasterTexture* texture : textures)
      for (const Look& look : kSpanLooks)
        for (const Depth& depth : depths)
          for (int fog : fogs) {
            pr::RasterState s = FoggedState(fog, 0.15f);
            s.fogTableStart = 1.0f;
            s.fogTableEnd = 12.0f;
            s.bilinear = rng() % 3 != 0;
            s.mapBlend = look.mapBlend;
            s.blendEnable = look.destBlend != 0;
            s.srcBlend = look.srcBlend;
            s.destBlend = look.destBlend ? look.destBlend : D3DBLEND_ZERO;
            s.colorKeyEnable = rng() % 2;
            s.specularEnable = rng() % 3 == 0;
            s.zEnable = depth.enable;
            s.zWrite = depth.write;
            s.zFunc = depth.func;
            s.perspective = rng() % 4 != 0;
            s.gouraud = rng() % 3 != 0;
            for (int round = 0; round < 2; ++round) {
              D3DTLVERTEX v[3] = {RandomVertex(rng), RandomVertex(rng), RandomVertex(rng)};
              if (round == 0) {  // lit flat, as the game lights, which the eight-pixel loops take
                for (auto& p : v) p.color = v[0].color, p.specular &= 0xFF000000u;
                v[1].sx = v[0].sx + 60.0f, v[2].sy = v[0].sy + 30.0f;  // rows long enough for them
              }
              Canvas frame32(32, rng);
              frame32.z = frame16.z;
              for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                  const uint32_t rgb = codec565.Decode(frame16.Raw(x, y)) & 0xFFFFFFu;
                  std::memcpy(&frame32.pixels[(size_t(y) * kWidth + size_t(x)) * 4], &rgb, 4);
                }
              const long drawn16 = pr::DrawTriangle(frame16.Target(), texture, s, v[0], v[1], v[2]);
              const long drawn32 = pr::DrawTriangle(frame32.Target(), texture, s, v[0], v[1], v[2]);
              drawn += drawn16;
              const std::string what = "build " + std::to_string(int(build)) + " texture " +
                                       std::to_string(texture ? texture->width : 0) + " map " +
                                       std::to_string(look.mapBlend) + " dest " + std::to_string(look.destBlend) +
                                       " z " + std::to_string(depth.func) + "/" + std::to_string(depth.write) +
                                       " fog " + std::to_string(fog) + " round " + std::to_string(round);
              ASSERT_EQ(drawn32, drawn16) << what;
              ASSERT_EQ(frame32.z, frame16.z) << what;
              for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                  ASSERT_EQ(codec565.Encode(0xFF000000u | frame32.Raw(x, y)), frame16.Raw(x, y))
                      << what << " at " << x << "," << y;
            }
          }
  }
  pr::UseSpanBuild(pr::BestSpanBuild());
  EXPECT_GT(drawn, 50000);
}

// The game's plain textured surfaces on a 565 and an rgb888 screen (bilinear, modulated by a
// colour the same all over the triangle or shaded across it, without fog, with vertex and with
// table fog, through every depth test the loops take as their own) in triangles wider than the
// canvas, so that rows hold runs long enough for the AVX2 loops to shade eight pixels at a time:
// pixels, depths and counts are the plain build's, with texture coordinates wrapping both ways,
// stored depths passing and failing within a group of eight, and rows ending inside a group.
// Shaded colours: random at each corner, black but for one step at a corner (stepped channels
// round a hair below 0) and white but for one step (a hair above 255).
TEST(SpanRasterizer, LongRunsOfPlainSurfacesDrawTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(2024);
  const RampTexture square(16, 16, false), flat(64, 8, false);
  // Every channel value from 0 to 255 along a row, each in all three channels: under a white
  // colour without fog each reaches the 565 encoding.
  RampTexture grey(256, 2, false);
  for (int i = 0; i < 512; ++i) grey.argb[size_t(i)] = 0xFF000000u | uint32_t(i % 256) * 0x010101u;
  pr::UnpackTexelQuads(grey.argb.data(), 256, 2, &grey.quads);
  grey.view.quads = grey.quads.data();
  const Depth depths[] = {{true, true, D3DCMP_GREATEREQUAL}, {true, false, D3DCMP_GREATEREQUAL},
                          {true, true, D3DCMP_ALWAYS}, {false, false, D3DCMP_ALWAYS}};
  const int fogs[] = {-1, D3DFOG_NONE, D3DFOG_EXP, D3DFOG_EXP2};
  std::uniform_real_distribution<float> x(-60.0f, kWidth + 60.0f), y(-10.0f, kHeight + 10.0f), unit(0.0f, 1.0f),
      rhw(0.2f, 1.0f), uv(-3.0f, 4.0f);
  long drawn = 0;
  const pr::RasterTexture* textures[] = {&square.view, &flat.view, &grey.view};
  for (int bits : {16, 32})
    for (const pr::RasterTexture* texture : textures)
      for (const Depth& depth : depths)
        for (int fog : fogs)
          for (bool perspective : {false, true}) {
            pr::RasterState s = FoggedState(fog, 0.4f);
            s.bilinear = true;
            s.mapBlend = D3DTBLEND_MODULATE;
            s.zEnable = depth.enable;
            s.zFunc = depth.func;
            s.zWrite = depth.write;
            s.perspective = perspective;
            s.gouraud = true;
            for (int round = 0; round < 9; ++round) {
              const uint32_t colour = texture == &grey.view ? 0xFFFFFFFFu : uint32_t(rng()) | 0xFF000000u;
              const int shading = round < 5 ? 0 : round - 4;  // flat; random, dark, light, random
              D3DTLVERTEX v[3];
              for (int i = 0; i < 3; ++i) {
                D3DTLVERTEX& p = v[i];
                p.sx = x(rng), p.sy = y(rng), p.sz = unit(rng), p.rhw = rhw(rng);
                const bool odd = i == round % 3;
                p.color = shading == 0 ? colour
                          : shading == 2 ? (odd ? 0xFF010101u : 0xFF000000u)
                          : shading == 3 ? (odd ? 0xFFFEFEFEu : 0xFFFFFFFFu)
                                         : uint32_t(rng()) | 0xFF000000u;
                p.specular = uint32_t(rng() % 256) << 24;  // vertex fog only
                p.tu = uv(rng), p.tv = uv(rng);
              }
              const BothBuilds d = DrawInBothBuilds(Canvas(bits, rng), texture, s, v[0], v[1], v[2]);
              drawn += d.drawnWide;
              ASSERT_TRUE(SameInBothBuilds(d)) << "bits " << bits << " fog " << fog << " func " << depth.func << " write "
                                               << depth.write << " perspective " << perspective << " round " << round;
            }
          }
  EXPECT_GT(drawn, 20000);
}

// The table fog factor over its whole range on the game's plain surfaces in perspective: a wall
// receding from eye distance 1 to 16 (every pixel divides on its own) at densities whose factors
// run from almost 1 to past full fog, under a dark and a white fog colour. The wide builds'
// pixels and depths are the plain build's: their factors are the plain one's to the bit, however
// the wide builds sum the series and scale it by the whole power of two.
TEST(SpanRasterizer, TableFogOverItsWholeRangeDrawsTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(404);
  const RampTexture texture(16, 16, false);
  auto corner = [](float x, float y, float w, float u, float v) {
    D3DTLVERTEX p;
    p.sx = x, p.sy = y, p.sz = 1.0f / w, p.rhw = 1.0f / w;
    p.tu = u / w, p.tv = v / w;  // the texture repeats along the wall
    p.color = 0xFFE0C0A0u, p.specular = 0;
    return p;
  };
  const D3DTLVERTEX nearTop = corner(-2, -3, 1, 0, 0), farTop = corner(kWidth + 2, -3, 16, 12, 0),
                    farBottom = corner(kWidth + 2, kHeight + 3, 16, 12, 3), nearBottom = corner(-2, kHeight + 3, 1, 0, 3);
  for (int bits : {16, 32})
    for (int mode : {D3DFOG_EXP, D3DFOG_EXP2})
      for (float density : {0.02f, 0.3f, 1.2f, 6.0f})
        for (uint32_t fogColour : {0x102030u, 0xFFFFFFu}) {
          pr::RasterState s = FoggedState(mode, density);
          s.fogColor = fogColour;
          s.bilinear = true;
          s.mapBlend = D3DTBLEND_MODULATE;
          s.perspective = true;
          s.zEnable = true;
          s.zFunc = D3DCMP_GREATEREQUAL;
          const Canvas start(bits, rng);
          for (const auto& [a, b, c] : {std::array{nearTop, farTop, farBottom}, std::array{nearTop, farBottom, nearBottom}}) {
            const BothBuilds d = DrawInBothBuilds(start, &texture.view, s, a, b, c);
            EXPECT_GT(d.drawnPlain, 0);
            EXPECT_TRUE(SameInBothBuilds(d)) << "bits " << bits << " mode " << mode << " density " << density << " fog "
                                             << std::hex << fogColour;
          }
        }
}

// The game's plain surfaces far off (the city from above): small triangles, whose rows are
// shorter than a group of eight or end inside one and whose texture coordinates (and table fog)
// are stepped as planes without runs, drawn one over another as a mesh draws them, so that the
// groups of one triangle's rows wait together across rows. For each fog (none, vertex, table)
// with and without perspective, the wide builds' pixels, depths and counts are the plain build's
// after every triangle, with stored depths passing and failing inside the groups.
TEST(SpanRasterizer, SmallPlainTrianglesDrawTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(3131);
  const RampTexture square(16, 16, false), flat(64, 8, false);
  std::uniform_real_distribution<float> centreX(-4.0f, kWidth + 4.0f), centreY(-4.0f, kHeight + 4.0f),
      corner(-7.0f, 7.0f), depth(0.2f, 0.8f), rhw(0.4f, 0.5f), uv(-2.0f, 3.0f), uvSpread(-0.2f, 0.2f);
  long drawn = 0;
  for (int bits : {16, 32})
    for (int fog : {-1, int(D3DFOG_NONE), int(D3DFOG_EXP2)})
      for (bool perspective : {false, true})
        for (const RampTexture* texture : {&square, &flat}) {
          pr::RasterState s = FoggedState(fog, 0.4f);
          s.bilinear = true;
          s.mapBlend = D3DTBLEND_MODULATE;
          s.zEnable = true;
          s.zWrite = true;
          s.zFunc = D3DCMP_GREATEREQUAL;
          s.perspective = perspective;
          Canvas canvas(bits, rng);
          for (int round = 0; round < 60; ++round) {
            const float cx = centreX(rng), cy = centreY(rng), u = uv(rng), v = uv(rng), q = rhw(rng);
            const uint32_t colour = uint32_t(rng()) | 0xFF000000u;
            D3DTLVERTEX p[3];
            for (D3DTLVERTEX& vertex : p) {
              vertex.sx = cx + corner(rng), vertex.sy = cy + corner(rng), vertex.sz = depth(rng);
              vertex.rhw = round % 3 ? q : rhw(rng);
              vertex.color = colour;
              vertex.specular = uint32_t(rng() % 256) << 24;
              vertex.tu = u + uvSpread(rng), vertex.tv = v + uvSpread(rng);
            }
            const BothBuilds d = DrawInBothBuilds(canvas, &texture->view, s, p[0], p[1], p[2]);
            const std::string what = "bits " + std::to_string(bits) + " fog " + std::to_string(fog) + " perspective " +
                                     std::to_string(perspective) + " round " + std::to_string(round);
            ASSERT_TRUE(SameInBothBuilds(d)) << what;
            drawn += d.drawnWide;
            canvas = d.plain;
          }
        }
  EXPECT_GT(drawn, 5000);
}

// A texture with sides of powers of two is sampled bilinear from its texels' quads, each holding
// the four texels around a sample; without quads the same texture is sampled from its texels one
// by one. Noise textures (every neighbour unlike the next, alpha and key included), one texel
// wide or high among them, drawn over many wraps in the plain surfaces' states and the
// see-through ones: every build draws with the quads exactly what the plain build draws without.
TEST(SpanRasterizer, TexelQuadsSampleTheTexelsAroundEachPointAcrossTheWraps) {
  std::mt19937 rng(77);
  struct Sampled {
    int mapBlend, srcBlend, destBlend, fog;  // destBlend 0: no blend; fog -1: none
    bool key;
  };
  constexpr Sampled kStates[] = {
      {D3DTBLEND_MODULATE, D3DBLEND_ONE, 0, -1, false},                      // plain surfaces
      {D3DTBLEND_MODULATE, D3DBLEND_ONE, 0, D3DFOG_EXP2, false},
      {D3DTBLEND_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, -1, true},       // glows
      {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_SRCALPHA, -1, true},  // panels
  };
  long drawn = 0;
  for (const auto& [w, h] : {std::pair{1, 4}, std::pair{4, 1}, std::pair{2, 2}, std::pair{8, 4}}) {
    std::vector<uint32_t> argb(size_t(w) * size_t(h)), quads;
    std::vector<uint8_t> keyed(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = uint32_t(rng()), keyed[i] = rng() % 5 == 0;
    pr::UnpackTexelQuads(argb.data(), w, h, &quads);
    pr::RasterTexture texels;
    texels.argb = argb.data(), texels.keyed = keyed.data(), texels.width = w, texels.height = h, texels.hasAlpha = true;
    pr::RasterTexture withQuads = texels;
    withQuads.quads = quads.data();
    for (const Sampled& state : kStates)
      for (int bits : {16, 32})
        for (bool perspective : {false, true}) {
          pr::RasterState s = FoggedState(state.fog, 0.4f);
          s.bilinear = true;
          s.mapBlend = state.mapBlend;
          s.blendEnable = state.destBlend != 0;
          if (s.blendEnable) s.srcBlend = state.srcBlend, s.destBlend = state.destBlend;
          s.colorKeyEnable = state.key;
          s.zEnable = true;
          s.zWrite = state.destBlend == 0;
          s.zFunc = D3DCMP_GREATEREQUAL;
          s.perspective = perspective;
          std::uniform_real_distribution<float> x(-40.0f, kWidth + 40.0f), y(-10.0f, kHeight + 10.0f),
              unit(0.0f, 1.0f), rhw(0.3f, 1.0f), uv(-3.0f, 4.0f);
          for (int round = 0; round < 4; ++round) {
            D3DTLVERTEX v[3];
            for (auto& p : v) {
              p.sx = x(rng), p.sy = y(rng), p.sz = unit(rng), p.rhw = perspective ? rhw(rng) : 1.0f;
              p.color = uint32_t(rng()) | 0x80000000u;
              p.specular = uint32_t(rng() % 256) << 24;
              p.tu = uv(rng), p.tv = uv(rng);
            }
            const Canvas start(bits, rng);
            Canvas expected = start;
            pr::UseSpanBuild(pr::SpanBuild::kPlain);
            const long drawnExpected = pr::DrawTriangle(expected.Target(), &texels, s, v[0], v[1], v[2]);
            std::vector<pr::SpanBuild> builds = WideBuilds();
            builds.push_back(pr::SpanBuild::kPlain);
            for (pr::SpanBuild build : builds) {
              pr::UseSpanBuild(build);
              Canvas canvas = start;
              const long n = pr::DrawTriangle(canvas.Target(), &withQuads, s, v[0], v[1], v[2]);
              const std::string what = "texture " + std::to_string(w) + "x" + std::to_string(h) + " blend " +
                                       std::to_string(state.destBlend) + " fog " + std::to_string(state.fog) + " bits " +
                                       std::to_string(bits) + " build " + std::to_string(int(build));
              EXPECT_EQ(n, drawnExpected) << what;
              EXPECT_EQ(canvas.pixels, expected.pixels) << what;
              EXPECT_EQ(canvas.z, expected.z) << what;
            }
            pr::UseSpanBuild(pr::BestSpanBuild());
            drawn += drawnExpected;
          }
        }
  }
  EXPECT_GT(drawn, 20000);
}

// The plain surfaces' rows where coverage is decided by a hair: corners on rows' centres and on
// pixels' edges, flat tops and bottoms, edges steep and nearly flat, and rows through the middle
// corner, where either edge's x lies within rounding of a pixel's edge. The wide builds make
// several rows' spans and planes at once; each covers exactly the plain build's pixels.
TEST(SpanRasterizer, RowsThroughCornersOnPixelEdgesCoverTheSamePixelsInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(777);
  const RampTexture square(16, 16, false);
  std::uniform_int_distribution<int> column(-8, kWidth + 8), row(-4, kHeight + 4);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), rhw(0.2f, 1.0f), uv(-3.0f, 4.0f);
  const float offsets[] = {0.0f, 0.5f, 0.25f, 1.0f / 3.0f};
  long drawn = 0;
  for (int bits : {16, 32})
    for (int fog : {-1, int(D3DFOG_EXP2)}) {
      pr::RasterState s = FoggedState(fog, 0.4f);
      s.bilinear = true;
      s.mapBlend = D3DTBLEND_MODULATE;
      s.zEnable = true;
      s.zFunc = D3DCMP_GREATEREQUAL;
      s.zWrite = true;
      s.perspective = true;
      for (int round = 0; round < 400; ++round) {
        D3DTLVERTEX v[3];
        const uint32_t colour = uint32_t(rng()) | 0xFF000000u;  // the same all over, as the game lights
        for (auto& p : v) {
          p.sx = float(column(rng)) + offsets[rng() % 4];
          p.sy = float(row(rng)) + 0.5f;
          p.sz = unit(rng), p.rhw = rhw(rng);
          p.color = colour;
          p.specular = 0;
          p.tu = uv(rng), p.tv = uv(rng);
        }
        if (round % 4 == 1) v[1].sy = v[0].sy;                   // a flat edge
        if (round % 4 == 2) v[2].sx = v[1].sx + float(rng() % 3);  // a steep one
        const BothBuilds d = DrawInBothBuilds(Canvas(bits, rng), &square.view, s, v[0], v[1], v[2]);
        drawn += d.drawnWide;
        ASSERT_TRUE(SameInBothBuilds(d)) << "bits " << bits << " round " << round;
      }
    }
  EXPECT_GT(drawn, 20000);
}

// The see-through surfaces on a 565 and an rgb888 screen (a texture modulated with its alpha by
// a colour the same all over the triangle, added to the screen by that alpha or its inverse, or
// modulated, weighted by its alpha and added to the screen as the Glide path's glows, or
// modulated and added to the screen weighted by the texel's alpha (or the colour's) as its
// translucent surfaces, keyed or not, nearest or bilinear, through every depth test the loops
// take as their own, with and without perspective): pixels, depths and counts are the plain
// build's, over screens of random pixels (every 565 value; of 32-bit ones, their fourth byte too,
// kept where nothing is drawn) and textures with and without alpha, down to the smallest keyed
// one. The colour may also be shaded across the triangle: random colours at the corners, and the
// dark glows of faded lights, black but for one step at a corner, whose stepped channels round a
// hair below 0.
TEST(SpanRasterizer, SeeThroughSurfacesDrawTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(4242);
  const RampTexture withAlpha(16, 16, true), opaque(16, 16, false), wide(64, 8, true);
  RampTexture tiny(2, 2, true);
  tiny.keyed = {0, 1, 1, 0};
  tiny.view.keyed = tiny.keyed.data();
  const pr::RasterTexture* textures[] = {&withAlpha.view, &opaque.view, &wide.view, &tiny.view};
  const Depth depths[] = {{false, false, D3DCMP_ALWAYS}, {true, false, D3DCMP_GREATEREQUAL},
                          {true, true, D3DCMP_GREATEREQUAL}, {true, true, D3DCMP_ALWAYS}};
  std::uniform_real_distribution<float> x(-60.0f, kWidth + 60.0f), y(-10.0f, kHeight + 10.0f), unit(0.0f, 1.0f),
      rhw(0.2f, 1.0f), uv(-3.0f, 4.0f), near(-4.0f, 4.0f);
  long drawn = 0;
  for (int bits : {16, 32})
    for (const pr::RasterTexture* texture : textures)
      for (bool bilinear : {false, true})
        for (bool key : {false, true})
          // -1: the Glide path's glows, -2: its translucent surfaces
          for (int dest : {int(D3DBLEND_SRCALPHA), int(D3DBLEND_INVSRCALPHA), -1, -2})
            for (const Depth& depth : depths)
              for (bool perspective : {false, true}) {
                pr::RasterState s = SeeThroughState(bilinear, key, dest);
                if (dest == -1)
                  s.mapBlend = D3DTBLEND_MODULATE, s.srcBlend = D3DBLEND_SRCALPHA, s.destBlend = D3DBLEND_ONE;
                if (dest == -2) s.mapBlend = D3DTBLEND_MODULATE, s.destBlend = D3DBLEND_SRCALPHA;
                s.zEnable = depth.enable;
                s.zWrite = depth.write;
                s.zFunc = depth.func;
                s.perspective = perspective;
                for (int round = 0; round < 16; ++round) {
                  // Wide triangles, whose rows hold many groups of eight, and small ones; from the
                  // fifth round on, with shaded colours.
                  const bool small = round % 2 && round < 6;
                  const int shading = round < 4 ? 0 : round < 6 ? 1 : 2;  // flat, random, dark
                  const uint32_t colour = uint32_t(rng());
                  D3DTLVERTEX v[3];
                  const float cx = x(rng), cy = y(rng);
                  for (int i = 0; i < 3; ++i) {
                    D3DTLVERTEX& p = v[i];
                    p.sx = small ? cx + near(rng) : x(rng), p.sy = small ? cy + near(rng) : y(rng);
                    p.sz = unit(rng), p.rhw = rhw(rng);
                    p.color = shading == 0 ? colour : shading == 1 ? uint32_t(rng()) : i == round % 3 ? 0xFF010101u : 0xFF000000u;
                    p.specular = 0;
                    p.tu = uv(rng), p.tv = uv(rng);
                  }
                  const BothBuilds d = DrawInBothBuilds(Canvas(bits, rng), texture, s, v[0], v[1], v[2]);
                  drawn += d.drawnWide;
                  const std::string what = "round " + std::to_string(round) + " bits " + std::to_string(bits) + " texture " + std::to_string(texture->width) + " bilinear " +
                                           std::to_string(bilinear) + " key " + std::to_string(key) + " dest " +
                                           std::to_string(dest) + " depth " + std::to_string(depth.enable) +
                                           std::to_string(depth.write) + " perspective " + std::to_string(perspective);
                  ASSERT_TRUE(SameInBothBuilds(d)) << what;
                }
              }
  EXPECT_GT(drawn, 50000);
}

// Screen panels drawn texel for pixel (the HUD's: colour keyed, nearest, no perspective), as
// rectangles of two triangles whose texture coordinates step one texel a pixel across and down:
// rows that start anywhere in the texel row, end inside a group, run past the texel row's end
// (and wrap), lie on the texture's last texel row, or are cut by the canvas's edges draw the plain
// build's pixels, depths and counts.
TEST(SpanRasterizer, PanelsDrawnTexelForPixelDrawTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(909);
  const RampTexture withAlpha(16, 16, true), opaque(16, 8, false);
  long drawn = 0;
  for (int bits : {16, 32})
    for (const RampTexture* texture : {&withAlpha, &opaque})
      for (int dest : {int(D3DBLEND_SRCALPHA), int(D3DBLEND_INVSRCALPHA)})
        for (bool depth : {false, true})
          for (int round = 0; round < 40; ++round) {
            pr::RasterState s = SeeThroughState(false, true, dest);
            s.perspective = false;
            s.zEnable = depth;
            s.zWrite = depth;
            s.zFunc = D3DCMP_GREATEREQUAL;
            const int w = texture->view.width, h = texture->view.height;
            const int lengths[] = {3, 8, 13, 16, 21, 40};
            const int length = lengths[round % 6], height = 1 + int(rng() % 12);
            const int x0 = int(rng() % (kWidth + 8)) - 8, y0 = int(rng() % (kHeight + 4)) - 4;
            const int u0 = int(rng() % unsigned(w)), v0 = round % 4 == 0 ? h - 1 : int(rng() % unsigned(h));
            auto corner = [&](int dx, int dy) {
              D3DTLVERTEX p;
              p.sx = float(x0 + dx), p.sy = float(y0 + dy), p.sz = 0.5f, p.rhw = 1.0f;
              p.color = 0xC0FFE0A0u;
              p.specular = 0;
              p.tu = float(u0 + dx) / float(w), p.tv = float(v0 + dy) / float(h);
              return p;
            };
            const D3DTLVERTEX a = corner(0, 0), b = corner(length, 0), c = corner(0, height),
                              e = corner(length, height);
            Canvas canvas(bits, rng);
            for (const auto& [p, q, r] : {std::array{a, b, c}, std::array{b, e, c}}) {
              const BothBuilds d = DrawInBothBuilds(canvas, &texture->view, s, p, q, r);
              const std::string what = "bits " + std::to_string(bits) + " texture " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                                       std::to_string(u0) + "," + std::to_string(v0) + " length " + std::to_string(length);
              ASSERT_TRUE(SameInBothBuilds(d)) << what;
              drawn += d.drawnWide;
              canvas = d.plain;
            }
          }
  EXPECT_GT(drawn, 5000);
}

// Panels drawn texel for pixel with bilinear filtering (the Glide path's HUD and glows): where
// every pixel samples a texel at its centre, the wide builds read that texel alone. For each
// see-through state they draw (a table), in perspective and without, keyed rows trimmed to their
// open texels or not, at texel centres and a fraction of a texel off them (where the filter
// mixes), the wide builds draw the pixels, depths and counts of the plain build's loops.
TEST(SpanRasterizer, BilinearPanelsAtTexelCentresDrawAsThePlainLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  struct SeeThrough {
    int mapBlend, srcBlend, destBlend;
    bool depth;  // tested, not written
  };
  constexpr SeeThrough kStates[] = {
      {D3DTBLEND_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, true},         // the Glide path's glows
      {D3DTBLEND_MODULATE, D3DBLEND_ONE, D3DBLEND_SRCALPHA, true},         // its translucent surfaces and HUD
      {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_SRCALPHA, false},   // the HUD's panels
      {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, false},
      {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_SRCALPHA, true},    // the world's signs
  };
  std::mt19937 rng(4242);
  const RampTexture withAlpha(16, 16, true), opaque(32, 8, false);
  std::vector<pr::OpenTexels> openAlpha, openOpaque;
  pr::FindOpenTexels(withAlpha.keyed.data(), 16, 16, &openAlpha);
  pr::FindOpenTexels(opaque.keyed.data(), 32, 8, &openOpaque);
  long drawn = 0;
  for (const SeeThrough& state : kStates)
    for (int bits : {16, 32})
      for (const RampTexture* ramp : {&withAlpha, &opaque})
        for (bool perspective : {false, true})
          for (int round = 0; round < 24; ++round) {
            pr::RasterTexture texture = ramp->view;
            if (round % 2) texture.openRows = (ramp == &withAlpha ? openAlpha : openOpaque).data();
            pr::RasterState s = SeeThroughState(true, round % 3 != 0, state.destBlend);
            s.mapBlend = state.mapBlend;
            s.srcBlend = state.srcBlend;
            s.perspective = perspective;
            s.zEnable = state.depth;
            s.zWrite = false;
            s.zFunc = D3DCMP_GREATEREQUAL;
            const int w = texture.width, h = texture.height;
            const int length = 1 + int(rng() % 40), height = 1 + int(rng() % 12);
            const int x0 = int(rng() % (kWidth + 8)) - 8, y0 = int(rng() % (kHeight + 4)) - 4;
            // At texel centres mostly; a quarter texel off them across or down now and then.
            const float offU = round % 4 == 3 ? 0.25f : 0.0f, offV = round % 8 == 5 ? 0.25f : 0.0f;
            const int u0 = int(rng() % unsigned(w)), v0 = int(rng() % unsigned(h));
            auto corner = [&](int dx, int dy) {
              D3DTLVERTEX p;
              p.sx = float(x0 + dx), p.sy = float(y0 + dy), p.sz = 0.5f, p.rhw = perspective ? 0.5f : 1.0f;
              p.color = round % 2 ? 0xF0FFFFFFu : 0x7FE0C0A0u;
              p.specular = 0;
              p.tu = (float(u0 + dx) + offU) / float(w), p.tv = (float(v0 + dy) + offV) / float(h);
              return p;
            };
            const D3DTLVERTEX a = corner(0, 0), b = corner(length, 0), c = corner(0, height), e = corner(length, height);
            Canvas canvas(bits, rng);
            for (const auto& [p, q, r] : {std::array{a, b, c}, std::array{b, e, c}}) {
              const BothBuilds d = DrawInBothBuilds(canvas, &texture, s, p, q, r);
              const std::string what = "blend " + std::to_string(state.srcBlend) + "," + std::to_string(state.destBlend) +
                                       " bits " + std::to_string(bits) + " texture " + std::to_string(w) + "x" +
                                       std::to_string(h) + " perspective " + std::to_string(perspective) + " round " +
                                       std::to_string(round);
              ASSERT_TRUE(SameInBothBuilds(d)) << what;
              drawn += d.drawnWide;
              canvas = d.plain;
            }
          }
  EXPECT_GT(drawn, 20000);
}

// Keyed textures drawn many times their size across the screen (the death burst's flames: tongues
// of open texels under keyed ones): groups of pixels keyed all over, keyed in part and open, rows
// starting and ending anywhere in a group; nearest and bilinear, flat (the extremes among them)
// and shaded colours, with and
// without a depth test, for each see-through state (the panels' blends and the Glide path's
// translucent surfaces and glows): the wide builds draw the plain build's pixels, depths and counts.
TEST(SpanRasterizer, MagnifiedKeyedQuadsDrawAsThePlainLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  constexpr int kSide = 16;
  RampTexture flames(kSide, kSide, true);
  // Column x keyed above a height that rises and falls across the texture.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) flames.keyed[size_t(y) * kSide + size_t(x)] = y < (x * 5) % 11;
  struct Quad {
    float x0, y0, x1, y1, u0, u1, v0, v1;
  };
  const Quad quads[] = {
      {0, 0, 48, 40, 0, 0.25f, 0, 0.25f},                     // four texels over 48 pixels
      {-7.5f, 3.25f, 45.5f, 39.5f, 0.1f, 0.3f, 0.2f, 0.5f},   // off the pixel grid, cut at the left
      {5, -10, 43, 50, 0.5f, 1.25f, 0, 1},                    // across the texture's wrap, cut top and bottom
      {1, 1, 47, 39, 0.9f, 0.35f, 0.6f, 0.1f},                // mirrored
      {3, 2, 21, 38, 0, 1, 0, 1},                             // about the texture's size
  };
  struct SeeThrough {
    int mapBlend, srcBlend, destBlend;
  };
  constexpr SeeThrough kStates[] = {
      {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_SRCALPHA},     // the flames and the HUD's panels
      {D3DTBLEND_MODULATEALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
      {D3DTBLEND_MODULATE, D3DBLEND_ONE, D3DBLEND_SRCALPHA},          // the Glide path's translucent surfaces
      {D3DTBLEND_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},          // and its glows
  };
  std::mt19937 rng(1717);
  long drawn = 0;
  for (const SeeThrough& state : kStates)
    for (int bits : {16, 32})
      for (bool bilinear : {false, true})
        for (bool depth : {false, true})
          for (bool shaded : {false, true})
            for (const Quad& q : quads) {
              pr::RasterState s = SeeThroughState(bilinear, true, state.destBlend);
              s.mapBlend = state.mapBlend;
              s.srcBlend = state.srcBlend;
              s.perspective = false;
              s.zEnable = depth;
              s.zWrite = false;
              s.zFunc = D3DCMP_GREATEREQUAL;
              auto corner = [&](float fx, float fy) {
                D3DTLVERTEX p;
                p.sx = q.x0 + fx * (q.x1 - q.x0), p.sy = q.y0 + fy * (q.y1 - q.y0), p.sz = 0.9f, p.rhw = 1;
                // Flat: a tint, white (the largest products and weights, whose sums pass 16 bits)
                // and all but clear.
                const uint32_t flat[] = {0xE0FFC080u, 0xFFFFFFFFu, 0x01FF00FFu};
                p.color = shaded ? uint32_t(rng()) : flat[size_t(&q - quads) % 3];
                p.specular = 0;
                p.tu = q.u0 + fx * (q.u1 - q.u0), p.tv = q.v0 + fy * (q.v1 - q.v0);
                return p;
              };
              const D3DTLVERTEX a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), e = corner(0, 1);
              Canvas canvas(bits, rng);
              for (const auto& [p0, p1, p2] : {std::array{a, b, c}, std::array{a, c, e}}) {
                const BothBuilds d = DrawInBothBuilds(canvas, &flames.view, s, p0, p1, p2);
                ASSERT_TRUE(SameInBothBuilds(d))
                    << "blend " << state.srcBlend << "," << state.destBlend << " bits " << bits << " bilinear " << bilinear
                    << " depth " << depth << " shaded " << shaded << " quad from " << q.x0 << "," << q.y0;
                drawn += d.drawnWide;
                canvas = d.plain;
              }
            }
  EXPECT_GT(drawn, 50000);
}

// A surface drawn again over itself (the game's decals lie on their walls) meets depths equal to
// its own, which the greater-or-equal test passes: drawn a second time in another colour, the
// plain surfaces (with and without fog) and the see-through ones cover every pixel they covered
// the first time, in the wide builds as in the plain one.
TEST(SpanRasterizer, EqualDepthsPassTheGreaterOrEqualTestInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(515);
  long total = 0;
  const RampTexture square(16, 16, false), withAlpha(16, 16, true);
  std::uniform_real_distribution<float> x(-30.0f, kWidth + 30.0f), y(-5.0f, kHeight + 5.0f), unit(0.1f, 0.9f),
      rhw(0.2f, 1.0f), uv(-3.0f, 4.0f);
  for (int bits : {16, 32})
    for (int surface = 0; surface < 3; ++surface) {
      pr::RasterState s = surface == 2 ? SeeThroughState(true, false, D3DBLEND_INVSRCALPHA)
                                       : FoggedState(surface == 0 ? -1 : int(D3DFOG_EXP2), 0.4f);
      if (surface < 2) s.bilinear = true, s.mapBlend = D3DTBLEND_MODULATE;
      s.zEnable = true;
      s.zWrite = true;
      s.zFunc = D3DCMP_GREATEREQUAL;
      s.perspective = true;
      const pr::RasterTexture* texture = surface == 2 ? &withAlpha.view : &square.view;
      for (int round = 0; round < 10; ++round) {
        D3DTLVERTEX v[3];
        for (auto& p : v) {
          p.sx = x(rng), p.sy = y(rng), p.sz = unit(rng), p.rhw = rhw(rng);
          p.color = 0xFF206080u;
          p.specular = 0;
          p.tu = uv(rng), p.tv = uv(rng);
        }
        Canvas first(bits, rng);
        for (auto& z : first.z) z = 0;
        pr::UseSpanBuild(pr::SpanBuild::kPlain);
        const long covered = pr::DrawTriangle(first.Target(), texture, s, v[0], v[1], v[2]);
        pr::UseSpanBuild(pr::BestSpanBuild());
        for (auto& p : v) p.color = 0xFFE0A040u;
        const BothBuilds d = DrawInBothBuilds(first, texture, s, v[0], v[1], v[2]);
        ASSERT_EQ(d.drawnPlain, covered) << "bits " << bits << " surface " << surface << " round " << round;
        total += covered;
        ASSERT_TRUE(SameInBothBuilds(d)) << "bits " << bits << " surface " << surface << " round " << round;
      }
    }
  EXPECT_GT(total, 3000);
}

// The detail pass over a near wall: the wall drawn first (fogged, writing depth), then its detail
// texture many times over it at the same depths, keyed and filtered, modulated with its alpha by
// a grey that darkens with depth at each corner (shaded across the triangle), added to the screen
// weighted by that alpha, tested without writing depth. In perspective, where every pixel divides
// on its own and where q varies too much for that (runs), the wide builds draw the plain
// build's pixels, depths and counts.
TEST(SpanRasterizer, DetailPassOverItsWallDrawsTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(8080);
  const RampTexture opaque(16, 16, false), withAlpha(16, 8, true);
  struct Wall {
    float rhwLeast, rhwMost;  // q at the corners: within a factor of 16 (per pixel) or not (runs)
    float greyFar;            // the farthest grey: 255 - 10 / z held at 0 (black) or not
  };
  const Wall walls[] = {{0.2f, 1.0f, 160}, {0.05f, 1.0f, 0}, {0.01f, 0.9f, 30}};
  std::uniform_real_distribution<float> x(-40.0f, kWidth + 40.0f), y(-20.0f, kHeight + 20.0f), uv(-1.0f, 2.0f);
  long drawn = 0;
  for (int bits : {16, 32})
    for (const RampTexture* detail : {&opaque, &withAlpha})
      for (const Wall& wall : walls)
        for (int round = 0; round < 8; ++round) {
          std::uniform_real_distribution<float> rhw(wall.rhwLeast, wall.rhwMost);
          D3DTLVERTEX v[3];
          for (int i = 0; i < 3; ++i) {
            D3DTLVERTEX& p = v[i];
            p.sx = x(rng), p.sy = y(rng), p.rhw = rhw(rng), p.sz = p.rhw;
            p.color = 0xFF90A0B0u;
            p.specular = 0;
            p.tu = uv(rng), p.tv = uv(rng);
          }
          pr::RasterState wallState = FoggedState(D3DFOG_EXP2, 0.4f);
          wallState.bilinear = true;
          wallState.mapBlend = D3DTBLEND_MODULATE;
          wallState.zEnable = wallState.zWrite = true;
          wallState.zFunc = D3DCMP_GREATEREQUAL;
          wallState.perspective = true;
          Canvas canvas(bits, rng);
          for (auto& z : canvas.z) z = 0;
          pr::UseSpanBuild(pr::SpanBuild::kPlain);
          pr::DrawTriangle(canvas.Target(), &opaque.view, wallState, v[0], v[1], v[2]);
          pr::UseSpanBuild(pr::BestSpanBuild());
          for (int i = 0; i < 3; ++i) {
            D3DTLVERTEX& p = v[i];
            p.tu *= 8, p.tv *= 8;
            const int grey = i == round % 3 ? int(wall.greyFar) : std::max(0, 255 - int(std::lround(10.0f * p.rhw)) - i * 20);
            p.color = 0xFF000000u | uint32_t(grey) * 0x010101u;
          }
          pr::RasterState s = SeeThroughState(true, true, D3DBLEND_SRCALPHA);
          s.zEnable = true;
          s.zWrite = false;
          s.zFunc = D3DCMP_GREATEREQUAL;
          s.perspective = true;
          const BothBuilds d = DrawInBothBuilds(canvas, &detail->view, s, v[0], v[1], v[2]);
          ASSERT_TRUE(SameInBothBuilds(d)) << "bits " << bits << " detail " << detail->view.width << "x"
                                           << detail->view.height << " q from " << wall.rhwLeast << " round " << round;
          drawn += d.drawnWide;
        }
  EXPECT_GT(drawn, 10000);
}

// A group of eight cut short at the canvas's right edge reads the next row's first pixels and
// writes them back unchanged; where that next row is drawn by the one-pixel loop (its depth leaves
// 0..1 along it), the group must be written first. Triangles reaching the right edge, their left
// edge coming in a pixel or two a row and their depth rising past 1 towards the bottom, of plain
// surfaces (with and without fog) and of see-through ones (the world's signs: keyed, bilinear, in
// perspective, tested without writing depth): the wide loops draw the plain build's pixels and
// depths.
TEST(SpanRasterizer, RowsLeavingTheDepthRangeAfterCutGroupsDrawTheSameInBothLoops) {
  if (WideBuilds().empty()) GTEST_SKIP() << "no AVX2 loops on this processor or build";
  std::mt19937 rng(77);
  const RampTexture square(16, 16, false), keyedWithAlpha(16, 16, true);
  std::uniform_real_distribution<float> left(0.0f, kWidth - 1.0f), near(0.9f, 1.0f), far(1.0f, 1.6f),
      rhw(0.5f, 1.0f), uv(-3.0f, 4.0f);
  for (int bits : {16, 32})
    for (int fog : {-1, int(D3DFOG_EXP2), -2}) {  // -2: see-through
      const bool seeThrough = fog == -2;
      pr::RasterState s = seeThrough ? SeeThroughState(true, true, D3DBLEND_SRCALPHA) : FoggedState(fog, 0.4f);
      if (!seeThrough) s.mapBlend = D3DTBLEND_MODULATE;
      s.bilinear = true;
      s.zEnable = true;
      s.zFunc = D3DCMP_GREATEREQUAL;
      s.zWrite = !seeThrough;
      s.perspective = true;
      s.gouraud = true;
      for (int round = 0; round < 300; ++round) {
        D3DTLVERTEX v[3];
        const float x0 = left(rng);
        const float xs[3] = {x0, kWidth + 60.0f, x0 - 1.0f - 1.5f * kHeight}, ys[3] = {-5.0f, -5.0f, kHeight + 5.0f};
        for (int i = 0; i < 3; ++i) {
          D3DTLVERTEX& p = v[i];
          p.sx = xs[i], p.sy = ys[i], p.sz = i < 2 ? near(rng) : far(rng), p.rhw = rhw(rng);
          p.color = seeThrough ? 0x90C0A080u : 0xFFC0A080u;
          p.specular = 0;
          p.tu = uv(rng), p.tv = uv(rng);
        }
        Canvas start(bits, rng);
        // every depth passes; the see-through ones, writing none, are held to what lies there
        for (auto& z : start.z) z = seeThrough ? 0xC000 : 0;
        const BothBuilds d = DrawInBothBuilds(start, seeThrough ? &keyedWithAlpha.view : &square.view, s, v[0], v[1], v[2]);
        ASSERT_TRUE(SameInBothBuilds(d)) << "bits " << bits << " fog " << fog << " round " << round;
      }
  }
}

// Exponential table fog over eye distances from near to beyond full fog, for thin to thick fog.
TEST(SpanRasterizer, ExponentialTableFogStaysWithinItsBoundAtEveryDistance) {
  std::mt19937 rng(7);
  for (int bits : {16, 32})
    for (int mode : {D3DFOG_EXP, D3DFOG_EXP2})
      for (float density : {0.01f, 0.15f, 1.0f, 6.0f}) {
        pr::RasterState s;
        s.cullMode = D3DCULL_NONE;
        s.perspective = true;
        s.fogEnable = true;
        s.fogTableMode = mode;
        s.fogTableDensity = density;
        // Black under white fog: the fog factor's whole error shows in the pixel.
        s.fogColor = 0xFFFFFF;
        const uint32_t black = 0xFF000000u;
        Outcome o;
        for (int round = 0; round < 40; ++round)
          Compare(s, nullptr, bits, Bound(bits, false, 0, true), rng, &o, &black);
        EXPECT_EQ(o.beyondBound, 0) << "bits " << bits << " mode " << mode << " density " << density << " worst "
                                    << o.worst;
      }
}

// Specular colours at some corners only (the others black, fog in their alpha): what the one
// corner adds reaches the pixels near it, with and without Gouraud shading.
TEST(SpanRasterizer, SpecularFromOneCornerIsNotLost) {
  std::mt19937 rng(3);
  const uint32_t cases[][3] = {
      {0x80000000u, 0x40000000u, 0xFF000000u},  // black everywhere: nothing to add
      {0x80000000u, 0x00000000u, 0x00FF0000u},  // red at one corner
      {0x00000000u, 0x000000C0u, 0x00000000u},  // blue at another
      {0x000040FFu, 0x00000000u, 0x00000000u},  // the first corner, which flat shading takes
  };
  const uint32_t grey = 0xFF404040u;
  for (const auto& speculars : cases)
    for (bool gouraud : {true, false})
      for (int bits : {16, 32}) {
        pr::RasterState s;
        s.cullMode = D3DCULL_NONE;
        s.specularEnable = true;
        s.gouraud = gouraud;
        Outcome o;
        for (int round = 0; round < 20; ++round)
          Compare(s, nullptr, bits, Bound(bits, false, 0, false), rng, &o, &grey, speculars);
        EXPECT_EQ(o.beyondBound, 0) << "speculars " << std::hex << speculars[0] << " " << speculars[1] << " "
                                    << speculars[2] << std::dec << " gouraud " << gouraud << " bits " << bits
                                    << " worst " << o.worst;
      }
}

// See-through panels as the HUD draws them (flat colour, alpha-modulated texture added to the
// screen weighted by alpha or its inverse) on a 16-bit screen, from textures with and without an
// alpha channel: without one the texel counts as opaque.
TEST(SpanRasterizer, SeeThroughPanelsStayWithinTheirBoundOfTheReference) {
  std::mt19937 rng(21);
  const RampTexture withAlpha(16, 16, true), opaque(16, 16, false);
  const uint32_t colours[] = {0xFFFFFFFFu, 0x80C0A040u, 0x20FF8000u};
  for (const RampTexture* texture : {&withAlpha, &opaque})
    for (bool bilinear : {false, true})
      for (bool key : {false, true})
        for (int dest : {int(D3DBLEND_SRCALPHA), int(D3DBLEND_INVSRCALPHA)})
          for (bool depth : {false, true})
            for (uint32_t colour : colours) {
              pr::RasterState s = SeeThroughState(bilinear, key, dest);
              s.zEnable = depth;
              s.zWrite = depth;
              s.zFunc = D3DCMP_GREATEREQUAL;
              s.gouraud = false;
              Outcome o;
              for (int round = 0; round < 3; ++round)
                Compare(s, &texture->view, 16, Bound(16, true, 2, false), rng, &o, &colour);
              const std::string what = std::string("alpha ") + (texture == &withAlpha ? "1" : "0") + " bilinear " +
                                       std::to_string(bilinear) + " key " + std::to_string(key) + " dest " +
                                       std::to_string(dest) + " depth " + std::to_string(depth);
              ASSERT_EQ(o.beyondBound, 0) << what << " colour " << std::hex << colour << std::dec << " worst "
                                          << o.worst;
              ASSERT_EQ(o.depthDiffers, 0) << what;
              ASSERT_LE(o.keyBorder, o.pixels / 10 + 2) << what;
            }
}

// Flat-lit textured triangles (as the game draws them) whose depth lies within 0..1, crosses its
// ends or lies beyond them: a row whose depth stays in range skips holding it, the others hold it
// as the reference clamps it.
TEST(SpanRasterizer, FlatLitTexturedTrianglesHoldTheirDepthAsTheReference) {
  std::mt19937 rng(13);
  const RampTexture square(16, 16, false);
  const float depthRanges[][2] = {{0.0f, 1.0f}, {-0.5f, 0.5f}, {0.5f, 1.5f}, {-2.0f, -1.0f}, {1.0f, 3.0f}};
  for (int bits : {16, 32})
    for (const auto& range : depthRanges)
      for (int func : {int(D3DCMP_ALWAYS), int(D3DCMP_GREATEREQUAL)})
        for (int fog : {-1, int(D3DFOG_EXP2)}) {
          pr::RasterState s = FoggedState(fog, 0.15f);
          s.bilinear = true;
          s.perspective = true;
          s.zEnable = true;
          s.zFunc = func;
          std::uniform_real_distribution<float> depth(range[0], range[1]);
          Outcome o;
          for (int round = 0; round < 6; ++round) {
            D3DTLVERTEX v[3] = {RandomVertex(rng), RandomVertex(rng), RandomVertex(rng)};
            for (auto& p : v) p.sz = depth(rng), p.color = v[0].color;
            Canvas start(bits, rng), fast = start, reference = start;
            pr::DrawTriangle(fast.Target(), &square.view, s, v[0], v[1], v[2]);
            pr::ReferenceDrawTriangle(reference.Target(), &square.view, s, v[0], v[1], v[2]);
            for (int y = 0; y < kHeight; ++y)
              for (int x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + x;
                const int dz = std::abs(int(fast.z[i]) - int(reference.z[i]));
                if (s.zFunc != D3DCMP_ALWAYS && std::abs(int(reference.z[i]) - int(start.z[i])) <= 1) continue;
                o.pixels += fast.z[i] != start.z[i];
                if (dz > 1 || ChannelDifference(fast.Raw(x, y), reference.Raw(x, y), fast.Target().codec) >
                                  Bound(bits, true, 2, fog >= 0))
                  ++o.beyondBound;
              }
          }
          // A depth of 0 passes GREATEREQUAL almost nowhere.
          if (func == D3DCMP_ALWAYS) {
            EXPECT_GT(o.pixels, 0);
          }
          EXPECT_EQ(o.beyondBound, 0) << "bits " << bits << " depths " << range[0] << ".." << range[1] << " func "
                                      << func << " fog " << fog;
        }
}

// Small triangles seen in perspective through exponential fog, as the city's far walls are drawn:
// where their depth changes little across them, their texture coordinates and fog are stepped as
// planes through the corners' values, within the same bounds as the runs.
TEST(SpanRasterizer, SmallTrianglesInPerspectiveAndFogStayWithinTheBound) {
  std::mt19937 rng(17);
  const RampTexture square(16, 16, false);
  std::uniform_real_distribution<float> corner(-5.0f, 5.0f), rhw(0.3f, 0.6f), spread(0.0f, 0.03f), uv(-1.0f, 2.0f),
      uvSpread(-0.15f, 0.15f);
  for (int bits : {16, 32})
    for (int mode : {D3DFOG_EXP, D3DFOG_EXP2})
      for (bool bilinear : {false, true}) {
        pr::RasterState s;
        s.cullMode = D3DCULL_NONE;
        s.bilinear = bilinear;
        s.perspective = true;
        s.zEnable = true;
        s.zFunc = D3DCMP_ALWAYS;  // every covered pixel is compared
        s.fogEnable = true;
        s.fogTableMode = mode;
        s.fogTableDensity = 0.4f;
        s.fogColor = 0xFFFFFF;
        s.gouraud = false;
        const int bound = Bound(bits, true, 2, true);
        long pixels = 0;
        for (int round = 0; round < 150; ++round) {
          std::uniform_real_distribution<float> centreX(6.0f, kWidth - 6.0f), centreY(6.0f, kHeight - 6.0f);
          const float cx = centreX(rng), cy = centreY(rng), q = rhw(rng), u = uv(rng), v = uv(rng);
          D3DTLVERTEX p[3];
          for (D3DTLVERTEX& vertex : p) {
            vertex = RandomVertex(rng);
            vertex.sx = cx + corner(rng), vertex.sy = cy + corner(rng);
            vertex.rhw = q + spread(rng);  // nearly the same distance at every corner, or exactly
            if (round % 5 == 0) vertex.rhw = q;
            vertex.tu = u + uvSpread(rng), vertex.tv = v + uvSpread(rng);
            vertex.color = 0xFF808080u;
          }
          const Canvas start(bits, rng);
          Canvas fast = start, reference = start;
          pr::DrawTriangle(fast.Target(), &square.view, s, p[0], p[1], p[2]);
          pr::ReferenceDrawTriangle(reference.Target(), &square.view, s, p[0], p[1], p[2]);
          for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
              const size_t i = size_t(y) * kWidth + x;
              if (reference.z[i] == start.z[i] && fast.z[i] == start.z[i]) continue;
              ++pixels;
              ASSERT_LE(ChannelDifference(fast.Raw(x, y), reference.Raw(x, y), fast.Target().codec), bound)
                  << "bits " << bits << " mode " << mode << " bilinear " << bilinear << " round " << round << " at "
                  << x << "," << y;
            }
        }
        EXPECT_GT(pixels, 500);
      }
}

// A colour-keyed panel drawn texel for pixel (as the HUD draws its panels), whose texture's rows
// are keyed wholly, at their ends or not at all: leaving out the keyed ends of each row draws
// exactly what testing every pixel's texel draws, also where the panel lies partly off the target
// or samples beyond the texture's edge (wrapping, where nothing is left out).
TEST(SpanRasterizer, KeyedPanelRowsDrawOnlyTheirOpenTexels) {
  constexpr int kSide = 16;
  std::vector<uint32_t> argb(kSide * kSide);
  std::vector<uint8_t> keyed(argb.size());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      argb[size_t(y) * kSide + x] = 0xFF000000u | uint32_t(y * 16 + x) * 0x010203u;
      // Rows 0..3 keyed wholly, 4..7 open, the others keyed at both ends by the row's number.
      keyed[size_t(y) * kSide + x] = y < 4 || (y >= 8 && (x < y - 8 || x >= kSide - (y - 8) / 2));
    }
  std::vector<pr::OpenTexels> open;
  pr::FindOpenTexels(keyed.data(), kSide, kSide, &open);
  EXPECT_EQ(open[0].first, open[0].end);
  EXPECT_EQ(open[5].first, 0);
  EXPECT_EQ(open[5].end, kSide);
  EXPECT_EQ(open[12].first, 4);
  EXPECT_EQ(open[12].end, kSide - 2);

  pr::RasterTexture plain;
  plain.argb = argb.data();
  plain.keyed = keyed.data();
  plain.width = plain.height = kSide;
  pr::RasterTexture withRows = plain;
  withRows.openRows = open.data();
  pr::RasterState s = SeeThroughState(false, true, D3DBLEND_SRCALPHA);
  s.gouraud = false;
  struct Placement {
    float x, y, scale, u0, u1;
  };
  const Placement placements[] = {
      {10, 8, 1, 0, 1}, {-5, -3, 1, 0, 1}, {40, 30, 1, 0, 1},  // on the target, cut at the top left, at the bottom right
      {3, 2, 2, 0, 1},  {7, 5, 0.5f, 0, 1}, {6.3f, 4.7f, 1.3f, 0, 1},  // enlarged, shrunk, off the pixel grid
      {5, 5, 1, -0.5f, 0.5f}, {5, 5, 1, 0.25f, 1.75f}};             // across the texture's left and right edges
  for (bool bilinear : {false, true})
    for (const Placement& at : placements) {
      s.bilinear = bilinear;
      const float side = kSide * at.scale;
      auto corner = [&](float x, float y, float u, float v) {
        D3DTLVERTEX p;
        p.sx = at.x + x * side, p.sy = at.y + y * side, p.sz = 0.5f, p.rhw = 1;
        p.color = 0xC0FFFFFFu, p.tu = at.u0 + u * (at.u1 - at.u0), p.tv = v;
        return p;
      };
      const D3DTLVERTEX p0 = corner(0, 0, 0, 0), p1 = corner(1, 0, 1, 0), p2 = corner(1, 1, 1, 1),
                        p3 = corner(0, 1, 0, 1);
      std::mt19937 rng(1);
      const Canvas start(16, rng);
      Canvas each = start, trimmed = start;
      long drawnEach = 0, drawnTrimmed = 0;
      for (const auto& tri : {std::array{p0, p1, p2}, std::array{p0, p2, p3}}) {
        drawnEach += pr::DrawTriangle(each.Target(), &plain, s, tri[0], tri[1], tri[2]);
        drawnTrimmed += pr::DrawTriangle(trimmed.Target(), &withRows, s, tri[0], tri[1], tri[2]);
      }
      const std::string what = "bilinear " + std::to_string(bilinear) + " at " + std::to_string(at.x) + "," +
                               std::to_string(at.y) + " scale " + std::to_string(at.scale) + " u from " +
                               std::to_string(at.u0);
      EXPECT_GT(drawnEach, 0) << what;
      EXPECT_EQ(drawnTrimmed, drawnEach) << what;
      EXPECT_EQ(trimmed.pixels, each.pixels) << what;
    }
}

// Flat colours leave nothing to round: the fast path writes exactly the reference's pixels.
TEST(SpanRasterizer, FlatUntexturedTrianglesAreExact) {
  std::mt19937 rng(11);
  for (int bits : {16, 32})
    for (int round = 0; round < 200; ++round) {
      pr::RasterState s;
      s.cullMode = D3DCULL_NONE;
      s.gouraud = false;
      D3DTLVERTEX a = RandomVertex(rng), b = RandomVertex(rng), c = RandomVertex(rng);
      b.sz = c.sz = a.sz;
      const Canvas start(bits, rng);
      Canvas fast = start, reference = start;
      const long drawnFast = pr::DrawTriangle(fast.Target(), nullptr, s, a, b, c);
      const long drawnReference = pr::ReferenceDrawTriangle(reference.Target(), nullptr, s, a, b, c);
      ASSERT_EQ(drawnFast, drawnReference) << round;
      ASSERT_EQ(fast.pixels, reference.pixels) << "bits " << bits << " round " << round;
    }
}

// Coverage over tall triangles, where the fast path steps its edges from row to row: exactly the
// reference's pixels, also where a pixel centre lies exactly on an edge (vertices on the pixel
// grid and its half steps) and for edges far beyond the target.
TEST(SpanRasterizer, TallTrianglesCoverExactlyTheReferencesPixels) {
  constexpr int kSide = 300;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> grid(-40, 2 * (kSide + 40));
  std::uniform_real_distribution<float> anywhere(-3000.0f, 3000.0f);
  auto vertex = [](float x, float y) {
    D3DTLVERTEX p;
    p.sx = x, p.sy = y, p.sz = 0.5f, p.rhw = 1.0f, p.color = 0xFF336699u;
    return p;
  };
  struct Kind {
    const char* name;
    std::function<float()> coordinate;
  };
  const Kind kinds[] = {
      {"half-pixel grid", [&] { return float(grid(rng)) * 0.5f; }},
      {"far beyond", [&] { return anywhere(rng); }},
  };
  std::vector<uint16_t> fast(size_t(kSide) * kSide), reference(fast.size());
  auto target = [&](std::vector<uint16_t>& pixels) {
    pr::RasterTarget t;
    t.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = kSide * 2, t.width = kSide, t.height = kSide;
    t.codec = pr::PixelCodec(pr::Format565());
    return t;
  };
  pr::RasterState s;
  s.cullMode = D3DCULL_NONE;
  s.gouraud = false;
  for (const Kind& kind : kinds)
    for (int round = 0; round < 40; ++round) {
      const D3DTLVERTEX a = vertex(kind.coordinate(), kind.coordinate()), b = vertex(kind.coordinate(), kind.coordinate()),
                        c = vertex(kind.coordinate(), kind.coordinate());
      std::fill(fast.begin(), fast.end(), 0);
      std::fill(reference.begin(), reference.end(), 0);
      const long drawnFast = pr::DrawTriangle(target(fast), nullptr, s, a, b, c);
      const long drawnReference = pr::ReferenceDrawTriangle(target(reference), nullptr, s, a, b, c);
      ASSERT_EQ(drawnFast, drawnReference) << kind.name << " round " << round;
      ASSERT_EQ(fast, reference) << kind.name << " round " << round;
    }
}

}  // namespace
