#include "obj3d/glide_backend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/glide2.h"
#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/render_settings.h"
#include "platform/win32/window.h"

namespace {

constexpr float kSnap = 786432.0f;  // 3 x 2^18: the board's snapping bias
constexpr uint32_t kBoundary = 0x200000;

// One set per version; the two never mix.
struct GlideState {
  int resolution = 7;
  std::vector<std::unique_ptr<GlideTexture>> textures;  // made at open, room for 4000
  int current = -1;
  int texturing = 0;
  int stamp = 0;
  int lowest = 0, highest = 0, nextFree = 0;
  bool memoryUnread = true;
  bool downloadAllowed = true;  // nothing in the game clears it
  uint32_t fogColour = 0;
  float fogUsed = 0, fogLast = 0;
  std::vector<GrFog_t> fogTable;
  uint32_t clearColour = 0;
  GrContext_t context = 0;      // Glide 3
  FxI32 depthRange[2] = {0, 0};  // Glide 3: minimum and maximum W depth
};

GlideState states[2];
Glide3Calls g3;
Glide2Calls g2;

GlideState& St() { return states[GlideUseV2 ? 1 : 0]; }
bool V2() { return GlideUseV2 != 0; }

// The bound place of an export name ("_grName@n") whose plain name is given.
template <class Fn>
void Fetch(Fn* slot, const char* name, const char* const* names, const FARPROC* procs, int places) {
  const std::string prefix = std::string("_") + name + "@";
  *slot = nullptr;
  for (int i = 0; i < places; ++i)
    if (names[i] && std::strncmp(names[i], prefix.c_str(), prefix.size()) == 0) {
      *slot = reinterpret_cast<Fn>(procs[i]);
      return;
    }
}

void FetchGlide3() {
#define GLIDE_FETCH(name, result, params) Fetch(&g3.name, #name, kGlide3ProcNames, Glide3Procs, kGlide3ProcPlaces);
  GLIDE3_CALLS(GLIDE_FETCH)
#undef GLIDE_FETCH
}

void FetchGlide2() {
#define GLIDE_FETCH(name, result, params) Fetch(&g2.name, #name, kGlide2ProcNames, Glide2Procs, kGlide2ProcPlaces);
  GLIDE2_CALLS(GLIDE_FETCH)
#undef GLIDE_FETCH
}

// Calls the same-named entry point of the current version with the same arguments.
#define GR(name, ...) (V2() ? g2.name(__VA_ARGS__) : g3.name(__VA_ARGS__))

int Log2(int v) {
  int n = 0;
  while ((1 << n) < v) ++n;
  return n;
}

bool PowerOfTwo(int v) { return v >= 1 && v <= 256 && (v & (v - 1)) == 0; }

// The level of the longer side and the aspect code of the version; false for a ratio beyond 4:1.
bool LevelAndAspect(int width, int height, FxI32* level, FxI32* aspect) {
  const int longer = std::max(width, height);
  const int ratio = Log2(width) - Log2(height);  // log2 of width:height
  if (ratio < -2 || ratio > 2) return false;
  *level = V2() ? 8 - Log2(longer) : Log2(longer);
  *aspect = V2() ? 3 - ratio : ratio;
  return true;
}

void SnapVertex(GlideVertex& v) {
  v.x += kSnap;
  v.y += kSnap;
}

int Download(GlideTexture& t) {
  if (t.address < 0 || !t.pixels) return 0;
  if (St().downloadAllowed) GR(grTexDownloadMipMap, 0, FxU32(t.address), glide::kMipMapBoth, &t.info);
  return 1;
}

// The bytes a texture takes in texture memory: one level of 8-bit texels.
int MemoryOf(const GlideTexture& t) { return t.width * t.height; }

// Gives the texture the memory of a resident texture of the same size: the first one holding no
// pixels, else the least recently used. Without one of its size it takes the memory of a larger
// one the same way: a texture of a size no resident texture has (the frame-rate overlay's, or a
// HUD panel made after the world's textures filled the memory) would else never be drawn.
void TakeMemory(GlideTexture& taker) {
  GlideState& s = St();
  for (const bool sameSize : {true, false}) {
    GlideTexture* victim = nullptr;
    int oldest = 0x7FFFFFFF;
    for (auto& t : s.textures) {
      if (t.get() == &taker || t->address < 0) continue;
      if (sameSize ? (t->width != taker.width || t->height != taker.height) : MemoryOf(*t) < MemoryOf(taker)) continue;
      if (!t->pixels) {
        victim = t.get();
        break;
      }
      if (t->stamp < oldest) {
        oldest = t->stamp;
        victim = t.get();
      }
    }
    if (!victim) continue;
    taker.address = victim->address;
    victim->address = -1;
    Download(taker);
    return;
  }
}

bool MakeCurrent(GlideTexture& t) {
  for (int attempt = 0; attempt < 2 && t.address < 0; ++attempt) TakeMemory(t);
  if (t.address < 0) return false;
  t.stamp = St().stamp;
  if (V2()) g2.grTexDownloadTable(0, glide::kTexTablePalette, t.palette);
  else g3.grTexDownloadTable(glide::kTexTablePalette, t.palette);
  GR(grTexSource, 0, FxU32(t.address), glide::kMipMapBoth, &t.info);
  return true;
}

}  // namespace

Glide3Calls& BoundGlide3Calls() { return g3; }
Glide2Calls& BoundGlide2Calls() { return g2; }

void SetGlideVersion(unsigned char useV2) { GlideUseV2 = useV2 ? 1 : 0; }

bool GlideOpen(int windowed, int width, int height) {
  GlideState& s = St();
  if (V2()) {
    if (!BindGlide2()) return false;
    FetchGlide2();
  } else {
    if (!BindGlide3()) return false;
    FetchGlide3();
  }
  if (width == 512 && height == 384) s.resolution = 3;
  else if (width == 640 && height == 400) s.resolution = 6;
  else if (width == 640 && height == 480) s.resolution = 7;
  else if (width == 800 && height == 600) s.resolution = 8;
  GR(grGlideInit);
  GR(grSstSelect, 0);
  const GrWindow_t window = reinterpret_cast<GrWindow_t>(GetActiveWindow());
  const FxI32 code = windowed ? glide::kResolutionNone : s.resolution;
  if (V2()) {
    g2.grSstWinOpen(window, code, 0, 0, 0, 3, 1);
  } else {
    g3.grGet(glide::kQueryWDepthMinMax, 8, s.depthRange);
    g3.grCoordinateSpace(0);
    g3.grVertexLayout(0x01, offsetof(GlideVertex, x), 1);
    g3.grVertexLayout(0x20, offsetof(GlideVertex, r), 1);
    g3.grVertexLayout(0x02, offsetof(GlideVertex, ooz), 1);
    g3.grVertexLayout(0x10, offsetof(GlideVertex, a), 1);
    g3.grVertexLayout(0x04, offsetof(GlideVertex, oow), 1);
    g3.grVertexLayout(0x40, offsetof(GlideVertex, tmu), 1);
    s.context = g3.grSstWinOpen(window, code, 0, 0, 0, 3, 1);
  }
  GR(grTexCombine, 0, 1, 0, 0, 0, 0, 0);
  GR(grTexFilterMode, 0, 1, 1);
  GR(grTexMipMapMode, 0, 0, 0);
  GR(grColorCombine, 3, 1, 0, 1, 0);
  GR(grAlphaCombine, 3, 1, 0, 1, 0);
  GR(grDepthBufferMode, glide::kDepthWBuffer);
  GR(grDepthBufferFunction, glide::kCmpLequal);
  GR(grDepthMask, 1);
  s.textures.clear();
  s.textures.reserve(kGlideTextureSlots);
  s.memoryUnread = true;
  return true;
}

void GlideShutdown() {
  if (V2()) {
    if (g2.grGlideShutdown) g2.grGlideShutdown();
    return;
  }
  if (g3.grSstWinClose) g3.grSstWinClose(St().context);
  if (g3.grGlideShutdown) g3.grGlideShutdown();
}

void GlideBeginFrame(uint32_t clearColour) {
  if (V2()) g2.grBufferClear(clearColour, 0, 0xFFFF);
  else g3.grBufferClear(clearColour, 0, FxU32(St().depthRange[1]));
}

void GlideEndFrame() {
  if (V2()) g2.grBufferSwap(1);
  else g3.grBufferSwap(FxU32(GlideSwapInterval));
}

void CountGlideFrame() { ++St().stamp; }
void GlideFrameHook() {}
void GlideFilter(int) {}
uint32_t GlideClearColour() { return St().clearColour; }

void GlideZmode(int mode) {
  switch (mode) {
    case 0: GR(grDepthMask, 0); break;
    case 1: GR(grDepthMask, 1); GR(grDepthBufferFunction, glide::kCmpLequal); break;
    // The background: the render lists may draw the world first (a full list is drawn at
    // once), so the background only fills what the world left, as under Rerado3D.
    case 2: GR(grDepthMask, 1); GR(grDepthBufferFunction, glide::kCmpLequal); break;
    default: break;
  }
}

void GlideTextureEnable(int on) {
  St().texturing = on ? 1 : 0;
  if (on) {
    GR(grColorCombine, 3, 1, 0, 1, 0);
    GR(grTexCombine, 0, 1, 0, 0, 0, 0, 0);
  } else {
    GR(grColorCombine, 1, 0, 0, 2, 0);
    GR(grTexCombine, 0, 0, 0, 0, 0, 0, 0);
  }
}

void GlideFogEnable(unsigned char on) { GR(grFogMode, D3DFogFlag() && on ? 2 : 0); }

void GlideAlphaState(int on) {
  if (on) {
    GR(grChromakeyMode, 1);
    GR(grChromakeyValue, 0);
    GR(grDepthMask, 0);
    GR(grTexCombine, 0, 1, 0, 0, 0, 0, 0);
    GR(grTexFilterMode, 0, 1, 1);
    GR(grColorCombine, 3, 1, 0, 1, 0);
    GR(grAlphaCombine, 1, 0, 0, 2, 0);
    // The colour whole and what lies behind weighed by the alpha, as the Rerado3D path blends
    // (its source one, destination source alpha): added by the alpha instead, the fire of
    // alpha 0 left no pixel, the sun none over the sky, and the map corner of alpha one half
    // showed pale and see-through.
    GR(grAlphaBlendFunction, 4, 1, 4, 0);
    GlideFogEnable(0);
  } else {
    GR(grChromakeyMode, 0);
    GR(grDepthMask, 1);
    GR(grTexCombine, 0, 1, 0, 0, 0, 0, 0);
    GR(grTexFilterMode, 0, 1, 1);
    GR(grColorCombine, 3, 1, 0, 1, 0);
    GR(grAlphaCombine, 3, 1, 0, 1, 0);
    GR(grTexClampMode, 0, 0, 0);
    GR(grAlphaBlendFunction, 4, 0, 4, 0);
    GlideFogEnable(1);
  }
}

void GlideColorKey(int on) {
  if (on) {
    GR(grChromakeyMode, 1);
    GR(grChromakeyValue, 0);
  } else {
    GR(grChromakeyMode, 0);
  }
}

void GlideLineState(int on) {
  if (on) GlideTextureEnable(0);
}

void GlideSetFog(float density, uint32_t argb) {
  GlideState& s = St();
  s.fogColour = argb;
  s.fogLast = density;
  s.fogUsed = density * 0.01f;
  GR(grFogColorValue, argb);
  if (s.fogTable.empty()) {
    FxI32 entries = 64;  // Glide 2's fixed table
    if (!V2()) g3.grGet(glide::kQueryFogTableEntries, 4, &entries);
    s.fogTable.assign(size_t(std::max<FxI32>(entries, 1)), 0);
  }
  GR(guFogGenerateExp2, s.fogTable.data(), s.fogUsed);
  GR(grFogTable, s.fogTable.data());
  s.clearColour = argb;
  GlideFogEnable(1);
}

void GlideAdjustFogDensity(float delta) { GlideSetFog(St().fogLast + delta, St().fogColour); }

int GlideCreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int deferred) {
  GlideState& s = St();
  if (int(s.textures.size()) >= kGlideTextureSlots) return -1;
  // Sides that are not powers of two up to 256, or an aspect beyond 4:1, have no level or
  // aspect code: such a texture is refused rather than read past its pixels.
  FxI32 level = 0, aspect = 0;
  if (!PowerOfTwo(width) || !PowerOfTwo(height) || !LevelAndAspect(width, height, &level, &aspect)) return -1;
  if (!deferred && (!pixels || !palette768)) return -1;
  auto t = std::make_unique<GlideTexture>();
  t->width = width;
  t->height = height;
  t->stamp = s.stamp;
  if (s.memoryUnread) {
    s.lowest = s.nextFree = int(GR(grTexMinAddress, 0));
    s.highest = int(GR(grTexMaxAddress, 0));
    s.memoryUnread = false;
  }
  if (!deferred) {
    const size_t bytes = size_t(width) * size_t(height);
    t->pixels = std::make_unique_for_overwrite<uint8_t[]>(bytes);  // written whole just below
    std::memcpy(t->pixels.get(), pixels, bytes);
    // Colours of at most 7 in every channel become black, as the Rerado3D textures' 16-bit
    // texels do: the chroma key then leaves them out there too (the dark rims of glows and
    // flares, the HUD's backings), not as faint grey added to the picture.
    for (int i = 0; i < 256; ++i) {
      const uint8_t r = palette768[i * 3], g = palette768[i * 3 + 1], b = palette768[i * 3 + 2];
      const bool nearBlack = r <= 7 && g <= 7 && b <= 7;
      t->palette[i] = 0xFF000000u | (nearBlack ? 0u : uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
  }
  t->info.smallLod = level;
  t->info.largeLod = level;
  t->info.aspectRatio = aspect;
  t->info.format = glide::kTexFmtP8;
  t->info.data = t->pixels.get();
  const int size = int(GR(grTexTextureMemRequired, glide::kMipMapBoth, &t->info));
  // No texture spans the 2 MB line.
  if (s.nextFree < int(kBoundary) && s.nextFree + size > int(kBoundary)) s.nextFree = int(kBoundary);
  if (s.nextFree + size <= s.highest) {
    t->address = s.nextFree;
    if (!deferred) Download(*t);
    s.nextFree += size;
  }
  s.textures.push_back(std::move(t));
  return int(s.textures.size()) - 1;
}

void GlideSetTexture(int index) {
  GlideState& s = St();
  if (index < 0 || index >= int(s.textures.size())) {
    if (s.texturing) GlideTextureEnable(0);
    return;
  }
  if (index == s.current && s.texturing) return;
  if (!s.texturing) GlideTextureEnable(1);
  s.current = index;
  if (!MakeCurrent(*s.textures[size_t(index)]) && s.texturing) GlideTextureEnable(0);
}

int GlideLockTexture(int index, uint8_t** pixels, int* pitch) {
  const GlideState& s = St();
  if (index < 0 || index >= int(s.textures.size()) || !s.textures[size_t(index)]->pixels) return 0;
  const GlideTexture& t = *s.textures[size_t(index)];
  if (pixels) *pixels = t.pixels.get();
  if (pitch) *pitch = t.width;
  return 1;
}

// A texture holding pixels is unlocked also while it has no memory: its pixels are downloaded
// when it next takes some. Failing that unlock, a HUD panel made after the world's textures
// filled the memory counted itself unpainted and was never drawn (the map corner with the
// high-resolution textures).
int GlideUnlockTexture(int index) {
  GlideState& s = St();
  if (index < 0 || index >= int(s.textures.size())) return 0;
  GlideTexture& t = *s.textures[size_t(index)];
  if (!t.pixels) return 0;
  if (t.address >= 0) Download(t);
  return 1;
}

void TextureAspectScale(int width, int height, float* sScale, float* tScale) {
  float s = 256, t = 256;
  if (width > height && height > 0) t = 256.0f / float(width / height);
  else if (height > width && width > 0) s = 256.0f / float(height / width);
  if (sScale) *sScale = s;
  if (tScale) *tScale = t;
}

void GlideDrawPolygon(int count, GlideVertex* v) {
  if (count < 3 || !v) return;
  if (!V2()) {
    g3.grDrawVertexArrayContiguous(glide::kModePolygon, FxU32(count), v, sizeof(GlideVertex));
    return;
  }
  for (int i = 0; i < count; ++i) SnapVertex(v[i]);
  g2.grDrawPolygonVertexList(count, v);
}

void GlideDrawTriangles(int vertexCount, GlideVertex* vertices, int indexCount, GlideVertex** pointers, int snap) {
  if (indexCount < 3 || !pointers) return;
  if (!V2()) {
    g3.grDrawVertexArray(glide::kModeTriangles, FxU32(indexCount), pointers);
    return;
  }
  if (snap && vertices)
    for (int i = 0; i < vertexCount; ++i) SnapVertex(vertices[i]);
  // Whole triangles only: a list whose length is not a multiple of three ends early.
  for (int i = 0; i + 2 < indexCount; i += 3) g2.grDrawTriangle(pointers[i], pointers[i + 1], pointers[i + 2]);
}

void GlideDrawOutline(int count, GlideVertex* v) {
  if (count < 2 || !v) return;
  for (int i = 0; i < count; ++i) {
    v[i].r = v[i].g = v[i].b = 255.0f;
    SnapVertex(v[i]);
  }
  for (int i = 0; i + 1 < count; ++i) GR(grDrawLine, &v[i], &v[i + 1]);
  GR(grDrawLine, &v[0], &v[count - 1]);
}

void GlideDrawLine(float x1, float y1, float x2, float y2, uint32_t argb) {
  GlideVertex v[2] = {};
  const float xs[2] = {x1, x2}, ys[2] = {y1, y2};
  for (int i = 0; i < 2; ++i) {
    v[i].x = xs[i] + kSnap;
    v[i].y = ys[i] + kSnap;
    v[i].r = float((argb >> 16) & 0xFF);
    v[i].g = float((argb >> 8) & 0xFF);
    v[i].b = float(argb & 0xFF);
    v[i].a = float(argb >> 24);
    v[i].ooz = 1.0f;
    v[i].oow = 1.0f;
  }
  GR(grDrawLine, &v[0], &v[1]);
}

int GlideBoardKind() {
  if (V2() || !g3.grGetString) return 1;
  const char* name = g3.grGetString(glide::kStringHardware);
  if (!name) return 1;
  static const struct {
    const char* name;
    int kind;
  } kBoards[] = {{"Voodoo2", 3}, {"Voodoo Banshee", 4}, {"Voodoo Graphics", 1}, {"Voodoo Rush", 2}};
  for (const auto& b : kBoards)
    if (std::strcmp(name, b.name) == 0) return b.kind;
  return 1;
}

bool GlideQueryFlag() {
  if (V2() || !g3.grGet) return false;
  FxI32 values[2] = {0, 0};
  g3.grGet(glide::kQueryFifoFullness, 8, values);
  return values[0] != 0;
}

GlideVertex GlideVertexFrom(const D3DTLVERTEX& d) {
  GlideVertex v;
  GlideVerticesFrom(&d, 1, &v);
  return v;
}

void GlideVerticesFrom(const D3DTLVERTEX* in, int count, GlideVertex* out) {
  // The pipeline's coordinates span 0..1 over the texture; Glide's span 256 on the longer side.
  float sScale = 256, tScale = 256;
  const GlideTexture* t = GlideTextureAt(St().current);
  if (t) TextureAspectScale(t->width, t->height, &sScale, &tScale);
  for (int i = 0; i < count; ++i) {
    const D3DTLVERTEX& d = in[i];
    GlideVertex& v = out[i];
    v = GlideVertex{};
    v.x = d.sx;
    v.y = d.sy;
    v.z = d.sz;
    v.r = float((d.color >> 16) & 0xFF);
    v.g = float((d.color >> 8) & 0xFF);
    v.b = float(d.color & 0xFF);
    v.a = float(d.color >> 24);
    v.ooz = d.sz * 65535.0f;
    v.oow = d.rhw;
    v.tmu[0].sow = d.tu * sScale * d.rhw;
    v.tmu[0].tow = d.tv * tScale * d.rhw;
    v.tmu[0].oow = d.rhw;
  }
}

const GlideTexture* GlideTextureAt(int index) {
  const GlideState& s = St();
  return index >= 0 && index < int(s.textures.size()) ? s.textures[size_t(index)].get() : nullptr;
}
int GlideTextureCount() { return int(St().textures.size()); }
int GlideCurrentTexture() { return St().current; }
int GlideTexturingOn() { return St().texturing; }
float GlideFogDensityUsed() { return St().fogUsed; }
float GlideFogDensityLast() { return St().fogLast; }
int GlideFrameStamp() { return St().stamp; }
int GlideNextFreeAddress() { return St().nextFree; }
void ResetGlideBackend() {
  states[0] = GlideState{};
  states[1] = GlideState{};
}
