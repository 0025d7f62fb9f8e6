// The triangle and quadrilateral rasterisers shared by every packed depth: flat, colour-index
// and RGB shaded, each with and without a depth buffer. They sort the vertices, lay two vertex
// chains from the top vertex into the scratch buffer, and hand runs of scanlines to a span
// routine through the rasteriser record of the current context (rasterY .. rasterDbB).
//
// Vertex records are 32-bit words: flat x, y; colour-index c, x, y; RGB r, g, b, x, y; the
// depth families add z after y. x and y are 16.16, c 16.16, r/g/b 8.16, z unsigned 32-bit
// (larger is nearer).
#pragma once
#include <cstdint>

#include "GFX/dc.h"

int PACK_triangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo);
int PACK_cTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo);
int PACK_rgbTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo);
int PACK_quad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo);
int PACK_cQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo);
int PACK_rgbQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo);
int PACK_zTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo);
int PACK_czTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo);
int PACK_rgbzTriangle(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo);
int PACK_zQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
               GFX_fixed zo);
int PACK_czQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                GFX_fixed zo);
int PACK_rgbzQuad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                  GFX_fixed zo);

// The slot forms (no result).
void PACK_triangleSlot(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo);
void PACK_cTriangleSlot(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo);
void PACK_rgbTriangleSlot(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo);
void PACK_quadSlot(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo);
void PACK_cQuadSlot(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo);
void PACK_rgbQuadSlot(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo);
void PACK_zTriangleSlot(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo);
void PACK_czTriangleSlot(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo, GFX_fixed zo);
void PACK_rgbzTriangleSlot(const void* v1, const void* v2, const void* v3, GFX_fixed xo, GFX_fixed yo,
                           GFX_fixed zo);
void PACK_zQuadSlot(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                    GFX_fixed zo);
void PACK_czQuadSlot(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                     GFX_fixed zo);
void PACK_rgbzQuadSlot(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xo, GFX_fixed yo,
                       GFX_fixed zo);

// The flat chain walk over two chains of n (x, y) records each (A forward from the top vertex,
// B backward), used by the convex polygon filler. clip: draw through the clipping spans.
int PACK_rasterFlat(int n, const int32_t* chainA, const int32_t* chainB, GFX_fixed xo, GFX_fixed yo, bool clip);

// Edge set-up: -1 when the lower vertex lies above the upper one, 0 when level, else 1 with the
// per-scanline steps stored (x; x, c; x, r, g, b).
int PACK_edgeSetup(const int32_t* upper, const int32_t* lower, int32_t* dx);
int PACK_edgeSetupC(const int32_t* upper, const int32_t* lower, int32_t* dx, int32_t* dc);
int PACK_edgeSetupRGB(const int32_t* upper, const int32_t* lower, int32_t* dx, int32_t* dr, int32_t* dg,
                      int32_t* db);

// Depth plane through three (x, y, z) points: sets rasterDzDx and rasterDzDy.
void PACK_zPlaneGradients(const int32_t* p0, const int32_t* p1, const int32_t* p2);
// The depth step row for columns xs..xe-1 relative to column x0 (entries indexed from the
// bounds' left edge).
void PACK_zStepRow16(int x0, int xs, int xe);
void PACK_zStepRow32(int x0, int xs, int xe);

// The clipping span routines: each scanline clipped to clipRectDev, pixels written through the
// put-pixel slots (the flat one hands clamped spans to the scanLine slot).
void PACK_drawEdgeSpans();
void PACK_cScanLinesClip();
void PACK_rgbScanLinesClip();
void PACK_zScanLines16Clip();
void PACK_zScanLines32Clip();
void PACK_czScanLines16Clip();
void PACK_czScanLines32Clip();
void PACK_rgbzScanLines16Clip();
void PACK_rgbzScanLines32Clip();

// Attaches a zeroed depth buffer of 16 or 32 bits a pixel (plus the step row) and selects the
// matching z slots; 1 on success (or when one of those bits is attached), 0 otherwise (result
// code -10 when the memory cannot be had).
int PACK_zBegin(GFX_DC* dc, int bits);

// Working memory of a rasteriser: the scratch buffer when `bytes` fit below `input` (the
// caller's vertices, which may lie at the scratch buffer's end), else a block of its own.
class PACK_workspace {
 public:
  PACK_workspace(size_t bytes, const void* input);
  ~PACK_workspace();
  PACK_workspace(const PACK_workspace&) = delete;
  PACK_workspace& operator=(const PACK_workspace&) = delete;
  void* get() const { return memory_; }  // null: no memory (result code -10 set)

 private:
  void* memory_ = nullptr;
  void* own_ = nullptr;
};
