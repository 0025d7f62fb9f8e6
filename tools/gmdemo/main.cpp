// Opens the game framework in a 640 x 480 window (or full screen with /F; with /D through the
// front end's default driver options, which offer the ReradoDraw displays) with an 8-bit back
// buffer, draws colour bars, boxes and lines each frame and quits on Escape, when the window is
// closed, or after /N=count frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GFX/gm.h"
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

void KeyDown(GFX_event* e) {
  if ((e->message & 0xFF) == 27) GM_exitMainLoop();
}

}  // namespace

// "/F", "/D" and "/N=count" (either case); false with a message for anything else.
bool ReadOptions(int argc, char** argv, bool* fullScreen, bool* frontEndDrivers) {
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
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
                 "/N=count to stop after count frames)\n",
                 word);
    return false;
  }
  return true;
}

int ProgramMain(int argc, char** argv) {
  bool fullScreen = false, frontEndDrivers = false;
  if (!ReadOptions(argc, argv, &fullScreen, &frontEndDrivers)) return 2;
  // The front end's defaults: ReradoDraw displays only, every depth.
  static const GM_driverOptions kFrontEnd = {{0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 15}};
  GM_driverOptions options = frontEndDrivers ? kFrontEnd : *GM_getDriverOptions();
  if (!frontEndDrivers) {
    options.word[1] = 0;  // full screen through the display settings, not ReradoDraw
    options.word[10] = GM_allow8 | GM_addWindowed;
  }
  GM_setDriverOptions(&options);
  GM_init("gmdemo");
  GM_setDrawFunc(Draw);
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
  GM_setPalette(GFX_defaultPalette8, 256, 0);
  GM_realizePalette(256, 0, 0);
  GM_mainLoop();
  return 0;
}

int main(int argc, char** argv) { return GFX_processEntry(argc, argv); }
