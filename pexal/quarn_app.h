// The front end's application: its display mode and sound, the archive libraries, the root
// gadget with the screens, its own mouse cursor images, and the mission program started as a
// separate process while the front end gives up the display and sound and waits for it.
#pragma once
#include <cstdint>

#include "DazeVezuv/game_app.h"
#include "platform/win32/process.h"

class GadBitmap;

class QuarnApp : public GameApp {
 public:
  QuarnApp();
  ~QuarnApp() override;

  void HandleOption(const char* name, const char* value) override;
  void HandleArg(const char* arg) override;
  void Init() override;
  // The screens (a playing movie among them) and the sound go at the end of the run, while the
  // sound system they use still exists; waiting for the program's exit would be too late.
  void Shutdown() override;
  void ResumeGraphics() override { Activate(); }
  void SuspendGraphics() override { Deactivate(); }
  void Tick(uint32_t ms) override;
  // Escape over a message box closes the box (the player stays on the screen under it);
  // elsewhere it ends the program as always.
  void KeyDown(const KeyEvent& key) override;
  void DrawMouseCursor() override { DrawCursor(); }
  Gadget* CreateRootGadget() override;

  void Activate();
  void Deactivate();
  void DrawCursor();

  void SetResumeScreen(int state) { m_resumeScreen = state; }
  int GetResumeScreen() const { return m_resumeScreen; }
  // Starts the mission program with the mission start script; the display, the sound and the
  // whole gadget tree are released until it has ended.
  void LaunchGame(const char* script);
  bool IsGameRunning();
  void SetCursorMode(int mode);
  int GetCursorMode() const { return m_cursorMode; }
  void SetDefaultCursor(const char* file);
  void SetDragImage(const char* file);
  bool IsSoundOn() const { return m_soundOn; }
  // Leaves the marker that sends the launch-mode selector on to multiplayer, and quits.
  void WriteMpGo();

  const char* GetGameExe() const { return m_gameExe; }
  const char* GetGamePath() const { return m_gamePath; }
  int GetLaunchDelay() const { return m_launchDelay; }

 protected:
  // Starts the game exe in the game path with the arguments after its quoted name.
  void StartGameProcess(const char* arguments);

  int m_launchDelay = 0;
  uint8_t m_soundOn = 1;
  uint8_t m_soundWasOn = 0;
  int m_resumeScreen = 1;
  GadBitmap* m_defaultCursor = nullptr;
  GadBitmap* m_dragImage = nullptr;
  int m_cursorMode = 0;
  PROCESS_INFORMATION m_gameProcess;
  char* m_gameExe = nullptr;
  char* m_gamePath = nullptr;
  char* m_launchOptions = nullptr;
};

// The launch options the current directory's game.cfg asks for ("GLIDE", "WINDOW", both, or
// null for none), as a new[] string.
char* ReadLaunchOptions();

namespace QUARN_APP {
// The application as the front end's own; asserted to be one.
::QuarnApp* QuarnApp();
}  // namespace QUARN_APP
