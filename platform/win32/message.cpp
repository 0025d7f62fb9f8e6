/*
 * Turns SDL events, timers, paint requests and scripted input into a Windows-style message queue.
 * PeekMessageA pumps SDL into the queue, then looks in a fixed order: queued messages, quit,
 * paint, timers. Only an unfiltered look that finds nothing counts as an idle turn, which drives
 * scripted input and the headless limit. TranslateMessage puts characters at the front of the
 * queue, and DispatchMessageA calls the window's procedure. Key state changes when a key message
 * is removed, not when the key is pressed. The shared state is file-level variables without locks,
 * so the calls belong on one thread.
 */
#include "platform/win32/message.h"

#include "platform/sdl/sdl_binding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/present.h"

namespace {

std::deque<MSG> queue;
bool quitPending = false;
int quitCode = 0;
// Scripted turns and the headless limit are both measured in this count.
long emptyTurns = 0;
// Set once the idle limit has posted its close messages, so they go out a single time.
bool closeSent = false;

struct Timer {
  HWND window;
  uintptr_t id;
  uint32_t interval;
  // Clock time in milliseconds of the next firing; moved on when the timer's message is removed or
  // the timer is set again.
  uint64_t due;
};
std::vector<Timer> timers;
// A set, so repeated requests for one window collapse into a single pending paint.
std::set<HWND> paintNeeded;
// Indexed by virtual key; follows the messages taken from the queue, not the keyboard's present
// state.
bool keyDown[256] = {};

// The last button press, for double clicks.
struct Press {
  HWND window = nullptr;
  UINT message = 0;
  uint64_t time = 0;
  int x = 0, y = 0;
};
Press lastPress;

constexpr UINT kDoubleClickMs = 500;
// Largest distance in pixels on either axis between the two presses of a double click: 2 passes, 3
// does not.
constexpr int kDoubleClickSlop = 2;

// Cut to 32 bits, so message times wrap after about 49.7 days; intervals are measured with the
// 64-bit clock instead.
DWORD Now() { return static_cast<DWORD>(platform::GetClock().NowMs()); }

// The number of empty queue turns after which every window is closed; 0 = never.
long MaxEmptyTurns() {
  const char* text = std::getenv("QUARN_MAX_FRAMES");
  if (!text || !*text) return 0;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  // Trailing text, zero and negative values count as no limit: "100" gives 100, "100x" gives 0.
  return (end && *end == '\0' && n > 0) ? n : 0;
}

MSG Make(HWND window, UINT message, WPARAM w, LPARAM l) {
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = Now();
  GetCursorPos(&m.pt);
  return m;
}

void Post(HWND window, UINT message, WPARAM w, LPARAM l) { queue.push_back(Make(window, message, w, l)); }

void PostToAll(UINT message, WPARAM w, LPARAM l) {
  HWND all[64];
  int n = platform::LiveWindows(all, 64);
  for (int i = 0; i < n; ++i) Post(all[i], message, w, l);
}

LPARAM PackXY(int x, int y) {
  // x sits in the low 16 bits and y in the high 16. Masking keeps a negative x from spilling into
  // y: (-1, 2) packs to 0x0002FFFF.
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Letters map to their capital and digits to themselves, as Windows key codes do; left and right
// modifiers fold into one code. Zero means the key has no code here, and PostKey then drops the
// event.
WPARAM VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

// The character a key types on a US keyboard, unshifted and shifted (0: none).
struct KeyChar {
  WPARAM vk;
  char plain, shifted;
};
constexpr KeyChar kKeyChars[] = {
    {VK_BACK, 8, 8},        {VK_TAB, 9, 9},          {VK_RETURN, 13, 13},     {VK_ESCAPE, 27, 27},
    {VK_SPACE, ' ', ' '},   {'0', '0', ')'},         {'1', '1', '!'},         {'2', '2', '@'},
    {'3', '3', '#'},        {'4', '4', '$'},         {'5', '5', '%'},         {'6', '6', '^'},
    {'7', '7', '&'},        {'8', '8', '*'},         {'9', '9', '('},         {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},   {VK_OEM_3, '`', '~'},    {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},   {VK_OEM_7, '\'', '"'},
};

// Letters are computed: 'A' is 65, and unshifted gives 65 + 32 = 97, 'a'. The rest comes from the
// table, and 0 means the key types nothing.
int CharOf(WPARAM vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? int(vk) : int(vk) + ('a' - 'A');
  for (const KeyChar& k : kKeyChars)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

// PC keyboard (set 1) scan codes by SDL scan code.
struct ScanCode {
  SDL_Scancode sdl;
  uint8_t pc;
  // Tells apart keys that share a code, such as the Up arrow and keypad 8, both 0x48.
  bool extended;
};
// Order matters to MapVirtualKeyA, which returns the first entry that fits: left Shift stands
// before right Shift, so VK_SHIFT gives 0x2A.
constexpr ScanCode kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false},   {SDL_SCANCODE_1, 0x02, false},      {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false},        {SDL_SCANCODE_4, 0x05, false},      {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false},        {SDL_SCANCODE_7, 0x08, false},      {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false},        {SDL_SCANCODE_0, 0x0B, false},      {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},   {SDL_SCANCODE_BACKSPACE, 0x0E, false}, {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 0x10, false},        {SDL_SCANCODE_W, 0x11, false},      {SDL_SCANCODE_E, 0x12, false},
    {SDL_SCANCODE_R, 0x13, false},        {SDL_SCANCODE_T, 0x14, false},      {SDL_SCANCODE_Y, 0x15, false},
    {SDL_SCANCODE_U, 0x16, false},        {SDL_SCANCODE_I, 0x17, false},      {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false},        {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false}, {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, 0x1D, false},    {SDL_SCANCODE_A, 0x1E, false},      {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_D, 0x20, false},        {SDL_SCANCODE_F, 0x21, false},      {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false},        {SDL_SCANCODE_J, 0x24, false},      {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false},        {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false}, {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},   {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_Z, 0x2C, false},        {SDL_SCANCODE_X, 0x2D, false},      {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_V, 0x2F, false},        {SDL_SCANCODE_B, 0x30, false},      {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_M, 0x32, false},        {SDL_SCANCODE_COMMA, 0x33, false},  {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},    {SDL_SCANCODE_RSHIFT, 0x36, false}, {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false},    {SDL_SCANCODE_CAPSLOCK, 0x3A, false}, {SDL_SCANCODE_F1, 0x3B, false},
    {SDL_SCANCODE_F2, 0x3C, false},       {SDL_SCANCODE_F3, 0x3D, false},     {SDL_SCANCODE_F4, 0x3E, false},
    {SDL_SCANCODE_F5, 0x3F, false},       {SDL_SCANCODE_F6, 0x40, false},     {SDL_SCANCODE_F7, 0x41, false},
    {SDL_SCANCODE_F8, 0x42, false},       {SDL_SCANCODE_F9, 0x43, false},     {SDL_SCANCODE_F10, 0x44, false},
    {SDL_SCANCODE_F11, 0x57, false},      {SDL_SCANCODE_F12, 0x58, false},    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true},     {SDL_SCANCODE_RALT, 0x38, true},    {SDL_SCANCODE_HOME, 0x47, true},
    {SDL_SCANCODE_UP, 0x48, true},        {SDL_SCANCODE_PAGEUP, 0x49, true},  {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, 0x4D, true},     {SDL_SCANCODE_END, 0x4F, true},     {SDL_SCANCODE_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true},  {SDL_SCANCODE_INSERT, 0x52, true},  {SDL_SCANCODE_DELETE, 0x53, true},
    // The numeric keypad (no window key message is made for these; the input devices read them).
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false}, {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_KP_7, 0x47, false},     {SDL_SCANCODE_KP_8, 0x48, false},   {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false}, {SDL_SCANCODE_KP_4, 0x4B, false},   {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},     {SDL_SCANCODE_KP_PLUS, 0x4E, false}, {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false},     {SDL_SCANCODE_KP_3, 0x51, false},   {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
};

void PostKey(const SDL_KeyboardEvent& e) {
  // Keys go to the focus window; a window of the host that is not ours (one a loaded run-time
  // made over the program's) hands its keys to it too.
  HWND w = platform::WindowFromPresentationId(e.windowID);
  if (!w) w = GetFocus() ? GetFocus() : GetActiveWindow();
  WPARAM vk = VirtualKey(e.keysym.sym);
  if (!w || !vk) return;
  const bool down = e.type == SDL_KEYDOWN;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  // F10 and keys with Alt held go out as system key messages, as on Windows. A release is judged
  // by the modifiers at that moment, so a key let go after Alt ends with WM_KEYUP.
  const bool sys = alt || vk == VK_F10;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  bool extended = false;
  // The low word is a repeat count of 1 and the scan code starts at bit 16: the A key, 0x1E, gives
  // 0x001E0001.
  uint32_t bits = 1u | (static_cast<uint32_t>(platform::PcScanCode(e.keysym.scancode, &extended)) << 16);
  if (extended) bits |= KF_EXTENDED_BIT;
  if (alt) bits |= KF_ALTDOWN_BIT;
  // This bit says the key was already down before the message, so auto-repeats and releases both
  // carry it.
  if (!down || e.repeat) bits |= KF_REPEAT_BIT;
  if (!down) bits |= KF_UP_BIT;
  Post(w, msg, vk, static_cast<LPARAM>(bits));
}

WPARAM MouseKeys(uint32_t buttons, SDL_Keymod mod) {
  WPARAM keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
  if (mod & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

// The pointer's screen position from a position inside a window.
void TrackPointer(HWND w, int x, int y) {
  POINT p{x, y};
  ClientToScreen(w, &p);
  platform::SetPointerPosition(p.x, p.y);
}

void PostButton(const SDL_MouseButtonEvent& e) {
  HWND w = platform::WindowFromPresentationId(e.windowID);
  if (!w) return;
  // The pointer is moved first, since Make copies the cursor position into the message as it is
  // posted.
  TrackPointer(w, e.x, e.y);
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  UINT msg = 0;
  if (e.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  if (e.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (e.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  if (!msg) return;
  // wParam: the buttons held after this event, like the system reports them.
  uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  const uint32_t mask = SDL_BUTTON(e.button);
  // SDL's state may already reflect later events, so this button's own bit is forced: set for a
  // press, cleared for a release.
  buttons = down ? (buttons | mask) : (buttons & ~mask);
  const WPARAM keys = MouseKeys(buttons, SDL_GetModState());
  if (down && (platform::WindowClassStyle(w) & CS_DBLCLKS)) {
    const uint64_t now = platform::GetClock().NowMs();
    // The second press must hit the same window with the same button, at most 500 ms later and
    // within 2 pixels on each axis.
    if (lastPress.window == w && lastPress.message == msg && now - lastPress.time <= kDoubleClickMs &&
        std::abs(e.x - lastPress.x) <= kDoubleClickSlop && std::abs(e.y - lastPress.y) <= kDoubleClickSlop) {
      lastPress = Press();  // a third press starts over
      // Windows numbers each button's messages down, up, double click, so down + 2 is the double
      // click: 0x201 becomes 0x203 for the left button.
      Post(w, msg + 2, keys, PackXY(e.x, e.y));  // the double-click message stands for the press
      return;
    }
    lastPress = Press{w, msg, now, e.x, e.y};
  }
  Post(w, msg, keys, PackXY(e.x, e.y));
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // Quitting only asks: the windows get WM_CLOSE, and their procedures decide what follows.
      PostToAll(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT: {
      HWND w = platform::WindowFromPresentationId(e.window.windowID);
      if (!w) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          platform::PresentAgain(w);
          Post(w, WM_SIZE, 0, PackXY(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_MINIMIZED: Post(w, WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_RESTORED: Post(w, WM_SIZE, SIZE_RESTORED, 0); break;
        case SDL_WINDOWEVENT_EXPOSED:
          platform::PresentAgain(w);  // the screen's content comes back without a new frame
          platform::RequestPaint(w, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The focus change is noted at once, while the messages wait in the queue until the
          // program takes them.
          platform::NoteHostFocus(w, true);
          Post(w, WM_ACTIVATEAPP, 1, 0);
          Post(w, WM_ACTIVATE, WA_ACTIVE, 0);
          Post(w, WM_SETFOCUS, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          platform::NoteHostFocus(w, false);
          Post(w, WM_ACTIVATEAPP, 0, 0);
          Post(w, WM_ACTIVATE, WA_INACTIVE, 0);
          Post(w, WM_KILLFOCUS, 0, 0);
          break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      PostKey(e.key);
      break;
    case SDL_MOUSEMOTION: {
      HWND w = platform::WindowFromPresentationId(e.motion.windowID);
      if (!w) break;
      TrackPointer(w, e.motion.x, e.motion.y);
      Post(w, WM_MOUSEMOVE, MouseKeys(e.motion.state, SDL_GetModState()), PackXY(e.motion.x, e.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      PostButton(e.button);
      break;
    default:
      break;
  }
}

// The SDL key code of a scan code on a US keyboard, without asking SDL's keymap (which needs
// the video system).
SDL_Keycode DefaultKeycode(SDL_Scancode sc) {
  // Scan codes and key codes both run in order for these ranges. 0 follows 9 among scan codes but
  // precedes 1 among key codes, so it has its own case.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDLK_a + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return SDLK_1 + (sc - SDL_SCANCODE_1);
  switch (sc) {
    case SDL_SCANCODE_0: return SDLK_0;
    case SDL_SCANCODE_RETURN: return SDLK_RETURN;
    case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return SDLK_BACKSPACE;
    case SDL_SCANCODE_TAB: return SDLK_TAB;
    case SDL_SCANCODE_SPACE: return SDLK_SPACE;
    case SDL_SCANCODE_MINUS: return SDLK_MINUS;
    case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
    case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
    case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
    case SDL_SCANCODE_COMMA: return SDLK_COMMA;
    case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
    case SDL_SCANCODE_SLASH: return SDLK_SLASH;
    // Arrows, function keys and modifiers have key codes made from the scan code with a marker
    // bit, which this macro sets.
    default: return SDL_SCANCODE_TO_KEYCODE(sc);
  }
}

// Scripted input (QUARN_INPUT): one entry per line of the file.
struct ScriptedInput {
  long turn;          // the idle turn, or milliseconds after the first idle turn when timed
  bool timed = false;
  bool done = false;  // a timed entry is queued once
  std::string kind;   // "key", "move", "down" or "up"
  // a is the virtual key of a key entry; x, y and button belong to mouse entries, with button 1
  // for left and 2 for right.
  int a = 0, x = 0, y = 0, button = 0;
};
uint64_t scriptStart = 0;  // the clock at the first idle turn
bool scriptStarted = false;
std::vector<ScriptedInput> scripted;
bool scriptRead = false;

// Reads the file named by QUARN_INPUT once and removes the variable, so programs started
// later do not replay the same input. Bad lines are reported and skipped.
void ReadScriptedInput() {
  if (scriptRead) return;
  // Set first, so an unset variable or unreadable file is not tried again on each look at the
  // queue.
  scriptRead = true;
  const char* name = std::getenv("QUARN_INPUT");
  if (!name || !*name) return;
  // Copied before unsetenv, which may invalidate the pointer getenv returned.
  const std::string path = name;
  unsetenv("QUARN_INPUT");
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "QUARN_INPUT: cannot read \"%s\"\n", path.c_str());
    return;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // getline keeps the carriage return of files with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::istringstream words(line);
    ScriptedInput e;
    std::string when, code, rest;
    bool ok = false;
    if (words >> when >> e.kind) {
      // "NNN" is an idle turn, "NNNms" a time after the first idle turn.
      e.timed = when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0;
      if (e.timed) when.resize(when.size() - 2);
      char* end = nullptr;
      e.turn = std::strtol(when.c_str(), &end, 10);
      // Turns start at 1, because the counter is raised before the script is asked; timed entries
      // may use 0. Clearing kind marks the line as bad and skips the parsing below.
      if (!end || *end || when.empty() || e.turn < (e.timed ? 0 : 1)) e.kind.clear();
    }
    if (!e.kind.empty()) {
      if ((e.kind == "key" || e.kind == "keydown" || e.kind == "keyup") && words >> code) {
        char* end = nullptr;
        // Base 0 accepts decimal, hexadecimal and octal, so 65 and 0x41 both mean the A key.
        const long vk = std::strtol(code.c_str(), &end, 0);
        ok = end && !*end && vk > 0 && vk < 256;
        e.a = int(vk);
      } else if (e.kind == "move" || e.kind == "down" || e.kind == "up") {
        // A move may name button 0, nothing held; a press or release needs 1 or 2.
        ok = bool(words >> e.x >> e.y >> e.button) && e.button >= 0 && e.button <= 2 &&
             (e.kind == "move" || e.button != 0);
      }
      // Any further word makes the entry invalid, so a mistyped line is reported rather than half
      // obeyed.
      ok = ok && !(words >> rest);
    }
    if (ok)
      scripted.push_back(e);
    else
      std::fprintf(stderr, "QUARN_INPUT: %s line %d: expected \"frame key|keydown|keyup code\" or \"frame move|down|up x y button\" (frame: a turn or NNNms): %s\n",
                   path.c_str(), number, line.c_str());
  }
}

HWND InputWindow() {
  if (HWND w = GetActiveWindow()) return w;
  HWND all[1];
  return platform::LiveWindows(all, 1) > 0 ? all[0] : nullptr;
}

// "key" presses and releases; "keydown" and "keyup" do one half, so a key can be held (Shift
// of a Shift-Q) while later entries come.
void PostScriptedKey(HWND w, int vk, const std::string& kind) {
  const UINT scan = MapVirtualKeyA(UINT(vk), 0);
  const uint32_t bits = 1u | (scan << 16);
  if (kind != "keyup") Post(w, WM_KEYDOWN, WPARAM(vk), LPARAM(bits));
  if (kind != "keydown") Post(w, WM_KEYUP, WPARAM(vk), LPARAM(bits | KF_REPEAT_BIT | KF_UP_BIT));
}

void PostScriptedMouse(HWND w, const ScriptedInput& e) {
  TrackPointer(w, e.x, e.y);
  // A move carries the held button too, so a drag can be scripted; a release sends 0, as wParam
  // names the buttons held afterwards.
  const WPARAM held = e.button == 1 ? MK_LBUTTON : e.button == 2 ? MK_RBUTTON : 0;
  if (e.kind == "move") {
    Post(w, WM_MOUSEMOVE, held, PackXY(e.x, e.y));
  } else if (e.kind == "down") {
    Post(w, e.button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, held, PackXY(e.x, e.y));
  } else {
    Post(w, e.button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, PackXY(e.x, e.y));
  }
}

// Queues the scripted input of an idle turn; true when something was queued.
bool PostScriptedInput(long turn) {
  ReadScriptedInput();
  const uint64_t now = platform::GetClock().NowMs();
  if (!scriptStarted) {
    scriptStarted = true;
    scriptStart = now;
  }
  bool posted = false;
  for (ScriptedInput& e : scripted) {
    // An untimed entry fires on the turn whose number it carries. A timed one fires on the first
    // idle turn at or after its time: 250ms waits until now - scriptStart reaches 250.
    if (e.timed ? (e.done || now - scriptStart < uint64_t(e.turn)) : e.turn != turn) continue;
    HWND w = InputWindow();
    // Without a window a timed entry stays pending for a later idle turn, while an entry bound to
    // this turn is passed over.
    if (!w) continue;
    e.done = true;
    if (e.kind == "key" || e.kind == "keydown" || e.kind == "keyup")
      PostScriptedKey(w, e.a, e.kind);
    else
      PostScriptedMouse(w, e);
    posted = true;
  }
  return posted;
}

void PumpHostEvents() {
  // Events need SDL's video system; timers, posted messages and scripted input work without it.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

bool InRange(UINT message, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return message >= lo && message <= hi;
}

bool Matches(const MSG& m, HWND window, UINT lo, UINT hi) {
  // A null window accepts messages for every window and those posted to none.
  if (window && m.hwnd != window) return false;
  return InRange(m.message, lo, hi);
}

// The key state follows the key messages as the program takes them.
void NoteKey(const MSG& m) {
  // WM_CHAR lies inside this range, but its wParam is a character, not a key: without the test a
  // typed 'a', 97, would clear the state of key 97.
  if (m.message < WM_KEYDOWN || m.message > WM_SYSKEYUP || m.message == WM_CHAR || m.message == WM_SYSCHAR)
    return;
  const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  keyDown[m.wParam & 0xFF] = down;
}

// A paint request for a matching window, generated when nothing else is queued for it.
bool TakePaint(MSG* msg, HWND window, UINT lo, UINT hi) {
  if (!InRange(WM_PAINT, lo, hi)) return false;
  for (HWND w : paintNeeded) {
    if (window && w != window) continue;
    if (msg) *msg = Make(w, WM_PAINT, 0, 0);
    return true;  // stays requested until the window validates itself
  }
  return false;
}

bool TakeTimer(MSG* msg, HWND window, UINT lo, UINT hi, bool remove) {
  if (!InRange(WM_TIMER, lo, hi)) return false;
  const uint64_t now = platform::GetClock().NowMs();
  for (Timer& t : timers) {
    if ((window && t.window != window) || now < t.due) continue;
    if (msg) *msg = Make(t.window, WM_TIMER, t.id, 0);
    // Counted from now rather than from the old due time, so a late program gets one message, not
    // a burst: due at 100 with interval 50 and taken at 270, it is next due at 320.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  // Done on the first look even when messages are waiting, so the variable leaves the environment
  // early.
  ReadScriptedInput();
  PumpHostEvents();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (remove) {
      // Must come before erase, which destroys the message the iterator points to.
      NoteKey(*it);
      queue.erase(it);
    }
    return TRUE;
  }
  // Quit is a flag rather than a queue entry, so matching messages still in the queue are
  // delivered before it, even those posted after PostQuitMessage.
  if (quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
    if (msg) {
      *msg = MSG();
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(quitCode);
    }
    if (remove) quitPending = false;
    return TRUE;
  }
  if (TakePaint(msg, window, filterMin, filterMax)) return TRUE;
  if (TakeTimer(msg, window, filterMin, filterMax, remove)) return TRUE;
  // Only a look at the whole queue that finds nothing is an idle turn; a filtered look (for
  // the character behind a key, say) is not.
  if (window || filterMin || filterMax) return FALSE;
  // Raised first, so the script sees turns from 1. When the script queues something, the second
  // look has no filter and a filled queue, so it returns a message at once and counts no further
  // turn.
  ++emptyTurns;
  // Scripted input of this idle turn, then a fresh look at the queue.
  if (PostScriptedInput(emptyTurns)) return PeekMessageA(msg, window, filterMin, filterMax, removeFlags);
  // Headless runs end after a set number of idle turns, as if the user had closed the windows.
  const long limit = MaxEmptyTurns();
  if (limit > 0 && !closeSent && emptyTurns >= limit) {
    closeSent = true;
    PostToAll(WM_CLOSE, 0, 0);
  }
  return FALSE;
}

bool HeadlessRunOver() { return closeSent; }

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // A negative result means the key is down. This is the state left by messages already removed,
  // so Shift counts only once its own key message was taken.
  const bool shift = GetKeyState(int(VK_SHIFT)) < 0;
  const bool control = GetKeyState(int(VK_CONTROL)) < 0;
  int c = CharOf(msg->wParam, shift);
  // Control with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
  if (c && control && msg->wParam >= 'A' && msg->wParam <= 'Z') c = int(msg->wParam) - 'A' + 1;
  if (c) {
    MSG ch = *msg;
    ch.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    ch.wParam = static_cast<WPARAM>(c);
    // At the front, so the character follows its own key directly; at the back it would come after
    // keys already queued.
    queue.push_front(ch);
  }
  // Also true for keys that type nothing, such as arrows, so it does not tell whether a character
  // was queued.
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd || msg->message == WM_QUIT) return 0;
  return platform::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed and queues a message that belongs to no window; an invalid handle is
  // refused.
  if (window && !IsWindow(window)) return FALSE;
  Post(window, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs the procedure at once, ahead of anything queued, and hands back its result.
  return platform::CallWindowProcedure(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // A second call before the quit is taken replaces the exit code.
  quitPending = true;
  quitCode = exitCode;
}

namespace {

// Mirrors what an unfiltered PeekMessageA could return. A new message source must be added to
// both, or the wait would sleep while that source has something to give.
bool InputWaiting() {
  if (!queue.empty() || quitPending || !paintNeeded.empty()) return true;
  const uint64_t now = platform::GetClock().NowMs();
  return std::any_of(timers.begin(), timers.end(), [now](const Timer& t) { return now >= t.due; });
}

// SDL can sleep until the window system has an event: on a real display, in real time.
bool HostEventsWake() {
  // A fake clock must not lead to a real wait, so only the system clock qualifies.
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !dynamic_cast<platform::SystemClock*>(&platform::GetClock())) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // These two drivers have no window system behind them to wake the program, so the clock's plain
  // sleep is used instead.
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

}  // namespace

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD milliseconds, DWORD) {
  // Only waiting for input is supported; a request with handles fails at once.
  if (count != 0 || handles) return WAIT_FAILED;
  PumpHostEvents();
  if (InputWaiting()) return WAIT_OBJECT_0;
  uint64_t wait = milliseconds;
  const uint64_t now = platform::GetClock().NowMs();
  // The nearest timer shortens the wait: with 1000 ms asked and a timer due in 40 ms, it waits 40.
  for (const Timer& t : timers) wait = std::min<uint64_t>(wait, t.due - now);
  if (wait > 0) {
    // Given a null event, SDL leaves what arrived in its own queue, so the pump after the wait can
    // still translate it.
    if (HostEventsWake())
      SDL_WaitEventTimeout(nullptr, int(std::min<uint64_t>(wait, INT32_MAX)));
    else
      platform::GetClock().SleepMs(uint32_t(std::min<uint64_t>(wait, UINT32_MAX)));
    PumpHostEvents();
  }
  // The wait may end with an event that makes no message, so the result comes from a fresh check,
  // not from how the wait ended.
  return InputWaiting() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

uintptr_t SetTimer(HWND window, uintptr_t id, UINT elapseMs, TIMERPROC) {
  if (!IsWindow(window)) return 0;
  // Shorter intervals are raised to 10 ms, so a request for 0 does not make a timer that is due at
  // every look.
  const uint32_t interval = std::max<UINT>(elapseMs, 10);
  const uint64_t due = platform::GetClock().NowMs() + interval;
  for (Timer& t : timers) {
    // A timer with the same window and id is restarted with the new interval, not added twice, so
    // KillTimer has at most one to find.
    if (t.window == window && t.id == id) {
      t.interval = interval;
      t.due = due;
      return id;
    }
  }
  timers.push_back(Timer{window, id, interval, due});
  return id;
}

BOOL KillTimer(HWND window, uintptr_t id) {
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  // TakeTimer makes its messages on demand, so removing the entry leaves none of them waiting in
  // the queue.
  timers.erase(it);
  return TRUE;
}

int16_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // Windows signals a held key by the sign bit, so callers test for a value below zero.
  return keyDown[virtualKey] ? int16_t(-128) : int16_t(0);
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  for (const ScanCode& s : kScanCodes) {
    if (s.extended) continue;  // the main-block key stands for a code both blocks share
    const WPARAM vk = VirtualKey(DefaultKeycode(s.sdl));
    // Type 1 turns a scan code into a virtual key, type 0 the reverse: 0x1E gives 'A', and 'A'
    // gives 0x1E.
    if (mapType == 1 && s.pc == code && vk) return UINT(vk);
    if (mapType == 0 && vk == code) return s.pc;
  }
  // Keys listed only as extended, such as the arrows, are reached in this second pass: VK_UP gives
  // 0x48. It serves type 0 alone.
  for (const ScanCode& s : kScanCodes) {
    const WPARAM vk = VirtualKey(DefaultKeycode(s.sdl));
    if (mapType == 0 && vk == code) return s.pc;
  }
  return 0;
}

namespace platform {

void ResetMessageQueue() {
  queue.clear();
  timers.clear();
  paintNeeded.clear();
  std::fill(std::begin(keyDown), std::end(keyDown), false);
  lastPress = Press();
  quitPending = false;
  quitCode = 0;
  emptyTurns = 0;
  closeSent = false;
  scripted.clear();
  // scriptStart needs no reset, since clearing this flag makes the next idle turn set it anew.
  scriptStarted = false;
  scriptRead = false;
}

void DropWindowMessages(HWND window) {
  // Whatever still names the window goes, from the queue, the timers, the paint requests and the
  // last press, so later looks cannot hand out its handle.
  queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == window; }),
              queue.end());
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
               timers.end());
  paintNeeded.erase(window);
  if (lastPress.window == window) lastPress = Press();
}

// A request stays until it is withdrawn with needed false; until then TakePaint offers WM_PAINT on
// each matching look that gets that far.
void RequestPaint(HWND window, bool needed) {
  if (needed)
    paintNeeded.insert(window);
  else
    paintNeeded.erase(window);
}

int PcScanCode(int sdlScancode, bool* extended) {
  for (const ScanCode& s : kScanCodes) {
    if (s.sdl == sdlScancode) {
      if (extended) *extended = s.extended;
      return s.pc;
    }
  }
  // Cleared for an unknown key too, so the caller does not read an old value beside the 0.
  if (extended) *extended = false;
  return 0;
}

}  // namespace platform
