// Opens the game framework in a 640 x 480 window (or full screen with /F; with /D through the
// front end's default driver options, which offer the ReradoDraw displays) with an 8-bit back
// buffer, draws colour bars, boxes and lines each frame and quits on Escape, when the window is
// closed, or after /N=count frames. With /O the window is drawn through OpenGL: a clear and a
// turning triangle each frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GFX/gm.h"
#include "GFX/ogl_context.h"
#include "GFX/ogl_entries.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "GFX/win_main.h"

namespace {

int g_frame = 0;
int g_frameLimit = 0;  // 0: no limit

void Draw() {
  GFX_makeCurrentDC(gm.dc);
  GFX_setColor(0);
  GFX_clearDevice();
  // Sixteen bars of the default palette's text colours across the top.
  for (int i = 0; i < 16; ++i) {
    GFX_setColor(uint32_t(i));
    GFX_fillRectClipped(i * 40, 0, i * 40 + 40, 120);
  }
  // A ramp through the 6 x 6 x 6 colour cube.
  for (int i = 0; i < 216; ++i) {
    GFX_setColor(uint32_t(20 + i));
    GFX_fillRectClipped(32 + (i % 36) * 16, 140 + (i / 36) * 16, 32 + (i % 36) * 16 + 16, 156 + (i / 36) * 16);
  }
  // A box that moves a little every frame, and a fan of lines.
  const int x = 40 + (g_frame * 7) % 400;
  GFX_setColor(14);
  GFX_fillRectClipped(x, 260, x + 120, 340);
  GFX_setColor(15);
  for (int i = 0; i <= 16; ++i) GFX_lineCoord(320, 470, i * 40, 360);
  ++g_frame;
  GM_copyBackBuffer(0);
  if (g_frameLimit && g_frame >= g_frameLimit) GM_exitMainLoop();
}

// The OpenGL frame: a dark blue clear and a triangle turning a little each frame.
void DrawOpenGL() {
  constexpr GLenum kColorBufferBit = 0x4000, kTriangles = 0x0004;
  const GFX_DC* dc = GFX_recordOf(gm.dc);
  glViewport(0, 0, dc->maxX + 1, dc->maxY + 1);
  glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
  glClear(kColorBufferBit);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.33, 1.33, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(float(g_frame * 3), 0, 0, 1);
  glBegin(kTriangles);
  glColor3f(1, 0, 0);
  glVertex2f(0, 0.8f);
  glColor3f(0, 1, 0);
  glVertex2f(-0.7f, -0.5f);
  glColor3f(0, 0, 1);
  glVertex2f(0.7f, -0.5f);
  glEnd();
  ++g_frame;
  GM_copyBackBuffer(0);
  if (g_frameLimit && g_frame >= g_frameLimit) GM_exitMainLoop();
}

void KeyDown(GFX_event* e) {
  if ((e->message & 0xFF) == 27) GM_exitMainLoop();
}

}  // namespace

// "/F", "/D", "/O" and "/N=count" (either case); false with a message for anything else.
bool ReadOptions(int argc, char** argv, bool* fullScreen, bool* frontEndDrivers, bool* openGL) {
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if ((word[0] == '/' || word[0] == '-') && (word[1] == 'O' || word[1] == 'o') && !word[2]) {
      *openGL = true;
      continue;
    }
    if ((word[0] == '/' || word[0] == '-') && (word[1] == 'F' || word[1] == 'f') && !word[2]) {
      *fullScreen = true;
      continue;
    }
    if ((word[0] == '/' || word[0] == '-') && (word[1] == 'D' || word[1] == 'd') && !word[2]) {
      *frontEndDrivers = true;
      continue;
    }
    if ((word[0] == '/' || word[0] == '-') && (word[1] == 'N' || word[1] == 'n') && word[2] == '=') {
      char* end = nullptr;
      const long n = std::strtol(word + 3, &end, 10);
      if (end != word + 3 && !*end && n > 0 && n <= 1000000) {
        g_frameLimit = int(n);
        continue;
      }
    }
    std::fprintf(stderr,
                 "gmdemo: unknown option \"%s\" (use /F for full screen, /D for the front end's driver options, "
                 "/O to draw through OpenGL in the window, /N=count to stop after count frames)\n",
                 word);
    return false;
  }
  return true;
}

int ProgramMain(int argc, char** argv) {
  bool fullScreen = false, frontEndDrivers = false, openGL = false;
  if (!ReadOptions(argc, argv, &fullScreen, &frontEndDrivers, &openGL)) return 2;
  if (openGL && fullScreen) {
    std::fprintf(stderr, "gmdemo: /O draws in a window; it does not go with /F\n");
    return 2;
  }
  // The front end's defaults: ReradoDraw displays only, every depth.
  static const GM_driverOptions kFrontEnd = {{0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 15}};
  GM_driverOptions options = frontEndDrivers ? kFrontEnd : *GM_getDriverOptions();
  if (!frontEndDrivers) {
    options.word[1] = 0;  // full screen through the display settings, not ReradoDraw
    options.word[10] = GM_allow8 | GM_addWindowed;
    // OpenGL draws in the window's own depth.
    if (openGL) options.word[10] = GM_allow8 | GM_allow16 | GM_allow24 | GM_allow32 | GM_addWindowed;
  }
  GM_setDriverOptions(&options);
  GM_init("gmdemo");
  GM_setDrawFunc(openGL ? DrawOpenGL : Draw);
  GM_setKeyDownFunc(KeyDown);
  GM_modeEntry entry;
  if (!GM_findMode(&entry, 640, 480, fullScreen ? 8 : -1) || (fullScreen && entry.modeId == -1)) {
    std::fprintf(stderr, "Unable to find %dx%dx%d graphics mode\n", 640, 480, 8);
    return 1;
  }
  if (!GM_setMode(&entry, fullScreen ? 0 : 1, 1, 1)) {
    std::fprintf(stderr, fullScreen ? "Unable to start 640x480 full screen\n" : "Unable to open a 640x480 window\n");
    return 1;
  }
  if (openGL) {
    if (!GM_startOpenGL(GFX_oglDoubleBuffer | GFX_oglDepthBuffer)) {
      std::fprintf(stderr, "Unable to draw through OpenGL\n");
      return 1;
    }
  } else {
    GM_setPalette(GFX_defaultPalette8, 256, 0);
    GM_realizePalette(256, 0, 0);
  }
  GM_mainLoop();
  return 0;
}

int main(int argc, char** argv) { return GFX_processEntry(argc, argv); }
