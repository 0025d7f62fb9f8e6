// The Glide back end over the built run-times of the game directory, with every bound call
// recorded on its way through (and some answered by the test where a case needs other numbers).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "common/glide2.h"
#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/glide_backend.h"
#include "real_display.h"
#include "test_support.h"

namespace fs = std::filesystem;

static_assert(sizeof(GlideVertex) == 60 && offsetof(GlideVertex, oow) == 32 && offsetof(GlideVertex, tmu) == 36,
              "the Glide vertex keeps the record's offsets");

namespace {

std::vector<std::string> calls;

std::string Arg(const void* p) { return p ? "p" : "null"; }
std::string Arg(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}
template <class T>
std::string Arg(T v) {
  if constexpr (std::is_pointer_v<T>) return v ? "p" : "null";
  else return std::to_string(v);
}

// A recorder per bound place: notes "version:name(args)" and passes the call on.
template <int Tag, class Fn>
struct Recorder;
template <int Tag, class R, class... A>
struct Recorder<Tag, R (*)(A...)> {
  static inline R (*original)(A...) = nullptr;
  static inline std::string name;
  static R Call(A... a) {
    std::string line = name + "(";
    bool first = true;
    ((line += (first ? "" : ", ") + Arg(a), first = false), ...);
    calls.push_back(line + ")");
    return original(a...);
  }
};

#define RECORD(calls3or2, prefix, fn)                               \
  {                                                                 \
    using Rec = Recorder<__COUNTER__, decltype(calls3or2.fn)>;      \
    Rec::original = calls3or2.fn;                                   \
    Rec::name = std::string(prefix) + #fn;                          \
    calls3or2.fn = &Rec::Call;                                      \
  }
#define RECORD3(name, result, params) RECORD(BoundGlide3Calls(), "3:", name)
#define RECORD2(name, result, params) RECORD(BoundGlide2Calls(), "2:", name)

uint8_t palette768[768];

// A fresh back end of the version on the game directory's run-times, opened at 640x480 and
// recording from then on.
class GlideBackend : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const char* game = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(game, nullptr);
    for (const char* name : {"glide2x.dll", "glide3x.dll"})
      fs::copy_file(fs::path(game) / name, here_.file(name), fs::copy_options::overwrite_existing);
    for (int i = 0; i < 768; ++i) palette768[i] = uint8_t(i);
    ResetGlideBackend();
    D3DEnableFog(1);
    SetGlideVersion(V2() ? 1 : 0);
    ASSERT_TRUE(GlideOpen(0, 640, 480));
    calls.clear();
    GLIDE3_CALLS(RECORD3)
    GLIDE2_CALLS(RECORD2)
  }
  void TearDown() override {
    GlideShutdown();
    SetGlideVersion(0);
  }
  bool V2() const { return GetParam() == 2; }
  std::string P() const { return V2() ? "2:" : "3:"; }

  int Texture(int w, int h, int deferred = 0) {
    pixels_.assign(size_t(w) * size_t(h), 1);
    return GlideCreateTexture(pixels_.data(), w, h, palette768, deferred);
  }
  // The recorded calls whose text starts with the prefix.
  std::vector<std::string> Named(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  testsupport::TempDir here_{true};
  std::vector<uint8_t> pixels_;
};

INSTANTIATE_TEST_SUITE_P(Versions, GlideBackend, ::testing::Values(3, 2),
                         [](const auto& info) { return "Glide" + std::to_string(info.param); });

TEST_P(GlideBackend, LevelsAndAspectsFollowTheTables) {
  const struct {
    int w, h;
    int level3, level2, aspect3, aspect2;
  } cases[] = {{256, 128, 8, 0, 1, 2}, {256, 256, 8, 0, 0, 3}, {64, 256, 8, 0, -2, 5}, {128, 32, 7, 1, 2, 1},
               {16, 32, 5, 3, -1, 4},  {1, 1, 0, 8, 0, 3},     {2, 8, 3, 5, -2, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const GlideTexture* t = GlideTextureAt(Texture(c.w, c.h));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->info.largeLod, V2() ? c.level2 : c.level3);
    EXPECT_EQ(t->info.smallLod, t->info.largeLod);
    EXPECT_EQ(t->info.aspectRatio, V2() ? c.aspect2 : c.aspect3);
    EXPECT_EQ(t->info.format, 5);
    EXPECT_EQ(t->palette[3], 0xFF090A0Bu);
  }
  // Sides that are not powers of two, beyond 256, or an aspect past 4:1 are refused instead of
  // getting the 1:1 aspect (which made downloads read past the pixels).
  const int before = GlideTextureCount();
  for (const auto& size : {std::pair{256, 32}, {8, 64}, {96, 64}, {512, 512}, {0, 4}, {64, 48}})
    EXPECT_EQ(Texture(size.first, size.second), -1) << size.first << "x" << size.second;
  EXPECT_EQ(GlideTextureCount(), before);
  EXPECT_EQ(GlideCreateTexture(nullptr, 64, 64, palette768, 0), -1);
}

TEST_P(GlideBackend, TextureAspectScaleGives256OnTheLongerSide) {
  const struct {
    int w, h;
    float s, t;
  } cases[] = {{64, 64, 256, 256}, {256, 128, 256, 128}, {32, 128, 64, 256}, {128, 32, 256, 64}};
  for (const auto& c : cases) {
    float s = 0, t = 0;
    TextureAspectScale(c.w, c.h, &s, &t);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(t, c.t);
  }
}

// The first texture reads the memory window; textures are laid one after the other, none
// spanning the 2 MB line; past the highest address a texture is not resident.
TEST_P(GlideBackend, TextureMemoryKeepsTheTwoMegabyteLine) {
  // 31 reserved 64 KB textures put the next free address 64 KB below the line.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(GlideTextureAt(Texture(256, 256, 1))->address, i * 0x10000);
  EXPECT_EQ(Named(P() + "grTexMinAddress").size(), 1u);
  EXPECT_EQ(Named(P() + "grTexMaxAddress").size(), 1u);
  EXPECT_EQ(Named(P() + "grTexDownloadMipMap").size(), 0u) << "deferred textures are not downloaded";
  EXPECT_EQ(GlideNextFreeAddress(), 0x200000 - 0x10000);
  // 64 KB fits exactly below the line and is downloaded there.
  EXPECT_EQ(GlideTextureAt(Texture(256, 256))->address, 0x1F0000);
  EXPECT_EQ(Named(P() + "grTexDownloadMipMap(0, 2031616, 3, p)").size(), 1u);
  EXPECT_EQ(GlideNextFreeAddress(), 0x200000);
}

// The run-time answers 128 KB for this texture: at the same place it moves up to the line.
FxU32 Answer128K(FxU32, GrTexInfo*) { return 0x20000; }

TEST_P(GlideBackend, ATextureThatWouldSpanTheLineStartsAtIt) {
  for (int i = 0; i < 31; ++i) Texture(256, 256, 1);
  if (V2()) BoundGlide2Calls().grTexTextureMemRequired = &Answer128K;
  else BoundGlide3Calls().grTexTextureMemRequired = &Answer128K;
  EXPECT_EQ(GlideTextureAt(Texture(256, 256))->address, 0x200000);
  EXPECT_EQ(GlideNextFreeAddress(), 0x220000);
  // The end of memory (4 MB): a texture that does not fit is made, not resident, and the next
  // free address stays.
  while (GlideNextFreeAddress() + 0x20000 <= 0x400000) Texture(256, 256, 1);
  const int last = GlideNextFreeAddress();
  const int index = Texture(256, 256);
  EXPECT_EQ(GlideTextureAt(index)->address, -1);
  EXPECT_EQ(GlideNextFreeAddress(), last);
}

// Room for only one 64x64 texture (the run-time's window made 4 KB high by the test).
FxU32 NoMemoryAbove4K(GrChipID_t) { return 0x1000; }

TEST_P(GlideBackend, TexturesOfTheSameSizeSwapMemoryLeastRecentlyUsedFirst) {
  if (V2()) BoundGlide2Calls().grTexMaxAddress = &NoMemoryAbove4K;
  else BoundGlide3Calls().grTexMaxAddress = &NoMemoryAbove4K;
  const int first = Texture(64, 64), second = Texture(64, 64);
  EXPECT_EQ(GlideTextureAt(first)->address, 0);
  EXPECT_EQ(GlideTextureAt(second)->address, -1);
  GlideSetTexture(first);
  CountGlideFrame();
  calls.clear();
  // The second takes the first's memory and is downloaded into it.
  GlideSetTexture(second);
  EXPECT_EQ(GlideTextureAt(second)->address, 0);
  EXPECT_EQ(GlideTextureAt(first)->address, -1);
  EXPECT_EQ(Named(P() + "grTexDownloadMipMap(0, 0, 3, p)").size(), 1u);
  EXPECT_EQ(Named(P() + "grTexSource(0, 0, 3, p)").size(), 1u);
  // And the first, made current again, is downloaded again.
  CountGlideFrame();
  calls.clear();
  GlideSetTexture(first);
  EXPECT_EQ(GlideTextureAt(first)->address, 0);
  EXPECT_EQ(GlideTextureAt(second)->address, -1);
  EXPECT_EQ(Named(P() + "grTexDownloadMipMap(0, 0, 3, p)").size(), 1u);
  EXPECT_EQ(GlideCurrentTexture(), first);
  EXPECT_EQ(GlideTexturingOn(), 1);
  // A larger texture finds no memory to take: texturing goes off.
  const int larger = Texture(128, 64);
  EXPECT_EQ(GlideTextureAt(larger)->address, -1);
  GlideSetTexture(larger);
  EXPECT_EQ(GlideTexturingOn(), 0);
  EXPECT_EQ(GlideTextureAt(first)->address, 0);
  // A smaller one with no resident texture of its size takes a larger one's memory, and is
  // downloaded there.
  const int smaller = Texture(32, 32);
  EXPECT_EQ(GlideTextureAt(smaller)->address, -1);
  CountGlideFrame();
  calls.clear();
  GlideSetTexture(smaller);
  EXPECT_EQ(GlideTexturingOn(), 1);
  EXPECT_EQ(GlideTextureAt(smaller)->address, 0);
  EXPECT_EQ(GlideTextureAt(first)->address, -1);
  EXPECT_EQ(Named(P() + "grTexDownloadMipMap(0, 0, 3, p)").size(), 1u);
}

// Palette colours dark enough that a 16-bit Rerado3D texel holds them as black become black, so
// that the chroma key leaves them out as it does there; the others stay as they are.
TEST_P(GlideBackend, NearBlackPaletteEntriesTurnBlack) {
  uint8_t palette[768] = {};
  const struct {
    int index, r, g, b;
    uint32_t expected;
  } cases[] = {{1, 7, 7, 7, 0xFF000000u}, {2, 0, 7, 3, 0xFF000000u}, {3, 8, 0, 0, 0xFF080000u},
               {4, 0, 0, 8, 0xFF000008u}, {5, 200, 100, 7, 0xFFC86407u}};
  for (const auto& c : cases) {
    palette[c.index * 3] = uint8_t(c.r);
    palette[c.index * 3 + 1] = uint8_t(c.g);
    palette[c.index * 3 + 2] = uint8_t(c.b);
  }
  pixels_.assign(16 * 16, 0);
  const GlideTexture* t = GlideTextureAt(GlideCreateTexture(pixels_.data(), 16, 16, palette, 0));
  ASSERT_NE(t, nullptr);
  for (const auto& c : cases) EXPECT_EQ(t->palette[c.index], c.expected) << c.index;
}

// A texture painted while it has no memory (a HUD panel made after the world's textures filled
// it) is unlocked all the same, and shows what was painted once it takes memory.
TEST_P(GlideBackend, ATextureWithoutMemoryIsPaintedAndDownloadedLater) {
  if (V2()) BoundGlide2Calls().grTexMaxAddress = &NoMemoryAbove4K;
  else BoundGlide3Calls().grTexMaxAddress = &NoMemoryAbove4K;
  const int first = Texture(64, 64), panel = Texture(64, 64);
  ASSERT_EQ(GlideTextureAt(panel)->address, -1);
  GlideSetTexture(first);
  CountGlideFrame();
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(GlideLockTexture(panel, &pixels, &pitch), 1);
  pixels[0] = 9;
  calls.clear();
  EXPECT_EQ(GlideUnlockTexture(panel), 1);
  EXPECT_TRUE(Named(P() + "grTexDownloadMipMap").empty()) << "nothing to download into yet";
  GlideSetTexture(panel);
  ASSERT_EQ(GlideTextureAt(panel)->address, 0);
  EXPECT_EQ(Named(P() + "grTexDownloadMipMap(0, 0, 3, p)").size(), 1u);
  EXPECT_EQ(GlideTextureAt(panel)->pixels[0], 9);
}

TEST_P(GlideBackend, SetTextureMakesCallsOnlyWhenTheStateChanges) {
  const int t = Texture(64, 64);
  calls.clear();
  GlideSetTexture(t);
  const std::vector<std::string> palette =
      V2() ? std::vector<std::string>{"2:grTexDownloadTable(0, 2, p)"} : std::vector<std::string>{"3:grTexDownloadTable(2, p)"};
  std::vector<std::string> expected = {P() + "grColorCombine(3, 1, 0, 1, 0)", P() + "grTexCombine(0, 1, 0, 0, 0, 0, 0)"};
  expected.insert(expected.end(), palette.begin(), palette.end());
  expected.push_back(P() + "grTexSource(0, 0, 3, p)");
  EXPECT_EQ(calls, expected);
  calls.clear();
  GlideSetTexture(t);  // the current texture with texturing on: no call
  EXPECT_TRUE(calls.empty());
  GlideSetTexture(-1);
  EXPECT_EQ(calls, (std::vector<std::string>{P() + "grColorCombine(1, 0, 0, 2, 0)", P() + "grTexCombine(0, 0, 0, 0, 0, 0, 0)"}));
  EXPECT_EQ(GlideTexturingOn(), 0);
  calls.clear();
  GlideSetTexture(-1);  // already off
  GlideSetTexture(GlideTextureCount());
  EXPECT_TRUE(calls.empty());
}

TEST_P(GlideBackend, LockAndUnlockWorkOnTheTexturesOwnPixels) {
  const int t = Texture(32, 16);
  const int reserved = Texture(32, 16, 1);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(GlideLockTexture(t, &pixels, &pitch), 1);
  EXPECT_EQ(pitch, 32);
  pixels[0] = 9;
  calls.clear();
  EXPECT_EQ(GlideUnlockTexture(t), 1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(GlideLockTexture(reserved, &pixels, &pitch), 0);
  EXPECT_EQ(GlideUnlockTexture(reserved), 0);
  EXPECT_EQ(GlideLockTexture(-1, &pixels, &pitch), 0);
  EXPECT_EQ(GlideUnlockTexture(99), 0);
}

TEST_P(GlideBackend, FogDensityStepsFromTheLastOne) {
  GlideSetFog(20, 0x102030);
  EXPECT_FLOAT_EQ(GlideFogDensityUsed(), 0.2f);
  GlideAdjustFogDensity(5);
  GlideAdjustFogDensity(5);
  EXPECT_FLOAT_EQ(GlideFogDensityLast(), 30.0f);
  EXPECT_FLOAT_EQ(GlideFogDensityUsed(), 0.3f);
  EXPECT_EQ(GlideClearColour(), 0x102030u);
  EXPECT_EQ(Named(P() + "grFogColorValue(1056816)").size(), 3u);
  EXPECT_EQ(Named(P() + "grFogTable(p)").size(), 3u);
  EXPECT_EQ(Named(P() + "grFogMode(2)").size(), 3u);
  // The fog mode follows the shared fog flag.
  D3DEnableFog(0);
  calls.clear();
  GlideFogEnable(1);
  EXPECT_EQ(calls, std::vector<std::string>{P() + "grFogMode(0)"});
  EXPECT_TRUE(Named(V2() ? "3:" : "2:").empty());
}

TEST_P(GlideBackend, OutlineAndLinesDrawThroughTheirOwnVersionOnly) {
  GlideVertex v[3] = {};
  for (int i = 0; i < 3; ++i) v[i].x = float(10 * i), v[i].y = 5, v[i].r = 7;
  GlideDrawOutline(3, v);
  EXPECT_EQ(v[0].r, 255.0f);
  EXPECT_EQ(v[1].x, 10 + 786432.0f);
  EXPECT_EQ(Named(P() + "grDrawLine(p, p)").size(), 3u);
  EXPECT_EQ(Named(P()).size(), calls.size()) << "only the version's own calls";
  calls.clear();
  GlideDrawLine(1, 2, 3, 4, 0x80FF0000);
  EXPECT_EQ(calls, std::vector<std::string>{P() + "grDrawLine(p, p)"});
}

// Glide 2 snaps polygons in place and draws whole triangles of a list; Glide 3 hands both over
// unchanged.
TEST_P(GlideBackend, PolygonsAndTriangleLists) {
  GlideVertex v[4] = {};
  v[1].x = 5;
  GlideDrawPolygon(4, v);
  EXPECT_EQ(v[1].x, V2() ? 5 + 786432.0f : 5.0f);
  EXPECT_EQ(calls, std::vector<std::string>{V2() ? "2:grDrawPolygonVertexList(4, p)"
                                                 : "3:grDrawVertexArrayContiguous(3, 4, p, 60)"});
  calls.clear();
  GlideVertex* list[7] = {&v[0], &v[1], &v[2], &v[0], &v[2], &v[3], &v[1]};
  GlideDrawTriangles(4, v, 7, list, 1);
  if (V2()) {
    EXPECT_EQ(Named("2:grDrawTriangle").size(), 2u) << "whole triangles only";
    EXPECT_EQ(v[1].x, 5 + 2 * 786432.0f) << "snapped again, in place";
  } else {
    EXPECT_EQ(calls, std::vector<std::string>{"3:grDrawVertexArray(6, 7, p)"});
  }
}

// A frame as the Glide window and the frame loop make it.
TEST_P(GlideBackend, AFrameMakesTheVersionsCalls) {
  const int t = Texture(64, 64);
  calls.clear();
  GlideBeginFrame(0x00112233);
  CountGlideFrame();
  GlideTextureEnable(1);
  GlideZmode(1);
  GlideSetTexture(t);
  GlideVertex quad[4] = {};
  GlideDrawPolygon(4, quad);
  GlideAlphaState(1);
  GlideDrawPolygon(4, quad);
  GlideAlphaState(0);
  GlideEndFrame();
  const std::string p = P();
  std::vector<std::string> expected = {
      V2() ? "2:grBufferClear(1122867, 0, 65535)" : "3:grBufferClear(1122867, 0, 65535)",
      p + "grColorCombine(3, 1, 0, 1, 0)", p + "grTexCombine(0, 1, 0, 0, 0, 0, 0)",
      p + "grDepthMask(1)", p + "grDepthBufferFunction(3)",
      V2() ? "2:grTexDownloadTable(0, 2, p)" : "3:grTexDownloadTable(2, p)", p + "grTexSource(0, 0, 3, p)",
      V2() ? "2:grDrawPolygonVertexList(4, p)" : "3:grDrawVertexArrayContiguous(3, 4, p, 60)",
      p + "grChromakeyMode(1)", p + "grChromakeyValue(0)", p + "grDepthMask(0)",
      p + "grTexCombine(0, 1, 0, 0, 0, 0, 0)", p + "grTexFilterMode(0, 1, 1)", p + "grColorCombine(3, 1, 0, 1, 0)",
      p + "grAlphaCombine(1, 0, 0, 2, 0)", p + "grAlphaBlendFunction(4, 1, 4, 0)", p + "grFogMode(0)",
      V2() ? "2:grDrawPolygonVertexList(4, p)" : "3:grDrawVertexArrayContiguous(3, 4, p, 60)",
      p + "grChromakeyMode(0)", p + "grDepthMask(1)", p + "grTexCombine(0, 1, 0, 0, 0, 0, 0)",
      p + "grTexFilterMode(0, 1, 1)", p + "grColorCombine(3, 1, 0, 1, 0)", p + "grAlphaCombine(3, 1, 0, 1, 0)",
      p + "grTexClampMode(0, 0, 0)", p + "grAlphaBlendFunction(4, 0, 4, 0)", p + "grFogMode(2)",
      p + "grBufferSwap(1)"};
  EXPECT_EQ(calls, expected);
}

// Depth modes: 0 stops depth writes, 1 tests less-or-equal, 2 (the background) tests
// less-or-equal too: it may be drawn after the world and must only fill what the world left.
TEST_P(GlideBackend, DepthModes) {
  const struct {
    int mode;
    std::vector<std::string> calls;
  } cases[] = {{0, {"grDepthMask(0)"}},
               {1, {"grDepthMask(1)", "grDepthBufferFunction(3)"}},
               {2, {"grDepthMask(1)", "grDepthBufferFunction(3)"}},
               {3, {}},
               {-1, {}}};
  for (const auto& c : cases) {
    calls.clear();
    GlideZmode(c.mode);
    std::vector<std::string> expected;
    for (const std::string& call : c.calls) expected.push_back(P() + call);
    EXPECT_EQ(calls, expected) << c.mode;
  }
}

// A pipeline vertex becomes a Glide vertex: colour channels, 1/w in the depth terms and the
// texture coordinates (0..1 over the texture) scaled to 256 on the current texture's longer
// side and multiplied by 1/w.
TEST_P(GlideBackend, PipelineVerticesBecomeGlideVertices) {
  D3DTLVERTEX d;
  d.sx = 12.5f;
  d.sy = 40.25f;
  d.sz = 0.5f;
  d.rhw = 0.25f;
  d.color = 0x80FF4010;
  d.tu = 0.5f;
  d.tv = 1.0f;
  EXPECT_EQ(GlideVertexFrom(d).tmu[0].tow, 1.0f * 256 * 0.25f) << "no texture yet: 256 both ways";
  GlideSetTexture(Texture(256, 64));
  const GlideVertex v = GlideVertexFrom(d);
  EXPECT_EQ(v.x, 12.5f);
  EXPECT_EQ(v.y, 40.25f);
  EXPECT_EQ(v.r, 255.0f);
  EXPECT_EQ(v.g, 64.0f);
  EXPECT_EQ(v.b, 16.0f);
  EXPECT_EQ(v.a, 128.0f);
  EXPECT_EQ(v.oow, 0.25f);
  EXPECT_EQ(v.tmu[0].oow, 0.25f);
  EXPECT_EQ(v.tmu[0].sow, 0.5f * 256 * 0.25f);
  EXPECT_EQ(v.tmu[0].tow, 1.0f * 64 * 0.25f);
}

TEST_P(GlideBackend, BoardKindAndQueryFlagAskGlide3Only) {
  EXPECT_EQ(GlideBoardKind(), 1);  // our board's name is none of the table's
  EXPECT_FALSE(GlideQueryFlag());
  const std::vector<std::string> asked = {"3:grGetString(161)", "3:grGet(3, 8, p)"};
  EXPECT_EQ(calls, V2() ? std::vector<std::string>{} : asked);
}

// The screen size picks the resolution code; any other size keeps the code of the last open
// (640x480 at first). Read back through the Glide 2 run-time's screen size.
TEST(GlideResolution, SizesPickTheirCodes) {
  testsupport::TempDir here(true);
  const char* game = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(game, nullptr);
  fs::copy_file(fs::path(game) / "glide2x.dll", here.file("glide2x.dll"));
  ResetGlideBackend();
  SetGlideVersion(1);
  const struct {
    int w, h;
    FxU32 screenW, screenH;
  } cases[] = {{1024, 768, 640, 480}, {512, 384, 512, 384}, {640, 400, 640, 400},
               {800, 600, 800, 600},  {320, 200, 800, 600}, {640, 480, 640, 480}};
  for (const auto& c : cases) {
    ASSERT_TRUE(GlideOpen(0, c.w, c.h));
    auto width = reinterpret_cast<FxU32 (*)()>(GetProcAddress(Glide2Module, "_grSstScreenWidth@0"));
    auto height = reinterpret_cast<FxU32 (*)()>(GetProcAddress(Glide2Module, "_grSstScreenHeight@0"));
    ASSERT_TRUE(width && height);
    EXPECT_EQ(width(), c.screenW) << c.w << "x" << c.h;
    EXPECT_EQ(height(), c.screenH) << c.w << "x" << c.h;
    GlideShutdown();
  }
  SetGlideVersion(0);
}

// The board names are compared whole, in the table's order.
const char* boardName = nullptr;
const char* AnswerBoardName(FxU32) { return boardName; }

TEST(GlideBoardKind, NamesGiveKinds) {
  testsupport::TempDir here(true);
  const char* game = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(game, nullptr);
  fs::copy_file(fs::path(game) / "glide3x.dll", here.file("glide3x.dll"));
  ResetGlideBackend();
  SetGlideVersion(0);
  ASSERT_TRUE(GlideOpen(0, 640, 480));
  BoundGlide3Calls().grGetString = &AnswerBoardName;
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"Voodoo2", 3}, {"Voodoo Banshee", 4}, {"Voodoo Graphics", 1}, {"Voodoo Rush", 2},
               {"Voodoo2 ", 1}, {"", 1},             {nullptr, 1}};
  for (const auto& c : cases) {
    boardName = c.name;
    EXPECT_EQ(GlideBoardKind(), c.kind) << (c.name ? c.name : "null");
  }
  GlideShutdown();
}

// A missing run-time, or one that lacks a name, makes the open fail. What earlier cases leave
// in the process (a run-time stays loaded under its name, bound calls) must not decide it, and
// a stand-in loaded here must not stay for later cases: the open is tried in a fresh run of
// this program, in the folder as it stands.
constexpr const char* kOpenChildVariable = "QUARN_GLIDE_OPEN_CHILD";

TEST(GlideOpenFails, InAFreshProcess) {
  if (!std::getenv(kOpenChildVariable)) GTEST_SKIP() << "run by GlideOpenFails.WithoutARunTimeOrWithOneLackingAName";
  ResetGlideBackend();
  for (unsigned char v2 : {0, 1}) {
    SetGlideVersion(v2);
    EXPECT_FALSE(GlideOpen(0, 640, 480)) << "Glide " << (v2 ? 2 : 3);
  }
}

TEST(GlideOpenFails, WithoutARunTimeOrWithOneLackingAName) {
  auto opensInAFreshProcess = [] {
    return testsupport::RunCaseAlone(kOpenChildVariable, "GlideOpenFails.InAFreshProcess", 120);
  };
  testsupport::TempDir here(true);
  EXPECT_EQ(opensInAFreshProcess(), 0) << "opened without a run-time";
#if defined(GLIDE3_STUB_NO_LAYOUT) && defined(GLIDE2_STUB_NO_FOG)
  fs::copy_file(GLIDE3_STUB_NO_LAYOUT, here.file("glide3x.dll"));
  fs::copy_file(GLIDE2_STUB_NO_FOG, here.file("glide2x.dll"));
  EXPECT_EQ(opensInAFreshProcess(), 0) << "a run-time lacking a name opened";
#endif
}

}  // namespace
