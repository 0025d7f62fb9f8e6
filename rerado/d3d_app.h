// The Rerado3D application framework: picks a display device, a 3D driver, a display mode (or a
// window) and a texture format, builds front, back and Z-buffers, palette, clipper and device in
// a fixed order, and serves the window loop: restore lost surfaces, clear, show, pause, window
// messages, release. Every operation returns 1 on success and 0 on failure, leaving the result
// and a message text in the framework record.
#pragma once
#include "platform/rerado/d3d.h"
#include "platform/win32/window.h"
#include "rerado/d3d_app_textures.h"

constexpr int D3DAPP_MAXDRIVERS = 5;
constexpr int D3DAPP_MAXMODES = 50;
constexpr int D3DAPP_MAXTEXTUREFORMATS = 50;
constexpr int D3DAPP_MAXCLEARRECTS = 30;
// Special driver and mode arguments.
constexpr int D3DAPP_YOUDECIDE = -25;
constexpr int D3DAPP_USEWINDOW = -24;
constexpr int D3DAPP_BOGUS = -100;
// D3DAppCreate flags.
constexpr DWORD D3DAPP_ONLYSYSTEMMEMORY = 0x0001;
constexpr DWORD D3DAPP_ONLYD3DEMULATION = 0x0002;
// D3DAppShowBackBuffer flag: the whole client area.
constexpr DWORD D3DAPP_SHOWALL = 0x0001;

struct D3DAppDriver {
  char name[30];
  char about[50];
  D3DDEVICEDESC desc;
  int bIsHardware;
  GUID guid;
  int doesTextures;
  int doesZBuffer;
  int canDoWindow;
};

struct D3DAppMode {
  int width;
  int height;
  int bitsPerPixel;
  int driverCanRender;
};

struct D3DAppTextureFormat {
  DDSURFACEDESC desc;
  int palettized;
  int redBits;
  int blueBits;
  int greenBits;
  int indexBits;
};

struct D3DAppRenderStates {
  int zBufferOn;
  int perspectiveCorrect;
  int shadeMode;
  int textureFilter;
  int textureBlend;
  int fillMode;
  int dither;
  int specular;
  int antiAlias;
  int fogEnabled;
  D3DCOLOR fogColor;
  int fogMode;
  float fogStart;
  float fogEnd;
};

struct D3DAppRectList {
  int count;
  RECT rects[D3DAPP_MAXCLEARRECTS];
};

struct D3DAppInfo {
  HWND window;
  IReradoDraw* draw;
  int bIsPrimary;
  IRerado3D2* d3d;
  IReradoDrawSurface* frontBuffer;
  IReradoDrawSurface* backBuffer;
  IReradoDrawSurface* zBuffer;
  IReradoDrawPalette* palette;
  IReradoDrawClipper* clipper;
  IRerado3DDevice2* device;
  IRerado3DViewport2* viewport;
  int driverCount;
  int currentDriver;
  D3DAppDriver drivers[D3DAPP_MAXDRIVERS];
  D3DAppDriver thisDriver;
  int modeCount;
  int currentMode;
  D3DAppMode modes[D3DAPP_MAXMODES];
  D3DAppMode thisMode;
  int bFullscreen;
  int clientWidth;
  int clientHeight;
  int clientX;
  int clientY;
  int desktopWidth;
  int desktopHeight;
  int desktopBits;
  int bPaused;
  int bAppActive;
  int bTexturesDisabled;
  int bOnlySystemMemory;
  int bOnlyEmulation;
  int bMinimized;
  int bRenderingIsOK;
  int textureFormatCount;
  int currentTextureFormat;
  D3DAppTextureFormat textureFormats[D3DAPP_MAXTEXTUREFORMATS];
  D3DAppTextureFormat thisTextureFormat;
  D3DAppTextureList textures;
  int bBackBufferInVideo;
  int bZBufferInVideo;
  HRESULT lastResult;
  char lastMessage[256];
  D3DAppRectList lastShown;
  D3DAppRectList renderedThisFrame;
  D3DAppRectList toClear;
};

// Called after every device (re)build (must create the viewport) and before the device goes.
using D3DAppInitCallback = int (*)(int width, int height, IRerado3DViewport2** viewport, void* context);
using D3DAppReleaseCallback = int (*)(void* context);

int D3DAppCreate(DWORD flags, HWND window, D3DAppInitCallback init, void* initContext, D3DAppReleaseCallback release,
                 void* releaseContext, D3DAppInfo** out);
// Before D3DAppCreate: the display device number and the preferred size (defaults 1, 640 x 480;
// the preferred depth is 16); sets ScreenWidth and ScreenHeight.
void D3DAppPreset(int device, int width, int height);
void D3DAppPreferredSize(int* width, int* height);
int D3DAppWindow(int width, int height);
int D3DAppSetFullscreenMode(int mode);
int D3DAppSelectDriver(int driver);
// The framework's share of the window procedure; *handled says whether it consumed the message.
int D3DAppWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* handled, LRESULT* result);
int D3DAppApplyRenderStates(const D3DAppRenderStates* states);
int D3DAppGetRenderStates(D3DAppRenderStates* states);
int SetRenderState();
int D3DAppRestoreSurfaces();
int D3DAppClearBackBuffer();
int D3DAppShowBackBuffer(DWORD flags);
int D3DAppSetPaused(int paused);
HRESULT D3DAppLastResult();
const char* D3DAppLastMessage();
const char* D3DAppResultText(HRESULT result);
int D3DAppRelease();
IReradoDrawSurface* D3DAppBackBuffer();
// Where the frame-rate overlay's two texts (frame rate, then mode and driver) were last put on
// the back buffer: beside the HUD's panels, not over them.
void D3DAppOverlayRects(RECT* frameRate, RECT* modeInfo);
// The frame-rate text the overlay shows ("" before its first second).
const char* D3DAppFrameRateText();
// The framework record (null before D3DAppCreate).
D3DAppInfo* D3DAppInformation();

// The application settings of the program's Rerado3D path.
struct D3DAppSettings {
  D3DAppRenderStates renderStates;
  int fixedWindowSize;
};
D3DAppSettings D3DAppGameSettings();
// The render callback: one game frame; 0 when the frame asks to quit.
int D3DRenderFrame();

// Joins overlapping rectangles of the last and the new list (dropping empty ones) into at most
// D3DAPP_MAXCLEARRECTS rectangles, else their bounding box; returns the count written to out.
int MergeRects(const RECT* last, int lastCount, const RECT* added, int addedCount, RECT* out);

// Internal steps the texture list shares.
int D3DAppSetError(HRESULT result, const char* format, ...) __attribute__((format(printf, 2, 3)));
