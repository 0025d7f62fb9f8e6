// The one application object of a gadget-framework program: command line, the display through
// GFX's game framework, the root of the gadget tree, the per-frame tick, keyboard and mouse
// routing, the dirty-region redraw and flip, the frame-rate overlay, the software cursor,
// suspending graphics while inactive, and the fatal-error exit. A program derives from it,
// makes one global instance and calls GameApp::Main from its main.
#pragma once
#include <cstdint>
#include <vector>

#include "DazeVezuv/gad_types.h"
#include "GFX/gm.h"

class Gadget;
class KeyEvent;

class GameApp {
 public:
  enum : uint32_t {
    F_SHOW_GRAPHICS = 1,
    F_QUIT = 2,
    F_SOFTWARE_CURSOR = 4,
    F_SYSTEM_CURSOR_SHOWN = 8,
  };

  explicit GameApp(const char* appName);
  virtual ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  virtual bool ParseCommandLine(int argc, char** argv);
  virtual void HandleOption(const char* name, const char* value);
  virtual void HandleArg(const char* arg);
  virtual void Init();
  virtual void Shutdown();
  virtual void Run();
  virtual void OnFatalError() {}
  virtual void ResumeGraphics();
  virtual void SuspendGraphics();
  virtual void DrawFrameRate();
  virtual void Tick(uint32_t ms);
  virtual void KeyDown(const KeyEvent& key);
  virtual void KeyRepeat(const KeyEvent& key);
  virtual void KeyUp(const KeyEvent& key);
  virtual void MouseDown(int x, int y, int button);
  virtual void MouseUp(int x, int y, int button);
  virtual void MouseMove(int x, int y);
  virtual Gadget* GadgetAt(int x, int y);
  virtual void DrawMouseCursor();
  virtual Gadget* CreateRootGadget();
  // Drops the application's mouse-owner, hover and root pointers to a gadget leaving the tree or
  // hidden. Gadget::Unlink and Gadget::Destroy call it for each gadget that leaves (with
  // DropModal), and the root for a gadget whose key focus is released.
  virtual void ForgetGadget(Gadget* gadget);
  virtual void SetColorCubePalette();
  virtual void SetPaletteFromImage(const char* name);
  virtual void WaitWhileInactive();

  static GameApp* App();
  static GameApp* AppChecked();
  static int Main(int argc, char** argv);
  [[noreturn]] static void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
  [[noreturn]] static void OutOfMemory();

  void SetAppName(const char* name);
  const char* GetAppName() const;
  void SetStartWindowed(bool on) { m_startWindowed = on; }
  bool GetStartWindowed() const { return m_startWindowed; }
  void ShowGraphics(bool on);
  void Quit();
  void AddDirtyRect(const GadRect& rect);
  void AddDirtyRegion(const GFX_region* region);
  void AddUpdateRect(const GadRect& rect);
  void RefreshMouse() { m_mouseRefresh = 1; }
  void SetMouseOwner(Gadget* gadget) { m_mouseOwner = gadget; }
  void PushModal(Gadget* gadget) { m_modal.push_back(gadget); }
  void PopModal();
  // The gadget that takes the mouse hits now (the last pushed), or null.
  Gadget* TopModal() const { return m_modal.empty() ? nullptr : m_modal.back(); }
  // Takes a gadget leaving the tree off the modal stack; a hidden one stays modal.
  void DropModal(Gadget* gadget);
  HWND GetMainWindow() const;
  Gadget* GetRoot() const { return m_root; }
  void DestroyRoot();
  bool IsGraphicsShown() const { return GetFlag(F_SHOW_GRAPHICS); }
  void SetCursorVisible(bool on) { SetFlag(F_SOFTWARE_CURSOR, on); }
  // The software cursor looks different (another image, say) though the mouse stayed: the
  // next frame draws it again.
  void CursorChanged() { m_cursorChanged = true; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool GetFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
  void SetFlag(uint32_t mask, bool on);
  int GetExitCode() const { return m_exitCode; }
  void SetExitCode(int code) { m_exitCode = code; }
  int OptionErrors() const { return m_optionErrors; }
  Gadget* GetMouseOwner() const { return m_mouseOwner; }
  Gadget* GetHoverGadget() const { return m_hover; }
  int GetMouseX() const { return m_lastMouseX; }
  int GetMouseY() const { return m_lastMouseY; }
  bool FrameRateShown() const { return m_showFrameRate != 0; }
  bool RedrawRectsShown() const { return m_showRedrawRects != 0; }
  double AverageFrameTime() const { return m_averageFrameTime; }
  uint32_t FrameTime() const { return m_frameTime; }
  const GFX_region* DirtyArea() const { return m_dirty; }
  const GFX_region* PreviousUpdate() const { return m_previousUpdate; }
  GFX_DC* BackBufferDC() const;
  // The display mode asked for (before the display starts).
  void SetMode(int width, int height, int bitsPerPixel);

  // The framework callbacks that Init registers.
  static void OnDraw();
  static void OnGameLogic();
  static void OnKeyDown(GFX_event* event);
  static void OnKeyRepeat(GFX_event* event);
  static void OnKeyUp(GFX_event* event);
  static void OnMouseDown(GFX_event* event);
  static void OnMouseUp(GFX_event* event);
  static void OnMouseMove(GFX_event* event);
  static void OnAppActivate(int active);
  static int OnSuspendApp(GFX_DC* dc, int flags);

  static const int32_t kDefaultDriverOptions[11];

 protected:
  // The display is up on the framework's screen DC: flag, size, palette, back buffer, scratch
  // region, root, clear.
  void StartGraphics();
  // Calls fn on every gadget of the tree in walk order; gadgets that were destroyed or left the
  // tree during the walk are not visited.
  template <class F>
  void ForEachGadget(F fn);

  int32_t m_driverOptions[11];
  GM_modeEntry m_modeEntry = {};

 private:
  void DrawTreeInto(const GFX_box& rect);
  static void DrawRectCallback(const GFX_box* rect);
  // The mouse position starts where the pointer is, not at the top left until it first moves.
  void TakePointerPosition();
  // Windowed: the system cursor shows while the pointer is outside the client area.
  void TrackSystemCursor();
  bool SoftwareCursorShown() const;
  // True when the screen already shows everything: nothing was made dirty since the last drawn
  // frame and the software cursor would be drawn as it was then.
  bool NothingToDraw() const;
  void Flip();
  std::vector<Gadget*> Snapshot();

  int m_optionErrors = 0;
  int m_width = 640, m_height = 480, m_bitsPerPixel = 8;
  bool m_startWindowed = false;
  int m_lastMouseX = 0, m_lastMouseY = 0;
  char* m_paletteImage = nullptr;
  std::vector<Gadget*> m_modal;
  char* m_appName;
  Gadget* m_root = nullptr;
  Gadget* m_mouseOwner = nullptr;
  Gadget* m_hover = nullptr;
  uint32_t m_flags = F_SOFTWARE_CURSOR;
  uint32_t m_lastTick;
  int m_exitCode = 0;
  GFX_region* m_frameRegion = nullptr;
  GFX_region* m_dirty = nullptr;
  GFX_region* m_previousUpdate = nullptr;
  GFX_region* m_dirtyArea = nullptr;  // this draw's update region
  uint32_t m_lastOverlayRefresh;
  uint32_t m_frameTime = 1;
  uint32_t m_lastFrameStamp;
  double m_averageFrameTime = 1.0;
  double m_shownFrameTime = 1.0;
  uint8_t m_showFrameRate = 0;
  uint8_t m_showRedrawRects = 0;
  uint8_t m_mouseRefresh = 0;
  bool m_overlayRefreshed = false;
  // What the last drawn frame left behind, for NothingToDraw: the count of dirty-area additions
  // (the cursor's own box included) and the software cursor as it was drawn.
  uint32_t m_dirtyAdds = 0;
  uint32_t m_dirtyAddsDrawn = 0;
  bool m_frameDrawn = false;
  bool m_cursorDrawn = false;
  int m_cursorX = 0, m_cursorY = 0;
  bool m_cursorChanged = false;
};
