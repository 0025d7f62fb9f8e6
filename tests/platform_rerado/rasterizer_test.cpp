// The software rasteriser against pixels worked out here, independently of its own arithmetic.
#include "platform/rerado/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/rerado/config.h"
#include "platform/rerado/span_rasterizer.h"

namespace pr = platform::rerado;

namespace {

// A 32-bit XRGB canvas with a 16-bit Z-buffer.
struct Canvas {
  Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0), z(size_t(w) * h, 0) {}
  pr::RasterTarget Target(bool withZ = false) {
    pr::RasterTarget t;
    t.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = width * 4;
    t.width = width;
    t.height = height;
    t.codec = pr::PixelCodec(pr::Format8888());
    if (withZ) {
      t.z = z.data();
      t.zPitch = width * 2;
    }
    return t;
  }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
  int width, height;
  std::vector<uint32_t> pixels;
  std::vector<uint16_t> z;
};

D3DTLVERTEX V(float x, float y, uint32_t colour = 0xFFFFFFFF, float z = 0.5f, float rhw = 1.0f, float u = 0,
              float v = 0) {
  D3DTLVERTEX p;
  p.sx = x, p.sy = y, p.sz = z, p.rhw = rhw, p.color = colour, p.specular = 0xFF000000u, p.tu = u, p.tv = v;
  return p;
}

pr::RasterState Plain() {
  pr::RasterState s;
  s.cullMode = D3DCULL_NONE;
  return s;
}

// Additive blending of colour 1 counts how often each pixel is drawn.
pr::RasterState Counting() {
  pr::RasterState s = Plain();
  s.blendEnable = true;
  s.srcBlend = D3DBLEND_ONE;
  s.destBlend = D3DBLEND_ONE;
  return s;
}

// The reference coverage rule: the pixel centre is inside, or on a left or top edge.
bool Covers(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const D3DTLVERTEX* v[3] = {&a, &b, &c};
  const double area = (double(b.sx) - a.sx) * (double(c.sy) - a.sy) - (double(c.sx) - a.sx) * (double(b.sy) - a.sy);
  for (int i = 0; i < 3; ++i) {
    const D3DTLVERTEX& p = *v[i];
    const D3DTLVERTEX& q = *v[(i + 1) % 3];
    double e = (double(q.sx) - p.sx) * (py - p.sy) - (double(q.sy) - p.sy) * (px - p.sx);
    if (area < 0) e = -e;
    if (e < 0) return false;
    if (e == 0) {
      // On the edge: inside only for a top edge (horizontal, interior below) or a left edge.
      // Walking the edges clockwise on screen, a top edge runs rightwards and a left edge upwards.
      double dy = double(q.sy) - p.sy, dx = double(q.sx) - p.sx;
      if (area < 0) dy = -dy, dx = -dx;
      const bool top = dy == 0 && dx > 0;
      const bool left = dy < 0;
      if (!(top || left)) return false;
    }
  }
  return true;
}

TEST(Rasterizer, SingleTrianglesCoverWhatTheReferenceRuleCovers) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-4.0f, 36.0f);
  std::uniform_int_distribution<int> half(-8, 72);
  for (int round = 0; round < 300; ++round) {
    Canvas canvas(32, 32);
    // Half the rounds on the half-pixel grid, where centres fall exactly on edges.
    auto pick = [&] { return round % 2 ? coord(rng) : half(rng) * 0.5f; };
    const D3DTLVERTEX a = V(pick(), pick()), b = V(pick(), pick()), c = V(pick(), pick());
    pr::DrawTriangle(canvas.Target(), nullptr, Counting(), a, b, c);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        ASSERT_EQ(canvas.At(x, y), Covers(a, b, c, x, y) ? 0xFFFFFFu : 0u)
            << "round " << round << " pixel " << x << "," << y;
  }
}

TEST(Rasterizer, TrianglesSharingEdgesCoverEachPixelOnce) {
  // A jittered grid of quads, each split into two triangles along alternating diagonals, some
  // vertices on pixel centres; the whole 48x48 square must be drawn exactly once.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> jitter(-3, 3);
  const int n = 6;
  float gx[n + 1][n + 1], gy[n + 1][n + 1];
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      gx[j][i] = i * 8.0f + (inner ? jitter(rng) * 0.5f : 0.0f);
      gy[j][i] = j * 8.0f + (inner ? jitter(rng) * 0.5f : 0.0f);
    }
  Canvas canvas(56, 56);
  pr::RasterState s = Counting();
  s.blendEnable = true;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Colour 1 in blue only, so a pixel drawn twice reads 2.
      auto p = [&](int di, int dj) { return V(gx[j + dj][i + di], gy[j + dj][i + di], 0xFF000001u); };
      if ((i + j) % 2) {
        pr::DrawTriangle(canvas.Target(), nullptr, s, p(0, 0), p(1, 0), p(1, 1));
        pr::DrawTriangle(canvas.Target(), nullptr, s, p(0, 0), p(1, 1), p(0, 1));
      } else {
        pr::DrawTriangle(canvas.Target(), nullptr, s, p(0, 0), p(1, 0), p(0, 1));
        pr::DrawTriangle(canvas.Target(), nullptr, s, p(1, 0), p(1, 1), p(0, 1));
      }
    }
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 56; ++x) ASSERT_EQ(canvas.At(x, y), (x < 48 && y < 48) ? 1u : 0u) << x << "," << y;
}

TEST(Rasterizer, CullModesDropOneWinding) {
  const D3DTLVERTEX a = V(0, 0), b = V(16, 0), c = V(0, 16);  // clockwise on screen
  struct Case {
    int cull;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
  for (const Case& k : cases) {
    pr::RasterState s = Plain();
    s.cullMode = k.cull;
    Canvas canvas(16, 16);
    EXPECT_EQ(pr::DrawTriangle(canvas.Target(), nullptr, s, a, b, c) > 0, k.clockwiseDrawn) << k.cull;
    EXPECT_EQ(pr::DrawTriangle(canvas.Target(), nullptr, s, a, c, b) > 0, k.counterDrawn) << k.cull;
  }
}

// Two planes crossing: z1 rises left to right, z2 falls; with GREATEREQUAL the nearer
// (larger z) wins at each pixel, as the plane equations say.
TEST(Rasterizer, DepthTestKeepsTheNearerSurface) {
  Canvas canvas(40, 10);
  pr::RasterState s = Plain();
  s.zEnable = true;
  s.zFunc = D3DCMP_GREATEREQUAL;
  auto quad = [&](uint32_t colour, float zLeft, float zRight) {
    const D3DTLVERTEX p0 = V(0, 0, colour, zLeft), p1 = V(40, 0, colour, zRight), p2 = V(40, 10, colour, zRight),
                      p3 = V(0, 10, colour, zLeft);
    pr::DrawTriangle(canvas.Target(true), nullptr, s, p0, p1, p2);
    pr::DrawTriangle(canvas.Target(true), nullptr, s, p0, p2, p3);
  };
  quad(0xFFFF0000u, 0.1f, 0.9f);
  quad(0xFF0000FFu, 0.8f, 0.2f);
  for (int x = 0; x < 40; ++x) {
    const double cx = x + 0.5;
    const double z1 = 0.1 + 0.8 * cx / 40, z2 = 0.8 - 0.6 * cx / 40;
    if (std::fabs(z1 - z2) < 0.01) continue;
    EXPECT_EQ(canvas.At(x, 5), z2 >= z1 ? 0x0000FFu : 0xFF0000u) << x;
  }
  // Writes off: the test still applies, the buffer keeps its values.
  s.zWrite = false;
  const uint16_t before = canvas.z[5 * 40 + 2];
  quad(0xFF00FF00u, 1.0f, 1.0f);
  EXPECT_EQ(canvas.At(2, 5), 0x00FF00u);
  EXPECT_EQ(canvas.z[5 * 40 + 2], before);
}

// A texture of w x h texels with the given ARGB values, optionally keyed.
struct Tex {
  Tex(int w, int h, std::vector<uint32_t> t, std::vector<uint8_t> k = {}, bool alpha = false)
      : texels(std::move(t)), keyed(std::move(k)) {
    if (keyed.empty()) keyed.assign(texels.size(), 0);
    view.argb = texels.data();
    view.keyed = keyed.data();
    view.width = w;
    view.height = h;
    view.hasAlpha = alpha;
  }
  std::vector<uint32_t> texels;
  std::vector<uint8_t> keyed;
  pr::RasterTexture view;
};

void FillQuad(Canvas& canvas, const pr::RasterTexture* t, const pr::RasterState& s, uint32_t colour,
              uint32_t specular = 0xFF000000u, float rhwLeft = 1, float rhwRight = 1) {
  const float w = float(canvas.width), h = float(canvas.height);
  D3DTLVERTEX p0 = V(0, 0, colour, 0.5f, rhwLeft, 0, 0), p1 = V(w, 0, colour, 0.5f, rhwRight, 1, 0),
              p2 = V(w, h, colour, 0.5f, rhwRight, 1, 1), p3 = V(0, h, colour, 0.5f, rhwLeft, 0, 1);
  for (D3DTLVERTEX* p : {&p0, &p1, &p2, &p3}) p->specular = specular;
  pr::DrawTriangle(canvas.Target(), t, s, p0, p1, p2);
  pr::DrawTriangle(canvas.Target(), t, s, p0, p2, p3);
}

TEST(Rasterizer, ColourKeyedTexelsLeaveTheBackground) {
  Tex t(2, 1, {0xFFFF0000u, 0xFF00FF00u}, {1, 0});
  for (bool keyOn : {false, true}) {
    Canvas canvas(8, 2);
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0x123456u);
    pr::RasterState s = Plain();
    s.colorKeyEnable = keyOn;
    FillQuad(canvas, &t.view, s, 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(1, 0), keyOn ? 0x123456u : 0xFF0000u);
    EXPECT_EQ(canvas.At(6, 1), 0x00FF00u);
  }
}

// Reference of one pixel: texel t, diffuse d, destination dst, for each texture blend and the
// alpha blend the back end sets (source factor ONE, destination SRCALPHA or INVSRCALPHA).
struct Rgba {
  double a, r, g, b;
};
Rgba Split(uint32_t c) { return {double(c >> 24), double((c >> 16) & 255), double((c >> 8) & 255), double(c & 255)}; }

TEST(Rasterizer, TextureAndAlphaBlendsGiveTheirFormulas) {
  const uint32_t texel = 0x80C06040u, diffuse = 0xC0808080u, dest = 0x204060u;
  const Rgba t = Split(texel), d = Split(diffuse), dst = Split(dest);
  auto mod = [](double x, double y) { return x * y / 255; };
  struct Case {
    int mapBlend;
    Rgba src;
  } cases[] = {
      {D3DTBLEND_MODULATE, {t.a, mod(t.r, d.r), mod(t.g, d.g), mod(t.b, d.b)}},
      {D3DTBLEND_MODULATEALPHA, {mod(t.a, d.a), mod(t.r, d.r), mod(t.g, d.g), mod(t.b, d.b)}},
      {D3DTBLEND_MODULATEMASK, {d.a, mod(t.r, d.r), mod(t.g, d.g), mod(t.b, d.b)}},  // alpha's top bit set
      {D3DTBLEND_DECAL, {t.a, t.r, t.g, t.b}},
      {D3DTBLEND_DECALALPHA,
       {d.a, d.r + (t.r - d.r) * t.a / 255, d.g + (t.g - d.g) * t.a / 255, d.b + (t.b - d.b) * t.a / 255}},
      {D3DTBLEND_ADD, {d.a, std::min(255.0, t.r + d.r), std::min(255.0, t.g + d.g), std::min(255.0, t.b + d.b)}},
  };
  Tex tex(1, 1, {texel}, {}, true);
  for (const Case& k : cases)
    for (int destBlend : {0, int(D3DBLEND_SRCALPHA), int(D3DBLEND_INVSRCALPHA)}) {
      Canvas canvas(4, 4);
      std::fill(canvas.pixels.begin(), canvas.pixels.end(), dest);
      pr::RasterState s = Plain();
      s.mapBlend = k.mapBlend;
      if (destBlend) {
        s.blendEnable = true;
        s.destBlend = destBlend;
      }
      FillQuad(canvas, &tex.view, s, diffuse);
      const double f = destBlend == D3DBLEND_SRCALPHA ? k.src.a / 255 : destBlend ? 1 - k.src.a / 255 : 0;
      auto channel = [&](double src, double dv) { return uint32_t(std::min(255.0, src + dv * f) + 0.5); };
      const uint32_t want = (channel(k.src.r, dst.r) << 16) | (channel(k.src.g, dst.g) << 8) | channel(k.src.b, dst.b);
      const uint32_t got = canvas.At(2, 2);
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((got >> shift) & 255), int((want >> shift) & 255), 1)
            << "blend " << k.mapBlend << " dest " << destBlend << " got " << std::hex << got << " want " << want;
    }
}

TEST(Rasterizer, SpecularAddsAndSaturates) {
  Canvas canvas(4, 4);
  pr::RasterState s = Plain();
  s.specularEnable = true;
  FillQuad(canvas, nullptr, s, 0xFFF01000u, 0xFF204080u);
  EXPECT_EQ(canvas.At(1, 1), 0xFF5080u);
}

// A texture whose column i has colour i: the column drawn at each pixel tells u there.
TEST(Rasterizer, PerspectiveCorrectTexturesFollowOneOverW) {
  std::vector<uint32_t> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | uint32_t(i);
  Tex tex(256, 1, ramp);
  for (bool perspective : {false, true}) {
    Canvas canvas(128, 4);
    pr::RasterState s = Plain();
    s.perspective = perspective;
    s.mapBlend = D3DTBLEND_DECAL;
    const double q0 = 1.0, q1 = 0.25;  // the right side is four times as far away
    FillQuad(canvas, &tex.view, s, 0xFFFFFFFFu, 0xFF000000u, float(q0), float(q1));
    for (int x = 0; x < 128; ++x) {
      const double f = (x + 0.5) / 128;  // screen fraction across
      const double u = perspective ? (f * q1) / ((1 - f) * q0 + f * q1) : f;
      const double texelPos = u * 256;
      if (std::fabs(texelPos - std::round(texelPos)) < 0.02) continue;  // on a texel border
      EXPECT_EQ(canvas.At(x, 2), uint32_t(std::floor(texelPos))) << "perspective " << perspective << " x " << x;
    }
  }
}

TEST(Rasterizer, BilinearWeighsTheFourNearestTexels) {
  Tex tex(2, 1, {0xFF000000u, 0xFF0000FFu});
  Canvas canvas(8, 1);
  pr::RasterState s = Plain();
  s.bilinear = true;
  s.mapBlend = D3DTBLEND_DECAL;
  FillQuad(canvas, &tex.view, s, 0xFFFFFFFFu);
  for (int x = 0; x < 8; ++x) {
    // u*2 - 0.5 between texel 0 and 1, wrapping at the ends.
    double pos = (x + 0.5) / 8 * 2 - 0.5;
    const double frac = pos - std::floor(pos);
    const int first = (int(std::floor(pos)) % 2 + 2) % 2;
    const double blue = first == 0 ? 255 * frac : 255 * (1 - frac);
    EXPECT_NEAR(int(canvas.At(x, 0) & 255), int(blue + 0.5), 1) << x;
  }
}

TEST(Rasterizer, TableAndVertexFogMixTowardsTheFogColour) {
  const uint32_t fogColour = 0x8090A0u;
  for (int mode : {D3DFOG_EXP2, D3DFOG_EXP, D3DFOG_LINEAR, D3DFOG_NONE}) {
    Canvas canvas(4, 4);
    pr::RasterState s = Plain();
    s.fogEnable = true;
    s.fogColor = fogColour;
    s.fogTableMode = mode;
    s.fogTableStart = 10.0f;
    s.fogTableEnd = 800.0f;
    s.fogTableDensity = 0.004f;
    const double w = 250;  // rhw 1/250
    FillQuad(canvas, nullptr, s, 0xFF204060u, 0x60000000u, float(1 / w), float(1 / w));
    double f = 0;
    switch (mode) {
      case D3DFOG_EXP2: f = std::exp(-(0.004 * w) * (0.004 * w)); break;
      case D3DFOG_EXP: f = std::exp(-0.004 * w); break;
      case D3DFOG_LINEAR: f = (800 - w) / (800 - 10); break;
      default: f = 0x60 / 255.0; break;  // the specular alpha
    }
    auto mix = [&](double c, double fog) { return int(fog + (c - fog) * f + 0.5); };
    const uint32_t got = canvas.At(1, 1);
    EXPECT_NEAR(int(got >> 16), mix(0x20, 0x80), 1) << mode;
    EXPECT_NEAR(int((got >> 8) & 255), mix(0x40, 0x90), 1) << mode;
    EXPECT_NEAR(int(got & 255), mix(0x60, 0xA0), 1) << mode;
  }
}

TEST(Rasterizer, HostileVerticesDrawNothingAndDoNotCrash) {
  const float inf = INFINITY, nan = NAN;
  struct Case {
    const char* name;
    D3DTLVERTEX v[3];
    bool linesToo;  // the first edge as a line and the second vertex as a point draw nothing either
  } cases[] = {
      {"not a number", {V(0, 0), V(nan, 0), V(0, 8)}, true},
      {"infinite", {V(0, 0), V(inf, 0), V(0, 8)}, true},
      {"minus infinite", {V(0, 0), V(4, -inf), V(0, 8)}, true},
      {"an area past the float range", {V(-1e30f, -1e30f), V(1e30f, -1e30f), V(0, 1e30f)}, true},
      {"no area", {V(0, 0), V(4, 4), V(8, 8)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8);
    pr::DrawTriangle(canvas.Target(), nullptr, Plain(), c.v[0], c.v[1], c.v[2]);
    if (c.linesToo) {
      pr::DrawLine(canvas.Target(), nullptr, Plain(), c.v[0], c.v[1]);
      pr::DrawPoint(canvas.Target(), nullptr, Plain(), c.v[1]);
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.pixels[size_t(y) * 8 + x], 0u) << x << ", " << y;
  }
}

TEST(Rasterizer, LinesStepAlongTheLongerAxis) {
  Canvas canvas(10, 10);
  pr::DrawLine(canvas.Target(), nullptr, Plain(), V(1.5f, 1.5f, 0xFFFFFFFFu), V(7.5f, 4.5f, 0xFFFFFFFFu));
  int drawn = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) drawn += canvas.At(x, y) != 0;
  EXPECT_EQ(drawn, 6);
  EXPECT_NE(canvas.At(1, 1), 0u);
  EXPECT_EQ(canvas.At(7, 4), 0u) << "the end pixel is left for the next segment";
}

// A Z-buffer's tiles skip triangles, and rows of them, hidden behind what the buffer holds: the
// scene drawn with them must equal the one drawn without, whatever the depth functions, writes
// and lines, plain or (the eight-pixel loops' surfaces) textured in perspective and fogged.
TEST(DepthTiles, ScenesDrawTheSameWithAndWithoutTiles) {
  std::mt19937 random(7);
  // Odd sizes: the tiles at the right and bottom are cut short.
  Canvas plain(53, 37), tiled(53, 37);
  pr::DepthTiles tiles;
  std::vector<uint32_t> texels(16 * 16);
  for (uint32_t& t : texels) t = 0xFF000000u | uint32_t(random() & 0xFFFFFF);
  Tex texture(16, 16, texels);
  std::vector<uint32_t> quads;
  pr::UnpackTexelQuads(texels.data(), 16, 16, &quads);
  texture.view.quads = quads.data();
  uint64_t changes = 1;
  auto tiledTarget = [&] {
    pr::RasterTarget t = tiled.Target(true);
    tiles.Fit(t.z, t.zPitch, t.width, t.height, changes);
    t.depthTiles = &tiles;
    return t;
  };
  // Few depths, so that a triangle often meets its own depth (greater-or-equal passes there).
  const float depths[] = {0.0f, 0.2f, 0.25f, 0.5f, 0.5001f, 0.75f, 1.0f};
  // Large shapes and small ones (whose boxes' edges meet the tiles' edges in every way).
  auto coordinate = [&](int size) { return std::uniform_real_distribution<float>(-8.0f, float(size) + 8.0f)(random); };
  auto near = [&](float centre) { return centre + std::uniform_real_distribution<float>(-4.0f, 4.0f)(random); };
  float cx = 0, cy = 0;
  bool small = false;
  auto vertex = [&](uint32_t colour, bool flat, float z) {
    if (!flat) z = depths[random() % std::size(depths)];
    D3DTLVERTEX p = small ? V(near(cx), near(cy), colour, z) : V(coordinate(53), coordinate(37), colour, z);
    // For the textured ones: 1/w, the texture's place and the fog (the specular's alpha).
    p.rhw = std::uniform_real_distribution<float>(0.3f, 1.0f)(random);
    p.tu = std::uniform_real_distribution<float>(-1.0f, 2.0f)(random);
    p.tv = std::uniform_real_distribution<float>(-1.0f, 2.0f)(random);
    p.specular = uint32_t(random() & 0xFF) << 24;
    return p;
  };
  long plainDrawn = 0, hiddenDraws = 0;
  for (int i = 0; i < 6000; ++i) {
    SCOPED_TRACE(i);
    pr::RasterState s = Plain();
    s.zEnable = random() % 8 != 0;
    // Mostly greater-or-equal (the tiles' case); the others write lower depths the tiles must hear of.
    const int functions[] = {D3DCMP_GREATEREQUAL, D3DCMP_GREATEREQUAL, D3DCMP_GREATEREQUAL, D3DCMP_GREATEREQUAL,
                             D3DCMP_GREATEREQUAL, D3DCMP_GREATEREQUAL, D3DCMP_LESSEQUAL, D3DCMP_ALWAYS};
    s.zFunc = functions[random() % std::size(functions)];
    s.zWrite = random() % 6 != 0;
    const uint32_t colour = 0xFF000000u | uint32_t(random() & 0xFFFFFF);
    const bool flat = random() % 2 == 0;
    const bool textured = random() % 3 == 0;
    if (textured) {  // the game's walls and ground
      s.bilinear = s.perspective = true;
      s.fogEnable = random() % 2 == 0;
      s.fogColor = 0x405080;
    }
    const float z = depths[random() % std::size(depths)];
    // The small shapes stay in one place for a while: each meets what the ones before wrote.
    if (i % 12 == 0) cx = coordinate(53), cy = coordinate(37);
    small = random() % 2 == 0;
    const D3DTLVERTEX a = vertex(colour, flat, z), b = vertex(colour, flat, z), c = vertex(colour, flat, z);
    long fromPlain = 0, fromTiled = 0;
    const int op = int(random() % 20);
    if (op < 2) {  // the buffer changed by its owner (to a depth the shapes meet)
      const float far[] = {0.5f, 0.75f, 1.0f};
      const uint16_t value = uint16_t(far[random() % std::size(far)] * 65535.0f + 0.5f);
      if (op == 0) {  // all of it: a new generation
        std::fill(plain.z.begin(), plain.z.end(), value);
        std::fill(tiled.z.begin(), tiled.z.end(), value);
        ++changes;
      } else {  // a block of it (the whole buffer or less, reaching outside it too) cleared, as told
        const int x0 = int(random() % 70) - 8, y0 = int(random() % 50) - 8;
        const int x1 = x0 + int(random() % 70), y1 = y0 + int(random() % 50);
        for (int y = std::max(y0, 0); y < std::min(y1, 37); ++y)
          for (int x = std::max(x0, 0); x < std::min(x1, 53); ++x)
            plain.z[size_t(y) * 53 + size_t(x)] = tiled.z[size_t(y) * 53 + size_t(x)] = value;
        tiledTarget();  // fitted to this generation
        tiles.Filled(x0, x1, y0, y1, value);
      }
    } else if (op < 6) {
      fromPlain = pr::DrawLine(plain.Target(true), nullptr, s, a, b);
      fromTiled = pr::DrawLine(tiledTarget(), nullptr, s, a, b);
    } else if (op < 7) {
      fromPlain = pr::DrawPoint(plain.Target(true), nullptr, s, a);
      fromTiled = pr::DrawPoint(tiledTarget(), nullptr, s, a);
    } else {
      const pr::RasterTexture* t = textured ? &texture.view : nullptr;
      fromPlain = pr::DrawTriangle(plain.Target(true), t, s, a, b, c);
      fromTiled = pr::DrawTriangle(tiledTarget(), t, s, a, b, c);
      hiddenDraws += fromPlain == 0;
    }
    ASSERT_EQ(fromTiled, fromPlain);
    plainDrawn += fromPlain;
    ASSERT_EQ(tiled.pixels, plain.pixels);
    ASSERT_EQ(tiled.z, plain.z);
  }
  EXPECT_GT(plainDrawn, 100000);
  EXPECT_GT(hiddenDraws, 300) << "the scenes should hide many triangles";
}

TEST(DepthTiles, KeepEachTilesLeastDepthUntilItIsWritten) {
  constexpr int kW = 40, kH = 20;  // tiles of 16 x 8: three columns (the last cut short), three rows
  std::vector<uint16_t> z(size_t(kW) * kH, 1000);
  z[size_t(19) * kW + 39] = 500;  // the last pixel, in the last (cut short) tile
  pr::DepthTiles tiles;
  tiles.Fit(z.data(), kW * 2, kW, kH, 1);
  EXPECT_TRUE(tiles.AllAbove(0, kW - 8, 0, kH, 999));
  EXPECT_FALSE(tiles.AllAbove(0, kW - 8, 0, kH, 1000)) << "a depth equal to the limit is not above it";
  EXPECT_FALSE(tiles.AllAbove(0, kW, 0, kH, 999));
  EXPECT_TRUE(tiles.AllAbove(0, kW, 0, kH, 499));
  EXPECT_FALSE(tiles.AllAbove(-50, -10, 0, kH, 0)) << "a box outside the buffer is not taken as hidden";
  EXPECT_TRUE(tiles.AllAbove(-50, 5, -3, 2, 999)) << "a box partly outside: the part inside";
  // A depth written without telling: the tile keeps what it took; told, it takes it anew.
  z[3] = 10;
  EXPECT_TRUE(tiles.AllAbove(0, 8, 0, 8, 999));
  tiles.Written(3, 4, 0, 1);
  EXPECT_FALSE(tiles.AllAbove(0, 8, 0, 8, 999));
  // A new generation (the buffer's owner changed it): every tile anew.
  std::fill(z.begin(), z.end(), 2000);
  EXPECT_FALSE(tiles.AllAbove(0, kW, 0, kH, 1999));
  tiles.Fit(z.data(), kW * 2, kW, kH, 2);
  EXPECT_TRUE(tiles.AllAbove(0, kW, 0, kH, 1999));
}

// A triangle's rows asked one after the other: each answer is AllAbove's for the row, also where
// what the rows before found (runs of hidden tiles, a tile that is not) answers it. Five tiles
// in a row, the middle one nearer than the limit; rows of one tile row, then of the next.
TEST(DepthTiles, RowsAskedInTurnAnswerAsTheirBlocks) {
  constexpr int kW = 80, kH = 16;
  std::vector<uint16_t> z(size_t(kW) * kH, 3000);
  for (int y = 0; y < 8; ++y) z[size_t(y) * kW + 40] = 100;  // tile 2 of the first tile row
  pr::DepthTiles tiles;
  tiles.Fit(z.data(), kW * 2, kW, kH, 1);
  pr::DepthTiles::RowAnswers known;
  const struct {
    int y, x0, x1;
    bool hidden;
  } rows[] = {
      {0, 0, 30, true},  {1, 50, 80, true},  // two runs apart, either side of tile 2
      {2, 33, 47, false},                    // tile 2 alone, between them
      {3, 0, 80, false}, {4, 10, 31, true}, {5, 48, 70, true}, {6, 20, 41, false},
      {8, 20, 60, true},  // the next tile row: tile 2 holds only far depths there
      {9, 0, 80, true},   {10, -20, 100, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.y);
    EXPECT_EQ(tiles.RowAbove(r.y, r.x0, r.x1, 2000, &known), r.hidden);
    EXPECT_EQ(tiles.AllAbove(r.x0, r.x1, r.y, r.y + 1, 2000), r.hidden);
  }
}

// Depths raised (written where greater-or-equal passed) leave a tile's least a bound from below:
// it answers while it lies above the limit and is taken anew where it does not; a tile written
// otherwise (a depth may have gone down) stays to be taken anew, raised after or not.
TEST(DepthTiles, RaisedTilesKeepTheirLeastAsABoundUntilItGivesNoAnswer) {
  constexpr int kW = 32, kH = 8;  // two tiles side by side
  std::vector<uint16_t> z(size_t(kW) * kH, 1000);
  pr::DepthTiles tiles;
  tiles.Fit(z.data(), kW * 2, kW, kH, 1);
  ASSERT_TRUE(tiles.AllAbove(0, kW, 0, kH, 999));
  // The left tile raised to 3000 everywhere: the least kept (1000) gives no answer for 2000, the
  // one taken anew does; the right tile still holds 1000.
  for (int y = 0; y < kH; ++y) std::fill_n(z.begin() + y * kW, 16, uint16_t(3000));
  tiles.Raised(0, 16, 0, kH);
  EXPECT_TRUE(tiles.AllAbove(0, 16, 0, kH, 2000));
  EXPECT_FALSE(tiles.AllAbove(0, kW, 0, kH, 2000));
  // Raised again: the least kept (3000) answers for 2999 without reading the tile (a depth
  // changed without telling is not seen).
  z[5] = 10;
  tiles.Raised(0, 16, 0, kH);
  EXPECT_TRUE(tiles.AllAbove(0, 16, 0, kH, 2999));
  // Written (the depth went down, as told), then raised by another draw: taken anew.
  tiles.Written(5, 6, 0, 1);
  tiles.Raised(0, 16, 0, kH);
  EXPECT_FALSE(tiles.AllAbove(0, 16, 0, kH, 10)) << "the least of the tile taken anew is 10";
  EXPECT_TRUE(tiles.AllAbove(0, 16, 0, kH, 9));
}

// A block of depths cleared to one value: the tiles it holds whole hold that value without being
// read, those it reaches in part are read anew.
TEST(DepthTiles, ClearedBlocksGiveTheirWholeTilesTheirValue) {
  constexpr int kW = 40, kH = 20;  // tiles of 16 x 8: three columns (the last cut short), three rows
  std::vector<uint16_t> z(size_t(kW) * kH, 1000);
  pr::DepthTiles tiles;
  tiles.Fit(z.data(), kW * 2, kW, kH, 1);
  ASSERT_FALSE(tiles.AllAbove(0, kW, 0, kH, 1000));
  // Left unchanged but told cleared to 5000 (so that the answers show whether it was read): the
  // whole buffer, the tiles at the right and bottom cut short included.
  tiles.Filled(-3, kW + 3, 0, kH, 5000);
  EXPECT_TRUE(tiles.AllAbove(0, kW, 0, kH, 4999));
  // Half a tile told cleared: that tile is read anew (1000), its neighbours keep 5000.
  tiles.Filled(0, 8, 0, 8, 5000);
  EXPECT_FALSE(tiles.AllAbove(0, 16, 0, 8, 4999));
  EXPECT_TRUE(tiles.AllAbove(16, kW, 0, kH, 4999));
}

TEST(DepthTiles, TheLeastDepthIsFoundAtEveryPixelOfATile) {
  // Whole tiles of eight rows and, at the bottom, a tile of three (rows 8 .. 10): the least depth
  // at each pixel in turn, whichever row and half of the tile holds it.
  constexpr int kW = 32, kH = 11;
  std::vector<uint16_t> z(size_t(kW) * kH);
  pr::DepthTiles tiles;
  uint64_t generation = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::fill(z.begin(), z.end(), 1000);
      z[size_t(y) * kW + size_t(x)] = 400;
      tiles.Fit(z.data(), kW * 2, kW, kH, ++generation);
      const int tx = x / 16 * 16, ty = y / 8 * 8;
      EXPECT_FALSE(tiles.AllAbove(tx, tx + 16, ty, ty + 8, 400)) << x << "," << y;
      EXPECT_TRUE(tiles.AllAbove(tx, tx + 16, ty, ty + 8, 399)) << x << "," << y;
    }
}

}  // namespace
