// The Glide back end: the Glide screen, the game's textures in the board's texture memory and
// the drawing and state operations, twice: for Glide 3 and for Glide 2 (GlideUseV2 picks the
// twin). Every Glide call goes through the entry points the binder bound (common/glide2.h).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/glide/glide_api.h"
#include "platform/rerado/rerado_types.h"

// The 60-byte screen-space vertex every drawing operation takes.
using GlideVertex = GrVertex;
static_assert(sizeof(GlideVertex) == 60, "the Glide vertex is 60 bytes");

constexpr int kGlideTextureSlots = 4000;

// One created texture; owned by the texture table and kept until the program ends.
struct GlideTexture {
  GrTexInfo info{};  // levels, aspect, format 5 and the pixel copy (null: none)
  uint32_t palette[256] = {};  // 0xFFrrggbb
  int width = 0;
  int height = 0;
  int address = -1;  // in texture unit 0; -1 = not resident
  int stamp = 0;     // frame stamp of its last use
  std::unique_ptr<uint8_t[]> pixels;
};

// The calls of each version, bound by name at open; tests may wrap them to record the calls.
struct Glide3Calls {
#define GLIDE_MEMBER(name, result, params) result(*name) params = nullptr;
  GLIDE3_CALLS(GLIDE_MEMBER)
};
struct Glide2Calls {
  GLIDE2_CALLS(GLIDE_MEMBER)
#undef GLIDE_MEMBER
};
Glide3Calls& BoundGlide3Calls();
Glide2Calls& BoundGlide2Calls();

// Nonzero: every operation runs its Glide 2 twin. The only place GlideUseV2 is set.
void SetGlideVersion(unsigned char useV2);

// Binds the version's run-time and opens its screen; false when the run-time is missing or lacks
// a name. A windowed screen takes the windowed resolution code.
bool GlideOpen(int windowed, int width, int height);
void GlideShutdown();
// Clears colour and depth (the farthest depth the board reported).
void GlideBeginFrame(uint32_t clearColour);
void GlideEndFrame();
void CountGlideFrame();
void GlideFrameHook();
// The clear colour of the Glide screen (the fog colour once fog is set).
uint32_t GlideClearColour();

void GlideZmode(int mode);
void GlideTextureEnable(int on);
void GlideAlphaState(int on);
void GlideColorKey(int on);
void GlideFilter(int on);
void GlideLineState(int on);
// Fog: density (x 0.01 is used) and colour; the fog mode follows the shared fog flag.
void GlideSetFog(float density, uint32_t argb);
void GlideFogEnable(unsigned char on);
void GlideAdjustFogDensity(float delta);

// A texture of 8-bit pixels with a 768-byte r, g, b palette: its index, or -1 when the table is
// full or the sides are not powers of two up to 256 with an aspect up to 4:1. A deferred texture
// keeps no pixels and only reserves texture memory.
int GlideCreateTexture(const uint8_t* pixels, int width, int height, const uint8_t* palette768, int deferred);
void GlideSetTexture(int index);
// The texture's own pixel copy and its width as pitch; 0 for a bad index or no pixels.
int GlideLockTexture(int index, uint8_t** pixels, int* pitch);
// Downloads the texture now when it has memory (else when it next takes some); 0 for a bad index
// or no pixels.
int GlideUnlockTexture(int index);
// Texture coordinate scales: 256 on the longer side, 256 / (longer / shorter) on the other.
void TextureAspectScale(int width, int height, float* sScale, float* tScale);

void GlideDrawPolygon(int count, GlideVertex* vertices);
void GlideDrawTriangles(int vertexCount, GlideVertex* vertices, int indexCount, GlideVertex** pointers, int snap);
void GlideDrawOutline(int count, GlideVertex* vertices);
void GlideDrawLine(float x1, float y1, float x2, float y2, uint32_t argb);

// The board kind from its hardware name (1..4; Glide 3 only).
int GlideBoardKind();
bool GlideQueryFlag();

// A pipeline vertex as a Glide vertex, its texture coordinates scaled for the current texture.
GlideVertex GlideVertexFrom(const D3DTLVERTEX& v);
// The same for count vertices at once (the texture's scales looked up once).
void GlideVerticesFrom(const D3DTLVERTEX* in, int count, GlideVertex* out);

// For tests: the version's texture record (null for a bad index), texture count, current
// texture, texturing flag, the fog densities (used, last passed in), the frame stamp, the next
// free texture address and the open state; ResetGlideBackend forgets both versions' state.
const GlideTexture* GlideTextureAt(int index);
int GlideTextureCount();
int GlideCurrentTexture();
int GlideTexturingOn();
float GlideFogDensityUsed();
float GlideFogDensityLast();
int GlideFrameStamp();
int GlideNextFreeAddress();
void ResetGlideBackend();
