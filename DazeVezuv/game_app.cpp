/*
 * Runs the single application object on the GFX/GM framework: Main parses the options, Init sets
 * the mode and registers static callbacks, and Run stays in the framework's loop until the program
 * quits or its graphics are suspended. The callbacks reach the object through theApp, so it must
 * exist before Main. Mouse events go by hit test to one gadget, keys go to the root, and game
 * logic ticks the tree. Changed areas gather in m_dirty; OnDraw repaints them, and Flip passes the
 * painted area to the display.
 */
#include "DazeVezuv/game_app.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "DazeVezuv/resource_files.h"
#include "DazeVezuv/key_event.h"
#include "DazeVezuv/root_gadget.h"
#include "GFX/dc.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/polygon.h"
#include "GFX/regions.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/text.h"
#include "GFX/windows_support.h"
#include "platform/win32/clock.h"
#include "platform/win32/message_box.h"
#include "platform/win32/systime.h"
#include "platform/win32/window.h"

namespace {

GameApp* theApp = nullptr;
GM_context* g_gm = nullptr;           // the framework context, made once by GM_init (it is GFX's `gm`)
GFX_DC* g_backBuffer = nullptr;       // the application's own memory DC of the mode's size
GFX_region* g_scratch = nullptr;      // one scratch region
int g_debugToggle = 0;                // flips each draw; colours the redraw outlines

GFX_box Box(const GadRect& r) { return GFX_box{r.left, r.top, r.right, r.bottom}; }

// Unites a rectangle into *region, making the region when there is none.
void UniteRect(GFX_region** region, const GadRect& rect) {
  if (!*region) {
    *region = GFX_newRegion();
    if (!*region) GameApp::OutOfMemory();
  }
  const GFX_box box = Box(rect);
  GFX_unionRegionRect(*region, &box);
}

// A command-line mistake goes to the debugger output and to stderr, where a user sees why
// the program stopped at once.
void ReportOptionError(const char* line) {
  DebugPrintf("%s", line);
  std::fputs(line, stderr);
}

// Turns an event's button bits into the number gadgets receive: bit 1 alone gives 1, bit 4 alone
// gives 2, and both together (5) give 3. With neither the result is 0, and the press and release
// callbacks pass nothing on.
int ButtonOf(uint32_t bits) {
  const bool left = (bits & 1) != 0, right = (bits & 4) != 0;
  if (left && right) return 3;
  if (left) return 1;
  if (right) return 2;
  return 0;
}

}  // namespace

const int32_t GameApp::kDefaultDriverOptions[11] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 15};

GameApp::GameApp(const char* appName) : m_appName(DupString(appName)) {
  std::memcpy(m_driverOptions, kDefaultDriverOptions, sizeof m_driverOptions);
  const uint32_t now = GetTickCount();
  m_lastTick = now;
  m_lastOverlayRefresh = now - 1000;
  m_lastFrameStamp = now;
  SetStartWindowed(false);
  DV_ASSERT(theApp == NULL);
  theApp = this;
}

GameApp::~GameApp() {
  SetFlag(F_SHOW_GRAPHICS, false);
  delete[] m_appName;
  m_appName = nullptr;
  delete[] m_paletteImage;
  // The root goes while theApp is still set, so code run by Destroy and by the reaping can still
  // call App(). Destroy takes gadgets out of the tree; ReapDestroyed deletes them.
  if (m_root) m_root->Destroy();
  m_root = nullptr;
  Gadget::ReapDestroyed();  // nothing destroyed outlives the application
  m_modal.clear();
  DV_ASSERT(theApp == this);
  theApp = nullptr;
}

GameApp* GameApp::App() { return theApp; }

GameApp* GameApp::AppChecked() {
  DV_ASSERT(GameApp::App() != NULL);
  return theApp;
}

void GameApp::SetFlag(uint32_t mask, bool on) {
  if (on)
    m_flags |= mask;
  else
    m_flags &= ~mask;
}

void GameApp::SetAppName(const char* name) {
  DV_ASSERT(g_gm == NULL);
  delete[] m_appName;
  m_appName = DupString(name);
}

const char* GameApp::GetAppName() const { return m_appName ? m_appName : "Generic Game App"; }

void GameApp::SetMode(int width, int height, int bitsPerPixel) {
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
}

GFX_DC* GameApp::BackBufferDC() const { return g_backBuffer; }

HWND GameApp::GetMainWindow() const {
  if (m_startWindowed) return gm.mainWindow;
  return GFX_getFullScreenWindow();
}

// ---- Start and command line ----

int GameApp::Main(int argc, char** argv) {
  DV_ASSERT(theApp != NULL);
  if (!theApp->ParseCommandLine(argc, argv)) return 1;
  theApp->Init();
  theApp->Run();
  theApp->Shutdown();
  return theApp->m_exitCode;
}

bool GameApp::ParseCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '"') {
      std::string text(arg + 1);
      if (!text.empty() && text.back() == '"') text.pop_back();
      HandleArg(text.c_str());
      continue;
    }
    const char* options = std::strchr(arg, '/');
    if (!options) {
      HandleArg(arg);
      continue;
    }
    if (options > arg) HandleArg(std::string(arg, options).c_str());
    DV_ASSERT(options[0] == '/');
    // Several options may stand in one argument: "/W=1/FULLSCREEN".
    while (*options) {
      // Searching from options + 1 skips the slash that starts the piece. "/W=1/FULLSCREEN" gives
      // "/W" with value "1", then "/FULLSCREEN" with a null value; the later option wins, so the
      // program starts full screen.
      const char* end = std::strchr(options + 1, '/');
      const std::string piece = end ? std::string(options, end) : std::string(options);
      const size_t eq = piece.find('=');
      if (eq == std::string::npos) {
        HandleOption(piece.c_str(), nullptr);
      } else {
        HandleOption(piece.substr(0, eq).c_str(), piece.substr(eq + 1).c_str());
      }
      if (!end) break;
      options = end;
    }
  }
  return m_optionErrors == 0;
}

void GameApp::HandleOption(const char* name, const char* value) {
  if (StrICmp(name, "/F") == 0 || StrICmp(name, "/FULLSCREEN") == 0) {
    m_startWindowed = false;
  } else if (StrICmp(name, "/W") == 0 || StrICmp(name, "/WINDOW") == 0) {
    m_startWindowed = true;
  } else {
    ++m_optionErrors;
    char line[512];
    std::snprintf(line, sizeof line, "Unknown option '%s'%s%s%s\n", name, value ? " (value '" : "", value ? value : "",
                  value ? "')" : "");
    ReportOptionError(line);
  }
}

void GameApp::HandleArg(const char* arg) {
  ++m_optionErrors;
  char line[512];
  std::snprintf(line, sizeof line, "Unhandled filename (or other non-option arg type) '%s'\n", arg);
  ReportOptionError(line);
}

void GameApp::Init() {
  if (!g_gm) {
    GM_driverOptions options;
    std::memcpy(options.word, m_driverOptions, sizeof options.word);
    GM_setDriverOptions(&options);
    g_gm = GM_init(GetAppName());
    if (!g_gm) FatalError(NULL);
    GM_setDrawFunc(OnDraw);
    GM_setGameLogicFunc(OnGameLogic);
    GM_setKeyDownFunc(OnKeyDown);
    GM_setKeyRepeatFunc(OnKeyRepeat);
    GM_setKeyUpFunc(OnKeyUp);
    GM_setMouseDownFunc(OnMouseDown);
    GM_setMouseUpFunc(OnMouseUp);
    GM_setMouseMoveFunc(OnMouseMove);
    GM_setAppActivate(OnAppActivate);
    GM_setSuspendAppCallback(OnSuspendApp);
  }
  if (!GM_findMode(&m_modeEntry, m_width, m_height, m_bitsPerPixel))
    FatalError("Unable to find %dx%dx%d graphics mode", m_width, m_height, m_bitsPerPixel);
  if (!GM_setMode(&m_modeEntry, m_startWindowed, 1, 1)) FatalError(NULL);
  gm.mainWindow = GetActiveWindow();
  TakePointerPosition();
  StartGraphics();
  if (m_startWindowed) ShowCursor(FALSE);
  GFX_makeCurrentDC(gm.dc);
  GFX_clearDevice();
}

// Runs after each mode set, from Init and from ResumeGraphics. The back buffer and scratch region
// are made anew once SuspendGraphics has forgotten them, while the root and its gadgets live on
// through a suspension.
void GameApp::StartGraphics() {
  SetFlag(F_SHOW_GRAPHICS, true);
  GFX_DC* screen = gm.dc;
  // The framework gives the last pixel's index, hence the + 1: 639 means a width of 640. From here
  // on the members hold the screen's size, not the requested one.
  m_width = GFX_maxxDC(screen) + 1;
  m_height = GFX_maxyDC(screen) + 1;
  if (m_paletteImage)
    SetPaletteFromImage(m_paletteImage);
  else
    SetColorCubePalette();
  if (!g_backBuffer) {
    GFX_pixelFormat format;
    GFX_getPixelFormat(screen, &format);
    g_backBuffer = GFX_createMemoryDC(m_width, m_height, int(GFX_getBitsPerPixel(screen)), &format);
    if (!g_backBuffer) OutOfMemory();
  }
  if (!g_scratch) {
    g_scratch = GFX_newRegion();
    if (!g_scratch) OutOfMemory();
  } else {
    GFX_clearRegion(g_scratch);
  }
  if (!m_root) {
    m_root = CreateRootGadget();
    if (!m_root) FatalError("Failed to create root gadget");
  }
}

void GameApp::Shutdown() {
  if (m_startWindowed) ShowCursor(TRUE);
}

void GameApp::Run() {
  DV_ASSERT(!m_startWindowed || gm.mainWindow != NULL);
  // What GM_mainLoop's return means depends on the flags. If F_SHOW_GRAPHICS is still set, the
  // loop ended by itself and the program quits; if ShowGraphics cleared it, Run suspends and
  // waits. ResumeGraphics is reached only when that wait ended with graphics wanted again.
  while (!GetFlag(F_QUIT)) {
    if (GetFlag(F_SHOW_GRAPHICS)) GM_mainLoop();
    if (!GetFlag(F_QUIT) && GetFlag(F_SHOW_GRAPHICS)) SetFlag(F_QUIT, true);  // the loop ended by itself
    if (!GetFlag(F_QUIT) && !GetFlag(F_SHOW_GRAPHICS)) {
      SuspendGraphics();
      WaitWhileInactive();
    }
    if (!GetFlag(F_QUIT) && GetFlag(F_SHOW_GRAPHICS)) ResumeGraphics();
  }
}

void GameApp::WaitWhileInactive() {
  while (!GetFlag(F_QUIT) && !GetFlag(F_SHOW_GRAPHICS)) {
    platform::GetClock().SleepMs(40);
    // Gadgets go on ticking while nothing is drawn, at most about 25 times a second, so a Tick
    // that calls ShowGraphics(true) or Quit ends the wait.
    OnGameLogic();
  }
}

// Turning graphics off clears the flag before the loop is asked to exit, so Run sees a suspension
// and not the end. Turning them on only sets the flag; Run then restores the mode.
void GameApp::ShowGraphics(bool on) {
  if (!on && GetFlag(F_SHOW_GRAPHICS)) {
    SetFlag(F_SHOW_GRAPHICS, false);
    GadBitmap::ReleaseCache();
    GM_exitMainLoop();
  } else if (on && !GetFlag(F_SHOW_GRAPHICS)) {
    SetFlag(F_SHOW_GRAPHICS, true);
  }
}

void GameApp::Quit() {
  if (GetFlag(F_QUIT)) return;
  ShowGraphics(false);
  SetFlag(F_QUIT, true);
}

void GameApp::ResumeGraphics() {
  if (!GM_setMode(&m_modeEntry, m_startWindowed, 1, 1)) FatalError(NULL);
  TakePointerPosition();
  StartGraphics();
  GFX_makeCurrentDC(gm.dc);
  GFX_clearDevice();
}

// The framework's shutdown at the end of its loop destroyed the DCs and regions; only the
// pointers are left to forget.
void GameApp::SuspendGraphics() {
  g_backBuffer = nullptr;
  g_scratch = nullptr;
  m_frameRegion = m_dirty = m_previousUpdate = m_dirtyArea = nullptr;
  m_frameDrawn = false;  // the display comes back empty: its first frame is drawn
}

void GameApp::DestroyRoot() {
  if (!m_root) return;
  m_root->Destroy();
  m_root = nullptr;
}

Gadget* GameApp::CreateRootGadget() { return new RootGadget(); }

// Clears the application's pointers to a gadget that is going away. m_mouseRefresh makes the next
// Tick replay the last pointer position, so the gadget now under a still pointer is entered
// without a real motion.
void GameApp::ForgetGadget(Gadget* gadget) {
  if (m_mouseOwner == gadget) {
    m_mouseOwner = nullptr;
    m_mouseRefresh = 1;
  }
  if (m_hover == gadget) {
    gadget->MouseLeave();
    m_hover = nullptr;
    m_mouseRefresh = 1;
  }
  if (m_root == gadget) m_root = nullptr;
}

void GameApp::DropModal(Gadget* gadget) {
  // A gadget leaving the tree can no longer be the modal target of hit tests.
  m_modal.erase(std::remove(m_modal.begin(), m_modal.end(), gadget), m_modal.end());
}

void GameApp::PopModal() {
  if (!m_modal.empty()) m_modal.pop_back();
}

// ---- Palette ----

void GameApp::SetColorCubePalette() {
  uint32_t entries[256] = {};
  // Six levels per colour, 51 apart, fill entries 0 to 215; the other 40 stay zero. For r = 5, g =
  // 0, b = 1 the index is 181 and the value 0xFF0033.
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t g = 0; g < 6; ++g)
      for (uint32_t b = 0; b < 6; ++b)
        entries[r * 36 + g * 6 + b] = (b * 255 / 5) | ((g * 255 / 5) << 8) | ((r * 255 / 5) << 16);
  GM_setPalette(entries, 256, 0);
  GM_realizePalette(256, 0, 1);
}

void GameApp::SetPaletteFromImage(const char* name) {
  uint32_t entries[256] = {};
  if (!LoadImagePalette(name, entries)) FatalError("Unable to load the palette of '%s'", name);
  GM_setPalette(entries, 256, 0);
  GM_realizePalette(256, 0, 1);
}

// ---- Dirty areas ----

void GameApp::AddDirtyRect(const GadRect& rect) {
  // m_dirty is what the next frame must repaint. The counter tells NothingToDraw that something
  // was added since the last frame.
  UniteRect(&m_dirty, rect);
  ++m_dirtyAdds;
}

void GameApp::AddDirtyRegion(const GFX_region* region) {
  ++m_dirtyAdds;
  if (!m_dirty) {
    m_dirty = GFX_newRegion();
    if (!m_dirty) OutOfMemory();
  }
  GFX_unionRegion(m_dirty, region);
}

// m_dirtyArea is what this frame has painted and the display must receive. It causes no redraw,
// and OnDraw asserts that it is null at its start, so this call belongs inside drawing.
void GameApp::AddUpdateRect(const GadRect& rect) { UniteRect(&m_dirtyArea, rect); }

// ---- Tick and walks ----

std::vector<Gadget*> GameApp::Snapshot() {
  std::vector<Gadget*> order;
  for (Gadget* g = m_root; g; g = Gadget::WalkNext(g, m_root)) order.push_back(g);
  return order;
}

template <class F>
void GameApp::ForEachGadget(F fn) {
  // The order is taken first, so a gadget that destroys or unlinks itself or a sibling
  // neither ends the walk early nor lets it reach a gadget that left the tree.
  Gadget* const root = m_root;
  // Destroyed gadgets stay allocated until ReapDestroyed, so the listed pointers hold as long as
  // fn does not reap. HasAncestor catches gadgets unlinked without being destroyed; a changed root
  // ends the walk, and gadgets added meanwhile wait for the next one.
  for (Gadget* g : Snapshot()) {
    if (m_root != root || !root) return;
    if (g->GetFlag(Gadget::F_DESTROYING) || (g != root && !g->HasAncestor(root))) continue;
    fn(g);
  }
}

void GameApp::Tick(uint32_t ms) {
  Gadget::NextFrame();
  if (!m_root) return;
  if (m_mouseRefresh) {
    // Cleared first, so a ForgetGadget caused by this MouseMove can ask for another refresh on the
    // next tick.
    m_mouseRefresh = 0;
    MouseMove(m_lastMouseX, m_lastMouseY);
  }
  ForEachGadget([ms](Gadget* g) {
    if (g->IsTickEnabled()) g->Tick(ms);
  });
}

void GameApp::OnGameLogic() {
  DV_ASSERT(theApp != NULL);
  const uint32_t now = GetTickCount();
  if (now == theApp->m_lastTick) return;
  // The early return keeps ms from being 0. Unsigned subtraction carries over the wrap of
  // GetTickCount: from 0xFFFFFFFB to 5 gives 10.
  const uint32_t ms = now - theApp->m_lastTick;
  theApp->m_lastTick = now;
  theApp->Tick(ms);
}

// ---- Keyboard ----

void GameApp::KeyDown(const KeyEvent& key) {
  // Escape (character 27) and the two Ctrl combinations are handled here and are not passed to the
  // gadgets; their repeats and releases still go to the root.
  if (key.GetChar() == 27) {
    Quit();
  } else if (key.GetKey() == 0x71 && key.CtrlDown()) {
    m_showFrameRate ^= 1;
  } else if (key.GetKey() == 0x72 && key.CtrlDown()) {
    m_showRedrawRects ^= 1;
    if (m_root) AddDirtyRect(m_root->GetRect());
  } else if (m_root) {
    m_root->KeyDown(key);
  }
}

void GameApp::KeyRepeat(const KeyEvent& key) {
  if (m_root) m_root->KeyRepeat(key);
}

void GameApp::KeyUp(const KeyEvent& key) {
  if (m_root) m_root->KeyUp(key);
}

void GameApp::OnKeyDown(GFX_event* event) {
  DV_ASSERT(theApp != NULL);
  theApp->KeyDown(KeyEvent(*event));
}

void GameApp::OnKeyRepeat(GFX_event* event) {
  DV_ASSERT(theApp != NULL);
  theApp->KeyRepeat(KeyEvent(*event));
}

void GameApp::OnKeyUp(GFX_event* event) {
  DV_ASSERT(theApp != NULL);
  theApp->KeyUp(KeyEvent(*event));
}

// ---- Mouse ----

Gadget* GameApp::GadgetAt(int x, int y) {
  // The order decides who gets the mouse: the gadget holding it since a press, then the top modal
  // gadget alone, then the root if enabled and hit. The holder gets it wherever the pointer is, so
  // local coordinates can be negative: x 90 with a left edge at 100 gives -10.
  if (m_mouseOwner) return m_mouseOwner;
  if (!m_modal.empty()) return m_modal.back()->GadgetAt(x, y);
  if (m_root && m_root->IsEnabled() && m_root->Contains(x, y)) return m_root->GadgetAt(x, y);
  return nullptr;
}

void GameApp::MouseDown(int x, int y, int button) {
  // The press tells where the pointer is. When no motion told of the gadget under it (the
  // gadget came up under a still pointer, say), it is entered first: a press and a release on
  // a button click it however the pointer got there.
  if (GadgetAt(x, y) != m_hover) MouseMove(x, y);
  Gadget* target = GadgetAt(x, y);
  if (!target) return;
  // Set before the handler runs, so ForgetGadget can clear it if the press removes the target. A
  // second button pressed meanwhile leaves the owner as it is.
  if (target->GetFlag(Gadget::F_GRAB_MOUSE) && !m_mouseOwner) m_mouseOwner = target;
  target->MouseDown(x - target->Left(), y - target->Top(), button);
}

void GameApp::MouseUp(int x, int y, int button) {
  // Looked up while the owner still holds the mouse, so a release outside the gadget reaches the
  // one that was pressed. The closing MouseMove then enters what is really under the pointer.
  Gadget* target = GadgetAt(x, y);
  m_mouseOwner = nullptr;  // whatever other buttons are still down
  if (target) target->MouseUp(x - target->Left(), y - target->Top(), button);
  MouseMove(x, y);
}

void GameApp::MouseMove(int x, int y) {
  Gadget* target = GadgetAt(x, y);
  if (target != m_hover) {
    if (m_hover) m_hover->MouseLeave();
    m_hover = target;  // over no gadget: no hover gadget, and no enter
    if (target) target->MouseEnter();
  }
  if (target) target->MouseMove(x - target->Left(), y - target->Top());
}

void GameApp::TakePointerPosition() {
  POINT p{};
  if (!gm.mainWindow || !GetCursorPos(&p)) return;
  // In the window's coordinates, as the mouse events give them (scaled to the mode where the
  // full-screen display scales them).
  int modeW = 0, modeH = 0, deskW = 0, deskH = 0;
  if (GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH) && deskW > 0 && deskH > 0) {
    // Multiplying before dividing keeps the precision: with a mode 640 wide on a desktop of 1920,
    // x 960 becomes 960 * 640 / 1920 = 320.
    p.x = int(int64_t(p.x) * modeW / deskW);
    p.y = int(int64_t(p.y) * modeH / deskH);
  } else if (!ScreenToClient(gm.mainWindow, &p)) {
    return;
  }
  m_lastMouseX = p.x;
  m_lastMouseY = p.y;
}

void GameApp::OnMouseDown(GFX_event* event) {
  DV_ASSERT(theApp != NULL);
  theApp->m_lastMouseX = event->x;
  theApp->m_lastMouseY = event->y;
  if (const int button = ButtonOf(event->message)) theApp->MouseDown(event->x, event->y, button);
}

void GameApp::OnMouseUp(GFX_event* event) {
  DV_ASSERT(theApp != NULL);
  theApp->m_lastMouseX = event->x;
  theApp->m_lastMouseY = event->y;
  if (const int button = ButtonOf(event->message)) theApp->MouseUp(event->x, event->y, button);
}

void GameApp::OnMouseMove(GFX_event* event) {
  DV_ASSERT(theApp != NULL);
  theApp->m_lastMouseX = event->x;
  theApp->m_lastMouseY = event->y;
  theApp->MouseMove(event->x, event->y);
}

// ---- Drawing ----

void GameApp::DrawRectCallback(const GFX_box* rect) { theApp->DrawTreeInto(*rect); }

void GameApp::DrawTreeInto(const GFX_box& rect) {
  DV_ASSERT(GFX_isCurrentDC( gm.dc ));
  const GadRect area(rect.left, rect.top, rect.right, rect.bottom);
  // The walk takes parents before children and siblings from last to first, so children cover
  // their parent and the first child ends up on top.
  ForEachGadget([&area](Gadget* g) {
    if (!g->IsShown() || !g->Intersects(area)) return;
    GadRect clip = area;
    // The dirty rectangle is cut to the gadget and to each ancestor in screen coordinates, then
    // shifted to the gadget's own. A dirty span of 90 to 150 on a gadget from 100 to 200 becomes
    // 100 to 150, passed to Draw as 0 to 50.
    for (const Gadget* a = g; a; a = a->Parent()) a->ClipRect(clip);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    GFX_setViewport(g->Left(), g->Top(), g->GetRect().right, g->GetRect().bottom);
    Gadget::OffsetRect(clip, -g->Left(), -g->Top());
    GFX_setClipRect(clip.left, clip.top, clip.right, clip.bottom);
    g->Draw(clip);
  });
  GFX_setViewport(0, 0, m_width, m_height);
  GFX_setClipRect(0, 0, m_width, m_height);
  if (m_showRedrawRects) {
    if (g_debugToggle)
      GFX_setColorRGB(255, 0, 255);
    else
      GFX_setColorRGB(0, 255, 0);
    GFX_rect(rect.left, rect.top, rect.right, rect.bottom);
    GFX_lineCoord(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    GFX_lineCoord(rect.right - 1, rect.top, rect.left, rect.bottom - 1);
  }
}

void GameApp::OnDraw() {
  if (GM_isQuit()) return;
  DV_ASSERT(theApp != NULL);
  DV_ASSERT(theApp->GetFlag(F_SHOW_GRAPHICS));
  DV_ASSERT(gm.dc != NULL);
  DV_ASSERT(theApp->m_dirtyArea == NULL);
  GameApp& app = *theApp;
  // A gadget new to the screen is drawn whole on its first frame.
  app.ForEachGadget([](Gadget* g) {
    if (g->IsShown() && !g->GetFlag(Gadget::F_DRAWN)) {
      g->Invalidate();
      g->SetFlag(Gadget::F_DRAWN, true);
    }
  });
  // Must precede NothingToDraw, whose software cursor test reads the flag set here.
  app.TrackSystemCursor();
  if (app.NothingToDraw()) {
    // A still screen costs nothing: no drawing, no copy, no present. A display with pages
    // still gets the last update onto the page that missed it.
    if (app.m_previousUpdate && gm.displayDC && GFX_recordOf(gm.displayDC)->maxPage >= 1) app.Flip();
    app.DrawFrameRate();  // the frame time still counts the pass (the overlay is off)
    return;
  }
  // The box at the mouse is drawn anew under the cursor (its old box is dirty from its draw).
  if (app.SoftwareCursorShown())
    app.AddDirtyRect(GadRect(app.m_lastMouseX, app.m_lastMouseY, app.m_lastMouseX + 16, app.m_lastMouseY + 16));
  // The pending region changes owner. With m_dirty null, areas added while drawing gather in a new
  // region for the next frame, and m_frameRegion is freed once painted.
  app.m_frameRegion = app.m_dirty ? app.m_dirty : GFX_newRegion();
  if (!app.m_frameRegion) OutOfMemory();
  app.m_dirty = nullptr;
  // The dirty area is spent on this frame: a gadget invalidated from now on, even within the
  // same tick, must reach the next one (else a change made right after a draw never shows).
  Gadget::NextFrame();
  GFX_optimizeRegion(app.m_frameRegion);
  g_debugToggle ^= 1;
  GFX_makeCurrentDC(gm.dc);
  GFX_traverseRegion(app.m_frameRegion, DrawRectCallback);
  if (!app.m_dirtyArea) {
    app.m_dirtyArea = GFX_newRegion();
    if (!app.m_dirtyArea) OutOfMemory();
  }
  GFX_unionRegion(app.m_dirtyArea, app.m_frameRegion);
  GFX_freeRegion(app.m_frameRegion);
  app.m_frameRegion = nullptr;

  app.DrawFrameRate();

  app.m_cursorDrawn = app.SoftwareCursorShown();
  if (app.m_cursorDrawn) app.DrawMouseCursor();
  app.m_cursorX = app.m_lastMouseX;
  app.m_cursorY = app.m_lastMouseY;
  app.m_cursorChanged = false;
  // Taken after the overlay and the cursor have added their own boxes. Those stay in m_dirty for
  // the next frame but do not cause one by themselves, so a resting cursor does not keep the
  // screen redrawing.
  app.m_dirtyAddsDrawn = app.m_dirtyAdds;
  app.m_frameDrawn = true;
  app.Flip();
}

void GameApp::TrackSystemCursor() {
  if (!m_startWindowed) return;
  const bool inside = m_lastMouseX >= 0 && m_lastMouseX < m_width && m_lastMouseY >= 0 && m_lastMouseY < m_height;
  // ShowCursor keeps a counter. The flag makes it move one step for each crossing of the window's
  // edge, not one for each frame.
  if (inside && GetFlag(F_SYSTEM_CURSOR_SHOWN)) {
    SetFlag(F_SYSTEM_CURSOR_SHOWN, false);
    ShowCursor(FALSE);
  } else if (!inside && !GetFlag(F_SYSTEM_CURSOR_SHOWN)) {
    SetFlag(F_SYSTEM_CURSOR_SHOWN, true);
    ShowCursor(TRUE);
  }
}

bool GameApp::SoftwareCursorShown() const {
  return GetFlag(F_SOFTWARE_CURSOR) && (!m_startWindowed || !GetFlag(F_SYSTEM_CURSOR_SHOWN));
}

bool GameApp::NothingToDraw() const {
  if (!m_frameDrawn || m_dirtyAdds != m_dirtyAddsDrawn || m_showFrameRate || m_cursorChanged) return false;
  if (SoftwareCursorShown() != m_cursorDrawn) return false;
  return !m_cursorDrawn || (m_cursorX == m_lastMouseX && m_cursorY == m_lastMouseY);
}

void GameApp::Flip() {
  // With two pages, the page written now missed the previous update, so the region passed on is
  // this frame's area united with the last one's: A and B after frame B, B and C after frame C.
  // The old region is used up by the union, and this frame's is kept for next time. Without an
  // m_dirtyArea, as on a still screen, m_previousUpdate ends up null and the extra flip happens
  // once.
  GFX_region* united = m_previousUpdate ? m_previousUpdate : GFX_newRegion();
  if (!united) OutOfMemory();
  m_previousUpdate = nullptr;
  if (m_dirtyArea) GFX_unionRegion(united, m_dirtyArea);
  GFX_optimizeRegion(united);
  GM_swapDirtyBuffers(united, 0);
  GFX_freeRegion(united);
  m_previousUpdate = m_dirtyArea;
  m_dirtyArea = nullptr;
}

void GameApp::DrawFrameRate() {
  const uint32_t now = GetTickCount();
  m_frameTime = now - m_lastFrameStamp;
  // A frame shorter than one clock step counts as 1 ms, because the rate divides 1000 by the
  // average, which must not be zero.
  if (m_frameTime == 0) m_frameTime = 1;
  m_lastFrameStamp = now;
  // A new time weighs a quarter: an average of 20 ms and a frame of 40 ms give (60 + 40) / 4 = 25.
  m_averageFrameTime = (3.0 * m_averageFrameTime + double(m_frameTime)) / 4.0;
  if (!m_overlayRefreshed || now - m_lastOverlayRefresh >= 1000) {
    m_shownFrameTime = m_averageFrameTime;
    m_lastOverlayRefresh = now;
    m_overlayRefreshed = true;
  }
  if (!m_showFrameRate) return;
  Gadget::UseFontByName("helv17.fnt");
  const GadRect box(1, 1, 1 + Gadget::TextWidth("FrameRate: WWWWW (WWWWW ms/frame)"), 1 + Gadget::TextHeight());
  AddDirtyRect(box);
  GFX_setColorRGB(100, 100, 0);
  GFX_fillRectClipped(box.left, box.top, box.right, box.bottom);
  char text[96];
  std::snprintf(text, sizeof text, "FrameRate: %5.2f (%5.2f ms/frame)", 1000.0 / m_shownFrameTime, m_shownFrameTime);
  GFX_setColorRGB(0, 200, 200);
  GFX_drawStrXY(1, 1, text);
  // The box goes into both regions: m_dirty has the next frame repaint the gadgets beneath it, and
  // m_dirtyArea brings it to the display now. The cursor's box does the same.
  AddUpdateRect(box);
}

void GameApp::DrawMouseCursor() {
  const int x = m_lastMouseX, y = m_lastMouseY;
  static const int32_t arrow[] = {0, 0, 6, 14, 8, 8, 14, 6};
  static const int32_t inner[] = {2, 2, 10, 7, 5, 5};
  GFX_setColorRGB(160, 160, 160);
  GFX_fillPolygon(4, arrow, x, y);
  GFX_setColorRGB(0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    GFX_lineCoord(x + arrow[2 * i], y + arrow[2 * i + 1], x + arrow[2 * j], y + arrow[2 * j + 1]);
  }
  GFX_setColorRGB(255, 255, 255);
  GFX_fillPolygon(3, inner, x, y);
  // The arrow's points reach 14 at most, so 16 by 16 covers it. OnDraw dirties a box of the same
  // size; change both together.
  const GadRect box(x, y, x + 16, y + 16);
  AddDirtyRect(box);
  AddUpdateRect(box);
}

// ---- Activation ----

void GameApp::OnAppActivate(int active) {
  DV_ASSERT(theApp != NULL);
  if (active) theApp->AddDirtyRect(GadRect(0, 0, theApp->m_width, theApp->m_height));
}

int GameApp::OnSuspendApp(GFX_DC*, int flags) {
  DV_ASSERT(theApp != NULL);
  if (flags == 2) {
    const GadRect whole(0, 0, theApp->m_width, theApp->m_height);
    // The screen is marked for the next regular frame and also painted at once, outside OnDraw.
    // DrawTreeInto asserts that gm.dc is current, so it is selected first.
    theApp->AddDirtyRect(whole);
    GFX_makeCurrentDC(gm.dc);
    theApp->DrawTreeInto(Box(whole));
  }
  return 2;
}

// ---- Fatal errors ----

void GameApp::FatalError(const char* format, ...) {
  // Does not return, and callers rely on that: after a failed allocation they go on without
  // another check. A null format takes the text from GFX's last result.
  if (theApp) theApp->OnFatalError();
  ShowCursor(TRUE);
  if (format) {
    // An over-long message is cut to the buffer, not a reason for a second failure.
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    DebugPrintf("%s\n", buf);
    // Outside windowed mode the graphics are shut down first, so the message box is not hidden
    // behind a full-screen display.
    if (!theApp || !theApp->m_startWindowed) GFX_exit();
    MessageBoxA(nullptr, buf, "Error", MB_OK | MB_ICONERROR);
  } else {
    const int32_t code = GFX_result();
    GFX_fatalError(code ? GFX_errorMsg(code) : "Unknown fatal error!");
  }
  std::exit(1);
}

void GameApp::OutOfMemory() { FatalError("Out of memory"); }
