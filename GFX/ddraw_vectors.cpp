// The lock-bracketed render vector of ReradoDraw DCs: the packed-pixel routines draw into the
// page surface only while it is locked. Brackets nest through GFX_reradoAccessNest; only the
// outermost opening locks and only the outermost closing unlocks.
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "GFX/ddraw.h"
#include "GFX/opengl.h"
#include "GFX/pages.h"
#include "GFX/result.h"

namespace {

// The wrapped places of the render vector: every drawing entry that touches the surface, apart
// from those that bracket themselves, set state, or are active copies of a wrapped style row.
constexpr std::array<bool, GFX_renderSlotCount> WrappedTable() {
  std::array<bool, GFX_renderSlotCount> t{};
  const int ranges[][2] = {{9, 10},    {25, 28},    {30, 34},    {45, 134},   {135, 135}, {137, 149},
                           {156, 167}, {187, 202}, {204, 219}};
  for (const auto& r : ranges)
    for (int i = r[0]; i <= r[1]; ++i) t[size_t(i)] = true;
  return t;
}
constexpr std::array<bool, GFX_renderSlotCount> kWrapped = WrappedTable();
constexpr int WrappedCount() {
  int n = 0;
  for (bool w : kWrapped) n += w ? 1 : 0;
  return n;
}
static_assert(WrappedCount() == 159);

// Set while the outermost bracket could not lock the page: the drawing inside it is skipped.
bool g_accessFailed = false;
DDSURFACEDESC g_lockDesc;  // the surface description of the outermost lock

// A bounded number of attempts for a surface that stays lost or busy.
constexpr int kAttempts = 4;

template <class Call>
HRESULT Retrying(IReradoDrawSurface* surface, Call call) {
  HRESULT r = DDERR_GENERIC;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    r = call();
    if (r == DD_OK) return r;
    if (r == DDERR_SURFACELOST)
      GFX_ddRestoreLost(surface);
    else if (r != DDERR_SURFACEBUSY)
      break;
  }
  return r;
}

HRESULT LockRetrying(IReradoDrawSurface* s, DDSURFACEDESC* desc) {
  if (!s) return DDERR_INVALIDPARAMS;
  return Retrying(s, [&] { return s->Lock(nullptr, desc, DDLOCK_WAIT, nullptr); });
}
HRESULT UnlockRetrying(IReradoDrawSurface* s) {
  if (!s) return DDERR_INVALIDPARAMS;
  return Retrying(s, [&] { return s->Unlock(nullptr); });
}
HRESULT FlipRetrying(IReradoDrawSurface* target) {
  IReradoDrawSurface* primary = GFX_dd.primary;
  if (!primary) return DDERR_INVALIDPARAMS;
  return Retrying(primary, [&] { return primary->Flip(target, DDFLIP_WAIT); });
}

// The access routines of the kind whose vector was saved last (ReradoDraw or full-screen
// OpenGL): one saved vector serves the process, so one kind brackets at a time.
void (*g_beginAccess)() = DDRAW_beginAccess;
void (*g_endAccess)() = DDRAW_endAccess;

// The lock-bracketed wrapper of the entry at byte offset Offset of the render vector.
template <size_t Offset, class F>
struct Bracketed;
template <size_t Offset, class R, class... A>
struct Bracketed<Offset, R (*)(A...)> {
  using F = R (*)(A...);
  static F Saved() {
    F f;
    std::memcpy(&f, reinterpret_cast<const char*>(&GFX_savedVector) + Offset, sizeof f);
    return f;
  }
  static R fn(A... args) {
    if (++GFX_reradoAccessNest == 0) g_beginAccess();
    if constexpr (std::is_void_v<R>) {
      if (!g_accessFailed) Saved()(args...);
      if (--GFX_reradoAccessNest == -1) g_endAccess();
    } else {
      R result{};
      if (!g_accessFailed) result = Saved()(args...);
      if (--GFX_reradoAccessNest == -1) g_endAccess();
      return result;
    }
  }
};

template <size_t Offset, class F>
void WrapSlot(F& slot) {
  static_assert(Offset % sizeof(F) == 0);
  if constexpr (kWrapped[Offset / sizeof(F)]) slot = &Bracketed<Offset, F>::fn;
}

#define DDRAW_WRAP_FIELD(name, result, args) WrapSlot<Base + offsetof(Vecs, name)>(v.name);
template <size_t Base>
void WrapDevice(GFX_deviceVecs& v) {
  using Vecs = GFX_deviceVecs;
  GFX_DEVICE_SLOTS(DDRAW_WRAP_FIELD)
}
template <size_t Base>
void WrapStyle(GFX_styleVecs& v) {
  using Vecs = GFX_styleVecs;
  GFX_STYLE_SLOTS(DDRAW_WRAP_FIELD)
}
template <size_t Base>
void WrapFurther(GFX_furtherVecs& v) {
  using Vecs = GFX_furtherVecs;
  GFX_FURTHER_SLOTS(DDRAW_WRAP_FIELD)
}
template <size_t Base>
void WrapZ(GFX_zVecs& v) {
  using Vecs = GFX_zVecs;
  GFX_Z_SLOTS(DDRAW_WRAP_FIELD)
}
#undef DDRAW_WRAP_FIELD

template <size_t... Rows>
void WrapStyleRows(GFX_renderVector& r, std::index_sequence<Rows...>) {
  (WrapStyle<offsetof(GFX_renderVector, style) + Rows * sizeof(GFX_styleVecs)>(r.style[Rows]), ...);
}

void WrapAll(GFX_renderVector& r) {
  WrapDevice<offsetof(GFX_renderVector, dev)>(r.dev);
  WrapStyleRows(r, std::make_index_sequence<GFX_styleRowCount>());
  WrapFurther<offsetof(GFX_renderVector, more)>(r.more);
  WrapZ<offsetof(GFX_renderVector, z16)>(r.z16);
  WrapZ<offsetof(GFX_renderVector, z32)>(r.z32);
}

// The bracket entries.
void BeginBracket() {
  if (++GFX_reradoAccessNest == 0) DDRAW_beginAccess();
}
void EndBracket() {
  if (--GFX_reradoAccessNest == -1) DDRAW_endAccess();
}

GFX_displayState* StateOf(GFX_DC* dc) { return dc ? static_cast<GFX_displayState*>(dc->v) : nullptr; }

}  // namespace

int DDRAW_isWrappedEntry(int index) {
  return index >= 0 && index < GFX_renderSlotCount && kWrapped[size_t(index)] ? 1 : 0;
}

void DDRAW_beginAccess() {
  g_accessFailed = LockRetrying(GFX_dd.currentPage, &g_lockDesc) != DD_OK;
  if (g_accessFailed) GFX_resultCode = grError;
}

void DDRAW_endAccess() {
  // A bracket whose lock failed holds nothing to unlock.
  if (g_accessFailed) {
    g_accessFailed = false;
    return;
  }
  if (UnlockRetrying(GFX_dd.currentPage) != DD_OK) GFX_resultCode = grError;
}

void DDRAW_setActivePage(GFX_DC* dc, int page) {
  GFX_displayState* v = StateOf(dc);
  if (!v || page < 0 || page > int(dc->maxPage)) return;
  IReradoDrawSurface* surface;
  if (dc->maxPage == 1)
    surface = page == int(v->visualPage) ? GFX_dd.primary : GFX_dd.buffers[1];
  else
    surface = GFX_dd.pageSurfaces[page];
  GFX_dd.currentPage = surface;
  DDSURFACEDESC desc;
  if (LockRetrying(surface, &desc) != DD_OK) {
    GFX_resultCode = grError;
    return;
  }
  dc->surface = static_cast<uint8_t*>(desc.lpSurface);
  dc->bytesPerLine = desc.lPitch;
  UnlockRetrying(surface);
  dc->frameBuffer = dc->surface;
  v->activePage = uint32_t(page);
  if (dc->winDC) Escape(dc->winDC, 42, int(sizeof(void*)), &dc->surface, nullptr);
}

void DDRAW_setVisualPage(GFX_DC* dc, int page, int) {
  GFX_displayState* v = StateOf(dc);
  if (!v || page < 0 || page > int(dc->maxPage) || page == int(v->visualPage)) return;
  if (dc->maxPage == 1) {
    if (FlipRetrying(nullptr) != DD_OK) {
      GFX_resultCode = grError;
      return;
    }
  } else {
    if (FlipRetrying(GFX_dd.pageSurfaces[page]) != DD_OK) {
      GFX_resultCode = grError;
      return;
    }
    // The flip moved memory among the chain's surfaces: find each page's memory again.
    IReradoDrawSurface* chain[GFX_ddMaxBuffers];
    std::memcpy(chain, GFX_dd.pageSurfaces, sizeof chain);
    for (int i = 0; i <= int(dc->maxPage); ++i) {
      DDSURFACEDESC desc;
      if (LockRetrying(chain[i], &desc) != DD_OK) continue;
      UnlockRetrying(chain[i]);
      for (int p = 0; p <= int(dc->maxPage); ++p)
        if (GFX_dd.addresses[p] == desc.lpSurface) GFX_dd.pageSurfaces[p] = chain[i];
    }
  }
  v->visualPage = uint32_t(page);
  GFX_setActivePage(dc, int(v->activePage));
}

void DDRAW_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait) {
  const uint32_t* colors = palette ? palette : (dc ? dc->palette : nullptr);
  if (!colors) return;
  if (start < 0) start = 0;
  if (start > 256) start = 256;
  if (count > 256 - start) count = 256 - start;
  if (count < 0) count = 0;
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i].peRed = uint8_t(colors[i] >> 16);
    entries[i].peGreen = uint8_t(colors[i] >> 8);
    entries[i].peBlue = uint8_t(colors[i]);
    entries[i].peFlags = PC_RESERVED;
  }
  if (wait && GFX_ddObject) GFX_ddObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  if (GFX_dd.palette && count > 0) GFX_dd.palette->SetEntries(0, DWORD(start), DWORD(count), entries + start);
  if (dc && dc->winDC) Escape(dc->winDC, 43, 1024, colors, nullptr);
}

int DDRAW_makeOffscreenDC(GFX_DC* dc) {
  if (!(dc->flags & GFX_flagHardwareBlt)) {
    GFX_resultCode = grNoHardwareBlt;
    return 0;
  }
  if (GFX_dd.offscreen || !GFX_ddObject || dc->bytesPerLine <= 0) {
    GFX_resultCode = grNoOffscreenMem;
    return 0;
  }
  // What video memory the pages leave, shrunk a line at a time until a surface fits.
  const int width = dc->maxX + 1;
  int64_t height = int64_t(GFX_ddVideoMemory / uint32_t(dc->bytesPerLine)) -
                   int64_t(dc->maxY + 1) * int64_t(dc->maxPage + 1);
  if (height > 4096) height = 4096;  // the tallest surface the display makes
  IReradoDrawSurface* surface = nullptr;
  for (; height >= 1; --height) {
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    const HRESULT r = GFX_ddObject->CreateSurface(&desc, &surface, nullptr);
    if (r == DD_OK) break;
    surface = nullptr;
    if (r != DDERR_OUTOFVIDEOMEMORY) break;
  }
  if (!surface) {
    GFX_resultCode = grNoOffscreenMem;
    return 0;
  }
  DDSURFACEDESC locked;
  if (LockRetrying(surface, &locked) != DD_OK) {
    surface->Release();
    GFX_resultCode = grNoOffscreenMem;
    return 0;
  }
  UnlockRetrying(surface);
  GFX_dd.offscreen = surface;
  dc->kind = GFX_dcOffscreen;
  dc->maxX = int32_t(locked.dwWidth) - 1;
  dc->maxY = int32_t(locked.dwHeight) - 1;
  dc->surface = static_cast<uint8_t*>(locked.lpSurface);
  dc->frameBuffer = dc->surface;
  dc->bytesPerLine = locked.lPitch;
  dc->maxPage = 0;
  dc->bounds = {0, 0, int32_t(locked.dwWidth), int32_t(locked.dwHeight)};
  if (dc->flags & GFX_flagHardwareFill) {
    for (int row : {GFX_rowSolid, GFX_rowWideSolid}) dc->r.style[row].fillRect = DDRAW_offscreenFillRect;
    for (int row : {GFX_rowSolidOp, GFX_rowWideSolidOp}) dc->r.style[row].fillRect = DDRAW_offscreenFillRectOp;
  }
  if (dc->flags & GFX_flagHardwareBlt) dc->r.more.bitBltDC = DDRAW_offscreenBitBltDC;
  return 1;
}

void DDRAW_setupVectors(GFX_DC* dc) {
  GFX_displayState* v = StateOf(dc);
  if (v) {
    v->setActivePage = DDRAW_setActivePage;
    v->setVisualPage = DDRAW_setVisualPage;
  }
  GFX_savedVector = dc->r;
  g_beginAccess = DDRAW_beginAccess;
  g_endAccess = DDRAW_endAccess;
  dc->r.dev.realizePalette = DDRAW_realizePalette;
  dc->r.dev.beginReradoAccess = BeginBracket;
  dc->r.dev.beginPixel = BeginBracket;
  dc->r.dev.endReradoAccess = EndBracket;
  dc->r.dev.endPixel = EndBracket;
  WrapAll(dc->r);
  if (GFX_ddCaps.dwCaps & DDCAPS_BLTCOLORFILL) {
    dc->flags |= GFX_flagHardwareFill;
    for (int row : {GFX_rowSolid, GFX_rowWideSolid}) dc->r.style[row].fillRect = DDRAW_fillRect;
    for (int row : {GFX_rowSolidOp, GFX_rowWideSolidOp}) dc->r.style[row].fillRect = DDRAW_fillRectOp;
  }
  if (v) v->makeOffscreenDC = DDRAW_makeOffscreenDC;
  if (GFX_ddCaps.dwCaps & DDCAPS_BLT) {
    dc->flags |= GFX_flagHardwareBlt;
    dc->r.more.bitBltDC = DDRAW_bitBltDC;
    dc->r.more.bitBltOffscreen = DDRAW_bitBltOffscreen;
  }
  if (GFX_ddCaps.dwCKeyCaps & DDCKEYCAPS_SRCBLT) {
    dc->flags |= GFX_flagHardwareSrcKey;
    dc->r.more.transBltOffscreen1 = DDRAW_srcKeyBltOffscreen;
  }
  if (GFX_ddCaps.dwCKeyCaps & DDCKEYCAPS_DESTBLT) {
    dc->flags |= GFX_flagHardwareDstKey;
    dc->r.more.transBltOffscreen2 = DDRAW_dstKeyBltOffscreen;
  }
  if (v) {
    v->setActivePage(dc, 0);
    v->setVisualPage(dc, 0, 0);
  }
}

// ---- full-screen OpenGL ----

namespace {

// The frame buffer the current draw buffer names: 0 the front, 1 the back.
void* OpenFrameBuffer() { return GFX_ogl.fglBeginReradoAccess(GFX_currentDC.glDrawBuffer == GL_FRONT ? 0 : 1); }

// The display DC whose vector holds the brackets below (there is one wrapped DC at a time).
GFX_DC* g_fsoglDC = nullptr;

// The driver-specific pair: like the wrappers, for the current DC.
void FSOGLBeginBracket() {
  if (++GFX_reradoAccessNest == 0) FSOGL_beginAccess();
}
void FSOGLEndBracket() {
  if (--GFX_reradoAccessNest == -1) FSOGL_endAccess();
}
// Begin direct access, which the core opens around operations on a given DC, current or not:
// the frame buffer's address goes into that DC's record, and into the current copy only when
// it is that DC (another current DC keeps its own surface).
void FSOGLBeginDirectAccess() {
  if (++GFX_reradoAccessNest != 0) return;
  uint8_t* address = static_cast<uint8_t*>(OpenFrameBuffer());
  g_accessFailed = address == nullptr;
  if (!g_fsoglDC) return;
  g_fsoglDC->surface = address;
  if (GFX_isCurrentDC(g_fsoglDC)) GFX_currentDC.surface = address;
}
void NoActivePage(GFX_DC*, int) {}
void NoVisualPage(GFX_DC*, int, int) {}

}  // namespace

void FSOGL_beginAccess() {
  GFX_currentDC.surface = static_cast<uint8_t*>(OpenFrameBuffer());
  g_accessFailed = GFX_currentDC.surface == nullptr;
}

void FSOGL_endAccess() {
  g_accessFailed = false;
  GFX_ogl.fglEndReradoAccess();
}

void FSOGL_realizePalette(GFX_DC*, const uint32_t* palette, int start, int count, int wait) {
  GFX_ogl.fglRealizePalette(palette, count, start, wait);
}

void FSOGL_restoreMode(GFX_DC* dc) {
  g_fsoglDC = nullptr;
  if (GFX_ogl.fglRestoreMode) GFX_ogl.fglRestoreMode();
  DDRAW_releaseSurfaces(dc);
  GFX_oglUnload();
}

void FSOGL_setupVectors(GFX_DC* dc) {
  GFX_displayState* v = StateOf(dc);
  if (v) {
    v->setActivePage = NoActivePage;
    v->setVisualPage = NoVisualPage;
  }
  GFX_savedVector = dc->r;
  g_fsoglDC = dc;
  g_beginAccess = FSOGL_beginAccess;
  g_endAccess = FSOGL_endAccess;
  dc->r.dev.realizePalette = FSOGL_realizePalette;
  dc->r.dev.beginReradoAccess = FSOGLBeginBracket;
  dc->r.dev.beginPixel = FSOGLBeginDirectAccess;
  dc->r.dev.endReradoAccess = FSOGLEndBracket;
  dc->r.dev.endPixel = FSOGLEndBracket;
  WrapAll(dc->r);
  if (v) {
    v->setActivePage(dc, 0);
    v->setVisualPage(dc, 0, 0);
  }
}
