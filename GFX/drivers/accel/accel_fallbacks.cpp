/*
 * Works out at compile time which render-vector slots need a software fallback, and generates two
 * routines for each of them from the slot's byte offset and function type. VisitAll walks the
 * vector group by group and hands each slot to a visitor: Installer writes one of the two
 * routines, Recogniser compares the slot with both. The routines read GFX_savedVector when they
 * are called, so it must hold the software routines by then.
 */
#include "GFX/drivers/accel/accel_fallbacks.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "GFX/drivers/accel/accel_ops.h"
#include "GFX/render_defaults.h"

namespace {

// Slots are counted in function pointers, which turns a byte offset into an index: with 4-byte
// pointers, offset 12 is slot 3.
constexpr size_t kSlotSize = sizeof(void (*)());

constexpr int DeviceSlot(size_t offset) { return int((offsetof(GFX_renderVector, dev) + offset) / kSlotSize); }
constexpr int FurtherSlot(size_t offset) { return int((offsetof(GFX_renderVector, more) + offset) / kSlotSize); }
// Style rows lie one after another, so each row advances the index by GFX_styleSlotCount; row 2
// starts two full rows past the start of the table.
constexpr int StyleSlot(int row, int column) {
  return int(offsetof(GFX_renderVector, style) / kSlotSize) + row * GFX_styleSlotCount + column;
}
constexpr int ZSlot(size_t group, size_t offset) { return int((group + offset) / kSlotSize); }

// The slots whose routines touch video memory: pixels, images, saved areas and stretches; the
// whole style table; the further drawing slots; and every drawing slot of both z groups.
constexpr std::array<bool, GFX_renderSlotCount> FallbackTable() {
  std::array<bool, GFX_renderSlotCount> t{};
  for (size_t offset : {offsetof(GFX_deviceVecs, getPixel), offsetof(GFX_deviceVecs, putPixel),
                        offsetof(GFX_deviceVecs, putMonoImage), offsetof(GFX_deviceVecs, putCursor),
                        offsetof(GFX_deviceVecs, getImage), offsetof(GFX_deviceVecs, putImage),
                        offsetof(GFX_deviceVecs, saveRect), offsetof(GFX_deviceVecs, restoreRect),
                        offsetof(GFX_deviceVecs, stretchBitmap1x2), offsetof(GFX_deviceVecs, stretchBitmap2x2),
                        offsetof(GFX_deviceVecs, stretchBitmap)})
    t[size_t(DeviceSlot(offset))] = true;
  for (int row = 0; row < GFX_styleRowCount; ++row)
    for (int column = 0; column < GFX_styleSlotCount; ++column) t[size_t(StyleSlot(row, column))] = true;
  for (size_t offset :
       {offsetof(GFX_furtherVecs, stippleLine), offsetof(GFX_furtherVecs, drawStrBitmap),
        offsetof(GFX_furtherVecs, drawCharVector), offsetof(GFX_furtherVecs, fillPolygon),
        offsetof(GFX_furtherVecs, fillConvexPolygon), offsetof(GFX_furtherVecs, ditherFillConvexPolygon),
        offsetof(GFX_furtherVecs, translateImage), offsetof(GFX_furtherVecs, bitBltDC),
        offsetof(GFX_furtherVecs, srcTransBlt), offsetof(GFX_furtherVecs, dstTransBlt),
        offsetof(GFX_furtherVecs, scanRightForColor), offsetof(GFX_furtherVecs, scanLeftForColor),
        offsetof(GFX_furtherVecs, scanRightWhileColor), offsetof(GFX_furtherVecs, scanLeftWhileColor),
        offsetof(GFX_furtherVecs, cLine), offsetof(GFX_furtherVecs, rgbLine), offsetof(GFX_furtherVecs, triangle),
        offsetof(GFX_furtherVecs, ditherTriangle), offsetof(GFX_furtherVecs, cTriangle),
        offsetof(GFX_furtherVecs, rgbTriangle), offsetof(GFX_furtherVecs, quad), offsetof(GFX_furtherVecs, ditherQuad),
        offsetof(GFX_furtherVecs, cQuad), offsetof(GFX_furtherVecs, rgbQuad), offsetof(GFX_furtherVecs, cScanLines),
        offsetof(GFX_furtherVecs, rgbScanLines)})
    t[size_t(FurtherSlot(offset))] = true;
  // Every z slot but the clear, in each group.
  for (size_t group : {offsetof(GFX_renderVector, z16), offsetof(GFX_renderVector, z32)})
    for (size_t offset = offsetof(GFX_zVecs, zLine); offset < sizeof(GFX_zVecs); offset += kSlotSize)
      t[size_t(ZSlot(group, offset))] = true;
  return t;
}
constexpr std::array<bool, GFX_renderSlotCount> kFallback = FallbackTable();

constexpr int CountFallbacks() {
  int n = 0;
  for (bool f : kFallback) n += f ? 1 : 0;
  return n;
}
// Stops the build when a change to the lists or to the vector's layout alters the total. The lists
// name 11 device and 26 further slots, which leaves 122 for the style table and the two z groups.
static_assert(CountFallbacks() == 159);

// The pair of fallbacks of the slot at byte offset Offset of the render vector.
template <size_t Offset, class F>
struct Fallback;
template <size_t Offset, class R, class... A>
struct Fallback<Offset, R (*)(A...)> {
  using F = R (*)(A...);
  // Copies the pointer out by its byte offset on every call, so a later change to GFX_savedVector
  // takes effect without installing again. If that slot held the fallback itself, the call would
  // recurse without end.
  static F Saved() {
    F f;
    std::memcpy(&f, reinterpret_cast<const char*>(&GFX_savedVector) + Offset, sizeof f);
    return f;
  }
  static R Idle(A... args) {
    ACCEL_waitIdle();
    return Saved()(args...);
  }
  static R Access(A... args) {
    ACCEL_enableAccess();
    if constexpr (std::is_void_v<R>) {
      Saved()(args...);
      ACCEL_disableAccess();
    } else {
      // The result waits in a local so that access is closed after the routine has finished but
      // before the caller goes on.
      const R result = Saved()(args...);
      ACCEL_disableAccess();
      return result;
    }
  }
};

// Visits every slot with its byte offset, its type and whether it has a fallback.
struct Installer {
  ACCEL_fallbackKind kind;
  template <size_t Offset, class F>
  void Slot(F& slot) const {
    static_assert(Offset % sizeof(F) == 0);
    // kFallback is tested at compile time, so no routine is generated for the other slots and
    // their pointers stay untouched.
    if constexpr (kFallback[Offset / sizeof(F)])
      slot = kind == ACCEL_accessKind ? &Fallback<Offset, F>::Access : &Fallback<Offset, F>::Idle;
  }
};
struct Recogniser {
  const GFX_renderVector* r;
  int index;
  bool* found;
  template <size_t Offset, class F>
  void Slot(const F& slot) const {
    // Both kinds count as a match. An index that is out of range or has no fallback matches
    // nothing and leaves found as the caller set it.
    if constexpr (kFallback[Offset / sizeof(F)])
      if (int(Offset / sizeof(F)) == index)
        *found = slot == &Fallback<Offset, F>::Access || slot == &Fallback<Offset, F>::Idle;
  }
};

// Expects Base, Vecs, v and visitor in the enclosing function. The result and args of the slot
// lists go unused, because the slot's type is deduced from the field.
#define ACCEL_VISIT_FIELD(name, result, args) visitor.template Slot<Base + offsetof(Vecs, name)>(v.name);
template <size_t Base, class V, class Visitor>
void VisitDevice(V& v, const Visitor& visitor) {
  using Vecs = GFX_deviceVecs;
  GFX_DEVICE_SLOTS(ACCEL_VISIT_FIELD)
}
template <size_t Base, class V, class Visitor>
void VisitStyle(V& v, const Visitor& visitor) {
  using Vecs = GFX_styleVecs;
  GFX_STYLE_SLOTS(ACCEL_VISIT_FIELD)
}
template <size_t Base, class V, class Visitor>
void VisitFurther(V& v, const Visitor& visitor) {
  using Vecs = GFX_furtherVecs;
  GFX_FURTHER_SLOTS(ACCEL_VISIT_FIELD)
}
template <size_t Base, class V, class Visitor>
void VisitZ(V& v, const Visitor& visitor) {
  using Vecs = GFX_zVecs;
  GFX_Z_SLOTS(ACCEL_VISIT_FIELD)
}
#undef ACCEL_VISIT_FIELD

// The offset is a template argument, so the row number must be a constant; the index sequence
// expands to one VisitStyle call per row, which a run-time loop could not do.
template <class R, class Visitor, size_t... Rows>
void VisitStyleRows(R& r, const Visitor& visitor, std::index_sequence<Rows...>) {
  (VisitStyle<offsetof(GFX_renderVector, style) + Rows * sizeof(GFX_styleVecs)>(r.style[Rows], visitor), ...);
}

// The separate groups r.active and r.z are not visited, so installing fallbacks leaves them as
// they are.
template <class R, class Visitor>
void VisitAll(R& r, const Visitor& visitor) {
  VisitDevice<offsetof(GFX_renderVector, dev)>(r.dev, visitor);
  VisitStyleRows(r, visitor, std::make_index_sequence<GFX_styleRowCount>());
  VisitFurther<offsetof(GFX_renderVector, more)>(r.more, visitor);
  VisitZ<offsetof(GFX_renderVector, z16)>(r.z16, visitor);
  VisitZ<offsetof(GFX_renderVector, z32)>(r.z32, visitor);
}

using GetPixelProc = decltype(GFX_deviceVecs::getPixel);
constexpr size_t kGetPixelOffset = offsetof(GFX_renderVector, dev) + offsetof(GFX_deviceVecs, getPixel);

}  // namespace

uint32_t (*const ACCEL_idleGetPixel)(int, int) = &Fallback<kGetPixelOffset, GetPixelProc>::Idle;
uint32_t (*const ACCEL_accessGetPixel)(int, int) = &Fallback<kGetPixelOffset, GetPixelProc>::Access;

// Both bounds are checked before the table is read, so -1 or GFX_renderSlotCount gives false.
bool ACCEL_hasFallback(int slotIndex) {
  return slotIndex >= 0 && slotIndex < GFX_renderSlotCount && kFallback[size_t(slotIndex)];
}

int ACCEL_fallbackSlotCount() { return CountFallbacks(); }

void ACCEL_installFallbacks(GFX_renderVector& r, ACCEL_fallbackKind kind) { VisitAll(r, Installer{kind}); }

bool ACCEL_isFallback(const GFX_renderVector& r, int slotIndex) {
  bool found = false;
  VisitAll(r, Recogniser{&r, slotIndex, &found});
  return found;
}
