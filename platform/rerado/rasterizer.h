// The software rasteriser behind the 3D device: pre-transformed triangles, lines and points
// into a 16- or 32-bit colour buffer with an optional 16-bit Z-buffer.
//
// Coverage: a pixel is drawn when its centre (x + 0.5, y + 0.5) lies inside the triangle; centres
// exactly on a left or top edge are inside, on a right or bottom edge outside, so triangles that
// share an edge cover each pixel once.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/rerado/pixel_codec.h"
#include "platform/rerado/rerado_types.h"

namespace platform::rerado {

class DepthTiles;

struct RasterTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes
  int width = 0;
  int height = 0;
  PixelCodec codec;       // 16 or 32 bits
  uint16_t* z = nullptr;  // null: no Z-buffer
  int zPitch = 0;         // bytes
  // The Z-buffer's tiles (DepthTiles), fitted to z, or none. Every depth this Z-buffer is given
  // other than through the functions below is told to them (Written, or Fit anew).
  DepthTiles* depthTiles = nullptr;
};

// The least depth held in each tile of kWidth x kHeight pixels of a Z-buffer, taken from it when
// asked for and kept until the tile is written: a triangle tested greater-or-equal whose every
// depth lies below the least of each tile it reaches has no pixel to draw and is left whole.
class DepthTiles {
 public:
  static constexpr int kWidth = 16, kHeight = 8;

  // Made for the Z-buffer at z (of zPitch bytes a row) under a target of width x height pixels,
  // in the state `generation` names (its owner's count of changes): where any of these differs
  // from the last call, every tile is taken anew.
  void Fit(const uint16_t* z, int zPitch, int width, int height, uint64_t generation);
  // The tiles reaching pixels x0 .. x1 - 1 of rows y0 .. y1 - 1 (within the target) were written.
  void Written(int x0, int x1, int y0, int y1);
  // The same, where every depth written there passed a greater-or-equal (or greater) test: no
  // depth went down, so each tile's least kept so far still lies at or below its depths. It
  // answers while it lies above a limit and is taken anew only when it does not.
  void Raised(int x0, int x1, int y0, int y1);
  // Every depth of that block was set to `value` (a clear): the tiles it holds whole hold that
  // value, the others reaching it are taken anew.
  void Filled(int x0, int x1, int y0, int y1, uint16_t value);
  // A limit the depths of a triangle's pixels lie below: each pixel's depth lies between its
  // corners' (a hair above the nearest by the span loops' stepping, so the limit is one above
  // it); -1 where there is none to use (corners outside 0..1, or at the nearest there is).
  static int LimitBehind(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c);
  // Whether every depth of every tile reaching that block lies above `limit`.
  bool AllAbove(int x0, int x1, int y0, int y1, uint16_t limit);
  // What the calls of RowAbove for one triangle have found in its last tile row: a run of tiles
  // whose depths all lie above the limit, and one tile whose do not (-1: none).
  struct RowAnswers {
    int tileRow = -1;
    int aboveFrom = 0, aboveTo = -1;
    int notAbove = -1;
  };
  // AllAbove for pixels x0 .. x1 - 1 of row y, for the rows of one triangle, one after the other
  // and with one limit: the rows of a tile row are mostly answered by what `known` kept of the
  // rows before (reset when the tile row changes). The tiles do not change in between but for
  // the triangle's own depths, which only rise (greater-or-equal).
  bool RowAbove(int y, int x0, int x1, uint16_t limit, RowAnswers* known);

 private:
  uint16_t Least(int tx, int ty) const;
  // The first of tiles tx0 .. tx1 of tile row ty whose depths do not all lie above `limit`, or -1.
  int FirstNotAbove(int ty, int tx0, int tx1, uint16_t limit);
  // Each tile's least_ as taken (kFresh), lying at or below its depths (kLoose), or of no use.
  enum : uint8_t { kFresh = 0, kLoose = 1, kStale = 3 };

  const uint16_t* z_ = nullptr;
  int zPitch_ = 0, width_ = 0, height_ = 0, columns_ = 0;
  uint64_t generation_ = 0;
  std::vector<uint16_t> least_;
  std::vector<uint8_t> state_;  // kFresh, kLoose or kStale
};

// Of one texel row: the columns from its first texel that does not match the colour key to one
// past its last; first == end where every texel of the row matches.
struct OpenTexels {
  int32_t first = 0, end = 0;
};

// A texture as the rasteriser samples it: unpacked texels and, per texel, whether it matches
// the surface's source colour key.
struct RasterTexture {
  const uint32_t* argb = nullptr;
  const uint8_t* keyed = nullptr;
  // Four words a texel, as UnpackTexelQuads makes them, or none: bilinear sampling of a texture
  // with power-of-two sides reads the four texels around a point from the first's quad.
  const uint32_t* quads = nullptr;
  // Each texel row's OpenTexels, as FindOpenTexels makes them, or none: a colour-keyed row of
  // pixels along one texel row skips the pixels whose texels lie outside them.
  const OpenTexels* openRows = nullptr;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
};

// The render states the rasteriser obeys, with the device's start values.
struct RasterState {
  bool zEnable = false;
  bool zWrite = true;
  int zFunc = D3DCMP_LESSEQUAL;
  bool perspective = false;
  bool gouraud = true;
  bool bilinear = false;
  int mapBlend = D3DTBLEND_MODULATE;
  bool blendEnable = false;
  int srcBlend = D3DBLEND_ONE;
  int destBlend = D3DBLEND_ZERO;
  bool colorKeyEnable = false;
  bool specularEnable = false;
  int cullMode = D3DCULL_CCW;
  int fillMode = D3DFILL_SOLID;
  bool fogEnable = false;
  uint32_t fogColor = 0;
  int fogTableMode = D3DFOG_NONE;  // NONE: vertex fog from the specular alpha
  float fogTableStart = 0;
  float fogTableEnd = 1;
  float fogTableDensity = 1;
};

// Each returns the number of pixels written.
// A filled triangle goes through span loops made for its state (span_rasterizer.h); the
// difference to ReferenceDrawTriangle is bounded there.
long DrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& state,
                  const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c);
// True when the environment's QUARN_RASTER is "reference": DrawTriangle then draws every
// triangle with ReferenceDrawTriangle, so that a whole scene of a program can be compared with
// the span loops' picture of it.
bool ReferenceRasterWanted();
// The plain rasteriser, shading pixel by pixel in float: the reference the span loops are
// measured against, and the path for targets the span loops do not take.
long ReferenceDrawTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterState& state,
                           const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c);
// A line covers the pixels a step along its longer axis reaches, the end pixel excluded.
long DrawLine(const RasterTarget& target, const RasterTexture* texture, const RasterState& state,
              const D3DTLVERTEX& a, const D3DTLVERTEX& b);
long DrawPoint(const RasterTarget& target, const RasterTexture* texture, const RasterState& state,
               const D3DTLVERTEX& p);

// The table fog factor (1 = no fog) at eye distance w.
float TableFogFactor(const RasterState& state, float w);

}  // namespace platform::rerado
