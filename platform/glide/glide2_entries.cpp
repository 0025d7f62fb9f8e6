// The Glide 2 run-time's entry points over the board. Every name the binder fetches is here;
// platform/glide/README.md lists what each does.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/glide/glide_common_entries.h"
#include "platform/glide/glide_entries.h"

using platform::glide::Board;
using platform::glide::BoardVertex;
using platform::glide::FromRecord;
using platform::glide::TextureShape;

namespace {

Board& board() { return Board::Get(); }

// Set by grGlideInit and cleared by grGlideShutdown; grSstWinOpen refuses to open a window while
// it is false.
bool initialised = false;
void (*errorCallback)(const char*, FxBool) = nullptr;
// Processed counts the triangles whose three vertices were given; drawn counts those for which the
// board returned a positive result.
FxU32 trianglesProcessed = 0, trianglesDrawn = 0;

// Glide 2 levels count down from 256 (0) to 1 (8); aspects run from 8:1 (0) to 1:8 (6).
TextureShape Shape(FxI32 largeLod, FxI32 aspect, FxI32 format) {
  // The range check comes first because a negative or oversized shift count is undefined. Level 2
  // with aspect 1 becomes a larger side of 64 and an aspect of 2, the power of two for 4:1. Codes
  // out of range give an empty shape.
  if (largeLod < 0 || largeLod > 8 || aspect < 0 || aspect > 6) return {};
  return platform::glide::ShapeOf(256 >> largeLod, 3 - aspect, format);
}
TextureShape Shape(const GrTexInfo* info) {
  return info ? Shape(info->largeLod, info->aspectRatio, info->format) : TextureShape{};
}

// The triangle, polygon and clipping entry points all come through here, which keeps the
// statistics complete. A missing vertex drops the triangle before it is counted.
void Triangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  if (!a || !b || !c) return;
  ++trianglesProcessed;
  if (board().Triangle(FromRecord(*a), FromRecord(*b), FromRecord(*c)) > 0) ++trianglesDrawn;
}

}  // namespace

// The board is reset, but the triangle counters are not: they run on until grResetTriStats.
GLIDE_EXPORT void grGlideInit(void) {
  initialised = true;
  board().Reset();
}
// Closes the board as well, so a program that skips grSstWinClose still gives up its window.
GLIDE_EXPORT void grGlideShutdown(void) {
  board().Close();
  initialised = false;
}
GLIDE_EXPORT void grGlideGetVersion(char version[80]) {
  if (version) std::snprintf(version, 80, "2.4");
}
GLIDE_EXPORT void grGlideShamelessPlug(FxBool) {}
// Needs grGlideInit first, and accepts double or triple buffering only. The refresh rate, colour
// format, origin and auxiliary buffer count are ignored.
GLIDE_EXPORT FxBool grSstWinOpen(GrWindow_t window, FxI32 resolution, FxI32, FxI32, FxI32, int colourBuffers, int) {
  if (!initialised || colourBuffers < 2 || colourBuffers > 3) return 0;
  return board().Open(window, resolution) ? 1 : 0;
}
GLIDE_EXPORT void grSstWinClose(void) { board().Close(); }
// The control code is ignored: the answer only says whether a window is open.
GLIDE_EXPORT FxBool grSstControl(FxU32) { return board().IsOpen() ? 1 : 0; }
GLIDE_EXPORT void grSstIdle(void) {}
// Never busy, in keeping with grSstIdle, which returns at once: a program that polls before going
// on does not wait.
GLIDE_EXPORT FxBool grSstIsBusy(void) { return 0; }
GLIDE_EXPORT FxU32 grSstScreenWidth(void) { return FxU32(board().Width()); }
GLIDE_EXPORT FxU32 grSstScreenHeight(void) { return FxU32(board().Height()); }
GLIDE_EXPORT FxU32 grSstStatus(void) { return 0; }
// Always in retrace, so a loop that waits for the retrace to begin ends at its first test.
GLIDE_EXPORT FxBool grSstVRetraceOn(void) { return 1; }
GLIDE_EXPORT FxU32 grSstVideoLine(void) { return 0; }
// One board of the first kind with one texture unit of 4 MB: board count, kind, frame-buffer
// megabytes, revision, texture units, scan-line interleave, then the unit's revision and megabytes.
GLIDE_EXPORT FxBool grSstQueryBoards(FxI32* configuration) {
  if (!configuration) return 0;
  // Only the board count is written; the rest of the caller's record keeps its contents.
  configuration[0] = 1;
  return 1;
}
GLIDE_EXPORT FxBool grSstQueryHardware(FxI32* configuration) {
  if (!configuration) return 0;
  const FxI32 values[] = {1, 0, 4, 2, 1, 0, 1, 4};
  // All eight values are written, so the caller's record must have room for them.
  std::memcpy(configuration, values, sizeof values);
  return 1;
}
// Pixels in, chroma-key, depth and alpha-test failures, pixels out: the board counts none.
GLIDE_EXPORT void grSstPerfStats(FxU32* stats) {
  if (stats) std::fill(stats, stats + 5, 0u);
}
GLIDE_EXPORT void grSstResetPerfStats(void) {}
// Either pointer may be null when only the other count is wanted.
GLIDE_EXPORT void grTriStats(FxU32* processed, FxU32* drawn) {
  if (processed) *processed = trianglesProcessed;
  if (drawn) *drawn = trianglesDrawn;
}
GLIDE_EXPORT void grResetTriStats(void) { trianglesProcessed = trianglesDrawn = 0; }
GLIDE_EXPORT void grHints(FxI32, FxU32) {}
GLIDE_EXPORT void grErrorSetCallback(void (*callback)(const char*, FxBool)) { errorCallback = callback; }
GLIDE_EXPORT void grCheckForRoom(FxI32) {}
// Swaps are handed straight to the board and none is queued here, so a program that limits itself
// by pending swaps is never held back.
GLIDE_EXPORT int grBufferNumPending(void) { return 0; }

// The alpha value is dropped; only colour and depth reach the board.
GLIDE_EXPORT void grBufferClear(GrColor_t colour, GrAlpha_t, FxU16 depth) { board().Clear(colour, depth); }
GLIDE_EXPORT void grBufferSwap(int) { board().Swap(); }
GLIDE_EXPORT void grGammaCorrectionValue(float) {}

GLIDE_EXPORT void grColorCombine(FxI32 function, FxI32 factor, FxI32 local, FxI32 other, FxBool invert) {
  board().ColorCombine(function, factor, local, other, invert != 0);
}
GLIDE_EXPORT void grAlphaCombine(FxI32 function, FxI32 factor, FxI32 local, FxI32 other, FxBool invert) {
  board().AlphaCombine(function, factor, local, other, invert != 0);
}
GLIDE_EXPORT void grClipWindow(FxU32 minX, FxU32 minY, FxU32 maxX, FxU32 maxY) {
  board().ClipWindow(minX, minY, maxX, maxY);
}
GLIDE_EXPORT void grConstantColorValue4(float a, float r, float g, float b) {
  // Clamping before the conversion keeps each channel in its own eight bits; without it a value
  // over 255 would spill into the next channel. The fraction is cut off.
  auto c = [](float v) { return FxU32(std::clamp(v, 0.0f, 255.0f)); };
  // Packed with alpha on top: a = 255, r = 128.9, g = 0, b = 300 gives 0xFF8000FF.
  board().ConstantColor(c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b));
}
GLIDE_EXPORT void guFogGenerateLinear(GrFog_t* table, float nearW, float farW) {
  platform::glide::FogGenerateLinear(table, nearW, farW);
}

GLIDE_EXPORT void grDrawPoint(const GrVertex* p) {
  if (p) board().Point(FromRecord(*p));
}
GLIDE_EXPORT void grDrawLine(const GrVertex* a, const GrVertex* b) {
  if (a && b) board().Line(FromRecord(*a), FromRecord(*b));
}
GLIDE_EXPORT void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) { Triangle(a, b, c); }
GLIDE_EXPORT void grDrawPolygonVertexList(int count, const GrVertex* vertices) {
  if (!vertices) return;
  // A fan around the first vertex: five vertices give (0,1,2), (0,2,3) and (0,3,4). A count below
  // 3, negative ones included, draws nothing.
  for (int i = 2; i < count; ++i) Triangle(&vertices[0], &vertices[i - 1], &vertices[i]);
}
GLIDE_EXPORT void grDrawPolygon(int count, const int* indices, const GrVertex* vertices) {
  if (!indices || !vertices) return;
  // The same fan, reached through the index list. Indices are used as given, so each must lie
  // within the caller's vertex array.
  for (int i = 2; i < count; ++i) Triangle(&vertices[indices[0]], &vertices[indices[i - 1]], &vertices[indices[i]]);
}
GLIDE_EXPORT void grDrawPlanarPolygon(int count, const int* indices, const GrVertex* vertices) {
  grDrawPolygon(count, indices, vertices);
}
GLIDE_EXPORT void grDrawPlanarPolygonVertexList(int count, const GrVertex* vertices) {
  grDrawPolygonVertexList(count, vertices);
}
// Antialiased drawing draws without the antialiasing.
GLIDE_EXPORT void grAADrawPoint(const GrVertex* p) { grDrawPoint(p); }
GLIDE_EXPORT void grAADrawLine(const GrVertex* a, const GrVertex* b) { grDrawLine(a, b); }
// The three flags that choose which edges to smooth have no effect here.
GLIDE_EXPORT void grAADrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c, FxBool, FxBool, FxBool) {
  Triangle(a, b, c);
}
GLIDE_EXPORT void grAADrawPolygon(int count, const int* indices, const GrVertex* vertices) {
  grDrawPolygon(count, indices, vertices);
}
GLIDE_EXPORT void grAADrawPolygonVertexList(int count, const GrVertex* vertices) {
  grDrawPolygonVertexList(count, vertices);
}
// The board clips to the screen: the clipping helpers draw as the plain calls do.
GLIDE_EXPORT void guDrawTriangleWithClip(const GrVertex* a, const GrVertex* b, const GrVertex* c) { Triangle(a, b, c); }
GLIDE_EXPORT void guAADrawTriangleWithClip(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  Triangle(a, b, c);
}
GLIDE_EXPORT void guDrawPolygonVertexListWithClip(int count, const GrVertex* vertices) {
  grDrawPolygonVertexList(count, vertices);
}

// Measured from the same shape that the download and source calls hand to the board. The even/odd
// mask is ignored, and a null info is measured as the empty shape.
GLIDE_EXPORT FxU32 grTexTextureMemRequired(FxU32, GrTexInfo* info) { return Shape(info).Bytes(); }
// The smallest level is ignored; the largest level, aspect and format alone decide the size.
GLIDE_EXPORT FxU32 grTexCalcMemRequired(FxI32, FxI32 largeLod, FxI32 aspect, FxI32 format) {
  return Shape(largeLod, aspect, format).Bytes();
}
GLIDE_EXPORT void grTexDownloadMipMap(GrChipID_t, FxU32 start, FxU32, GrTexInfo* info) {
  // Shape accepts a null info, but the data pointer is read from it here, hence the test.
  if (info) board().Download(start, Shape(info), info->data);
}
// The board keeps one level a texture: only the largest level is stored.
GLIDE_EXPORT void grTexDownloadMipMapLevel(GrChipID_t, FxU32 start, FxI32 thisLod, FxI32 largeLod, FxI32 aspect,
                                           FxI32 format, FxU32, void* data) {
  if (thisLod == largeLod) board().Download(start, Shape(largeLod, aspect, format), data);
}
GLIDE_EXPORT void grTexDownloadMipMapLevelPartial(GrChipID_t, FxU32 start, FxI32 thisLod, FxI32 largeLod,
                                                  FxI32 aspect, FxI32 format, FxU32, void* data, int first,
                                                  int last) {
  // Rows of smaller levels are dropped, as in the whole-level call, so they cannot overwrite the
  // level stored at the same start address.
  if (thisLod == largeLod)
    platform::glide::DownloadRows(start, Shape(largeLod, aspect, format), format, data, first, last);
}
GLIDE_EXPORT void grTexDownloadTable(GrChipID_t, FxI32 type, void* data) {
  // Only palettes are kept, read as 32-bit entries; any other kind of table is ignored without an
  // error.
  if (type == glide::kTexTablePalette) board().Palette(static_cast<const uint32_t*>(data));
}
GLIDE_EXPORT void grTexDownloadTablePartial(GrChipID_t, FxI32 type, void* data, int first, int last) {
  if (type == glide::kTexTablePalette) board().PalettePartial(static_cast<const uint32_t*>(data), first, last);
}
// Selects by start address and shape, without reading info->data. The shape should therefore be
// the one used for the download at that address.
GLIDE_EXPORT void grTexSource(GrChipID_t, FxU32 start, FxU32, GrTexInfo* info) { board().Source(start, Shape(info)); }
GLIDE_EXPORT void grTexCombine(GrChipID_t, FxI32 rgbFunction, FxI32, FxI32 alphaFunction, FxI32, FxBool, FxBool) {
  // Only the two function codes go on; the factors and the invert flags are dropped.
  board().TexCombine(rgbFunction, alphaFunction);
}
// Of the texture combine shorthands only "none" (0) differs from the texture itself here.
GLIDE_EXPORT void grTexCombineFunction(GrChipID_t, FxI32 function) {
  // Colour and alpha get the same code: function 0 gives (0, 0), and any other, such as 4, gives
  // (1, 1).
  board().TexCombine(function == 0 ? 0 : 1, function == 0 ? 0 : 1);
}
GLIDE_EXPORT void guTexCombineFunction(GrChipID_t tmu, FxI32 function) { grTexCombineFunction(tmu, function); }
GLIDE_EXPORT void grTexFilterMode(GrChipID_t, FxI32 minFilter, FxI32 magFilter) {
  board().TexFilter(minFilter, magFilter);
}
GLIDE_EXPORT void grTexNCCTable(GrChipID_t, FxI32) {}
GLIDE_EXPORT void guAlphaSource(FxI32) {}
GLIDE_EXPORT void guColorCombineFunction(FxI32) {}

// The mip-map manager of the utility library is not offered: it hands out no textures.
GLIDE_EXPORT FxI32 guTexAllocateMemory(GrChipID_t, FxU8, int, int, FxI32, FxI32, FxI32, FxI32, FxI32, FxI32, float,
                                       float, FxI32, FxU32, FxBool) {
  // The same value as guTexGetCurrentMipMap returns, so no valid handle ever comes out of the
  // manager.
  return -1;
}
GLIDE_EXPORT FxBool guTexChangeAttributes(FxI32, int, int, FxI32, FxI32, FxI32, FxI32, FxI32, FxI32, FxI32, FxI32,
                                          FxI32) {
  return 0;
}
GLIDE_EXPORT void* guTexCreateColorMipMap(void) { return nullptr; }
GLIDE_EXPORT void guTexDownloadMipMap(FxI32, const void*, const void*) {}
GLIDE_EXPORT void guTexDownloadMipMapLevel(FxI32, FxI32, const void**) {}
GLIDE_EXPORT FxI32 guTexGetCurrentMipMap(GrChipID_t) { return -1; }
GLIDE_EXPORT void* guTexGetMipMapInfo(FxI32) { return nullptr; }
// Nothing is ever allocated through the manager, so the board's whole address range is reported
// each time, whatever has been downloaded.
GLIDE_EXPORT FxU32 guTexMemQueryAvail(GrChipID_t) { return board().MaxAddress() - board().MinAddress(); }
GLIDE_EXPORT void guTexMemReset(void) {}
GLIDE_EXPORT void guTexSource(FxI32) {}
// Run-length encoded textures are not offered: nothing is encoded or downloaded.
GLIDE_EXPORT int guEncodeRLE16(void*, void*, FxU32, FxU32) { return 0; }
GLIDE_EXPORT FxBool ConvertAndDownloadRle(GrChipID_t, FxU32, FxI32, FxI32, FxI32, FxI32, FxU32, FxU8, FxU32, FxU32,
                                          FxU32, FxU32, FxU16, FxU16, const void*, FxU32) {
  return 0;
}
// Exchanges the 16-bit halves and keeps the byte order within each: 0x11223344 becomes 0x33441122.
GLIDE_EXPORT FxU32 guEndianSwapWords(FxU32 value) { return value << 16 | value >> 16; }
// Reverses all four bytes: 0x11223344 becomes 0x44332211.
GLIDE_EXPORT FxU32 guEndianSwapBytes(FxU32 value) { return __builtin_bswap32(value); }

GLIDE_EXPORT void grLfbConstantDepth(FxU16) {}
// Direct frame-buffer access is not offered: a lock fails, and so do region writes.
GLIDE_EXPORT FxBool grLfbWriteRegion(FxI32, FxU32, FxU32, FxI32, FxU32, FxU32, FxI32, void*) { return 0; }
// Unlike writing, reading back is supported: the board copies the region out. The buffer selector
// is ignored, and the result tells whether the copy was made.
GLIDE_EXPORT FxBool grLfbReadRegion(FxI32, FxU32 x, FxU32 y, FxU32 w, FxU32 h, FxU32 stride, void* dst) {
  return board().ReadRegion(x, y, w, h, stride, dst) ? 1 : 0;
}

GLIDE_EXPORT FxBool gu3dfGetInfo(const char*, void*) { return 0; }  // no texture file reader

// The back end's calls have the signatures it declares.
#define GLIDE_CHECK(name, result, params) \
  static_assert(std::is_same_v<decltype(&name), result(*) params>, #name);
// Expands to one compile-time check for each call in the list. A missing entry point or a changed
// parameter type stops the build here, where otherwise a call through a mismatched pointer would
// fail at run time.
GLIDE2_CALLS(GLIDE_CHECK)
