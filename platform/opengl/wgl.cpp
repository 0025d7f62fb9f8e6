/*
 * Implements the Windows OpenGL calls on top of EGL by drawing off screen and copying the result.
 * A device context first gets a pixel format, which is fixed in a table keyed by its handle; a
 * context is then created for that format and made current, which also creates a pbuffer as large
 * as the device context. SwapBuffers reads the pbuffer back and converts it to the device
 * context's own pixel layout. The current context and device context are kept in two globals that
 * change together. InstallOpenGL registers all this under the Windows library names.
 */
#include "platform/opengl/wgl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/opengl/egl.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/module.h"

namespace {

namespace egl = platform::egl;

// OpenGL values the read-back uses.
constexpr unsigned kBack = 0x0405, kReadBuffer = 0x0C02, kPackAlignment = 0x0D05, kPackRowLength = 0x0D02,
                   kPackSkipRows = 0x0D03, kPackSkipPixels = 0x0D04, kPixelPackBuffer = 0x88EB,
                   kPixelPackBinding = 0x88ED, kBGRA = 0x80E1, kUnsignedByte = 0x1401;

// The formats offered, in the order ChoosePixelFormat prefers among equals.
struct Format {
  PIXELFORMATDESCRIPTOR pfd;
};
// Builds 4 x 2 x 3 x 2 x 2 = 96 formats. Programs hold a format as its position here plus one, so
// 0 can mean none, and a change of loop order renumbers them and shifts which of two equal matches
// wins.
const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = [] {
    std::vector<Format> list;
    for (int colorBits : {32, 24, 16, 8})
      for (int doubleBuffer : {1, 0})
        for (int depth : {16, 24, 0})
          for (int stencil : {0, 8})
            for (int alpha : {0, 8}) {
              PIXELFORMATDESCRIPTOR p{};
              p.nSize = sizeof(p);
              p.nVersion = 1;
              // Rendered on the CPU (llvmpipe where no GPU is present): a generic format.
              p.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT;
              if (doubleBuffer) p.dwFlags |= PFD_DOUBLEBUFFER;
              if (colorBits == 8) p.dwFlags |= PFD_NEED_PALETTE;
              p.iPixelType = PFD_TYPE_RGBA;
              p.cColorBits = BYTE(colorBits);
              if (colorBits == 8) {
                // Blue sits at bit 0, the shift p{} already holds. Pack writes 8-bit pixels in
                // this same 3-3-2 layout.
                p.cRedBits = 3, p.cRedShift = 5, p.cGreenBits = 3, p.cGreenShift = 2, p.cBlueBits = 2;
              } else if (colorBits == 16) {
                p.cRedBits = 5, p.cRedShift = 11, p.cGreenBits = 6, p.cGreenShift = 5, p.cBlueBits = 5;
              } else {
                p.cRedBits = 8, p.cRedShift = 16, p.cGreenBits = 8, p.cGreenShift = 8, p.cBlueBits = 8;
              }
              p.cAlphaBits = BYTE(alpha);
              p.cAlphaShift = alpha ? 24 : 0;
              p.cDepthBits = BYTE(depth);
              p.cStencilBits = BYTE(stencil);
              p.iLayerType = PFD_MAIN_PLANE;
              list.push_back({p});
            }
    return list;
  }();
  return formats;
}

// A device context's fixed format and the off-screen surface that stands for its pixels.
struct DCState {
  int format = 0;
  // Owned by this entry: null until the first wglMakeCurrent, and destroyed when the size or the
  // format changes. The width and height below are those it was made with.
  egl::Surface surface = nullptr;
  int width = 0, height = 0;
};
std::map<HDC, DCState>& DCs() {
  static std::map<HDC, DCState> dcs;
  return dcs;
}

// What an HGLRC points to, allocated by wglCreateContext and freed by wglDeleteContext. The format
// is kept so that wglMakeCurrent can compare it with the device context's.
struct ContextState {
  egl::Context context;
  int format;
};

// Both are set or both are null; they change only after EGL has accepted a new pair, or on
// release.
HGLRC g_current = nullptr;
HDC g_currentDC = nullptr;

// format must already be checked as 1 to the number of formats. EGL treats the sizes asked for as
// minimums, so the configuration found may have more depth or alpha bits than the format states.
egl::Config ConfigOf(const egl::Api& a, int format) {
  const PIXELFORMATDESCRIPTOR& p = Formats()[size_t(format - 1)].pfd;
  // Rendering is always 8 bits a channel; the read-back packs to the device context's pixels.
  const egl::Int attributes[] = {egl::SURFACE_TYPE, egl::PBUFFER_BIT, egl::RENDERABLE_TYPE, egl::OPENGL_BIT,
                                 egl::RED_SIZE,     8,                 egl::GREEN_SIZE,      8,
                                 egl::BLUE_SIZE,    8,                 egl::ALPHA_SIZE,      p.cAlphaBits,
                                 egl::DEPTH_SIZE,   p.cDepthBits,      egl::STENCIL_SIZE,    p.cStencilBits,
                                 egl::NONE};
  egl::Config config = nullptr;
  egl::Int count = 0;
  if (!a.ChooseConfig(a.display, attributes, &config, 1, &count) || count < 1) return nullptr;
  return config;
}

// The surface of dc at the device context's size now (made again after a size change).
egl::Surface SurfaceOf(const egl::Api& a, HDC dc) {
  auto it = DCs().find(dc);
  pcvideo::DCPixels pixels;
  // Without a pixel format set on dc there is no entry and so no surface.
  if (it == DCs().end() || !pcvideo::PixelsOf(dc, &pixels)) return nullptr;
  DCState& s = it->second;
  if (s.surface && s.width == pixels.width && s.height == pixels.height) return s.surface;
  egl::Config config = ConfigOf(a, s.format);
  if (!config) return nullptr;
  const egl::Int size[] = {egl::WIDTH, pixels.width, egl::HEIGHT, pixels.height, egl::NONE};
  egl::Surface surface = a.CreatePbufferSurface(a.display, config, size);
  if (!surface) return nullptr;
  // The old surface goes only once the new one exists, so a failed creation leaves the entry
  // usable. If the old one is still current, EGL puts off its destruction until it no longer is.
  if (s.surface) a.DestroySurface(a.display, s.surface);
  s.surface = surface;
  s.width = pixels.width;
  s.height = pixels.height;
  return surface;
}

// 8-bit channels packed into a pixel of the device context's layout.
uint32_t Pack(uint32_t bgra, const pcvideo::DCPixels& to) {
  // For 0xFF8040 (255, 128, 64), 8-bit pixels give 7 << 5 | 4 << 2 | 1 = 0xF1, and 5-6-5 masks
  // give 31 << 11 | 32 << 5 | 8 = 0xFC08.
  const uint32_t r = (bgra >> 16) & 255, g = (bgra >> 8) & 255, b = bgra & 255;
  if (to.bitsPerPixel == 8) return (r >> 5) << 5 | (g >> 5) << 2 | (b >> 6);
  uint32_t v = 0;
  const uint32_t channels[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    const uint32_t mask = to.masks[i];
    // An empty mask has no lowest set bit, so the search below would not end.
    if (!mask) continue;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while (bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
    // Each mask is taken as one unbroken run of bits. Channels narrower than 8 bits lose their low
    // bits; wider ones are shifted up with zeros below.
    v |= (bits >= 8 ? channels[i] << (bits - 8) : channels[i] >> (8 - bits)) << shift;
  }
  return v;
}

// Reads the current context's back buffer (bottom-up rows) into the device context's pixels.
bool ReadBack(const egl::Api& a, HDC dc) {
  pcvideo::DCPixels to;
  if (!pcvideo::PixelsOf(dc, &to)) return false;
  // The entry exists: SwapBuffers lets only the current device context through, and SurfaceOf
  // found its entry when it was made current.
  const DCState& s = DCs()[dc];
  // The device context may have changed size since its surface was made, so only the part both
  // share is copied.
  const int w = std::min(s.width, to.width), h = std::max(std::min(s.height, to.height), 0);
  // 0x00RRGGBB pixels with whole rows of the frame's width are read in place; others go through
  // a buffer kept between frames.
  const bool inPlace = to.bitsPerPixel == 32 && to.masks[0] == 0xFF0000 && to.masks[1] == 0xFF00 &&
                       to.masks[2] == 0xFF && to.stride == uint32_t(to.width) * 4 && w == to.width && h == to.height;
  static std::vector<uint32_t> buffer;
  if (!inPlace && buffer.size() < size_t(w) * size_t(h)) buffer.resize(size_t(w) * size_t(h));
  uint32_t* rows = inPlace ? reinterpret_cast<uint32_t*>(to.bits) : buffer.data();
  a.Finish();
  // The program's own pack settings are saved here and put back after the read, or its next
  // glReadPixels would run with the values set below.
  int readBuffer = 0, alignment = 0, rowLength = 0, skipRows = 0, skipPixels = 0, packBuffer = 0;
  a.GetIntegerv(kReadBuffer, &readBuffer);
  a.GetIntegerv(kPackAlignment, &alignment);
  a.GetIntegerv(kPackRowLength, &rowLength);
  a.GetIntegerv(kPackSkipRows, &skipRows);
  a.GetIntegerv(kPackSkipPixels, &skipPixels);
  if (a.BindBuffer) a.GetIntegerv(kPixelPackBinding, &packBuffer);
  // With a pack buffer bound, glReadPixels would take the rows pointer as an offset into that
  // buffer. packBuffer stays 0 when BindBuffer is null, so neither call goes through a null
  // pointer.
  if (packBuffer) a.BindBuffer(kPixelPackBuffer, 0);
  a.ReadBuffer(kBack);
  // Pixels are four bytes, so this alignment adds no padding and rows lie exactly w pixels apart,
  // as the loops below assume.
  a.PixelStorei(kPackAlignment, 4);
  a.PixelStorei(kPackRowLength, 0);
  a.PixelStorei(kPackSkipRows, 0);
  a.PixelStorei(kPackSkipPixels, 0);
  if (w > 0 && h > 0) a.ReadPixels(0, 0, w, h, kBGRA, kUnsignedByte, rows);
  a.ReadBuffer(unsigned(readBuffer));
  a.PixelStorei(kPackAlignment, alignment);
  a.PixelStorei(kPackRowLength, rowLength);
  a.PixelStorei(kPackSkipRows, skipRows);
  a.PixelStorei(kPackSkipPixels, skipPixels);
  if (packBuffer) a.BindBuffer(kPixelPackBuffer, unsigned(packBuffer));
  if (inPlace && to.bottomUp) {
    // Bottom-up rows, as OpenGL's: only the alpha byte goes.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) rows[i] &= 0xFFFFFF;
  } else if (inPlace) {
    // OpenGL's row 0 is the bottom one: turn the rows over, dropping the alpha byte.
    for (int top = 0, bottom = h - 1; top <= bottom; ++top, --bottom) {
      // With an odd height the last round has p and q on the same middle row: 5 rows end at top =
      // bottom = 2. That round moves nothing but still has to clear the alpha byte.
      uint32_t* p = rows + size_t(top) * size_t(w);
      uint32_t* q = rows + size_t(bottom) * size_t(w);
      for (int x = 0; x < w; ++x) {
        const uint32_t upper = p[x] & 0xFFFFFF;
        p[x] = q[x] & 0xFFFFFF;
        q[x] = upper;
      }
    }
  } else {
    // Rounds up, so 15-bit pixels take two bytes.
    const int bytes = (to.bitsPerPixel + 7) / 8;
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = rows + size_t(h - 1 - y) * size_t(w);
      // Counts from the full height, not h, so a smaller frame stays at the top: with height 480
      // and h 400, y = 0 takes frame row 399 to memory row 479.
      const int row = to.bottomUp ? to.height - 1 - y : y;
      uint8_t* p = to.bits + size_t(row) * to.stride;
      for (int x = 0; x < w; ++x) {
        const uint32_t v = Pack(src[x], to);
        // The lowest byte goes first, the little-endian order of the masks.
        for (int i = 0; i < bytes; ++i) p[x * bytes + i] = uint8_t(v >> (8 * i));
      }
    }
  }
  if (to.window) {
    pcvideo::MarkFrameDrawn(dc);
    pcvideo::GdiFlush();
  }
  return true;
}

template <class F>
FARPROC Entry(F f) {
  return reinterpret_cast<FARPROC>(f);
}

}  // namespace

// Returns the number of the cheapest format that has the needed flags, or 0 if there is none.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted) {
  pcvideo::DCPixels pixels;
  if (!wanted || !pcvideo::PixelsOf(dc, &pixels) || !egl::Get()) return 0;
  if (wanted->iPixelType != PFD_TYPE_RGBA) return 0;  // colour-index rendering is not offered
  const DWORD needed = wanted->dwFlags & (PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL);
  // Zero colour bits means no wish, and is read as 32.
  const int colorBits = wanted->cColorBits ? wanted->cColorBits : 32;
  int best = 0;
  long bestCost = 0;
  for (size_t i = 0; i < Formats().size(); ++i) {
    const PIXELFORMATDESCRIPTOR& p = Formats()[i].pfd;
    if ((p.dwFlags & needed) != needed) continue;
    if (!(wanted->dwFlags & PFD_DOUBLEBUFFER_DONTCARE) &&
        (p.dwFlags & PFD_DOUBLEBUFFER) != (wanted->dwFlags & PFD_DOUBLEBUFFER))
      continue;
    long cost = 0;
    // A wrong colour depth outweighs all the rest, which adds up to less than 4000. Too few bits
    // cost 1000 plus the difference, extra bits only the difference: depth 32 wanted costs 1008
    // with 24 bits and 1016 with 16.
    if (p.cColorBits != colorBits) cost += 10000 + std::abs(p.cColorBits - colorBits);
    if (p.cAlphaBits < wanted->cAlphaBits) cost += 1000;
    cost += p.cAlphaBits != wanted->cAlphaBits;
    if (p.cDepthBits < wanted->cDepthBits) cost += 1000;
    cost += std::abs(p.cDepthBits - wanted->cDepthBits);
    if (p.cStencilBits < wanted->cStencilBits) cost += 1000;
    cost += std::abs(p.cStencilBits - wanted->cStencilBits);
    // Only a strictly lower cost replaces the best, so the earlier format wins a tie.
    if (!best || cost < bestCost) {
      best = int(i) + 1;
      bestCost = cost;
    }
  }
  return best;
}

int DescribePixelFormat(HDC, int format, UINT bytes, PIXELFORMATDESCRIPTOR* out) {
  // Describing needs no display: the libraries being there is enough.
  const int count = egl::Loadable() ? int(Formats().size()) : 0;
  // Format 0 is a plain question for the count; other numbers out of range give 0.
  if (format < 1 || format > count) return format == 0 ? count : 0;
  // A caller with a shorter record gets just the bytes it has room for.
  if (out) std::memcpy(out, &Formats()[size_t(format - 1)].pfd, std::min<size_t>(bytes, sizeof(*out)));
  return count;
}

int GetPixelFormat(HDC dc) {
  auto it = DCs().find(dc);
  return it == DCs().end() ? 0 : it->second.format;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
  pcvideo::DCPixels pixels;
  const egl::Api* a = egl::Get();
  if (!a || format < 1 || format > int(Formats().size()) || !pcvideo::PixelsOf(dc, &pixels)) return FALSE;
  // Adds the entry for a new handle. Setting the same format again keeps the surface.
  DCState& s = DCs()[dc];
  if (s.format != format && s.surface) {
    // A handle used again by a new device context: its old surface goes.
    if (g_currentDC == dc) wglMakeCurrent(nullptr, nullptr);
    // Released above if current, since the surface was made for the old format's configuration.
    // The next wglMakeCurrent makes another.
    a->DestroySurface(a->display, s.surface);
    s.surface = nullptr;
  }
  s.format = format;
  return TRUE;
}

// No EGL buffers are exchanged: the finished frame is copied out and the pbuffer keeps its
// contents. A device context other than the current one is refused.
BOOL SwapBuffers(HDC dc) {
  const egl::Api* a = egl::Get();
  if (!a || !g_current || dc != g_currentDC) return FALSE;
  return ReadBack(*a, dc) ? TRUE : FALSE;
}

HGLRC wglCreateContext(HDC dc) {
  const egl::Api* a = egl::Get();
  const int format = GetPixelFormat(dc);
  if (!a || !format) return nullptr;
  egl::Config config = ConfigOf(*a, format);
  if (!config) return nullptr;
  // The null argument means that no objects are shared with another context, in line with
  // wglShareLists below.
  egl::Context context = a->CreateContext(a->display, config, nullptr, nullptr);
  if (!context) return nullptr;
  return new ContextState{context, format};
}

BOOL wglDeleteContext(HGLRC context) {
  const egl::Api* a = egl::Get();
  if (!a || !context) return FALSE;
  // Must come before the delete, or g_current would point to freed memory.
  if (context == g_current) wglMakeCurrent(nullptr, nullptr);
  auto* c = static_cast<ContextState*>(context);
  a->DestroyContext(a->display, c->context);
  delete c;
  return TRUE;
}

HGLRC wglGetCurrentContext() { return g_current; }
HDC wglGetCurrentDC() { return g_currentDC; }

PROC wglGetProcAddress(LPCSTR name) {
  const egl::Api* a = egl::Get();
  return a && name ? reinterpret_cast<PROC>(a->GetProcAddress(name)) : nullptr;
}

// A null context releases whatever is current, and dc is then ignored. A failure further down
// leaves the previous pair in the globals.
BOOL wglMakeCurrent(HDC dc, HGLRC context) {
  const egl::Api* a = egl::Get();
  if (!a) return FALSE;
  if (!context) {
    a->MakeCurrent(a->display, nullptr, nullptr, nullptr);
    g_current = nullptr;
    g_currentDC = nullptr;
    return TRUE;
  }
  auto* c = static_cast<ContextState*>(context);
  // The context and the surface are both made from the format's configuration, so the formats have
  // to agree. A device context with no format gives 0, which no context has.
  if (GetPixelFormat(dc) != c->format) return FALSE;
  // The surface follows the device context's size only here, so after a resize the program has to
  // make the context current again.
  egl::Surface surface = SurfaceOf(*a, dc);
  if (!surface || !a->MakeCurrent(a->display, surface, surface, c->context)) return FALSE;
  g_current = context;
  g_currentDC = dc;
  return TRUE;
}

// These five calls are offered by name but report failure, so a program finds the entry and can
// take another way.
BOOL wglShareLists(HGLRC, HGLRC) { return FALSE; }
BOOL wglUseFontBitmapsA(HDC, DWORD, DWORD, DWORD) { return FALSE; }
BOOL wglUseFontBitmapsW(HDC, DWORD, DWORD, DWORD) { return FALSE; }
BOOL wglUseFontOutlinesA(HDC, DWORD, DWORD, DWORD, float, float, int, void*) { return FALSE; }
BOOL wglUseFontOutlinesW(HDC, DWORD, DWORD, DWORD, float, float, int, void*) { return FALSE; }

namespace platform {

// Registers once, however often it is called, and must run before a program loads the libraries by
// these names.
void InstallOpenGL() {
  static const bool installed = [] {
    AddInProcessModule("gdi32.dll", {{"SwapBuffers", Entry(&SwapBuffers)},
                                     {"DescribePixelFormat", Entry(&DescribePixelFormat)},
                                     {"ChoosePixelFormat", Entry(&ChoosePixelFormat)},
                                     {"GetPixelFormat", Entry(&GetPixelFormat)},
                                     {"SetPixelFormat", Entry(&SetPixelFormat)}});
    // The wgl calls listed are served from here, with libGL.so.1 as the library behind the Windows
    // name.
    MapLibraryName("opengl32.dll", "libGL.so.1",
                   {{"wglCreateContext", Entry(&wglCreateContext)},
                    {"wglDeleteContext", Entry(&wglDeleteContext)},
                    {"wglGetCurrentContext", Entry(&wglGetCurrentContext)},
                    {"wglGetCurrentDC", Entry(&wglGetCurrentDC)},
                    {"wglGetProcAddress", Entry(&wglGetProcAddress)},
                    {"wglMakeCurrent", Entry(&wglMakeCurrent)},
                    {"wglShareLists", Entry(&wglShareLists)},
                    {"wglUseFontBitmapsA", Entry(&wglUseFontBitmapsA)},
                    {"wglUseFontBitmapsW", Entry(&wglUseFontBitmapsW)},
                    {"wglUseFontOutlinesA", Entry(&wglUseFontOutlinesA)},
                    {"wglUseFontOutlinesW", Entry(&wglUseFontOutlinesW)},
                    {"wglDescribePixelFormat", Entry(&DescribePixelFormat)}});
    MapLibraryName("sgiglu.dll", "libGLU.so.1");
    return true;
  }();
  (void)installed;
}

// The first call may load the libraries and open the display; later calls repeat that answer.
bool OpenGLAvailable() { return egl::Get() != nullptr; }

}  // namespace platform
