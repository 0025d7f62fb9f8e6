// WinRerado's full-screen, event and mouse services on the simulated machine: it takes the
// screen for a window of its own or the one the application registered, gives the desktop back,
// keeps the application's suspend callback (and runs a switch away and back on request), a
// small event queue, a timer tick and a mouse position. Every call is logged for the tests.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/pcvideo/winrerado.h"
#include "platform/win32/window.h"

namespace pcvideo {

class WinReradoScreen {
 public:
  // Gives the desktop back (destroying a window it made) and forgets everything.
  void Reset();

  // The full-screen entries.
  HWND StartFullScreen(HWND parent, int width, int height);
  void ChangeResolution(int width, int height);
  void RestoreGDI();
  // A switch away and back as WinRerado runs it: the callback asked with 1, then, unless it
  // refused (0), with 2. Returns the first answer (1 without a callback).
  int DoSuspendApp();

  // What the application registered and what WinRerado holds now.
  HWND registeredWindow = nullptr;
  WNDPROC eventProc = nullptr;
  HINSTANCE instance = nullptr;
  WDSuspendProc suspend = nullptr;
  HWND fullScreenWindow = nullptr;  // while full screen
  bool ownWindow = false;           // WinRerado made that window
  int width = 0, height = 0;        // the screen mode
  int saveDSCalls = 0;
  int timerTick = 0;
  int mouseX = 0, mouseY = 0;
  WDMouseProc mouseCallback = nullptr;
  std::deque<WDEvent> events;
  // "startFullScreen W H", "changeResolution W H", "restoreGDI", "registerFullScreenWindow",
  // "registerFullScreenWindow null", "registerEventProc", "registerEventProc null",
  // "setAppInstance", "setSuspendAppCallback", "saveDS", "suspend N -> A".
  std::vector<std::string> log;
};

// The one screen service the installed entries drive.
WinReradoScreen& WDScreen();

// Its entries under WinRerado's exported names.
void AddScreenEntries(WinReradoModule& module);

}  // namespace pcvideo
