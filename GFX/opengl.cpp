/*
 * Picks an OpenGL implementation at run time, loads its library and fills two tables of function
 * pointers: GFX_oglTable with the GL and GLU commands, and GFX_ogl with the window-system entries
 * of the chosen implementation. A requested type is recorded first; GFX_oglLoad then turns it into
 * an effective type by following the fallbacks, binds each entry by name and copies the public
 * table to the application's own, if one is registered. Library access goes through g_loader, so a
 * caller can substitute its own loader. The hardware and board probes cache their answers until
 * the loader is changed. A changed request reaches the bound tables only through a load that finds
 * no library loaded, so GFX_oglUnload has to come first.
 */
#include "GFX/opengl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "GFX/blit.h"
#include "GFX/dc.h"
#include "GFX/init.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/windows_support.h"
#include "platform/win32/module.h"

GFX_oglFunctions GFX_oglTable;
GFX_oglPrivate GFX_ogl;

// Indexed by type number, in the same order as kLibraryFile. The closing nullptr ends the search
// in GFX_oglSelectTypeByName.
const char* const GFX_oglTypeNames[6] = {"auto", "microsoft", "sgi", "mesa", "3dfx", nullptr};

namespace {

const GFX_oglLoader kSystemLoader = {&LoadLibraryA, &GetProcAddress, &FreeLibrary, &GetModuleHandleA, 0};
GFX_oglLoader g_loader = kSystemLoader;

// The request is kept apart from the effective type because fallbacks may end elsewhere: a request
// for sgi whose file is missing leaves sgi here and microsoft in g_effectiveType.
int g_requestedType = GFX_oglAuto;
int g_effectiveType = GFX_oglMicrosoft;
int g_hardwareICD = -1;  // cached probes, -1 until first asked
int g_board = -1;
int g_boardModeCount = 0;
// The size matches the limit of 64 that GFX_oglProbe3Dfx puts on the count.
GFX_ogl3DfxMode g_boardModes[64];
char g_boardName[13];

HMODULE g_glLibrary = nullptr;
HMODULE g_gluLibrary = nullptr;
HMODULE g_gdi = nullptr;
// Borrowed from the application, not owned. Each GFX_oglLoad writes through it, so the table must
// stay alive until another one or null is registered.
GFX_oglFunctions* g_appTable = nullptr;

// The auto entry is null because ChooseType resolves auto to a concrete type before a file name is
// looked up.
const char* const kLibraryFile[] = {nullptr, "OPENGL32.DLL", "SGIGL.DLL", "MESAGL.DLL", "3DFXGL.DLL"};
constexpr const char* kGLUFile = "SGIGLU.DLL";

bool OnWin32s() { return g_loader.win32s != 0; }

// Whether a library can be loaded; a library loaded as a try is freed again at once.
bool TryLoad(const char* file) {
  HMODULE m = g_loader.load(file);
  if (!m) return false;
  g_loader.free(m);
  return true;
}

// A typed stand-in for an entry the implementation lacks.
template <class R, class... A>
R Unimplemented(A...) {
  // There is no return statement even when R is not void, so this relies on GFX_oglUnimplemented
  // not coming back.
  GFX_oglUnimplemented();
}
template <class R, class... A>
void SetUnimplemented(R (*&slot)(A...)) {
  slot = &Unimplemented<R, A...>;
}

// A missing entry is reported as a fatal error by GFX_oglBindByName, so this is for required
// entries; optional ones are looked up directly with g_loader.proc.
template <class F>
void Bind(F& slot, HMODULE module, const char* name) {
  slot = reinterpret_cast<F>(GFX_oglBindByName(module, name));
}

// Needs GFX_ogl.gfxGetProcAddress to be bound already, since the lookup is made through that
// pointer.
template <class F>
void BindThroughSGI(F& slot, const char* name) {
  slot = reinterpret_cast<F>(GFX_oglBindThroughSGI(name));
}

void SetWindowSystemUnimplemented() {
  GFX_oglPrivate& p = GFX_ogl;
  SetUnimplemented(p.wglCreateContext), SetUnimplemented(p.wglDeleteContext), SetUnimplemented(p.wglMakeCurrent);
  SetUnimplemented(p.wglGetCurrentContext), SetUnimplemented(p.wglGetCurrentDC), SetUnimplemented(p.wglShareLists);
  SetUnimplemented(p.wglGetProcAddress), SetUnimplemented(p.wglUseFontBitmapsA);
  SetUnimplemented(p.wglUseFontBitmapsW), SetUnimplemented(p.wglUseFontOutlinesA);
  SetUnimplemented(p.wglUseFontOutlinesW), SetUnimplemented(p.DescribePixelFormat);
  SetUnimplemented(p.ChoosePixelFormat), SetUnimplemented(p.GetPixelFormat), SetUnimplemented(p.SetPixelFormat);
  SetUnimplemented(p.SwapBuffers);
}

// The callbacks handed to the Mesa library.
int LinearAccessBits(GFX_DC* dc) { return int(dc->flags & 3); }
// The library receives this table as an untyped pointer, so the compiler cannot check it there:
// the order and signatures of the members are a binary contract and must not be rearranged.
struct MesaCallbacks {
  GFX_DC* (*makeCurrentDC)(GFX_DC*);
  int (*setActivePage)(GFX_DC*, int);
  int (*setVisualPage)(GFX_DC*, int, int);
  int (*linearAccessBits)(GFX_DC*);
  int (*isDisplayDC)(const GFX_DC*);
  int (*isWindowDIBDC)(const GFX_DC*);
  int (*isMemoryDC)(const GFX_DC*);
  GFX_DC* (*createMemoryDC)(int, int, int, const GFX_pixelFormat*);
  int (*destroyDC)(GFX_DC*);
  void (*bitBlt)(GFX_DC*, GFX_DC*, int, int, int, int, int, int, int);
  void (*setPaletteEntry)(GFX_DC*, int, int, int, int);
  void (*setPalette)(GFX_DC*, const uint32_t*, int, int);
  void (*getPalette)(GFX_DC*, uint32_t*, int, int);
  void (*realizePalette)(GFX_DC*, int, int, int);
};
const MesaCallbacks kMesaCallbacks = {&GFX_makeCurrentDC, &GFX_setActivePage,  &GFX_setVisualPage, &LinearAccessBits,
                                      &GFX_isDisplayDC,   &GFX_isWindowDIBDC,  &GFX_isMemoryDC,    &GFX_createMemoryDC,
                                      &GFX_destroyDC,     &GFX_bitBlt,         &GFX_setPaletteEntry, &GFX_setPalette,
                                      &GFX_getPalette,    &GFX_realizePalette};

// The window position for libraries without the extension: a 2 x 2 viewport around the pixel
// puts the raster position exactly on it, at depth z.
void EmulatedWindowPos(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  const GFX_oglFunctions& t = GFX_oglTable;
  // Saves the matrix mode, the viewport and the depth range, which are all changed below. The
  // matrices are not part of these attributes, hence the separate pushes.
  t.glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
  t.glMatrixMode(GL_PROJECTION);
  t.glPushMatrix();
  t.glLoadIdentity();
  t.glMatrixMode(GL_MODELVIEW);
  t.glPushMatrix();
  t.glLoadIdentity();
  // With near and far equal, whatever depth comes out of the transformation maps to z.
  t.glDepthRange(z, z);
  const int ix = int(x), iy = int(y);
  // The viewport's centre falls on (ix, iy) and one unit of normalized coordinates is one pixel.
  // For x = 10.25 and w = 1, ix is 10, the viewport spans 9 to 11, and the remaining 0.25 lands at
  // 10.25. The small remainder also keeps the point inside the clip volume, outside which the
  // raster position would become invalid.
  t.glViewport(ix - 1, iy - 1, 2, 2);
  t.glRasterPos4f(x - GLfloat(ix), y - GLfloat(iy), 0, w);
  // The raster position was transformed when it was set, so restoring the matrices does not move
  // it. The modelview matrix is popped first because it is still the current mode.
  t.glPopMatrix();
  t.glMatrixMode(GL_PROJECTION);
  t.glPopMatrix();
  t.glPopAttrib();
}

// Step 3 of the load: the file of the requested type, following the fallbacks. The board type
// is taken automatically only for a full-screen OpenGL display.
int ChooseType(const GFX_DC* dc) {
  int type = g_requestedType;
  // On Win32s every request goes to mesa; when its file is missing, the fall-back to
  // microsoft is final (going round to auto again would never end).
  bool mesaMissing = false;
  for (;;) {
    switch (type) {
      case GFX_oglMicrosoft:
        if (OnWin32s() && !mesaMissing) {
          type = GFX_oglAuto;
          continue;
        }
        return GFX_oglMicrosoft;
      case GFX_oglSGI:
        if (OnWin32s()) {
          type = GFX_oglAuto;
          continue;
        }
        // The probe answers 0 unless the request is auto, so an explicit request for sgi is
        // displaced only by a missing file, not by a hardware driver.
        if (GFX_oglProbeHardwareICD() == 1 || !TryLoad(kLibraryFile[GFX_oglSGI])) {
          type = GFX_oglMicrosoft;
          continue;
        }
        return GFX_oglSGI;
      case GFX_oglMesa:
      case GFX_ogl3Dfx:
        if (!TryLoad(kLibraryFile[type])) {
          // Remembers only a failed mesa. A failed 3dfx on Win32s may still go through microsoft
          // and auto to mesa.
          mesaMissing = mesaMissing || type == GFX_oglMesa;
          type = GFX_oglMicrosoft;
          continue;
        }
        return type;
      default:  // auto
        if (OnWin32s()) {
          // g_board is only read here, not probed: at -1 or 0 the test fails, so the board is
          // taken automatically only after GFX_oglProbe3Dfx has found one.
          type = GFX_oglMesa;
        } else if (g_board > 0 && dc && GFX_isDisplayDC(dc) && dc->kind == GFX_dcFullScreenGL) {
          type = GFX_ogl3Dfx;
        } else {
          type = GFX_oglProbeHardwareICD() == 1 ? GFX_oglMicrosoft : GFX_oglSGI;
        }
        continue;
    }
  }
}

void CopyToApplication() {
  // The size is set before the copy so that the application's table carries it too.
  GFX_oglTable.size = GFX_oglTableBytes;
  if (g_appTable) std::memcpy(g_appTable, &GFX_oglTable, sizeof GFX_oglTable);
}

}  // namespace

// Null restores the system loader. Both cached probes are dropped because their answers came from
// the previous loader. GFX_oglUnload frees through whichever loader is current, so change it while
// no library is loaded.
void GFX_oglSetLoader(const GFX_oglLoader* loader) {
  g_loader = loader ? *loader : kSystemLoader;
  g_hardwareICD = -1;
  g_board = -1;
}

void GFX_oglSelectType(int type) { g_requestedType = type; }
int GFX_oglRequestedType() { return g_requestedType; }
int GFX_oglEffectiveType() { return g_effectiveType; }
int GFX_oglLoaded() { return g_glLibrary != nullptr; }
const char* GFX_oglBoardName() { return g_boardName; }

// Ignores case and returns 1 on a match; for null or an unknown name it returns 0 and leaves the
// request unchanged.
int GFX_oglSelectTypeByName(const char* name) {
  if (!name) return 0;
  for (int type = 0; GFX_oglTypeNames[type]; ++type) {
    if (strcasecmp(name, GFX_oglTypeNames[type]) == 0) {
      GFX_oglSelectType(type);
      return 1;
    }
  }
  return 0;
}

int GFX_oglProbeHardwareICD() {
  // Tested before the cache, so a forced type gets 0 without disturbing an answer already stored
  // for auto.
  if (g_requestedType != GFX_oglAuto) return 0;
  if (g_hardwareICD != -1) return g_hardwareICD;
  // Stored before the attempt, so a missing library or entry is remembered as 0 and not tried
  // again.
  g_hardwareICD = 0;
  platform::InstallOpenGL();
  HMODULE lib = g_loader.load("opengl32.dll");
  if (!lib) return g_hardwareICD;
  auto describe = reinterpret_cast<int (*)(HDC, int, UINT, PIXELFORMATDESCRIPTOR*)>(
      g_loader.proc(lib, "wglDescribePixelFormat"));
  if (describe) {
    HDC screen = nullptr;  // the screen's device context: no format here depends on it
    // Asked with no descriptor, the call just returns the highest format index. Indices start at
    // 1, hence the loop bounds.
    const int count = describe(screen, 0, 0, nullptr);
    for (int format = 1; format <= count; ++format) {
      PIXELFORMATDESCRIPTOR pfd{};
      describe(screen, format, sizeof pfd, &pfd);
      const bool generic = pfd.dwFlags & PFD_GENERIC_FORMAT, accelerated = pfd.dwFlags & PFD_GENERIC_ACCELERATED;
      // Both flags clear means a full hardware driver, both set means a generic format with driver
      // acceleration; either counts as hardware. Generic alone is software. The conversion to bool
      // matters, as the two masks are different bits and would not compare equal when set.
      if (generic == accelerated) {
        g_hardwareICD = 1;
        break;
      }
    }
  }
  g_loader.free(lib);
  return g_hardwareICD;
}

// Returns 0 when no board is found, otherwise a positive value. Either pointer may be null, so a
// caller can ask for the count first; modes must have room for that many entries, at most 64.
int GFX_oglProbe3Dfx(int* count, GFX_ogl3DfxMode* modes) {
  // With one of these types requested, count and modes are left unwritten.
  if (g_requestedType == GFX_oglMicrosoft || g_requestedType == GFX_oglSGI || g_requestedType == GFX_oglMesa)
    return 0;
  if (g_board == -1) {
    g_board = 0;
    g_boardModeCount = 0;
    std::memset(g_boardName, 0, sizeof g_boardName);
    if (HMODULE lib = g_loader.load(kLibraryFile[GFX_ogl3Dfx])) {
      auto detect = reinterpret_cast<int (*)(int*, char*, GFX_ogl3DfxMode*)>(g_loader.proc(lib, "fglDetect"));
      if (detect && detect(&g_boardModeCount, g_boardName, g_boardModes)) g_board = 6;
      // Guarantees termination, leaving at most 12 characters of name.
      g_boardName[12] = 0;
      if (g_boardModeCount < 0 || g_boardModeCount > 64) g_boardModeCount = 0;
      g_loader.free(lib);
    }
  }
  if (count) *count = g_boardModeCount;
  if (modes) std::memcpy(modes, g_boardModes, sizeof(GFX_ogl3DfxMode) * size_t(g_boardModeCount));
  return g_board;
}

FARPROC GFX_oglBindByName(HMODULE module, const char* name) {
  FARPROC entry = g_loader.proc(module, name);
  if (!entry) {
    char text[160];
    std::snprintf(text, sizeof text, "GetProcAddress(\"%s\") failed!", name);
    GFX_fatalError(text);
  }
  return entry;
}

void* GFX_oglBindThroughSGI(const char* name) {
  void* entry = GFX_ogl.gfxGetProcAddress(name);
  if (!entry) {
    char text[160];
    std::snprintf(text, sizeof text, "gfxGetProcAddress(\"%s\") failed!", name);
    GFX_fatalError(text);
  }
  return entry;
}

void GFX_oglUnimplemented() {
  GFX_fatalError(
      "Unimplemented function called!\nThe OpenGL implementation you selected does not implement this function.");
}

// Binds only when no library is loaded; a repeated call skips to the end, where it refreshes the
// application's table and runs the GLU set-up again. dc matters only to the automatic choice of
// type and may be null.
int GFX_oglLoad(GFX_DC* dc) {
  GFX_initFullScreenSupport();
  platform::InstallOpenGL();
  if (!g_glLibrary) {
    const int type = ChooseType(dc);
    g_effectiveType = type;
    g_glLibrary = g_loader.load(kLibraryFile[type]);
    g_gluLibrary = g_loader.load(kGLUFile);
    // Only looks up a module already in the process and takes no reference, which is why
    // GFX_oglUnload does not free it.
    g_gdi = g_loader.moduleHandle("gdi32.dll");
    if (!g_glLibrary || !g_gluLibrary || !g_gdi) GFX_fatalError("Unable to load OpenGL!");
    HMODULE gl = g_glLibrary;
// Uses only the name, both as the table member and, turned into a string, as the exported name. It
// refers to the local gl, so whatever gl holds at the point of expansion is the library searched.
#define GFX_OGL_BIND(result, name, parameters, arguments) Bind(GFX_oglTable.name, gl, #name);
    GFX_OGL_GL_COMMANDS(GFX_OGL_BIND, GFX_OGL_BIND)
    GFX_oglPrivate& p = GFX_ogl;
    // Clears every slot first, so no pointer from a previously loaded type survives in one that
    // this type does not fill.
    p = GFX_oglPrivate{};
    switch (type) {
      case GFX_ogl3Dfx:
        // This driver exports its own pixel-format functions under wgl names, so those slots are
        // filled from it and not from gdi32.
        Bind(p.fglDetect, gl, "fglDetect"), Bind(p.fglSetVideoMode, gl, "fglSetVideoMode");
        Bind(p.fglSetFocus, gl, "fglSetFocus"), Bind(p.fglRestoreMode, gl, "fglRestoreMode");
        Bind(p.fglBeginReradoAccess, gl, "fglBeginReradoAccess");
        Bind(p.fglEndReradoAccess, gl, "fglEndReradoAccess");
        Bind(p.fglSwapBuffers, gl, "fglSwapBuffers"), Bind(p.fglRealizePalette, gl, "fglRealizePalette");
        Bind(p.wglCreateContext, gl, "wglCreateContext"), Bind(p.wglDeleteContext, gl, "wglDeleteContext");
        Bind(p.wglGetProcAddress, gl, "wglGetProcAddress"), Bind(p.wglMakeCurrent, gl, "wglMakeCurrent");
        Bind(p.wglUseFontBitmapsA, gl, "wglUseFontBitmapsA"), Bind(p.wglUseFontBitmapsW, gl, "wglUseFontBitmapsW");
        Bind(p.wglUseFontOutlinesA, gl, "wglUseFontOutlinesA");
        Bind(p.wglUseFontOutlinesW, gl, "wglUseFontOutlinesW");
        Bind(p.DescribePixelFormat, gl, "wglDescribePixelFormat");
        Bind(p.ChoosePixelFormat, gl, "wglChoosePixelFormat");
        Bind(p.GetPixelFormat, gl, "wglGetPixelFormat"), Bind(p.SetPixelFormat, gl, "wglSetPixelFormat");
        SetUnimplemented(p.wglGetCurrentContext), SetUnimplemented(p.wglGetCurrentDC);
        SetUnimplemented(p.wglShareLists), SetUnimplemented(p.SwapBuffers);
        break;
      case GFX_oglMicrosoft:
        Bind(p.wglCreateContext, gl, "wglCreateContext"), Bind(p.wglDeleteContext, gl, "wglDeleteContext");
        Bind(p.wglGetCurrentContext, gl, "wglGetCurrentContext"), Bind(p.wglGetCurrentDC, gl, "wglGetCurrentDC");
        Bind(p.wglGetProcAddress, gl, "wglGetProcAddress"), Bind(p.wglMakeCurrent, gl, "wglMakeCurrent");
        Bind(p.wglShareLists, gl, "wglShareLists");
        Bind(p.wglUseFontBitmapsA, gl, "wglUseFontBitmapsA"), Bind(p.wglUseFontBitmapsW, gl, "wglUseFontBitmapsW");
        Bind(p.wglUseFontOutlinesA, gl, "wglUseFontOutlinesA");
        Bind(p.wglUseFontOutlinesW, gl, "wglUseFontOutlinesW");
        // For this type, buffer swapping and the pixel-format functions come from gdi32, while the
        // context functions come from the OpenGL library.
        Bind(p.SwapBuffers, g_gdi, "SwapBuffers"), Bind(p.DescribePixelFormat, g_gdi, "DescribePixelFormat");
        Bind(p.ChoosePixelFormat, g_gdi, "ChoosePixelFormat"), Bind(p.GetPixelFormat, g_gdi, "GetPixelFormat");
        Bind(p.SetPixelFormat, g_gdi, "SetPixelFormat");
        break;
      case GFX_oglSGI:
        SetWindowSystemUnimplemented();
        // Must come before the other bindings of this case, which are all looked up through it.
        Bind(p.gfxGetProcAddress, gl, "gfxGetProcAddress");
        BindThroughSGI(p.gfxChooseVisual, "gfxChooseVisual"), BindThroughSGI(p.gfxCheckVisual, "gfxCheckVisual");
        BindThroughSGI(p.gfxCreateContext, "gfxCreateContext");
        BindThroughSGI(p.gfxCreateSurface, "gfxCreateSurface");
        BindThroughSGI(p.gfxDeleteSurface, "gfxDeleteSurface");
        BindThroughSGI(p.gfxDeleteContext, "gfxDeleteContext"), BindThroughSGI(p.gfxMakeCurrent, "gfxMakeCurrent");
        BindThroughSGI(p.gfxSetSurfacePtr, "gfxSetSurfacePtr");
        BindThroughSGI(p.gfxResizeBuffers, "gfxResizeBuffers");
        break;
      case GFX_oglMesa: {
        SetWindowSystemUnimplemented();
        int (*init)(const void* callbacks, const char* version) = nullptr;
        Bind(init, gl, "GFXMesaInitDLL");
        // The callbacks are handed over and the version agreed before any other Mesa-specific
        // entry is bound; a zero result is fatal.
        if (!init(&kMesaCallbacks, "4.0")) GFX_fatalError("Version mis-match in MESAGL.DLL!");
        Bind(p.GFXMesaChooseVisual, gl, "GFXMesaChooseVisual"), Bind(p.GFXMesaSetVisual, gl, "GFXMesaSetVisual");
        Bind(p.GFXMesaCreateContext, gl, "GFXMesaCreateContext");
        Bind(p.GFXMesaDestroyContext, gl, "GFXMesaDestroyContext");
        Bind(p.GFXMesaMakeCurrent, gl, "GFXMesaMakeCurrent");
        Bind(p.GFXMesaSwapBuffers, gl, "GFXMesaSwapBuffers");
        Bind(p.GFXMesaSetPaletteEntry, gl, "GFXMesaSetPaletteEntry");
        Bind(p.GFXMesaSetPalette, gl, "GFXMesaSetPalette");
        Bind(p.GFXMesaRealizePalette, gl, "GFXMesaRealizePalette");
        Bind(GFX_oglTable.glWindowPos4fMESA, gl, "glWindowPos4fMESA");
        Bind(GFX_oglTable.glResizeBuffersMESA, gl, "glResizeBuffersMESA");
        break;
      }
    }
    // Only the mesa case binds these two extension entries. Elsewhere the window position is
    // emulated with ordinary GL commands, and resizing the buffers reports an unimplemented
    // function.
    if (type != GFX_oglMesa) {
      GFX_oglTable.glWindowPos4fMESA = &EmulatedWindowPos;
      SetUnimplemented(GFX_oglTable.glResizeBuffersMESA);
    }
    // Redirects the binding macro, so the GLU commands are looked up in the GLU library.
    gl = g_gluLibrary;
    GFX_OGL_GLU_COMMANDS(GFX_OGL_BIND)
#undef GFX_OGL_BIND
    // A system GLU has no set-up entry of its own; it is called only where one exists.
    p.gluInitGFX = reinterpret_cast<void (*)(GFX_oglFunctions*)>(g_loader.proc(gl, "gluInitGFX"));
  }
  CopyToApplication();
  // Runs after CopyToApplication, so the table passed to GLU already has its size set.
  if (GFX_ogl.gluInitGFX) GFX_ogl.gluInitGFX(&GFX_oglTable);
  return 1;
}

// Does nothing when no library is loaded. The function tables are not cleared, so their pointers
// must not be called again until the next GFX_oglLoad has bound them.
void GFX_oglUnload() {
  if (!g_glLibrary) return;
  g_loader.free(g_gluLibrary);
  g_loader.free(g_glLibrary);
  g_gluLibrary = nullptr;
  g_glLibrary = nullptr;
  ::setenv("__GL_OVERRIDE_DISPATCH", "0", 1);
}

void GFX_unloadOpenGL() { GFX_oglUnload(); }

// The caller must set table->size beforehand, which guards the copy against a table of another
// layout. Registering before a load is allowed: the bound entries arrive with the copy at the end
// of GFX_oglLoad. Null ends the registration.
void GFX_setOpenGLFunc(GFX_oglFunctions* table) {
  if (table) {
    if (table->size != GFX_oglTableBytes) GFX_fatalError("Incorrect structure size passed to GFX_setOpenGLFunc");
    GFX_oglTable.size = GFX_oglTableBytes;
    std::memcpy(table, &GFX_oglTable, sizeof GFX_oglTable);
  }
  g_appTable = table;
}
