// The fast path for filled triangles: the draw's state picks one span loop from a table once per
// triangle, and the loop runs in fixed point over runs of pixels.
//
// Against ReferenceDrawTriangle (the per-pixel float shader) on a target the loops take:
// - the same pixels are covered (the same edge arithmetic, raster_edges.h);
// - depth differs by at most 1 (of 65535), so a pixel whose stored depth is that close to the
//   incoming one may be decided the other way;
// - each 8-bit colour channel differs by at most 1 before the target's encoding, 2 with table fog
//   (so by one step more of a channel narrower than 8 bits), plus what the texture coordinates
//   below change;
// - texture coordinates: perspective division happens at every pixel in float where the
//   triangle's texture coordinates and depths let float hold them within 1/16 texel, else at
//   the ends of runs of pixels made short enough that linear steps between the ends stay within
//   1/8 texel of the exact coordinate; the texel sampled is therefore the reference's or its
//   neighbour;
// - exponential table fog is computed at every pixel with the division (within 2e-7), other
//   table fog at the run ends (the exponentials from a table, within 1e-5) and stepped linearly
//   between them within 1/4 of a step of 255;
// - a triangle in which the planes through its corners' exact texture coordinates (or
//   exponential fog factors) stay within those same bounds everywhere steps them as planes.
#pragma once
#include <vector>

#include "platform/rerado/rasterizer.h"

namespace platform::rerado {

// A filled, visible triangle (area as DrawTriangle computed it) on a target whose format
// FormatTables can describe.
long DrawTriangleSpans(const RasterTarget& target, const RasterTexture* texture, const RasterState& state,
                       const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, float area);

// The span loops exist three times on x86-64: as built for every such processor, built again for
// those with 256-bit vector instructions (AVX2), and again for those that also have the 512-bit
// family's (AVX-512 F, VL, BW and DQ: twice the vector registers, masked loads and stores), all
// drawing the same pixels. DrawTriangleSpans uses the best the processor runs unless told
// otherwise (the tests draw with each).
enum class SpanBuild { kPlain, kWide, kWide512 };
bool SpanBuildAvailable(SpanBuild build);
SpanBuild BestSpanBuild();
// False, changing nothing, where the processor or build lacks it.
bool UseSpanBuild(SpanBuild build);

// A texture's texels (0xAARRGGBB) as RasterTexture::quads: four words a texel, in the texels'
// order, holding its blue, green, red and alpha in turn, each word the channel of the texel, of
// its right neighbour, of the one below and of the one below right, a byte each from the lowest
// with its top bit flipped (the signed bytes a byte multiply-add takes; the texture wraps both
// ways): a bilinear sample's four texels in one load.
void UnpackTexelQuads(const uint32_t* argb, int width, int height, std::vector<uint32_t>* quads);

// Each texel row's columns not matching the colour key (keyed: one flag a texel, rows of width).
void FindOpenTexels(const uint8_t* keyed, int width, int height, std::vector<OpenTexels>* rows);

}  // namespace platform::rerado
