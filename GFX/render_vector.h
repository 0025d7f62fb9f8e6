// The render vector: the 220 routine slots of a device context through which every drawing call,
// every state change a driver must see and every image transfer passes.
//
// Each group is one list of (slot name, result type, argument list) below; the structs, the
// do-nothing fill and the slot counts are all generated from these lists. Routines without a
// context argument work on the current-context copy GFX_currentDC.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Four X-macro lists become a table of typed function pointers, so a slot's name, result and
// arguments are written once and its field, its place in the count and its do-nothing routine
// follow. A caller goes through a GFX_renderVector, where device and further slots stand alone,
// while style and z slots exist as a working copy beside the tables it is copied from. A change to
// a table reaches drawing only when the copy is made again. Static assertions tie the lists, the
// slot total and the struct's size together, so adding or removing a slot stops the build until
// the expected numbers are changed too.
struct GFX_DC;
// The slots take these types only by pointer, so forward declarations are enough here; a file that
// looks inside one of them needs its full definition.
struct GFX_region;
struct GFX_pixelFormat;
using GFX_fixed = int32_t;  // 16.16 fixed point

// Device slots (35), in slot order.
#define GFX_DEVICE_SLOTS(X)                                                                        \
  X(getWinDC, void*, (GFX_DC * dc))                                                                \
  X(getDefaultPalette, uint32_t*, (GFX_DC * dc))                                                   \
  X(realizePalette, void, (GFX_DC * dc, const uint32_t* palette, int start, int count, int wait))  \
  X(setColor, uint32_t, (uint32_t color))                                                          \
  X(setBackColor, uint32_t, (uint32_t color))                                                      \
  X(setClipRect, void, (GFX_DC * dc, int left, int top, int right, int bottom))                    \
  X(beginReradoAccess, void, ())                                                                   \
  X(endReradoAccess, void, ())                                                                     \
  X(beginPixel, void, ())                                                                          \
  X(getPixel, uint32_t, (int x, int y))                                                            \
  X(putPixel, void, (int x, int y))                                                                \
  X(endPixel, void, ())                                                                            \
  X(getScanLine, void, (GFX_DC * dc, int y, int x1, int x2, void* buffer, int bufferX, int op))    \
  X(putScanLine, void,                                                                             \
    (GFX_DC * dc, int y, int x1, int x2, const void* buffer, int bufferX, int op))                 \
  X(stretchScanLine2x, void*, (GFX_DC * dc, int y, int x, int count, const void* src))             \
  X(stretchScanLine, void*,                                                                        \
    (GFX_DC * dc, int y, int x, int count, const void* src, const uint32_t* repeats))              \
  X(setWriteMode, void, (uint32_t mode))                                                           \
  X(setPenStyle, void, (uint32_t style))                                                           \
  X(setLineStyle, void, (uint32_t stipple))                                                        \
  X(setLineStyleCount, void, (uint32_t count))                                                     \
  X(setPenBitmapPattern, void, (const uint8_t* pattern))                                           \
  X(setPenPixmapPattern, void, (const uint32_t* pixmap))                                           \
  X(ditherPutPixel, void, (int x, int y))                                                          \
  X(putSrcTransparentScanLine, void,                                                               \
    (GFX_DC * dc, int y, int x1, int x2, const void* src, uint32_t transparent))                   \
  X(putDstTransparentScanLine, void,                                                               \
    (GFX_DC * dc, int y, int x1, int x2, const void* src, uint32_t transparent))                   \
  X(putMonoImage, void, (GFX_DC * dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits)) \
  X(putCursor, void,                                                                               \
    (GFX_DC * dc, int x, int y, int bytesPerRow, int rows, const uint8_t* andMask,                 \
     const uint8_t* xorMask, uint32_t color))                                                      \
  X(getImage, void,                                                                                \
    (GFX_DC * dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, void* dst, \
     int dstPitch))                                                                                \
  X(putImage, void,                                                                                \
    (GFX_DC * dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,            \
     const void* src, int srcPitch))                                                               \
  X(saveRectSize, uint32_t, (GFX_DC * dc, int left, int top, int right, int bottom))               \
  X(saveRect, void, (GFX_DC * dc, int left, int top, int right, int bottom, void* buffer))         \
  X(restoreRect, void, (GFX_DC * dc, const void* buffer))                                          \
  X(stretchBitmap1x2, void,                                                                        \
    (GFX_DC * dc, GFX_DC * src, int left, int top, int right, int bottom, int dstX, int dstY,      \
     const uint32_t* palette, int identical))                                                      \
  X(stretchBitmap2x2, void,                                                                        \
    (GFX_DC * dc, GFX_DC * src, int left, int top, int right, int bottom, int dstX, int dstY,      \
     const uint32_t* palette, int identical))                                                      \
  X(stretchBitmap, void,                                                                           \
    (GFX_DC * dc, GFX_DC * src, int left, int top, int right, int bottom, int dstX, int dstY,      \
     GFX_fixed xScale, GFX_fixed yScale, const uint32_t* palette, int identical))

// Style-dependent slots (10): the active ones and each row of the style table.
#define GFX_STYLE_SLOTS(X)                                                                    \
  X(line, void, (GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2))                     \
  X(scanLine, void, (int y, int x1, int x2))                                                  \
  X(fillRect, void, (int x1, int y1, int x2, int y2))                                         \
  X(drawScanList, void, (int y, int count, const uint16_t* list))                             \
  X(drawEdgeSpans, void, ())                                                                  \
  X(drawRegion, void, (const GFX_region* region, int xOffset, int yOffset))                   \
  X(ellipse, void, (int left, int top, int width, int height, int clip))                      \
  X(fillEllipse, void, (int left, int top, int width, int height, int clip))                  \
  X(ellipseArc, void, (int left, int top, int width, int height, int start, int end, int clip)) \
  X(fillEllipseArc, void, (int left, int top, int width, int height, int start, int end, int clip))

// Copies between off-screen or linear video memory and a context (accelerated drivers).
#define GFX_OFFSCREEN_BLT_ARGS                                                                    \
  (GFX_DC * dst, GFX_DC * src, int left, int top, int right, int bottom, int dstX, int dstY, int op, \
   uint32_t transparent)
// The parentheses belong to the macro, because GFX_SLOT_FIELD pastes the list straight after the
// pointer's name. fillPolygon, fillConvexPolygon and ditherFillConvexPolygon share this list and
// so have one pointer type: a change here alters all three, and the compiler does not notice a
// routine stored in the wrong one of them.
#define GFX_POLYGON_ARGS \
  (int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset)
// Shared by triangle, ditherTriangle, cTriangle and rgbTriangle. The vertices are untyped
// pointers, so caller and routine must agree on the vertex layout for the slot in use; the
// compiler cannot check it.
#define GFX_TRIANGLE_ARGS (const void* v1, const void* v2, const void* v3, GFX_fixed xOffset, GFX_fixed yOffset)
// The triangle list with a fourth vertex pointer, shared by quad, ditherQuad, cQuad and rgbQuad.
// The extra pointer makes it a different type, so a triangle routine cannot be stored in a quad
// slot without a cast.
#define GFX_QUAD_ARGS \
  (const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xOffset, GFX_fixed yOffset)
// The parameter types match GFX_OFFSCREEN_BLT_ARGS one for one, with an int named unused standing
// where op is there. srcTransBlt and dstTransBlt therefore have the same pointer type as the six
// off-screen and linear copy slots; dropping the idle argument would break that match and every
// routine written to it.
#define GFX_TRANS_BLT_ARGS                                                                       \
  (GFX_DC * dst, GFX_DC * src, int left, int top, int right, int bottom, int dstX, int dstY,     \
   int unused, uint32_t transparent)

// Further slots (34).
#define GFX_FURTHER_SLOTS(X)                                                                       \
  X(stippleLine, void, (GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2))                   \
  X(getArcCoords, void, (int* coords))                                                             \
  X(drawStrBitmap, void, (int x, int y, const char* text))                                         \
  X(drawCharVector, const uint16_t*,                                                                \
    (int x, int y, const uint16_t* strokes, int xNum, int yNum, int xDen, int yDen))               \
  X(fillPolygon, void, GFX_POLYGON_ARGS)                                                           \
  X(fillConvexPolygon, void, GFX_POLYGON_ARGS)                                                     \
  X(ditherFillConvexPolygon, void, GFX_POLYGON_ARGS)                                               \
  X(translateImage, void,                                                                          \
    (GFX_DC * dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,            \
     const void* src, int srcPitch, int srcBits, const uint32_t* palette,                          \
     const GFX_pixelFormat* format))                                                               \
  X(bitBltDC, void,                                                                                \
    (GFX_DC * dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,            \
     int leftToRight, int topToBottom))                                                            \
  X(srcTransBlt, void, GFX_TRANS_BLT_ARGS)                                                         \
  X(dstTransBlt, void, GFX_TRANS_BLT_ARGS)                                                         \
  X(scanRightForColor, int, (int x, int y, uint32_t color))                                        \
  X(scanLeftForColor, int, (int x, int y, uint32_t color))                                         \
  X(scanRightWhileColor, int, (int x, int y, uint32_t color))                                      \
  X(scanLeftWhileColor, int, (int x, int y, uint32_t color))                                       \
  X(bitBltOffscreen, void, GFX_OFFSCREEN_BLT_ARGS)                                                 \
  X(transBltOffscreen1, void, GFX_OFFSCREEN_BLT_ARGS)                                              \
  X(transBltOffscreen2, void, GFX_OFFSCREEN_BLT_ARGS)                                              \
  X(bitBltLin, void, GFX_OFFSCREEN_BLT_ARGS)                                                       \
  X(transBltLin1, void, GFX_OFFSCREEN_BLT_ARGS)                                                    \
  X(transBltLin2, void, GFX_OFFSCREEN_BLT_ARGS)                                                    \
  X(cLine, void, (GFX_fixed x1, GFX_fixed y1, GFX_fixed c1, GFX_fixed x2, GFX_fixed y2, GFX_fixed c2)) \
  X(rgbLine, void,                                                                                 \
    (GFX_fixed x1, GFX_fixed y1, GFX_fixed r1, GFX_fixed g1, GFX_fixed b1, GFX_fixed x2,           \
     GFX_fixed y2, GFX_fixed r2, GFX_fixed g2, GFX_fixed b2))                                      \
  X(triangle, void, GFX_TRIANGLE_ARGS)                                                             \
  X(ditherTriangle, void, GFX_TRIANGLE_ARGS)                                                       \
  X(cTriangle, void, GFX_TRIANGLE_ARGS)                                                            \
  X(rgbTriangle, void, GFX_TRIANGLE_ARGS)                                                          \
  X(quad, void, GFX_QUAD_ARGS)                                                                     \
  X(ditherQuad, void, GFX_QUAD_ARGS)                                                               \
  X(cQuad, void, GFX_QUAD_ARGS)                                                                    \
  X(rgbQuad, void, GFX_QUAD_ARGS)                                                                  \
  X(cScanLines, void, ())                                                                          \
  X(rgbScanLines, void, ())                                                                        \
  X(zBegin, int, (GFX_DC * dc, int zBits))

// Has a zOffset after the two offsets of GFX_TRIANGLE_ARGS, so z-buffered and plain triangle
// routines are not interchangeable. It serves zTriangle, zDitherTriangle, czTriangle and
// rgbzTriangle, which each occur three times in the render vector: in z, z16 and z32.
#define GFX_ZTRIANGLE_ARGS \
  (const void* v1, const void* v2, const void* v3, GFX_fixed xOffset, GFX_fixed yOffset, GFX_fixed zOffset)
// The four-vertex form for zQuad, zDitherQuad, czQuad and rgbzQuad, again with untyped vertices
// whose layout the caller and the routine must agree on.
#define GFX_ZQUAD_ARGS                                                                      \
  (const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xOffset,       \
   GFX_fixed yOffset, GFX_fixed zOffset)

// z-buffered slots (17): the active ones and the 16-bit and 32-bit groups.
#define GFX_Z_SLOTS(X)                                                                              \
  X(zClear, void, (int left, int top, int right, int bottom, uint32_t z))                           \
  X(zLine, void, (GFX_fixed x1, GFX_fixed y1, GFX_fixed z1, GFX_fixed x2, GFX_fixed y2, GFX_fixed z2)) \
  X(zDitherLine, void,                                                                              \
    (GFX_fixed x1, GFX_fixed y1, GFX_fixed z1, GFX_fixed x2, GFX_fixed y2, GFX_fixed z2))           \
  X(czLine, void,                                                                                   \
    (GFX_fixed x1, GFX_fixed y1, GFX_fixed z1, GFX_fixed c1, GFX_fixed x2, GFX_fixed y2,            \
     GFX_fixed z2, GFX_fixed c2))                                                                   \
  X(rgbzLine, void,                                                                                 \
    (GFX_fixed x1, GFX_fixed y1, GFX_fixed z1, GFX_fixed r1, GFX_fixed g1, GFX_fixed b1,            \
     GFX_fixed x2, GFX_fixed y2, GFX_fixed z2, GFX_fixed r2, GFX_fixed g2, GFX_fixed b2))           \
  X(zTriangle, void, GFX_ZTRIANGLE_ARGS)                                                            \
  X(zDitherTriangle, void, GFX_ZTRIANGLE_ARGS)                                                      \
  X(czTriangle, void, GFX_ZTRIANGLE_ARGS)                                                           \
  X(rgbzTriangle, void, GFX_ZTRIANGLE_ARGS)                                                         \
  X(zQuad, void, GFX_ZQUAD_ARGS)                                                                    \
  X(zDitherQuad, void, GFX_ZQUAD_ARGS)                                                              \
  X(czQuad, void, GFX_ZQUAD_ARGS)                                                                   \
  X(rgbzQuad, void, GFX_ZQUAD_ARGS)                                                                 \
  X(zScanLines, void, ())                                                                           \
  X(zDitherScanLines, void, ())                                                                     \
  X(czScanLines, void, ())                                                                          \
  X(rgbzScanLines, void, ())

// Turns one list entry into a function pointer member: X(getPixel, uint32_t, (int x, int y))
// becomes uint32_t(*getPixel) (int x, int y). The argument list travels as one macro argument
// because its own parentheses shield the commas.
#define GFX_SLOT_FIELD(name, result, args) result(*name) args;
// Ignores the entry's contents and adds one, so a list expanded after a leading 0 reads 0 +1 +1
// and so on, and is a compile-time constant.
#define GFX_SLOT_COUNT(name, result, args) +1

struct GFX_deviceVecs {
  // Members appear in list order, so moving an entry in the list moves its offset in the struct
  // without changing any count; the assertions below do not catch a reordering.
  GFX_DEVICE_SLOTS(GFX_SLOT_FIELD)
};
struct GFX_styleVecs {
  // The setters GFX_setStyleVec0 to GFX_setStyleVec9 are numbered in this order, from line as 0 to
  // fillEllipseArc as 9, and take their parameter types from these members. Keep the numbering in
  // step when the list changes.
  GFX_STYLE_SLOTS(GFX_SLOT_FIELD)
};
struct GFX_furtherVecs {
  // zBegin is in this group and not among the z slots, so overwriting the active z group leaves it
  // in place.
  GFX_FURTHER_SLOTS(GFX_SLOT_FIELD)
};
struct GFX_zVecs {
  // One struct type serves z, z16 and z32, so a whole group can be copied by plain assignment.
  GFX_Z_SLOTS(GFX_SLOT_FIELD)
};

// Row order of the style table.
enum GFX_styleRow : int {
  // The values index GFX_renderVector::style. The first four rows and the four wide rows follow
  // the same order, so a wide row is its plain counterpart plus 4: GFX_rowPattern is 2 and
  // GFX_rowWidePattern is 6. Inserting a row in the middle breaks that spacing.
  GFX_rowSolid,
  GFX_rowSolidOp,
  GFX_rowPattern,
  GFX_rowPixmap,
  GFX_rowWideSolid,
  GFX_rowWideSolidOp,
  GFX_rowWidePattern,
  GFX_rowWidePixmap,
  // Row 8 stands outside the two groups of four and has no wide counterpart.
  GFX_rowDither,
  // Must stay last: it comes out as 9, the number of real rows, and sizes the style table.
  GFX_styleRowCount
};

// There are no default member initialisers, so a local variable of this type declared without
// braces holds indeterminate pointers, while one with static storage starts with nulls. In either
// case the slots must be filled before a call goes through them.
struct GFX_renderVector {
  GFX_deviceVecs dev;
  // Being a copy, this row does not follow later writes to style; GFX_selectStyleVecs has to run
  // again after a table row or the state it chooses by has changed. GFX_drvResetVectors is
  // declared to leave these ten slots alone, so they can still hold earlier routines after a
  // reset.
  GFX_styleVecs active;  // a copy of one style row; the core draws only through these
  // Counting slots from 0, dev takes 0 to 34 and active 35 to 44, so the table starts at 45. The
  // fillRect slot of GFX_rowWidePattern is 45 + 6 * 10 + 2 = 107.
  GFX_styleVecs style[GFX_styleRowCount];
  GFX_furtherVecs more;
  // Calls for z-buffered drawing that use this group see a change made in z16 or z32 only after
  // the group is copied here again.
  GFX_zVecs z;  // a copy of z16 or z32
  GFX_zVecs z16;
  GFX_zVecs z32;
};

// The leading 0 gives the chain of +1 terms a first operand and would keep the expression valid
// for an empty list.
inline constexpr int GFX_deviceSlotCount = 0 GFX_DEVICE_SLOTS(GFX_SLOT_COUNT);
inline constexpr int GFX_styleSlotCount = 0 GFX_STYLE_SLOTS(GFX_SLOT_COUNT);
inline constexpr int GFX_furtherSlotCount = 0 GFX_FURTHER_SLOTS(GFX_SLOT_COUNT);
inline constexpr int GFX_zSlotCount = 0 GFX_Z_SLOTS(GFX_SLOT_COUNT);
// Checking each group separately catches a slot moved from one list to another, which could leave
// a sum of the groups unchanged.
static_assert(GFX_deviceSlotCount == 35 && GFX_styleSlotCount == 10 && GFX_furtherSlotCount == 34 &&
              GFX_zSlotCount == 17);
// The factor 10 stands for the nine table rows plus the active one, and 3 for z, z16 and z32: 35 +
// 100 + 34 + 51 = 220. It is a literal not derived from GFX_styleRowCount, so a new row must be
// counted here by hand.
inline constexpr int GFX_renderSlotCount = GFX_deviceSlotCount + GFX_styleSlotCount * 10 +
                                           GFX_furtherSlotCount + GFX_zSlotCount * 3;
static_assert(GFX_renderSlotCount == 220);
// Proves that the struct is slots and nothing else, with no padding or extra field. It also
// catches what the sum cannot: a tenth table row makes the struct ten pointers larger while
// GFX_renderSlotCount stays at 220.
static_assert(sizeof(GFX_renderVector) == GFX_renderSlotCount * sizeof(void (*)()));

// The do-nothing routine of a slot type: returns at once (with 0 / null where a result is due).
template <class F>
struct GFX_noOpOf;
// Splits a slot's pointer type into its result and arguments. The general template is only
// declared, so using it with something other than such a function pointer fails to compile.
template <class R, class... A>
struct GFX_noOpOf<R (*)(A...)> {
  static R fn(A...) {
    // R{} yields 0 for the integer results and null for the pointer ones, so an unfilled getWinDC
    // returns null and an unfilled zBegin returns 0. For void slots the statement is discarded and
    // the body is empty.
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// The library's do-nothing routine and its "return 0" routine.
void GFX_drvNoOp();
// This and GFX_drvNoOp are functions distinct from GFX_noOpOf<F>::fn, so GFX_isNoOp returns false
// for a slot holding either of them.
int GFX_drvReturnZero();

// True when the slot holds the do-nothing routine of its type.
template <class F>
bool GFX_isNoOp(F slot) {
  // F is deduced from the slot, so the comparison is with the routine of that exact signature;
  // line and stippleLine share one. A null slot gives false, so false does not mean that the slot
  // can be called.
  return slot == &GFX_noOpOf<F>::fn;
}
