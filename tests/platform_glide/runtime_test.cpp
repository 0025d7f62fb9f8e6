// The Glide run-times as the programs load them: the built libraries of the game directory,
// bound by name, called through their entry points, their frames read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/glide2.h"
#include "platform/glide/glide_api.h"
#include "platform/win32/module.h"
#include "platform/win32/present.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::string GameFile(const char* name) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  return dir ? std::string(dir) + "/" + name : std::string(name);
}

// Every call of a version by its plain name, plus the few the renderer does not make that the
// tests read back with.
template <int Version>
struct Runtime {
  HMODULE module = LoadLibraryA(GameFile(Version == 3 ? "glide3x.dll" : "glide2x.dll").c_str());
  template <class Fn>
  Fn Get(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
  }
};

struct Glide3 : Runtime<3> {
#define MEMBER(name, result, params) result(*name) params = Get<result(*) params>("_" #name);
  GLIDE3_CALLS(MEMBER)
  FxBool (*grLfbReadRegion)(FxI32, FxU32, FxU32, FxU32, FxU32, FxU32, void*) =
      Get<FxBool (*)(FxI32, FxU32, FxU32, FxU32, FxU32, FxU32, void*)>("grLfbReadRegion");
  void (*grCullMode)(FxI32) = Get<void (*)(FxI32)>("grCullMode");
  void (*grDrawTriangle)(const void*, const void*, const void*) =
      Get<void (*)(const void*, const void*, const void*)>("grDrawTriangle");
  float (*guFogTableIndexToW)(int) = Get<float (*)(int)>("guFogTableIndexToW");
  void (*grClipWindow)(FxU32, FxU32, FxU32, FxU32) = Get<void (*)(FxU32, FxU32, FxU32, FxU32)>("grClipWindow");
};
struct Glide2 : Runtime<2> {
  GLIDE2_CALLS(MEMBER)
#undef MEMBER
  FxBool (*grLfbReadRegion)(FxI32, FxU32, FxU32, FxU32, FxU32, FxU32, void*) =
      Get<FxBool (*)(FxI32, FxU32, FxU32, FxU32, FxU32, FxU32, void*)>("grLfbReadRegion");
  FxU32 (*grSstScreenWidth)() = Get<FxU32 (*)()>("grSstScreenWidth");
  FxU32 (*grSstScreenHeight)() = Get<FxU32 (*)()>("grSstScreenHeight");
  void (*grTriStats)(FxU32*, FxU32*) = Get<void (*)(FxU32*, FxU32*)>("grTriStats");
};

// The 0x00RRGGBB of a 565 pixel read back.
uint32_t Widened(uint16_t p) {
  const uint32_t r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
  return r << 16 | g << 8 | b;
}

// Within what the 16-bit screen keeps of each channel.
bool Near(uint32_t a, uint32_t b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int((a >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF)) > 4) return false;
  return true;
}

template <class G>
std::vector<uint32_t> Screen(G& g, int w, int h) {
  std::vector<uint16_t> raw(size_t(w) * size_t(h));
  EXPECT_TRUE(g.grLfbReadRegion(0, 0, 0, FxU32(w), FxU32(h), FxU32(w * 2), raw.data()));
  std::vector<uint32_t> out(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) out[i] = Widened(raw[i]);
  return out;
}

// The renderer's Glide 3 set-up: the 60-byte vertex declared, texture modulated by the vertex
// colour, W-buffer with less-or-equal.
void OpenLikeTheRenderer(Glide3& g, int resolution = 7) {
  g.grGlideInit();
  g.grSstSelect(0);
  g.grCoordinateSpace(0);
  g.grVertexLayout(0x01, 0, 1);
  g.grVertexLayout(0x20, 12, 1);
  g.grVertexLayout(0x02, 24, 1);
  g.grVertexLayout(0x10, 28, 1);
  g.grVertexLayout(0x04, 32, 1);
  g.grVertexLayout(0x40, 36, 1);
  ASSERT_NE(g.grSstWinOpen(0, resolution, 0, 0, 0, 3, 1), 0u);
  g.grColorCombine(3, 1, 0, 1, 0);
  g.grAlphaCombine(3, 1, 0, 1, 0);
  g.grTexCombine(0, 1, 0, 0, 0, 0, 0);
  g.grDepthBufferMode(2);
  g.grDepthBufferFunction(3);
  g.grDepthMask(1);
}

GrVertex At(float x, float y, float oow, uint32_t rgb = 0xFFFFFF) {
  GrVertex v{};
  v.x = x;
  v.y = y;
  v.r = float((rgb >> 16) & 0xFF);
  v.g = float((rgb >> 8) & 0xFF);
  v.b = float(rgb & 0xFF);
  v.a = 255;
  v.oow = oow;
  v.tmu[0].oow = oow;
  return v;
}

// A quad covering x0..x1, y0..y1 as two triangles (a triangle list of six).
void Quad(Glide3& g, float x0, float y0, float x1, float y1, float oow, uint32_t rgb, float s1 = 0, float t1 = 0) {
  GrVertex v[6] = {At(x0, y0, oow, rgb), At(x1, y0, oow, rgb), At(x1, y1, oow, rgb),
                   At(x0, y0, oow, rgb), At(x1, y1, oow, rgb), At(x0, y1, oow, rgb)};
  const float s[6] = {0, s1, s1, 0, s1, 0}, t[6] = {0, 0, t1, 0, t1, t1};
  for (int i = 0; i < 6; ++i) v[i].tmu[0].sow = s[i] * oow, v[i].tmu[0].tow = t[i] * oow;
  g.grDrawVertexArrayContiguous(6, 6, v, sizeof(GrVertex));
}

}  // namespace

// The binders of both programs find every name in the built run-times, by the names the
// programs ask for, in the game directory beside the program.
TEST(GlideRuntime, BindersFindEveryName) {
  testsupport::TempDir here(true);
  fs::copy_file(GameFile("glide2x.dll"), here.file("glide2x.dll"));
  fs::copy_file(GameFile("glide3x.dll"), here.file("glide3x.dll"));
  EXPECT_TRUE(BindGlide3());
  EXPECT_TRUE(BindGlide2());
  for (int i = 0; i < kGlide3ProcPlaces; ++i) EXPECT_NE(Glide3Procs[i], nullptr) << kGlide3ProcNames[i];
  for (int i = 0; i < kGlide2ProcPlaces; ++i)
    if (kGlide2ProcNames[i]) {
      EXPECT_NE(Glide2Procs[i], nullptr) << kGlide2ProcNames[i];
    }
}

TEST(GlideRuntime, OpensTheResolutionCodesAndWindowed) {
  Glide2 g;
  ASSERT_NE(g.module, nullptr);
  const struct {
    FxI32 code;
    FxBool opens;
    FxU32 width, height;
  } cases[] = {{3, 1, 512, 384}, {6, 1, 640, 400}, {7, 1, 640, 480}, {8, 1, 800, 600},
               {255, 1, 0, 0},   {16, 0, 0, 0},     {-1, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    g.grGlideInit();
    EXPECT_EQ(g.grSstWinOpen(0, c.code, 0, 0, 0, 3, 1), c.opens);
    if (c.width) {
      EXPECT_EQ(g.grSstScreenWidth(), c.width);
      EXPECT_EQ(g.grSstScreenHeight(), c.height);
    } else if (c.opens) {
      EXPECT_GT(g.grSstScreenWidth(), 0u);  // windowed: the program's window or 640x480
    }
    g.grGlideShutdown();
  }
  // Not before the run-time was initialised, and not with one colour buffer.
  EXPECT_EQ(g.grSstWinOpen(0, 7, 0, 0, 0, 3, 1), 0);
  g.grGlideInit();
  EXPECT_EQ(g.grSstWinOpen(0, 7, 0, 0, 0, 1, 1), 0);
  g.grGlideShutdown();

  Glide3 g3;
  g3.grGlideInit();
  const GrContext_t context = g3.grSstWinOpen(0, 7, 0, 0, 0, 3, 1);
  ASSERT_NE(context, 0u);
  EXPECT_EQ(g3.grSstWinClose(context + 1), 0);
  EXPECT_EQ(g3.grSstWinClose(context), 1);
  EXPECT_EQ(g3.grSstWinClose(context), 0);
  g3.grGlideShutdown();
}

TEST(GlideRuntime, AnswersQueriesAndStrings) {
  Glide3 g;
  g.grGlideInit();
  FxI32 v[2] = {-1, -1};
  EXPECT_EQ(g.grGet(glide::kQueryWDepthMinMax, 8, v), 8u);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 65535);
  EXPECT_EQ(g.grGet(glide::kQueryFogTableEntries, 4, v), 4u);
  EXPECT_EQ(v[0], 64);
  EXPECT_EQ(g.grGet(glide::kQueryFifoFullness, 8, v), 8u);
  EXPECT_EQ(v[0], 0);
  // Too little room, an unknown query or no buffer: nothing written.
  v[0] = -7;
  EXPECT_EQ(g.grGet(glide::kQueryWDepthMinMax, 4, v), 0u);
  EXPECT_EQ(g.grGet(0x9999, 8, v), 0u);
  EXPECT_EQ(v[0], -7);
  EXPECT_EQ(g.grGet(glide::kQueryFogTableEntries, 4, nullptr), 0u);
  ASSERT_NE(g.grGetString(glide::kStringHardware), nullptr);
  EXPECT_STRNE(g.grGetString(glide::kStringHardware), "");
  EXPECT_EQ(g.grGetString(0x1234), nullptr);
}

// Texture memory: 4 MB from address 0, sizes by level and aspect, the 2 MB line and the end.
TEST(GlideRuntime, TextureMemoryKeepsItsWindowAndBoundary) {
  Glide3 g;
  OpenLikeTheRenderer(g);
  EXPECT_EQ(g.grTexMinAddress(0), 0u);
  EXPECT_EQ(g.grTexMaxAddress(0), 0x400000u);
  std::vector<uint8_t> texels(256 * 256, 7);
  GrTexInfo wide{8, 8, 1, glide::kTexFmtP8, texels.data()};  // 256x128
  EXPECT_EQ(g.grTexTextureMemRequired(3, &wide), 256u * 128u);
  GrTexInfo tiny{0, 0, 0, glide::kTexFmtP8, texels.data()};  // 1x1, in 8-byte units
  EXPECT_EQ(g.grTexTextureMemRequired(3, &tiny), 8u);
  GrTexInfo bad{9, 9, 0, glide::kTexFmtP8, texels.data()};
  EXPECT_EQ(g.grTexTextureMemRequired(3, &bad), 0u);

  // A download readable back through drawing: the texture at the last 32 KB below 2 MB fits;
  // one spanning the line is not made. Drawn with a one-entry palette per value.
  std::vector<uint32_t> palette(256, 0xFF000000u);
  palette[7] = 0xFFFF0000u;  // red
  palette[9] = 0xFF0000FFu;  // blue
  g.grTexDownloadTable(glide::kTexTablePalette, palette.data());
  g.grTexDownloadMipMap(0, 0x200000 - 0x8000, 3, &wide);
  std::vector<uint8_t> other(256 * 128, 9);
  GrTexInfo across{8, 8, 1, glide::kTexFmtP8, other.data()};
  g.grTexDownloadMipMap(0, 0x200000 - 0x4000, 3, &across);  // would span the line
  g.grTexDownloadMipMap(0, 0x400000 - 0x4000, 3, &across);  // would pass the end
  g.grTexSource(0, 0x200000 - 0x8000, 3, &wide);
  g.grBufferClear(0, 0, 65535);
  Quad(g, 0, 0, 64, 64, 0.5f, 0xFFFFFF, 256, 128);
  std::vector<uint32_t> screen = Screen(g, 640, 480);
  EXPECT_EQ(screen[size_t(10 * 640 + 10)], 0xFF0000u) << std::hex << screen[size_t(10 * 640 + 10)];

  // Rows of the level written where they lie: the lower half turns blue, the upper stays red;
  // rows past the level write nothing.
  auto partial = g.Get<FxBool (*)(GrChipID_t, FxU32, FxI32, FxI32, FxI32, FxI32, FxU32, void*, int, int)>(
      "grTexDownloadMipMapLevelPartial");
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial(0, 0x200000 - 0x8000, 8, 8, 1, glide::kTexFmtP8, 3, other.data(), 64, 128), 0);
  EXPECT_EQ(partial(0, 0x200000 - 0x8000, 8, 8, 1, glide::kTexFmtP8, 3, other.data(), 64, 127), 1);
  g.grBufferClear(0, 0, 65535);
  Quad(g, 0, 0, 64, 64, 0.5f, 0xFFFFFF, 256, 128);
  screen = Screen(g, 640, 480);
  EXPECT_EQ(screen[size_t(10 * 640 + 10)], 0xFF0000u) << std::hex << screen[size_t(10 * 640 + 10)];
  EXPECT_EQ(screen[size_t(50 * 640 + 10)], 0x0000FFu) << std::hex << screen[size_t(50 * 640 + 10)];
  g.grGlideShutdown();
}

// The snap bias comes off however often a vertex was snapped: the same pixels are drawn.
TEST(GlideRuntime, SnappedVerticesLandOnTheSamePixels) {
  Glide3 g;
  OpenLikeTheRenderer(g);
  g.grColorCombine(1, 0, 0, 2, 0);  // vertex colour only
  const float xs[][3] = {{10.25f, 40.75f, 20.5f}, {3.0f, 61.0f, 30.0f}, {0.4f, 63.6f, 12.9f}};
  for (const auto& x : xs) {
    std::vector<uint32_t> first;
    for (int snaps = 0; snaps <= 2; ++snaps) {
      SCOPED_TRACE(snaps);
      g.grBufferClear(0, 0, 65535);
      GrVertex v[3] = {At(x[0], 5, 0.5f), At(x[1], 9.5f, 0.5f), At(x[2], 50.25f, 0.5f)};
      for (GrVertex& p : v)
        for (int i = 0; i < snaps; ++i) p.x += 786432.0f, p.y += 786432.0f;
      g.grDrawTriangle(&v[0], &v[1], &v[2]);
      std::vector<uint32_t> screen = Screen(g, 80, 60);
      if (snaps == 0) first = screen;
      else EXPECT_EQ(screen, first);
    }
    EXPECT_GT(std::count(first.begin(), first.end(), 0xFFFFFFu), 100);
  }
  // A huge or not finite coordinate draws nothing and does not hang.
  g.grBufferClear(0, 0, 65535);
  GrVertex huge[3] = {At(3e38f, 5, 1), At(20, 9, 1), At(5, 40, 1)};
  g.grDrawTriangle(&huge[0], &huge[1], &huge[2]);
  GrVertex nan[3] = {At(std::nanf(""), 5, 1), At(20, 9, 1), At(5, 40, 1)};
  g.grDrawTriangle(&nan[0], &nan[1], &nan[2]);
  std::vector<uint32_t> screen = Screen(g, 80, 60);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0u), long(screen.size()));
  g.grGlideShutdown();
}

// Depth, chroma key, blending and fog as the renderer sets them.
TEST(GlideRuntime, DrawsWithDepthKeyBlendAndFog) {
  Glide3 g;
  OpenLikeTheRenderer(g);
  g.grColorCombine(1, 0, 0, 2, 0);
  g.grBufferClear(0x000000, 0, 65535);
  // Near (larger 1/w) green first, then far red: green stays; the other way round too.
  Quad(g, 0, 0, 20, 20, 0.5f, 0x00FF00);
  Quad(g, 0, 0, 20, 20, 0.001f, 0xFF0000);
  Quad(g, 30, 0, 50, 20, 0.001f, 0xFF0000);
  Quad(g, 30, 0, 50, 20, 0.5f, 0x00FF00);
  // Depth function always: the later one wins.
  g.grDepthBufferFunction(7);
  Quad(g, 60, 0, 80, 20, 0.5f, 0x00FF00);
  Quad(g, 60, 0, 80, 20, 0.001f, 0xFF0000);
  g.grDepthBufferFunction(3);
  std::vector<uint32_t> s = Screen(g, 640, 480);
  EXPECT_EQ(s[10 * 640 + 10], 0x00FF00u);
  EXPECT_EQ(s[10 * 640 + 40], 0x00FF00u);
  EXPECT_EQ(s[10 * 640 + 70], 0xFF0000u);

  // A 2x2 texture with black texels keyed out.
  g.grColorCombine(3, 1, 0, 1, 0);
  std::vector<uint32_t> palette(256, 0xFF000000u);
  palette[1] = 0xFFFFFF00u;
  const uint8_t texels[8] = {0, 1, 1, 0};
  GrTexInfo info{1, 1, 0, glide::kTexFmtP8, const_cast<uint8_t*>(texels)};
  g.grTexDownloadMipMap(0, 0, 3, &info);
  g.grTexDownloadTable(glide::kTexTablePalette, palette.data());
  g.grTexSource(0, 0, 3, &info);
  g.grTexFilterMode(0, 0, 0);
  g.grChromakeyMode(1);
  g.grChromakeyValue(0);
  g.grDepthMask(0);
  Quad(g, 100, 0, 140, 40, 0.5f, 0xFFFFFF, 256, 256);
  g.grChromakeyMode(0);
  // Additive: source alpha and one.
  g.grColorCombine(1, 0, 0, 2, 0);
  g.grAlphaBlendFunction(1, 4, 4, 0);
  Quad(g, 200, 0, 220, 20, 0.5f, 0x400000);
  Quad(g, 200, 0, 220, 20, 0.5f, 0x400000);
  g.grAlphaBlendFunction(4, 0, 4, 0);
  s = Screen(g, 640, 480);
  EXPECT_EQ(s[5 * 640 + 105], 0x000000u) << "keyed texel leaves the background";
  EXPECT_EQ(s[5 * 640 + 125], 0xFFFF00u);
  EXPECT_NEAR(double((s[10 * 640 + 210] >> 16) & 0xFF), 128.0, 9.0) << std::hex << s[10 * 640 + 210];

  // Fog on W from an exponential table: full fog far away, none near.
  std::vector<GrFog_t> table(64);
  g.guFogGenerateExp2(table.data(), 0.01f);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[63], 255);
  g.grFogTable(table.data());
  g.grFogColorValue(0x0000FF);
  g.grFogMode(2);
  g.grDepthBufferFunction(7);
  Quad(g, 300, 0, 320, 20, 1.0f, 0xFF0000);      // w 1
  Quad(g, 330, 0, 350, 20, 1.0f / 5000, 0xFF0000);  // w 5000
  g.grFogMode(0);
  s = Screen(g, 640, 480);
  EXPECT_EQ(s[10 * 640 + 310], 0xFF0000u);
  EXPECT_EQ(s[10 * 640 + 340], 0x0000FFu);
  g.grGlideShutdown();
}

TEST(GlideRuntime, FogTableFollowsThePublishedFormulas) {
  Glide3 g;
  const struct {
    int index;
    float w;
  } ws[] = {{0, 1.0f}, {1, 8.0f / 7.0f}, {4, 2.0f}, {7, 16.0f / 5.0f}, {63, 262144.0f / 5.0f}};
  for (const auto& c : ws) EXPECT_FLOAT_EQ(g.guFogTableIndexToW(c.index), c.w) << c.index;
  std::vector<GrFog_t> table(64);
  g.guFogGenerateExp2(table.data(), 0.002f);
  for (int i = 0; i < 64; ++i) {
    const double dw = 0.002 * g.guFogTableIndexToW(i);
    EXPECT_NEAR(table[size_t(i)], 255.0 * (1.0 - std::exp(-dw * dw)), 1.0) << i;
  }
}

// A texture drawn from is made again when a download changes any of its memory: a smaller one
// downloaded inside it, one that starts below and reaches into it, a repaint of the same texels
// (which keeps it) and one of new texels at its own address; a texture only touching it stays.
TEST(GlideRuntime, DownloadsOverTexturesDrawnFromShowInTheirPictures) {
  Glide3 g;
  OpenLikeTheRenderer(g);
  g.grColorCombine(3, 1, 0, 1, 0);
  g.grTexFilterMode(0, 0, 0);
  std::vector<uint32_t> palette(256, 0xFF000000u);
  palette[1] = 0xFFFF0000u, palette[2] = 0xFF00FF00u, palette[3] = 0xFF0000FFu;
  g.grTexDownloadTable(glide::kTexTablePalette, palette.data());
  constexpr FxU32 kBig = 0x40000;  // a 256 x 256 texture of one-byte texels: 64 KB
  std::vector<uint8_t> red(256 * 256, 1), green(256 * 256, 2), blue(256 * 256, 3);
  GrTexInfo big{8, 8, 0, glide::kTexFmtP8, red.data()};
  g.grTexDownloadMipMap(0, kBig, 3, &big);
  // The colour drawn from the big texture at texel row 'row' (a quad of 256 x 256 texels, one
  // pixel a texel), after the given downloads.
  auto drawn = [&](int row) {
    g.grTexSource(0, kBig, 3, &big);
    g.grBufferClear(0, 0, 65535);
    Quad(g, 0, 0, 256, 256, 0.5f, 0xFFFFFF, 256, 256);
    return Screen(g, 640, 480)[size_t(row) * 640 + 10];
  };
  EXPECT_EQ(drawn(100), 0xFF0000u);
  // 64 x 64 of green at row 128 of the big texture (16 KB in).
  GrTexInfo small{6, 6, 0, glide::kTexFmtP8, green.data()};
  g.grTexDownloadMipMap(0, kBig + 128 * 256, 3, &small);
  EXPECT_EQ(drawn(128), 0x00FF00u) << "the rows the small texture took";
  EXPECT_EQ(drawn(100), 0xFF0000u);
  // A 256 x 256 texture of blue starting 32 KB below: its upper half covers the big texture's
  // first 128 rows.
  GrTexInfo below{8, 8, 0, glide::kTexFmtP8, blue.data()};
  g.grTexDownloadMipMap(0, kBig - 0x8000, 3, &below);
  EXPECT_EQ(drawn(100), 0x0000FFu);
  EXPECT_EQ(drawn(128), 0x00FF00u);
  // One ending where the big texture starts, and one starting where it ends, change nothing.
  g.grTexDownloadMipMap(0, kBig - 0x10000, 3, &big);
  GrTexInfo after{8, 8, 0, glide::kTexFmtP8, green.data()};
  g.grTexDownloadMipMap(0, kBig + 0x10000, 3, &after);
  EXPECT_EQ(drawn(100), 0x0000FFu);
  // The whole texture painted again: as it was, then in red.
  std::vector<uint8_t> now(256 * 256, 3);
  std::fill(now.begin() + 128 * 256, now.begin() + 192 * 256, 2);
  for (int r = 128; r < 192; ++r) std::fill(now.begin() + r * 256 + 64, now.begin() + r * 256 + 256, 3);
  GrTexInfo same{8, 8, 0, glide::kTexFmtP8, now.data()};
  g.grTexDownloadMipMap(0, kBig, 3, &same);
  EXPECT_EQ(drawn(100), 0x0000FFu);
  EXPECT_EQ(drawn(128), 0x00FF00u);
  g.grTexDownloadMipMap(0, kBig, 3, &big);
  EXPECT_EQ(drawn(100), 0xFF0000u);
  EXPECT_EQ(drawn(128), 0xFF0000u);
  g.grGlideShutdown();
}

// A texture painted by turns with two pictures of its shape (as the HUD's is, twice a frame)
// shows each turn's picture: also after a palette change between turns, for a third picture one
// row off a picture painted before, and where two downloads come before a draw.
TEST(GlideRuntime, ATexturePaintedByTurnsShowsEachTurnsPicture) {
  Glide3 g;
  OpenLikeTheRenderer(g);
  g.grTexFilterMode(0, 0, 0);
  std::vector<uint32_t> palette(256, 0xFF000000u);
  palette[1] = 0xFFFF0000u, palette[2] = 0xFF00FF00u, palette[3] = 0xFF0000FFu;
  g.grTexDownloadTable(glide::kTexTablePalette, palette.data());
  constexpr FxU32 kAt = 0x20000;
  std::vector<uint8_t> red(64 * 64, 1), green(64 * 64, 2), blueRow(red);
  std::fill(blueRow.begin() + 32 * 64, blueRow.begin() + 33 * 64, 3);
  GrTexInfo a{6, 6, 0, glide::kTexFmtP8, red.data()}, b{6, 6, 0, glide::kTexFmtP8, green.data()},
      c{6, 6, 0, glide::kTexFmtP8, blueRow.data()};
  using Rows = std::pair<uint32_t, uint32_t>;
  // The picture downloaded and drawn a pixel a texel: the colours shown at texel rows 10 and 32.
  auto shown = [&](GrTexInfo* picture) {
    g.grTexDownloadMipMap(0, kAt, 3, picture);
    g.grTexSource(0, kAt, 3, picture);
    g.grBufferClear(0, 0, 65535);
    Quad(g, 0, 0, 64, 64, 0.5f, 0xFFFFFF, 256, 256);
    const std::vector<uint32_t> screen = Screen(g, 64, 64);
    return Rows(screen[10 * 64 + 10], screen[32 * 64 + 10]);
  };
  const Rows kRed(0xFF0000u, 0xFF0000u), kGreen(0x00FF00u, 0x00FF00u), kYellow(0xFFFF00u, 0xFFFF00u);
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_EQ(shown(&a), kRed) << "turn " << turn;
    EXPECT_EQ(shown(&b), kGreen) << "turn " << turn;
  }
  palette[1] = 0xFFFFFF00u;
  g.grTexDownloadTable(glide::kTexTablePalette, palette.data());
  EXPECT_EQ(shown(&a), kYellow) << "in the palette of its turn";
  EXPECT_EQ(shown(&b), kGreen);
  EXPECT_EQ(shown(&a), kYellow);
  EXPECT_EQ(shown(&c), Rows(0xFFFF00u, 0x0000FFu)) << "one row off the picture before";
  EXPECT_EQ(shown(&a), kYellow);
  EXPECT_EQ(shown(&c), Rows(0xFFFF00u, 0x0000FFu));
  g.grTexDownloadMipMap(0, kAt, 3, &a);
  EXPECT_EQ(shown(&b), kGreen) << "the second of two downloads";
  g.grTexDownloadMipMap(0, kAt, 3, &c);
  EXPECT_EQ(shown(&a), kYellow);
  g.grGlideShutdown();
}

// Fog between the table's entries: at each entry's own w the entry, halfway between two entries
// their mean. A table of alternate 0 and 255 shows an entry taken for its neighbour.
TEST(GlideRuntime, FogIsLookedUpAtEachEntrysDistance) {
  Glide3 g;
  OpenLikeTheRenderer(g);
  g.grColorCombine(1, 0, 0, 2, 0);
  g.grDepthBufferFunction(7);
  std::vector<GrFog_t> table(64);
  for (int i = 0; i < 64; ++i) table[size_t(i)] = GrFog_t(i % 2 ? 255 : 0);
  g.grFogTable(table.data());
  g.grFogColorValue(0x0000FF);
  g.grFogMode(2);
  // The blue of a red quad drawn at w: the share of fog.
  auto fogAt = [&](float w) {
    g.grBufferClear(0, 0, 65535);
    Quad(g, 0, 0, 8, 8, 1.0f / w, 0xFF0000);
    return int(Screen(g, 16, 16)[4 * 16 + 4] & 0xFF);
  };
  for (int i = 0; i < 64; ++i) {
    const float w = g.guFogTableIndexToW(i);
    EXPECT_NEAR(fogAt(w), table[size_t(i)], 9) << "entry " << i << " at w " << w;
    if (i > 0) {
      EXPECT_NEAR(fogAt((w + g.guFogTableIndexToW(i - 1)) / 2), 128, 12) << "before entry " << i;
    }
  }
  EXPECT_EQ(fogAt(0.5f), 0) << "nearer than the first entry";
  EXPECT_EQ(fogAt(60000.0f), 255) << "beyond the last entry";
  g.grGlideShutdown();
}

// Glide 2 draws its own 60-byte vertices; triangle lists are whole triangles; each swap is a
// presented frame, saved when asked.
TEST(GlideRuntime, Glide2DrawsAndSwapsFrames) {
  Glide2 g;
  testsupport::TempDir here(true);
  g.grGlideInit();
  ASSERT_EQ(g.grSstWinOpen(0, 7, 0, 0, 0, 3, 1), 1);
  g.grColorCombine(1, 0, 0, 2, 0);
  g.grBufferClear(0x203040, 0, 0xFFFF);
  GrVertex v[3] = {At(10 + 786432.0f, 10 + 786432.0f, 1, 0xFF8000), At(60 + 786432.0f, 10 + 786432.0f, 1, 0xFF8000),
                   At(10 + 786432.0f, 60 + 786432.0f, 1, 0xFF8000)};
  g.grDrawPolygonVertexList(3, v);
  FxU32 processed = 0, drawn = 0;
  g.grTriStats(&processed, &drawn);
  EXPECT_GE(processed, 1u);
  const std::vector<uint32_t> s = Screen(g, 640, 480);
  EXPECT_TRUE(Near(s[20 * 640 + 20], 0xFF8000)) << std::hex << s[20 * 640 + 20];
  EXPECT_TRUE(Near(s[100 * 640 + 100], 0x203040)) << std::hex << s[100 * 640 + 100];
  const std::string file = here.file("glide.png");
  // The run-time counts its own presented frames: this is its first.
  ::setenv("QUARN_SAVE_FRAME", ("1:" + file).c_str(), 1);
  g.grBufferSwap(1);
  ::unsetenv("QUARN_SAVE_FRAME");
  std::vector<uint32_t> saved;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng(file, &saved, &w, &h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  EXPECT_EQ(saved, s);
  g.grGlideShutdown();
}
