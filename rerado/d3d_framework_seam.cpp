// The Rerado3D framework is not built yet: it owns no device and draws nothing; it reports
// ready, so the frame loop runs on the window.
#include "rerado/d3d_framework_seam.h"

#include "inc/render_globals.h"
#include "rerado/frame_loop.h"

namespace {
int modeWidth = 640;
int modeHeight = 480;
D3DDeviceReleasedCallback onReleased = nullptr;
bool created = false;
}  // namespace

void D3DAppPreset(int, int width, int height) {
  modeWidth = width;
  modeHeight = height;
  ScreenWidth = width;
  ScreenHeight = height;
}

int D3DAppModeWidth() { return modeWidth; }
int D3DAppModeHeight() { return modeHeight; }

bool D3DAppCreate(HWND, D3DDeviceCreatedCallback onCreated, D3DDeviceReleasedCallback released) {
  onReleased = released;
  created = true;
  return !onCreated || onCreated(modeWidth, modeHeight) != 0;
}

bool D3DAppRelease() {
  if (created && onReleased) onReleased();
  created = false;
  return true;
}

int D3DAppModeCount() { return 0; }
bool D3DAppCanDraw() { return created; }
bool D3DAppRestoreSurfaces() { return true; }
bool D3DAppClearBackBuffer() { return true; }
bool D3DAppShowBackBuffer() { return true; }
void D3DAppSetPaused(bool) {}
bool D3DAppFullscreen() { return false; }

bool D3DAppWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*, bool* failed) {
  if (failed) *failed = false;
  return false;
}

const char* D3DAppLastMessage() { return ""; }

bool D3DRenderFrame() { return RunFrame() == 0; }
