/*
 * Runs the front end as a GameApp: Init sets up the archives, display and sound, then sends the
 * root to its first screen, and Tick drives the frame work. Launching a mission hides the display,
 * destroys the gadget tree and starts a separate process, which Tick polls until it ends before
 * showing the display again. Deactivate and Activate pair up around such a pause and carry the
 * sound switch across it. The text fields are owned new[] copies, replaced by command-line options
 * before a launch reads them.
 */
#include "pexal/quarn_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "DazeVezuv/key_event.h"
#include "pexal/gadget_message_box.h"
#include "common/audio.h"
#include "pexal/device_list.h"
#include "pexal/quarn_root.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {

// The sound service runs about three times a second, counted over every tick.
uint32_t g_soundMs = 0;
// The start-up message box has no owner window.
HWND g_messageOwner = nullptr;

constexpr const char* kLibraries[] = {"fonts.qpk", "over.qpk",     "over2.qpk", "clana.qpk",
                                      "hub.qpk",   "missions.qpk", "game.qpk"};

char* CheckedDup(const char* text) {
  char* result = DupString(text);
  DV_ASSERT(result != NULL);
  return result;
}

// Replaces an owned copy.
void Replace(char** field, const char* value) {
  // The copy is made before the old text is freed, so value may point into the very string being
  // replaced.
  char* copy = CheckedDup(value);
  delete[] *field;
  *field = copy;
}

}  // namespace

// A key's flag is set when its value's leading digits read non-zero; a key without a value asks
// for nothing.
char* ReadLaunchOptions() {
  FILE* file = platform::HostFopen("game.cfg", "r");
  if (!file) return nullptr;
  std::string options;
  char line[256];
  // A line longer than 255 characters arrives in pieces, and each piece is parsed as a line of its
  // own.
  while (std::fgets(line, sizeof line, file)) {
    const char* separators = " \t\r\n";
    char* rest = nullptr;
    const char* key = strtok_r(line, separators, &rest);
    const char* value = key ? strtok_r(nullptr, separators, &rest) : nullptr;
    if (!key || !value) continue;
    const bool flag = std::atoi(value) != 0;
    // An option is added when its flag is off: "RERADO3D 0" gives GLIDE, and with "FULLSCREEN 0"
    // after it the result is "GLIDE WINDOW". A value that is a word, such as "on", reads as 0 and
    // so counts as off.
    if (StrICmp(key, "RERADO3D") == 0 && !flag) options += "GLIDE ";
    if (StrICmp(key, "FULLSCREEN") == 0 && !flag) options += "WINDOW ";
  }
  std::fclose(file);
  if (options.empty()) return nullptr;
  options.pop_back();  // the trailing blank
  return CheckedDup(options.c_str());
}

namespace {

// One argument of the started program's command line, quoted where the command-line splitting
// would otherwise break it up or change it: a blank can add arguments, a quote end a quoted one.
std::string QuotedArgument(const std::string& argument) {
  // An empty argument falls through to the quoting and becomes "", so it still counts as an
  // argument instead of vanishing.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they are literal.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');  // before the closing quote
  return quoted + "\"";
}

}  // namespace

QuarnApp::QuarnApp() : GameApp("Halvenmarch II") {
  SetMode(800, 600, 16);
  m_gameExe = CheckedDup("quarn2.fun");
  char directory[1024];
  const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
  // The call returns 0 on failure and the needed size when the buffer is too small, so both ends
  // are checked before the text is used.
  if (length == 0 || length >= sizeof directory) FatalError("Unable to get current directory");
  m_gamePath = CheckedDup(directory);
}

QuarnApp::~QuarnApp() {
  // The screens go first: a movie hands the sound module back when it is deleted.
  DestroyRoot();
  // DestroyRoot alone is not enough: the reaping deletes the gadgets, and that must happen before
  // the sound is shut down.
  Gadget::ReapDestroyed();
  if (m_soundOn) AudioShutdown();
  delete m_defaultCursor;
  delete m_dragImage;
  if (m_gameProcess.hProcess) CloseHandle(m_gameProcess.hProcess);
  if (m_gameProcess.hThread) CloseHandle(m_gameProcess.hThread);
  delete[] m_gameExe;
  delete[] m_gamePath;
  delete[] m_launchOptions;
}

QuarnApp* QUARN_APP::QuarnApp() {
  ::QuarnApp* app = dynamic_cast<::QuarnApp*>(GameApp::App());
  DV_ASSERT(app != NULL);
  return app;
}

void QuarnApp::HandleOption(const char* name, const char* value) {
  if (StrICmp(name, "/NS") == 0 || StrICmp(name, "/NOSOUND") == 0) {
    // Only the switch is cleared here; it has its effect because Init reads it later, before
    // starting the sound.
    m_soundOn = 0;
  } else if (value && (StrICmp(name, "/GP") == 0 || StrICmp(name, "/GAMEPATH") == 0)) {
    Replace(&m_gamePath, value);
  } else if (value && (StrICmp(name, "/GE") == 0 || StrICmp(name, "/GAMEEXE") == 0)) {
    Replace(&m_gameExe, value);
  } else {
    // A path or exe option without a value also ends up here, leaving the current setting
    // untouched.
    GameApp::HandleOption(name, value);
  }
}

void QuarnApp::HandleArg(const char* arg) { GameApp::HandleArg(arg); }

void QuarnApp::Init() {
  QPKAPI::Init(10, 1);
  for (const char* library : kLibraries) QPKAPI::LogLib(library);  // a missing one only lacks its files
  QPKAPI::LogCurrentDir();
  GameApp::Init();
  char message[256] = {};
  // A failed device search is only reported; the start goes on after the box is closed.
  if (!Enumerate3DDevices(message)) MessageBoxA(g_messageOwner, message, "Rerado3d device.", MB_OK);
  SetDefaultCursor("DefCursor.bmp");
  if (m_soundOn) AudioStartup(true, false, true);
  // The cast holds because CreateRootGadget makes the root a QuarnRoot; a different root type
  // there would break this line and Activate.
  static_cast<QuarnRoot*>(GetRoot())->GoToScreen(QuarnRoot::kFirstMovie);
}

void QuarnApp::Shutdown() {
  GameApp::Shutdown();
  DestroyRoot();
  Gadget::ReapDestroyed();
  if (m_soundOn) AudioShutdown();
}

void QuarnApp::Tick(uint32_t ms) {
  // StartGameProcess sets this to 2, so the next two ticks do nothing at all: no drawing, no
  // reaping and no check on the new process.
  if (m_launchDelay > 0) {
    --m_launchDelay;
    return;
  }
  GameApp::Tick(ms);
  Gadget::ReapDestroyed();
  // The process is polled only while the display is hidden, so the usual frame skips the system
  // call.
  if (!IsGraphicsShown() && !IsGameRunning()) ShowGraphics(true);
  g_soundMs += ms;
  // The surplus is dropped, not carried over: with ticks of 100 ms the count goes 100, 200, 300,
  // 400, and the service runs on the fourth tick.
  if (m_soundOn && g_soundMs > 333) {
    AudioServe();
    g_soundMs = 0;
  }
}

void QuarnApp::KeyDown(const KeyEvent& key) {
  Gadget* modal = TopModal();
  if (key.GetChar() == 27 && modal && modal->IsA(GadgetMessageBox::ClassName())) {
    static_cast<GadgetMessageBox*>(modal)->Dismiss(false);
    return;
  }
  GameApp::KeyDown(key);
}

void QuarnApp::Deactivate() {
  GameApp::SuspendGraphics();
  // The switch is saved before it is cleared. While it is 0, Tick doesn't serve the sound and
  // Shutdown doesn't stop it a second time.
  m_soundWasOn = m_soundOn;
  if (m_soundOn) {
    m_soundOn = 0;
    AudioShutdown();
  }
}

void QuarnApp::Activate() {
  GameApp::ResumeGraphics();  // a new root when the old one was destroyed
  if (m_soundWasOn) {
    m_soundOn = 1;
    AudioStartup(true, false, true);
  }
  // This comes after the display and the sound are back, since the screen is built at once and may
  // sit under a brand new root.
  static_cast<QuarnRoot*>(GetRoot())->GoToScreen(m_resumeScreen);
  SetDefaultCursor("DefCursor.bmp");
}

Gadget* QuarnApp::CreateRootGadget() { return new (std::nothrow) QuarnRoot(); }

// ---- Cursor ----

void QuarnApp::SetDefaultCursor(const char* file) {
  delete m_defaultCursor;
  // Null leaves no image, and DrawCursor then falls back to the cursor of GameApp.
  m_defaultCursor = file ? Gadget::LoadBitmap(file, false) : nullptr;
  CursorChanged();
}

void QuarnApp::SetDragImage(const char* file) {
  delete m_dragImage;
  m_dragImage = file ? Gadget::LoadBitmap(file, false) : nullptr;
  CursorChanged();
}

void QuarnApp::SetCursorMode(int mode) {
  if (mode == m_cursorMode) return;
  CursorChanged();
  if (mode == 0) {
    m_cursorMode = 0;
    // Returning to normal mode frees the drag image, so a new drag has to set its own again.
    SetDragImage(nullptr);
  } else if (mode == 1) {
    m_cursorMode = 1;
  }
}

void QuarnApp::DrawCursor() {
  // Dragging without a drag image still draws the default one, but centred on the mouse, since the
  // placement below goes by the mode and not by the image.
  const GadBitmap* image = (m_cursorMode == 1 && m_dragImage) ? m_dragImage : m_defaultCursor;
  if (!image) {
    GameApp::DrawMouseCursor();
    return;
  }
  const POINT mouse{GetMouseX(), GetMouseY()};
  GadRect rect;
  if (m_cursorMode == 0) {
    // The hot spot lies 2 pixels inside the image: at mouse (100, 100) a 32 by 32 image covers 98
    // to 130 both ways. In drag mode it would cover 84 to 116.
    rect = GadRect(mouse.x - 2, mouse.y - 2, mouse.x - 2 + image->Width(), mouse.y - 2 + image->Height());
  } else {
    rect = GadRect(mouse.x - image->Width() / 2, mouse.y - image->Height() / 2, mouse.x + image->Width() / 2,
                   mouse.y + image->Height() / 2);
  }
  Gadget::DrawBitmapAt(image, rect.left, rect.top, true);
  // The 16 pixel margin takes in the surroundings of the image, so 98 to 130 grows to 82 to 146.
  const GadRect grown(rect.left - 16, rect.top - 16, rect.right + 16, rect.bottom + 16);
  AddDirtyRect(grown);
  AddUpdateRect(grown);
}

// ---- Mission launch ----

void QuarnApp::LaunchGame(const char* script) {
  m_launchOptions = ReadLaunchOptions();
  // A null script still yields an argument: the line then reads script "" and any launch options
  // follow it.
  std::string arguments = "script " + QuotedArgument(script ? script : "");
  if (m_launchOptions) arguments += std::string(" ") + m_launchOptions;
  StartGameProcess(arguments.c_str());
  delete[] m_launchOptions;  // read anew at every launch
  m_launchOptions = nullptr;
}

void QuarnApp::StartGameProcess(const char* arguments) {
  // The check comes before the display and the tree are given up, so a missing program is reported
  // while the front end is still intact.
  if (GetFileAttributesA(m_gameExe) == INVALID_FILE_ATTRIBUTES) FatalError(" Unable to find %s", m_gameExe);
  // The exe name is quoted because no separate program name is passed below, so the system takes
  // the first word of this line as the program.
  std::string commandLine = std::string("\"") + m_gameExe + "\" " + arguments;
  DebugPrintf("Working Directory: %s\n", m_gamePath);
  DebugPrintf("CmdLine : %s\n", commandLine.c_str());
  STARTUPINFOA startup{};
  startup.cb = 68;
  ShowGraphics(false);
  DestroyRoot();
  m_launchDelay = 2;
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_SEPARATE_WOW_VDM,
                      nullptr, m_gamePath, &startup, &m_gameProcess))
    FatalError("Unable to launch game client");
}

bool QuarnApp::IsGameRunning() {
  if (!m_gameProcess.hProcess) return false;
  DWORD code = 0;
  // Both conditions are needed: a failed query counts as ended, or the front end would wait
  // forever on a handle it can't read.
  if (GetExitCodeProcess(m_gameProcess.hProcess, &code) && code == STILL_ACTIVE) return true;
  // Ended (or no longer answering): both handles are released and forgotten.
  CloseHandle(m_gameProcess.hProcess);
  if (m_gameProcess.hThread) CloseHandle(m_gameProcess.hThread);
  // Clearing the record makes later calls return false at the first line and keeps the destructor
  // from closing the handles again.
  m_gameProcess = PROCESS_INFORMATION{};
  return false;
}

void QuarnApp::WriteMpGo() {
  if (FILE* file = platform::HostFopen("mp.go", "w")) {
    std::fputs("yes\r\n", file);  // a text-mode line
    std::fclose(file);
  }
  // The program quits even when the marker could not be written.
  Quit();
}
