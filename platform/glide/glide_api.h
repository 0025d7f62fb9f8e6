// The Glide 2 and Glide 3 calls the renderer makes: their types, the published constants it
// passes and the signatures, shared by the run-times (which define them) and the back end (which
// calls them through the bound entry points). Pointer-sized window handles and contexts keep the
// interface 64-bit clean.
#pragma once
#include <cstdint>

using FxU8 = uint8_t;
using FxU16 = uint16_t;
using FxU32 = uint32_t;
using FxI32 = int32_t;
using FxBool = int32_t;
using GrColor_t = FxU32;
using GrAlpha_t = FxU8;
using GrChipID_t = FxI32;
using GrFog_t = FxU8;
using GrContext_t = uintptr_t;
using GrWindow_t = uintptr_t;

// A texture's description as the texture calls take it: levels, aspect and format in the
// version's own codes, and the texels.
struct GrTexInfo {
  FxI32 smallLod;
  FxI32 largeLod;
  FxI32 aspectRatio;
  FxI32 format;
  void* data;
};

// The vertex record both versions draw: Glide 2 reads it as its own vertex, Glide 3 through the
// layout declared at open. The second texture unit's coordinates are never read.
struct GrTmuVertex {
  float sow, tow, oow;
};
struct GrVertex {
  float x, y, z;
  float r, g, b;
  float ooz;
  float a;
  float oow;
  GrTmuVertex tmu[2];
};
static_assert(sizeof(GrVertex) == 60, "the Glide vertex is 60 bytes");

namespace glide {
// Published constants the renderer passes.
constexpr FxI32 kCmpLequal = 3, kCmpAlways = 7;
constexpr FxI32 kDepthWBuffer = 2;
constexpr FxI32 kTexFmtP8 = 5;
constexpr FxI32 kTexTablePalette = 2;
constexpr FxU32 kMipMapBoth = 3;  // even and odd levels
constexpr FxI32 kResolutionNone = 0xFF;  // windowed
constexpr FxU32 kQueryFifoFullness = 3, kQueryFogTableEntries = 4, kQueryWDepthMinMax = 0x27;
constexpr FxU32 kStringHardware = 0xA1;
constexpr FxU32 kModePolygon = 3, kModeTriangles = 6;
constexpr FxU32 kMemoryBoundary = 0x200000;  // no texture spans the 2 MB line
}  // namespace glide

// name, result, parameters: the calls of the back end that both Glide versions have alike.
#define GLIDE_SHARED_CALLS(X)                                                                      \
  X(grGlideInit, void, (void))                                                                     \
  X(grSstSelect, void, (int which))                                                                \
  X(grGlideShutdown, void, (void))                                                                 \
  X(grTexCombine, void,                                                                            \
    (GrChipID_t tmu, FxI32 rgbFunction, FxI32 rgbFactor, FxI32 alphaFunction,                      \
     FxI32 alphaFactor, FxBool rgbInvert, FxBool alphaInvert))                                     \
  X(grTexFilterMode, void, (GrChipID_t tmu, FxI32 minFilter, FxI32 magFilter))                     \
  X(grTexMipMapMode, void, (GrChipID_t tmu, FxI32 mode, FxBool lodBlend))                          \
  X(grTexClampMode, void, (GrChipID_t tmu, FxI32 sClamp, FxI32 tClamp))                            \
  X(grColorCombine, void, (FxI32 function, FxI32 factor, FxI32 local, FxI32 other, FxBool invert)) \
  X(grAlphaCombine, void, (FxI32 function, FxI32 factor, FxI32 local, FxI32 other, FxBool invert)) \
  X(grAlphaBlendFunction, void, (FxI32 rgbSrc, FxI32 rgbDst, FxI32 alphaSrc, FxI32 alphaDst))      \
  X(grDepthBufferMode, void, (FxI32 mode))                                                         \
  X(grDepthBufferFunction, void, (FxI32 function))                                                 \
  X(grDepthMask, void, (FxBool enable))                                                            \
  X(grChromakeyMode, void, (FxI32 mode))                                                           \
  X(grChromakeyValue, void, (GrColor_t value))                                                     \
  X(grFogColorValue, void, (GrColor_t colour))                                                     \
  X(grFogMode, void, (FxI32 mode))                                                                 \
  X(grFogTable, void, (const GrFog_t* table))                                                      \
  X(guFogGenerateExp2, void, (GrFog_t * table, float density))                                     \
  X(grTexMinAddress, FxU32, (GrChipID_t tmu))                                                      \
  X(grTexMaxAddress, FxU32, (GrChipID_t tmu))                                                      \
  X(grTexTextureMemRequired, FxU32, (FxU32 evenOdd, GrTexInfo * info))                             \
  X(grTexDownloadMipMap, void, (GrChipID_t tmu, FxU32 start, FxU32 evenOdd, GrTexInfo * info))     \
  X(grTexSource, void, (GrChipID_t tmu, FxU32 start, FxU32 evenOdd, GrTexInfo * info))

// The Glide 3 calls of the back end.
#define GLIDE3_CALLS(X)                                                                            \
  X(grGet, FxU32, (FxU32 pname, FxU32 plength, FxI32 * params))                                    \
  X(grGetString, const char*, (FxU32 pname))                                                       \
  X(grCoordinateSpace, void, (FxU32 mode))                                                         \
  X(grVertexLayout, void, (FxU32 param, FxI32 offset, FxU32 mode))                                 \
  X(grSstWinOpen, GrContext_t,                                                                     \
    (GrWindow_t window, FxI32 resolution, FxI32 refresh, FxI32 colorFormat, FxI32 origin,          \
     int colourBuffers, int auxBuffers))                                                           \
  X(grSstWinClose, FxBool, (GrContext_t context))                                                  \
  X(grBufferClear, void, (GrColor_t colour, GrAlpha_t alpha, FxU32 depth))                         \
  X(grBufferSwap, void, (FxU32 interval))                                                          \
  X(grTexDownloadTable, void, (FxI32 type, void* data))                                            \
  X(grDrawVertexArray, void, (FxU32 mode, FxU32 count, void* pointers))                            \
  X(grDrawVertexArrayContiguous, void, (FxU32 mode, FxU32 count, void* vertices, FxU32 stride))    \
  X(grDrawLine, void, (const void* a, const void* b))                                              \
  GLIDE_SHARED_CALLS(X)

// The Glide 2 calls of the back end.
#define GLIDE2_CALLS(X)                                                                            \
  X(grSstWinOpen, FxBool,                                                                          \
    (GrWindow_t window, FxI32 resolution, FxI32 refresh, FxI32 colorFormat, FxI32 origin,          \
     int colourBuffers, int auxBuffers))                                                           \
  X(grBufferClear, void, (GrColor_t colour, GrAlpha_t alpha, FxU16 depth))                         \
  X(grBufferSwap, void, (int interval))                                                            \
  X(grTexDownloadTable, void, (GrChipID_t tmu, FxI32 type, void* data))                            \
  X(grDrawPolygonVertexList, void, (int count, const GrVertex* vertices))                          \
  X(grDrawTriangle, void, (const GrVertex* a, const GrVertex* b, const GrVertex* c))               \
  X(grDrawLine, void, (const GrVertex* a, const GrVertex* b))                                      \
  GLIDE_SHARED_CALLS(X)
