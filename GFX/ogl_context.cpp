/*
 * Lets OpenGL draw into a DC through one of three back ends: Mesa, an SGI library, or Windows'
 * wgl. The usual order is to set a visual, create a context, make it current, draw, swap and
 * delete. Where OpenGL cannot draw on a display DC directly, a memory DC stored in glBackDC takes
 * the drawing, and a swap copies it across. The DC's record holds the visual, context and page
 * numbers, while a shared context count decides when the library is unloaded.
 */
#include "GFX/ogl_context.h"

#include <cstring>

#include "GFX/blit.h"
#include "GFX/dc.h"
#include "GFX/init.h"
#include "GFX/ogl_entries.h"
#include "GFX/opengl.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"

namespace {

// Raised at the start of GFX_oglCreateContext and lowered by deletion; reaching zero unloads the
// library.
int g_contextCount = 0;
// Shared by every DC: FillSGIDesc overwrites it, so it must be refilled for the DC in hand before
// it is passed to the library.
GFX_oglSurfaceDesc g_sgiDesc;

// When neither this nor IsSGI holds, the callers take the wgl path.
bool IsMesa() { return GFX_oglEffectiveType() == GFX_oglMesa; }
bool IsSGI() { return GFX_oglEffectiveType() == GFX_oglSGI; }

void ClearVisual(int32_t* visual) { std::memset(visual, 0, 6 * sizeof(int32_t)); }

// Clearing the pointer makes a second call do nothing and lets MakeBackBuffer create a fresh one
// later.
void DestroyBackBuffer(GFX_DC* dc) {
  GFX_DC* r = GFX_recordOf(dc);
  if (!r->glBackDC) return;
  GFX_destroyDC(r->glBackDC);
  r->glBackDC = nullptr;
}

// A memory DC of the DC's size, depth and pixel format for OpenGL to draw into.
bool MakeBackBuffer(GFX_DC* dc) {
  GFX_DC* r = GFX_recordOf(dc);
  if (r->glBackDC) return true;
  // The current DC is put aside while the memory DC is created and restored afterwards, also when
  // creation fails.
  GFX_DC* previous = GFX_makeCurrentDC(nullptr);
  GFX_DC* back = GFX_createMemoryDC(r->maxX + 1, r->maxY + 1, int(r->bitsPerPixel), &r->pixelFormat);
  GFX_makeCurrentDC(previous);
  // The record is looked up again because r was fetched before the current DC changed. A failed
  // creation stores null, so a later call tries again.
  GFX_recordOf(dc)->glBackDC = back;
  return back != nullptr;
}

HDC WindowsDCOf(GFX_DC* dc) { return dc->r.dev.getWinDC(dc); }

// The device context OpenGL draws on: a display DC's back buffer's, else the DC's own.
HDC OpenGLDeviceContext(GFX_DC* dc) {
  if (!GFX_isDisplayDC(dc)) return WindowsDCOf(dc);
  if (!MakeBackBuffer(dc)) return nullptr;
  GFX_DC* back = GFX_recordOf(dc)->glBackDC;
  return WindowsDCOf(back);
}

// The descriptor for a DC with a back buffer draws to a bitmap, single-buffered.
void AdjustForBackBuffer(GFX_DC* dc, PIXELFORMATDESCRIPTOR* pfd) {
  // Callers run OpenGLDeviceContext first, since that is what creates the back buffer tested here.
  if (!GFX_recordOf(dc)->glBackDC) return;
  pfd->dwFlags &= ~(PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW);
  pfd->dwFlags |= PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT;
}

// ChoosePixelFormat with one retry as a generic format; 0 when neither fits.
int ChooseFormat(HDC hdc, PIXELFORMATDESCRIPTOR* pfd) {
  int format = GFX_ogl.ChoosePixelFormat(hdc, pfd);
  if (!format) {
    // The added flag stays in the caller's descriptor, so GFX_oglSetVisual passes SetPixelFormat
    // the same request that was matched.
    pfd->dwFlags |= PFD_GENERIC_FORMAT;
    format = GFX_ogl.ChoosePixelFormat(hdc, pfd);
  }
  return format;
}

// The first three words become 0 or 1, while depth, stencil and accumulation keep their bit
// counts.
void VisualFromDescriptor(const PIXELFORMATDESCRIPTOR& pfd, int32_t* visual) {
  visual[GFX_visualRGB] = pfd.iPixelType == PFD_TYPE_RGBA;
  visual[GFX_visualAlpha] = pfd.cAlphaBits != 0;
  visual[GFX_visualDouble] = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
  visual[GFX_visualDepth] = pfd.cDepthBits;
  visual[GFX_visualStencil] = pfd.cStencilBits;
  visual[GFX_visualAccum] = pfd.cAccumBits;
}

// The rectangle fill an SGI library calls back.
void SGIFillRect(int x, int y, int width, int height, uint32_t color) {
  // Draws on whichever DC is current, not on one named by the caller. The far edges are passed as
  // sums: x 10 and width 5 give a right edge of 15.
  GFX_currentDC.r.dev.setColor(color);
  GFX_currentDC.r.active.fillRect(x, y, x + width, y + height);
}

// Fills the SGI surface description from the DC (or its back buffer); false without one.
bool FillSGIDesc(GFX_DC* dc) {
  GFX_DC* r = GFX_recordOf(dc);
  // The DC's own pages can serve when there is more than one of them or when the stored visual is
  // single-buffered; then no back buffer is made.
  const bool directPages = (r->flags & 3) == 2 && (r->maxPage > 0 || !r->glVisual[GFX_visualDouble]);
  if (!r->glBackDC && !directPages && GFX_isDisplayDC(dc) && !MakeBackBuffer(dc)) return false;
  // Size, pitch and surface must come from the same record, so an existing back buffer replaces
  // the DC as the source for the whole description.
  GFX_DC* from = GFX_recordOf(dc)->glBackDC ? GFX_recordOf(GFX_recordOf(dc)->glBackDC) : r;
  GFX_oglSurfaceDesc& d = g_sgiDesc;
  d = GFX_oglSurfaceDesc{};
  d.surface = from->surface;
  d.secondSurface = from->maxPage > 0 ? from->surface : nullptr;
  d.width = from->maxX + 1;
  d.height = from->maxY + 1;
  d.bytesPerLine = from->bytesPerLine;
  d.bitsPerPixel = int32_t(from->bitsPerPixel);
  std::memcpy(d.pixelFormat, &from->pixelFormat, sizeof d.pixelFormat);
  // The access callbacks stay null when the device's begin function is a no-op, leaving the
  // library nothing to call around its drawing.
  if (!GFX_isNoOp(from->r.dev.beginReradoAccess)) {
    d.beginAccess = from->r.dev.beginReradoAccess;
    d.endAccess = from->r.dev.endReradoAccess;
  }
  d.fillRect = &SGIFillRect;
  return true;
}

// Each channel's index bits widened to 8 bits.
uint8_t Widen(uint32_t value, int bits) {
  static const uint8_t one[] = {0, 255}, two[] = {0, 85, 170, 255}, three[] = {0, 36, 73, 109, 146, 182, 219, 255};
  switch (bits) {
    case 1: return one[value & 1];
    case 2: return two[value & 3];
    case 3: return three[value & 7];
    default: return 0;
  }
}

// The static colours of the system palette, by index: red, green, blue.
struct StaticColour {
  int index;
  uint8_t red, green, blue;
};
// The indices fit a layout with red in the low three bits, green in the next three and blue in the
// top two. Index 27 is red 3, green 3, blue 0, which Widen would turn into 109, 109, 0; the table
// puts 128, 128, 0 there.
constexpr StaticColour kStaticColours[12] = {
    {3, 128, 0, 0},     {24, 0, 128, 0},    {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},  {88, 0, 128, 128},  {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128}};

// The RGB palette of an 8-bit DC drawn by OpenGL.
void BuildRGBPalette(GFX_DC* dc, HDC hdc, bool staticColours, uint32_t* palette) {
  // These defaults serve the SGI library: three bits of red on top, three of green, two of blue.
  // Index 0xB6 splits into 5, 5 and 2, giving 182, 182, 170, or 0xB6B6AA.
  int redBits = 3, redShift = 5, greenBits = 3, greenShift = 2, blueBits = 2, blueShift = 0;
  if (!IsSGI()) {
    PIXELFORMATDESCRIPTOR pfd{};
    // The layout is read from the pixel format already set on hdc, so the visual must be set
    // before the palette is built.
    GFX_ogl.DescribePixelFormat(hdc, GFX_ogl.GetPixelFormat(hdc), sizeof pfd, &pfd);
    redBits = pfd.cRedBits, redShift = pfd.cRedShift, greenBits = pfd.cGreenBits;
    greenShift = pfd.cGreenShift, blueBits = pfd.cBlueBits, blueShift = pfd.cBlueShift;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t red = Widen(i >> redShift, redBits), green = Widen(i >> greenShift, greenBits),
                   blue = Widen(i >> blueShift, blueBits);
    palette[i] = red << 16 | green << 8 | blue;
  }
  // A display DC takes over the static entries as well, so it returns before the static colours
  // are written over the computed ones.
  if (GFX_isDisplayDC(dc)) {
    pcvideo::SetSystemPaletteUse(hdc, pcvideo::SYSPAL_NOSTATIC);
    return;
  }
  if (staticColours) {
    for (const StaticColour& c : kStaticColours)
      palette[c.index] = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
  }
}

void FlipPages(GFX_DC* dc, int wait) {
  // Both page numbers are read before either is changed. With page 1 active and page 0 visible,
  // page 1 is shown and page 0 becomes the next drawing target.
  const int active = int(GFX_getActivePage(dc)), visual = int(GFX_getVisualPage(dc));
  GFX_setVisualPage(dc, active, wait);
  GFX_setActivePage(dc, visual);
}

}  // namespace

int GFX_oglContextCount() { return g_contextCount; }

PIXELFORMATDESCRIPTOR GFX_oglDescriptor(const GFX_DC* dc, const int32_t* visual) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_SUPPORT_OPENGL;
  pfd.iPixelType = PFD_TYPE_RGBA;
  // A 15-bit DC is requested as 16 colour bits; other depths pass unchanged.
  pfd.cColorBits = BYTE(dc->bitsPerPixel == 15 ? 16 : dc->bitsPerPixel);
  pfd.iLayerType = PFD_MAIN_PLANE;
  // Colour-index mode needs both a depth of at most 8 bits and a visual without RGB; deeper DCs
  // stay RGBA whatever the visual says.
  if (dc->bitsPerPixel <= 8 && !visual[GFX_visualRGB]) pfd.iPixelType = PFD_TYPE_COLORINDEX;
  // A memory DC never asks for double buffering here, even if the visual does.
  if (visual[GFX_visualDouble] && !GFX_isMemoryDC(dc)) pfd.dwFlags |= PFD_DOUBLEBUFFER;
  if (visual[GFX_visualAccum]) pfd.cAccumBits = BYTE(visual[GFX_visualAccum]);
  if (visual[GFX_visualDepth]) pfd.cDepthBits = BYTE(visual[GFX_visualDepth]);
  if (visual[GFX_visualStencil]) pfd.cStencilBits = BYTE(visual[GFX_visualStencil]);
  if (visual[GFX_visualAlpha]) pfd.cAlphaBits = 8;
  if (dc->bitsPerPixel == 8) pfd.dwFlags |= PFD_NEED_PALETTE;
  // Windowed DIB, windowed OpenGL and full-screen OpenGL DCs are drawn on as windows; other kinds
  // are treated as bitmaps using a generic format.
  if (GFX_isWindowDIBDC(dc) || dc->kind == GFX_dcWindowedGL || dc->kind == GFX_dcFullScreenGL)
    pfd.dwFlags |= PFD_DRAW_TO_WINDOW;
  else
    pfd.dwFlags |= PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT;
  return pfd;
}

// The visual is both request and answer: on success it is rewritten, and on the SGI and wgl
// failures shown here it is zeroed. The wgl path only chooses a format and does not set it on the
// device context, though it may leave a back buffer for GFX_oglSetVisual to reuse.
int GFX_oglChooseVisual(GFX_DC* dc, int32_t* visual) {
  // Loading comes first because the back-end tests below depend on the library's type.
  GFX_oglLoad(dc);
  if (IsMesa()) return GFX_ogl.GFXMesaChooseVisual(dc, visual);
  if (IsSGI()) {
    if (!FillSGIDesc(dc)) {
      ClearVisual(visual);
      return 0;
    }
    return GFX_ogl.gfxChooseVisual(&g_sgiDesc, visual);
  }
  HDC hdc = OpenGLDeviceContext(dc);
  if (!hdc) {
    ClearVisual(visual);
    return 0;
  }
  PIXELFORMATDESCRIPTOR pfd = GFX_oglDescriptor(GFX_recordOf(dc), visual);
  AdjustForBackBuffer(dc, &pfd);
  if (!ChooseFormat(hdc, &pfd)) {
    ClearVisual(visual);
    return 0;
  }
  // AdjustForBackBuffer may have removed this flag for the bitmap, but the DC still behaves as
  // double-buffered, so the visual must report it.
  if (visual[GFX_visualDouble]) pfd.dwFlags |= PFD_DOUBLEBUFFER;
  VisualFromDescriptor(pfd, visual);
  return 1;
}

int GFX_oglSetVisual(GFX_DC* dc, const int32_t* visual) {
  GFX_oglLoad(dc);
  // A memory DC has no second buffer to swap to, so a double-buffered visual is refused at once.
  if (GFX_isMemoryDC(dc) && visual[GFX_visualDouble]) return 0;
  GFX_DC* r = GFX_recordOf(dc);
  if (IsMesa()) {
    GFX_makeCurrentDC(nullptr);
    std::memcpy(GFX_recordOf(dc)->glVisual, visual, sizeof r->glVisual);
    return GFX_ogl.GFXMesaSetVisual(dc, visual);
  }
  if (IsSGI()) {
    if (FillSGIDesc(dc)) {
      if (!GFX_ogl.gfxCheckVisual(&g_sgiDesc, visual)) return 0;
      GFX_makeCurrentDC(nullptr);
      std::memcpy(GFX_recordOf(dc)->glVisual, visual, sizeof r->glVisual);
      return 1;
    }
  } else if (HDC hdc = OpenGLDeviceContext(dc)) {
    const bool needsDouble = GFX_isDisplayDC(dc) || GFX_isWindowDIBDC(dc);
    // A display or windowed-DIB DC draws through OpenGL only double-buffered.
    if (!(needsDouble && !visual[GFX_visualDouble])) {
      PIXELFORMATDESCRIPTOR pfd = GFX_oglDescriptor(GFX_recordOf(dc), visual);
      AdjustForBackBuffer(dc, &pfd);
      const int format = ChooseFormat(hdc, &pfd);
      if (format && GFX_ogl.SetPixelFormat(hdc, format, &pfd)) {
        if (visual[GFX_visualDouble]) pfd.dwFlags |= PFD_DOUBLEBUFFER;
        // The visual is recorded only after SetPixelFormat succeeds, so a refused request leaves
        // the previous one in place.
        VisualFromDescriptor(pfd, GFX_recordOf(dc)->glVisual);
        return 1;
      }
    }
  }
  // A failed SGI description and the wgl failures end here, dropping the back buffer that may have
  // been made for the attempt.
  DestroyBackBuffer(dc);
  return 0;
}

void GFX_oglGetVisual(GFX_DC* dc, int32_t* visual) {
  std::memcpy(visual, GFX_recordOf(dc)->glVisual, 6 * sizeof(int32_t));
}

// Without GFX_oglKeepVisual the flags are turned into a visual and set first. With it, the visual
// already stored in the DC is used, so GFX_oglSetVisual must have succeeded earlier; that call
// also loads the library.
int GFX_oglCreateContext(GFX_DC* dc, uint32_t flags) {
  ++g_contextCount;
  if (!(flags & GFX_oglKeepVisual)) {
    int32_t visual[6] = {};
    // Flags 0x12, double buffer and depth buffer, give RGB 1, double 1 and depth 16, with the
    // other words 0.
    visual[GFX_visualRGB] = !(flags & GFX_oglColorIndex);
    visual[GFX_visualAlpha] = (flags & GFX_oglAlpha) != 0;
    visual[GFX_visualDouble] = (flags & GFX_oglDoubleBuffer) != 0;
    visual[GFX_visualDepth] = flags & GFX_oglDepthBuffer ? 16 : 0;
    visual[GFX_visualStencil] = flags & GFX_oglStencilBuffer ? 8 : 0;
    visual[GFX_visualAccum] = flags & GFX_oglAccumBuffer ? 16 : 0;
    if (!GFX_oglSetVisual(dc, visual)) {
      // The attempt's count goes again; the library goes only with the last context.
      if (--g_contextCount == 0) GFX_oglUnload();
      return 0;
    }
  }
  GFX_DC* r = GFX_recordOf(dc);
  // An 8-bit DC needs a palette that matches how OpenGL writes its indices. Colour-index visuals
  // keep the DC's own colours, Mesa gets the default palette, and the rest get one built from the
  // channel layout.
  if (r->bitsPerPixel == 8) {
    uint32_t palette[256];
    if (!r->glVisual[GFX_visualRGB]) {
      GFX_getPalette(dc, palette, 256, 0);
    } else if (IsMesa()) {
      std::memcpy(palette, GFX_defaultPalette8, sizeof palette);
    } else {
      // SGI needs no device context here, since BuildRGBPalette reads a pixel format only for wgl.
      HDC hdc = IsSGI() ? nullptr : OpenGLDeviceContext(dc);
      // Whether the screen keeps its static colours is read before the setting changes.
      const bool staticColours = pcvideo::GetSystemPaletteUse(nullptr) != pcvideo::SYSPAL_NOSTATIC;
      if (!GFX_isDisplayDC(dc) && pcvideo::GetSystemPaletteUse(WindowsDCOf(dc)) != pcvideo::SYSPAL_NOSTATIC)
        GFX_setSystemPaletteNoStatic();
      BuildRGBPalette(dc, hdc, staticColours, palette);
    }
    GFX_oglSetPalette(dc, palette, 256, 0);
    GFX_oglRealizePalette(dc, 256, 0, -1);
  }
  if (IsMesa()) return GFX_ogl.GFXMesaCreateContext(dc, int(flags & GFX_oglMesaFlag));
  if (IsSGI()) {
    // Another DC may have used the shared description since the visual was set, so it is filled
    // again.
    FillSGIDesc(dc);
    r = GFX_recordOf(dc);
    r->sgiContext = GFX_ogl.gfxCreateContext(&g_sgiDesc, r->glVisual);
    r->sgiSurface = GFX_ogl.gfxCreateSurface(&g_sgiDesc, r->glVisual);
    // With pages of its own, the DC shows page 0 and draws on page 1. With a back buffer it counts
    // as drawing to the front, because the memory DC is a single surface.
    if (r->glVisual[GFX_visualDouble] && !r->glBackDC) {
      r->glFrontPage = 0;
      r->glBackPage = 1;
      GFX_setVisualPage(dc, 0, 0);
      GFX_setActivePage(dc, 1);
      GFX_recordOf(dc)->glDrawBuffer = GL_BACK;
    } else {
      r->glDrawBuffer = GL_FRONT;
    }
    r = GFX_recordOf(dc);
    return r->sgiContext && r->sgiSurface ? 1 : 0;
  }
  HDC hdc = OpenGLDeviceContext(dc);
  HGLRC context = hdc ? GFX_ogl.wglCreateContext(hdc) : nullptr;
  GFX_recordOf(dc)->glContext = context;
  if (context) {
    // Drawing goes to the page not on show: visible page 0 makes page 1 active. GFX_oglSwapBuffers
    // then copies to that page before flipping.
    if (GFX_recordOf(dc)->glBackDC) GFX_setActivePage(dc, int(GFX_getVisualPage(dc)) ^ 1);
    return 1;
  }
  DestroyBackBuffer(dc);
  if (--g_contextCount == 0) GFX_oglUnload();
  return 0;
}

void GFX_oglDeleteContext(GFX_DC* dc) {
  if (IsMesa()) {
    GFX_ogl.GFXMesaDestroyContext(dc);
  } else if (IsSGI()) {
    GFX_DC* r = GFX_recordOf(dc);
    if (r->sgiContext) {
      // The context is released before it is deleted, and its surface is deleted before it.
      GFX_ogl.gfxMakeCurrent(nullptr, nullptr);
      if (r->sgiSurface) GFX_ogl.gfxDeleteSurface(r->sgiSurface);
      GFX_ogl.gfxDeleteContext(r->sgiContext);
      r = GFX_recordOf(dc);
      r->sgiContext = r->sgiSurface = nullptr;
      if (r->glBackDC) {
        // GFX_oglMakeCurrent may have made the back buffer the current DC, so it is deselected
        // before being destroyed.
        GFX_makeCurrentDC(nullptr);
        DestroyBackBuffer(dc);
        GFX_makeCurrentDC(dc);
      }
    }
  } else {
    GFX_DC* r = GFX_recordOf(dc);
    // The device context must be fetched while the back buffer still exists; it is needed to
    // release the context below.
    HDC hdc = r->glBackDC ? WindowsDCOf(r->glBackDC) : WindowsDCOf(dc);
    if (r->glContext) {
      GFX_ogl.wglMakeCurrent(hdc, nullptr);
      GFX_ogl.wglDeleteContext(r->glContext);
    }
    DestroyBackBuffer(dc);
    GFX_recordOf(dc)->glContext = nullptr;
  }
  // Unloading comes last because the deletions above call into the library. The test for a
  // positive count keeps an extra deletion from driving it below zero.
  if (g_contextCount > 0 && --g_contextCount == 0) GFX_oglUnload();
}

int GFX_oglMakeCurrent(GFX_DC* dc) {
  if (IsMesa()) return GFX_ogl.GFXMesaMakeCurrent(dc);
  if (IsSGI()) {
    GFX_makeCurrentDC(dc);
    if (!dc) return 1;
    GFX_DC* r = GFX_recordOf(dc);
    void* front = nullptr;
    void* back = nullptr;
    if (r->glBackDC) {
      // A back buffer is the only surface, so it is passed as the front and the back pointer stays
      // null.
      front = GFX_recordOf(r->glBackDC)->surface;
    } else {
      // A page's address is found by making that page active and reading the record's surface,
      // once for the front and once for the back.
      GFX_setActivePage(dc, r->glFrontPage);
      front = GFX_recordOf(dc)->surface;
      if (GFX_recordOf(dc)->glVisual[GFX_visualDouble]) {
        GFX_setActivePage(dc, GFX_recordOf(dc)->glBackPage);
        back = GFX_recordOf(dc)->surface;
      }
    }
    r = GFX_recordOf(dc);
    GFX_ogl.gfxMakeCurrent(r->sgiContext, r->sgiSurface);
    GFX_ogl.gfxSetSurfacePtr(r->sgiSurface, front, back);
    if (r->glBackDC) GFX_makeCurrentDC(r->glBackDC);
    // The page visits above moved the active page, so the stored draw buffer is applied again to
    // select the right one.
    GFX_oglDrawBuffer(r->glDrawBuffer);
    return 1;
  }
  if (!dc) {
    GFX_makeCurrentDC(nullptr);
    return 1;
  }
  GFX_DC* r = GFX_recordOf(dc);
  HGLRC context = r->glContext;
  GFX_DC* back = r->glBackDC;
  if (back) GFX_makeCurrentDC(back);
  // The context must be bound to the same device context that received the pixel format, which is
  // the back buffer's when there is one.
  return GFX_ogl.wglMakeCurrent(back ? WindowsDCOf(back) : WindowsDCOf(dc), context);
}

// Keeps the DC's active page in step with OpenGL's draw buffer, so that both draw to the same
// place. Left and right variants are stored and passed on as plain GL_FRONT or GL_BACK; the side
// survives only in the page number.
void GFX_oglDrawBuffer(GLenum mode) {
  GFX_DC* dc = GFX_getCurrentDC();
  GFX_DC* r = dc ? GFX_recordOf(dc) : &GFX_currentDC;
  const bool front = r->glDrawBuffer == GL_FRONT;
  // GL_LEFT and GL_RIGHT name a side but no buffer, so the current one decides: while drawing to
  // the front, GL_LEFT becomes GL_FRONT_LEFT, otherwise GL_BACK_LEFT.
  if (mode == GL_LEFT) mode = front ? GL_FRONT_LEFT : GL_BACK_LEFT;
  if (mode == GL_RIGHT) mode = front ? GL_FRONT_RIGHT : GL_BACK_RIGHT;
  switch (mode) {
    case GL_FRONT:
    case GL_FRONT_LEFT:
    case GL_FRONT_RIGHT:
      if (dc) GFX_setActivePage(dc, r->glFrontPage | (mode == GL_FRONT_RIGHT ? 0x8000 : 0));
      GFX_recordOf(dc ? dc : &GFX_currentDC)->glDrawBuffer = GL_FRONT;
      GFX_oglTable.glDrawBuffer(GL_FRONT);
      return;
    case GL_BACK:
    case GL_BACK_LEFT:
    case GL_BACK_RIGHT:
      // The right side is marked by bit 0x8000 of the page number: back page 1 becomes 0x8001.
      if (dc) GFX_setActivePage(dc, r->glBackPage | (mode == GL_BACK_RIGHT ? 0x8000 : 0));
      GFX_recordOf(dc ? dc : &GFX_currentDC)->glDrawBuffer = GL_BACK;
      GFX_oglTable.glDrawBuffer(GL_BACK);
      return;
    default:
      r->glDrawBuffer = mode;
      GFX_oglTable.glDrawBuffer(mode);
  }
}

void GFX_oglSwapBuffers(GFX_DC* dc, int wait) {
  // Pending commands are flushed before pixels are copied or pages change.
  GFX_oglTable.glFlush();
  GFX_DC* r = GFX_recordOf(dc);
  if (IsMesa()) {
    GFX_ogl.GFXMesaSwapBuffers(dc, wait);
  } else if (IsSGI()) {
    if (r->glBackDC) {
      GFX_bitBlt(dc, r->glBackDC, 0, 0, r->maxX + 1, r->maxY + 1, 0, 0, 0);
      return;
    }
    const int pages = int(r->maxPage) + 1;
    r->glFrontPage = r->glBackPage;
    // The pages rotate: with three, front 0 and back 1 become 1 and 2, then 2 and 0. With a single
    // page, both are 0.
    r->glBackPage = (r->glBackPage + 1) % pages;
    const int frontPage = r->glFrontPage, backPage = r->glBackPage;
    const bool drawFront = r->glDrawBuffer == GL_FRONT;
    GFX_setActivePage(dc, frontPage);
    void* front = GFX_recordOf(dc)->surface;
    GFX_setActivePage(dc, backPage);
    void* back = GFX_recordOf(dc)->surface;
    // Reading the addresses left the back page active, so a DC drawing to the front needs its new
    // front page selected again.
    if (drawFront) GFX_setActivePage(dc, frontPage);
    GFX_setVisualPage(dc, frontPage, wait);
    GFX_ogl.gfxSetSurfacePtr(GFX_recordOf(dc)->sgiSurface, front, back);
  } else if (r->kind == GFX_dcFullScreenGL) {
    GFX_ogl.fglSwapBuffers(wait == 2 ? 0 : 1);
  } else if (r->glBackDC) {
    GFX_DC* back = r->glBackDC;
    // The back buffer's pixels come from OpenGL first.
    GFX_ogl.SwapBuffers(WindowsDCOf(back));
    // The copy lands on the active, hidden page, and only then does FlipPages show it.
    GFX_bitBlt(dc, back, 0, 0, r->maxX + 1, r->maxY + 1, 0, 0, 0);
    FlipPages(dc, wait);
  } else {
    GFX_ogl.SwapBuffers(WindowsDCOf(dc));
  }
}

int GFX_oglResizeBuffers(GFX_DC* dc) {
  // A windowed DC takes its new size first, because MakeBackBuffer reads the size from the record.
  if (GFX_recordOf(dc)->kind == GFX_dcWindowed) GFX_resizeWindowedDC(dc);
  if (IsMesa()) {
    GFX_oglTable.glResizeBuffersMESA();
    return 0;
  }
  GFX_DC* r = GFX_recordOf(dc);
  // Without a back buffer there is nothing to rebuild; 0 tells the caller that no buffer was
  // replaced.
  if (r->kind == GFX_dcFullScreenGL || !r->glBackDC) return 0;
  DestroyBackBuffer(dc);
  if (!MakeBackBuffer(dc)) GFX_fatalError("Out of memory re-sizing OpenGL buffers!");
  if (IsSGI()) {
    GFX_DC* back = GFX_recordOf(GFX_recordOf(dc)->glBackDC);
    // The surface still refers to the destroyed buffer's memory, so it is given the new address,
    // size and pitch.
    GFX_ogl.gfxResizeBuffers(GFX_recordOf(dc)->sgiSurface, back->maxX + 1, back->maxY + 1, back->bytesPerLine,
                             back->surface, back->surface);
  }
  return 1;
}

void* GFX_oglGetProcAddress(const char* name) {
  if (IsMesa()) return nullptr;
  if (IsSGI()) return GFX_ogl.gfxGetProcAddress(name);
  // wglGetProcAddress needs a current rendering context, so make one current before asking.
  return reinterpret_cast<void*>(GFX_ogl.wglGetProcAddress(name));
}

void GFX_oglSetPalette(GFX_DC* dc, const uint32_t* palette, int count, int start) {
  if (IsMesa()) {
    GFX_ogl.GFXMesaSetPalette(dc, palette, count, start);
    return;
  }
  GFX_setPalette(dc, palette, count, start);
  // The back buffer gets the same colours, so that an index means the same on both sides of the
  // copy.
  if (GFX_DC* back = GFX_recordOf(dc)->glBackDC) GFX_setPalette(back, palette, count, start);
}

void GFX_oglRealizePalette(GFX_DC* dc, int count, int start, int wait) {
  if (IsMesa()) {
    GFX_ogl.GFXMesaRealizePalette(dc, count, start, wait);
    return;
  }
  // Colours stored by GFX_oglSetPalette are realized on the DC and then on its back buffer, over
  // the same range.
  GFX_realizePalette(dc, count, start, wait);
  if (GFX_DC* back = GFX_recordOf(dc)->glBackDC) GFX_realizePalette(back, count, start, wait);
}

// Program code calling glDrawBuffer arrives here rather than at the library, so the active page
// changes too. The library's own function is reached through GFX_oglTable, which avoids recursion.
extern "C" void glDrawBuffer(GLenum mode) { GFX_oglDrawBuffer(mode); }
