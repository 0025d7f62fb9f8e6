// The Glide 3 run-time's entry points over the board. Every name the binder fetches is here;
// platform/glide/README.md lists what each does.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/glide/glide_common_entries.h"
#include "platform/glide/glide_entries.h"

using platform::glide::Board;
using platform::glide::BoardVertex;
using platform::glide::TextureShape;

namespace {

Board& board() { return Board::Get(); }

// The vertex layout: the byte offset of each parameter, or -1 when it is not declared.
struct Layout {
  // grGlideGetVertexLayout and grGlideSetVertexLayout copy this struct as raw bytes, and grGet
  // reports its size, so it has to stay trivially copyable.
  int xy = -1, z = -1, w = -1, q = -1, a = -1, rgb = -1, st0 = -1, q0 = -1;
};
// One layout serves every draw call: Read consults it for each vertex, so a change applies from
// the next vertex read.
Layout layout;
bool initialised = false;
// 0 while no window is open, otherwise 1, the only handle given out.
GrContext_t context = 0;
void (*errorCallback)(const char*, FxBool) = nullptr;

TextureShape Shape(FxI32 largeLodLog2, FxI32 aspectLog2, FxI32 format) {
  // Levels are powers of two here: 6 means 64 pixels and 8 means 256, the reverse of the Glide 2
  // numbering. The check also keeps the shift count valid. The aspect is passed on unchecked by
  // this function.
  if (largeLodLog2 < 0 || largeLodLog2 > 8) return {};
  return platform::glide::ShapeOf(1 << largeLodLog2, aspectLog2, format);
}
TextureShape Shape(const GrTexInfo* info) {
  return info ? Shape(info->largeLod, info->aspectRatio, info->format) : TextureShape{};
}

// Reads one float at a byte offset, or returns the fallback for a parameter that is not declared.
// The copy through memcpy is needed because the records are raw bytes with no promised alignment
// or type.
float At(const void* v, int offset, float fallback) {
  if (offset < 0) return fallback;
  float f;
  std::memcpy(&f, static_cast<const char*>(v) + offset, sizeof f);
  return f;
}

// Turns a caller's record into a board vertex by the current layout. Parameters left out get
// neutral values: 255 for alpha and each colour, 0 for position, depth and texture coordinates.
BoardVertex Read(const void* v) {
  BoardVertex b;
  b.x = At(v, layout.xy, 0);
  // The offset grows only when the pair is declared. Otherwise -1 + 4 = 3 would look like a real
  // offset, and bytes from the middle of the record would be read as y. The same guard protects
  // the colour and texture components below.
  b.y = At(v, layout.xy + (layout.xy < 0 ? 0 : 4), 0);
  b.ooz = At(v, layout.z, 0);
  // W is preferred, then Q, and 1 when neither is declared.
  b.oow = At(v, layout.w, At(v, layout.q, 1));
  b.a = At(v, layout.a, 255);
  b.r = At(v, layout.rgb, 255);
  b.g = At(v, layout.rgb + (layout.rgb < 0 ? 0 : 4), 255);
  b.b = At(v, layout.rgb + (layout.rgb < 0 ? 0 : 8), 255);
  b.sow = At(v, layout.st0, 0);
  b.tow = At(v, layout.st0 + (layout.st0 < 0 ? 0 : 4), 0);
  return b;
}

// The vertices of a fan or strip read from their records, handed to the board together.
std::vector<BoardVertex> readVertices;

// Converts the whole list into the shared buffer, whose memory is reused from draw to draw. The
// returned pointer holds only until the next call, so one draw has to finish with it before
// another starts.
template <class VertexAt>
const BoardVertex* ReadAll(FxU32 count, VertexAt vertex) {
  readVertices.resize(count);
  for (FxU32 i = 0; i < count; ++i) readVertices[i] = Read(vertex(i));
  return readVertices.data();
}

// Draws count vertices, vertex i at vertex(i), in one of the published primitive modes.
template <class VertexAt>
void Draw(FxU32 mode, FxU32 count, VertexAt vertex) {
  Board& b = board();
  // Fewer vertices than a triangle draw nothing (and a count past int's range is no real list).
  if ((mode == 3 || mode == 4 || mode == 5 || mode == 7 || mode == 8) && (count < 3 || count > 0x7FFFFFFFu)) return;
  // The modes that pass an int count have been limited above; the remaining ones use unsigned
  // loops that end by themselves on short lists.
  switch (mode) {
    case 0:  // points
      for (FxU32 i = 0; i < count; ++i) b.Point(Read(vertex(i)));
      break;
    case 1:  // line strip
      // Four vertices give three joined segments; none or one gives nothing.
      for (FxU32 i = 1; i < count; ++i) b.Line(Read(vertex(i - 1)), Read(vertex(i)));
      break;
    case 2:  // lines
      // Separate pairs: five vertices give (0,1) and (2,3), and the odd last one is left out.
      for (FxU32 i = 1; i < count; i += 2) b.Line(Read(vertex(i - 1)), Read(vertex(i)));
      break;
    case 3:  // polygon
    case 5:  // fan
    case 8:  // fan continued
      // Polygon takes an array, not a lookup by index, so the vertices are gathered first, whether
      // they came from a pointer list or a contiguous block.
      b.Polygon(ReadAll(count, vertex), int(count));
      break;
    case 4:  // strip
    case 7:  // strip continued
      b.Strip(ReadAll(count, vertex), int(count));
      break;
    case 6:  // triangles: whole triangles only
      // Starting at 2 and stepping by 3 leaves out an incomplete end: seven vertices give (0,1,2)
      // and (3,4,5).
      for (FxU32 i = 2; i < count; i += 3) b.Triangle(Read(vertex(i - 2)), Read(vertex(i - 1)), Read(vertex(i)));
      break;
    default:
      break;
  }
}

}  // namespace

GLIDE_EXPORT void grGlideInit(void) {
  initialised = true;
  board().Reset();
  // Every parameter becomes undeclared again, so the program has to call grVertexLayout before its
  // vertices carry any data.
  layout = Layout{};
}
GLIDE_EXPORT void grGlideShutdown(void) {
  board().Close();
  initialised = false;
  context = 0;
}
GLIDE_EXPORT GrContext_t grSstWinOpen(GrWindow_t window, FxI32 resolution, FxI32, FxI32, FxI32, int colourBuffers,
                                      int) {
  // The board is opened last, only after the cheaper conditions hold. On failure the result is 0,
  // which is never a valid context.
  if (!initialised || colourBuffers < 2 || colourBuffers > 3 || !board().Open(window, resolution)) return 0;
  return context = 1;
}
GLIDE_EXPORT FxBool grSstWinClose(GrContext_t c) {
  // The test for 0 is needed: with no window open, context is 0 too, and the comparison alone
  // would accept it.
  if (c == 0 || c != context) return 0;
  board().Close();
  context = 0;
  return 1;
}
// There is nothing to switch between, so this only confirms that the handle is the open one.
GLIDE_EXPORT FxBool grSelectContext(GrContext_t c) { return c != 0 && c == context; }
GLIDE_EXPORT FxBool grReset(FxU32) { return 0; }
GLIDE_EXPORT void grCoordinateSpace(FxU32) {}
GLIDE_EXPORT void grViewport(FxI32, FxI32, FxI32, FxI32) {}
GLIDE_EXPORT void grDepthRange(float, float) {}
GLIDE_EXPORT void grVertexLayout(FxU32 param, FxI32 offset, FxU32 mode) {
  // A mode of 0 withdraws the parameter, and so does an offset outside 0 to 4096. The result is
  // -1, which makes Read use its fallback. Parameter codes not listed below leave the layout
  // unchanged.
  const int at = mode != 0 && offset >= 0 && offset <= 4096 ? offset : -1;
  switch (param) {
    case 0x01: layout.xy = at; break;
    case 0x02: layout.z = at; break;
    case 0x04: layout.w = at; break;
    case 0x08: layout.q = at; break;
    case 0x10: layout.a = at; break;
    case 0x20: layout.rgb = at; break;
    case 0x40: layout.st0 = at; break;
    case 0x50: layout.q0 = at; break;
    default: break;
  }
}
// The buffer must hold a whole Layout, whose size a program gets from grGet with name 7.
GLIDE_EXPORT void grGlideGetVertexLayout(void* out) {
  if (out) std::memcpy(out, &layout, sizeof layout);
}
// Expects bytes that grGlideGetVertexLayout filled in, and replaces all the offsets at once.
GLIDE_EXPORT void grGlideSetVertexLayout(const void* in) {
  if (in) std::memcpy(&layout, in, sizeof layout);
}

GLIDE_EXPORT FxU32 grGet(FxU32 pname, FxU32 plength, FxI32* params) {
  if (!params) return 0;
  // Writes a whole answer or none. The four colour values need 16 bytes, so a plength of 12
  // returns 0 and leaves params untouched; otherwise the number of bytes written is returned.
  auto answer = [&](std::initializer_list<FxI32> values) -> FxU32 {
    const FxU32 bytes = FxU32(values.size() * sizeof(FxI32));
    if (plength < bytes) return 0;
    std::copy(values.begin(), values.end(), params);
    return bytes;
  };
  switch (pname) {
    case 1: return answer({16});                     // depth bits
    case 2: return answer({5, 6, 5, 0});             // colour bits
    case glide::kQueryFifoFullness: return answer({0, 0});
    case glide::kQueryFogTableEntries: return answer({Board::kFogEntries});
    case 5: return answer({32});                     // gamma table entries
    case 6: return answer({FxI32(sizeof(platform::glide::BoardState))});  // state size
    case 7: return answer({FxI32(sizeof(Layout))});  // vertex layout size
    case glide::kQueryWDepthMinMax: return answer({0, 65535});
    // The larger value comes first here, opposite to the W range above.
    case 0x28: return answer({65535, 0});           // Z depth range
    default: return 0;
  }
}
// The strings are literals, which the caller must neither change nor free; an unknown name gives
// null.
GLIDE_EXPORT const char* grGetString(FxU32 pname) {
  switch (pname) {
    case 0xA0: return "";
    case glide::kStringHardware: return "Software rasteriser";
    case 0xA2: return "Glide";
    case 0xA3: return "QuarnPods";
    case 0xA4: return "3.0";
    default: return nullptr;
  }
}
GLIDE_EXPORT void* grGetProcAddress(char*) { return nullptr; }  // no extensions
GLIDE_EXPORT FxI32 grQueryResolutions(const FxI32* tmpl, FxI32* out) {
  // Records of resolution, refresh, colour buffers, aux buffers; the fields of the template
  // that are not -1 must match.
  static const FxI32 kCodes[] = {3, 6, 7, 8};
  // Counts the matching bytes whether or not out is given, so a program can call once with null to
  // learn the size and again to fetch the records. Without a template all 4 x 2 = 8 records match,
  // 128 bytes.
  FxI32 bytes = 0;
  for (FxI32 code : kCodes)
    for (FxI32 buffers = 2; buffers <= 3; ++buffers) {
      const FxI32 rec[4] = {code, 0, buffers, 1};
      bool match = true;
      // A null template skips the loop and matches everything. The template {7, -1, 3, -1} matches
      // a single record of 16 bytes.
      for (int i = 0; tmpl && i < 4; ++i) match = match && (tmpl[i] == -1 || tmpl[i] == rec[i]);
      if (!match) continue;
      // out points to 32-bit values, so the byte count is divided by 4 to give the position of the
      // next record.
      if (out) std::memcpy(out + bytes / 4, rec, sizeof rec);
      bytes += FxI32(sizeof rec);
    }
  return bytes;
}

GLIDE_EXPORT void grBufferClear(GrColor_t colour, GrAlpha_t, FxU32 depth) { board().Clear(colour, depth); }
GLIDE_EXPORT void grBufferSwap(FxU32) { board().Swap(); }
GLIDE_EXPORT void grFinish(void) {}
GLIDE_EXPORT void grFlush(void) {}
GLIDE_EXPORT void grErrorSetCallback(void (*callback)(const char*, FxBool)) { errorCallback = callback; }
GLIDE_EXPORT void grEnable(FxU32) {}
GLIDE_EXPORT void grDisable(FxU32) {}
GLIDE_EXPORT void grLoadGammaTable(FxU32, FxU32*, FxU32*, FxU32*) {}
GLIDE_EXPORT void guGammaCorrectionRGB(float, float, float) {}

GLIDE_EXPORT void grColorCombine(FxI32 function, FxI32 factor, FxI32 local, FxI32 other, FxBool invert) {
  board().ColorCombine(function, factor, local, other, invert != 0);
}
GLIDE_EXPORT void grAlphaCombine(FxI32 function, FxI32 factor, FxI32 local, FxI32 other, FxBool invert) {
  board().AlphaCombine(function, factor, local, other, invert != 0);
}
GLIDE_EXPORT void grClipWindow(FxU32 minX, FxU32 minY, FxU32 maxX, FxU32 maxY) {
  board().ClipWindow(minX, minY, maxX, maxY);
}
GLIDE_EXPORT void guFogGenerateLinear(GrFog_t* table, float nearZ, float farZ) {
  platform::glide::FogGenerateLinear(table, nearZ, farZ);
}

GLIDE_EXPORT void grDrawPoint(const void* p) {
  if (p) board().Point(Read(p));
}
GLIDE_EXPORT void grDrawLine(const void* a, const void* b) {
  if (a && b) board().Line(Read(a), Read(b));
}
GLIDE_EXPORT void grDrawTriangle(const void* a, const void* b, const void* c) {
  // Read follows the pointers without testing them, so all three are checked first.
  if (a && b && c) board().Triangle(Read(a), Read(b), Read(c));
}
GLIDE_EXPORT void grAADrawTriangle(const void* a, const void* b, const void* c, FxBool, FxBool, FxBool) {
  grDrawTriangle(a, b, c);
}
GLIDE_EXPORT void grDrawVertexArray(FxU32 mode, FxU32 count, void* pointers) {
  if (!pointers) return;
  void* const* list = static_cast<void* const*>(pointers);
  // The array holds pointers to the records, and each of the first count entries must point to
  // one.
  Draw(mode, count, [&](FxU32 i) { return list[i]; });
}
GLIDE_EXPORT void grDrawVertexArrayContiguous(FxU32 mode, FxU32 count, void* vertices, FxU32 stride) {
  // The stride is the distance in bytes from one record to the next; 0 would make every vertex the
  // same record.
  if (!vertices || stride == 0) return;
  const char* base = static_cast<const char*>(vertices);
  // Widened to size_t before multiplying, so that where size_t has 64 bits a long list does not
  // wrap at 32.
  Draw(mode, count, [&](FxU32 i) { return base + size_t(i) * stride; });
}

GLIDE_EXPORT FxU32 grTexTextureMemRequired(FxU32, GrTexInfo* info) { return Shape(info).Bytes(); }
GLIDE_EXPORT FxU32 grTexCalcMemRequired(FxI32, FxI32 largeLod, FxI32 aspect, FxI32 format) {
  return Shape(largeLod, aspect, format).Bytes();
}
GLIDE_EXPORT void grTexDownloadMipMap(GrChipID_t, FxU32 start, FxU32, GrTexInfo* info) {
  // The data pointer is read from info here, so a null info has to be stopped first, although
  // Shape would accept it.
  if (info) board().Download(start, Shape(info), info->data);
}
// The board keeps one level a texture: only the largest level is stored.
GLIDE_EXPORT void grTexDownloadMipMapLevel(GrChipID_t, FxU32 start, FxI32 thisLod, FxI32 largeLod, FxI32 aspect,
                                           FxI32 format, FxU32, void* data) {
  if (thisLod == largeLod) board().Download(start, Shape(largeLod, aspect, format), data);
}
GLIDE_EXPORT FxBool grTexDownloadMipMapLevelPartial(GrChipID_t, FxU32 start, FxI32 thisLod, FxI32 largeLod,
                                                    FxI32 aspect, FxI32 format, FxU32, void* data, int first,
                                                    int last) {
  // A smaller level reports 0, since nothing of it is stored; for the largest the result is that
  // of DownloadRows.
  if (thisLod != largeLod) return 0;
  return platform::glide::DownloadRows(start, Shape(largeLod, aspect, format), format, data, first, last) ? 1 : 0;
}
GLIDE_EXPORT void grTexDownloadTable(FxI32 type, void* data) {
  // Palettes are the only tables kept; unlike in Glide 2, the call names no texture unit.
  if (type == glide::kTexTablePalette) board().Palette(static_cast<const uint32_t*>(data));
}
GLIDE_EXPORT void grTexDownloadTablePartial(FxI32 type, void* data, int first, int last) {
  if (type == glide::kTexTablePalette) board().PalettePartial(static_cast<const uint32_t*>(data), first, last);
}
// Pairs the start address with a shape and leaves info->data unread, so the description has to
// match the one downloaded there.
GLIDE_EXPORT void grTexSource(GrChipID_t, FxU32 start, FxU32, GrTexInfo* info) { board().Source(start, Shape(info)); }
GLIDE_EXPORT void grTexCombine(GrChipID_t, FxI32 rgbFunction, FxI32, FxI32 alphaFunction, FxI32, FxBool, FxBool) {
  // The board gets the two function codes alone, without factors or inversion.
  board().TexCombine(rgbFunction, alphaFunction);
}
GLIDE_EXPORT void grTexFilterMode(GrChipID_t, FxI32 minFilter, FxI32 magFilter) {
  board().TexFilter(minFilter, magFilter);
}
GLIDE_EXPORT void grTexNCCTable(FxI32) {}

GLIDE_EXPORT void grLfbConstantDepth(FxU32) {}
// Direct frame-buffer access is not offered: a lock fails, and so do region writes.
GLIDE_EXPORT FxBool grLfbWriteRegion(FxI32, FxU32, FxU32, FxI32, FxU32, FxU32, FxBool, FxI32, void*) { return 0; }
GLIDE_EXPORT FxBool grLfbReadRegion(FxI32, FxU32 x, FxU32 y, FxU32 w, FxU32 h, FxU32 stride, void* dst) {
  // The copy is made by the board from whichever buffer it reads; the caller's choice of buffer is
  // not passed on. dst must have room for h rows spaced by stride.
  return board().ReadRegion(x, y, w, h, stride, dst) ? 1 : 0;
}

GLIDE_EXPORT FxBool gu3dfGetInfo(const char*, void*) { return 0; }  // no texture file reader

// The back end's calls have the signatures it declares.
#define GLIDE_CHECK(name, result, params) \
  static_assert(std::is_same_v<decltype(&name), result(*) params>, #name);
// Checks every listed call against the type the back end expects, so a signature that drifts from
// the list fails to compile.
GLIDE3_CALLS(GLIDE_CHECK)
